#include "SqlText.h"

#include "foundation/config/Session.h"

#include <QRegularExpression>

namespace tvx {
namespace {

bool isNameStart(QChar c) { return c.isLetter() || c == u'_'; }
bool isNameChar(QChar c) { return c.isLetterOrNumber() || c == u'_'; }

// Length of the quoted literal or quoted name starting at i (the quote
// included), honouring doubled quotes and backslash escapes.
qsizetype quotedLength(const QString& s, qsizetype i)
{
    const QChar quote = s.at(i);
    qsizetype j = i + 1;
    while (j < s.size()) {
        const QChar c = s.at(j);
        if (c == u'\\' && quote != u'`') {
            j += 2;
            continue;
        }
        if (c == quote) {
            if (j + 1 < s.size() && s.at(j + 1) == quote) {
                j += 2;
                continue;
            }
            return j + 1 - i;
        }
        ++j;
    }
    return s.size() - i;
}

// A single- or double-quoted literal with doubled quotes and backslash
// escapes, captured without its quotes in the group "lit".
const QString kLiteral = QStringLiteral(R"re((?:'(?<lit>(?:[^'\\]|\\.|'')*)'|"(?<dlit>(?:[^"\\]|\\.|"")*)"))re");

const QRegularExpression& secretPattern()
{
    static const QRegularExpression re(
        QStringLiteral(R"re((?:\bIDENTIFIED\s+(?:(?:VIA|WITH)\s+\w+\s+)?(?:BY|USING|AS)\s+(?:PASSWORD\s*(?:\(\s*)?)?)re"
                       R"re(|\bPASSWORD\s*\(\s*)re"
                       R"re(|\bSET\s+PASSWORD\b[^=;]*=\s*(?:PASSWORD\s*\(\s*)?))re") +
            kLiteral,
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    return re;
}

} // namespace

// The program's templates never put a macro inside a quoted literal or
// name, so text between quotes is copied as it stands: a value such as
// 'A&B' in a condition is not mistaken for a macro. A macro name starts
// with a letter or underscore, so "x&1" and "&&" stay operators.
QString ExpandMacros(const QString& sqlTemplate, const QHash<QString, QString>& values)
{
    QString out;
    out.reserve(sqlTemplate.size());
    qsizetype i = 0;
    while (i < sqlTemplate.size()) {
        const QChar c = sqlTemplate.at(i);
        if (c == u'\'' || c == u'"' || c == u'`') {
            const qsizetype n = quotedLength(sqlTemplate, i);
            out += QStringView(sqlTemplate).mid(i, n);
            i += n;
            continue;
        }
        if (c == u'&' && i + 1 < sqlTemplate.size() && isNameStart(sqlTemplate.at(i + 1))) {
            qsizetype j = i + 1;
            while (j < sqlTemplate.size() && isNameChar(sqlTemplate.at(j)))
                ++j;
            out += values.value(sqlTemplate.mid(i + 1, j - i - 1).toUpper());
            i = j;
            continue;
        }
        out += c;
        ++i;
    }
    return out;
}

QString TagSql(const QString& sql)
{
    QString login = Var().UserLogin;
    login.replace(u'\r', u' ').replace(u'\n', u' ');
    return u'#' + login + QStringLiteral("\r\n ") + sql;
}

QString MaskSecrets(const QString& sql)
{
    QString out;
    qsizetype from = 0;
    auto it = secretPattern().globalMatch(sql);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        const bool single = m.capturedStart(u"lit") >= 0;
        // The opening quote stands just before the captured text.
        const qsizetype quote = (single ? m.capturedStart(u"lit") : m.capturedStart(u"dlit")) - 1;
        out += QStringView(sql).mid(from, quote - from);
        out += single ? QStringLiteral("'***'") : QStringLiteral("\"***\"");
        from = m.capturedEnd();
    }
    out += QStringView(sql).mid(from);
    return out;
}

QStringList SecretLiterals(const QString& sql)
{
    QStringList secrets;
    auto it = secretPattern().globalMatch(sql);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        const QString lit = m.capturedStart(u"lit") >= 0 ? m.captured(u"lit") : m.captured(u"dlit");
        if (!lit.isEmpty())
            secrets << lit;
    }
    return secrets;
}

QString MaskMessage(const QString& message, const QString& sql)
{
    QString out = message;
    for (const QString& secret : SecretLiterals(sql))
        out.replace(secret, QStringLiteral("***"));
    return out;
}

} // namespace tvx
