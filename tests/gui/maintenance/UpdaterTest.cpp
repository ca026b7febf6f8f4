#include "FileHttpServer.h"
#include "ScreenFixture.h"
#include "foundation/config/IniFile.h"
#include "foundation/config/InstallSettings.h"
#include "foundation/config/Session.h"
#include "shell/AutoUpdater.h"
#include "shell/MaintenanceActions.h"
#include "shell/Tfr_TVXSupport.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <csignal>
#include <functional>
#ifdef Q_OS_UNIX
#include <sys/resource.h>
#endif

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

QString script(const char* name) { return qEnvironmentVariable("TVX_SOURCE_DIR") + "/scripts/" + name; }

// scripts/sign-update with its arguments; its standard output.
QByteArray signUpdate(const QStringList& args)
{
    QProcess p;
    p.start(script("sign-update"), args);
    EXPECT_TRUE(p.waitForFinished(30000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    return p.readAllStandardOutput().trimmed();
}

// A key pair made by the signing script, as the bank makes its own.
struct SigningKey {
    QString privateFile;
    QString publicKey; // the value of [Installation] UpdatePublicKey
    static SigningKey Make(const QString& name)
    {
        SigningKey k;
        k.privateFile = ScratchDir("updater-" + name) + "bank.pem";
        k.publicKey = QString::fromLatin1(signUpdate({"--new-key", k.privateFile}));
        return k;
    }
    // The signature file's text for any text, made with openssl alone (the
    // script refuses to sign a descriptor without its hashes).
    QByteArray signRaw(const QByteArray& text) const
    {
        const QString dir = QFileInfo(privateFile).absolutePath();
        QFile f(dir + "/raw.txt");
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
        f.close();
        QProcess p;
        p.start("openssl", {"pkeyutl", "-sign", "-inkey", privateFile, "-rawin", "-in", dir + "/raw.txt"});
        EXPECT_TRUE(p.waitForFinished(30000));
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
        return p.readAllStandardOutput().toBase64() + "\n";
    }
    // The signature file's text for a descriptor, made by the script.
    QByteArray sign(const QByteArray& descriptor) const
    {
        const QString file = QFileInfo(privateFile).absolutePath() + "/updateTVXSupport.ini";
        QFile f(file);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(descriptor);
        f.close();
        signUpdate({"--key", privateFile, file});
        QFile sig(file + ".sig");
        EXPECT_TRUE(sig.open(QIODevice::ReadOnly));
        return sig.readAll();
    }
};

} // namespace

class Updater : public ScreenFixture {
protected:
    static void SetUpTestSuite()
    {
        s_bank = SigningKey::Make("bank");
        s_other = SigningKey::Make("other");
    }

    void SetUp() override
    {
        ScreenFixture::SetUp();
        ASSERT_TRUE(SetInstallValue(Var().IniFileName, "UpdatePublicKey", s_bank.publicKey));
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

    // The server's descriptor, unsigned; hashes as given (empty: none
    // published); extra lines of the section (e.g. "Force=1").
    QByteArray publish(const QString& version, const QStringList& names, const QList<QByteArray>& contents,
                       const QStringList& hashes, const QString& extra = QString())
    {
        QString ini =
            "[TVXSupport]\r\nVersion=" + version + "\r\nJumlahFiles=" + QString::number(names.size()) + "\r\n";
        for (int k = 0; k < names.size(); ++k) {
            ini += QString::number(k + 1) + "=" + names[k] + "\r\n";
            if (!hashes.value(k).isEmpty())
                ini += "SHA256_" + QString::number(k + 1) + "=" + hashes[k] + "\r\n";
            server.files["/upload/updater/" + QString(names[k]).replace('\\', '/')] = contents[k];
        }
        ini += extra;
        server.files["/upload/updater/updateTVXSupport.ini"] = ini.toUtf8();
        server.files.remove("/upload/updater/updateTVXSupport.ini.sig");
        return ini.toUtf8();
    }
    // The descriptor with every package's hash, signed with the bank's key
    // (or the key given) by the signing script.
    void publishSigned(const QString& version, const QStringList& names, const QList<QByteArray>& contents,
                       const QString& extra = QString(), const SigningKey& key = s_bank)
    {
        QStringList hashes;
        for (const QByteArray& c : contents)
            hashes << sha256(c);
        const QByteArray descriptor = publish(version, names, contents, hashes, extra);
        server.files["/upload/updater/updateTVXSupport.ini.sig"] = key.sign(descriptor);
    }
    QStringList descriptorRequests() const { return server.requested.filter("/upload/updater/updateTVXSupport.ini"); }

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
            if (!p.endsWith(".ini") && !p.endsWith(".ini.sig"))
                out << p;
        }
        return out;
    }

    static inline SigningKey s_bank;
    static inline SigningKey s_other;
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

// The versions decide: numeric order, an equal version only with the
// manual check (a forced update), an older one never unless the signed
// descriptor forces it. Every question here is answered No.
TEST_F(Updater, VersionsDecideWhetherTheUpdateIsOffered)
{
    struct Case {
        const char* installed;
        const char* offered;
        bool manual;
        const char* extra;     // further lines of the descriptor
        QString question;      // empty: none
        QList<Notice> notices; // what is said instead
    };
    const QString latest = "Anda sudah menggunakan Versi Terbaru (";
    const QList<Case> cases = {
        {"1.0.4.0", "1.0.4.0", false, "", {}, {{1, latest + "1.0.4.0)"}}},
        {"1.0.4.0", "1.0.4.0", true, "", "Anda telah menggunakan Versi Terbaru, Download Force Update sekarang ?", {}},
        {"1.0.10.0", "1.0.9.0", false, "", {}, {{1, latest + "1.0.10.0)"}}},
        {"1.0.9.0", "1.0.10.0", false, "", "Versi Terbaru telah tersedia, Download Update sekarang ?", {}},
        // An older version is never downloaded without the question: refused.
        {"1.0.10.0", "1.0.9.0", true, "", {}, {{2, AutoUpdater::OlderVersionText("1.0.9.0", "1.0.10.0")}}},
        // Forced by the bank, it is offered, at login too.
        {"1.0.10.0",
         "1.0.9.0",
         true,
         "Force=1\r\n",
         AutoUpdater::ForcedOlderVersionQuestion("1.0.9.0", "1.0.10.0"),
         {}},
        {"1.0.10.0",
         "1.0.9.0",
         false,
         "Force=1\r\n",
         AutoUpdater::ForcedOlderVersionQuestion("1.0.9.0", "1.0.10.0"),
         {}},
    };
    const QByteArray setup = zipBytes(m_dir, {{"TVXSupportSetup", kSetupScript.toUtf8()}});
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.installed) + " / " + c.offered + (c.manual ? " manual " : " ") + c.extra);
        m_notifier->notices.clear();
        m_notifier->questions.clear();
        server.requested.clear();
        Tfr_TVXSupport::UpdateRequested = false;
        publishSigned(c.offered, {"AppSetup.zip"}, {setup}, c.extra);
        updater->installedVersion = c.installed;
        if (!c.question.isEmpty())
            m_notifier->answerNext(false);
        if (c.manual)
            window->bt_cek_updateClick();
        tick();
        EXPECT_EQ(m_notifier->questions, c.question.isEmpty() ? QStringList() : QStringList{c.question});
        EXPECT_EQ(notices(), c.notices);
        EXPECT_TRUE(packageRequests().isEmpty());
        EXPECT_FALSE(exists("update/AppSetup.zip"));
    }
}

// Whoever answers for the update host (the link is plain HTTP) can hand out
// a higher version with packages and hashes that match each other; without
// the bank's signature nothing is fetched and nothing runs. So too a signed
// descriptor changed afterwards, or one signed with another key.
TEST_F(Updater, OnlyADescriptorTheBankSignedIsTaken)
{
    const QByteArray evil =
        zipBytes(m_dir, {{"TVXSupportSetup", "#!/bin/sh\necho evil > \"$(dirname \"$0\")/../evil.txt\"\n"}});
    const QString hash = sha256(evil);
    struct Case {
        const char* what;
        std::function<void()> publishIt;
    };
    const QList<Case> cases = {
        {"unsigned, hashes matching", [&] { publish("9.9.9.9", {"AppSetup.zip"}, {evil}, {hash}); }},
        {"signed with another key", [&] { publishSigned("9.9.9.9", {"AppSetup.zip"}, {evil}, {}, s_other); }},
        {"signed, then the version raised",
         [&] {
             publishSigned("1.0.4.0", {"AppSetup.zip"}, {evil});
             QByteArray& d = server.files["/upload/updater/updateTVXSupport.ini"];
             d.replace("Version=1.0.4.0", "Version=9.9.9.9");
         }},
        {"signature of nothing",
         [&] {
             publish("9.9.9.9", {"AppSetup.zip"}, {evil}, {hash});
             server.files["/upload/updater/updateTVXSupport.ini.sig"] = "AAAA\n";
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_notifier->notices.clear();
        server.requested.clear();
        c.publishIt();
        window->bt_cek_updateClick();
        tick();
        EXPECT_EQ(notices(), QList<Notice>({{2, AutoUpdater::NoSignatureText()}}));
        EXPECT_TRUE(m_notifier->questions.isEmpty());
        EXPECT_TRUE(packageRequests().isEmpty());
        EXPECT_EQ(ended, 0);
        EXPECT_FALSE(exists("evil.txt"));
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
        const QByteArray setup = zipBytes(m_dir, {{"TVXSupportSetup", kSetupScript.toUtf8()}, {escaping, "evil"}});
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
// (with its signature) decides, and the failed downloads are reported.
TEST_F(Updater, UnreachableServerFallsBackToTheStoredDescriptor)
{
    const QByteArray setup = zipBytes(m_dir, {{"TVXSupportSetup", kSetupScript.toUtf8()}});
    const QByteArray descriptor =
        ("[TVXSupport]\r\nVersion=1.0.5.0\r\nJumlahFiles=1\r\n1=AppSetup.zip\r\nSHA256_1=" + sha256(setup) + "\r\n")
            .toUtf8();
    for (const auto& [file, bytes] : {std::pair{QString("update.ini"), descriptor},
                                      std::pair{QString("update.ini.sig"), s_bank.sign(descriptor)}}) {
        QFile stored(m_dir + file);
        ASSERT_TRUE(stored.open(QIODevice::WriteOnly));
        stored.write(bytes);
    }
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

// Without the signature's key on the installation nothing is taken; a
// signed descriptor without hashes neither. In a lab (AllowUnverifiedUpdate)
// an unsigned descriptor goes through and the question says so.
TEST_F(Updater, UnverifiedUpdatesOnlyInALabAndSaidSo)
{
    const QByteArray setup = zipBytes(m_dir, {{"TVXSupportSetup", kSetupScript.toUtf8()}});
    publishSigned("1.0.4.0", {"AppSetup.zip"}, {setup});
    ASSERT_TRUE(SetInstallValue(Var().IniFileName, "UpdatePublicKey", ""));
    tick();
    EXPECT_EQ(notices(), QList<Notice>({{2, AutoUpdater::NoPublicKeyText()}}));
    EXPECT_TRUE(packageRequests().isEmpty());

    m_notifier->notices.clear();
    ASSERT_TRUE(SetInstallValue(Var().IniFileName, "UpdatePublicKey", s_bank.publicKey));
    const QByteArray unhashed = publish("1.0.4.0", {"AppSetup.zip"}, {setup}, {});
    server.files["/upload/updater/updateTVXSupport.ini.sig"] = s_bank.signRaw(unhashed);
    tick();
    EXPECT_EQ(notices(), QList<Notice>({{2, AutoUpdater::NoHashText()}}));
    EXPECT_TRUE(packageRequests().isEmpty());

    m_notifier->notices.clear();
    publish("1.0.4.0", {"AppSetup.zip"}, {setup}, {});
    ASSERT_TRUE(SetInstallValue(Var().IniFileName, "AllowUnverifiedUpdate", "1"));
    m_notifier->answerNext(false);
    tick();
    EXPECT_EQ(m_notifier->questions, QStringList({"Versi Terbaru telah tersedia, Download Update sekarang ?\r\n" +
                                                  AutoUpdater::UnverifiedText()}));
    EXPECT_TRUE(packageRequests().isEmpty());
}

// A link that names https is reached over TLS (here a plain server sees the
// handshake instead of a request).
TEST_F(Updater, AnHttpsLinkIsReachedOverTls)
{
    WriteIni(Var().IniFileName, "Configuration", "LinkUpdate", "https://" + server.hostAndPort());
    tick();
    ASSERT_FALSE(server.notHttp.isEmpty());
    EXPECT_EQ(server.notHttp.first().left(2), QByteArray("\x16\x03")); // a TLS handshake record
    EXPECT_TRUE(server.requested.isEmpty()) << "nothing was asked in clear";
}

// "Check Update" pressed again while a check runs starts no second check,
// then or after the first ends.
TEST_F(Updater, ASecondCheckDuringARunStartsNoSecondCheck)
{
    const QByteArray setup = zipBytes(m_dir, {{"TVXSupportSetup", kSetupScript.toUtf8()}});
    publishSigned("1.0.4.0", {"AppSetup.zip"}, {setup});
    server.held << "/upload/updater/AppSetup.zip";
    m_notifier->answerNext(true);
    QSignalSpy done(updater, &AutoUpdater::finished);
    window->bt_cek_updateClick();
    window->TimerUpdaterTimer();
    QTRY_VERIFY_WITH_TIMEOUT(server.requested.contains("/upload/updater/AppSetup.zip"), 10000);

    window->bt_cek_updateClick();
    window->TimerUpdaterTimer(); // its tick while the first check runs
    EXPECT_FALSE(window->TimerUpdater->isActive());
    auto* progress = window->findChild<QProgressDialog*>();
    ASSERT_NE(progress, nullptr);
    progress->findChild<QPushButton*>()->click();
    if (updater->busy()) {
        ASSERT_TRUE(done.wait(10000));
    }
    QTest::qWait(2500); // a timer left running would have ticked by now
    EXPECT_EQ(done.count(), 1);
    EXPECT_EQ(descriptorRequests(),
              QStringList({"/upload/updater/updateTVXSupport.ini", "/upload/updater/updateTVXSupport.ini.sig"}));
}

#ifdef Q_OS_UNIX
// The disk takes no more of the package (the file size limit stands for a
// full disk): the download fails and says so, and nothing cut short is kept.
TEST_F(Updater, AFailedWriteFailsTheDownload)
{
    QByteArray big(3 * 1024 * 1024, '\0');
    for (int i = 0; i < big.size(); ++i)
        big[i] = char((i * 7919) % 251);
    publishSigned("1.0.4.0", {"AppSetup.zip"}, {big});
    m_notifier->answerNext(true);
    const auto handler = std::signal(SIGXFSZ, SIG_IGN); // a write past the limit fails instead of ending the test
    rlimit before{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
    rlimit limit = before;
    limit.rlim_cur = 1024 * 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
    tick();
    setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, handler);

    EXPECT_EQ(notices(), QList<Notice>({{1, "Proses Download file AppSetup.zip gagal...!"},
                                        {1, "Proses Download file AppSetup.zip selesai..."},
                                        {2, "File AppSetup.zip tidak ada..., silahkan ulangi kembali..."}}));
    EXPECT_FALSE(exists("update/AppSetup.zip"));
    EXPECT_EQ(ended, 0);
}
#endif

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
