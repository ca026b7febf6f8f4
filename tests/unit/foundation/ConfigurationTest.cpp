/*
 * Tests reading and tidying the settings file. This covers two-digit connection section names, the
 * start-up clean-up that drops old keys and nameless sections, the editor listing that leaves the
 * file alone, and the choice of the first free connection number. It also covers the session
 * reset, enciphered installation values and the process number format. Each file test writes its
 * own scratch file through writeText and reads it back with the same helpers the program uses.
 */
#include "foundation/config/Connections.h"
#include "foundation/config/IniFile.h"
#include "foundation/config/InstallSettings.h"
#include "foundation/config/Session.h"
#include "foundation/util/Cipher.h"

#include "TestDb.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace tvx;

namespace {

// An ASSERT inside a void helper ends only the helper, so the calling test carries on if the file
// cannot be opened.
void writeText(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

TEST(Configuration, ConnectionSectionsAreNumberedWithTwoDigits)
{
    EXPECT_EQ(ConnectionSection(1), "KONEKSI_01");
    EXPECT_EQ(ConnectionSection(25), "KONEKSI_25");
}

TEST(Configuration, NamelessFirstSectionListsAsEmpty)
{
    const QString ini = test::ScratchDir("cfg1") + "TVXSupport.ini";
    writeText(ini, "[KONEKSI_01]\r\nHost=x\r\n");
    // A nameless first section is listed under its section name with Empty instead of being
    // dropped, and its keys remain.
    EXPECT_EQ(CleanUpConfigurationAtStart(ini), QStringList{"KONEKSI_01 Empty"});
    EXPECT_EQ(ReadIni(ini, "KONEKSI_01", "Host", ""), "x");
}

TEST(Configuration, StartUpCleanUpErasesOldKeysAndNamelessSections)
{
    const QString ini = test::ScratchDir("cfg2") + "TVXSupport.ini";
    // The clean-up is expected to erase DbKRVN, Host, DatabaseName and VASKO_SYS from
    // Configuration, the whole SID section, DbKRVN_SYS and VASKO_SYS from the connections, and the
    // nameless KONEKSI_05. KONEKSI_7 lacks the two-digit form, so it is neither listed nor
    // changed.
    writeText(ini, "[Configuration]\r\nKoneksiDefault=1\r\nDbKRVN=a\r\nHost=h\r\n"
                   "DatabaseName=d\r\nVASKO_SYS=v\r\n"
                   "[SID]\r\nx=1\r\n"
                   "[KONEKSI_01]\r\nName=Pusat\r\nDbKRVN_SYS=s\r\n"
                   "[KONEKSI_02]\r\nName=Cabang\r\nVASKO_SYS=v\r\n"
                   "[KONEKSI_05]\r\nHost=orphan\r\n"
                   "[KONEKSI_7]\r\nName=Not a connection\r\n");
    EXPECT_EQ(CleanUpConfigurationAtStart(ini), (QStringList{"Pusat", "Cabang"}));
    QFile f(ini);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "[Configuration]\r\nKoneksiDefault=1\r\n"
                           "[KONEKSI_01]\r\nName=Pusat\r\n"
                           "[KONEKSI_02]\r\nName=Cabang\r\n"
                           "[KONEKSI_7]\r\nName=Not a connection\r\n");
}

TEST(Configuration, EditorListingErasesNothing)
{
    const QString ini = test::ScratchDir("cfg3") + "TVXSupport.ini";
    writeText(ini, "[KONEKSI_01]\r\nName=Pusat\r\n[KONEKSI_03]\r\nHost=h\r\n");
    // The editor listing shows only named sections and leaves the nameless KONEKSI_03 and its key
    // in the file.
    EXPECT_EQ(ListConnections(ini, ListingMode::Editor), QStringList{"Pusat"});
    EXPECT_EQ(ReadIni(ini, "KONEKSI_03", "Host", ""), "h");
}

TEST(Configuration, EntriesPairSectionsWithNamesAndNewConnectionsTakeTheFirstFreeNumber)
{
    const QString ini = test::ScratchDir("cfg5") + "TVXSupport.ini";
    writeText(ini, "[KONEKSI_01]\r\nHost=pusat\r\n[KONEKSI_02]\r\nName=Cabang\r\n"
                   "[KONEKSI_04]\r\nName=Kas\r\n");
    // Entries skip the nameless first section but keep each named one's real section name, so the
    // numbers can have gaps.
    const QList<ConnectionEntry> entries = ConnectionEntries(ini);
    ASSERT_EQ(entries.size(), 2);
    EXPECT_EQ(entries[0].section, "KONEKSI_02");
    EXPECT_EQ(entries[0].name, "Cabang");
    EXPECT_EQ(entries[1].section, "KONEKSI_04");

    struct Case {
        const char* what;
        QByteArray file;
        int free;
    };
    // full names every section from 1 to kMaxConnections, which the case label takes to be 25.
    QByteArray full;
    for (int n = 1; n <= kMaxConnections; ++n)
        full += "[" + ConnectionSection(n).toLatin1() + "]\r\nName=K" + QByteArray::number(n) + "\r\n";
    // A nameless first section is free only while it holds no keys. Holding settings puts it in
    // use, so the search moves past it, and 0 means no number is free.
    const Case cases[] = {
        {"no file content", "", 1},
        {"nameless first section without keys", "[KONEKSI_01]\r\n[KONEKSI_02]\r\nName=B\r\n", 1},
        {"nameless first section holding settings",
         "[KONEKSI_01]\r\nHost=h\r\n[KONEKSI_02]\r\nName=B\r\n"
         "[KONEKSI_03]\r\nName=C\r\n",
         4},
        {"a gap", "[KONEKSI_01]\r\nName=A\r\n[KONEKSI_02]\r\nHost=h\r\n[KONEKSI_03]\r\nName=C\r\n", 2},
        {"all 25 named", full, 0},
        {"nameless first section holding settings, 02-25 named",
         "[KONEKSI_01]\r\nHost=h\r\n" + full.mid(full.indexOf("[KONEKSI_02]")), 0},
    };
    for (const Case& c : cases) {
        writeText(ini, c.file);
        EXPECT_EQ(FirstFreeConnection(ini), c.free) << c.what;
    }
}

TEST(Configuration, SessionStartsEmptyWithTheZeroDate)
{
    Var().CoreDatabase = "rwn_online";
    Var().ScriptList << "x";
    Var().KoneksiIndex = 3;
    // ResetSession clears strings and lists and zeroes the index, whatever the earlier test left
    // behind.
    ResetSession();
    EXPECT_TRUE(Var().CoreDatabase.isEmpty());
    EXPECT_TRUE(Var().ScriptList.isEmpty());
    EXPECT_EQ(Var().KoneksiIndex, 0);
    EXPECT_EQ(Var().SystemDate, QDateTime(QDate(1899, 12, 30), QTime(0, 0)));
}

TEST(Configuration, InstallationSecretsAreStoredEnciphered)
{
    const QString ini = test::ScratchDir("cfg4") + "TVXSupport.ini";
    // Values never set return their built-in defaults even though the file does not exist yet.
    EXPECT_EQ(InstallValue(ini, "CipherPassPhrase"), "tolvex");
    EXPECT_EQ(InstallValue(ini, "TicketPort"), "3404");
    // TicketPassword is stored enciphered and read back as plain text, while TicketUser is stored
    // exactly as written.
    ASSERT_TRUE(SetInstallValue(ini, "TicketPassword", "rahasia"));
    const QString stored = ReadIni(ini, kInstallSection, "TicketPassword", "");
    EXPECT_NE(stored, "rahasia");
    EXPECT_EQ(InstallValue(ini, "TicketPassword"), "rahasia");
    ASSERT_TRUE(SetInstallValue(ini, "TicketUser", "tiket"));
    EXPECT_EQ(ReadIni(ini, kInstallSection, "TicketUser", ""), "tiket");
}

TEST(Configuration, ProcessFormatsUseCommaThousandsAndDotDecimals)
{
    // This sets the default locale for the whole process, so a QLocale() built afterwards uses the
    // new separators.
    ApplyProcessFormats();
    EXPECT_EQ(QLocale().toString(1234567.5, 'f', 2), "1,234,567.50");
}

} // namespace
