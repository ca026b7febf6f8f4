#include "AuthorisationFixture.h"

namespace tvx::test {

void AuthorisationFixture::SetUp()
{
    ScreenFixture::SetUp();
    m_firstId = maxRequestId();
    cleanUpNewRows("rwn_online", "flg_otorisasi");
    // Activity rows of wrong passwords and executions go too: other suites
    // count the demo's recent activity.
    cleanUpNewRows("rwn_online", "user_log");
}

void AuthorisationFixture::TearDown() { ScreenFixture::TearDown(); }

QStringList AuthorisationFixture::newRequests()
{
    QStringList rows;
    const ResultSet rs = admin().select(
        "SELECT CONCAT(modul,'|',user_id,'|',otorisasi) FROM flg_otorisasi WHERE id > " + m_firstId + " ORDER BY id");
    for (const QVariantList& r : rs.rows)
        rows << r[0].toString();
    return rows;
}

} // namespace tvx::test
