// The people, tickets, installations and jobs of the demo bank that the
// console relies on: ids handed out under concurrency, the users and their
// roles, tickets in every status, the second installation reachable, and the
// job runner working its queue.

#include "DemoSql.h"
#include "TestDb.h"

#include <QDate>
#include <QElapsedTimer>
#include <QSet>
#include <QThread>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <future>

using namespace tvx;
using namespace tvx::test;
using namespace tvx::test::demo;

namespace {

// Polls until the state is reached; false only when it was not reached in
// several minutes (a hang, not a slow machine).
bool waitUntil(const std::function<bool()>& reached)
{
    QElapsedTimer t;
    t.start();
    while (!reached()) {
        if (t.elapsed() > 300000)
            return false;
        QThread::msleep(200);
    }
    return true;
}

} // namespace

// get_auto_next_id under concurrency: while one session's call is still in
// its transaction, a second session's call waits for it and then gets the
// next id, never the same one. With the row binary-log format (or none) the
// routine's plain reads take no locks of their own, so it must lock the
// counter itself; both for a table whose counter exists and for a table's
// first id.
TEST(DemoObjects, ConcurrentAutoNextIdCallsGetDistinctIds)
{
    auto admin = OpenServer("rwn_online");
    struct Case {
        const char* binlogFormat;
        const char* table;
        bool freshCounter; // no counter row yet
    };
    const Case cases[] = {
        {"MIXED", "flg_otorisasi", false},
        {"ROW", "flg_otorisasi", false},
        {"ROW", "tvx_uji_id_baru", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.binlogFormat) + " " + c.table);
        const QString table = QLatin1String(c.table);
        const QString call =
            QStringLiteral("select rwn_online.get_auto_next_id('rwn_online','%1') as hasil").arg(table);
        if (c.freshCounter)
            admin->execute(QStringLiteral("DELETE FROM sys_auto_id WHERE table_name='%1'").arg(table));
        else
            admin->scalar(call); // the counter row exists
        auto first = OpenServer("rwn_online");
        auto second = OpenServer("rwn_online");
        for (Connection* session : {first.get(), second.get()})
            ASSERT_TRUE(
                session->execute(QStringLiteral("SET SESSION binlog_format=%1").arg(QLatin1String(c.binlogFormat))).ok);

        first->startTransaction();
        const qint64 a = first->scalar(call).toLongLong();
        auto b = std::async(std::launch::async, [&] { return second->scalar(call).toLongLong(); });
        // The second call has to meet the first one's lock before it commits.
        // (InnoDB refreshes its transaction list only for readers at least
        // 0.1 s apart, hence the pause between looks.)
        const QString waiting = QStringLiteral("SELECT COUNT(*) FROM information_schema.INNODB_TRX WHERE "
                                               "trx_mysql_thread_id=%1 AND trx_state='LOCK WAIT'")
                                    .arg(second->threadId());
        bool overlapped = false;
        QElapsedTimer t;
        t.start();
        while (!(overlapped = admin->scalar(waiting) == "1") &&
               b.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready && t.elapsed() < 30000)
            QThread::msleep(200);
        first->commit();
        const qint64 bId = b.get();
        EXPECT_TRUE(overlapped) << "the second call waited for the first";
        EXPECT_GT(a, 0);
        EXPECT_EQ(bId, a + 1);
        if (c.freshCounter) {
            EXPECT_EQ(a, 1);
            admin->execute(QStringLiteral("DELETE FROM sys_auto_id WHERE table_name='%1'").arg(table));
        }
    }
}

// Logins, passwords and roles that the demo README documents.
TEST(DemoObjects, DemoUsersHaveTheirDocumentedRoles)
{
    auto db = OpenServer("rwn_online");
    struct User {
        const char* login;
        const char* userCode;
        const char* group;
        const char* block;
        bool expired;
        bool approver;
    };
    const QList<User> users = {
        {"admin", "0", "IT", "N", false, false},         {"kadivit", "3", "IT", "N", false, true},
        {"officer", "1", "IT", "N", false, false},       {"officer2", "1", "IT", "N", false, false},
        {"spvops", "2", "ACCOUNTING", "N", false, true}, {"pincab", "3", "PUSAT", "N", false, true},
        {"teller02", "1", "TELLER", "Y", false, false},  {"cs03", "1", "CS", "N", true, false},
        {"direktur", "1", "PUSAT", "N", false, true},
    };
    const QSet<QString> approvers = Column(db->select(
        "SELECT user_name FROM bpr_user WHERE ((tgl_expired > CURDATE() AND otorisator_id>1 AND flg_block=0) "
        "OR (tgl_expired > CURDATE() AND user_id=2090 AND flg_block=0)) AND `user_id` IN (SELECT `user_id` FROM "
        "bpr_user_otorisasi WHERE jenis='SIMPAN_TRANSAKSI_SUPPORT')"));
    for (const User& u : users) {
        SCOPED_TRACE(u.login);
        const QString pw = QString::fromLatin1(u.login) + "123";
        const ResultSet rs = db->select(QStringLiteral("SELECT password = MD5('%1'), user_code, group_menu, flg_block, "
                                                       "tgl_expired < CURDATE() FROM user WHERE user='%2'")
                                            .arg(pw, QString::fromLatin1(u.login)));
        ASSERT_EQ(rs.rows.size(), 1);
        EXPECT_EQ(rs.rows[0][0].toInt(), 1) << "password " << pw.toStdString();
        EXPECT_EQ(rs.rows[0][1].toString(), u.userCode);
        EXPECT_EQ(rs.rows[0][2].toString(), u.group);
        EXPECT_EQ(rs.rows[0][3].toString(), u.block);
        EXPECT_EQ(rs.rows[0][4].toInt() == 1, u.expired);
        EXPECT_EQ(approvers.contains(u.login), u.approver);
        // the authoriser's password is the login password
        EXPECT_EQ(db->scalar(QStringLiteral("SELECT COUNT(*) FROM bpr_user WHERE user_name='%1' AND password=MD5('%2')")
                                 .arg(QString::fromLatin1(u.login), pw)),
                  "1");
    }
    EXPECT_EQ(db->scalar("SELECT level FROM user WHERE user='admin'"), "1");
    EXPECT_EQ(
        db->scalar("SELECT `user_id` FROM rwn_online.`user`  WHERE user_code=\"3\" AND group_menu=\"IT\" LIMIT 1"),
        "2");
    EXPECT_EQ(db->scalar("SELECT jabatan FROM user WHERE user='kadivit'"), "DEPARTMENT HEAD IT");
}

TEST(DemoObjects, TicketsCoverEveryStatusAndTheOfficersAssignments)
{
    auto db = OpenServer("ticket_support");
    const QSet<QString> statuses =
        Column(db->select("SELECT DISTINCT request_status FROM ticket_support.rfm_new_detail"));
    EXPECT_EQ(statuses, (QSet<QString>{"ASSIGNED", "CONFIRMED", "REJECT", "DONE"}));
    // the picker of the Support Table for the officer (user 3)
    const ResultSet picker = db->select("SELECT no_rfm as `kode`, subject as `nama`, (approve_by > 0) as "
                                        "`flg_aktif`\nFROM ticket_support.rfm_new_detail\n"
                                        "WHERE (approve_by > 0) = 1  AND request_type=2 AND request_status='ASSIGNED'  "
                                        "AND assign_to='3'\n\nORDER BY no_rfm\n");
    EXPECT_EQ(picker.rows.size(), 4);
    EXPECT_EQ(db->scalar(
                  "SELECT COUNT(*) AS jml FROM ticket_support.rfm_new_detail WHERE approve_by > 0  AND request_type=2  "
                  "AND request_status=\"ASSIGNED\"  AND assign_to='6'"),
              "2");
    // the dashboard's queries, staff and head view
    const QString from = QDate::currentDate().toString("yyyy-MM-01 00:00:00");
    const QString to =
        QDate(QDate::currentDate().year(), QDate::currentDate().month(), QDate::currentDate().daysInMonth())
            .toString("yyyy-MM-dd 23:59:59");
    const QString joins =
        "FROM ticket_support.rfm_new_detail rfm\n  LEFT JOIN `user` us ON us.`user_id`=rfm.`request_by`\n  LEFT JOIN "
        "ticket_support.`rfm_new_request_type` rt ON rt.id=rfm.request_type\n  LEFT JOIN "
        "ticket_support.`rfm_new_problem_type` pt ON "
        "pt.id=rfm.problem_type\n  LEFT JOIN ticket_support.`project` pr ON pr.id=rfm.problem_type\n";
    const ResultSet staff = db->select("SELECT SUM(IF(rfm.`request_status`='ASSIGNED',1,0)) AS jml_assign,\n    "
                                       "SUM(IF(rfm.`request_status`='CONFIRMED',1,0)) AS "
                                       "jml_confirm,\n    SUM(IF(rfm.`request_status`='REJECT',1,0)) AS jml_reject,\n  "
                                       "  SUM(IF(rfm.`request_status`='DONE',1,0)) AS "
                                       "jml_done,\n    COUNT(*) AS jml_total\n" +
                                       joins + "WHERE  rfm.request_type=2  AND rfm.`assign_date` BETWEEN '" + from +
                                       "' AND '" + to + "' AND rfm.assign_to='3'\n\n\n");
    ASSERT_EQ(staff.rows.size(), 1);
    EXPECT_EQ(staff.rows[0][0].toInt(), 5); // one of them not yet approved
    EXPECT_EQ(staff.rows[0][1].toInt(), 2);
    EXPECT_EQ(staff.rows[0][3].toInt(), 1);
    const ResultSet head = db->select(
        "SELECT rfm.`id`, rfm.`request_status` " + joins +
        "WHERE (rfm.request_type = 2  AND (LOCATE('2', rfm.`receive_by`) > 0 OR "
        "rfm.`reject_by`='2')  AND rfm.assign_to IS NULL  AND ((rfm.`receive_date` BETWEEN '" +
        from + "' AND '" + to + "') OR (rfm.`reject_date` BETWEEN '" + from + "' AND '" + to +
        "'))  AND us.`jabatan` IN (\"\",\"BRANCH MANAGER\","
        "\"DEPARTMENT HEAD\",\"HEAD COLLECTOR\",\"PIMPINAN CABANG\",\"UNIT HEAD OPERATIONAL DEVELOPMENT\")) ");
    EXPECT_EQ(head.rows.size(), 2) << "one ticket received and unassigned, one rejected";
}

// The active BPR connection of rwn_online reaches rwn_cabang2 on this server,
// which has the tables and routines a BPR connection uses.
TEST(DemoObjects, SecondInstallationIsReachableThroughAppSupport)
{
    auto core = OpenServer("rwn_online");
    const ResultSet rs =
        core->select("SELECT con_host, con_port, con_user, con_db_cbs FROM app_support WHERE flg_aktif=1 ORDER BY id");
    ASSERT_EQ(rs.rows.size(), 1);
    EXPECT_EQ(rs.rows[0][1].toString(), qEnvironmentVariable("TVX_TEST_DB_PORT"));
    EXPECT_EQ(rs.rows[0][2].toString(), "") << "empty account: the connection keeps its own";
    ConnectionSettings s = ServerSettings(rs.rows[0][3].toString());
    s.host = rs.rows[0][0].toString();
    s.port = rs.rows[0][1].toUInt();
    Connection bpr;
    bpr.open(s);
    EXPECT_EQ(bpr.currentDatabase(), "rwn_cabang2");
    for (const char* sql :
         {"SELECT COUNT(*) FROM flg_otorisasi", "SELECT COUNT(*) FROM bpr_user WHERE otorisator_id > 1",
          "SELECT COUNT(*) FROM bpr_user_otorisasi", "SELECT COUNT(*) FROM user_log",
          "SELECT COUNT(*) FROM log_support", "SELECT COUNT(*) FROM sys_tabel_support WHERE flg_aktif=1",
          "SELECT rwn_cabang2.get_auto_next_id('rwn_cabang2','flg_otorisasi')"})
        EXPECT_NO_THROW(bpr.scalar(sql)) << sql;
    EXPECT_EQ(bpr.scalar("SELECT db FROM sys_tabel_support LIMIT 1"), "rwn_cabang2");
    EXPECT_EQ(core->scalar("SELECT COUNT(*) FROM app_support WHERE flg_aktif=2 AND con_db_cbs='rwn_online'"), "1");
}

// The job runner event starts a queued CALL within a few seconds and marks
// it done; a failing job is marked 2 and logged.
TEST(DemoObjects, JobRunnerExecutesQueuedCallsAndMarksThemDone)
{
    ScratchCore core("tvx_demo_jobs", 3, "2024-03-28");
    RunScript(core.db(), "demo/sql/80_core_events.sql");
    const QString day = core.db().scalar("SELECT MAX(tgl_trans) FROM transaksi_master");
    core.db().execute("DELETE FROM sys_jobtodo; DELETE FROM vasko_monitor_proses; DELETE FROM sys_proses_daily; DELETE "
                      "FROM vasko_logbin;");
    // the form in which the daily-process screen queues a re-run
    const ExecResult r = core.db().execute(
        QStringLiteral(
            "INSERT INTO tvx_demo_jobs.sys_jobtodo(`modul`, `job_todo`, `is_done`, `created`, `max_timeout`) VALUES "
            "('KRE','CALL tvx_demo_jobs.sp_update_accru_kredit_harian(''%1'',''002'')',0, NOW(), '05:00:00');"
            "INSERT INTO tvx_demo_jobs.sys_jobtodo(`modul`, `job_todo`, `is_done`, `created`, `max_timeout`) VALUES "
            "('NS','CALL tvx_demo_jobs.sp_proses_tidak_ada(''%1'')',0, NOW(), '05:00:00');")
            .arg(day));
    ASSERT_TRUE(r.ok) << r.errorMessage.toStdString();
    // The runner ticks every second; on a loaded machine the scheduler may
    // take longer, so the test waits for the state (the limit only keeps a
    // broken runner from hanging the suite).
    ASSERT_TRUE(waitUntil([&] {
        return core.db().scalar("SELECT COUNT(*) FROM sys_jobtodo WHERE is_done IN (0, 3)") == "0";
    })) << "the queued jobs were not run";
    const ResultSet jobs = core.db().select("SELECT is_done, last_execute IS NOT NULL FROM sys_jobtodo ORDER BY id");
    ASSERT_EQ(jobs.rows.size(), 2);
    EXPECT_EQ(jobs.rows[0][0].toInt(), 1);
    EXPECT_EQ(jobs.rows[0][1].toInt(), 1);
    EXPECT_EQ(jobs.rows[1][0].toInt(), 2);
    // the procedure reported its progress to the monitor and finished
    EXPECT_EQ(core.db().scalar(QStringLiteral("SELECT persen_gauge FROM vasko_monitor_proses WHERE proses='PYAD_DAILY' "
                                              "AND tgl_trans='%1' AND kode_kantor='002'")
                                   .arg(day)),
              "100");
    EXPECT_EQ(
        core.db().scalar(
            QStringLiteral("SELECT COUNT(*) FROM sys_proses_daily WHERE id='PYAD_DAILY' AND tanggal='%1'").arg(day)),
        "1");
    EXPECT_EQ(core.db().scalar("SELECT COUNT(*) FROM vasko_logbin WHERE source_bin LIKE '%sp_proses_tidak_ada%'"), "1");
    // re-queued (is_done set back to 0) it runs again
    core.db().execute("UPDATE sys_jobtodo SET is_done=0 WHERE is_done=1");
    EXPECT_TRUE(waitUntil([&] { return core.db().scalar("SELECT COUNT(*) FROM sys_jobtodo WHERE is_done=1") == "1"; }))
        << "the re-queued job was not run again";
}
