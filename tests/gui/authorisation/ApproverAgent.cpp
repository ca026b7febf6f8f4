// A second copy of the program acting as the approver, for the round-trip
// test: it logs in as the given authoriser on the throwaway server, lets the
// main window's inbox tick run until one request was decided, types the
// password in the confirmation dialog and approves or rejects.
//
//   authorisation_approver_agent LOGIN PASSWORD approve|reject [REASON]
//
// Exits 0 after one decision, 2 after 60 seconds without a request.
// TVX_AGENT_WAIT_MS shortens that wait. With TVX_AGENT_GO_FILE the copy
// says "agent dialog" once the confirmation dialog is open and decides only
// when that file exists, so a test can let two copies show the same
// request before either decides. With TVX_AGENT_DATABASE,
// TVX_AGENT_DB_USER and TVX_AGENT_DB_PASSWORD the copy works on that
// database with that account (an installation with the approval gate and
// the approver's own account). The statements the dialog shows are
// printed ("agent statement N [rows]: text") with its hash verdict.

#include "FixedPcFacts.h"
#include "TestDb.h"
#include "authorisation/AuthorisationInbox.h"
#include "authorisation/Tfr_KonfirmasiOtorisasi.h"
#include "foundation/config/IniFile.h"
#include "foundation/config/InstallSettings.h"
#include "foundation/config/Session.h"
#include "foundation/db/SqlLookups.h"
#include "foundation/db/Tdm_bpr1.h"
#include "foundation/util/Cipher.h"
#include "foundation/util/Notices.h"
#include "foundation/util/SqlQuote.h"
#include "shell/Tfr_TVXSupport.h"
#include "widgets/ModalRunner.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QThread>

#include <cstdio>

using namespace tvx;

namespace {

struct Answers : Notifier {
    QString password;
    bool showNotice(int, const QString& text) override
    {
        std::fprintf(stderr, "agent notice: %s\n", qUtf8Printable(text));
        return false;
    }
    bool inputDialog(const QString&, const QString&, QString& value) override
    {
        value = password;
        return true;
    }
};

struct Decider : ModalRunner {
    bool approve = true;
    QString goFile;
    QString reason;
    int decided = 0;
    int run(QDialog& dialog) override
    {
        if (auto* box = qobject_cast<QMessageBox*>(&dialog)) {
            std::fprintf(stderr, "agent message: %s\n", qUtf8Printable(box->text()));
            return QMessageBox::Ok;
        }
        auto* k = qobject_cast<Tfr_KonfirmasiOtorisasi*>(&dialog);
        if (!k)
            return QDialog::Rejected;
        dialog.show();
        const ChangeReview& review = k->Review();
        for (qsizetype i = 0; i < review.change.statements.size(); ++i)
            std::fprintf(stderr, "agent statement %d [%lld]: %s\n", int(i + 1),
                         static_cast<long long>(review.change.statements.at(i).rows),
                         qUtf8Printable(review.change.statements.at(i).text));
        std::fprintf(stderr, "agent review: %s %s\n", review.fromGate ? "gate" : "body",
                     qUtf8Printable(review.approvable() ? review.hash : review.problem));
        std::fprintf(stderr, "agent dialog\n");
        std::fflush(stderr);
        QElapsedTimer held;
        held.start();
        while (!goFile.isEmpty() && !QFile::exists(goFile) && held.elapsed() < 60000)
            QThread::msleep(50);
        if (approve) {
            k->btlb_Save->click();
        } else {
            k->alasan->setPlainText(reason);
            k->btlb_Cancel->click();
        }
        decided = k->Tag();
        return QDialog::Accepted;
    }
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    ApplyProcessFormats();
    SetCredentialPassPhrase(InstallDefault(QStringLiteral("CipherPassPhrase")));
    const QStringList args = app.arguments();
    if (args.size() < 4)
        return 64;
    auto answers = std::make_unique<Answers>();
    answers->password = args.at(2);
    SetNotifier(std::move(answers));
    auto decider = std::make_unique<Decider>();
    Decider* d = decider.get();
    d->approve = args.at(3) == u"approve";
    d->reason = args.size() > 4 ? args.at(4) : QString();
    d->goFile = qEnvironmentVariable("TVX_AGENT_GO_FILE");
    const int waitMs =
        qEnvironmentVariableIsSet("TVX_AGENT_WAIT_MS") ? qEnvironmentVariableIntValue("TVX_AGENT_WAIT_MS") : 60000;
    SetModalRunner(std::move(decider));
    SetPcFacts(std::make_unique<test::FixedPcFacts>()); // online, whatever this machine's routes

    // The session a login as this user leaves behind.
    VaskosoftVAR& v = Var();
    // Copies running side by side keep their own program folders.
    v.AppDir =
        test::ScratchDir(QStringLiteral("approver_agent_") + QString::number(QCoreApplication::applicationPid()));
    v.IniFileName = v.AppDir + QStringLiteral("TVXSupport.ini");
    v.CoreDatabase = qEnvironmentVariableIsSet("TVX_AGENT_DATABASE") ? qEnvironmentVariable("TVX_AGENT_DATABASE")
                                                                     : QStringLiteral("rwn_online");
    v.OtorisasiDatabase = v.CoreDatabase;
    test::WriteServerConfiguration(v.IniFileName, v.CoreDatabase);
    if (qEnvironmentVariableIsSet("TVX_AGENT_DB_USER")) {
        WriteIni(v.IniFileName, QStringLiteral("KONEKSI_01"), QStringLiteral("UserName"),
                 EncryptText(qEnvironmentVariable("TVX_AGENT_DB_USER")));
        WriteIni(v.IniFileName, QStringLiteral("KONEKSI_01"), QStringLiteral("Password"),
                 EncryptText(qEnvironmentVariable("TVX_AGENT_DB_PASSWORD")));
    }
    try {
        Tdm_bpr1& dm = CreateDataModule();
        dm.ConnectCore();
        dm.MyCon2.selectDatabase(v.CoreDatabase);
        dm.ConnectSurrounding();
        v.UserLogin = args.at(1);
        const ResultSet rs = dm.MyCon2.select("SELECT user_id FROM `user` WHERE `user`=" + QuotedStr(v.UserLogin));
        if (rs.rows.isEmpty())
            return 65;
        v.UserId = rs.rows[0][0].toString();
        v.ApproverProfile = v.UserId + u';' + v.UserLogin;
        v.SystemDate = QDateTime(QDate::fromString(dm.MyCon2.scalar("SELECT get_tgl()"), u"yyyy-MM-dd"), QTime(0, 0));
        v.FilterOtorisasi =
            GetParam(QStringLiteral("FILTER_OTORISASI"), QStringLiteral("\"SIC\", \"CUTI\", \"LEMBUR\", \"LAMBAT\", "
                                                                        "\"IJIN ABSEN\", \"EMRF\", \"EPRF\""));
    } catch (const DbError& e) {
        std::fprintf(stderr, "agent: %s\n", e.what());
        return 66;
    }

    InstallAuthorisationInbox();
    int decided = 0;
    {
        // The window goes before the data module and the seams it uses.
        Tfr_TVXSupport mainWindow;
        QElapsedTimer clock;
        clock.start();
        while (d->decided < 2 && clock.elapsed() < waitMs) {
            mainWindow.TimerOtorisasiTimer();
            QCoreApplication::processEvents();
            QThread::msleep(200);
        }
        decided = d->decided; // d belongs to the modal seam, freed below
    }
    std::printf("decided %d\n", decided);
    FreeDataModule();
    SetModalRunner(nullptr);
    SetNotifier(nullptr);
    return decided >= 2 ? 0 : 2;
}
