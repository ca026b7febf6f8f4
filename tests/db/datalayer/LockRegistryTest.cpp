#include "CoreFixture.h"

#include "config/Session.h"
#include "db/LockRegistry.h"

using namespace tvx;
using namespace tvx::test;

namespace {

class LockRegistry : public CoreFixture {
protected:
    void SetUp() override
    {
        CoreFixture::SetUp();
        m_pc->computer = "PC-01";
        m_pc->ip = "10.1.1.21";
        m_pc->user = " officer ";
        m_pc->clock = QDateTime(QDate(2024, 1, 5), QTime(8, 0));
        Var().SystemDate = QDateTime(QDate(2024, 1, 5), QTime(0, 0));
    }
    void addRow(const QString& pc, const QString& day)
    {
        admin().execute("INSERT INTO dl_core.daftar_dblock (key_name,status,waktu,computer_name,computer_ip,computer_user)"
                        " VALUES ('" + kKey + "','Y','" + day + " 07:00:00','" + pc + "','10.1.1.21','OFFICER')");
    }
    int rows() { return admin().scalar("SELECT COUNT(*) FROM dl_core.daftar_dblock").toInt(); }
    const QString kKey = "LOGIN_TVX_SUPPORT_OFFICER1";
};

TEST_F(LockRegistry, TheLimitCountsRowsOfThisPcForTheKeyOnTheSessionDay)
{
    struct Case {
        const char* limit; // nullptr: parameter missing (default "2")
        int mineToday, otherPc, mineYesterday;
        bool refused;
    } cases[] = {
        {nullptr, 0, 0, 0, false}, {nullptr, 1, 0, 0, false}, {nullptr, 2, 0, 0, true},
        {"2", 1, 3, 3, false},     {"", 0, 0, 0, false},      {"", 1, 0, 0, true},
        {"1", 1, 0, 0, true},      {"3", 2, 0, 0, false},
    };
    for (const Case& c : cases) {
        admin().execute("DELETE FROM dl_core.daftar_dblock; DELETE FROM dl_core.parameter");
        if (c.limit)
            admin().execute(QStringLiteral("INSERT INTO dl_core.parameter (id,`value`) VALUES ('MAX_LIMIT_PC','%1')")
                                .arg(QLatin1String(c.limit)));
        for (int i = 0; i < c.mineToday; ++i)
            addRow("PC-01", "2024-01-05");
        for (int i = 0; i < c.otherPc; ++i)
            addRow("PC-02", "2024-01-05");
        for (int i = 0; i < c.mineYesterday; ++i)
            addRow("PC-01", "2024-01-04");
        const int before = rows();
        EXPECT_EQ(LockKey(kKey), c.refused) << (c.limit ? c.limit : "(none)") << " " << c.mineToday;
        EXPECT_EQ(rows(), before + (c.refused ? 0 : 1));
    }
    EXPECT_EQ(admin().scalar("SELECT `value` FROM dl_core.parameter WHERE id='MAX_LIMIT_PC'"), "3");
}

TEST_F(LockRegistry, ALockRowCarriesThePcAndUnlockRemovesOneRow)
{
    EXPECT_FALSE(LockKey(kKey));
    const ResultSet rs = admin().select("SELECT key_name,status,user_id,waktu,computer_name,computer_ip,computer_user"
                                        " FROM dl_core.daftar_dblock");
    ASSERT_EQ(rs.rows.size(), 1);
    EXPECT_EQ(rs.rows[0][0].toString(), kKey);
    EXPECT_EQ(rs.rows[0][1].toString(), "Y");
    EXPECT_EQ(rs.rows[0][2].toString(), "21");
    EXPECT_EQ(rs.rows[0][3].toDateTime(), QDateTime(QDate(2024, 1, 5), QTime(8, 0)));
    EXPECT_EQ(rs.rows[0][4].toString(), "PC-01");
    EXPECT_EQ(rs.rows[0][5].toString(), "10.1.1.21");
    EXPECT_EQ(rs.rows[0][6].toString(), "OFFICER");

    EXPECT_FALSE(LockKey(kKey));
    addRow("PC-02", "2024-01-05");
    EXPECT_TRUE(UnlockKey(kKey));
    EXPECT_EQ(rows(), 2);
    EXPECT_TRUE(UnlockKey(kKey));
    EXPECT_EQ(admin().scalar("SELECT computer_name FROM dl_core.daftar_dblock"), "PC-02");
    EXPECT_TRUE(UnlockKey(kKey)); // nothing of this PC left: deletes nothing
    EXPECT_EQ(rows(), 1);
}

} // namespace
