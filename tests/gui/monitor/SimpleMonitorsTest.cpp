/*
 * Drives four monitor screens against the test database through MonitorFixture: the lock list, the
 * attendance log, the audit trail, and the replication screen with no server list. Each test
 * inserts its own rows, opens the screen, and checks the screen's query results as collected by
 * column. Questions are answered ahead of time with answerNext. The fixture fixes the session
 * clock at a known hour of the system date, so date filters can be checked exactly.
 */
#include "MonitorFixture.h"

#include "foundation/config/IniFile.h"
#include "foundation/config/Session.h"
#include "foundation/util/Dates.h"
#include "monitor/MaslaveMonitorIni.h"
#include "monitor/SimpleMonitors.h"
#include "monitor/Tfr_SettingKoneksiReplikasi.h"
#include "monitor/Tfr_StatusReplikasi.h"

#include <QComboBox>
#include <QDateTimeEdit>
#include <QGroupBox>
#include <QLineEdit>

namespace tvx::test {
namespace {

class SimpleMonitors : public MonitorFixture {
protected:
    void SetUp() override
    {
        MonitorFixture::SetUp();
        // Login time is 08:00 of the system date. The rows the tests insert carry this time, which
        // puts them inside the screens' default period.
        m_login = Var().SystemDate.addSecs(8 * 3600);
        m_pc->clock = m_login.addSecs(3600); // 09:00 of the login day
    }
    static QStringList column(const Query& q, const QString& field)
    {
        QStringList values;
        for (int r = 0; r < q.rowCount(); ++r)
            values << q.text(r, q.fieldIndex(field));
        return values;
    }
    QDateTime m_login;
};

TEST_F(SimpleMonitors, UnlockRemovesTheLockAfterTheQuestion)
{
    keepTable("rwn_online", "daftar_dblock");
    run("INSERT INTO rwn_online.daftar_dblock (key_name, status, user_id, waktu) VALUES "
        "('LOCK-UJI-A','Y','3',NOW()), ('LOCK-UJI-B','Y','3',NOW()), ('LOCK-UJI-C','N','3',NOW())");
    const QString id = scalar("SELECT id FROM rwn_online.daftar_dblock WHERE key_name='LOCK-UJI-A'");
    auto screen = openScreen<Tfr_StatusLockIDTable>("Status Lock ID / Table");
    const Query& q = screen->MyQLockIDTable;
    EXPECT_TRUE(column(q, "key_name").contains("LOCK-UJI-A"));
    EXPECT_FALSE(column(q, "key_name").contains("LOCK-UJI-C")); // released rows are not shown
    EXPECT_EQ(screen->Grid->filterModel()->headerData(q.fieldIndex("key_name"), Qt::Horizontal), "Key Name");

    // Unlock acts on the grid's current row, so the row is selected before the button is pressed.
    screen->MyQLockIDTable.setCurrentRow(rowWith(q, "key_name", "LOCK-UJI-A"));
    // The queued answer is consumed by the next question. No leaves the lock in place, and Yes on
    // the second click deletes it and reloads the list.
    m_notifier->answerNext(false);
    screen->btlb_tools1->click();
    EXPECT_EQ(m_notifier->questions, QStringList{"Apakah Anda Yakin Unlock ID (" + id + ")?"});
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM rwn_online.daftar_dblock WHERE key_name='LOCK-UJI-A'"), "1");

    m_notifier->answerNext(true);
    screen->btlb_tools1->click();
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM rwn_online.daftar_dblock WHERE key_name='LOCK-UJI-A'"), "0");
    EXPECT_FALSE(column(q, "key_name").contains("LOCK-UJI-A"));
    EXPECT_TRUE(column(q, "key_name").contains("LOCK-UJI-B"));
}

TEST_F(SimpleMonitors, LogAbsensiListsTheUsersOwnDayAndAllUsersOnRequest)
{
    cleanUpNewRows("rwn_online", "user_log");
    // Today's rows sit at 08:00 and the third at 08:00 of the day before. The default period runs
    // from the system date to the clock plus 180 minutes (12:00), so only today's rows can match.
    const QString in = SqlDateTime(m_login), out = SqlDateTime(m_login.addDays(-1));
    run("INSERT INTO rwn_online.user_log (`user`, kd_menu, waktu, ket) VALUES "
        "('officer','fr_uji'," +
        in + ",'absen-a'), ('officer2','fr_uji'," + in +
        ",'absen-b'), "
        "('officer','fr_uji'," +
        out + ",'absen-kemarin')");
    auto screen = openScreen<Tfr_Log_Absensi>("Log Absensi");
    EXPECT_EQ(screen->cb_user->currentText(), "officer");
    EXPECT_EQ(screen->cb_user->itemText(0), "Semua User");
    EXPECT_EQ(screen->cb_user->findText("teller02"), -1); // blocked
    EXPECT_EQ(screen->cb_user->findText("cs03"), -1);     // expired
    EXPECT_EQ(screen->tgl_mulai->dateTime(), Var().SystemDate);
    EXPECT_EQ(screen->tgl_selesai->dateTime(), m_pc->clock.addSecs(180 * 60));
    EXPECT_EQ(screen->MyQAbsensi.macro("WHERE"), "WHERE `user`='officer' AND `waktu` BETWEEN " +
                                                     SqlDateTime(Var().SystemDate) + " AND " +
                                                     SqlDateTime(m_pc->clock.addSecs(180 * 60)));
    QStringList kets = column(screen->MyQAbsensi, "ket");
    EXPECT_TRUE(kets.contains("absen-a"));
    EXPECT_FALSE(kets.contains("absen-b"));
    EXPECT_FALSE(kets.contains("absen-kemarin"));

    // Index 0 ("Semua User") drops the user condition, so the other user's row appears as well.
    screen->cb_user->setCurrentIndex(0);
    screen->cb_userClick();
    kets = column(screen->MyQAbsensi, "ket");
    EXPECT_TRUE(kets.contains("absen-a"));
    EXPECT_TRUE(kets.contains("absen-b"));

    // Widening the period runs the filter by itself.
    screen->tgl_mulai->setDateTime(m_login.addDays(-2));
    EXPECT_TRUE(column(screen->MyQAbsensi, "ket").contains("absen-kemarin"));
}

TEST_F(SimpleMonitors, TheAuditTrailOpensEmptyAndRunsWhenThePeriodEndChanges)
{
    cleanUpNewRows("rwn_online", "table_change_log");
    run("INSERT INTO rwn_online.table_change_log (user_id, nama_table, waktu, ket) VALUES "
        "('3','tabtrans'," +
        SqlDateTime(m_login) + ",'ubah-uji')");
    auto screen = openScreen<Tfr_MonitorAuditTrail>("Status Audit Trail");
    EXPECT_EQ(screen->MyQAuditTrail.rowCount(), 0);
    EXPECT_EQ(screen->MyQAuditTrail.macro("ORDER"), "ORDER BY `id` DESC ");

    // The window spans 60 seconds either side of the inserted row's time.
    screen->tgl_mulai->setDateTime(m_login.addSecs(-60)); // the start alone does not run it
    EXPECT_EQ(screen->MyQAuditTrail.rowCount(), 0);
    screen->tgl_selesai->setDateTime(m_login.addSecs(60));
    EXPECT_EQ(column(screen->MyQAuditTrail, "ket"), QStringList{"ubah-uji"});
}

TEST_F(SimpleMonitors, WithoutAServerListTheReplicationScreenIsEmptyAndTheListStartsAtTheFirstSlot)
{
    auto screen = openScreen<Tfr_StatusReplikasi>("Status Replication Slave");
    // With no slot in the INI file, no panel is built and the total panel height stays 0.
    EXPECT_TRUE(screen->findChildren<QGroupBox*>().isEmpty());
    EXPECT_EQ(screen->nTinggiMax, 0);

    Tfr_SettingKoneksiReplikasi dialog;
    dialog.Local_FileIni = MaslaveMonitorIni::DefaultFile();
    dialog.FormCreate();
    EXPECT_EQ(dialog.con_name->count(), 0);
    // Adding with an empty list proposes the first slot name.
    dialog.bt_addClick();
    EXPECT_EQ(dialog.connection_name->text(), "KONEKSI_01");

    // Offline PC: a pass does nothing, not even for a listed server.
    WriteIni(MaslaveMonitorIni::DefaultFile(), "KONEKSI_01", "Name", "PUSAT");
    // The slot written just above would give a panel on an online pass; no panel and no notice
    // show that an offline PC skips the pass.
    m_pc->online = false;
    screen->bt_monitorClick();
    EXPECT_EQ(screen->Panel(1), nullptr);
    EXPECT_TRUE(m_notifier->notices.isEmpty());
}

} // namespace
} // namespace tvx::test
