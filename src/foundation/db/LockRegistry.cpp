#include "LockRegistry.h"

#include "SqlExec.h"
#include "SqlLookups.h"
#include "Tdm_bpr1.h"

#include "config/Session.h"
#include "util/Dates.h"
#include "util/PcFacts.h"
#include "util/SqlQuote.h"
#include "util/Text.h"

namespace tvx {
namespace {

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
    const QString count = dm->MyCon2.scalar(QStringLiteral("SELECT COUNT(*) AS hasil FROM ") + db +
                                            QStringLiteral(".daftar_dblock WHERE key_name=") + QuotedStr(key) +
                                            pcCondition() + QStringLiteral("  AND DATE(waktu)=") +
                                            SqlDate(Var().SystemDate));
    QString limit = GetParam(QStringLiteral("MAX_LIMIT_PC"), QStringLiteral("2"));
    if (IsBlank(limit))
        limit = QStringLiteral("1");
    if (count.toLongLong() >= limit.trimmed().toLongLong())
        return true;
    ExecSQLCore(QStringLiteral("INSERT INTO ") + db +
                QStringLiteral(".`daftar_dblock` (`id`,`key_name`,`status`,`user_id`,`waktu`,    `computer_name`, "
                               "`computer_ip`, `computer_user`) VALUES ( NULL, ") +
                QuotedStr(key) + QStringLiteral(",'Y',") + QuotedStr(Var().UserId) + u',' + SqlDateTime(Now()) + u',' +
                QuotedStr(GetComputerNameStr()) + u',' + QuotedStr(GetLocalIP()) + u',' +
                QuotedStr(GetWindowsUserName().trimmed().toUpper()) + u')');
    return false;
}

bool UnlockKey(const QString& key)
{
    const QString db = Var().CoreDatabase;
    const QString id = GetValueCore(QStringLiteral("SELECT id FROM ") + db +
                                    QStringLiteral(".`daftar_dblock` WHERE key_name=") + QuotedStr(key) +
                                    pcCondition());
    return ExecSQLCore(QStringLiteral("DELETE FROM ") + db + QStringLiteral(".`daftar_dblock` WHERE id=") +
                       QuotedStr(id));
}

} // namespace tvx
