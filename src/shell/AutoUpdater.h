#pragma once

#include "UpdateLogic.h"

#include <QNetworkAccessManager>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>

class QFile;
class QNetworkReply;
class QProgressDialog;
class QTimer;
class QWidget;

namespace tvx {

// The auto-updater behind the main window's TimerUpdater. One tick fetches
// the update descriptor and its signature, compares versions, asks,
// downloads the packages one after the other beside the event loop (a
// progress dialog shows each and can stop it), checks each package's
// SHA-256, unpacks the last one and starts the setup program in it, ending
// the program once the system reports the start.
//
// What runs is only what the bank signed: the descriptor must carry a valid
// Ed25519 signature under the installation's public key (UpdatePublicKey),
// and only such a descriptor's SHA-256 values are trusted for the packages.
// A version older than the installed one is refused unless the signed
// descriptor forces it. AllowUnverifiedUpdate=1 (for test labs) lets an
// unsigned descriptor through, and every question then says so.
//
// Files go to AppDir, the folder the program writes to (beside the program,
// or the user's data folder when the program folder is read-only): the
// descriptor AppDir + "update.ini", the packages and their contents under
// AppDir + "update/", the discarded downloads under AppDir + "Backup/".
class AutoUpdater : public QObject {
    Q_OBJECT
public:
    // timer: the window's TimerUpdater; requested: the manual-check flag.
    AutoUpdater(QTimer* timer, bool& requested, QWidget* window);
    ~AutoUpdater() override;

    // The timer's handler. Returns at once; the work goes on in the event
    // loop and ends with finished().
    void TimerUpdaterTimer();
    bool busy() const { return m_busy; }

    // Facts of the running program; tests set them.
    QString installedVersion; // V0, the program's version
    QString programBaseName;  // B, the configuration file's name without ".ini"
    QString programFileName;  // E, the program file's name
    int pauseBeforeSetupMs = 3000;
    // Ends the program after the setup started.
    std::function<void()> endProgram;

    // Texts of the checks this program adds.
    static QString HashMismatchText(const QString& name);
    static QString NoHashText();
    static QString NoSignatureText();
    static QString NoPublicKeyText();
    static QString UnverifiedText();
    static QString OlderVersionText(const QString& offered, const QString& installed);
    static QString ForcedOlderVersionQuestion(const QString& offered, const QString& installed);
    static QString SetupNotStartedText(const QString& setup);

signals:
    void finished();

private:
    QString updateDir() const;
    QString host() const;
    QString descriptorUrl() const;
    void descriptorFetched(QNetworkReply* reply);
    void signatureFetched(QNetworkReply* reply, const QByteArray& descriptor);
    void decide();
    void downloadNext();
    void packageFetched();
    void afterDownloads();
    void afterPause(bool extracted, const QString& version);
    void done();
    QNetworkReply* get(const QString& url);

    QTimer* m_timer;
    bool& m_requested;
    QPointer<QWidget> m_window;
    QNetworkAccessManager m_http;
    QPointer<QProgressDialog> m_progress;
    bool m_busy = false;

    QString m_dir;     // AppDir
    QString m_version; // V
    QStringList m_packages;
    QStringList m_hashes; // empty entries: unverified
    int m_next = 0;
    bool m_cancelled = false;
    QNetworkReply* m_reply = nullptr;
    QFile* m_target = nullptr;
    bool m_writeFailed = false; // a write of the package in progress failed
};

// Starts a program the platform's way (the "open" verb on Windows);
// true when the system reports that it started.
bool StartProgram(const QString& path);

} // namespace tvx
