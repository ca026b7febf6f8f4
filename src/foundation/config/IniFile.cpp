#include "IniFile.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringList>

#include <optional>

namespace tvx {
namespace {

// Code points of the bytes 0x80-0x9F in Windows-1252 (0 = undefined there).
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

QString fromCp1252(const QByteArray& bytes)
{
    QString out;
    out.reserve(bytes.size());
    for (char ch : bytes) {
        const auto b = static_cast<unsigned char>(ch);
        if (b >= 0x80 && b < 0xA0 && kCp1252High[b - 0x80] != 0)
            out.append(QChar(kCp1252High[b - 0x80]));
        else
            out.append(QChar(b));
    }
    return out;
}

QByteArray toCp1252(const QString& text)
{
    QByteArray out;
    out.reserve(text.size());
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
            out.append(char(u));
            continue;
        }
        char mapped = '?';
        for (int i = 0; i < 32; ++i) {
            if (kCp1252High[i] == u && u != 0) {
                mapped = char(0x80 + i);
                break;
            }
        }
        out.append(mapped);
    }
    return out;
}

// One file in memory: its lines, encoding and line ending.
struct IniText {
    QStringList lines;
    bool utf8 = true;
    bool bom = false;
    QString eol = QStringLiteral("\r\n");
    bool finalEol = true;
};

std::optional<IniText> load(const QString& path)
{
    IniText text;
    QFile file(path);
    if (!file.exists())
        return text;
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray bytes = file.readAll();
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        text.bom = true;
        bytes.remove(0, 3);
    }
    QString content;
    auto decoder = QStringDecoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    content = decoder.decode(bytes);
    if (decoder.hasError()) {
        text.utf8 = false;
        content = fromCp1252(bytes);
    }
    if (content.isEmpty())
        return text;
    text.eol = content.contains(QStringLiteral("\r\n")) ? QStringLiteral("\r\n")
                                                         : QStringLiteral("\n");
    text.finalEol = content.endsWith(u'\n');
    content.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.lines = content.split(u'\n');
    if (text.finalEol)
        text.lines.removeLast();
    return text;
}

bool save(const QString& path, const IniText& text)
{
    QString content = text.lines.join(text.eol);
    if (!text.lines.isEmpty() && text.finalEol)
        content += text.eol;
    QByteArray bytes = text.utf8 ? content.toUtf8() : toCp1252(content);
    if (text.bom)
        bytes.prepend("\xEF\xBB\xBF");
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // Check the flush too: a short write may only show when the buffer is
    // written out, and a cancelled save leaves the old file untouched.
    if (file.write(bytes) != bytes.size() || !file.flush() || file.error() != QFile::NoError) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

// "[name]" -> name; otherwise nullopt.
std::optional<QString> sectionName(const QString& line)
{
    const QString t = line.trimmed();
    if (!t.startsWith(u'['))
        return std::nullopt;
    const qsizetype close = t.indexOf(u']');
    if (close < 0)
        return std::nullopt;
    return t.mid(1, close - 1).trimmed();
}

bool sameName(const QString& a, const QString& b)
{
    return a.trimmed().compare(b.trimmed(), Qt::CaseInsensitive) == 0;
}

// The key of a "key=value" line, or nullopt for comments and other lines.
std::optional<QString> keyOf(const QString& line)
{
    const QString t = line.trimmed();
    if (t.isEmpty() || t.startsWith(u';'))
        return std::nullopt;
    const qsizetype eq = t.indexOf(u'=');
    if (eq <= 0)
        return std::nullopt;
    return t.left(eq).trimmed();
}

// Line range of the first section with this name: [header, end).
struct Range {
    int header = -1;
    int end = -1;
};

Range findSection(const QStringList& lines, const QString& section)
{
    Range r;
    for (int i = 0; i < lines.size(); ++i) {
        const auto name = sectionName(lines.at(i));
        if (!name)
            continue;
        if (r.header >= 0) {
            r.end = i;
            return r;
        }
        if (sameName(*name, section))
            r.header = i;
    }
    if (r.header >= 0)
        r.end = int(lines.size());
    return r;
}

int findKey(const QStringList& lines, const Range& r, const QString& key)
{
    for (int i = r.header + 1; i < r.end; ++i) {
        const auto k = keyOf(lines.at(i));
        if (k && sameName(*k, key))
            return i;
    }
    return -1;
}

} // namespace

QString ReadIni(const QString& file, const QString& section, const QString& key,
                const QString& defaultValue)
{
    const auto text = load(file);
    if (!text)
        return defaultValue;
    const Range r = findSection(text->lines, section);
    if (r.header < 0)
        return defaultValue;
    const int i = findKey(text->lines, r, key);
    if (i < 0)
        return defaultValue;
    const QString line = text->lines.at(i);
    const QString value = line.mid(line.indexOf(u'=') + 1).trimmed();
    return value.isEmpty() ? defaultValue : value;
}

bool WriteIni(const QString& file, const QString& section, const QString& key,
              const QString& value)
{
    auto text = load(file);
    if (!text || section.trimmed().isEmpty() || key.trimmed().isEmpty())
        return false;
    const QString entry = key.trimmed() + u'=' + value;
    Range r = findSection(text->lines, section);
    if (r.header < 0) {
        if (!text->lines.isEmpty() && !text->lines.last().trimmed().isEmpty())
            text->lines.append(QString());
        text->lines.append(u'[' + section.trimmed() + u']');
        text->lines.append(entry);
        return save(file, *text);
    }
    const int i = findKey(text->lines, r, key);
    if (i >= 0) {
        text->lines[i] = entry;
        return save(file, *text);
    }
    // New key: after the section's last non-blank line.
    int at = r.end;
    while (at - 1 > r.header && text->lines.at(at - 1).trimmed().isEmpty())
        --at;
    text->lines.insert(at, entry);
    return save(file, *text);
}

bool DeleteIniKey(const QString& file, const QString& section, const QString& key)
{
    auto text = load(file);
    if (!text)
        return false;
    const Range r = findSection(text->lines, section);
    if (r.header < 0)
        return true;
    const int i = findKey(text->lines, r, key);
    if (i < 0)
        return true;
    text->lines.removeAt(i);
    return save(file, *text);
}

bool EraseIniSection(const QString& file, const QString& section)
{
    auto text = load(file);
    if (!text)
        return false;
    const Range r = findSection(text->lines, section);
    if (r.header < 0)
        return true;
    text->lines.remove(r.header, r.end - r.header);
    return save(file, *text);
}

bool IniSectionHasKeys(const QString& file, const QString& section)
{
    const auto text = load(file);
    if (!text)
        return false;
    const Range r = findSection(text->lines, section);
    for (int i = r.header + 1; r.header >= 0 && i < r.end; ++i) {
        if (keyOf(text->lines.at(i)))
            return true;
    }
    return false;
}

} // namespace tvx
