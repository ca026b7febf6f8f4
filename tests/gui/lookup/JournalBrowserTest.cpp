/*
 * Exercises the journal browsing screen: its office, cost-centre, date and voucher filters, the
 * master list of transaksi_master rows with the lines of the current journal, the code checks on
 * leaving a field, and the two pickers opened from the fields' buttons. The JournalBrowser fixture
 * opens the screen for a login given per test and sets the date range to kFrom..kTo. shownJournals
 * reads the screen's master query to the end, and journalsWhere asks the database directly for the
 * same dates. Both return sorted ids, so the lists compare regardless of order. JournalOffices
 * repeats one filter test over a table of office cases.
 */
#include "QtPrint.h"
#include "ScreenFixture.h"

#include "lookup/LookupScreens.h"
#include "lookup/Tfr_BrowseJurnalTransaksi.h"
#include "lookup/Tfr_MasterReff.h"
#include "widgets/DataGrid.h"
#include "widgets/GridTableView.h"

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace tvx;
using namespace tvx::test;

namespace {

// The range must match the literal dates inside journalsWhere, which filters on 2026-12-01 to
// 2026-12-11 itself.
const QDate kFrom(2026, 12, 1);
const QDate kTo(2026, 12, 11);

class JournalBrowser : public ScreenFixture {
protected:
    // The login is a parameter because the office the screen starts with follows the user. Every
    // test must call open before touching m_form.
    void open(const QString& login)
    {
        loginAs(login);
        RegisterLookupScreens();
        m_form = openScreen<Tfr_BrowseJurnalTransaksi>("Browse Transaksi Jurnal");
        m_form->tgl1->setDate(kFrom);
        m_form->tgl2->setDate(kTo);
    }
    // fetchAll pulls in rows not yet read, so the result is the whole filter result and not only
    // the first block. The ids are sorted because the screen's order is not what is compared.
    QStringList shownJournals()
    {
        Query& q = m_form->MyQDataMaster;
        q.fetchAll();
        QStringList ids;
        for (int r = 0; r < q.rowCount(); ++r)
            ids << q.text(r, q.fieldIndex("trans_id"));
        ids.sort();
        return ids;
    }
    // condition is pasted into the SQL after AND, so it must be a complete boolean expression; "1"
    // matches every office.
    QStringList journalsWhere(const QString& condition)
    {
        QStringList ids;
        for (const QVariantList& r :
             admin()
                 .select("SELECT trans_id FROM rwn_online.transaksi_master WHERE tgl_trans BETWEEN '2026-12-01' "
                         "AND '2026-12-11' AND " +
                         condition)
                 .rows)
            ids << r[0].toString();
        ids.sort();
        return ids;
    }
    std::unique_ptr<Tfr_BrowseJurnalTransaksi> m_form;
};

TEST_F(JournalBrowser, OpensOnTheUsersOfficeAndReadsNothingBeforeFilter)
{
    open("spvops");
    // The screen starts on the user's office and fills its name, but neither query is opened until
    // a filter runs.
    EXPECT_EQ(m_form->kode_kantor->text(), "002");
    EXPECT_EQ(m_form->nama_kantor->text(),
              scalar("SELECT nama_kantor FROM rwn_online.app_kode_kantor WHERE kode_kantor='002'"));
    EXPECT_FALSE(m_form->MyQDataMaster.isActive());
    EXPECT_FALSE(m_form->MyQDataDetail.isActive());
}

// One filter case: the office code and cost centre typed into the fields, the consolidation box,
// and the transaksi_master condition picking the journals the screen must show.
struct OfficeCase {
    const char* office;
    const char* costCenter;
    bool consolidated;
    const char* condition; // the journals expected, on transaksi_master
};

class JournalOffices : public JournalBrowser, public ::testing::WithParamInterface<OfficeCase> {};

TEST_P(JournalOffices, EachOfficeCaseListsItsJournals)
{
    const OfficeCase c = GetParam();
    open("officer");
    m_form->kode_kantor->setText(c.office);
    m_form->kode_cost_center->setText(c.costCenter);
    m_form->flg_konsolidasi->setChecked(c.consolidated);
    m_form->bt_filter->click();
    const QStringList expected = journalsWhere(c.condition);
    // An empty expectation would let the comparison pass without showing anything, so each case
    // requires matching journals in the data.
    ASSERT_FALSE(expected.isEmpty());
    EXPECT_EQ(shownJournals(), expected);
    // Filter is enabled again once the filter run has finished.
    EXPECT_TRUE(m_form->bt_filter->isEnabled());
}

// With consolidation off, only the typed office counts, even when a cost centre is given. With it
// on, office 002 takes in 005 and 006, and a cost centre narrows that to the one office. The
// office "*" lists every office whatever the other fields hold.
INSTANTIATE_TEST_SUITE_P(Cases, JournalOffices,
                         ::testing::Values(OfficeCase{"002", "", false, "kode_kantor='002'"},
                                           OfficeCase{"002", "", true, "kode_kantor IN ('002','005','006')"},
                                           OfficeCase{"002", "005", true, "kode_kantor='005'"},
                                           OfficeCase{"002", "005", false, "kode_kantor='002'"},
                                           OfficeCase{"*", "", false, "1"}, OfficeCase{"*", "005", true, "1"}));

// A long list is read in blocks as the grid scrolls; moving through it,
// reading the lines of a journal and checking a code never force the rest.
TEST_F(JournalBrowser, LongListIsReadOnlyAsFarAsShown)
{
    open("officer");
    m_form->kode_kantor->setText("*");
    m_form->tgl1->setDate(QDate(2026, 1, 1));
    m_form->bt_filter->click();
    Query& master = m_form->MyQDataMaster;
    const int total = scalar("SELECT COUNT(*) FROM rwn_online.transaksi_master WHERE tgl_trans BETWEEN "
                             "'2026-01-01' AND '2026-12-11'")
                          .toInt();
    // The data must exceed two blocks, so that holding exactly one block proves the rest was left
    // unread.
    ASSERT_GT(total, 2 * master.fetchBlockSize());
    EXPECT_EQ(master.rowCount(), master.fetchBlockSize());
    // Row 5 lies inside the first block; moving there loads that journal's lines, and the office
    // check that follows must not fetch further master rows either.
    m_form->DBGridEh2->setCurrentSourceRow(5);
    m_form->kode_kantor->setText("002");
    m_form->kode_kantorExit();
    EXPECT_GT(m_form->MyQDataDetail.rowCount(), 0);
    EXPECT_EQ(master.rowCount(), master.fetchBlockSize());
    // canFetchMore stays true until shownJournals forces the rest, after which the count equals
    // the database total.
    EXPECT_TRUE(master.canFetchMore());
    EXPECT_EQ(shownJournals().size(), total);
}

TEST_F(JournalBrowser, VoucherTextSearchesNumberAndDescriptionAsTyped)
{
    open("officer");
    m_form->kode_kantor->setText("*");
    const QString voucher = scalar("SELECT no_bukti FROM rwn_online.transaksi_master WHERE tgl_trans "
                                   "BETWEEN '2026-12-01' AND '2026-12-11' AND no_bukti<>'' LIMIT 1");
    m_form->no_bukti->setText(voucher);
    m_form->bt_filter->click();
    // The voucher text is matched as a substring of either the voucher number or the description.
    EXPECT_EQ(shownJournals(), journalsWhere("(no_bukti LIKE '%" + voucher + "%' OR uraian LIKE '%" + voucher + "%')"));
    // A quote or backslash is searched as text, not SQL.
    m_form->no_bukti->setText("x' OR '1'='1\\");
    m_form->bt_filter->click();
    // The quoted text matches no journal, so no master row is current and the detail query holds
    // no lines.
    EXPECT_EQ(shownJournals(), QStringList());
    EXPECT_EQ(m_form->MyQDataDetail.rowCount(), 0); // "WHERE master_id=''"
}

TEST_F(JournalBrowser, DetailShowsDebitLinesFirstWithTotals)
{
    open("officer");
    m_form->kode_kantor->setText("003");
    m_form->bt_filter->click();
    Query& master = m_form->MyQDataMaster;
    ASSERT_GT(master.rowCount(), 1);
    // Every journal the user moves to shows its own lines, debits first.
    for (int row : {1, 0}) {
        // Row 1 and then row 0, so moving back to an earlier row must also replace the lines.
        m_form->DBGridEh2->setCurrentSourceRow(row);
        const QString id = master.fieldText("trans_id");
        Query& d = m_form->MyQDataDetail;
        QStringList lines;
        for (int r = 0; r < d.rowCount(); ++r)
            lines << d.text(r, d.fieldIndex("trans_id"));
        QStringList expected;
        // ORDER BY kredit<>0 puts false before true, so lines with zero credit (the debits) come
        // first, then by trans_id.
        for (const QVariantList& r : admin()
                                         .select("SELECT trans_id FROM rwn_online.transaksi_detail WHERE master_id=" +
                                                 id + " ORDER BY kredit<>0, trans_id")
                                         .rows)
            expected << r[0].toString();
        EXPECT_EQ(lines, expected);
        // An independent check of the same rule: once a credit line has appeared, no debit line
        // may follow.
        bool creditSeen = false;
        for (int r = 0; r < d.rowCount(); ++r) {
            const bool credit = d.value(r, d.fieldIndex("kredit")).toDouble() != 0;
            EXPECT_FALSE(creditSeen && !credit) << "debit line after a credit line";
            creditSeen = creditSeen || credit;
        }
        // Footer totals are compared with the server's en_US two-decimal format, e.g. 1234.5
        // becomes 1,234.50.
        const QString sums = scalar("SELECT CONCAT(FORMAT(SUM(debet),2,'en_US'),'|',FORMAT(SUM(kredit),2,'en_US')) "
                                    "FROM rwn_online.transaksi_detail WHERE master_id=" +
                                    id);
        QCoreApplication::processEvents(); // the footer follows on the next turn
        // qWait also processes events for 50 ms, giving a delayed footer update time to run.
        QTest::qWait(50);
        EXPECT_EQ(m_form->DBGridEh1->footerText(d.fieldIndex("debet")) + "|" +
                      m_form->DBGridEh1->footerText(d.fieldIndex("kredit")),
                  sums);
    }
}

TEST_F(JournalBrowser, CodeChecksOfOfficeAndCostCentre)
{
    open("officer");
    m_form->kode_kantor->setText("*");
    // "*" is accepted by the filter but refused by the office code check, which raises a notice.
    m_form->kode_kantorExit();
    EXPECT_EQ(m_notifier->texts(2), QStringList{"Kode Kantor tersebut tidak ada"});
    m_form->kode_cost_center->setText("HO");
    // Tag is reset to 0 so that the 1 seen afterwards shows a valid cost centre set it, along with
    // the name.
    m_form->setTag(0);
    m_form->kode_cost_centerExit();
    EXPECT_EQ(m_form->nama_cost_center->text(), "Head Office");
    EXPECT_EQ(m_form->Tag(), 1);
    m_form->kode_cost_center->setText("999");
    m_form->kode_cost_centerExit();
    EXPECT_EQ(m_notifier->texts(2).last(), "Kode Cost Center tersebut tidak ada");

    // Leaving a field for another control checks it; the window losing the
    // focus (another window, a menu, a notice) does not.
    m_notifier->notices.clear();
    m_form->kode_kantor->setText("*");
    for (QLineEdit* field : {m_form->kode_kantor, m_form->kode_cost_center}) {
        for (const Qt::FocusReason away : {Qt::ActiveWindowFocusReason, Qt::PopupFocusReason, Qt::MenuBarFocusReason}) {
            QFocusEvent out(QEvent::FocusOut, away);
            QCoreApplication::sendEvent(field, &out);
        }
    }
    EXPECT_TRUE(m_notifier->notices.isEmpty());
    // A Tab focus-out counts as leaving the field, so the office check runs and warns on "*"
    // again.
    QFocusEvent tab(QEvent::FocusOut, Qt::TabFocusReason);
    QCoreApplication::sendEvent(m_form->kode_kantor, &tab);
    EXPECT_EQ(m_notifier->texts(2), QStringList{"Kode Kantor tersebut tidak ada"});
}

TEST_F(JournalBrowser, KonsolidasiRunsTheFilterAtOnce)
{
    open("officer");
    m_form->kode_kantor->setText("002");
    // Clicking the box alone, without Filter, already reloads the list, both when checking and
    // when unchecking.
    m_form->flg_konsolidasi->click();
    EXPECT_EQ(shownJournals(), journalsWhere("kode_kantor IN ('002','005','006')"));
    m_form->flg_konsolidasi->click();
    EXPECT_EQ(shownJournals(), journalsWhere("kode_kantor='002'"));
}

TEST_F(JournalBrowser, InfoShowsAndHidesTheSourceColumns)
{
    open("officer");
    m_form->bt_filter->click();
    // The modul_id_source column serves as the probe for the source columns that Pilih toggles.
    const int c = m_form->MyQDataMaster.fieldIndex("modul_id_source");
    EXPECT_TRUE(m_form->DBGridEh2->view()->isColumnHidden(c));
    m_form->btlb_Pilih->click();
    EXPECT_FALSE(m_form->DBGridEh2->view()->isColumnHidden(c));
    m_form->btlb_Pilih->click();
    EXPECT_TRUE(m_form->DBGridEh2->view()->isColumnHidden(c));
}

// A user outside IT, ACCOUNTING and PUSAT picks only among the active
// offices of the own branch; a row outside them is refused.
TEST_F(JournalBrowser, OfficePickerOfABranchUser)
{
    open("teller02");
    QStringList listed;
    // onNext sets a callback for the next modal dialog, so it must be installed before the trigger
    // that opens the picker. The lambda writes listed by reference to hand the rows back.
    m_modal->onNext([&](QDialog& dialog) {
        auto& picker = static_cast<Tfr_MasterReff&>(dialog);
        Query& q = picker.MyQMasterReferensi;
        for (int r = 0; r < q.rowCount(); ++r)
            listed << q.text(r, q.fieldIndex("id"));
        // A row from elsewhere, as a stale list would offer it.
        picker.filter2->setText(picker.filter2->text() + " AND kode_kantor<>'005'");
        picker.Grid->setCurrentSourceRow(int(listed.indexOf("005")));
        picker.bt_pilihClick();
        EXPECT_TRUE(picker.isVisible());
        picker.Grid->setCurrentSourceRow(int(listed.indexOf("006")));
        picker.bt_pilihClick();
    });
    m_form->kode_kantorRightButton->trigger();
    // The list holds exactly the branch's offices 002, 005 and 006, and the pick fills both the
    // code and the name.
    EXPECT_EQ(listed, (QStringList{"002", "005", "006"}));
    EXPECT_EQ(m_notifier->texts(2), QStringList{"ID tersebut tidak masuk dalam kriteria...!"});
    EXPECT_EQ(m_form->kode_kantor->text(), "006");
    EXPECT_EQ(m_form->nama_kantor->text(),
              scalar("SELECT nama_kantor FROM rwn_online.app_kode_kantor WHERE kode_kantor='006'"));
}

// The head office's row "HO" comes with every active office (the list's
// order by id puts it after the office codes).
TEST_F(JournalBrowser, CostCentrePickerOffersHeadOfficeAndEveryOffice)
{
    open("officer");
    QStringList listed;
    m_modal->onNext([&](QDialog& dialog) {
        auto& picker = static_cast<Tfr_MasterReff&>(dialog);
        Query& q = picker.MyQMasterReferensi;
        for (int r = 0; r < q.rowCount(); ++r)
            listed << q.text(r, q.fieldIndex("id")) + "=" + q.text(r, q.fieldIndex("name"));
        // Picks by the combined id=name text; the index comes from the same order the rows were
        // read in.
        picker.Grid->setCurrentSourceRow(int(listed.indexOf("HO=Head Office")));
        picker.bt_pilihClick();
    });
    m_form->kode_cost_centerRightButton->trigger();
    QStringList expected{"HO=Head Office"};
    for (const QVariantList& r : admin()
                                     .select("SELECT CONCAT(kode_kantor,'=',nama_kantor) FROM "
                                             "rwn_online.app_kode_kantor WHERE flg_aktif=1")
                                     .rows)
        expected << r[0].toString();
    // Expected is HO plus every active office; sorting both sides removes the dependence on the
    // list order.
    listed.sort();
    expected.sort();
    EXPECT_EQ(listed, expected);
    EXPECT_EQ(m_form->kode_cost_center->text(), "HO");
    EXPECT_EQ(m_form->nama_cost_center->text(), "Head Office");
}

} // namespace
