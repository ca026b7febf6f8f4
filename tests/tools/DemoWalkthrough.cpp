// Walks the officer's first change on a real display, as the README tells
// it, and photographs two moments of it:
//   demo_walkthrough INI OUT_DIR
// INI is the configuration scripts/run-demo wrote (it points at the demo
// server). The program logs in as officer through the real login window,
// opens "RFM Support Table", picks the table and the RFM, runs "Execute",
// "Koreksi", edits one cell (shot 1: support-change.png), saves and has
// kadivit approve on the spot (shot 2: support-approval.png, the
// confirmation form), opens "Riwayat Perubahan" on the change just made
// (shot 3: change-history.png), then leaves the program. Dialogs are driven through
// the program's modal seam, one scripted step per dialog.
//
//   demo_walkthrough INI OUT_DIR --gate
// The same change on the demo with the approval gate (scripts/run-demo
// --gate): "Kirim" instead of the approval on the spot; the walk says
// "demo_walkthrough: waiting for kadivit" and waits until the approver's own
// copy of the program (a second process) decided, then lets the change run
// (shot: gate-approved.png). scripts/approval-screenshot --gate photographs the
// approver's copy meanwhile.
//
//   demo_walkthrough INI OUT_DIR --preview
// A typed change (query mode) on the classic demo, sent with "Kirim"; the
// walk waits for kadivit as with --gate. scripts/approval-screenshot --preview
// photographs the approver's copy showing the rows the change touches.

#include "authorisation/AuthorisationInbox.h"
#include "authorisation/Tfr_KonfirmasiOtorisasi.h"
#include "authorisation/Tfr_OtorisasiCetak.h"
#include "foundation/config/InstallSettings.h"
#include "foundation/config/Session.h"
#include "foundation/db/Tdm_bpr1.h"
#include "history/HistoryScreens.h"
#include "history/Tfr_RiwayatPerubahan.h"
#include "shell/ApplicationTitle.h"
#include "shell/TemplateForm.h"
#include "shell/Tfr_LoginBPR.h"
#include "shell/Tfr_TVXSupport.h"
#include "support/SupportScreens.h"
#include "support/Tfr_SupportTable.h"
#include "support/Tfr_TemplateMasterData.h"
#include "widgets/DataGrid.h"
#include "widgets/GridTableView.h"
#include "widgets/InputDialogWindow.h"
#include "widgets/ModalRunner.h"
#include "widgets/WindowNotifier.h"

#include <QAbstractItemDelegate>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QThread>
#include <QToolButton>

#include <cstdio>
#include <deque>
#include <functional>

using namespace tvx;

namespace {

const QString kTable = QStringLiteral("hari_libur");
const QString kRfmSubject = QStringLiteral("Penambahan hari libur cuti bersama");

QString g_out;
bool g_failed = false;
bool g_gate = false;
bool g_preview = false;
// The typed change of --preview: savings accounts of one office get a
// quarter point more interest and wait for verification again.
const QString kPreviewScript = QStringLiteral("UPDATE tabung SET suku_bunga = suku_bunga + 0.25, verifikasi = '0'\n"
                                              "WHERE kode_kantor = '001' AND status = 1 ORDER BY no_rekening LIMIT 8;");

void fail(const QString& why)
{
    std::fprintf(stderr, "demo_walkthrough: %s\n", qUtf8Printable(why));
    g_failed = true;
}

// Lets the windows paint and the notices slide for a while.
void settle(int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms) {
        QApplication::processEvents(QEventLoop::AllEvents, 50);
        QThread::msleep(20);
    }
}

void shot(const QString& name)
{
    settle(1200);
    const QPixmap screen = QGuiApplication::primaryScreen()->grabWindow(0);
    const QString path = QDir(g_out).filePath(name);
    if (!screen.save(path))
        fail("cannot write " + path);
    else
        std::printf("demo_walkthrough: %s\n", qUtf8Printable(path));
}

// Runs each modal dialog for real and acts inside it with the next queued
// step, which must end the dialog. A dialog without a step is rejected.
class Steps : public ModalRunner {
public:
    using Step = std::function<void(QDialog&)>;
    void then(Step step) { m_steps.push_back(std::move(step)); }

    int run(QDialog& dialog) override
    {
        dialog.show();
        settle(400);
        if (m_steps.empty()) {
            fail("unexpected dialog " + dialog.objectName() + " " + dialog.windowTitle());
            dialog.reject();
            return dialog.result();
        }
        Step step = std::move(m_steps.front());
        m_steps.pop_front();
        step(dialog);
        if (dialog.isVisible()) {
            fail("a step left " + dialog.objectName() + " open");
            dialog.reject();
        }
        return dialog.result();
    }

private:
    std::deque<Step> m_steps;
};

Steps* g_steps = nullptr;

void answerYes(QDialog& d)
{
    auto& box = static_cast<QMessageBox&>(d);
    std::printf("demo_walkthrough: %s -> Yes\n", qUtf8Printable(box.text()));
    box.button(QMessageBox::Yes)->click();
}

// Chooses the row whose name column reads name in the master-data picker.
Steps::Step choose(const QString& name)
{
    return [name](QDialog& d) {
        auto& picker = static_cast<Tfr_TemplateMasterData&>(d);
        const Query& q = picker.MyQMasterData;
        for (int r = 0; r < q.rowCount(); ++r) {
            if (q.text(r, 1) == name) {
                picker.DBGridEhKredit->setCurrentSourceRow(r);
                settle(300);
                picker.btlb_Pilih->click();
                return;
            }
        }
        fail("not offered: " + name);
        picker.btlb_Close->click();
    };
}

// Types into a grid cell through its editor, as the officer does.
void typeIntoCell(Tfr_SupportTable& form, int row, const QString& field, const QString& text)
{
    DataGrid* grid = form.cxGridDBTableView1;
    QTableView* view = grid->view();
    const int col = form.MyQSupportTable.fieldIndex(field);
    const QModelIndex shown = grid->filterModel()->mapFromSource(grid->sourceModel()->index(row, col));
    view->setCurrentIndex(shown);
    view->edit(shown);
    auto* editor = qobject_cast<QLineEdit*>(view->indexWidget(shown));
    if (!editor) {
        fail("no editor in " + field);
        return;
    }
    editor->selectAll();
    editor->insert(text);
    settle(300);
    emit view->itemDelegate()->commitData(editor);
    emit view->itemDelegate()->closeEditor(editor, QAbstractItemDelegate::NoHint);
}

// With the approval gate: "Kirim" to kadivit, whose own copy decides; the
// request dialog polls until then.
void sendToTheApprover(Tfr_SupportTable& form, QPushButton* send)
{
    g_steps->then(answerYes); // "Yakin menyimpan perubahan pada data ini ?"
    g_steps->then([](QDialog& d) {
        auto& request = static_cast<Tfr_OtorisasiCetak&>(d);
        request.cb_otorisator->setCurrentIndex(request.cb_otorisator->findText(QStringLiteral("kadivit")));
        settle(500);
        request.btlb_Save->click(); // "Kirim"
        std::printf("demo_walkthrough: waiting for kadivit\n");
        std::fflush(stdout);
        QElapsedTimer clock;
        clock.start();
        while (request.Tag() == 1 && clock.elapsed() < 600000) {
            settle(1000);
            request.Timer1Timer();
        }
        if (request.Tag() != 2)
            fail(QStringLiteral("no approval came"));
        settle(500);
        request.btlb_Cancel->click(); // "Lanjut"
    });
    send->click();
    settle(2500); // "Query Successful..." slides in
    if (form.Pending.nJmlCache != 0)
        fail("the change is still pending");
    if (g_gate)
        shot(QStringLiteral("gate-approved.png"));
}

void walk(Tfr_TVXSupport& main)
{
    settle(1500);
    main.OpenMenu(QStringLiteral("RFM Support Table"));
    auto* form = main.findChild<Tfr_SupportTable*>();
    if (!form) {
        fail("the support table did not open");
        return;
    }
    settle(600);
    if (g_preview) {
        form->cb_jenis_support->setCurrentIndex(1); // query mode
        g_steps->then(choose(kRfmSubject));
        form->no_rfm_button->click();
        form->script_where->setPlainText(kPreviewScript);
        settle(300);
        sendToTheApprover(*form, form->bt_execute);
        return;
    }
    g_steps->then(choose(kTable));
    form->nama_table_button->click();
    g_steps->then(choose(kRfmSubject));
    form->no_rfm_button->click();
    form->script_where->setPlainText(QStringLiteral("id IN (1,2,3)"));
    settle(300);
    form->bt_execute->click();
    settle(600);

    form->bt_edit->click(); // "Koreksi": the grid's cells take edits now
    const QString text = form->MyQSupportTable.text(0, form->MyQSupportTable.fieldIndex(QStringLiteral("keterangan")));
    // Each run changes the text (and the next one changes it back), so
    // there is always a real change to save.
    const QString mark = QStringLiteral(" (cuti bersama)");
    typeIntoCell(*form, 0, QStringLiteral("keterangan"), text.endsWith(mark) ? text.chopped(mark.size()) : text + mark);
    form->cxGridDBTableView1->setCurrentSourceRow(1); // leaving the row posts it
    if (g_gate) {
        sendToTheApprover(*form, form->bt_save);
        return;
    }
    shot(QStringLiteral("support-change.png"));

    // "Simpan": the question, then the request with approval on the spot.
    g_steps->then(answerYes); // "Yakin menyimpan perubahan pada data ini ?"
    g_steps->then([](QDialog& d) {
        auto& request = static_cast<Tfr_OtorisasiCetak&>(d);
        request.cb_otorisator->setCurrentIndex(request.cb_otorisator->findText(QStringLiteral("kadivit")));
        settle(500);
        g_steps->then([](QDialog& c) {
            auto& confirm = static_cast<Tfr_KonfirmasiOtorisasi&>(c);
            shot(QStringLiteral("support-approval.png"));
            g_steps->then([](QDialog& p) {
                auto& prompt = static_cast<InputDialogWindow&>(p);
                prompt.edit()->setText(QStringLiteral("kadivit123"));
                settle(300);
                prompt.accept();
            });
            confirm.btlb_Save->click(); // "Confirm", then the password
        });
        request.btlb_Print->click(); // "Otorisasi": the authoriser is here
        settle(800);
        request.btlb_Cancel->click(); // "Lanjut"
    });
    form->bt_save->click();
    settle(2500); // "Query Successful..." slides in
    if (form->Pending.nJmlCache != 0)
        fail("the change is still pending");

    // The change just made, in the change history (shot 3).
    main.OpenMenu(QStringLiteral("Riwayat Perubahan"));
    auto* history = main.findChild<Tfr_RiwayatPerubahan*>();
    if (!history) {
        fail("the change history did not open");
        return;
    }
    settle(800);
    history->Grid->setCurrentSourceRow(0);
    history->ShowDetail();
    shot(QStringLiteral("change-history.png"));
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: demo_walkthrough INI OUT_DIR [--gate|--preview]\n");
        return 2;
    }
    g_gate = argc > 3 && QByteArray(argv[3]) == "--gate";
    g_preview = argc > 3 && QByteArray(argv[3]) == "--preview";
    g_out = QString::fromLocal8Bit(argv[2]);
    const QString ini = QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath();
    TemplateForm::SetProgramLocation(QFileInfo(ini).absolutePath() + u'/', ini);
    SetApplicationTitle(QStringLiteral("TVX Support :: Sistem Support BPR Varunesa"));
    ApplyProcessFormats();
    LoadInstallSettings(ini);
    InstallAuthorisationInbox();
    RegisterSupportScreens();
    RegisterHistoryScreens();
    SetNotifier(std::make_unique<WindowNotifier>());
    auto steps = std::make_unique<Steps>();
    g_steps = steps.get();
    SetModalRunner(std::move(steps));

    {
        Tfr_LoginBPR login;
        login.show();
        settle(1000);
        login.log_user->setText(QStringLiteral("officer"));
        login.log_password->setText(QStringLiteral("officer123"));
        g_steps->then([](QDialog& d) {
            auto& main = static_cast<Tfr_TVXSupport&>(d);
            main.TimerOtorisasi->stop(); // the walk owns the display
            walk(main);
            g_steps->then(answerYes); // "Keluar dari aplikasi ?"
            main.close();
        });
        login.bt_ok->click();
    }
    settle(300);
    FreeDataModule();
    SetModalRunner(nullptr);
    SetNotifier(nullptr);
    return g_failed ? 1 : 0;
}
