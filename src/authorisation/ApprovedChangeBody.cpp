/*
 * Writes a change's server, database and numbered statements as "key=value" body lines and reads
 * them back from a stored body. EscapeStatement and UnescapeStatement keep each statement text on
 * one line, and BodyValue flattens free text the same way. ApprovedChangeOfBody collects the keys
 * into maps while scanning the lines and stops at the first problem it records. It assembles the
 * statements, checking for gaps and missing counts, only after every line has been read.
 */
#include "ApprovedChangeBody.h"

#include <QMap>
#include <QRegularExpression>

namespace tvx {
namespace {

const QString kServer = QStringLiteral("Server");
const QString kDatabase = QStringLiteral("Database");
const QString kStatement = QStringLiteral("Statement ");
const QString kRows = QStringLiteral("Baris Statement ");

// Carriage return, line feed, vertical tab, form feed, NEL and the two Unicode line and paragraph
// separators are the characters that could break one body line into several.
bool isLineSeparator(QChar c)
{
    const char16_t u = c.unicode();
    return u == u'\r' || u == u'\n' || u == 0x0B || u == 0x0C || u == 0x85 || u == 0x2028 || u == 0x2029;
}

// Characters written as \uXXXX: controls other than the tab, and the line
// separators outside them.
bool needsEscape(QChar c)
{
    const char16_t u = c.unicode();
    return (u < 0x20 && u != u'\t') || u == 0x7F || u == 0x85 || u == 0x2028 || u == 0x2029;
}

} // namespace

QString EscapeStatement(const QString& text)
{
    QString out;
    out.reserve(text.size() + 8);
    for (QChar c : text) {
        if (c == u'\\')
            out += QStringLiteral("\\\\");
        else if (c == u'\r')
            out += QStringLiteral("\\r");
        else if (c == u'\n')
            out += QStringLiteral("\\n");
        else if (needsEscape(c))
            out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
        else
            out += c;
    }
    return out;
}

bool UnescapeStatement(const QString& escaped, QString* text)
{
    // The result is built locally, so *text is left untouched whenever the function returns false.
    QString out;
    out.reserve(escaped.size());
    for (qsizetype i = 0; i < escaped.size(); ++i) {
        const QChar c = escaped.at(i);
        if (c != u'\\') {
            out += c;
            continue;
        }
        // A lone backslash at the very end is unreadable.
        if (++i >= escaped.size())
            return false;
        const QChar e = escaped.at(i);
        if (e == u'\\') {
            out += u'\\';
        } else if (e == u'r') {
            out += u'\r';
        } else if (e == u'n') {
            out += u'\n';
        } else if (e == u'u' && i + 4 < escaped.size()) {
            bool ok = false;
            const ushort code = escaped.mid(i + 1, 4).toUShort(&ok, 16);
            if (!ok || !needsEscape(QChar(code)))
                return false;
            out += QChar(code);
            // Skips the four digits; the loop's ++i then moves past the last one.
            i += 4;
        } else {
            return false;
        }
    }
    *text = out;
    return true;
}

QStringList ApprovedChangeLines(const ApprovedChange& change)
{
    QStringList lines;
    // Server and database pass through BodyValue, so a line break in them becomes a blank instead
    // of a new key.
    lines << kServer + u'=' + BodyValue(change.server) << kDatabase + u'=' + BodyValue(change.database);
    for (qsizetype i = 0; i < change.statements.size(); ++i) {
        // Numbering starts at 1: the first statement is "Statement 1", with its count on "Baris
        // Statement 1".
        const QString n = QString::number(i + 1);
        lines << kStatement + n + u'=' + EscapeStatement(change.statements.at(i).text)
              << kRows + n + u'=' + QString::number(change.statements.at(i).rows);
    }
    return lines;
}

bool IsApprovedChangeKey(const QString& key)
{
    // Any digit string matches here, including leading zeros, whereas the parser's keys require a
    // first digit from 1 to 9.
    static const QRegularExpression numbered(QStringLiteral("^(Statement|Baris Statement) [0-9]+$"));
    return key == kServer || key == kDatabase || numbered.match(key).hasMatch();
}

BodyChange ApprovedChangeOfBody(const QString& body)
{
    static const QRegularExpression statementKey(QStringLiteral("^Statement ([1-9][0-9]*)$"));
    static const QRegularExpression rowsKey(QStringLiteral("^Baris Statement ([1-9][0-9]*)$"));
    BodyChange out;
    QMap<int, QString> texts;
    QMap<int, qint64> rows;
    bool server = false;
    bool database = false;
    // CRLF is tried first, so it counts as one break, not as two lines.
    const QStringList lines = body.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
    for (const QString& line : lines) {
        // Only the first '=' splits the key from the value, so a value may contain '='. A line
        // without one is ignored.
        const qsizetype eq = line.indexOf(u'=');
        if (eq < 0)
            continue;
        const QString key = line.left(eq);
        const QString value = line.mid(eq + 1);
        // Records a duplicate key as the problem; the check after the branches then returns at
        // once.
        auto twice = [&out, &key] { out.problem = QStringLiteral("baris ") + key + QStringLiteral(" ganda"); };
        // kHashLineKey ends with '=', hence the key is compared with that '=' appended. The value
        // is trimmed.
        if (key + u'=' == kHashLineKey) {
            if (!out.hash.isEmpty())
                twice();
            out.hash = value.trimmed();
        } else if (key == kServer) {
            if (server)
                twice();
            server = true;
            out.change.server = value;
        } else if (key == kDatabase) {
            if (database)
                twice();
            database = true;
            out.change.database = value;
        } else if (const auto m = statementKey.match(key); m.hasMatch()) {
            const int n = m.captured(1).toInt();
            QString text;
            if (texts.contains(n))
                twice();
            else if (!UnescapeStatement(value, &text))
                out.problem = QStringLiteral("teks ") + key + QStringLiteral(" tidak terbaca");
            // The text is stored even when unreadable, but the problem set just above ends the
            // scan right after this step.
            texts.insert(n, text);
        } else if (const auto m = rowsKey.match(key); m.hasMatch()) {
            const int n = m.captured(1).toInt();
            bool ok = false;
            // -1 means "not checked"; any value below it, or one that does not parse, is a
            // problem.
            const qint64 count = value.toLongLong(&ok);
            if (rows.contains(n))
                twice();
            else if (!ok || count < -1)
                out.problem = QStringLiteral("jumlah ") + key + QStringLiteral(" tidak terbaca");
            rows.insert(n, count);
        }
        // The first problem ends the scan; out carries whatever was filled so far.
        if (!out.problem.isEmpty())
            return out;
    }
    // Only statement or count keys make a body present. A body with just Server and Database
    // returns not present, with no problem.
    out.present = !texts.isEmpty() || !rows.isEmpty();
    if (!out.present)
        return out;
    // Statements numbered 1..n without a gap, each with its count.
    for (int n = 1; n <= int(texts.size()); ++n) {
        if (!texts.contains(n) || !rows.contains(n)) {
            out.problem = QStringLiteral("statement ") + QString::number(n) + QStringLiteral(" tidak lengkap");
            return out;
        }
        out.change.statements << ApprovedStatement{texts.value(n), rows.value(n)};
    }
    if (rows.size() != texts.size())
        out.problem = QStringLiteral("jumlah baris tanpa statement");
    else if (!server || !database)
        out.problem = QStringLiteral("server atau database tidak disebut");
    return out;
}

QString BodyValue(const QString& text)
{
    // Works on a copy; an '=' inside the text stays as it is.
    QString out = text;
    for (QChar& c : out) {
        if (isLineSeparator(c))
            c = u' ';
    }
    return out;
}

} // namespace tvx
