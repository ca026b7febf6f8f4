/*
 * Runs the authoriser's agent program as separate processes against requests written straight into
 * rwn_online.flg_otorisasi, then judges each copy by its error output, its exit code and the row
 * it leaves. start passes the wait time and an optional go-file path through the environment. A
 * copy given a go file holds its decision until go() creates that file, so a test can bring two
 * copies to the same request before either decides. waitFor and finish gather the error output
 * into a string the test keeps, and TearDown kills any copy still running.
 */
#include "AuthorisationFixture.h"

#include "TestDb.h"
#include "authorisation/AuthorisationInbox.h"
#include "authorisation/RequestStore.h"
#include "foundation/config/Session.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

#include <memory>

using namespace tvx;
using namespace tvx::test;

namespace {

// Authorisers' copies of the program in their own processes, against
// requests written as an officer's copy writes them.
class TwoCopies : public AuthorisationFixture {
protected:
    void SetUp() override
    {
        // The base setup runs first, and the login follows it, so requests made by request() are
        // written under the officer's session.
        AuthorisationFixture::SetUp();
        loginAs("officer");
        m_goDir = ScratchDir("two_copies");
    }
    void TearDown() override
    {
        // A copy that is still running after a failed assertion is killed, with up to 5 s for each
        // to exit, so no agent outlives its test.
        for (auto& copy : m_copies) {
            if (copy->state() != QProcess::NotRunning) {
                copy->kill();
                copy->waitForFinished(5000);
            }
        }
        AuthorisationFixture::TearDown();
    }

    // A pending request of today addressed to the authoriser, made by the
    // user the body names.
    QString request(const QString& addressedTo, const QString& madeBy)
    {
        // The id comes from the store before the insert and is returned, so state() can find this
        // row later.
        RequestStore store(AuthorisationTarget::Core());
        RequestRow row;
        row.id = store.nextId();
        row.userId = addressedTo;
        row.modul = "SIMPAN_TRANSAKSI_SUPPORT";
        // The requester test relies on this upper-cased "Nama User" line naming the authoriser's
        // own login.
        row.pesan = "Transaksi=Support Table rwn_online.hari_libur\r\nNama User=" + madeBy.toUpper();
        row.subject = "Support Table rwn_online.hari_libur";
        // The date is the session's system date, so the request is of today; the time is fixed at
        // 09:00.
        row.tgl = Var().SystemDate;
        row.jam = QTime(9, 0);
        // EXPECT rather than ASSERT: a failed insert is recorded, but the id is still returned to
        // the test.
        EXPECT_TRUE(store.insertPending(row));
        return row.id;
    }
    QString state(const QString& id)
    {
        // Gives "otorisasi|keterangan", with a NULL remark shown as empty; for example, "0|" is
        // still pending and "1|" is approved with no remark.
        return scalar("SELECT CONCAT(otorisasi,'|',COALESCE(keterangan,'')) FROM rwn_online.flg_otorisasi "
                      "WHERE id=" +
                      id);
    }

    // Starts an authoriser's copy; goName, when given, holds its decision
    // until go(goName).
    QProcess& start(const QStringList& args, int waitMs, const QString& goName = QString())
    {
        auto copy = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("TVX_AGENT_WAIT_MS", QString::number(waitMs));
        if (!goName.isEmpty())
            env.insert("TVX_AGENT_GO_FILE", m_goDir + goName);
        copy->setProcessEnvironment(env);
        copy->start(QStringLiteral(TVX_APPROVER_AGENT), args);
        // When the start fails, the test records the failure and the copy is still kept and
        // returned, so the later finish or waitFor fails too.
        EXPECT_TRUE(copy->waitForStarted(30000));
        // The vector owns each QProcess through a unique_ptr, so the returned reference stays
        // valid when later copies make the vector grow.
        m_copies.push_back(std::move(copy));
        return *m_copies.back();
    }
    void go(const QString& goName)
    {
        // Only the existence of the file matters; it is opened for writing, left empty and closed
        // when f goes out of scope.
        QFile f(m_goDir + goName);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // Waits until the copy's error output holds text; everything read so
    // far is appended to seen.
    bool waitFor(QProcess& copy, const QString& text, QString& seen)
    {
        QElapsedTimer clock;
        clock.start();
        // Polls in steps of up to 200 ms for at most 90 s; the output is read before the state
        // check, so text a copy wrote just before exiting is still collected.
        while (!seen.contains(text) && clock.elapsed() < 90000) {
            copy.waitForReadyRead(200);
            seen += QString::fromLocal8Bit(copy.readAllStandardError());
            if (copy.state() == QProcess::NotRunning)
                break;
        }
        return seen.contains(text);
    }
    int finish(QProcess& copy, QString& seen)
    {
        // Reads what is left of the error output after exit; a crash gives -1, so it cannot pass
        // for exit code 0 or 2.
        EXPECT_TRUE(copy.waitForFinished(90000));
        seen += QString::fromLocal8Bit(copy.readAllStandardError());
        return copy.exitStatus() == QProcess::NormalExit ? copy.exitCode() : -1;
    }

    QString m_goDir;
    std::vector<std::unique_ptr<QProcess>> m_copies;
};

TEST_F(TwoCopies, TheRequesterNeverSeesTheirOwnRequest)
{
    // The request is addressed to user 2 and made by the same login that the copy below runs as.
    const QString own = request("2", "kadivit"); // kadivit's own request, addressed to himself
    QProcess& copy = start({"kadivit", "kadivit123", "approve"}, 5000);
    QString seen;
    EXPECT_EQ(finish(copy, seen), 2) << seen.toStdString(); // nothing decided in time
    EXPECT_FALSE(seen.contains("agent dialog")) << seen.toStdString();
    EXPECT_EQ(state(own), "0|");
}

TEST_F(TwoCopies, TwoCopiesDecidingOneRequestWriteOneDecision)
{
    const QString id = request("2", "officer");
    // The first copy waits up to 90 s and the second up to 20 s, and each holds until its own go
    // file exists.
    QProcess& first = start({"kadivit", "kadivit123", "approve"}, 90000, "first");
    QProcess& second = start({"kadivit", "kadivit123", "reject", "Ditolak di PC kedua"}, 20000, "second");
    QString firstSeen, secondSeen;
    // Both show the request before either decides.
    ASSERT_TRUE(waitFor(first, "agent dialog", firstSeen)) << firstSeen.toStdString();
    ASSERT_TRUE(waitFor(second, "agent dialog", secondSeen)) << secondSeen.toStdString();
    go("first");
    // The first copy must finish its approval before the second is released, so the second copy's
    // reject meets a request that has already been decided.
    EXPECT_EQ(finish(first, firstSeen), 0) << firstSeen.toStdString();
    go("second");
    ASSERT_TRUE(waitFor(second, "agent notice: " + kAlreadyDecided, secondSeen)) << secondSeen.toStdString();
    finish(second, secondSeen);
    // Only the first decision stands: the row is approved with no remark, not rejected with the
    // second copy's text.
    EXPECT_EQ(state(id), "1|");
    EXPECT_EQ(newRequests(), QStringList{"SIMPAN_TRANSAKSI_SUPPORT|2|1"});
}

TEST_F(TwoCopies, AnInjectedModuleFilterLeavesEveryRequestUntouched)
{
    keepTable("rwn_online", "parameter");
    // The filter value carries quotes and a second UPDATE that would mark every pending request
    // decided if it were ever spliced into the inbox's SQL.
    run("UPDATE rwn_online.parameter SET `value`="
        "'''X''); UPDATE rwn_online.flg_otorisasi SET otorisasi=''1'' WHERE otorisasi=''0''; SELECT (1' "
        "WHERE id='FILTER_OTORISASI'");
    // Confirms that the parameter row exists and now holds that value.
    ASSERT_EQ(scalar("SELECT COUNT(*) FROM rwn_online.parameter WHERE id='FILTER_OTORISASI'"), "1");
    request("2", "officer");
    request("2090", "officer");
    // Checks beforehand that user_id 6 has nothing pending, so the copy has nothing to show.
    ASSERT_EQ(scalar("SELECT COUNT(*) FROM rwn_online.flg_otorisasi WHERE user_id='6' AND otorisasi=0"), "0");
    // A snapshot of the whole table; the end of the test compares it row for row.
    const QStringList before = rowsOf("rwn_online.flg_otorisasi");
    // An authoriser with nothing addressed to them runs the inbox with the
    // injected filter for a while.
    QProcess& copy = start({"officer2", "officer2123", "approve"}, 5000);
    QString seen;
    EXPECT_EQ(finish(copy, seen), 2) << seen.toStdString();
    EXPECT_FALSE(seen.contains("agent dialog")) << seen.toStdString();
    EXPECT_EQ(rowsOf("rwn_online.flg_otorisasi"), before);
}

} // namespace
