/*
 * Logs the demo session in as admin, lets a test point the core and authorisation database
 * settings and the core connection at another database, and reads that database's latest journal
 * date.
 */
#include "EodSession.h"

#include "foundation/config/Session.h"
#include "foundation/db/Tdm_bpr1.h"

namespace tvx::test {

void EodSession::SetUp()
{
    DemoSession::SetUp();
    loginAs(QStringLiteral("admin"));
}

void EodSession::useCore(const QString& database)
{
    Var().CoreDatabase = database;
    Var().OtorisasiDatabase = database;
    RequireDataModule().MyCon2.selectDatabase(database);
}

QDate EodSession::lastJournalDay()
{
    return QDate::fromString(
        scalar(QStringLiteral("SELECT MAX(tgl_trans) FROM %1.transaksi_master").arg(Var().CoreDatabase)),
        u"yyyy-MM-dd");
}

} // namespace tvx::test
