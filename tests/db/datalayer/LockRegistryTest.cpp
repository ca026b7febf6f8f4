/*
 * Checks LockKey and UnlockKey on daftar_dblock. The number of rows this PC already holds for the
 * key on the PC clock's day is compared with the MAX_LIMIT_PC parameter to decide a refusal.
 * Unlocking removes only the row the last accepted lock added. SetUp fixes the PC's name, address,
 * user and clock and clears the working date. addRow writes earlier lock rows through the admin
 * session. LockKey returns true when it refuses.
 */
#include "CoreFixture.h"

#include "foundation/config/Session.h"
#include "foundation/db/LockRegistry.h"
#include "foundation/util/Dates.h"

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
        // Given with blanks and in lower case, the user is expected in the lock row trimmed and
        // upper-cased as OFFICER.
        m_pc->user = " officer ";
        m_pc->clock = QDateTime(QDate(2024, 1, 5), QTime(8, 0));
        // As at the first attempt of a run: no working date yet.
        Var().SystemDate = QDateTime(ZeroDate(), QTime(0, 0));
    }
    // Each row is a held lock (status Y) at 07:00 of the given day for the given PC, under the
    // same key.
    void addRow(const QString& pc, const QString& day)
    {
        admin().execute(
            "INSERT INTO dl_core.daftar_dblock (key_name,status,waktu,computer_name,computer_ip,computer_user)"
            " VALUES ('" +
            kKey + "','Y','" + day + " 07:00:00','" + pc + "','10.1.1.21','OFFICER')");
    }
    int rows() { return admin().scalar("SELECT COUNT(*) FROM dl_core.daftar_dblock").toInt(); }
    const QString kKey = "LOGIN_TVX_SUPPORT_OFFICER1";
};

TEST_F(LockRegistry, TheLimitCountsRowsOfThisPcForTheKeyOnThePcDate)
{
    // One case per limit value and row mix; refused is the expected result of LockKey.
    struct Case {
        const char* limit; // nullptr: parameter missing (default "2")
        int mineToday, otherPc, mineYesterday;
        bool refused;
    } cases[] = {
        {nullptr, 0, 0, 0, false}, {nullptr, 1, 0, 0, false}, {nullptr, 2, 0, 0, true}, {"2", 1, 3, 3, false},
        {"", 0, 0, 0, false},      {"", 1, 0, 0, true},       {"1", 1, 0, 0, true},     {"3", 2, 0, 0, false},
    };
    // The working date never decides the day: unset, or a day other than
    // the PC's.
    const QDateTime workingDates[] = {QDateTime(ZeroDate(), QTime(0, 0)), QDateTime(QDate(2024, 1, 4), QTime(0, 0))};
    // Both working dates give the same results, so the day compared is the PC clock's, not the
    // session's.
    for (const QDateTime& workingDate : workingDates) {
        for (const Case& c : cases) {
            Var().SystemDate = workingDate;
            // Both tables are emptied per case, so rows and the parameter of earlier cases do not
            // count.
            admin().execute("DELETE FROM dl_core.daftar_dblock; DELETE FROM dl_core.parameter");
            // With the parameter missing, the limit is 2: one row of this PC today is accepted,
            // two are refused. An empty value refuses at one row, like "1". Rows of another PC or
            // of the day before never count, e.g. limit 2 with 1 own, 3 other and 3 older rows is
            // accepted.
            if (c.limit)
                admin().execute(
                    QStringLiteral("INSERT INTO dl_core.parameter (id,`value`) VALUES ('MAX_LIMIT_PC','%1')")
                        .arg(QLatin1String(c.limit)));
            for (int i = 0; i < c.mineToday; ++i)
                addRow("PC-01", "2024-01-05");
            for (int i = 0; i < c.otherPc; ++i)
                addRow("PC-02", "2024-01-05");
            for (int i = 0; i < c.mineYesterday; ++i)
                addRow("PC-01", "2024-01-04");
            const int before = rows();
            EXPECT_EQ(LockKey(kKey), c.refused)
                << (c.limit ? c.limit : "(none)") << " " << c.mineToday << " " << workingDate.toString().toStdString();
            // A refused attempt adds no row; an accepted one adds exactly one.
            EXPECT_EQ(rows(), before + (c.refused ? 0 : 1));
        }
    }
    // The last case's value 3 is still there, so LockKey does not rewrite the parameter.
    EXPECT_EQ(admin().scalar("SELECT `value` FROM dl_core.parameter WHERE id='MAX_LIMIT_PC'"), "3");
}

TEST_F(LockRegistry, ALockRowCarriesThePcAndUnlockGivesBackOnlyThatRow)
{
    addRow("PC-01", "2024-01-04"); // this PC, the day before
    addRow("PC-02", "2024-01-05"); // another PC, today
    // Only the older row belongs to this PC, so the lock is taken and LockKey returns false.
    EXPECT_FALSE(LockKey(kKey));
    const ResultSet rs = admin().select("SELECT key_name,status,user_id,waktu,computer_name,computer_ip,computer_user"
                                        " FROM dl_core.daftar_dblock ORDER BY id DESC LIMIT 1");
    ASSERT_EQ(rs.rows.size(), 1);
    EXPECT_EQ(rs.rows[0][0].toString(), kKey);
    EXPECT_EQ(rs.rows[0][1].toString(), "Y");
    EXPECT_EQ(rs.rows[0][2].toString(), "21");
    // waktu is the PC clock at 08:00, not the cleared working date.
    EXPECT_EQ(rs.rows[0][3].toDateTime(), QDateTime(QDate(2024, 1, 5), QTime(8, 0)));
    EXPECT_EQ(rs.rows[0][4].toString(), "PC-01");
    EXPECT_EQ(rs.rows[0][5].toString(), "10.1.1.21");
    EXPECT_EQ(rs.rows[0][6].toString(), "OFFICER");
    EXPECT_EQ(rows(), 3);

    const auto left = [this] {
        return admin().scalar("SELECT GROUP_CONCAT(computer_name, ' ', DATE(waktu) ORDER BY id)"
                              " FROM dl_core.daftar_dblock");
    };
    // UnlockKey deletes only the row the lock added; both older rows stay.
    EXPECT_TRUE(UnlockKey(kKey));
    EXPECT_EQ(left(), "PC-01 2024-01-04,PC-02 2024-01-05");
    // A second unlock finds no row of its own and still returns true.
    EXPECT_TRUE(UnlockKey(kKey)); // given back already: deletes nothing
    EXPECT_EQ(rows(), 2);

    // Two rows of today from earlier sessions: a refused attempt took none,
    // so it gives none back.
    addRow("PC-01", "2024-01-05");
    addRow("PC-01", "2024-01-05");
    // Two rows of today reach the default limit of 2, so the lock is refused and adds nothing. The
    // unlock after it removes none of the four rows.
    EXPECT_TRUE(LockKey(kKey));
    EXPECT_TRUE(UnlockKey(kKey));
    EXPECT_EQ(rows(), 4);
}

} // namespace
