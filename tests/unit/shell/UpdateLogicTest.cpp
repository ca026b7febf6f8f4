/*
 * Checks the update logic: part-by-part version comparison in both the updater and the login gate,
 * reading the update descriptor, package names and path checks, file hashing, and zip extraction
 * that writes all entries or none. Archives are built with WriteZip in temporary folders. The
 * refusal tests then list every file under the folder to prove that nothing was written.
 */
#include "shell/UpdateLogic.h"
#include "FileHttpServer.h"
#include "shell/LoginFlow.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tvx;
using tvx::test::WriteZip;
using tvx::test::ZipEntry;

TEST(UpdateLogic, VersionsCompareAsNumbersPartByPart)
{
    struct Case {
        const char* a;
        const char* b;
        int sign;
    };
    const Case cases[] = {
        {"1.0.10.0", "1.0.9.0", 1},  {"1.0.9.0", "1.0.10.0", -1}, {"1.0.3.5", "1.0.3.5", 0},
        {"2.0", "1.9.9.9", 1},       {"1.0", "1.0.0.0", 0},       {"1.0.0.1", "1.0", 1},
        {" 1.2.0.0 ", "1.2.0.0", 0}, {"10.0.0.0", "9.0.0.0", 1},
    };
    for (const Case& c : cases) {
        const int r = CompareVersions(c.a, c.b);
        // Only the sign of the result is compared, since its size is not fixed.
        EXPECT_EQ((r > 0) - (r < 0), c.sign) << c.a << " vs " << c.b;
    }
}

// The login's version gate orders versions the same way.
TEST(VersionGate, ComparesPartByPartAsNumbers)
{
    struct Case {
        const char* version;
        const char* other;
        bool before;
    };
    // An empty version sorts before any real one.
    const Case cases[] = {
        {"1.0.9.0", "1.0.10.0", true}, {"1.0.10.0", "1.0.9.0", false}, {"1.0.3.5", "1.0.3.5", false},
        {"1.0.3", "1.0.3.1", true},    {"1.0.3.0", "1.0.3", false},    {"2.0.0.0", "10.0.0.0", true},
        {"", "1.0.0.0", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(VersionSortsBefore(c.version, c.other), c.before) << c.version << " " << c.other;
}

TEST(UpdateLogic, DescriptorReadsOldFormatAndOptionalHashes)
{
    QTemporaryDir dir;
    const QString ini = dir.filePath("update.ini");
    QFile f(ini);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // An ini file with CRLF line ends, packages numbered 1 to JumlahFiles, an upper-case hash for
    // the second package only, and another program's section that must be ignored.
    f.write("[TVXSupport]\r\nVersion=1.0.4.0\r\nJumlahFiles=2\r\n1=lib\\a.zip\r\n2=AppSetup.zip\r\n"
            "SHA256_2=ABCDEF\r\n[Other]\r\nVersion=9.9.9.9\r\n");
    f.close();
    const UpdateDescriptor d = ReadUpdateDescriptor(ini, "TVXSupport");
    EXPECT_EQ(d.version, "1.0.4.0");
    EXPECT_EQ(d.packages, QStringList({"lib\\a.zip", "AppSetup.zip"}));
    // There is one hash per package, empty when none is given and lowercased otherwise, so a
    // single missing hash makes allHashed false.
    EXPECT_EQ(d.hashes, QStringList({"", "abcdef"}));
    EXPECT_FALSE(d.allHashed());

    const UpdateDescriptor missing = ReadUpdateDescriptor(ini, "NoSuchProgram");
    EXPECT_EQ(missing.version, "1.0.0.0");
    EXPECT_EQ(missing.packages, QStringList({"0"}));
}

TEST(UpdateLogic, PackageNamesAndPaths)
{
    // Backslashes become forward slashes and the folder keeps a trailing slash; a package at the
    // top level has no subfolder.
    EXPECT_EQ(PackageSubFolder("lib\\a.zip"), "lib/");
    EXPECT_EQ(PackageSubFolder("AppSetup.zip"), "");
    EXPECT_EQ(NormalisePackageName("\\lib\\a.zip"), "lib/a.zip");
    struct Case {
        const char* path;
        bool safe;
    };
    // Rejected: parent steps with either separator, absolute paths, drive letters with or without
    // a slash, and the empty path. ".." inside a name is allowed.
    const Case cases[] = {
        {"AppSetup.zip", true}, {"lib/a.zip", true}, {"x..y/z", true},  {"../x", false},
        {"a/../../x", false},   {"a\\..\\x", false}, {"/etc/x", false}, {"\\x", false},
        {"C:/x", false},        {"C:x", false},      {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsSafeRelativePath(c.path), c.safe) << c.path;
#ifdef Q_OS_WIN
    EXPECT_EQ(SetupProgramName("TVXSupport"), "TVXSupportSetup.exe");
#else
    EXPECT_EQ(SetupProgramName("TVXSupport"), "TVXSupportSetup");
#endif
}

TEST(UpdateLogic, Sha256OfFile)
{
    QTemporaryDir dir;
    QFile f(dir.filePath("p"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("abc");
    f.close();
    // The expected digest of the three bytes "abc" is in lowercase hex; a missing file gives an
    // empty string rather than a digest.
    EXPECT_EQ(Sha256OfFile(f.fileName()), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_EQ(Sha256OfFile(dir.filePath("none")), "");
}

TEST(UpdateLogic, ExtractionWritesEntriesIntoTheFolder)
{
    QTemporaryDir dir;
    const QString zip = dir.filePath("p.zip");
    // "doc/" is a folder entry with no content, so written lists only the two files.
    ASSERT_TRUE(WriteZip(zip, {{"TVXSupportSetup", "#!/bin/sh\n"}, {"doc/", ""}, {"doc/readme.txt", "hello"}}));
    const QString target = dir.filePath("update");
    QDir().mkpath(target);
    const ExtractResult r = ExtractZipSafely(zip, target);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(r.written, QStringList({"TVXSupportSetup", "doc/readme.txt"}));
    QFile readme(target + "/doc/readme.txt");
    ASSERT_TRUE(readme.open(QIODevice::ReadOnly));
    EXPECT_EQ(readme.readAll(), "hello");

    QFile junk(dir.filePath("junk.zip"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a zip");
    junk.close();
    EXPECT_FALSE(ExtractZipSafely(junk.fileName(), target).ok);
}

// An archive with one escaping entry is refused whole: not even its safe
// entries are written, inside or outside the folder.
TEST(UpdateLogic, ExtractionRefusesEntriesThatLeaveTheFolder)
{
    // Each archive puts a harmless entry first and the escaping one second. In the last archive
    // the third field is set and the entry's target climbs two levels.
    const QList<ZipEntry> bad[] = {
        {{"ok.txt", "1"}, {"../x", "evil"}},
        {{"ok.txt", "1"}, {"/etc/x", "evil"}},
        {{"ok.txt", "1"}, {"sub/../../x", "evil"}},
        {{"ok.txt", "1"}, {"C:/x", "evil"}},
        {{"ok.txt", "1"}, {"link", "../../outside", true}},
    };
    for (const QList<ZipEntry>& entries : bad) {
        QTemporaryDir dir;
        const QString zip = dir.filePath("p.zip");
        ASSERT_TRUE(WriteZip(zip, entries));
        // The target sits two levels deep, so "../../x", "sub/../../x" and the link target all
        // land inside dir, where the file listing would find them.
        const QString target = dir.filePath("a/b/update");
        QDir().mkpath(target);
        const ExtractResult r = ExtractZipSafely(zip, target);
        EXPECT_FALSE(r.ok) << entries[1].name.toStdString();
        EXPECT_FALSE(r.error.isEmpty());
        QStringList files;
        // Hidden and system files are listed too, so no written file can slip past; only the zip
        // may remain.
        QDirIterator it(dir.path(), QDir::Files | QDir::System | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext())
            files << QDir(dir.path()).relativeFilePath(it.next());
        EXPECT_EQ(files, QStringList({"p.zip"})) << entries[1].name.toStdString();
    }
}

// An entry whose stored name holds a NUL byte ("TVXSupportSetup\0x.txt")
// would be written under the name cut at the NUL, the setup program's:
// the archive is refused whole.
TEST(UpdateLogic, ExtractionRefusesANameWithANulByte)
{
    QTemporaryDir dir;
    const QString zip = dir.filePath("p.zip");
    // The placeholder name is 21 bytes, the same as the name with the NUL, so replacing bytes
    // keeps every offset and length in the headers valid.
    ASSERT_TRUE(WriteZip(zip, {{"readme.txt", "ok"}, {"TVXSupportSetupXx.txt", "#!/bin/sh\necho evil\n"}}));
    QFile file(zip);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    QByteArray bytes = file.readAll();
    // In the local header and in the central directory alike.
    ASSERT_EQ(bytes.count("TVXSupportSetupXx.txt"), 2);
    bytes.replace("TVXSupportSetupXx.txt", QByteArray("TVXSupportSetup\0x.txt", 21));
    // The content is written back from the start; its length is unchanged, so nothing needs
    // truncating.
    file.seek(0);
    file.write(bytes);
    file.close();

    const QString target = dir.filePath("update");
    QDir().mkpath(target);
    const ExtractResult r = ExtractZipSafely(zip, target);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.error.startsWith("unsafe entry")) << r.error.toStdString();
    // The folder is empty, so not even readme.txt, which comes first in the archive, was written.
    EXPECT_TRUE(QDir(target).isEmpty());
}
