#include "LockRegistry.h"

#include "SqlExec.h"
#include "SqlLookups.h"
#include "Tdm_bpr1.h"

#include "config/Session.h"
#include "util/Dates.h"
#include "util/PcFacts.h"
#include "util/SqlQuote.h"
#include "util/Text.h"

#include <QHash>

namespace tvx {
namespace {

// Id of the row each key's last LockKey inserted in this run.
QHash<QString, QString>& takenRows()
{
    static QHash<QString, QString> rows;
    return rows;
}

// The PC part of the condition: name, address and OS user.
QString pcCondition()
{
    return QStringLiteral("  AND computer_name=") + QuotedStr(GetComputerNameStr()) +
           QStringLiteral("  AND computer_ip=") + QuotedStr(GetLocalIP()) + QStringLiteral("  AND computer_user=") +
           QuotedStr(GetWindowsUserName().trimmed().toUpper());
}

} // namespace

bool LockKey(const QString& key)
{
    Tdm_bpr1* dm = dm_bpr1();
    if (!dm)
        throw DbError(0, QStringLiteral("Data module not created"));
    const QString db = Var().CoreDatabase;
    takenRows().remove(key);
    // The day counted is the PC's date, the date the rows are written with:
    // the session's working date is not known yet at the first attempt and
    // may differ from the PC's date afterwards.
    const QDateTime now = Now();
    const QString count = dm->MyCon2.scalar(QStringLiteral("SELECT COUNT(*) AS hasil FROM ") + db +
                                            QStringLiteral(".daftar_dblock WHERE key_name=") + QuotedStr(key) +
                                            pcCondition() + QStringLiteral("  AND DATE(waktu)=") + SqlDate(now));
    QString limit = GetParam(QStringLiteral("MAX_LIMIT_PC"), QStringLiteral("2"));
    if (IsBlank(limit))
        limit = QStringLiteral("1");
    if (count.toLongLong() >= limit.trimmed().toLongLong())
        return true;
    const bool inserted =
        ExecSQLCore(QStringLiteral("INSERT INTO ") + db +
                    QStringLiteral(".`daftar_dblock` (`id`,`key_name`,`status`,`user_id`,`waktu`,    `computer_name`, "
                                   "`computer_ip`, `computer_user`) VALUES ( NULL, ") +
                    QuotedStr(key) + QStringLiteral(",'Y',") + QuotedStr(Var().UserId) + u',' + SqlDateTime(now) +
                    u',' + QuotedStr(GetComputerNameStr()) + u',' + QuotedStr(GetLocalIP()) + u',' +
                    QuotedStr(GetWindowsUserName().trimmed().toUpper()) + u')');
    // The insert ran on the core connection, whose session knows the new id.
    if (inserted) {
        const QString id = dm->MyCon2.scalar(QStringLiteral("SELECT LAST_INSERT_ID()"));
        if (id.toLongLong() > 0)
            takenRows().insert(key, id);
    }
    return false;
}

bool UnlockKey(const QString& key)
{
    // Only the row this attempt took: rows of earlier days or of other
    // sessions are not this attempt's to give back.
    const QString id = takenRows().take(key);
    if (id.isEmpty())
        return true;
    return ExecSQLCore(QStringLiteral("DELETE FROM ") + Var().CoreDatabase +
                       QStringLiteral(".`daftar_dblock` WHERE id=") + id + QStringLiteral(" AND key_name=") +
                       QuotedStr(key) + pcCondition());
}

} // namespace tvx
