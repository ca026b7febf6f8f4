#include "IniFile.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringList>

#include <optional>
#include <utility>

namespace tvx {
namespace {

// Code points of the bytes 0x80-0x9F in Windows-1252 (0 = undefined there).
constexpr char16_t kCp1252High[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                      0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                      0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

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
        // The five bytes 1252 leaves undefined were read as U+0081 and the
        // like; they go back as the same bytes.
        const bool undefinedByte = u >= 0x80 && u < 0xA0 && kCp1252High[u - 0x80] == 0;
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF) || undefinedByte) {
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

// One line of the file with its own line break ("\r\n", "\n", "\r", or
// nothing for a last line without one), so that every line a write does not
// touch goes back to the file byte for byte.
struct Line {
    QString text;
    QString eol;
};

// One file in memory: its lines, encoding and the line break for new lines.
struct IniText {
    QList<Line> lines;
    bool utf8 = true;
    bool bom = false;
    // Windows writes new lines with CR LF. A file that already has line
    // breaks gets new lines in its own style instead (the program's own
    // rule), so an LF or CR file stays uniform.
    QString eol = QStringLiteral("\r\n");
};

// A lone CR ends a line just as LF and CR LF do.
QList<Line> splitLines(const QString& content)
{
    QList<Line> lines;
    const qsizetype n = content.size();
    qsizetype at = 0;
    while (at < n) {
        qsizetype end = at;
        while (end < n && content.at(end) != u'\r' && content.at(end) != u'\n')
            ++end;
        Line line{content.mid(at, end - at), QString()};
        if (end < n) {
            const qsizetype breakSize = content.at(end) == u'\r' && end + 1 < n && content.at(end + 1) == u'\n' ? 2 : 1;
            line.eol = content.mid(end, breakSize);
            end += breakSize;
        }
        lines.append(line);
        at = end;
    }
    return lines;
}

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
    text.lines = splitLines(content);
    for (const Line& line : std::as_const(text.lines)) {
        if (!line.eol.isEmpty()) {
            text.eol = line.eol;
            break;
        }
    }
    return text;
}

bool save(const QString& path, const IniText& text)
{
    QString content;
    for (const Line& line : text.lines)
        content += line.text + line.eol;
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

// The blanks Windows trims around names and values: tab, the line-break
// controls and space (not the no-break space of code page 1252).
bool isBlank(QChar c)
{
    const char16_t u = c.unicode();
    return u == u' ' || (u >= 0x09 && u <= 0x0D);
}

QString trimBlanks(QStringView text)
{
    qsizetype from = 0;
    qsizetype to = text.size();
    while (from < to && isBlank(text.at(from)))
        ++from;
    while (to > from && isBlank(text.at(to - 1)))
        --to;
    return text.mid(from, to - from).toString();
}

// "[name]" -> name. A header without its closing bracket names the rest of
// the line, as Windows reads it.
std::optional<QString> sectionName(const QString& line)
{
    const QString t = trimBlanks(line);
    if (!t.startsWith(u'['))
        return std::nullopt;
    const qsizetype close = t.indexOf(u']');
    return trimBlanks(QStringView(t).mid(1, close < 0 ? -1 : close - 1));
}

bool sameName(const QString& a, const QString& b)
{
    return trimBlanks(a).compare(trimBlanks(b), Qt::CaseInsensitive) == 0;
}

// A "key=value" line: the key's name (possibly empty, "=value" is the key
// with the empty name) and where its value begins.
struct Entry {
    QString name;
    qsizetype valueAt = 0;
};

// The entry of a line, or nullopt for comments and lines without "=".
std::optional<Entry> entryOf(const QString& line)
{
    const QString t = trimBlanks(line);
    if (t.isEmpty() || t.startsWith(u';'))
        return std::nullopt;
    const qsizetype eq = line.indexOf(u'=');
    if (eq < 0)
        return std::nullopt;
    qsizetype valueAt = eq + 1;
    while (valueAt < line.size() && isBlank(line.at(valueAt)))
        ++valueAt;
    return Entry{trimBlanks(QStringView(line).left(eq)), valueAt};
}

// Windows returns a value without one pair of matching outer quotes.
QString unquoted(const QString& value)
{
    if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') && value.back() == value.front())
        return value.mid(1, value.size() - 2);
    return value;
}

// Line range of the first section with this name: [header, end).
struct Range {
    int header = -1;
    int end = -1;
};

Range findSection(const QList<Line>& lines, const QString& section)
{
    Range r;
    for (int i = 0; i < lines.size(); ++i) {
        const auto name = sectionName(lines.at(i).text);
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

int findKey(const QList<Line>& lines, const Range& r, const QString& key)
{
    for (int i = r.header + 1; i < r.end; ++i) {
        const auto entry = entryOf(lines.at(i).text);
        if (entry && sameName(entry->name, key))
            return i;
    }
    return -1;
}

// New lines carry the file's line break; a last line without one gets it
// first, so the new line does not run on from it.
void insertLines(IniText& text, int at, const QStringList& newLines)
{
    if (at > 0 && text.lines[at - 1].eol.isEmpty())
        text.lines[at - 1].eol = text.eol;
    for (const QString& line : newLines)
        text.lines.insert(at++, Line{line, text.eol});
}

// Windows' own functions fail on an empty section or key name when writing;
// writes refuse them rather than guess.
bool writableName(const QString& name) { return !trimBlanks(name).isEmpty(); }

} // namespace

QString ReadIni(const QString& file, const QString& section, const QString& key, const QString& defaultValue)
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
    const QString& line = text->lines.at(i).text;
    const QString value = unquoted(trimBlanks(QStringView(line).mid(entryOf(line)->valueAt)));
    // An empty value reads as the default: the program's rule (Windows
    // returns the empty text).
    return value.isEmpty() ? defaultValue : value;
}

bool WriteIni(const QString& file, const QString& section, const QString& key, const QString& value)
{
    auto text = load(file);
    if (!text || !writableName(section) || !writableName(key))
        return false;
    const QString entry = trimBlanks(key) + u'=' + value;
    Range r = findSection(text->lines, section);
    if (r.header < 0) {
        // A new section goes at the end of the file, without a blank line.
        insertLines(*text, int(text->lines.size()), {u'[' + trimBlanks(section) + u']', entry});
        return save(file, *text);
    }
    const int i = findKey(text->lines, r, key);
    if (i >= 0) {
        // Only the value changes; the key keeps its spelling in the file.
        // Windows writes the line anew, with its line break: a last line
        // without one gets it.
        QString& line = text->lines[i].text;
        line = line.left(entryOf(line)->valueAt) + value;
        if (text->lines[i].eol.isEmpty())
            text->lines[i].eol = text->eol;
        return save(file, *text);
    }
    // New key: after the section's last non-blank line.
    int at = r.end;
    while (at - 1 > r.header && trimBlanks(text->lines.at(at - 1).text).isEmpty())
        --at;
    insertLines(*text, at, {entry});
    return save(file, *text);
}

bool DeleteIniKey(const QString& file, const QString& section, const QString& key)
{
    auto text = load(file);
    if (!text || !writableName(section) || !writableName(key))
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
    if (!text || !writableName(section))
        return false;
    const Range r = findSection(text->lines, section);
    if (r.header < 0)
        return true;
    // The header and the keys go; comments and other lines stay where they
    // are, as Windows leaves them.
    for (int i = r.end - 1; i > r.header; --i) {
        if (entryOf(text->lines.at(i).text))
            text->lines.removeAt(i);
    }
    text->lines.removeAt(r.header);
    return save(file, *text);
}

bool IniSectionHasKeys(const QString& file, const QString& section)
{
    const auto text = load(file);
    if (!text)
        return false;
    const Range r = findSection(text->lines, section);
    for (int i = r.header + 1; r.header >= 0 && i < r.end; ++i) {
        if (entryOf(text->lines.at(i).text))
            return true;
    }
    return false;
}

} // namespace tvx
