// The control panel's "Cek All" without its widgets: the amounts' rules,
// the guard before a run, the verdict and report, and the stop.

#include "TinyBooksSession.h"

#include "dayprocess/EodCalendar.h"
#include "dayprocess/EodPanelRun.h"
#include "dayprocess/EodWorker.h"

#include "foundation/config/Session.h"

#include <QSignalSpy>
#include <QTest>

using namespace tvx;
using namespace tvx::test;

namespace {

const QDate kD(2024, 3, 28);
const QString kCaption = "Control Panel - Proses Tutup Hari";

Decimal Dec(const char* text) { return Decimal::fromText(QString::fromLatin1(text)).value(); }

class EodPanelRunTest : public TinyBooksSession {
protected:
    void SetUp() override
    {
        TinyBooksSession::SetUp();
        // The workers take the session's core connection as it is now.
        m_worker = std::make_unique<EodWorker>();
        m_lane = std::make_unique<EodWorker>();
        m_run = std::make_unique<EodPanelRun>(*m_worker, *m_lane);
        Var().OtorisasiAndroid = "TIDAK";
        books().exec("DELETE FROM sys_pesan");
    }
    void TearDown() override
    {
        // The workers end (and join) before the run their jobs call back.
        m_worker.reset();
        m_lane.reset();
        m_run.reset();
        TinyBooksSession::TearDown();
    }
    EodPanelInputs inputs(const QDate& d = kD, const QString& key = "002", bool quick = true) const
    {
        return {d, key, key + " - KANTOR CABANG", "Kantor", quick, kCaption, "TVX Support"};
    }
    // Starts a run and lets it end; false when it did not start or end.
    bool runToEnd(const EodPanelInputs& in)
    {
        QSignalSpy ended(m_run.get(), &EodPanelRun::runEnded);
        if (!m_run->start(in))
            return false;
        return ended.wait(120000);
    }
    std::unique_ptr<EodWorker> m_worker;
    std::unique_ptr<EodWorker> m_lane;
    std::unique_ptr<EodPanelRun> m_run;
};

} // namespace

// Each pair's difference and flag, the balance sheet's, the must-be-zero
// balances' flags and profit follow every amount written.
TEST_F(EodPanelRunTest, AmountsCarryTheirDifferencesAndFlags)
{
    struct Case {
        QList<QPair<const char*, const char*>> writes;
        const char* derived;
        const char* value;
        QList<QPair<const char*, int>> flags;
    };
    const QList<Case> cases = {
        {{{"jml_nominatif_tab", "10.05"}, {"jml_neraca_tab", "10.10"}},
         "jml_selisih_tab",
         "0.05",
         {{"jml_nominatif_tab", 1}, {"jml_neraca_tab", 1}}},
        {{{"jml_neraca_tab", "10.05"}}, "jml_selisih_tab", "0", {{"jml_nominatif_tab", 0}, {"jml_neraca_tab", 0}}},
        {{{"jml_neraca_aktiva", "7"}, {"jml_neraca_pasiva", "9"}},
         "jml_selisih_neraca",
         "2",
         {{"jml_neraca_aktiva", 1}, {"jml_neraca_pasiva", 1}}},
        {{{"jml_pendapatan", "100"}, {"jml_biaya", "140.50"}}, "jml_laba_rugi", "-40.50", {}},
        {{{"jml_kas_kecil", "0.01"}, {"jml_rab", "0"}},
         "jml_kas_kecil",
         "0.01",
         {{"jml_kas_kecil", 1}, {"jml_rab", 0}}},
    };
    QStringList changed;
    QObject::connect(m_run.get(), &EodPanelRun::amountChanged, [&](const QString& f) { changed << f; });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.derived);
        changed.clear();
        for (const auto& [field, value] : c.writes)
            m_run->setAmount(field, Dec(value));
        EXPECT_EQ(m_run->amount(c.derived), Dec(c.value));
        EXPECT_TRUE(changed.contains(c.derived));
        for (const auto& [field, flag] : c.flags)
            EXPECT_EQ(m_run->flag(field), flag) << field;
    }
    EXPECT_EQ(m_run->mustBeZeroFindings(), "Saldo Kas Kecil=Belum Nol...!\r\n");
    EXPECT_EQ(m_run->pairFindings(), "Neraca Aktiva dengan Pasiva=TIDAK BALANCE...!\r\n");
}

// A date after the server's, no office, or No at the closing range: no
// run, nothing changed.
TEST_F(EodPanelRunTest, TheGuardRefusesBeforeAnythingRuns)
{
    m_run->setAmount("jml_nominatif_tab", Dec("5"));
    const QDate server = QDate::fromString(books().db().scalar("SELECT get_tgl()"), u"yyyy-MM-dd");
    struct Case {
        EodPanelInputs in;
        bool askedAndDeclined;
        const char* warning;
    };
    const QList<Case> cases = {
        {inputs(server.addDays(1)), false, "Anda tidak diperbolehkan EOD melebihi Tanggal Server...!"},
        {inputs(kD, " "), false, "Maaf, Kantor masih kosong...!"},
        {inputs(kD), true, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in.officeKey.toStdString());
        m_notifier->notices.clear();
        m_notifier->questions.clear();
        if (c.askedAndDeclined)
            m_notifier->answerNext(false);
        EXPECT_FALSE(m_run->start(c.in));
        EXPECT_FALSE(m_run->isRunning());
        EXPECT_EQ(m_notifier->texts(NoticeWarning), c.warning ? QStringList{c.warning} : QStringList());
        EXPECT_EQ(m_notifier->questions,
                  c.askedAndDeclined ? QStringList{ClosingRangeQuestion(kD, ClosingRangeEnd(kD))} : QStringList());
    }
    EXPECT_EQ(m_run->amount("jml_nominatif_tab"), Dec("5"));
}

// A kas kecil of one cent: the run asks before the products, goes on after
// Yes, lists the line, and after Yes to the report writes the message that
// names the run's date and office, whatever is shown by then.
TEST_F(EodPanelRunTest, ADifferenceIsFoundAskedAboutAndReported)
{
    books().post(kD, "002", {{"10106", 0.01, 0}, {"40101", 0, 0.01}});
    QStringList steps;
    QObject::connect(m_run.get(), &EodPanelRun::runStarted, [&] { steps << "started"; });
    QObject::connect(m_run.get(), &EodPanelRun::evaluating, [&] { steps << "evaluating"; });
    QObject::connect(m_run.get(), &EodPanelRun::differencesFound, [&] { steps << "differences"; });
    QObject::connect(m_run.get(), &EodPanelRun::runEnded,
                     [&](bool hide) { steps << (hide ? "ended" : "ended, kept"); });
    const QString line = "Saldo Kas Kecil=Belum Nol...!\r\n";
    m_notifier->answerNext(true); // the closing range
    m_notifier->answerNext(true); // go on after the kas kecil
    m_notifier->answerNext(true); // report
    ASSERT_TRUE(runToEnd(inputs()));
    EXPECT_EQ(steps, QStringList({"started", "evaluating", "differences", "ended"}));
    EXPECT_EQ(m_run->findings(), line);
    ASSERT_EQ(m_notifier->questions.size(), 3);
    EXPECT_EQ(m_notifier->questions[1], line + ", Lanjutkan Cek EOD ?");
    EXPECT_EQ(m_notifier->questions[2], line + "Laporankan hal ini ke Unit IT via email ?");
    EXPECT_EQ(m_run->amount("jml_kas_kecil"), Dec("0.01"));
    EXPECT_EQ(m_run->flag("jml_kas_kecil"), 1);
    EXPECT_EQ(m_run->shown().tgl, kD);
    EXPECT_EQ(m_run->shown().officeText, "002 - KANTOR CABANG");
    EXPECT_EQ(books().db().scalar("SELECT subject FROM sys_pesan"),
              "Cek Control Panel - Proses Tutup Hari Tanggal 28 Maret 2024 002 - KANTOR CABANG");

    // On demand: the same findings and question; No sends nothing more.
    m_notifier->questions.clear();
    m_notifier->answerNext(false);
    m_run->reportOnDemand(inputs(kD, "005"));
    EXPECT_EQ(m_notifier->questions, QStringList{line + "Laporankan hal ini ke Unit IT via email ?"});
    EXPECT_EQ(books().db().scalar("SELECT COUNT(*) FROM sys_pesan"), "1");
}

// A stop while a statement waits: the run ends, and what was shown before
// it (amounts, flags, the date and office) comes back, with the notice.
TEST_F(EodPanelRunTest, AStopPutsBackWhatWasShownBefore)
{
    m_run->setAmount("jml_nominatif_tab", Dec("5"));
    m_run->setAmount("jml_neraca_tab", Dec("6"));
    m_run->setShown({QDate(2024, 3, 27), "005 - KANTOR KAS"});
    auto locker = OpenServer(TinyBooks::kName);
    ASSERT_TRUE(locker->execute("LOCK TABLES transaksi_detail WRITE").ok);
    QSignalSpy ended(m_run.get(), &EodPanelRun::runEnded);
    m_notifier->answerNext(true);
    ASSERT_TRUE(m_run->start(inputs(kD, "002", false)));
    EXPECT_TRUE(m_run->isRunning());
    EXPECT_EQ(m_run->shown().officeText, "002 - KANTOR CABANG") << "fixed at the start";
    EXPECT_FALSE(m_run->start(inputs())) << "one run at a time";
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return scalar("SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE STATE LIKE '%metadata lock%'") !=
                   "0";
        },
        20000));
    m_run->stop();
    ASSERT_TRUE(ended.wait(20000));
    locker->execute("UNLOCK TABLES");
    EXPECT_TRUE(ended.first().first().toBool()) << "the progress is hidden";
    EXPECT_FALSE(m_run->isRunning());
    EXPECT_EQ(m_notifier->texts(NoticeInformation),
              QStringList{"Cek EOD dibatalkan...!\r\nAngka yang tampil adalah hasil sebelum Cek All dijalankan."});
    EXPECT_EQ(m_run->amount("jml_nominatif_tab"), Dec("5"));
    EXPECT_EQ(m_run->amount("jml_neraca_tab"), Dec("6"));
    EXPECT_EQ(m_run->amount("jml_selisih_tab"), Dec("1"));
    EXPECT_EQ(m_run->flag("jml_neraca_tab"), 1);
    EXPECT_EQ(m_run->amount("jml_kas_kecil"), Decimal());
    EXPECT_EQ(m_run->shown().officeText, "005 - KANTOR KAS");
    EXPECT_TRUE(m_run->findings().isEmpty());
}
