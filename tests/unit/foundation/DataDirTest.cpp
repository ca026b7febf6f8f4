/*
 * Tests how the program chooses its data folder. It stays beside the program when that folder is
 * writable. Otherwise it moves to a user folder seeded with copies of the listed settings files,
 * and it falls back to the program folder when no user folder can be made. The fixture creates the
 * program folder and writes a settings file there before each test.
 */
#include "util/Files.h"

#include "TestDb.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace tvx;

namespace {

void writeText(const QString& path, const QByteArray& text)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text);
}

QByteArray readText(const QString& path)
{
    QFile f(path);
    // A missing file reads as a marker text, so a failed comparison shows the absence plainly.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

class DataDirTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QDir().mkpath(program));
        writeText(program + "TVXSupport.ini", "[KONEKSI_01]\r\nHost=db1\r\n");
    }

    // Member initialisers run before SetUp, so program and user already hold their paths when
    // SetUp uses them.
    QString root = test::ScratchDir(QStringLiteral("datadir"));
    QString program = root + QStringLiteral("Program Files/TVX Support/");
    QString user = root + QStringLiteral("AppData/TVXSupport");
    QStringList seeds = {QStringLiteral("TVXSupport.ini"), QStringLiteral("MaslaveMonitor.ini")};
};

TEST_F(DataDirTest, WritableProgramFolderKeepsEverythingBesideTheProgram)
{
    // The second argument says whether the program folder is writable. With true, nothing is
    // created at the user path.
    EXPECT_EQ(ChooseDataDir(program, true, user, seeds), QDir::toNativeSeparators(program));
    EXPECT_FALSE(QFileInfo::exists(user));
}

TEST_F(DataDirTest, ReadOnlyProgramFolderMovesToTheUserFolderWithACopyOfTheSettings)
{
    // The source is made read-only so the test can check that the copy is writable for the user
    // anyway.
    QFile::setPermissions(program + "TVXSupport.ini", QFileDevice::ReadOwner);

    const QString dir = ChooseDataDir(program, false, user, seeds);

    // The user folder is returned in native form with a trailing separator.
    EXPECT_EQ(dir, QDir::toNativeSeparators(user + u'/'));
    EXPECT_EQ(readText(user + "/TVXSupport.ini"), "[KONEKSI_01]\r\nHost=db1\r\n");
    EXPECT_TRUE(QFileInfo(user + "/TVXSupport.ini").permissions() & QFileDevice::WriteOwner)
        << "the user must be able to change the copied settings";
    EXPECT_FALSE(QFileInfo::exists(user + "/MaslaveMonitor.ini"))
        << "a seed file missing beside the program is not invented";
}

TEST_F(DataDirTest, LaterStartsKeepTheUsersOwnSettings)
{
    // The first call seeds the user folder. The second must keep the user's edited file but still
    // copy a seed file that appeared in between.
    ChooseDataDir(program, false, user, seeds);
    writeText(user + "/TVXSupport.ini", "[KONEKSI_01]\r\nHost=db2\r\n");
    writeText(program + "MaslaveMonitor.ini", "[Server1]\r\n");

    ChooseDataDir(program, false, user, seeds);

    EXPECT_EQ(readText(user + "/TVXSupport.ini"), "[KONEKSI_01]\r\nHost=db2\r\n");
    EXPECT_EQ(readText(user + "/MaslaveMonitor.ini"), "[Server1]\r\n")
        << "a seed file that appears later is still copied once";
}

TEST_F(DataDirTest, WithoutAUsableUserFolderTheProgramFolderStays)
{
    writeText(root + "not-a-folder", "x");
    // An empty user path, or one beneath a plain file where no folder can be made, keeps the
    // program folder.
    EXPECT_EQ(ChooseDataDir(program, false, QString(), seeds), QDir::toNativeSeparators(program));
    EXPECT_EQ(ChooseDataDir(program, false, root + "not-a-folder/TVXSupport", seeds),
              QDir::toNativeSeparators(program));
}

// Tried by creating a file, not read from permission bits: the kernel's
// /proc refuses new files even to root, whose permission checks always pass.
TEST_F(DataDirTest, WritableFolderIsFoundByTryingToWriteThere)
{
    EXPECT_TRUE(IsFolderWritable(program));
    EXPECT_EQ(QDir(program).entryList(QDir::Files | QDir::Hidden), QStringList{"TVXSupport.ini"})
        << "the probe leaves nothing behind";
    EXPECT_FALSE(IsFolderWritable(root + "missing"));
    // A path to a file is not a writable folder even though the file exists.
    EXPECT_FALSE(IsFolderWritable(program + "TVXSupport.ini"));
    EXPECT_FALSE(IsFolderWritable(QStringLiteral("/proc")));
}

} // namespace
