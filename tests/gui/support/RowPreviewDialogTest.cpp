#include "ApproverDecides.h"
#include "SupportTableFixture.h"

#include "authorisation/AuthorisationInbox.h"
#include "authorisation/ChangePreviewPanel.h"
#include "authorisation/RequestStore.h"
#include "authorisation/Tfr_KonfirmasiOtorisasi.h"
#include "authorisation/Tfr_OtorisasiCetak.h"
#include "foundation/config/Session.h"
#include "widgets/DataGrid.h"
#include "widgets/GridExportActions.h"

#include <QAbstractItemModel>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace tvx;
using namespace tvx::test;

namespace {

const QString kSaldo = "rwn_online.tvx_saldo";

// What the approver's dialog showed of the preview.
struct Shown {
    QStringList columns;
    QList<QStringList> rows;
    QString lines;
    bool gridShown = false;
    bool exportable = false;
    bool confirmEnabled = false;
};

// What a preview panel shows.
Shown shownBy(const ChangePreviewPanel& panel)
{
    Shown shown;
    const DataGrid* grid = panel.grid_preview;
    const QAbstractItemModel* m = grid->sourceModel();
    for (int c = 0; c < m->columnCount(); ++c)
        shown.columns << m->headerData(c, Qt::Horizontal).toString();
    for (int r = 0; r < m->rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < m->columnCount(); ++c)
            cells << m->index(r, c).data().toString();
        shown.rows << cells;
    }
    shown.lines = panel.lbl_preview_lines->text();
    shown.gridShown = !grid->isHidden() && !panel.isHidden();
    shown.exportable = grid->exportActions() != nullptr;
    return shown;
}

// The officer sends a typed change; the approver's copy opens it as its
// inbox does and reads the row preview; the approver then decides.
class RowPreviewDialog : public SupportTableFixture {
protected:
    void SetUp() override
    {
        SupportTableFixture::SetUp();
        m_firstPreview = scalar("SELECT COALESCE(MAX(request_id), 0) FROM rwn_online.tvx_change_preview");
        run("CREATE TABLE " + kSaldo +
            " (id INT PRIMARY KEY, saldo DECIMAL(15,2) NOT NULL, catatan VARCHAR(20) NULL) ENGINE=InnoDB");
        run("INSERT INTO " + kSaldo + " VALUES (1, 1000, NULL), (2, 500, 'b'), (3, 700, 'c')");
    }
    void TearDown() override
    {
        m_form.reset();
        run("DROP TABLE IF EXISTS " + kSaldo);
        run("DELETE FROM rwn_online.tvx_change_preview WHERE request_id > " + m_firstPreview);
        SupportTableFixture::TearDown();
    }

    void sendQuery(const QString& script, bool approve, const std::function<void(Tfr_OtorisasiCetak&)>& meanwhile)
    {
        typeQueryChange(script);
        m_modal->onNext(ApproverDecides(approve, "Pratinjau tidak sesuai", meanwhile));
        m_form->bt_execute->click();
    }

    // The approver's copy (logged in as kadivit) opens the request as its
    // inbox does, looks and leaves the dialog undecided.
    Shown approverOpens(const QString& id)
    {
        Shown shown;
        VaskosoftVAR& v = Var();
        const QString officer = v.UserLogin;
        v.UserLogin = "kadivit";
        m_modal->onNext([&shown](QDialog& dialog) {
            auto& k = static_cast<Tfr_KonfirmasiOtorisasi&>(dialog);
            shown = shownBy(*k.pnl_preview);
            shown.confirmEnabled = k.btlb_Save->isEnabled();
            k.btlb_Close->click();
        });
        HandleAuthorisationRequest(RequestStore(AuthorisationTarget::Core()), id);
        v.UserLogin = officer;
        return shown;
    }

    QString m_firstPreview;
};

// The approver reads which rows the change touches and what becomes of
// them, old >> new per cell, in the grid every screen has; after approval
// the table holds exactly the new side of every cell shown, and the rows
// deleted are gone.
TEST_F(RowPreviewDialog, ApproverSeesTheRowsTheChangeThenWrites)
{
    const QString script = "UPDATE " + kSaldo + " SET saldo = saldo + 1, catatan = 'naik' WHERE saldo >= 700;\n" +
                           "DELETE FROM " + kSaldo + " WHERE id = 2;";
    Shown shown;
    sendQuery(script, true, [&](Tfr_OtorisasiCetak& d) { shown = approverOpens(d.cIDCetak); });

    EXPECT_EQ(shown.columns, (QStringList{"Statement", "Table", "Aksi", "id", "saldo", "catatan"}));
    EXPECT_EQ(shown.rows, (QList<QStringList>{{"1", kSaldo, "UPDATE", "1", "1000.00 >> 1001.00", "NULL >> naik"},
                                              {"1", kSaldo, "UPDATE", "3", "700.00 >> 701.00", "c >> naik"},
                                              {"2", kSaldo, "DELETE", "2", "500.00", "b"}}));
    EXPECT_EQ(shown.lines,
              "Statement 1 (UPDATE " + kSaldo + "): 2 baris\nStatement 2 (DELETE " + kSaldo + "): 1 baris");
    EXPECT_TRUE(shown.gridShown);
    EXPECT_TRUE(shown.exportable);
    EXPECT_TRUE(shown.confirmEnabled);

    // What the change wrote: the new side of every updated row shown.
    QStringList written;
    for (const QStringList& row : std::as_const(shown.rows)) {
        if (row[2] != "UPDATE")
            continue;
        QStringList cells{row[3]};
        for (int c = 4; c < row.size(); ++c)
            cells << row[c].section(" >> ", -1);
        written << cells.join('|');
    }
    EXPECT_EQ(rowsOf(kSaldo), written);
    EXPECT_EQ(m_notifier->texts(NoticeInformation), QStringList{"Query Successful...\r\n\r\n3 row(s) affected"});
}

// The request dialog shows the same rows while the request waits: the
// officer checks them before sending, and an approver deciding on the spot
// sees them too.
TEST_F(RowPreviewDialog, TheRequestDialogShowsTheRowsToo)
{
    Shown inRequest;
    Shown inInbox;
    sendQuery("UPDATE " + kSaldo + " SET saldo = saldo + 1 WHERE id = 1;", false, [&](Tfr_OtorisasiCetak& d) {
        inRequest = shownBy(*d.pnl_preview);
        inInbox = approverOpens(d.cIDCetak);
    });
    EXPECT_EQ(inRequest.rows, (QList<QStringList>{{"1", kSaldo, "UPDATE", "1", "1000.00 >> 1001.00"}}));
    EXPECT_TRUE(inRequest.gridShown);
    EXPECT_EQ(inRequest.columns, inInbox.columns);
    EXPECT_EQ(inRequest.rows, inInbox.rows);
    EXPECT_EQ(inRequest.lines, inInbox.lines);
    EXPECT_EQ(rowsOf(kSaldo).value(0), "1|1000.00|NULL") << "rejected: nothing ran";
}

// On the spot (the approver types the password into the officer's request
// dialog) the confirmation form shows the rows as well.
TEST_F(RowPreviewDialog, OnTheSpotTheConfirmationShowsTheRowsToo)
{
    typeQueryChange("UPDATE " + kSaldo + " SET saldo = saldo + 1 WHERE id = 1;");
    Shown onTheSpot;
    m_modal->onNext([&](QDialog& d) {
        auto& request = static_cast<Tfr_OtorisasiCetak&>(d);
        request.cb_otorisator->setCurrentIndex(request.cb_otorisator->findText("kadivit"));
        m_modal->onNext([&](QDialog& c) {
            auto& confirm = static_cast<Tfr_KonfirmasiOtorisasi&>(c);
            onTheSpot = shownBy(*confirm.pnl_preview);
            confirm.btlb_Close->click(); // "Keluar": undecided
        });
        request.btlb_Print->click(); // "Otorisasi": the approver is here
        request.btlb_Cancel->click();
    });
    m_form->bt_execute->click();
    EXPECT_EQ(onTheSpot.rows, (QList<QStringList>{{"1", kSaldo, "UPDATE", "1", "1000.00 >> 1001.00"}}));
    EXPECT_TRUE(onTheSpot.gridShown);
    EXPECT_EQ(rowsOf(kSaldo).value(0), "1|1000.00|NULL") << "undecided: nothing ran";
}

// A preview changed after the request was sent no longer matches the hash
// the request states: the approver is shown why instead of the rows and
// cannot approve.
TEST_F(RowPreviewDialog, PreviewChangedAfterSendingIsRefused)
{
    const QString script = "UPDATE " + kSaldo + " SET saldo = 0 WHERE id = 1;";
    Shown shown;
    sendQuery(script, false, [&](Tfr_OtorisasiCetak& d) {
        run("UPDATE rwn_online.tvx_change_preview SET preview = REPLACE(preview, '\"0.00\"', '\"999.00\"') "
            "WHERE request_id = " +
            d.cIDCetak);
        shown = approverOpens(d.cIDCetak);
    });
    EXPECT_FALSE(shown.gridShown);
    EXPECT_EQ(shown.lines, "Pratinjau baris ditolak: pratinjau baris berubah setelah permintaan dikirim.");
    EXPECT_FALSE(shown.confirmEnabled);
    EXPECT_EQ(rowsOf(kSaldo).value(0), "1|1000.00|NULL");
}

} // namespace
