#include "AuthorisationFixture.h"

namespace tvx::test {

void AuthorisationFixture::SetUp()
{
    DemoSession::SetUp();
    m_firstId = maxRequestId();
}

void AuthorisationFixture::TearDown()
{
    run("DELETE FROM flg_otorisasi WHERE id > " + m_firstId);
    EXPECT_TRUE(m_modal->allActionsUsed());
    EXPECT_TRUE(m_notifier->allAnswersUsed());
    DemoSession::TearDown();
}

QStringList AuthorisationFixture::newRequests()
{
    QStringList rows;
    const ResultSet rs = admin().select(
        "SELECT CONCAT(modul,'|',user_id,'|',otorisasi) FROM flg_otorisasi WHERE id > " + m_firstId +
        " ORDER BY id");
    for (const QVariantList& r : rs.rows)
        rows << r[0].toString();
    return rows;
}

} // namespace tvx::test
