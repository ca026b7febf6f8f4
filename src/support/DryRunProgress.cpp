/*
 * Runs a script's dry run on a worker thread while a modal progress dialog with an endless bar
 * keeps the GUI event loop turning. Cancelling the dialog cancels the session, and the worker ends
 * the local loop once the run returns.
 */
#include "DryRunProgress.h"

#include <QApplication>
#include <QEventLoop>
#include <QProgressDialog>

#include <thread>

namespace tvx {

DryRunResult DryRunWithProgress(const Connection& target, const QString& script, int seconds, int previewCap)
{
    DryRunSession session(target, seconds, previewCap);
    QProgressDialog progress(QStringLiteral("Uji coba script sedang berjalan (batas ") + QString::number(seconds) +
                                 QStringLiteral(" detik per statement)..."),
                             QStringLiteral("Batal"), 0, 0, QApplication::activeWindow());
    progress.setWindowTitle(QStringLiteral("Uji Coba Script"));
    progress.setObjectName(QStringLiteral("fr_UjiCobaScript"));
    progress.setWindowModality(Qt::ApplicationModal);
    progress.setMinimumDuration(0);
    progress.setAutoClose(false);
    progress.setAutoReset(false);
    progress.setMinimumWidth(420);
    // The label changes at once, but the result still waits for run to return.
    QObject::connect(&progress, &QProgressDialog::canceled, &progress, [&session, &progress] {
        progress.setLabelText(QStringLiteral("Uji coba script dihentikan..."));
        session.cancel();
    });

    QEventLoop loop;
    DryRunResult result;
    std::thread worker([&] {
        result = session.run(script);
        // Queued, so quit runs on the GUI thread inside loop.exec, even if the run finishes before
        // exec starts.
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    progress.show();
    loop.exec();
    worker.join();
    return result;
}

} // namespace tvx
