/*
 * Tests the Tfr_ProsesSystemHarian monitor screen and the ReprocessStatements function it relies
 * on, against rwn_online's monitor, daily-process and job queue tables. openDaily opens the screen
 * for a branch key and a date, which makes the screen read its list. sentStatements turns on the
 * server's general log around an action and returns the tagged statements the screen sent, so
 * reprocessing can be checked statement by statement. The tests then follow the rows deleted or
 * queued, the approval a delete needs, both timers, and refreshes that must keep the chosen row
 * and filters.
 */
#include "ApproverDecides.h"
#include "DayMonitorFixture.h"

#include "authorisation/RequestStore.h"
#include "authorisation/Tfr_OtorisasiCetak.h"
#include "dayprocess/DailyReprocess.h"
#include "dayprocess/Tfr_ProsesSystemHarian.h"
#include "foundation/config/InstallSettings.h"
#include "foundation/config/Session.h"
#include "foundation/util/Notices.h"
#include "widgets/DataGrid.h"
#include "widgets/FilterHeader.h"
#include "widgets/GridTableView.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>

namespace tvx::test {
namespace {

class ProsesSystemHarian : public DayMonitorFixture {
protected:
    void SetUp() override
    {
        DayMonitorFixture::SetUp();
        keepTable("rwn_online", "vasko_monitor_proses");
        keepTable("rwn_online", "sys_proses_daily");
        keepTable("rwn_online", "sys_jobtodo");
    }

    std::unique_ptr<Tfr_ProsesSystemHarian> openDaily(const QDate& day, const QString& kantor)
    {
        auto screen = openScreen<Tfr_ProsesSystemHarian>("Proses System Harian");
        // findData looks the branch up by its key, such as "001" or "*" for all branches, not by
        // the shown text.
        screen->cb_kantor->setCurrentIndex(screen->cb_kantor->findData(kantor));
        screen->per_tgl->setDate(day); // rebuilds the filter and reads the list
        return screen;
    }

    // The statements the screen's connection sent while work() ran, as the
    // server's general log saw them (tagged ones only, tag removed).
    QStringList sentStatements(const std::function<void()>& work)
    {
        // log_output TABLE makes the server write its general log into mysql.general_log, where
        // the select below reads it; emptying the table first leaves only statements sent during
        // work().
        run("SET GLOBAL log_output='TABLE'");
        run("TRUNCATE mysql.general_log");
        run("SET GLOBAL general_log=1");
        work();
        // Logging is turned off again before the log is read.
        run("SET GLOBAL general_log=0");
        const QString tag = "#officer\r\n ";
        const ResultSet rs =
            admin().select("SELECT CONVERT(argument USING utf8mb4) FROM mysql.general_log WHERE command_type='Query' "
                           "ORDER BY event_time");
        QStringList sent;
        for (const auto& row : rs.rows) {
            const QString s = row[0].toString();
            // The general log is server-wide, so statements from other connections, the test's own
            // admin ones among them, lack the tag and are dropped; statements naming @pv_tgl are
            // dropped too, so the expected lists never include them.
            if (s.startsWith(tag) && !s.contains("@pv_tgl"))
                sent << s.mid(tag.size());
        }
        // Emptied again so the next call starts from a clear log.
        run("TRUNCATE mysql.general_log");
        return sent;
    }
    // Count of jobs not marked done; comparing it before and after an action shows whether
    // anything was queued.
    QString jobsOpen() { return scalar("SELECT COUNT(*) FROM rwn_online.sys_jobtodo WHERE is_done <> 1"); }
};

TEST(DailyReprocessStatements, EachCodeSendsItsStatementsInOrder)
{
    struct Case {
        const char* proses;
        QStringList expected;
    };
    // Each case passes monitor row id 7, the process code, the date and branch 001.
    const QString del = "DELETE FROM rwn_online.vasko_monitor_proses WHERE id=7";
    const QString job = "INSERT INTO rwn_online.sys_jobtodo(`modul`, `job_todo`, `is_done`, `created`, "
                        "`max_timeout`) VALUES (";
    // PYAD_DAILY and BUNGA_ABP_DAILY clear their day row in sys_proses_daily first, while
    // LAP_NERACA_LR and DAS_KPMM send no such delete. Every code deletes monitor row 7 before
    // queueing, and DAS_KPMM queues two calls that carry only the date. The quotes in a queued
    // call are doubled because the call sits inside a SQL string literal, e.g. ''2024-01-31''.
    const Case cases[] = {
        {"PYAD_DAILY",
         {"DELETE FROM rwn_online.sys_proses_daily WHERE id='PYAD_DAILY' AND tanggal = '2024-01-31' AND "
          "kode_cabang = '001'",
          del,
          job + "'KRE','CALL rwn_online.sp_update_accru_kredit_harian(''2024-01-31'',''001'')',0, NOW(), "
                "'05:00:00')"}},
        {"LAP_NERACA_LR",
         {del, job + "'NS','CALL rwn_online.sp_update_saldo_neraca(''2024-01-31'',''001'')',0, NOW(), "
                     "'05:00:00')"}},
        {"DAS_KPMM",
         {del, job + "'NS','CALL rwn_online.sp_proses_acc_das_kpmm(''2024-01-31'')',0, NOW(), '05:00:00')",
          job + "'NS','CALL rwn_online.sp_update_acc_das_kpmm_konsol(''2024-01-31'')',0, NOW(), "
                "'05:00:00')"}},
        {"BUNGA_ABP_DAILY",
         {"DELETE FROM rwn_online.sys_proses_daily WHERE id='BUNGA_ABP_DAILY' AND tanggal = '2024-01-31' "
          "AND kode_cabang = '001'",
          del,
          job + "'ABP','CALL rwn_online.sp_proses_bunga_abpdeposito_daily(''2024-01-31'',''001'')',0, "
                "NOW(), '05:00:00')"}},
    };
    for (const Case& c : cases) {
        // The result is checked for presence and then dereferenced: a known code yields its list
        // and an unknown one yields none.
        const auto statements = ReprocessStatements("rwn_online", {"7", c.proses, QDate(2024, 1, 31), "001"});
        ASSERT_TRUE(statements) << c.proses;
        EXPECT_EQ(*statements, c.expected) << c.proses;
    }
    // Matching is exact: an empty code and the lower-case pyad_daily are refused, just like an EOM
    // code.
    for (const char* unknown : {"EOM_NERACA", "", "pyad_daily"})
        EXPECT_FALSE(ReprocessStatements("rwn_online", {"7", unknown, QDate(2024, 1, 31), "001"})) << unknown;
}

TEST_F(ProsesSystemHarian, ListsTheDailyProcessesOfTheChosenDateAndBranch)
{
    auto screen = openScreen<Tfr_ProsesSystemHarian>("Proses System Harian");
    EXPECT_EQ(screen->objectName(), "fr_ProsesSystemHarian");
    EXPECT_EQ(screen->windowTitle(), "Proses System Harian");
    EXPECT_EQ(screen->KantorKey(), "001");
    EXPECT_EQ(screen->per_tgl->date(), QDate(2026, 12, 13));
    // Earliest: the monthly close (30/11) minus one day; latest: the month's end.
    EXPECT_EQ(screen->per_tgl->minimumDate(), QDate(2026, 11, 29));
    EXPECT_EQ(screen->per_tgl->maximumDate(), QDate(2026, 12, 31));
    // RefreshTimer rereads the list every 5 s whatever the spin box says; Timer1 follows the spin
    // value in seconds, 60 × 1000 = 60000 ms.
    EXPECT_TRUE(screen->RefreshTimer->isActive());
    EXPECT_EQ(screen->RefreshTimer->interval(), 5000);
    EXPECT_EQ(screen->cxSpinEdit1->value(), 60);
    EXPECT_TRUE(screen->Timer1->isActive());
    EXPECT_EQ(screen->Timer1->interval(), 60000);
    // The inputs stand under "Filter Data", the list under "Daftar Proses".
    auto groupOf = [](QWidget* w) {
        for (QWidget* p = w->parentWidget(); p; p = p->parentWidget()) {
            if (auto* g = qobject_cast<QGroupBox*>(p))
                return g->title();
        }
        return QString();
    };
    EXPECT_EQ(groupOf(screen->cb_kantor), "Filter Data");
    EXPECT_EQ(groupOf(screen->per_tgl), "Filter Data");
    EXPECT_EQ(groupOf(screen->Grid), "Daftar Proses");

    struct Case {
        const char* kantor;
        const char* offices; // of the rows expected
    };
    // "*" lists the rows of all three branches, and a single key lists only its own.
    for (const Case& c : {Case{"001", "'001'"}, Case{"*", "'001','002','003'"}, Case{"002", "'002'"}}) {
        screen->cb_kantor->setCurrentIndex(screen->cb_kantor->findData(c.kantor));
        screen->cb_kantorClick();
        screen->per_tgl->setDate(booksEnd());
        // The expected ids are every monitor row of 2026-12-11 for those branches, minus the EOM
        // processes, which the month-end screen lists instead.
        const QStringList expected =
            scalar(QString("SELECT GROUP_CONCAT(id ORDER BY id) FROM rwn_online.vasko_monitor_proses "
                           "WHERE tgl_trans='2026-12-11' AND kode_kantor IN (%1) AND proses NOT LIKE 'EOM%'")
                       .arg(c.offices))
                .split(',');
        QStringList ids = column(screen->MyQProsesSystem, "id");
        // Sorted as numbers to match the GROUP_CONCAT order by id.
        std::sort(ids.begin(), ids.end(), [](auto& a, auto& b) { return a.toInt() < b.toInt(); });
        EXPECT_EQ(ids, expected) << c.kantor;
        // The footer of the id column shows how many rows are listed.
        EXPECT_EQ(screen->Grid->footerText(screen->MyQProsesSystem.fieldIndex("id")), QString::number(expected.size()));
    }
    // Listing shows no notice at all.
    EXPECT_TRUE(m_notifier->notices.isEmpty());
}

TEST_F(ProsesSystemHarian, ReprocessingPyadSendsThreeStatementsInOrderAndTheRunnerRunsTheCall)
{
    auto screen = openDaily(booksEnd(), "001");
    ASSERT_TRUE(selectRow(screen->Grid, "proses", "PYAD_DAILY"));
    // The monitor row's id, which the second statement deletes by.
    const QString id = screen->MyQProsesSystem.fieldText("id");
    const QString call = "CALL rwn_online.sp_update_accru_kredit_harian(''2026-12-11'',''001'')";
    // The yes answer is queued before the click so the confirmation goes through.
    m_notifier->answerNext(true);
    const QStringList sent = sentStatements([&] { screen->btlb_reprosesClick(); });
    EXPECT_EQ(sent, QStringList({"DELETE FROM rwn_online.sys_proses_daily WHERE id='PYAD_DAILY' AND "
                                 "tanggal = '2026-12-11' AND kode_cabang = '001'",
                                 "DELETE FROM rwn_online.vasko_monitor_proses WHERE id=" + id,
                                 "INSERT INTO rwn_online.sys_jobtodo(`modul`, `job_todo`, `is_done`, "
                                 "`created`, `max_timeout`) VALUES ('KRE','" +
                                     call + "',0, NOW(), '05:00:00')"}));
    // The question names the chosen date written out in full.
    EXPECT_EQ(m_notifier->questions, QStringList({"Yakin ingin proses system harian per tanggal 11 Desember 2026 ?"}));
    EXPECT_EQ(m_notifier->texts(1), QStringList({"Harap tunggu sampai proses selesai..."}));

    // The job runner takes the queued call: the job is done, and the process
    // wrote its monitor row (a new one) and its day row again.
    const QString job = "SELECT is_done FROM rwn_online.sys_jobtodo WHERE job_todo='" +
                        QString(call).replace("''", "'").replace("'", "''") + "'";
    // job_todo stores the call with single quotes, while the query's own literal needs them
    // doubled. The two replaces undo the doubling and then double again, e.g. ''2026-12-11'' →
    // '2026-12-11' → ''2026-12-11''. The wait lasts until the runner sets is_done to 1.
    EXPECT_TRUE(waitFor(job, "1"));
    // The old monitor row stays deleted; rerunning the process writes a new one at 100.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM rwn_online.vasko_monitor_proses WHERE id=" + id), "0");
    EXPECT_EQ(scalar("SELECT persen_gauge FROM rwn_online.vasko_monitor_proses WHERE proses='PYAD_DAILY' "
                     "AND tgl_trans='2026-12-11' AND kode_kantor='001'"),
              "100");
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM rwn_online.sys_proses_daily WHERE id='PYAD_DAILY' AND "
                     "tanggal='2026-12-11' AND kode_cabang='001'"),
              "1");
    // The list shows the new row at the next refresh.
    screen->RefreshTimerTimer();
    ASSERT_TRUE(WaitUntilDone()); // read in the background
    EXPECT_TRUE(column(screen->MyQProsesSystem, "proses").contains("PYAD_DAILY"));
}

TEST_F(ProsesSystemHarian, DasKpmmQueuesTwoJobsWithTheDateAlone)
{
    // With the runner off, both jobs stay queued at is_done 0 and can be read as written.
    run("ALTER EVENT rwn_online.ev_jobtodo_runner DISABLE");
    // A finished DAS_KPMM monitor row for the grid to select; reprocessing deletes it.
    run("INSERT INTO rwn_online.vasko_monitor_proses (tgl_trans, kode_kantor, proses, nama_proses, "
        "persen_gauge, last_update) VALUES ('2026-12-11', '001', 'DAS_KPMM', 'Proses DAS KPMM', 100, "
        "'2026-12-11 22:00:00')");
    // The highest job id before the click, so only rows above it are the ones this click queued.
    const QString last = scalar("SELECT MAX(id) FROM rwn_online.sys_jobtodo");
    auto screen = openDaily(booksEnd(), "001");
    ASSERT_TRUE(selectRow(screen->Grid, "proses", "DAS_KPMM"));
    m_notifier->answerNext(true);
    screen->btlb_reprosesClick();
    const ResultSet rs = admin().select("SELECT modul, job_todo, is_done, max_timeout FROM "
                                        "rwn_online.sys_jobtodo WHERE id > " +
                                        last + " ORDER BY id");
    // The runner is switched back on before any ASSERT can end the test early.
    run("ALTER EVENT rwn_online.ev_jobtodo_runner ENABLE");
    ASSERT_EQ(rs.rows.size(), 2u);
    EXPECT_EQ(rs.rows[0][1].toString(), "CALL rwn_online.sp_proses_acc_das_kpmm('2026-12-11')");
    EXPECT_EQ(rs.rows[1][1].toString(), "CALL rwn_online.sp_update_acc_das_kpmm_konsol('2026-12-11')");
    for (const auto& row : rs.rows) {
        EXPECT_EQ(row[0].toString(), "NS");
        EXPECT_EQ(row[2].toString(), "0");
        // max_timeout '05:00:00' reads back as the time 05:00.
        EXPECT_EQ(row[3].toTime(), QTime(5, 0));
    }
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM rwn_online.vasko_monitor_proses WHERE proses='DAS_KPMM'"), "0");
}

TEST_F(ProsesSystemHarian, TheMonthEndScreenListsLastMonthsEomProcessesAndRefusesToReprocessThem)
{
    auto eom = openScreen<Tfr_ProsesSystemHarian>("Proses System EOM");
    EXPECT_EQ(eom->objectName(), "fr_ProsesSystemHarian");
    EXPECT_EQ(eom->windowTitle(), "Proses System EOM");
    // The EOM screen turns flg_eom on and hides it, so the mode cannot be changed by hand.
    EXPECT_TRUE(eom->flg_eom->isChecked());
    EXPECT_TRUE(eom->flg_eom->isHidden());
    // Branch 001 closed its day before today: the previous month's end.
    EXPECT_EQ(eom->per_tgl->date(), QDate(2026, 11, 30));
    // Every listed code starts with EOM, the reverse of the daily screen's filter.
    const QStringList codes = column(eom->MyQProsesSystem, "proses");
    ASSERT_FALSE(codes.isEmpty());
    for (const QString& code : codes)
        EXPECT_TRUE(code.startsWith("EOM")) << code.toStdString();

    // The daily screen, open beside it on the same connection, keeps its own
    // date: each refresh lists the date of the refreshing screen.
    auto daily = openDaily(booksEnd(), "001");
    eom->RefreshTimerTimer();
    ASSERT_TRUE(WaitUntilDone()); // read in the background
    EXPECT_EQ(eom->MyQProsesSystem.fieldValue("tgl_trans").toDate(), QDate(2026, 11, 30));
    daily->RefreshTimerTimer();
    ASSERT_TRUE(WaitUntilDone()); // read in the background
    EXPECT_EQ(daily->MyQProsesSystem.fieldValue("tgl_trans").toDate(), booksEnd());

    // Counts taken before the refused reprocess; ReprocessStatements knows no EOM code, so nothing
    // may be queued or deleted.
    const QString jobs = jobsOpen();
    const QString rows = scalar("SELECT COUNT(*) FROM rwn_online.vasko_monitor_proses");
    m_notifier->answerNext(true);
    eom->btlb_reprosesClick();
    // The refusal shows one notice of kind 2.
    EXPECT_EQ(m_notifier->texts(2), QStringList({"Kode Belum didefinisikan..."}));
    EXPECT_EQ(jobsOpen(), jobs);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM rwn_online.vasko_monitor_proses"), rows);

    // Key "*": today, whatever the close dates say.
    auto second = std::make_unique<Tfr_ProsesSystemHarian>();
    // Built without openScreen: flg_eom and the all-branches key are set before show(), and the
    // date is checked after it.
    second->flg_eom->setChecked(true);
    second->cb_kantor->setCurrentIndex(second->cb_kantor->findData("*"));
    second->show();
    EXPECT_EQ(second->per_tgl->date(), QDate(2026, 12, 13));
}

TEST_F(ProsesSystemHarian, ANoToTheQuestionSendsNothing)
{
    auto screen = openDaily(booksEnd(), "001");
    ASSERT_TRUE(selectRow(screen->Grid, "proses", "PYAD_DAILY"));
    const QString jobs = jobsOpen();
    m_notifier->answerNext(false);
    // The no answer stops the click before any tagged statement reaches the server.
    const QStringList sent = sentStatements([&] { screen->btlb_reprosesClick(); });
    EXPECT_TRUE(sent.isEmpty()) << sent.join("\n").toStdString();
    EXPECT_EQ(jobsOpen(), jobs);
    EXPECT_TRUE(m_notifier->notices.isEmpty());
}

// Returns the approval dialog's decision with a fixed remark, for either answer.
ScriptedModalRunner::Action approverDecides(bool approve) { return ApproverDecides(approve, "Tidak perlu"); }

TEST_F(ProsesSystemHarian, DeleteRemovesTheMonitorRowOnlyAfterApproval)
{
    // New approval rows in flg_otorisasi are cleaned up after the test.
    cleanUpNewRows("rwn_online", "flg_otorisasi");
    // The first pass refuses and the second approves, each on a screen of its own.
    for (const bool approve : {false, true}) {
        m_notifier->notices.clear();
        auto screen = openDaily(booksEnd(), "001");
        ASSERT_TRUE(selectRow(screen->Grid, "proses", "TAB_NOMINATIF"));
        const QString id = screen->MyQProsesSystem.fieldText("id");
        QString body;
        m_notifier->answerNext(true);
        // The next modal dialog is the approval request: its body is kept for the checks below,
        // and then the approver's decision is applied.
        m_modal->onNext([&, approve](QDialog& d) {
            body = static_cast<Tfr_OtorisasiCetak&>(d).OtorisasiBody;
            EXPECT_EQ(d.windowTitle(), "Permintaan Otorisasi Hapus Proses Update Nominatif Tabungan");
            approverDecides(approve)(d);
        });
        screen->bt_deleteClick();
        EXPECT_TRUE(body.contains("Transaksi=Hapus Proses Update Nominatif Tabungan\r\n"));
        EXPECT_TRUE(body.contains("Action SQL=Delete\r\n"));
        // The request carries the delete that the screen will run itself, keyed by the monitor
        // row's id.
        EXPECT_TRUE(
            body.contains("Execute SQL =DELETE FROM rwn_online.vasko_monitor_proses WHERE `id`::'" + id + "';"));
        // Refused: the row stays and no kind-1 notice appears; approved: the row is gone and one
        // notice appears.
        EXPECT_EQ(scalar("SELECT COUNT(*) FROM rwn_online.vasko_monitor_proses WHERE id=" + id), approve ? "0" : "1");
        EXPECT_EQ(m_notifier->texts(1), approve ? QStringList({"proses telah dihapus..."}) : QStringList());
    }
    // Only the approval is recorded: the screen runs its delete itself and
    // writes no activity row.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM rwn_online.user_log WHERE kd_menu='fr_ProsesSystemHarian'"), "0");
}

// The allowed hours end while the approval waits: the approved delete is
// not run, and the officer reads which guard refused.
TEST_F(ProsesSystemHarian, DeleteWaitsForTheGuardsAfterTheApproval)
{
    cleanUpNewRows("rwn_online", "flg_otorisasi");
    auto screen = openDaily(booksEnd(), "001");
    ASSERT_TRUE(selectRow(screen->Grid, "proses", "TAB_NOMINATIF"));
    const QString id = screen->MyQProsesSystem.fieldText("id");
    // A window from one to two hours ahead, e.g. "15:20-16:20" at 14:20, so the current time falls
    // outside it.
    const QString laterHours = scalar("SELECT CONCAT(DATE_FORMAT(NOW() + INTERVAL 1 HOUR, '%H:%i'), '-', "
                                      "DATE_FORMAT(NOW() + INTERVAL 2 HOUR, '%H:%i'))");
    m_notifier->answerNext(true);
    // The hours change inside the dialog, after the request but before the approval returns, so
    // the guard check that follows sees the new window.
    m_modal->onNext(ApproverDecides(true, "Tidak perlu", [&](Tfr_OtorisasiCetak&) {
        SetInstallValue(Var().IniFileName, "GuardHours", laterHours);
    }));
    screen->bt_deleteClick();
    // Cleared at once so later tests run without the hour guard.
    SetInstallValue(Var().IniFileName, "GuardHours", "");
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM rwn_online.vasko_monitor_proses WHERE id=" + id), "1");
    const QString warnings = m_notifier->texts(NoticeWarning).join(" || ");
    // The warning names the hour guard, and the lack of any information notice shows nothing
    // reported a delete.
    EXPECT_TRUE(warnings.contains("Maaf, perubahan tidak dijalankan...!\r\nPengaman jam: sekarang "))
        << warnings.toStdString();
    EXPECT_TRUE(m_notifier->texts(NoticeInformation).isEmpty());
}

TEST_F(ProsesSystemHarian, SelfRefreshKeepsTheChosenProcessFiltersAndTheFilterField)
{
    auto screen = openDaily(booksEnd(), "*");
    DataGrid* grid = screen->Grid;
    // Filters the nama_proses column to Nominatif; the chosen KRE_NOMINATIF_NEW row has to pass
    // that filter to be selected.
    const int kantor = screen->MyQProsesSystem.fieldIndex("nama_proses");
    grid->setColumnFilter(kantor, "Nominatif");
    ASSERT_TRUE(selectRow(grid, "proses", "KRE_NOMINATIF_NEW"));
    const QString id = screen->MyQProsesSystem.fieldText("id");
    // The count of rows shown and the filter editor widget are kept, to check that the refresh
    // neither changes the filtered set nor rebuilds the header.
    const int shown = grid->rowCount();
    QLineEdit* filterEdit = grid->view()->filterHeader()->filterEdit(kantor);
    ASSERT_NE(filterEdit, nullptr);

    // A process reports progress: it moves to the top of the list.
    run("UPDATE rwn_online.vasko_monitor_proses SET last_update=NOW() WHERE tgl_trans='2026-12-11' AND "
        "proses='ABA_NOMINATIF' AND kode_kantor='002'");
    screen->RefreshTimerTimer();
    ASSERT_TRUE(WaitUntilDone()); // read in the background
    // The same process stays current even though the rows moved, and the view's current index maps
    // back to the query's current row.
    EXPECT_EQ(screen->MyQProsesSystem.fieldText("id"), id);
    EXPECT_EQ(grid->sourceRow(grid->view()->currentIndex().row()), screen->MyQProsesSystem.currentRow());
    EXPECT_EQ(grid->rowCount(), shown);
    EXPECT_EQ(grid->view()->filterHeader()->filterEdit(kantor), filterEdit);
    EXPECT_EQ(filterEdit->text(), "Nominatif");
    // Timer1Timer keeps the chosen process too.
    screen->Timer1Timer();
    EXPECT_EQ(screen->MyQProsesSystem.fieldText("id"), id);
}

TEST_F(ProsesSystemHarian, TheSpinBoxSetsTimer1AndZeroLeavesOnlyTheFiveSecondRefresh)
{
    auto screen = openDaily(booksEnd(), "001");
    // Timer1's interval is the spin value times 1000 ms: 15 → 15000.
    screen->cxSpinEdit1->setValue(15);
    EXPECT_EQ(screen->Timer1->interval(), 15000);
    EXPECT_TRUE(screen->Timer1->isActive());
    // Zero stops Timer1 only; RefreshTimer keeps its 5 s.
    screen->cxSpinEdit1->setValue(0);
    EXPECT_FALSE(screen->Timer1->isActive());
    EXPECT_TRUE(screen->RefreshTimer->isActive());
    EXPECT_EQ(screen->RefreshTimer->interval(), 5000);
    // A non-zero value starts Timer1 again.
    screen->cxSpinEdit1->setValue(20);
    EXPECT_TRUE(screen->Timer1->isActive());
    EXPECT_EQ(screen->Timer1->interval(), 20000);
}

TEST_F(ProsesSystemHarian, AFilterDropDownOffersTheDatesValuesAndPicksExactlyOne)
{
    // POSTING_PYAD_DAILY contains PYAD_DAILY, so a substring match would pick two rows.
    run("INSERT INTO rwn_online.vasko_monitor_proses (tgl_trans, kode_kantor, proses, nama_proses, "
        "persen_gauge, last_update) VALUES ('2026-12-11', '001', 'POSTING_PYAD_DAILY', 'Posting Accrual', 100, "
        "'2026-12-11 22:00:00')");
    auto screen = openDaily(booksEnd(), "001");
    DataGrid* grid = screen->Grid;
    const int proses = screen->MyQProsesSystem.fieldIndex("proses");
    FilterHeader* header = grid->view()->filterHeader();
    const QStringList values = header->filterValues(proses);
    const QStringList expected =
        scalar("SELECT GROUP_CONCAT(DISTINCT proses ORDER BY proses) FROM rwn_online.vasko_monitor_proses "
               "WHERE tgl_trans='2026-12-11'")
            .split(',');
    // A sorted copy, because only the set of values is checked, against the distinct codes of that
    // date.
    QStringList sorted = values;
    sorted.sort();
    EXPECT_EQ(sorted, expected);
    // Dates are offered as the grid shows them.
    EXPECT_EQ(header->filterValues(screen->MyQProsesSystem.fieldIndex("tgl_trans")), QStringList({"11/12/2026"}));

    header->chooseFilterValue(proses, "PYAD_DAILY");
    ASSERT_EQ(grid->rowCount(), 1); // not POSTING_PYAD_DAILY
    EXPECT_EQ(grid->filterModel()->index(0, proses).data().toString(), "PYAD_DAILY");
    // The chosen value still applies after a refresh.
    screen->RefreshTimerTimer();
    ASSERT_TRUE(WaitUntilDone()); // read in the background
    EXPECT_EQ(grid->rowCount(), 1);
}

} // namespace
} // namespace tvx::test
