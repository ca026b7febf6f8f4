/*
 * Checks for an update of this program on a timer tick, fetches and verifies packages, unpacks
 * them and offers to run the setup. A check runs through TimerUpdaterTimer, then descriptorFetched
 * and signatureFetched, which store the descriptor and its signature, then decide, which compares
 * versions, checks the signature under the installation's public key and asks the user. Each
 * package then goes through downloadNext and packageFetched. The last package is unpacked in
 * afterDownloads, and afterPause starts the setup. m_busy marks a check under way, m_next,
 * m_target and m_reply track the current download, and most ends pass through done, which emits
 * finished.
 */
#include "AutoUpdater.h"

#include "foundation/config/IniFile.h"
#include "foundation/config/InstallSettings.h"
#include "foundation/config/Session.h"
#include "foundation/db/Connection.h"
#include "foundation/db/SqlLookups.h"
#include "foundation/util/Files.h"
#include "foundation/util/Notices.h"
#include "foundation/util/PcFacts.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QProcess>
#include <QProgressDialog>
#include <QSaveFile>
#include <QTimer>
#include <QUrl>
#include <QWidget>

namespace tvx {
namespace {

// The one-hour interval left on the timer after a check starts; the sixty-second limit aborts a
// transfer that stalls.
constexpr int kIntervalAfterCheckMs = 3600000;
constexpr int kTransferTimeoutMs = 60000;
const QString kConfiguration = QStringLiteral("Configuration");

void inform(const QString& text) { ShowNotice(NoticeInformation, text); }
void warn(const QString& text) { ShowNotice(NoticeWarning, text); }

} // namespace

bool StartProgram(const QString& path)
{
#ifdef Q_OS_WIN
    // ShellExecute with the "open" verb: an installer that asks for
    // elevation starts the way Explorer would start it.
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
#else
    // Packages made on Windows carry no execute bit.
    QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::ExeOwner | QFileDevice::ExeUser);
    // The program starts detached, with its working folder set to the folder holding it.
    return QProcess::startDetached(path, {}, QFileInfo(path).absolutePath());
#endif
}

// Parented to the window, so it is destroyed with it; m_requested is the caller's flag, held by
// reference and changed here.
AutoUpdater::AutoUpdater(QTimer* timer, bool& requested, QWidget* window)
    : QObject(window),
      m_timer(timer),
      m_requested(requested),
      m_window(window)
{
    setObjectName(QStringLiteral("AutoUpdater"));
    installedVersion = GetFileVersion();
    programBaseName = QFileInfo(Var().IniFileName).completeBaseName();
    programFileName = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    // The default ends the event loop; afterPause calls whatever is stored here once the setup has
    // started.
    endProgram = [] { QCoreApplication::exit(0); };
    // Redirects are followed, but never from https down to http.
    m_http.setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
}

AutoUpdater::~AutoUpdater()
{
    // Disconnecting first keeps the abort's finished signal from reaching packageFetched on a
    // destroyed object.
    if (m_reply) {
        m_reply->disconnect(this);
        m_reply->abort();
    }
    delete m_target;
}

QString AutoUpdater::HashMismatchText(const QString& name)
{
    return QStringLiteral("File ") + name +
           QStringLiteral(" tidak sesuai dengan SHA-256 yang diterbitkan, file dihapus...!");
}

QString AutoUpdater::NoHashText()
{
    return QStringLiteral("Update dibatalkan, file update tidak memiliki SHA-256...!");
}

QString AutoUpdater::NoSignatureText()
{
    return QStringLiteral("Update dibatalkan, file update tidak ditandatangani oleh bank atau tanda tangannya tidak "
                          "sah...!");
}

QString AutoUpdater::NoPublicKeyText()
{
    return QStringLiteral(
        "Update dibatalkan, kunci publik update (UpdatePublicKey) belum diatur pada instalasi ini...!");
}

QString AutoUpdater::UnverifiedText()
{
    return QStringLiteral("File update tidak terverifikasi (tanpa tanda tangan bank yang sah, hanya untuk lab uji)");
}

QString AutoUpdater::OlderVersionText(const QString& offered, const QString& installed)
{
    return QStringLiteral("Versi pada server (") + offered + QStringLiteral(") lebih lama dari versi terpasang (") +
           installed + QStringLiteral("), update tidak dilakukan...!");
}

QString AutoUpdater::ForcedOlderVersionQuestion(const QString& offered, const QString& installed)
{
    return QStringLiteral("Bank menetapkan Versi ") + offered + QStringLiteral(" (lebih lama dari versi terpasang ") +
           installed + QStringLiteral("), Download Update sekarang ?");
}

QString AutoUpdater::SetupNotStartedText(const QString& setup)
{
    return QStringLiteral("Setup ") + setup + QStringLiteral(" tidak dapat dijalankan...!");
}

QString AutoUpdater::updateDir() const { return m_dir + QStringLiteral("update/"); }

QString AutoUpdater::host() const
{
    // The ini's LinkUpdate value wins; the installation's UpdateHost is the fallback.
    return ReadIni(Var().IniFileName, kConfiguration, QStringLiteral("LinkUpdate"),
                   InstallValue(Var().IniFileName, QStringLiteral("UpdateHost")));
}

QNetworkReply* AutoUpdater::get(const QString& url)
{
    QNetworkRequest request{QUrl(url)};
    // Always going to the network keeps a cached copy of a descriptor or package from being used.
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setTransferTimeout(kTransferTimeoutMs);
    return m_http.get(request);
}

void AutoUpdater::TimerUpdaterTimer()
{
    // A "Check Update" during a check switched the timer on again: the
    // check under way answers it, so the timer goes off rather than start
    // a second one when this ends.
    if (m_busy) {
        m_timer->stop();
        m_timer->setInterval(kIntervalAfterCheckMs);
        return;
    }
    // Offline, the timer is left running at its interval, so the check is tried again on the next
    // tick.
    if (!IsOnline()) {
        warn(QStringLiteral("Error Connection, Anda tidak terhubung ke internet...!"));
        return;
    }
    m_timer->stop();
    m_timer->setInterval(kIntervalAfterCheckMs);
    ClearUrlCache();
    m_busy = true;
    // The application folder, with a trailing slash, is fixed once per check; every path below is
    // built on it.
    m_dir = QDir(Var().AppDir).absolutePath() + u'/';
    QNetworkReply* reply = get(descriptorUrl());
    connect(reply, &QNetworkReply::finished, this, [this, reply] { descriptorFetched(reply); });
}

QString AutoUpdater::descriptorUrl() const
{
    return UpdateBaseUrl(host()) + QStringLiteral("/upload/updater/update") + programBaseName + QStringLiteral(".ini");
}

namespace {

bool complete(QNetworkReply* reply)
{
    // Both the network result and an HTTP 200 status are required; an error page with another
    // status counts as incomplete.
    return reply->error() == QNetworkReply::NoError &&
           reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() == 200;
}

bool saveFile(const QString& path, const QByteArray& bytes)
{
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves the earlier file whole.
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
}

} // namespace

// Only a complete answer replaces the stored descriptor; otherwise the copy
// of an earlier check (with its signature) stays in use.
void AutoUpdater::descriptorFetched(QNetworkReply* reply)
{
    reply->deleteLater();
    if (!complete(reply))
        return decide();
    const QByteArray descriptor = reply->readAll();
    QNetworkReply* signature = get(descriptorUrl() + QStringLiteral(".sig"));
    connect(signature, &QNetworkReply::finished, this,
            [this, signature, descriptor] { signatureFetched(signature, descriptor); });
}

// The new descriptor goes with its own signature or with none: an earlier
// signature never stays beside a descriptor it was not made for.
void AutoUpdater::signatureFetched(QNetworkReply* reply, const QByteArray& descriptor)
{
    reply->deleteLater();
    const QString sig = m_dir + QStringLiteral("update.ini.sig");
    // The old signature goes first: if saving the descriptor fails, the earlier descriptor stays
    // but no longer verifies.
    QFile::remove(sig);
    if (saveFile(m_dir + QStringLiteral("update.ini"), descriptor) && complete(reply))
        saveFile(sig, reply->readAll());
    decide();
}

void AutoUpdater::decide()
{
    const QString v0 = installedVersion;
    const QString descriptorFile = m_dir + QStringLiteral("update.ini");
    const bool hasDescriptor = QFileInfo::exists(descriptorFile);
    UpdateDescriptor descriptor;
    if (hasDescriptor)
        descriptor = ReadUpdateDescriptor(descriptorFile, programBaseName);
    // Without a stored descriptor the offered version equals the installed one, so order is 0.
    m_version = hasDescriptor ? descriptor.version : v0;
    Var().CurrentVersion = v0;

    // An older version is offered only where the descriptor forces it, at
    // the login's check too (a descriptor the bank did not sign is refused
    // below, its mark with it, except in a lab).
    const int order = CompareVersions(v0, m_version);
    // Order is positive when the installed version is the newer one; an older offer passes only
    // with the descriptor's force mark.
    const bool forcedOlder = order > 0 && descriptor.force;
    // An automatic check with nothing newer stops here; one the user asked for goes on, so a
    // forced reinstall of the same version can be offered.
    if (!m_requested && order >= 0 && !forcedOlder) {
        inform(QStringLiteral("Anda sudah menggunakan Versi Terbaru (") + v0 + u')');
        return done();
    }

    // Trusted is what the bank signed: the descriptor's signature under the
    // installation's key. Only then are its package hashes trusted.
    const QString ini = Var().IniFileName;
    // AllowUnverifiedUpdate equal to "1" lets an unsigned or unverifiable descriptor through, and
    // lets a check with no descriptor at all go on to the database parameters.
    const bool lab = InstallValue(ini, QStringLiteral("AllowUnverifiedUpdate")) == u"1";
    const QString publicKey = InstallValue(ini, QStringLiteral("UpdatePublicKey")).trimmed();
    bool verified = false;
    if (hasDescriptor && !publicKey.isEmpty()) {
        QFile file(descriptorFile);
        QFile sig(descriptorFile + QStringLiteral(".sig"));
        verified = file.open(QIODevice::ReadOnly) && sig.open(QIODevice::ReadOnly) &&
                   UpdateSignatureValid(file.readAll(), sig.readAll(), publicKey);
    }
    if (!verified && !lab) {
        warn(hasDescriptor && publicKey.isEmpty() ? NoPublicKeyText() : NoSignatureText());
        return done();
    }
    // A signed descriptor must carry a hash for every package; otherwise nothing is fetched.
    if (verified && !descriptor.allHashed()) {
        warn(NoHashText());
        return done();
    }
    if (order > 0 && !forcedOlder) {
        warn(OlderVersionText(m_version, v0));
        return done();
    }

    m_packages.clear();
    m_hashes.clear();
    if (hasDescriptor) {
        m_packages = descriptor.packages;
        m_hashes = descriptor.hashes;
    } else {
        try {
            // Without a descriptor the package list comes from database parameters, by default one
            // package named AppSetup.zip, with empty hashes so packageFetched skips the hash
            // check.
            const int n = GetParam(QStringLiteral("JML_FILE_UPDATE"), QStringLiteral("1")).toInt();
            for (int k = 1; k <= n; ++k) {
                m_packages << GetParam(QStringLiteral("FILE_ZIP_UPDATE") + QString::number(k),
                                       QStringLiteral("AppSetup.zip"));
                m_hashes << QString();
            }
        } catch (const DbError& e) {
            warn(e.message());
            return done();
        }
    }
    // In a lab an unsigned descriptor's hashes still catch a damaged
    // download; they prove nothing about who made the package.
    const QString note = verified ? QString() : QStringLiteral("\r\n") + UnverifiedText();

    // Setting the caller's flag means later checks through this updater also skip the up-to-date
    // notice.
    m_requested = true;
    if (order == 0) {
        if (!ShowNotice(NoticeQuestion,
                        QStringLiteral("Anda telah menggunakan Versi Terbaru, Download Force Update sekarang ?") +
                            note))
            return done();
    } else if (order < 0) {
        if (!ShowNotice(NoticeQuestion,
                        QStringLiteral("Versi Terbaru telah tersedia, Download Update sekarang ?") + note))
            return done();
    } else if (!ShowNotice(NoticeQuestion, ForcedOlderVersionQuestion(m_version, v0) + note)) {
        return done();
    }

    QDir().mkpath(updateDir());
    m_next = 0;
    m_cancelled = false;
    if (m_window) {
        m_progress = new QProgressDialog(m_window);
        m_progress->setWindowTitle(QStringLiteral("Update"));
        m_progress->setCancelButtonText(QStringLiteral("Batal"));
        // With auto close and reset off, the dialog stays up between packages; a minimum duration
        // of 0 shows it at once.
        m_progress->setAutoClose(false);
        m_progress->setAutoReset(false);
        m_progress->setMinimumDuration(0);
        m_progress->setMinimumWidth(420);
        connect(m_progress, &QProgressDialog::canceled, this, [this] {
            // Cancelling aborts the current reply; its finished signal then reaches
            // packageFetched, which removes the partial file.
            m_cancelled = true;
            if (m_reply)
                m_reply->abort();
        });
        m_progress->show();
    }
    downloadNext();
}

void AutoUpdater::downloadNext()
{
    // Past the last package, downloading ends; skipped packages recurse straight into the next
    // one.
    if (m_next >= m_packages.size())
        return afterDownloads();
    if (m_cancelled) {
        // Stopped by the user: the packages not fetched this time are
        // discarded too, so that no earlier download gets unpacked.
        for (; m_next < m_packages.size(); ++m_next) {
            const QString rest = NormalisePackageName(m_packages[m_next]);
            if (IsSafeRelativePath(rest))
                QFile::remove(updateDir() + rest);
        }
        return afterDownloads();
    }
    const QString name = NormalisePackageName(m_packages[m_next]);
    const QString sub = PackageSubFolder(name);
    // A name that would leave the update folder is reported failed and skipped without a request.
    if (!IsSafeRelativePath(name)) {
        // A name that would write outside the update folder is not fetched.
        inform(QStringLiteral("Proses Download file ") + name + QStringLiteral(" gagal...!"));
        inform(QStringLiteral("Proses Download file ") + name + QStringLiteral(" selesai..."));
        ++m_next;
        return downloadNext();
    }
    QDir().mkpath(m_dir + QStringLiteral("Backup/") + sub);
    QDir().mkpath(m_dir + sub);
    QDir().mkpath(QFileInfo(updateDir() + name).absolutePath());

    // The previous download of this package is discarded.
    const QString previous = updateDir() + name;
    if (QFileInfo::exists(previous)) {
        const QFileInfo info(m_dir + QStringLiteral("Backup/") + name);
        // The old copy is renamed to a .old name beside its Backup path and removed; the final
        // remove catches a rename that failed, so no earlier file stays at the target.
        const QString old = info.absolutePath() + u'/' + info.completeBaseName() + QStringLiteral(".old");
        QFile::remove(old);
        QFile::rename(previous, old);
        QFile::remove(old);
        QFile::remove(previous);
    }

    m_target = new QFile(previous);
    if (!m_target->open(QIODevice::WriteOnly)) {
        delete m_target;
        m_target = nullptr;
        inform(QStringLiteral("Proses Download file ") + name + QStringLiteral(" gagal...!"));
        inform(QStringLiteral("Proses Download file ") + name + QStringLiteral(" selesai..."));
        ++m_next;
        return downloadNext();
    }
    if (m_progress) {
        m_progress->setLabelText(QStringLiteral("Download ") + name);
        // A 0 to 0 range shows a busy bar until the total size is known.
        m_progress->setRange(0, 0);
        m_progress->setValue(0);
    }
    m_writeFailed = false;
    m_reply = get(UpdateBaseUrl(host()) + QStringLiteral("/upload/updater/") + name);
    connect(m_reply, &QNetworkReply::readyRead, this, [this] {
        // A write that fails (a full disk) fails the package: the rest is
        // not fetched into a file that would be cut short.
        const QByteArray chunk = m_reply->readAll();
        // After the first failed write, later chunks are dropped and the reply is aborted.
        if (!m_writeFailed && m_target->write(chunk) != chunk.size()) {
            m_writeFailed = true;
            m_reply->abort();
        }
    });
    connect(m_reply, &QNetworkReply::downloadProgress, this, [this](qint64 received, qint64 total) {
        if (m_progress && total > 0) {
            m_progress->setRange(0, 1000);
            // Progress is shown in thousandths: 250,000 of 1,000,000 bytes sets 250.
            m_progress->setValue(int(received * 1000 / total));
        }
    });
    connect(m_reply, &QNetworkReply::finished, this, &AutoUpdater::packageFetched);
}

void AutoUpdater::packageFetched()
{
    QNetworkReply* reply = m_reply;
    m_reply = nullptr;
    reply->deleteLater();
    const QString name = NormalisePackageName(m_packages[m_next]);
    const QString path = m_target->fileName();
    // Data not yet read with readyRead is written before closing, and the close's error counts as
    // a failed write.
    const QByteArray rest = reply->isOpen() ? reply->readAll() : QByteArray(); // an aborted reply is closed
    bool written = !m_writeFailed && m_target->write(rest) == rest.size() && m_target->flush();
    m_target->close();
    written = written && m_target->error() == QFileDevice::NoError;
    delete m_target;
    m_target = nullptr;

    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // A network error, a status other than 200 or a failed write removes the file; an empty hash
    // skips the hash check.
    if (reply->error() != QNetworkReply::NoError || status != 200 || !written) {
        QFile::remove(path);
        inform(QStringLiteral("Proses Download file ") + name + QStringLiteral(" gagal...!"));
    } else if (!m_hashes[m_next].isEmpty() && Sha256OfFile(path) != m_hashes[m_next]) {
        QFile::remove(path);
        warn(HashMismatchText(name));
    }
    // The finished notice follows every package, failed or not.
    inform(QStringLiteral("Proses Download file ") + name + QStringLiteral(" selesai..."));
    ++m_next;
    downloadNext();
}

void AutoUpdater::afterDownloads()
{
    if (m_progress) {
        m_progress->deleteLater();
        m_progress = nullptr;
    }
    const QString ini = Var().IniFileName;
    const QString name = m_packages.isEmpty() ? QString() : NormalisePackageName(m_packages.last());
    const QString package = updateDir() + name;
    if (name.isEmpty() || !IsSafeRelativePath(name) || !QFileInfo(package).isFile()) {
        WriteIni(ini, kConfiguration, QStringLiteral("LastVersionDownload"), QStringLiteral("1.0.0.0"));
        warn(QStringLiteral("File ") + name + QStringLiteral(" tidak ada..., silahkan ulangi kembali..."));
        return done();
    }
    WriteIni(ini, kConfiguration, QStringLiteral("LastVersionDownload"), m_version);
    inform(QStringLiteral("Proses Extract file ") + name);
    // A setup left by an earlier update is removed first, so afterPause only finds one unpacked
    // from this package.
    QFile::remove(updateDir() + SetupProgramName(programBaseName));

    const ExtractResult extracted = ExtractZipSafely(package, updateDir());
    if (extracted.ok)
        inform(QStringLiteral("Proses Extract file ") + name + QStringLiteral(" selesai..."));
    else
        warn(QStringLiteral("Proses Extract file ") + name + QStringLiteral(" gagal...!"));
    const QString version = m_version;
    // The pause is tied to this object, so it is dropped if the updater is destroyed meanwhile.
    QTimer::singleShot(pauseBeforeSetupMs, this, [this, ok = extracted.ok, version] { afterPause(ok, version); });
}

void AutoUpdater::afterPause(bool extracted, const QString& version)
{
    if (!extracted) {
        warn(QStringLiteral("Update gagal...!"));
        return done();
    }
    const QString setup = updateDir() + SetupProgramName(programBaseName);
    // With no setup in the package, the check ends without a notice.
    if (!QFileInfo(setup).isFile())
        return done();
    const QString e = programFileName;
    const bool yes =
        ShowNotice(NoticeQuestion, QStringLiteral("System akan menutup semua Aplikasi ") + e +
                                       QStringLiteral(" yang masih aktif") + QStringLiteral("\r\n") +
                                       QStringLiteral("dan menjalankan Setup Aplikasi ") + e +
                                       QStringLiteral(" Versi ") + version + QStringLiteral("\r\n") +
                                       QStringLiteral("dan pastikan pekerjaan anda telah tersimpan..., Lanjutkan ?"));
    if (!yes)
        return done();
    // No lock rows named "LOGIN_" + OS user are deleted here: this program
    // never makes such rows (its own are "LOGIN_TVX_SUPPORT_" + login).
    if (StartProgram(setup)) {
        // done emits finished before endProgram runs.
        done();
        if (endProgram)
            endProgram();
        return;
    }
    warn(SetupNotStartedText(SetupProgramName(programBaseName)));
    done();
}

void AutoUpdater::done()
{
    if (m_progress) {
        m_progress->deleteLater();
        m_progress = nullptr;
    }
    // Clearing m_busy lets the next timer tick start a new check.
    m_busy = false;
    emit finished();
}

} // namespace tvx
