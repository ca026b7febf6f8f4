#include "ServerClock.h"

#include "SqlExec.h"

#include "foundation/config/InstallSettings.h"
#include "foundation/config/Session.h"
#include "foundation/util/PcFacts.h"

#include <QRegularExpression>
#include <QTimeZone>

namespace tvx {
namespace {

// "+07:00", "-03:30" or a zone name ("Asia/Jakarta"); invalid when neither.
QTimeZone installationZone()
{
    const QString zone = SessionTimeZone(Var().IniFileName);
    static const QRegularExpression offset(QStringLiteral("^([+-])(\\d{1,2}):(\\d{2})$"));
    const QRegularExpressionMatch m = offset.match(zone);
    if (m.hasMatch()) {
        const int seconds =
            (m.captured(2).toInt() * 3600 + m.captured(3).toInt() * 60) * (m.captured(1) == u"-" ? -1 : 1);
        return QTimeZone(seconds);
    }
    return QTimeZone(zone.toUtf8());
}

} // namespace

QDateTime PcNowInInstallationZone()
{
    const QDateTime pc = Now();
    const QTimeZone zone = installationZone();
    if (!zone.isValid())
        return pc;
    const QDateTime there = pc.toTimeZone(zone);
    return QDateTime(there.date(), there.time());
}

QDateTime ServerNow()
{
    try {
        // As text, so that no conversion of the session's zone comes between.
        const QDateTime server = QDateTime::fromString(GetValueCore(QStringLiteral("SELECT CAST(NOW(3) AS CHAR)")),
                                                       QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
        if (server.isValid())
            return server;
    } catch (const std::exception&) {
        // Not connected, or the server does not answer: the PC's clock.
    }
    return PcNowInInstallationZone();
}

} // namespace tvx
