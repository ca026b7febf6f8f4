/*
 * Starts the support program in one of two ways. With --write-demo-config it only rewrites the
 * configuration file for a demo server and exits, without a display. Otherwise it builds the
 * guarded application, loads the install settings, installs the inbox and the waiter, registers
 * the screen sets and hands notices to a window notifier. The login form is the only window shown
 * at start. The program ends through the form's programEnded signal and a timer that waits for
 * open notice windows, and the global services are torn down after the event loop returns.
 */
#include "authorisation/AuthorisationInbox.h"
#include "dayprocess/DayProcessScreens.h"
#include "foundation/config/InstallSettings.h"
#include "foundation/config/Session.h"
#include "foundation/db/Tdm_bpr1.h"
#include "foundation/util/HeapPolicy.h"
#include "history/HistoryScreens.h"
#include "lookup/LookupScreens.h"
#include "monitor/MonitorScreens.h"
#include "shell/ApplicationTitle.h"
#include "shell/DemoConfiguration.h"
#include "shell/MaintenanceActions.h"
#include "shell/TemplateForm.h"
#include "shell/Tfr_LoginBPR.h"
#include "support/SupportScreens.h"
#include "widgets/GuardedApplication.h"
#include "widgets/ModalRunner.h"
#include "widgets/NoticeWindowManager.h"
#include "widgets/ScreenWaiter.h"
#include "widgets/WindowNotifier.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QTimer>

#include <cstdio>
#include <cstring>

namespace {

// "--write-demo-config": points the configuration file beside the program
// at a local demo server and ends (used by scripts/run-demo). Runs without
// a display.
int writeDemoConfig(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("TVXSupport"));
    QCommandLineParser args;
    args.addOption({QStringLiteral("write-demo-config"),
                    QStringLiteral("Point the configuration at a local demo server and exit.")});
    args.addOption({QStringLiteral("host"), QStringLiteral("Demo server host."), QStringLiteral("host"),
                    QStringLiteral("127.0.0.1")});
    args.addOption(
        {QStringLiteral("port"), QStringLiteral("Demo server port."), QStringLiteral("port"), QStringLiteral("33306")});
    args.addOption({QStringLiteral("user"), QStringLiteral("Demo server account."), QStringLiteral("user")});
    args.addOption({QStringLiteral("password"), QStringLiteral("Demo server password."), QStringLiteral("password")});
    args.addOption({QStringLiteral("personal-accounts"),
                    QStringLiteral("Each user connects with their own account (approval gate).")});
    args.addOption({QStringLiteral("ticket-user"), QStringLiteral("Ticket server account."), QStringLiteral("user")});
    args.addOption(
        {QStringLiteral("ticket-password"), QStringLiteral("Ticket server password."), QStringLiteral("password")});
    args.process(app);
    const QString ini = tvx::TemplateForm::ConfigurationFile();
    // The existing settings are loaded from the same path the full program loads at start, and the
    // demo server is then written into that file.
    tvx::LoadInstallSettings(ini);
    tvx::DemoServer server;
    server.host = args.value(QStringLiteral("host"));
    server.port = args.value(QStringLiteral("port"));
    server.user = args.value(QStringLiteral("user"));
    server.password = args.value(QStringLiteral("password"));
    server.personalAccounts = args.isSet(QStringLiteral("personal-accounts"));
    server.ticketUser = args.value(QStringLiteral("ticket-user"));
    server.ticketPassword = args.value(QStringLiteral("ticket-password"));
    if (!tvx::WriteDemoConfiguration(ini, server)) {
        std::fprintf(stderr, "cannot write %s\n", qUtf8Printable(ini));
        return 1;
    }
    // On success only the file's path goes to standard output, so a calling script can read where
    // the configuration went.
    std::printf("%s\n", qUtf8Printable(ini));
    return 0;
}

} // namespace

int main(int argc, char* argv[])
{
    // The flag is found by an exact match anywhere in the arguments before any QApplication
    // exists, so the demo path never creates the guarded application; a form such as
    // --write-demo-config=x does not match.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--write-demo-config") == 0)
            return writeDemoConfig(argc, argv);
    }

    tvx::RetainFreedHeap();
    tvx::GuardedApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("TVXSupport"));
    // Linux desktops find the menu entry and icon by this name.
    QApplication::setDesktopFileName(QStringLiteral("tvxsupport"));
    tvx::SetApplicationTitle(QStringLiteral("TVX Support :: Sistem Support BPR Varunesa"));
    tvx::ApplyProcessFormats();
    tvx::LoadInstallSettings(tvx::TemplateForm::ConfigurationFile());
    tvx::InstallAuthorisationInbox();
    tvx::InstallScreenWaiter();
    tvx::RegisterSupportScreens();
    tvx::RegisterLookupScreens();
    tvx::RegisterMonitorScreens();
    tvx::RegisterDayProcessScreens();
    tvx::RegisterHistoryScreens();
    tvx::RegisterMaintenanceActions();

    // The windows() reference is taken before ownership moves; moving the unique_ptr leaves the
    // notifier object where it was, so the reference points at that same object while it lives.
    auto notices = std::make_unique<tvx::WindowNotifier>();
    tvx::NoticeWindowManager& noticeWindows = notices->windows();
    tvx::SetNotifier(std::move(notices));

    // The login form is the main form: the program ends when it closes,
    // once the last notice (such as the reason of a refusal) has been seen.
    QApplication::setQuitOnLastWindowClosed(false);
    auto* login = new tvx::Tfr_LoginBPR;
    // Started only by programEnded. Every 200 ms it checks the notice manager and quits the loop
    // once no notice window is left, so a notice shown at the end stays on screen until it is
    // closed.
    QTimer waitForNotices;
    waitForNotices.setInterval(200);
    QObject::connect(&waitForNotices, &QTimer::timeout, [&] {
        if (noticeWindows.windows().isEmpty())
            QApplication::quit();
    });
    QObject::connect(login, &tvx::Tfr_LoginBPR::programEnded, &waitForNotices, qOverload<>(&QTimer::start));
    login->show();
    const int result = QApplication::exec();

    // The data module is freed first, then the job waiter, notifier and modal runner are reset,
    // which also releases the object noticeWindows referred to.
    tvx::FreeDataModule();
    tvx::SetJobWaiter(nullptr);
    tvx::SetNotifier(nullptr);
    tvx::SetModalRunner(nullptr);
    return result;
}
