// "Cek All": the date guard, the closing range question, the runs on the
// demo bank and on broken books, the must-be-zero question, the stop.

#include "EodPanelFixture.h"
#include "shell/TemplateForm.h"

#include "DemoSql.h"
#include "TinyBooks.h"

#include "foundation/config/Session.h"
#include "foundation/util/Dates.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QImage>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

namespace tvx::test {
namespace {

class EodRun : public EodPanelFixture {
protected:
    void SetUp() override
    {
        EodPanelFixture::SetUp();
        cleanUpNewRows("rwn_online", "sys_pesan");
    }
    const QString kBalanced = "Proses Perhitungan telah selesai...! dan Semua Pos BALANCE...";
};

} // namespace

TEST_F(EodRun, ADateAfterTheServersDateIsRefused)
{
    openPanel();
    m_panel->setAmount("jml_nominatif_tab", 5);
    const QDate server = QDate::fromString(scalar("SELECT rwn_online.get_tgl()"), u"yyyy-MM-dd");
    setDate(server.addDays(1));
    ASSERT_TRUE(runCekAll());
    EXPECT_EQ(m_notifier->texts(2), QStringList{"Anda tidak diperbolehkan EOD melebihi Tanggal Server...!"});
    EXPECT_TRUE(m_notifier->questions.isEmpty());
    EXPECT_EQ(value("jml_nominatif_tab"), 5);
    EXPECT_TRUE(m_panel->sGauge1->isHidden());
}

// The question names the range closed with the date; No computes nothing.
TEST_F(EodRun, TheClosingRangeIsAskedForAndNoStops)
{
    openPanel();
    m_panel->setAmount("jml_nominatif_tab", 5);
    struct Case {
        QDate d;
        const char* question;
    };
    const QList<Case> cases = {
        {{2026, 12, 11}, "Yakin ingin melakukan Cek Proses tutup hari s/d tgl 13 Desember 2026 ?"}, // Friday
        {{2026, 12, 12},
         "Yakin ingin melakukan Cek Proses tutup hari tgl 12 Desember 2026 s/d 13 Desember 2026 ?"}, // Saturday
        {{2026, 12, 9}, "Yakin ingin melakukan Cek Proses tutup hari s/d tgl 09 Desember 2026 ?"},   // Wednesday
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.question);
        m_notifier->questions.clear();
        setDate(c.d);
        m_notifier->answerNext(false);
        ASSERT_TRUE(runCekAll());
        EXPECT_EQ(m_notifier->questions, QStringList{c.question});
        EXPECT_FALSE(m_panel->isRunning());
    }
    EXPECT_EQ(value("jml_nominatif_tab"), 5);
    EXPECT_TRUE(m_panel->sGauge1->isHidden());
    EXPECT_FALSE(m_panel->Timer2->isActive());
}

TEST_F(EodRun, TheDemoBankBalancesInBothModesForABranchAndForAllOffices)
{
    openPanel();
    setDate(lastJournalDay());
    for (const char* key : {"002", "*"}) {
        for (const bool quick : {true, false}) {
            SCOPED_TRACE(std::string(key) + (quick ? " quick" : " full"));
            m_notifier->notices.clear();
            selectKey(key);
            setQuick(quick);
            m_notifier->answerNext(true);
            ASSERT_TRUE(runCekAll());
            EXPECT_EQ(m_notifier->texts(1), QStringList{kBalanced});
            EXPECT_TRUE(m_notifier->texts(2).isEmpty()) << m_notifier->texts(2).join("\n").toStdString();
            EXPECT_TRUE(m_panel->findings().isEmpty());
            EXPECT_TRUE(boldFields().isEmpty());
            EXPECT_TRUE(m_panel->sGauge1->isHidden());
            EXPECT_EQ(m_panel->sGauge1->value(), 360);
            EXPECT_TRUE(m_panel->chk_cara_cepat->isEnabled());
            EXPECT_FALSE(m_panel->Timer2->isActive());
            EXPECT_FALSE(m_panel->Timer1->isActive());
            EXPECT_GT(value("jml_nominatif_tab"), 0);
            EXPECT_EQ(amount("jml_neraca_aktiva"), amount("jml_neraca_pasiva"));
        }
    }
    EXPECT_TRUE(screenshots().isEmpty());
    EXPECT_TRUE(newRows("rwn_online", "sys_pesan", "id").isEmpty());
}

// One broken product: exactly its finding, its two fields in bold, the
// screenshot, and on Yes the message to the IT unit.
TEST_F(EodRun, AnInjectedImbalanceIsListedShownAndReported)
{
    demo::ScratchCore core("tvx_eod_gui", 7, "2026-11-27");
    ASSERT_TRUE(core.db().execute("CALL demo_inject_imbalance('tab', '005')").ok);
    useCore(core.name());
    Var().OtorisasiAndroid = "TIDAK";
    // The PC's clock runs hours ahead: the screenshot is named by the
    // server's clock all the same.
    m_pc->clock = QDateTime::currentDateTime().addSecs(5 * 3600);
    const QString finding = "Nominatif Tabungan dengan Neraca Tabungan=TIDAK BALANCE...!\r\n";
    for (const bool quick : {true, false}) {
        SCOPED_TRACE(quick ? "quick" : "full");
        core.db().execute("DELETE FROM sys_pesan");
        openPanel();
        setDate({2026, 11, 27});
        selectKey("002");
        setQuick(quick);
        m_notifier->questions.clear();
        m_notifier->answerNext(true);
        m_notifier->answerNext(quick); // report in quick mode only
        ASSERT_TRUE(runCekAll());
        EXPECT_EQ(m_panel->findings(), finding);
        ASSERT_EQ(m_notifier->questions.size(), 2);
        EXPECT_EQ(m_notifier->questions[1], finding + "Laporankan hal ini ke Unit IT via email ?");
        EXPECT_EQ(boldFields(), QStringList({"jml_neraca_tab", "jml_nominatif_tab"}));
        EXPECT_EQ(amount("jml_nominatif_tab") - amount("jml_neraca_tab"), Decimal(1000000));
        EXPECT_TRUE(m_notifier->texts(1).isEmpty());
        EXPECT_TRUE(m_panel->sGauge1->isHidden());
        EXPECT_EQ(core.db().scalar("SELECT COUNT(*) FROM sys_pesan"), quick ? "1" : "0");
        if (quick) {
            const ResultSet rs = core.db().select("SELECT subject, email_to, pesan FROM sys_pesan");
            ASSERT_EQ(rs.rows.size(), 1);
            EXPECT_EQ(rs.rows[0][0].toString(),
                      "Cek Control Panel - Proses Tutup Hari Tanggal 27 November 2026 002 - KANTOR CABANG SLEMAN");
            EXPECT_EQ(rs.rows[0][1].toString(), "it.support@bprvarunesa.co.id, admin@bprvarunesa.co.id");
            EXPECT_EQ(rs.rows[0][2].toString().count(finding), 2) << "the findings appear twice";
        }
    }
    const QStringList shots = screenshots();
    ASSERT_FALSE(shots.isEmpty());
    const QDateTime server = QDateTime::fromString(scalar("SELECT NOW()"), "yyyy-MM-dd HH:mm:ss");
    for (const QString& name : shots) {
        EXPECT_TRUE(QRegularExpression("^cek_eod\\d{12}\\.jpg$").match(name).hasMatch()) << name.toStdString();
        EXPECT_FALSE(QImage(Var().AppDir + name, "JPG").isNull());
        const QDateTime named = QDateTime::fromString(name.mid(7, 12), "yyyyMMddHHmm");
        EXPECT_LT(qAbs(named.secsTo(server)), 900) << name.toStdString();
    }
    useCore("rwn_online");
}

// A kas kecil of 0.01 is not zero: the question comes before any product;
// No leaves the products at zero and the box usable, Yes goes on and the
// line leads the findings.
TEST_F(EodRun, AKasKecilOfOneCentAsksBeforeTheProducts)
{
    TinyBooks books;
    const QDate d(2024, 3, 28);
    books.post(d, "002", {{"10106", 0.01, 0}, {"40101", 0, 0.01}});
    useCore(TinyBooks::kName);
    openPanel();
    setDate(d);
    selectKey("002");
    m_panel->setAmount("jml_nominatif_tab", 5);
    const QString line = "Saldo Kas Kecil=Belum Nol...!\r\n";
    for (const bool goOn : {false, true}) {
        SCOPED_TRACE(goOn ? "Yes" : "No");
        m_notifier->questions.clear();
        m_notifier->answerNext(true);
        m_notifier->answerNext(goOn);
        if (goOn)
            m_notifier->answerNext(false); // not reported
        ASSERT_TRUE(runCekAll());
        ASSERT_GE(m_notifier->questions.size(), 2);
        EXPECT_EQ(m_notifier->questions[1], line + ", Lanjutkan Cek EOD ?");
        EXPECT_EQ(amount("jml_kas_kecil"), Dec("0.01"));
        EXPECT_TRUE(m_panel->chk_cara_cepat->isEnabled());
        EXPECT_FALSE(m_panel->Timer2->isActive());
        if (!goOn) {
            EXPECT_EQ(value("jml_nominatif_tab"), 0) << "zeroed at the start, not computed";
            EXPECT_EQ(m_panel->sGauge1->value(), 30);
            EXPECT_FALSE(m_panel->sGauge1->isHidden()) << "the bar stays where it was";
        } else {
            EXPECT_EQ(m_notifier->questions[2], line + "Laporankan hal ini ke Unit IT via email ?");
            EXPECT_EQ(boldFields(), QStringList{"jml_kas_kecil"});
        }
    }
    useCore("rwn_online");
}

// Savings of 0.30 against ledger accounts of 0.10 and 0.20: the amounts
// add up exactly, so the books balance (added up as doubles the ledger was
// 0.30000000000000004 and the pair a false finding at every close).
TEST_F(EodRun, CentsThatAddUpBalance)
{
    TinyBooks books;
    const QDate d(2024, 3, 28);
    books.exec("INSERT INTO tabung (no_rekening, nasabah_id, kode_kantor, kode_produk, tgl_registrasi) VALUES "
               "('T1','N1','002','T01','2024-01-02')");
    books.exec("INSERT INTO tabtrans (no_rekening, tgl_trans, kode_trans, my_kode_trans, pokok, kode_kantor) VALUES "
               "('T1','2024-03-28','101',100,0.30,'002')");
    books.post(d, "002", {{"10101", 0.1, 0}, {"11201", 0.2, 0}, {"20201", 0, 0.1}, {"20202", 0, 0.2}});
    useCore(TinyBooks::kName);
    openPanel();
    setDate(d);
    selectKey("002");
    setQuick(false);
    m_notifier->answerNext(true);
    ASSERT_TRUE(runCekAll());
    EXPECT_TRUE(m_panel->findings().isEmpty()) << m_panel->findings().toStdString();
    EXPECT_EQ(m_notifier->texts(1), QStringList{kBalanced});
    EXPECT_EQ(amount("jml_neraca_tab"), Dec("0.30"));
    EXPECT_EQ(m_panel->field("jml_nominatif_tab")->flag(), 0);
    EXPECT_TRUE(boldFields().isEmpty());
    useCore("rwn_online");
}

// "Batal" while a statement waits: the statement is killed and the run
// ends as after No at the connection prompt; meanwhile the window lives.
TEST_F(EodRun, BatalStopsARunWhoseStatementWaits)
{
    TinyBooks books;
    useCore(TinyBooks::kName);
    openPanel();
    setDate({2024, 3, 28});
    selectKey("002");
    setQuick(false);
    // What an earlier run left on the panel.
    m_panel->setAmount("jml_nominatif_tab", 5);
    m_panel->setAmount("jml_neraca_tab", 5);
    m_panel->setAmount("jml_nominatif_ppka", 7);
    m_panel->setAmount("jml_neraca_ppka", 7);
    auto locker = OpenServer(TinyBooks::kName);
    ASSERT_TRUE(locker->execute("LOCK TABLES transaksi_detail WRITE").ok);
    QSignalSpy ended(m_panel.get(), &Tfr_ProsesTutupHari::runEnded);
    m_notifier->answerNext(true);
    m_panel->bt_cek->click();
    ASSERT_TRUE(m_panel->isRunning());
    EXPECT_FALSE(m_panel->bt_cek->isEnabled());
    EXPECT_FALSE(m_panel->chk_cara_cepat->isEnabled());
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return scalar("SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE STATE LIKE '%metadata lock%'") !=
                   "0";
        },
        20000));
    const QString before = m_panel->lb_durasi_all->text();
    EXPECT_TRUE(QTest::qWaitFor([&] { return m_panel->lb_durasi_all->text() != before; }, 5000)) << "the timer ticks";
    m_panel->bt_batal->click();
    ASSERT_TRUE(ended.wait(20000));
    locker->execute("UNLOCK TABLES");
    EXPECT_FALSE(m_panel->isRunning());
    EXPECT_TRUE(m_panel->chk_cara_cepat->isEnabled());
    EXPECT_TRUE(m_panel->bt_cek->isEnabled());
    EXPECT_FALSE(m_panel->Timer2->isActive());
    EXPECT_EQ(m_notifier->questions.size(), 1) << "no connection prompt, no verdict";
    // The cancelled run's zeros and half-computed pairs are not left as
    // results: the panel shows what it showed before, and says so.
    EXPECT_EQ(m_notifier->texts(1), QStringList{"Cek EOD dibatalkan...!\r\nAngka yang tampil adalah hasil sebelum "
                                                "Cek All dijalankan."});
    EXPECT_TRUE(m_panel->sGauge1->isHidden());
    EXPECT_EQ(value("jml_nominatif_tab"), 5);
    EXPECT_EQ(value("jml_neraca_tab"), 5);
    EXPECT_EQ(value("jml_nominatif_ppka"), 7);
    EXPECT_EQ(value("jml_neraca_ppka"), 7);
    EXPECT_EQ(m_panel->field("jml_nominatif_ppka")->flag(), 0);
    EXPECT_TRUE(m_panel->findings().isEmpty());
    useCore("rwn_online");
}

// A run's date and office cannot change until it ends, and its report
// names them even when the controls show others by the time it is sent.
TEST_F(EodRun, ARunsDateAndOfficeStayFixedAndItsReportNamesThem)
{
    demo::ScratchCore core("tvx_eod_gui", 7, "2026-11-27");
    ASSERT_TRUE(core.db().execute("CALL demo_inject_imbalance('tab', '005')").ok);
    useCore(core.name());
    Var().OtorisasiAndroid = "TIDAK";
    openPanel();
    setDate({2026, 11, 27});
    selectKey("002");
    const QString office = m_panel->cb_kantor->currentText();
    QSignalSpy ended(m_panel.get(), &Tfr_ProsesTutupHari::runEnded);
    m_notifier->answerNext(true);
    m_notifier->answerNext(false); // no report at the end of the run
    m_panel->bt_cek->click();
    ASSERT_TRUE(m_panel->isRunning());
    EXPECT_FALSE(m_panel->tgl_tutup_hari->isEnabled());
    EXPECT_FALSE(m_panel->cb_kantor->isEnabled());
    ASSERT_TRUE(ended.wait(300000));
    EXPECT_TRUE(m_panel->tgl_tutup_hari->isEnabled());
    EXPECT_TRUE(m_panel->cb_kantor->isEnabled());

    // The controls move on; the report of the panel's findings names the
    // run's date and office.
    setDate({2026, 11, 26});
    selectKey("*");
    core.db().execute("DELETE FROM sys_pesan");
    m_notifier->answerNext(true);
    m_panel->bt_email_it->click();
    EXPECT_EQ(core.db().scalar("SELECT subject FROM sys_pesan"),
              "Cek Control Panel - Proses Tutup Hari Tanggal 27 November 2026 " + office);
    useCore("rwn_online");
}

// An office missing from the list (a user whose branch the list does not
// hold) leaves the box empty: nothing is computed over no office at all.
TEST_F(EodRun, WithoutAnOfficeNothingIsComputed)
{
    Var().UserOffice = "999";
    openPanel();
    ASSERT_EQ(m_panel->cb_kantor->currentIndex(), -1);
    ASSERT_TRUE(m_panel->officeKey().isEmpty());
    m_panel->setAmount("jml_nominatif_tab", 5);
    ASSERT_TRUE(runCekAll());
    EXPECT_FALSE(m_panel->isRunning());
    m_panel->amountButton("bt_nom_tab")->click();
    EXPECT_EQ(m_notifier->texts(2), QStringList(2, "Maaf, Kantor masih kosong...!"));
    EXPECT_TRUE(m_notifier->questions.isEmpty());
    EXPECT_EQ(value("jml_nominatif_tab"), 5);
    EXPECT_TRUE(m_panel->sGauge1->isHidden());
}

// All offices ("*") read the branches' teller cash accounts without
// writing a setting for "*" (it used to leave a row KODE_PERK_KAS_TELLER*).
TEST_F(EodRun, AllOfficesLeaveNoTellerSettingBehind)
{
    TinyBooks books;
    const QDate d(2024, 3, 28);
    books.exec("INSERT INTO perkiraan (kode_perk, nama_perk, G_OR_D, d_or_k, type_perk) VALUES "
               "('10103','KAS TELLER CABANG','D','D','ASET')");
    books.setParam("KODE_PERK_KAS_TELLER002", "10103");
    books.post(d, "004", {{"10102", 100, 0}, {"10101", 0, 100}});
    books.post(d, "005", {{"10103", 40, 0}, {"10101", 0, 40}});
    useCore(TinyBooks::kName);
    openPanel();
    setDate(d);
    selectKey("*");
    setQuick(false);
    ASSERT_TRUE(clickAmount("bt_kas_teller"));
    EXPECT_EQ(value("jml_kas_teller"), 140);
    EXPECT_EQ(books.db().scalar("SELECT COUNT(*) FROM parameter WHERE id LIKE 'KODE_PERK_KAS_TELLER*%'"), "0");
    useCore("rwn_online");
}

// The difference highlight (the fields of a difference turn yellow when
// the window is activated) goes once a later run balances.
TEST_F(EodRun, AHighlightGoesWithItsDifference)
{
    TinyBooks books;
    const QDate d(2024, 3, 28);
    books.exec("INSERT INTO tabung (no_rekening, nasabah_id, kode_kantor, kode_produk, tgl_registrasi) VALUES "
               "('T1','N1','002','T01','2024-01-02')");
    books.exec("INSERT INTO tabtrans (no_rekening, tgl_trans, kode_trans, my_kode_trans, pokok, kode_kantor) VALUES "
               "('T1','2024-03-28','101',100,0.30,'002')");
    books.post(d, "002", {{"10101", 0.1, 0}, {"20201", 0, 0.1}});
    useCore(TinyBooks::kName);
    openPanel();
    setDate(d);
    selectKey("002");
    setQuick(false);
    m_notifier->answerNext(true);
    m_notifier->answerNext(false);
    ASSERT_TRUE(runCekAll());
    m_panel->cb_kantorClick(); // activation: the fields of a difference turn yellow
    EXPECT_TRUE(IsMarkedYellow(m_panel->field("jml_nominatif_tab")));
    EXPECT_EQ(boldFields(), QStringList({"jml_neraca_tab", "jml_nominatif_tab"}));

    books.post(d, "002", {{"10101", 0.2, 0}, {"20202", 0, 0.2}});
    m_notifier->answerNext(true);
    ASSERT_TRUE(runCekAll());
    m_panel->cb_kantorClick();
    EXPECT_EQ(m_notifier->texts(1), QStringList{kBalanced});
    for (AmountField* f : m_panel->findChildren<AmountField*>())
        EXPECT_FALSE(IsMarkedYellow(f)) << f->objectName().toStdString();
    EXPECT_TRUE(boldFields().isEmpty());
    useCore("rwn_online");
}

// No at the connection prompt of the runner's deposit query ends the run
// at once (step 8).
TEST_F(EodRun, NoAtTheDepositQueryPromptEndsTheRun)
{
    TinyBooks books;
    books.exec("RENAME TABLE deptrans TO deptrans_away");
    useCore(TinyBooks::kName);
    openPanel();
    setDate({2024, 3, 28});
    selectKey("002");
    setQuick(false);
    m_notifier->answerNext(true);
    m_notifier->answerNext(false);
    ASSERT_TRUE(runCekAll());
    books.exec("RENAME TABLE deptrans_away TO deptrans");
    EXPECT_EQ(m_notifier->questions.value(1), "Terjadi gangguan koneksi...coba lagi ?");
    EXPECT_EQ(m_panel->sGauge1->value(), 80);
    EXPECT_FALSE(m_panel->sGauge1->isHidden());
    EXPECT_TRUE(m_panel->chk_cara_cepat->isEnabled());
    EXPECT_FALSE(m_panel->Timer2->isActive());
    EXPECT_TRUE(m_notifier->notices.isEmpty());
    useCore("rwn_online");
}

} // namespace tvx::test
