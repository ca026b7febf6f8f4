/*
 * Drives the master-data picker through PickMasterData, checking the SQL it builds, the rows it
 * shows, and how a row is chosen or refused. Each test queues a callback on m_modal that runs once
 * the dialog opens. The callback works the grid, keys and buttons, and stores what it saw in
 * locals that are checked after PickMasterData returns. SetUp logs in as the officer and connects
 * the surrounding connection. TearDown requires every queued dialog action and every notifier
 * answer to have been used.
 */
#include "DemoSession.h"
#include "ScriptedModalRunner.h"

#include "foundation/config/Session.h"
#include "foundation/db/Tdm_bpr1.h"
#include "support/MasterDataPick.h"
#include "support/Tfr_TemplateMasterData.h"
#include "widgets/DataGrid.h"
#include "widgets/FilterHeader.h"
#include "widgets/GridTableView.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

using namespace tvx;
using namespace tvx::test;

namespace {

class MasterDataPicker : public DemoSession {
protected:
    void SetUp() override
    {
        DemoSession::SetUp();
        loginAs("officer");
        // rfmRequest takes the surrounding connection from the data module, so it must be
        // connected before any test builds that request.
        CreateDataModule().ConnectSurrounding();
    }
    void TearDown() override
    {
        // A queued action left unused means a dialog opened fewer times than the test scripted.
        EXPECT_TRUE(m_modal->allActionsUsed());
        EXPECT_TRUE(m_notifier->allAnswersUsed());
        DemoSession::TearDown();
    }

    // The flag is an expression, not a column. The first test's expected SQL shows it used both as
    // the aliased flag column and in WHERE with "= 1". The fixed filter text is appended after it
    // as is, double spaces included.
    static MasterDataRequest rfmRequest()
    {
        MasterDataRequest r;
        r.caption = "Data Master RFM";
        r.connection = &CreateDataModule().MyConSurrounding;
        r.table = "ticket_support.rfm_new_detail";
        r.kodeField = "no_rfm";
        r.namaField = "subject";
        r.flagField = "(approve_by > 0)";
        r.namaCaption = "Subject RFM";
        r.filter = "request_type=2 AND request_status='ASSIGNED'  AND assign_to='3'";
        return r;
    }
    // Leaves the connection unset, unlike rfmRequest. Here kode is the schema and nama the table
    // name, so kode + "." + nama gives a qualified table name such as rwn_online.hari_libur.
    static MasterDataRequest whitelistRequest()
    {
        MasterDataRequest r;
        r.caption = "Data Master Table Support";
        r.table = "rwn_online.sys_tabel_support";
        r.kodeField = "db";
        r.namaField = "nama_tabel";
        r.flagField = "flg_aktif";
        r.namaCaption = "Nama Table Support";
        return r;
    }
    // Reads through the grid's filter model, so the list holds only the rows that survive search
    // and filters, in displayed order.
    static QStringList shownColumn(Tfr_TemplateMasterData& p, int col)
    {
        QStringList values;
        const QAbstractItemModel* m = p.DBGridEhKredit->filterModel();
        for (int r = 0; r < m->rowCount(); ++r)
            values << m->index(r, col).data().toString();
        return values;
    }

    // The scripted dialog actions, taken one per modal dialog in the order the dialogs open.
    ModalGuard m_modal;
};

TEST_F(MasterDataPicker, OffersTheOfficersApprovedTicketsAndChoosesByDoubleClick)
{
    QString sql;
    QStringList titles;
    QStringList subjects;
    bool pilihShown = false;
    bool editingHidden = false;
    m_modal->onNext([&](QDialog& d) {
        auto& p = static_cast<Tfr_TemplateMasterData&>(d);
        // Read inside the callback, because the query belongs to the dialog, which is gone once
        // PickMasterData returns.
        sql = p.MyQMasterData.expandedSql();
        for (int c = 0; c < 3; ++c)
            titles << p.DBGridEhKredit->filterModel()->headerData(c, Qt::Horizontal).toString();
        subjects = shownColumn(p, 1);
        pilihShown = p.btlb_Pilih->isVisible();
        editingHidden = !p.btlb_Tambah->isVisible() && !p.btlb_Koreksi->isVisible() && !p.btlb_Hapus->isVisible();
        EXPECT_EQ(p.windowTitle(), "Data Master RFM");
        EXPECT_TRUE(p.DBGridEhKredit->searchEdit()->isVisible());
        QTableView* view = p.DBGridEhKredit->view();
        // Row 2 is the third subject in the expected list. The single click makes it current, and
        // the double click on the same cell chooses it, which is why that subject is the expected
        // nama.
        const QRect cell = view->visualRect(p.DBGridEhKredit->filterModel()->index(2, 1));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, cell.center());
    });
    const MasterDataChoice choice = PickMasterData(rfmRequest());

    EXPECT_EQ(sql, "SELECT no_rfm as `kode`, subject as `nama`, (approve_by > 0) as `flg_aktif`\n"
                   "FROM ticket_support.rfm_new_detail\n"
                   "WHERE (approve_by > 0) = 1  AND request_type=2 AND request_status='ASSIGNED'  "
                   "AND assign_to='3'\n\nORDER BY no_rfm\n");
    EXPECT_EQ(titles, (QStringList{"Kode", "Subject RFM", "Flag Aktif"}));
    EXPECT_EQ(subjects, (QStringList{"Koreksi status rekening tabungan nasabah pindahan",
                                     "Perbaikan kolektibilitas kredit setelah restrukturisasi",
                                     "Penambahan hari libur cuti bersama", "Perubahan parameter batas login per PC"}));
    EXPECT_TRUE(pilihShown);
    EXPECT_TRUE(editingHidden);
    EXPECT_TRUE(choice.chosen);
    EXPECT_EQ(choice.nama, "Penambahan hari libur cuti bersama");
    EXPECT_TRUE(choice.kode.endsWith("-003")) << choice.kode.toStdString();
}

TEST_F(MasterDataPicker, SearchNarrowsTheWhitelistAndPilihTakesTheCurrentRow)
{
    QStringList names;
    m_modal->onNext([&](QDialog& d) {
        auto& p = static_cast<Tfr_TemplateMasterData&>(d);
        names = shownColumn(p, 1);
        // setSearchText filters at once without the typing pause, so the row count can be asserted
        // straight away.
        p.DBGridEhKredit->setSearchText("hari");
        ASSERT_EQ(p.DBGridEhKredit->rowCount(), 1);
        p.DBGridEhKredit->view()->setCurrentIndex(p.DBGridEhKredit->filterModel()->index(0, 0));
        p.btlb_Pilih->click();
    });
    const MasterDataChoice choice = PickMasterData(whitelistRequest());
    EXPECT_FALSE(names.contains("transaksi_detail")); // not active
    EXPECT_TRUE(names.contains("parameter"));
    EXPECT_TRUE(choice.chosen);
    EXPECT_EQ(choice.kode + "." + choice.nama, "rwn_online.hari_libur");
}

// One Enter picks the only row left, however it was narrowed down: typed
// into the search box (even before the pause after which the box filters),
// typed into the filter row, or shown in the list without being current.
TEST_F(MasterDataPicker, OneEnterPicksTheOnlyRowLeft)
{
    QStringList footer;
    const QList<std::function<void(Tfr_TemplateMasterData&)>> ways = {
        [&](Tfr_TemplateMasterData& p) {
            for (QPushButton* b : p.PanelFooter->findChildren<QPushButton*>()) {
                if (b->isVisibleTo(&p))
                    footer << b->text();
            }
            QLineEdit* search = p.DBGridEhKredit->searchEdit();
            search->setFocus();
            // Enter follows the typed text immediately, so Enter itself has to apply the pending
            // search before it picks.
            QTest::keyClicks(search, "hari");
            QTest::keyClick(search, Qt::Key_Return);
        },
        [](Tfr_TemplateMasterData& p) {
            // The name column's filter field.
            QLineEdit* filter = static_cast<FilterHeader*>(p.DBGridEhKredit->view()->horizontalHeader())->filterEdit(1);
            ASSERT_NE(filter, nullptr);
            filter->setFocus();
            QTest::keyClicks(filter, "hari_lib");
            QTest::keyClick(filter, Qt::Key_Return);
            // The field applies its filter first; the choice follows.
            EXPECT_TRUE(QTest::qWaitFor([&] { return !p.isVisible(); }, 3000));
        },
        [](Tfr_TemplateMasterData& p) {
            p.DBGridEhKredit->setSearchText("hari");
            ASSERT_EQ(p.DBGridEhKredit->rowCount(), 1);
            // With no current index, Enter must still pick the single row that is visible.
            p.DBGridEhKredit->view()->setCurrentIndex(QModelIndex());
            p.DBGridEhKredit->view()->setFocus();
            QTest::keyClick(p.DBGridEhKredit->view(), Qt::Key_Return);
        },
    };
    for (int i = 0; i < ways.size(); ++i) {
        SCOPED_TRACE(i);
        // Each pass opens a new picker, so a fresh action is queued per pass. i is read only while
        // PickMasterData runs within the same pass.
        m_modal->onNext([&](QDialog& d) {
            ASSERT_TRUE(QTest::qWaitForWindowActive(&d)); // keys go where the focus is
            ways[i](static_cast<Tfr_TemplateMasterData&>(d));
        });
        const MasterDataChoice choice = PickMasterData(whitelistRequest());
        ASSERT_TRUE(choice.chosen);
        EXPECT_EQ(choice.kode + "." + choice.nama, "rwn_online.hari_libur");
    }
    // Left to right, what the picker shows in its footer.
    EXPECT_EQ(footer, (QStringList{"Refresh", "Keluar", "Pilih"}));
    // None of the three ways raised any notice.
    EXPECT_TRUE(m_notifier->notices.isEmpty());
}

// With several rows Enter in the search box moves to the list, on its first
// row, and Enter there takes that row.
TEST_F(MasterDataPicker, EnterWithSeveralRowsGoesToTheListFirst)
{
    QString first;
    m_modal->onNext([&](QDialog& d) {
        auto& p = static_cast<Tfr_TemplateMasterData&>(d);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&p));
        QLineEdit* search = p.DBGridEhKredit->searchEdit();
        search->setFocus();
        // A single letter matches several table names, so Enter cannot pick. Instead it moves
        // focus to the list, which the next lines check.
        QTest::keyClicks(search, "a");
        QTest::keyClick(search, Qt::Key_Return);
        ASSERT_GT(p.DBGridEhKredit->rowCount(), 1);
        EXPECT_TRUE(p.isVisible());
        EXPECT_TRUE(p.DBGridEhKredit->view()->hasFocus());
        // The first visible row's name, read before the second Enter, is what that Enter must
        // choose.
        first = p.DBGridEhKredit->filterModel()->index(0, 1).data().toString();
        QTest::keyClick(p.DBGridEhKredit->view(), Qt::Key_Return);
    });
    const MasterDataChoice choice = PickMasterData(whitelistRequest());
    ASSERT_TRUE(choice.chosen);
    EXPECT_EQ(choice.nama, first);
}

TEST_F(MasterDataPicker, AFilterThatShowsNothingPicksNothing)
{
    m_modal->onNext([&](QDialog& d) {
        auto& p = static_cast<Tfr_TemplateMasterData&>(d);
        p.DBGridEhKredit->setSearchText("tidak-ada-yang-cocok");
        ASSERT_EQ(p.DBGridEhKredit->rowCount(), 0);
        // Pilih with no visible rows warns and leaves the dialog open. Closing it then makes the
        // picker return chosen false.
        p.btlb_Pilih->click();
        EXPECT_TRUE(p.isVisible());
        p.btlb_Close->click();
    });
    EXPECT_FALSE(PickMasterData(whitelistRequest()).chosen);
    // One warning only, from the Pilih click; closing the dialog adds none.
    EXPECT_EQ(m_notifier->texts(NoticeWarning), QStringList{"Maaf, tidak ada data...!"});
}

TEST_F(MasterDataPicker, NothingOrAnInactiveRowIsNotChosen)
{
    // A flag the server counts as 1 that is no number still counts as inactive.
    run("CREATE TABLE rwn_online.tvx_flag (kode VARCHAR(5), nama VARCHAR(20), flg VARCHAR(5))");
    // The flag filter in WHERE compares with 1, so the server lets this row through into the list.
    // Pilih must still refuse it.
    run("INSERT INTO rwn_online.tvx_flag VALUES ('A', 'Rusak', '1x')");
    MasterDataRequest odd = whitelistRequest();
    odd.table = "rwn_online.tvx_flag";
    odd.kodeField = "kode";
    odd.namaField = "nama";
    odd.flagField = "flg";
    MasterDataRequest empty = whitelistRequest();
    empty.filter = "nama_tabel = 'tidak_ada'";

    bool stayedOpen = false;
    // empty runs first, so its no-data warning comes before the inactive-row warning in the list
    // checked below.
    for (const MasterDataRequest& r : {empty, odd}) {
        m_modal->onNext([&](QDialog& d) {
            auto& p = static_cast<Tfr_TemplateMasterData&>(d);
            p.btlb_Pilih->click();
            stayedOpen = p.isVisible();
            p.btlb_Close->click();
        });
        EXPECT_FALSE(PickMasterData(r).chosen);
        EXPECT_TRUE(stayedOpen);
    }
    run("DROP TABLE rwn_online.tvx_flag");
    EXPECT_EQ(m_notifier->texts(NoticeWarning),
              (QStringList{"Maaf, tidak ada data...!", "Maaf, data tersebut tidak ditemukan/tidak aktif...!"}));
    EXPECT_TRUE(m_notifier->questions.isEmpty()); // closing asks nothing
}

} // namespace
