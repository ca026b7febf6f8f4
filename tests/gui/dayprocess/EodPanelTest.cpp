// The control panel outside a run: who may choose what, the change rules
// of the fields, the single-amount buttons, the timers, the chart.

#include "EodPanelFixture.h"
#include "dayprocess/EodNumbers.h"

#include "dayprocess/DayProcessScreens.h"
#include "dayprocess/EodRatioChart.h"
#include "shell/ScreenRegistry.h"

#include "foundation/config/Session.h"
#include "foundation/db/SqlExec.h"

#include <QChartView>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineSeries>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

namespace tvx::test {
namespace {

class EodPanel : public EodPanelFixture {};

QStringList keysOf(QComboBox* box)
{
    QStringList keys;
    for (int i = 0; i < box->count(); ++i)
        keys << box->itemData(i).toString();
    return keys;
}

} // namespace

TEST_F(EodPanel, WhatTheUserMayChooseFollowsLevelAndGroup)
{
    struct Case {
        const char* login;
        QStringList keys;
        const char* where;
        const char* key; // the branch of the user's office
        bool choose;     // office and date enabled, "Setting Parameter" shown
        bool monitor;    // "Monitor EOD" shown
    };
    const QList<Case> cases = {
        {"admin", {"*", "001", "002", "003"}, "WHERE kode_kantor=kode_cabang", "001", true, true},    // level 1
        {"officer", {"*", "001", "002", "003"}, "WHERE kode_kantor=kode_cabang", "001", true, true},  // IT
        {"spvops", {"*", "001", "002", "003"}, "WHERE kode_kantor=kode_cabang", "002", true, false},  // ACCOUNTING
        {"pincab", {"*", "001", "002", "003"}, "WHERE kode_kantor=kode_cabang", "003", false, false}, // PUSAT
        {"teller02", {"002"}, "WHERE kode_kantor='002'", "002", false, false},                        // TELLER
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.login);
        loginAs(c.login);
        openPanel();
        EXPECT_EQ(m_panel->objectName(), "fr_ProsesTutupHari");
        EXPECT_EQ(m_panel->windowTitle(), "Control Panel - Proses Tutup Hari");
        EXPECT_EQ(m_panel->MyQKodeKantor.macro("WHERE"), c.where);
        EXPECT_EQ(keysOf(m_panel->cb_kantor), c.keys);
        EXPECT_EQ(m_panel->officeKey(), c.key);
        EXPECT_EQ(m_panel->cb_kantor->isEnabled(), c.choose);
        EXPECT_EQ(m_panel->tgl_tutup_hari->isEnabled(), c.choose);
        EXPECT_EQ(m_panel->bt_setting->isHidden(), !c.choose);
        EXPECT_EQ(m_panel->bt_monitorEOD->isHidden(), !c.monitor);
        EXPECT_EQ(m_panel->tgl_tutup_hari->date(), Var().SystemDate.date());
        EXPECT_TRUE(m_panel->chk_cara_cepat->isChecked());
        EXPECT_TRUE(m_panel->sGauge1->isHidden());
        EXPECT_FALSE(m_panel->Timer1->isActive());
        EXPECT_EQ(m_panel->Timer1->interval(), 1000);
        EXPECT_EQ(m_panel->Timer2->interval(), 1000);
    }
    EXPECT_EQ(m_panel->cb_kantor->itemText(0), "002 - KANTOR CABANG SLEMAN");
    EXPECT_EQ(scalar("SELECT `value` FROM rwn_online.parameter WHERE id='SYS_AKTIF_EOM_OTOMATIS'"), "TIDAK");
}

// Exact comparison of the amounts: 0.30 against 0.301 differs by less
// than a cent, shows 0.00 and is still a difference; 0.30 against 0.3 is
// the same amount.
TEST_F(EodPanel, ChangeRulesFlagEveryDifferenceExactly)
{
    openPanel();
    m_panel->setAmount("jml_nominatif_tab", Dec("0.30"));
    m_panel->setAmount("jml_neraca_tab", Dec("0.301"));
    EXPECT_EQ(m_panel->field("jml_nominatif_tab")->flag(), 1);
    EXPECT_EQ(m_panel->field("jml_neraca_tab")->flag(), 1);
    EXPECT_EQ(m_panel->field("jml_selisih_tab")->text(), "0.00");
    EXPECT_EQ(amount("jml_selisih_tab"), Dec("0.001"));
    m_panel->setAmount("jml_neraca_tab", Dec("0.3"));
    EXPECT_EQ(m_panel->field("jml_nominatif_tab")->flag(), 0);
    EXPECT_TRUE(amount("jml_selisih_tab").isZero());

    m_panel->setAmount("jml_neraca_ppka", Dec("1234567.5"));
    EXPECT_EQ(m_panel->field("jml_nominatif_ppka")->flag(), 1);
    EXPECT_EQ(m_panel->field("jml_selisih_ppka")->text(), "1,234,567.50");

    m_panel->setAmount("jml_neraca_aktiva", 100);
    m_panel->setAmount("jml_neraca_pasiva", 250);
    EXPECT_EQ(value("jml_selisih_neraca"), 150);
    EXPECT_EQ(m_panel->field("jml_neraca_pasiva")->flag(), 1);

    m_panel->setAmount("jml_kas_kecil", Dec("0.01"));
    EXPECT_EQ(m_panel->field("jml_kas_kecil")->flag(), 1);
    m_panel->setAmount("jml_kas_kecil", 0);
    EXPECT_EQ(m_panel->field("jml_kas_kecil")->flag(), 0);

    m_panel->setAmount("jml_pendapatan", 50);
    m_panel->setAmount("jml_biaya", 500);
    EXPECT_EQ(value("jml_laba_rugi"), -450);
    EXPECT_EQ(m_panel->field("jml_laba_rugi")->flag(), 0);
}

// Outside a run a button computes its amount and nothing else: the bar
// does not move and no finding is added.
TEST_F(EodPanel, AmountButtonsComputeOneAmountEach)
{
    openPanel();
    const QString d = lastJournalDay().toString(Qt::ISODate);
    setDate(lastJournalDay());
    selectKey("002");
    struct Case {
        const char* button;
        const char* field;
        QString sql; // the amount as the server gives it
    };
    const QList<Case> cases = {
        {"bt_nom_tab", "jml_nominatif_tab", "SELECT rwn_online.TabGetSaldoNominatif('002','" + d + "', 1)"},
        {"bt_ner_kre", "jml_neraca_kre",
         "SELECT rwn_online.AccGetSaldoAkhirKantorByTanggal(\"10701\",'" + d + "','002')"},
        {"bt_ner_hak", "jml_neraca_hak", "SELECT rwn_online.HAKGetSaldoNeraca('002','" + d + "', 1)"},
        {"bt_npl", "npl_persen",
         "SELECT ROUND(100 * SUM(IF(kolek_bi <> 1,baki_debet,0)) / SUM(baki_debet),2) FROM rwn_online.status_npl WHERE "
         "kode_kantor IN (SELECT kode_kantor FROM rwn_online.app_kode_kantor WHERE kode_cabang = '002') AND bulan=" +
             QString::number(lastJournalDay().month()) + " AND tahun=" + QString::number(lastJournalDay().year())},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        ASSERT_TRUE(clickAmount(c.button));
        EXPECT_EQ(amount(c.field), EodNumber(scalar(c.sql))); // NULL counts 0
    }

    // Pasiva writes income, costs and pasiva; Timer1 runs only meanwhile.
    ASSERT_TRUE(clickAmount("bt_pasiva"));
    EXPECT_FALSE(m_panel->Timer1->isActive());
    EXPECT_GT(value("jml_pendapatan"), 0);
    EXPECT_GT(value("jml_biaya"), 0);
    EXPECT_EQ(amount("jml_laba_rugi"), amount("jml_pendapatan") - amount("jml_biaya"));
    ASSERT_TRUE(clickAmount("bt_aktiva"));
    EXPECT_EQ(amount("jml_neraca_aktiva"), amount("jml_neraca_pasiva"));

    // Full mode: the same amount from the journal.
    const Decimal quickTab = amount("jml_nominatif_tab");
    setQuick(false);
    ASSERT_TRUE(clickAmount("bt_ner_tab"));
    EXPECT_EQ(amount("jml_neraca_tab"), quickTab);

    EXPECT_TRUE(m_panel->sGauge1->isHidden());
    EXPECT_EQ(m_panel->sGauge1->value(), m_panel->sGauge1->minimum() - 1) << "the bar never moved";
    EXPECT_TRUE(m_panel->findings().isEmpty());
    EXPECT_TRUE(m_notifier->notices.isEmpty());
}

TEST_F(EodPanel, ElapsedTimeLabelsCountWholeSecondsSinceTheirStart)
{
    m_pc->clock = QDateTime(QDate(2026, 12, 11), QTime(17, 0, 0));
    openPanel();
    m_panel->balanceSheetStarted();
    EXPECT_TRUE(m_panel->Timer1->isActive());
    m_pc->clock = m_pc->clock.addSecs(65);
    m_panel->Timer1Timer();
    EXPECT_EQ(m_panel->lb_durasi->text(), "Durasi : 00:01:05");
    m_panel->balanceSheetFinished();
    EXPECT_FALSE(m_panel->Timer1->isActive());
    EXPECT_EQ(ElapsedText(3600 * 25 + 7), "01:00:07") << "a day later it starts again";
}

TEST_F(EodPanel, ButtonsSayWhenTheScreenTheyOpenIsNotThere)
{
    // Without the EOD status screen (and, in this program, without the
    // parameter editor) the buttons say so; with it, "Monitor EOD" is plain.
    RegisterScreen("Status EOD", nullptr);
    openPanel();
    EXPECT_EQ(m_panel->bt_monitorEOD->text(), "Monitor EOD (belum tersedia)");
    EXPECT_EQ(m_panel->bt_setting->text(), "Setting Parameter (belum tersedia)");
    RegisterDayProcessScreens();
    openPanel();
    EXPECT_EQ(m_panel->bt_monitorEOD->text(), "Monitor EOD");
}

// The chart shows the twelve months up to the date, each ratio as its
// button computes it for that month.
TEST_F(EodPanel, ChartShowsTwelveMonthsOfTheThreeRatios)
{
    openPanel();
    // The month of the last month end the books have a ratio base for.
    const QDate monthEnd(2026, 11, 30);
    setDate(monthEnd);
    selectKey("003");
    ASSERT_TRUE(clickAmount("bt_npl"));
    ASSERT_TRUE(clickAmount("bt_fid"));
    ASSERT_TRUE(clickAmount("bt_cr"));
    QList<QList<QPointF>> series;
    QString title;
    m_modal->onNext([&](QDialog& d) {
        title = d.windowTitle();
        auto* view = d.findChild<QChartView*>("cv_rasio");
        if (view) {
            for (QAbstractSeries* s : view->chart()->series())
                series << static_cast<QLineSeries*>(s)->points();
        }
        d.reject();
    });
    m_panel->bt_grafik->click();
    EXPECT_EQ(title, "Grafik Rasio - 003 - KANTOR CABANG BANTUL");
    ASSERT_EQ(series.size(), 3);
    for (const QList<QPointF>& points : series)
        ASSERT_EQ(points.size(), 12);
    EXPECT_GT(value("npl_persen"), 0);
    EXPECT_GT(value("cr_persen"), 0);
    EXPECT_EQ(series[0].last().y(), value("npl_persen"));
    EXPECT_EQ(series[1].last().y(), value("fid_persen"));
    EXPECT_EQ(series[2].last().y(), value("cr_persen"));
    // A month without base counts 0.
    const QDate first = monthEnd.addMonths(-11);
    if (scalar(QString("SELECT COUNT(*) FROM rwn_online.status_npl WHERE tahun=%1 AND bulan=%2")
                   .arg(first.year())
                   .arg(first.month())) == "0") {
        EXPECT_EQ(series[0].first().y(), 0);
    }
}

} // namespace tvx::test
