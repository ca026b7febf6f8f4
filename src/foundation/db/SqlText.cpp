#include "SqlText.h"

#include "foundation/config/Session.h"

#include <QRegularExpression>

namespace tvx {
namespace {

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
