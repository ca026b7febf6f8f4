#include "shell/AutoUpdater.h"
#include "FileHttpServer.h"
#include "shell/MaintenanceActions.h"
#include "ScreenFixture.h"
#include "shell/Tfr_TVXSupport.h"
#include "foundation/config/IniFile.h"
#include "foundation/config/InstallSettings.h"
#include "foundation/config/Session.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProgressDialog>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

using namespace tvx;
using namespace tvx::test;

namespace {

const QString kSetupScript = "#!/bin/sh\necho ran > \"$(dirname \"$0\")/../setup-ran.txt\"\n";

QString sha256(const QByteArray& data)
{
    return QString::fromLatin1(QCryptographicHash::hash(data, QCryptographicHash::Sha256).toHex());
}

QByteArray zipBytes(const QString& dir, const QList<ZipEntry>& entries)
{
    const QString path = dir + "made.zip";
    EXPECT_TRUE(WriteZip(path, entries));
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    const QByteArray bytes = f.readAll();
    f.close();
    QFile::remove(path);
    return bytes;
}

struct Notice {
    int kind;
    QString text;
    bool operator==(const Notice&) const = default;
};

} // namespace

class Updater : public ScreenFixture {
protected:
    void SetUp() override
    {
        ScreenFixture::SetUp();
        RegisterMaintenanceActions();
        Tfr_TVXSupport::UpdateRequested = false;
        window = std::make_unique<Tfr_TVXSupport>();
        updater = new AutoUpdater(window->TimerUpdater, Tfr_TVXSupport::UpdateRequested, window.get());
        updater->installedVersion = "1.0.3.0";
        updater->programBaseName = "TVXSupport";
        updater->programFileName = "TVXSupport.exe";
        updater->pauseBeforeSetupMs = 0;
        updater->endProgram = [this] { ++ended; };
        WriteIni(Var().IniFileName, "Configuration", "LinkUpdate", server.hostAndPort());
    }
    void TearDown() override
    {
        window.reset();
        Tfr_TVXSupport::SetUpdaterStep(nullptr);
        Tfr_TVXSupport::UpdateRequested = false;
        ScreenFixture::TearDown();
    }

    // The server's descriptor; hashes as given (empty: none published).
    void publish(const QString& version, const QStringList& names, const QList<QByteArray>& contents,
                 const QStringList& hashes)
    {
        QString ini = "[TVXSupport]\r\nVersion=" + version + "\r\nJumlahFiles=" + QString::number(names.size()) + "\r\n";
        for (int k = 0; k < names.size(); ++k) {
            ini += QString::number(k + 1) + "=" + names[k] + "\r\n";
            if (!hashes.value(k).isEmpty())
                ini += "SHA256_" + QString::number(k + 1) + "=" + hashes[k] + "\r\n";
            server.files["/upload/updater/" + QString(names[k]).replace('\\', '/')] = contents[k];
        }
        server.files["/upload/updater/updateTVXSupport.ini"] = ini.toUtf8();
    }
    void publishSigned(const QString& version, const QStringList& names, const QList<QByteArray>& contents)
    {
        QStringList hashes;
        for (const QByteArray& c : contents)
            hashes << sha256(c);
        publish(version, names, contents, hashes);
    }

    // One tick of TimerUpdater, to its end.
    void tick()
    {
        QSignalSpy done(updater, &AutoUpdater::finished);
        window->TimerUpdaterTimer();
        if (updater->busy()) {
            ASSERT_TRUE(done.wait(20000));
        }
    }

    QList<Notice> notices()
    {
        QList<Notice> out;
        for (const auto& n : m_notifier->notices)
            out.push_back({n.kind, n.text});
        return out;
    }
    QString lastVersionDownload() { return ReadIni(Var().IniFileName, "Configuration", "LastVersionDownload", "-"); }
    bool exists(const QString& relative) const { return QFileInfo::exists(m_dir + relative); }
    QStringList packageRequests() const
    {
        QStringList out;
        for (const QString& p : server.requested) {
            if (!p.endsWith(".ini"))
                out << p;
        }
        return out;
    }

    FileHttpServer server;
    std::unique_ptr<Tfr_TVXSupport> window;
    AutoUpdater* updater = nullptr;
    int ended = 0;
};

// A newer version: both packages are fetched after the question, only the
// last one is unpacked, and the setup program in it is started before the
// program ends.
TEST_F(Updater, NewerVersionIsDownloadedUnpackedAndItsSetupStarted)
{
    const QByteArray lib = zipBytes(m_dir, {{"a.txt", "library"}});
    const QByteArray setup = zipBytes(m_dir, {{"TVXSupportSetup", kSetupScript.toUtf8()}, {"readme.txt", "v4"}});
    publishSigned("1.0.4.0", {"lib\\a.zip", "AppSetup.zip"}, {lib, setup});
    window->TimerUpdater->start(1000);
    m_notifier->answerNext(true);
    m_notifier->answerNext(true);

    tick();

    EXPECT_EQ(m_notifier->questions,
              QStringList({"Versi Terbaru telah tersedia, Download Update sekarang ?",
                           "System akan menutup semua Aplikasi TVXSupport.exe yang masih aktif\r\n"
                           "dan menjalankan Setup Aplikasi TVXSupport.exe Versi 1.0.4.0\r\n"
                           "dan pastikan pekerjaan anda telah tersimpan..., Lanjutkan ?"}));
    EXPECT_EQ(notices(), QList<Notice>({{1, "Proses Download file lib/a.zip selesai..."},
                                        {1, "Proses Download file AppSetup.zip selesai..."},
                                        {1, "Proses Extract file AppSetup.zip"},
                                        {1, "Proses Extract file AppSetup.zip selesai..."}}));
    EXPECT_EQ(packageRequests(), QStringList({"/upload/updater/lib/a.zip", "/upload/updater/AppSetup.zip"}));
    EXPECT_TRUE(exists("Backup/lib"));
    EXPECT_TRUE(exists("lib"));
    EXPECT_TRUE(exists("update/lib/a.zip"));
    EXPECT_FALSE(exists("update/a.txt")); // earlier packages are not unpacked
    EXPECT_TRUE(exists("update/readme.txt"));
    EXPECT_TRUE(exists("update.ini"));
    EXPECT_EQ(lastVersionDownload(), "1.0.4.0");
    EXPECT_TRUE(Tfr_TVXSupport::UpdateRequested);
    EXPECT_FALSE(window->TimerUpdater->isActive());
    EXPECT_EQ(window->TimerUpdater->interval(), 3600000);
    EXPECT_EQ(ended, 1);
    QTRY_VERIFY_WITH_TIMEOUT(exists("setup-ran.txt"), 10000);
}

// The versions decide: numeric order, and an equal version only with the
// manual check (a forced update). Every question here is answered No.
TEST_F(Updater, VersionsDecideWhetherTheUpdateIsOffered)
{
    struct Case {
        const char* installed;
        const char* offered;
        bool manual;
        const char* question; // nullptr: none, the up-to-date notice instead
    };
    const Case cases[] = {
        {"1.0.4.0", "1.0.4.0", false, nullptr},
        {"1.0.4.0", "1.0.4.0", true, "Anda telah menggunakan Versi Terbaru, Download Force Update sekarang ?"},
        {"1.0.10.0", "1.0.9.0", false, nullptr},
        {"1.0.9.0", "1.0.10.0", false, "Versi Terbaru telah tersedia, Download Update sekarang ?"},
    };
    const QByteArray setup = zipBytes(m_dir, {{"TVXSupportSetup", kSetupScript.toUtf8()}});
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.installed) + " / " + c.offered);
        m_notifier->notices.clear();
        m_notifier->questions.clear();
        server.requested.clear();
        Tfr_TVXSupport::UpdateRequested = false;
        publishSigned(c.offered, {"AppSetup.zip"}, {setup});
        updater->installedVersion = c.installed;
        if (c.question)
            m_notifier->answerNext(false);
        if (c.manual)
            window->bt_cek_updateClick();
        tick();
        if (c.question) {
            EXPECT_EQ(m_notifier->questions, QStringList({c.question}));
            EXPECT_TRUE(m_notifier->notices.isEmpty());
        } else {
            EXPECT_TRUE(m_notifier->questions.isEmpty());
            EXPECT_EQ(notices(), QList<Notice>({{1, QString("Anda sudah menggunakan Versi Terbaru (") + c.installed + ")"}}));
        }
        EXPECT_EQ(server.requested, QStringList({"/upload/updater/updateTVXSupport.ini"}));
        EXPECT_FALSE(exists("update/AppSetup.zip"));
    }
}

// A package whose content differs from its published hash is deleted
// before anything is unpacked, and nothing is started.
TEST_F(Updater, TamperedPackageIsRefused)
{
    const QByteArray setup = zipBytes(m_dir, {{"TVXSupportSetup", kSetupScript.toUtf8()}});
    publishSigned("1.0.4.0", {"AppSetup.zip"}, {setup});
    server.files["/upload/updater/AppSetup.zip"] = zipBytes(m_dir, {{"TVXSupportSetup", "#!/bin/sh\necho evil\n"}});
    m_notifier->answerNext(true);

    tick();

    EXPECT_EQ(notices(), QList<Notice>({{2, AutoUpdater::HashMismatchText("AppSetup.zip")},
                                        {1, "Proses Download file AppSetup.zip selesai..."},
                                        {2, "File AppSetup.zip tidak ada..., silahkan ulangi kembali..."}}));
    EXPECT_FALSE(exists("update/AppSetup.zip"));
    EXPECT_FALSE(exists("update/TVXSupportSetup"));
    EXPECT_EQ(lastVersionDownload(), "1.0.0.0");
    EXPECT_EQ(ended, 0);
}

// A package with an entry that would land outside the update folder is not
// unpacked at all; the update fails and nothing is started.
TEST_F(Updater, PackageWithEscapingEntryIsNotUnpacked)
{
    for (const char* escaping : {"../x", "/etc/tvx-updater-test-x"}) {
        SCOPED_TRACE(escaping);
        m_notifier->notices.clear();
        const QByteArray setup =
            zipBytes(m_dir, {{"TVXSupportSetup", kSetupScript.toUtf8()}, {escaping, "evil"}});
        publishSigned("1.0.4.0", {"AppSetup.zip"}, {setup});
        m_notifier->answerNext(true);

        tick();

        EXPECT_EQ(notices(), QList<Notice>({{1, "Proses Download file AppSetup.zip selesai..."},
                                            {1, "Proses Extract file AppSetup.zip"},
                                            {2, "Proses Extract file AppSetup.zip gagal...!"},
                                            {2, "Update gagal...!"}}));
        EXPECT_FALSE(exists("update/TVXSupportSetup"));
        EXPECT_FALSE(exists("x"));
        EXPECT_FALSE(QFileInfo::exists("/etc/tvx-updater-test-x"));
        EXPECT_EQ(ended, 0);
    }
}

// The progress dialog's "Batal" stops the downloads: the package in
// progress and those after it are not kept, nothing is unpacked.
TEST_F(Updater, CancelStopsTheDownloads)
{
    const QByteArray lib = zipBytes(m_dir, {{"a.txt", "library"}});
    const QByteArray setup = zipBytes(m_dir, {{"TVXSupportSetup", kSetupScript.toUtf8()}});
    publishSigned("1.0.4.0", {"lib\\a.zip", "AppSetup.zip"}, {lib, setup});
    QDir().mkpath(m_dir + "update");
    QFile stale(m_dir + "update/AppSetup.zip"); // an earlier run's download
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.write(setup);
    stale.close();
    server.held << "/upload/updater/lib/a.zip";
    m_notifier->answerNext(true);
    QSignalSpy done(updater, &AutoUpdater::finished);

    window->TimerUpdaterTimer();
    QTRY_VERIFY_WITH_TIMEOUT(server.requested.contains("/upload/updater/lib/a.zip"), 10000);
    auto* progress = window->findChild<QProgressDialog*>();
    ASSERT_NE(progress, nullptr);
    EXPECT_TRUE(progress->isVisible());
    auto* batal = progress->findChild<QPushButton*>();
    ASSERT_NE(batal, nullptr);
    EXPECT_EQ(batal->text(), "Batal");
    batal->click();
    if (updater->busy()) {
        ASSERT_TRUE(done.wait(10000));
    }
    EXPECT_EQ(done.count(), 1);

    EXPECT_EQ(notices(), QList<Notice>({{1, "Proses Download file lib/a.zip gagal...!"},
                                        {1, "Proses Download file lib/a.zip selesai..."},
                                        {2, "File AppSetup.zip tidak ada..., silahkan ulangi kembali..."}}));
    EXPECT_FALSE(exists("update/AppSetup.zip"));
    EXPECT_FALSE(exists("update/TVXSupportSetup"));
    EXPECT_EQ(packageRequests(), QStringList({"/upload/updater/lib/a.zip"}));
    EXPECT_EQ(ended, 0);
}

// The server cannot be reached: the descriptor stored by an earlier check
// decides, and the failed downloads are reported.
TEST_F(Updater, UnreachableServerFallsBackToTheStoredDescriptor)
{
    const QByteArray setup = zipBytes(m_dir, {{"TVXSupportSetup", kSetupScript.toUtf8()}});
    QFile stored(m_dir + "update.ini");
    ASSERT_TRUE(stored.open(QIODevice::WriteOnly));
    stored.write(("[TVXSupport]\r\nVersion=1.0.5.0\r\nJumlahFiles=1\r\n1=AppSetup.zip\r\nSHA256_1=" +
                  sha256(setup) + "\r\n").toUtf8());
    stored.close();
    server.stop();
    m_notifier->answerNext(true);

    tick();

    EXPECT_EQ(m_notifier->questions, QStringList({"Versi Terbaru telah tersedia, Download Update sekarang ?"}));
    EXPECT_EQ(notices(), QList<Notice>({{1, "Proses Download file AppSetup.zip gagal...!"},
                                        {1, "Proses Download file AppSetup.zip selesai..."},
                                        {2, "File AppSetup.zip tidak ada..., silahkan ulangi kembali..."}}));
    EXPECT_TRUE(exists("update.ini"));
    EXPECT_EQ(lastVersionDownload(), "1.0.0.0");
}

// A descriptor without hashes is refused unless the installation allows
// unverified updates; then the question says the package is not verified.
TEST_F(Updater, UnverifiedPackagesOnlyWhereAllowed)
{
    const QByteArray setup = zipBytes(m_dir, {{"TVXSupportSetup", kSetupScript.toUtf8()}});
    publish("1.0.4.0", {"AppSetup.zip"}, {setup}, {});

    tick();
    EXPECT_EQ(notices(), QList<Notice>({{2, AutoUpdater::NoHashText()}}));
    EXPECT_TRUE(packageRequests().isEmpty());

    m_notifier->notices.clear();
    ASSERT_TRUE(SetInstallValue(Var().IniFileName, "AllowUnverifiedUpdate", "1"));
    m_notifier->answerNext(false);
    tick();
    EXPECT_EQ(m_notifier->questions, QStringList({"Versi Terbaru telah tersedia, Download Update sekarang ?\r\n" +
                                                  AutoUpdater::UnverifiedText()}));
    EXPECT_TRUE(packageRequests().isEmpty());
}

// Offline: the warning at every tick, the timer keeps running, nothing is
// fetched.
TEST_F(Updater, OfflineWarnsAndKeepsTheTimer)
{
    m_pc->online = false;
    window->bt_cek_updateClick();
    window->TimerUpdaterTimer();
    window->TimerUpdaterTimer();
    EXPECT_EQ(m_notifier->texts(NoticeWarning),
              QStringList(2, "Error Connection, Anda tidak terhubung ke internet...!"));
    EXPECT_TRUE(window->TimerUpdater->isActive());
    EXPECT_EQ(window->TimerUpdater->interval(), 1000);
    EXPECT_TRUE(server.requested.isEmpty());
}
