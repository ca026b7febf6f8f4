/*
 * Tests the global parameter editor, where inserting, renaming and deleting a row each wait on an
 * authorisation dialog. Each test's setup calls the base setup, logs in, registers the lookup
 * screens, keeps the parameter table, cleans up new log and request rows, and then opens the form.
 * Answers to yes/no questions and the approver's decision are queued before the click that
 * triggers them. The tests then read back the parameter rows, the activity log and the
 * authorisation requests.
 */
#include "ApproverDecides.h"
#include "QtPrint.h"
#include "ScreenFixture.h"

#include "authorisation/RequestStore.h"
#include "authorisation/Tfr_OtorisasiCetak.h"
#include "lookup/LookupScreens.h"
#include "lookup/Tfr_SettingParameterGlobal.h"
#include "widgets/DataGrid.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace tvx;
using namespace tvx::test;

namespace {

class ParameterEditor : public ScreenFixture {
protected:
    void SetUp() override
    {
        ScreenFixture::SetUp();
        loginAs("officer");
        RegisterLookupScreens();
        keepTable("rwn_online", "parameter");
        cleanUpNewRows("rwn_online", "user_log");
        cleanUpNewRows("rwn_online", "flg_otorisasi");
        // The screens must be registered before openScreen can find the form by its caption.
        m_form = openScreen<Tfr_SettingParameterGlobal>("Setting Parameter Global");
    }

    // The authoriser decides while the request dialog waits; the dialog's
    // caption and reason text are kept.
    void approverDecides(bool approve)
    {
        // This queues a handler for the next modal dialog, so it must be called before the click
        // that opens the request. The handler records each dialog's caption and reason text in
        // order, so last() is the newest request.
        m_modal->onNext(ApproverDecides(approve, "Tidak", [this](Tfr_OtorisasiCetak& d) {
            m_captions << d.windowTitle();
            m_memos << d.alasan->toPlainText();
        }));
    }
    void selectId(const QString& id)
    {
        Query& q = m_form->MyQParameter;
        // Every row is scanned and the last matching row wins; if no row matches, the current row
        // stays where it was and the check below fails.
        for (int r = 0; r < q.rowCount(); ++r)
            if (q.text(r, 0) == id)
                m_form->Grid->setCurrentSourceRow(r);
        ASSERT_EQ(q.fieldText("id"), id);
    }
    QStringList parameterRows(const QString& condition)
    {
        QStringList rows;
        // CONCAT_WS joins the columns with '|' and skips NULLs, so id "A", value "1" and an empty
        // keterangan give "A|1|". The condition is pasted in as raw SQL, and ORDER BY keeps the
        // list comparable.
        for (const QVariantList& r :
             admin()
                 .select("SELECT CONCAT_WS('|', id, `value`, keterangan) FROM rwn_online.parameter WHERE " + condition +
                         " ORDER BY id")
                 .rows)
            rows << r[0].toString();
        return rows;
    }
    // Login rows are left out, so only this screen's actions count.
    QStringList activities() { return newRows("rwn_online", "user_log", "kd_menu", "kd_menu<>'fr_LoginBPR'"); }
    // The two columns come back joined as "modul|otorisasi". In these tests an approved request
    // shows 1 and a refused one shows 2.
    QStringList requests() { return newRows("rwn_online", "flg_otorisasi", "modul, otorisasi"); }

    std::unique_ptr<Tfr_SettingParameterGlobal> m_form;
    QStringList m_captions;
    QStringList m_memos;
};

TEST_F(ParameterEditor, InsertRenameAndDeleteEachNeedApprovalAndAreLoggedWithTextsAsTyped)
{
    // Quotes, backslashes and non-ASCII text check that each field is stored exactly as typed.
    const QString id = QString::fromUtf8("TVX_UJI_'Kutip'\\é");
    const QString renamed = QString::fromUtf8("TVX_UJI_BARU_\"日本\"");
    const QString value = QString::fromUtf8("nilai 'a' \\' — ½");
    const QString ket = QString::fromUtf8("Keterangan \\n 'x' = y");
    EXPECT_FALSE(m_form->cxGroupEdit->isVisible());

    // Insert.
    m_form->btlb_Insert->click();
    EXPECT_TRUE(m_form->cxGroupEdit->isVisible());
    EXPECT_FALSE(m_form->Grid->isEnabled());
    EXPECT_EQ(m_form->keyid->maxLength(), 60);
    m_form->keyid->setText(id);
    m_form->keyvalue->setText(value);
    m_form->keterangan->setText(ket);
    // Answers are consumed in the order the questions come, one per question.
    m_notifier->answerNext(true); // "Yakin menyimpan perubahan pada data ini ?"
    approverDecides(true);
    m_form->bt_save->click();
    EXPECT_EQ(parameterRows("id LIKE 'TVX_UJI%'"), QStringList{id + "|" + value + "|" + ket});
    EXPECT_FALSE(m_form->cxGroupEdit->isVisible());
    EXPECT_TRUE(m_form->Grid->isEnabled());
    EXPECT_EQ(m_captions.last(), "Permintaan Otorisasi Setting Insert Parameter Global");
    // Only the start of the reason is checked: the screen's name followed by the statement it asks
    // approval for.
    EXPECT_TRUE(m_memos.last().startsWith("Setting Insert Parameter Global >> INSERT INTO "
                                          "rwn_online.bpr_parameter SET `id`::'TVX_UJI_"))
        << m_memos.last().toStdString();

    // Rename: the id changes on the row that had the old one.
    selectId(id);
    m_form->btlb_Edit->click();
    EXPECT_EQ(m_form->keyvalue->text(), value);
    // Only the id changes; value and keterangan are carried over from the selected row.
    m_form->keyid->setText(renamed);
    m_notifier->answerNext(true);
    approverDecides(true);
    m_form->bt_save->click();
    EXPECT_EQ(parameterRows("id LIKE 'TVX_UJI%'"), QStringList{renamed + "|" + value + "|" + ket});
    EXPECT_EQ(m_captions.last(), "Permintaan Otorisasi Setting Update Parameter Global");

    // Delete.
    selectId(renamed);
    m_notifier->answerNext(true); // "Yakin akan menghapus data ini ?"
    approverDecides(true);
    // Delete opens no panel: the click goes straight to the question and then the request.
    m_form->btlb_Delete->click();
    EXPECT_EQ(parameterRows("id LIKE 'TVX_UJI%'"), QStringList());
    EXPECT_EQ(m_captions.last(), "Permintaan Otorisasi Setting Delete Parameter Global");
    EXPECT_EQ(m_form->cAksi, "Delete");

    EXPECT_EQ(m_notifier->questions,
              (QStringList{"Yakin menyimpan perubahan pada data ini ?", "Yakin menyimpan perubahan pada data ini ?",
                           "Yakin akan menghapus data ini ?"}));
    // There is one log row per approved action, three in all.
    EXPECT_EQ(activities(), QStringList(3, "fr_SettingParameterGlobal"));
    EXPECT_EQ(requests(), QStringList(3, "SIMPAN_TRANSAKSI_SUPPORT|1"));
    // The list shows the rows as they are now.
    EXPECT_EQ(m_form->MyQParameter.rowCount(), scalar("SELECT COUNT(*) FROM rwn_online.parameter").toInt());
}

TEST_F(ParameterEditor, RefusedApprovalWritesNothingAndKeepsThePanel)
{
    m_form->btlb_Insert->click();
    m_form->keyid->setText("TVX_UJI_DITOLAK");
    m_form->keyvalue->setText("1");
    m_notifier->answerNext(true);
    approverDecides(false);
    m_form->bt_save->click();
    EXPECT_EQ(parameterRows("id LIKE 'TVX_UJI%'"), QStringList());
    EXPECT_TRUE(m_form->cxGroupEdit->isVisible());
    EXPECT_EQ(activities(), QStringList());
    // A refused request is still recorded, with status 2, but nothing is logged and the panel
    // stays open for another try.
    EXPECT_EQ(requests(), QStringList{"SIMPAN_TRANSAKSI_SUPPORT|2"});
}

TEST_F(ParameterEditor, ExistingIdIsQuestionedAndADuplicateInsertFailsWithThePanelOpen)
{
    // Correcting an unchanged id always meets the question; No stays.
    selectId("SYS_HARI_LIBUR_FETCH_ALL");
    m_form->btlb_Edit->click();
    // Declining the existing-id question aborts the save and leaves the panel open.
    m_notifier->answerNext(false); // "ID tersebut sudah ada..., Lanjutkan ?"
    m_form->bt_save->click();
    EXPECT_TRUE(m_form->cxGroupEdit->isVisible());
    m_form->bt_cancel->click();
    EXPECT_FALSE(m_form->cxGroupEdit->isVisible());

    // Adding an id that exists: approved, then refused by the key.
    m_form->btlb_Insert->click();
    m_form->keyid->setText("SYS_HARI_LIBUR_FETCH_ALL");
    m_form->keyvalue->setText("TIDAK");
    // The id question comes twice here, then the save question, then the retry question after the
    // key rejects the insert; declining the retry leaves the stored row as it was.
    m_notifier->answerNext(true);  // "ID tersebut sudah ada..., Lanjutkan ?"
    m_notifier->answerNext(true);  // "Yakin menyimpan perubahan pada data ini ?"
    m_notifier->answerNext(false); // "Proses Simpan Gagal...!, Coba lagi (Retry 1) ?"
    approverDecides(true);
    m_form->bt_save->click();
    EXPECT_EQ(m_notifier->questions.mid(0, 3),
              (QStringList{"ID tersebut sudah ada..., Lanjutkan ?", "ID tersebut sudah ada..., Lanjutkan ?",
                           "Yakin menyimpan perubahan pada data ini ?"}));
    EXPECT_TRUE(m_form->cxGroupEdit->isVisible());
    EXPECT_EQ(parameterRows("id='SYS_HARI_LIBUR_FETCH_ALL'"),
              QStringList{"SYS_HARI_LIBUR_FETCH_ALL|YA|AMBIL SEMUA HARI LIBUR"});
}

TEST_F(ParameterEditor, DecliningTheSaveQuestionClosesThePanelWithoutARequest)
{
    m_form->btlb_Insert->click();
    m_form->keyid->setText("TVX_UJI_BATAL");
    // Saying No to the save question closes the panel without asking the approver.
    m_notifier->answerNext(false);
    m_form->bt_save->click();
    EXPECT_FALSE(m_form->cxGroupEdit->isVisible());
    EXPECT_EQ(requests(), QStringList());
}

} // namespace
