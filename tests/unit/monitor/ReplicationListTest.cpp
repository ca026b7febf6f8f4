/*
 * Checks the ini file of replication monitor slots. A missing file gives no names and flags that
 * default to on. Saving stores the user and password only in enciphered form, and blank
 * credentials on save keep the stored ones. Flags are on only for exactly "1", and unreadable
 * cipher text reads as no password. Each fixture test gets its own temporary folder and the same
 * pass phrase from SetUp, so a later read can decipher what an earlier save enciphered.
 */
#include "foundation/config/IniFile.h"
#include "foundation/util/Cipher.h"
#include "monitor/MaslaveMonitorIni.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tvx {
namespace {

class ReplicationList : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetCredentialPassPhrase("kunci-uji");
        m_file = m_dir.filePath("MaslaveMonitor.ini");
    }
    QString raw() const
    {
        // Returns the file as text, or an empty string if it cannot be opened, so tests can search
        // it for credentials in clear.
        QFile f(m_file);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    QTemporaryDir m_dir;
    QString m_file;
};

TEST_F(ReplicationList, AMissingFileHasNoServersAndDefaultFlags)
{
    const MaslaveMonitorIni list(m_file);
    EXPECT_TRUE(list.names().isEmpty());
    const ReplicationSlot s = list.read(1);
    EXPECT_FALSE(s.used());
    EXPECT_TRUE(s.monitorMaster && s.monitorSlave && s.monitorAktif);
    // Slot numbers are padded to two digits in section names.
    EXPECT_EQ(MaslaveMonitorIni::Section(1), "KONEKSI_01");
    EXPECT_EQ(MaslaveMonitorIni::Section(10), "KONEKSI_10");
}

TEST_F(ReplicationList, SavedCredentialsAreOnlyStoredEncipheredAndBlankKeepsTheStoredOnes)
{
    const MaslaveMonitorIni list(m_file);
    ReplicationSlot s;
    s.number = 2;
    s.name = "REPLIKA";
    s.host = "10.0.0.5";
    s.port = "3307";
    s.user = "pemantau";
    s.password = "rahasia-123";
    s.monitorMaster = false;
    list.save(s);
    // Neither the user nor the password may appear in clear anywhere in the file.
    EXPECT_FALSE(raw().contains("pemantau"));
    EXPECT_FALSE(raw().contains("rahasia-123"));
    EXPECT_EQ(ReadIni(m_file, "KONEKSI_02", "MonitorMaster", ""), "0");
    EXPECT_EQ(ReadIni(m_file, "KONEKSI_02", "MonitorSlave", ""), "1");

    ReplicationSlot read = list.read(2);
    EXPECT_EQ(read.user, "pemantau");
    EXPECT_EQ(read.password, "rahasia-123");
    EXPECT_FALSE(read.monitorMaster);

    // Saving with blank credentials keeps both; a typed password replaces
    // only the password.
    s.user.clear();
    s.password.clear();
    // This first save has both credentials blank; the next one has only a new password typed.
    list.save(s);
    s.password = "baru";
    list.save(s);
    read = list.read(2);
    EXPECT_EQ(read.user, "pemantau");
    EXPECT_EQ(read.password, "baru");
    EXPECT_EQ(list.names(), QStringList{"REPLIKA"});

    list.switchOff(2);
    EXPECT_FALSE(list.read(2).monitorAktif);
}

TEST_F(ReplicationList, FlagsAreOnOnlyForExactlyOneAndBadCipherTextIsNoCredential)
{
    WriteIni(m_file, "KONEKSI_01", "Name", "PUSAT");
    // "yes" and " 1" are not exactly "1", so they count as off.
    WriteIni(m_file, "KONEKSI_01", "MonitorMaster", "yes");
    WriteIni(m_file, "KONEKSI_01", "MonitorSlave", " 1");
    WriteIni(m_file, "KONEKSI_01", "MonitorAktif", "1");
    // Text that cannot be deciphered gives an empty password, not the raw text.
    WriteIni(m_file, "KONEKSI_01", "Password", "bukan-sandi-hex");
    const ReplicationSlot s = MaslaveMonitorIni(m_file).read(1);
    EXPECT_FALSE(s.monitorMaster);
    EXPECT_TRUE(s.monitorAktif);
    EXPECT_EQ(s.password, "");
}

TEST(SlotPortText, MissingIsTheDefaultPortAndNonNumbersAreRejected)
{
    struct Case {
        const char* text;
        unsigned port;
    };
    // Empty text gives 3306 and surrounding spaces are allowed. Letters, values above 65535 and 0
    // all give 0.
    for (const Case& c :
         {Case{"", 3306}, Case{"3307", 3307}, Case{" 33081 ", 33081}, Case{"33o6", 0}, Case{"70000", 0}, Case{"0", 0}})
        EXPECT_EQ(SlotPort(c.text), c.port) << c.text;
}

} // namespace
} // namespace tvx
