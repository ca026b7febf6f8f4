#include "config/IniFile.h"

#include "TestDb.h"

#include <QFile>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>

using namespace tvx;

namespace {

QByteArray readBytes(const QString& path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

class IniFileTest : public ::testing::Test {
protected:
    QString dir = test::ScratchDir(QStringLiteral("ini"));
    QString file = dir + QStringLiteral("TVXSupport.ini");
};

TEST_F(IniFileTest, ReadsDefaultsForMissingFileSectionKeyAndEmptyValue)
{
    EXPECT_EQ(ReadIni(file, "KONEKSI_01", "Port", "3306"), "3306");
    writeBytes(file, "[KONEKSI_01]\r\nPort=\r\nHost = db1 \r\n");
    EXPECT_EQ(ReadIni(file, "KONEKSI_01", "Port", "3306"), "3306");
    EXPECT_EQ(ReadIni(file, "KONEKSI_02", "Host", "localhost"), "localhost");
    EXPECT_EQ(ReadIni(file, "KONEKSI_01", "User", "x"), "x");
    EXPECT_EQ(ReadIni(file, "koneksi_01", "HOST", ""), "db1");
}

TEST_F(IniFileTest, WriteKeepsEveryOtherLineCommentAndOrder)
{
    const QByteArray before = "; installed by IT\r\n[Configuration]\r\nSkin=WLM (internal)\r\n"
                              "\r\n[KONEKSI_01]\r\nName=Pusat\r\n; note\r\nHost=10.0.0.5\r\n";
    writeBytes(file, before);
    ASSERT_TRUE(WriteIni(file, "configuration", "SKIN", "Office"));
    ASSERT_TRUE(WriteIni(file, "Configuration", "User", "andi"));
    ASSERT_TRUE(WriteIni(file, "KONEKSI_02", "Name", "Cabang"));
    EXPECT_EQ(readBytes(file),
              "; installed by IT\r\n[Configuration]\r\nSKIN=Office\r\nUser=andi\r\n"
              "\r\n[KONEKSI_01]\r\nName=Pusat\r\n; note\r\nHost=10.0.0.5\r\n"
              "\r\n[KONEKSI_02]\r\nName=Cabang\r\n");
}

TEST_F(IniFileTest, WriteCreatesTheFile)
{
    ASSERT_TRUE(WriteIni(file, "Configuration", "KoneksiDefault", "2"));
    EXPECT_EQ(readBytes(file), "[Configuration]\r\nKoneksiDefault=2\r\n");
}

TEST_F(IniFileTest, DeletesKeysAndErasesSections)
{
    writeBytes(file, "[A]\nx=1\ny=2\n[SID]\nk=v\n[B]\nz=3\n");
    EXPECT_TRUE(DeleteIniKey(file, "a", "X"));
    EXPECT_TRUE(EraseIniSection(file, "sid"));
    EXPECT_TRUE(DeleteIniKey(file, "missing", "x"));
    EXPECT_EQ(readBytes(file), "[A]\ny=2\n[B]\nz=3\n");
}

TEST_F(IniFileTest, KeepsTheWindowsCodePageOfAnExistingFile)
{
    writeBytes(file, "[KONEKSI_01]\r\nName=Kantor Pusat \xE9\x80\r\n");
    EXPECT_EQ(ReadIni(file, "KONEKSI_01", "Name", ""), QString::fromUtf8("Kantor Pusat é€"));
    ASSERT_TRUE(WriteIni(file, "KONEKSI_01", "Host", "srv"));
    EXPECT_EQ(readBytes(file), "[KONEKSI_01]\r\nName=Kantor Pusat \xE9\x80\r\nHost=srv\r\n");
}

TEST_F(IniFileTest, FailedWriteLeavesTheFileAsItWas)
{
    // A file-size limit makes the write of the new content fail, for root too.
    const QByteArray before = "[A]\r\nx=1\r\n; a comment long enough to pass the limit\r\n";
    writeBytes(file, before);
    signal(SIGXFSZ, SIG_IGN);
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    rlimit tiny = saved;
    tiny.rlim_cur = 16;
    setrlimit(RLIMIT_FSIZE, &tiny);
    const bool written = WriteIni(file, "A", "x", "2");
    setrlimit(RLIMIT_FSIZE, &saved);
    EXPECT_FALSE(written);
    EXPECT_EQ(readBytes(file), before);
}

TEST_F(IniFileTest, WriteIntoAFolderThatDoesNotExistFails)
{
    EXPECT_FALSE(WriteIni(dir + "missing/x.ini", "A", "x", "1"));
    EXPECT_FALSE(QFile::exists(dir + "missing/x.ini"));
}

} // namespace
