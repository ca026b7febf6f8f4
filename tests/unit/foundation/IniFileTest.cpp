/*
 * Tests the INI functions against a scratch file under rules like those of Windows. Section and
 * key names match whatever their case. Values are trimmed and lose one outer pair of matching
 * quotes. CR, LF and CR LF all end lines. Writes, deletes and erases change only the bytes they
 * must, keeping comments, order, the file's line break, its code page bytes and a BOM, and a
 * failed write leaves the file as it was. Each test first lays down raw bytes with writeBytes and
 * checks the outcome with readBytes.
 */
#include "foundation/config/IniFile.h"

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

// ASSERT_TRUE inside a helper returns only from the helper, so a failed open fails the test but
// the caller still goes on.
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
    // No file exists yet, so the default comes back.
    EXPECT_EQ(ReadIni(file, "KONEKSI_01", "Port", "3306"), "3306");
    // An empty value ("Port=") also reads as the default; blanks around the key and value are
    // trimmed, so Host reads "db1".
    writeBytes(file, "[KONEKSI_01]\r\nPort=\r\nHost = db1 \r\n");
    EXPECT_EQ(ReadIni(file, "KONEKSI_01", "Port", "3306"), "3306");
    EXPECT_EQ(ReadIni(file, "KONEKSI_02", "Host", "localhost"), "localhost");
    EXPECT_EQ(ReadIni(file, "KONEKSI_01", "User", "x"), "x");
    EXPECT_EQ(ReadIni(file, "koneksi_01", "HOST", ""), "db1");
}

struct ReadCase {
    const char* what;
    QByteArray content;
    const char* section;
    const char* key;
    QString expected;
};

TEST_F(IniFileTest, ReadsValuesAsWindowsDoes)
{
    // The quote rule is applied after trimming and only to one matching outer pair. An empty
    // result after the quotes falls back to the default. A header without "]" still opens its
    // section. A line starting with ";" is no key. Only ASCII blanks are trimmed, so U+00A0 stays.
    const ReadCase cases[] = {
        {"double quotes are taken off", "[K]\r\nName=\"Kantor Pusat\"\r\n", "K", "Name", "Kantor Pusat"},
        {"single quotes are taken off", "[K]\r\nName='Kantor Pusat'\r\n", "K", "Name", "Kantor Pusat"},
        {"blanks inside the quotes stay", "[K]\r\nName = \" a \" \r\n", "K", "Name", " a "},
        {"only the outer pair goes", "[K]\r\nName=\"\"x\"\"\r\n", "K", "Name", "\"x\""},
        {"quotes that differ stay", "[K]\r\nName=\"Pusat'\r\n", "K", "Name", "\"Pusat'"},
        {"a lone quote stays", "[K]\r\nName=\"\r\n", "K", "Name", "\""},
        {"empty quotes read as the default", "[K]\r\nName=\"\"\r\n", "K", "Name", "def"},
        {"lone CR ends lines", "[A]\rx=1\r[B]\rx=2\r", "B", "x", "2"},
        {"mixed line breaks", "[A]\nx=1\r\n[B]\ry=2", "b", "Y", "2"},
        {"key with the empty name", "[s]\r\n=val_no_key\r\n[t]\r\n", "s", "", "val_no_key"},
        {"header without its closing bracket", "[KONEKSI_01\r\nName=Pusat\r\n", "KONEKSI_01", "Name", "Pusat"},
        {"comment is no key", "[A]\r\n;x=1\r\n", "A", "x", "def"},
        {"no-break space is no blank", "[A]\r\nName=Pusat\xC2\xA0\r\n", "A", "Name", QStringLiteral(u"Pusat\u00A0")},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case overwrites the whole file, so no case sees an earlier one's content.
        writeBytes(file, c.content);
        EXPECT_EQ(ReadIni(file, c.section, c.key, "def"), c.expected);
    }
}

enum class Op { Write, Delete, Erase };

struct WriteCase {
    const char* what;
    QByteArray before;
    Op op;
    const char* section;
    const char* key;
    const char* value;
    QByteArray after;
};

// Runs the case's operation; Delete ignores value and Erase ignores key and value. The final
// return covers a value outside the enum.
bool apply(const QString& file, const WriteCase& c)
{
    switch (c.op) {
    case Op::Write:
        return WriteIni(file, c.section, c.key, c.value);
    case Op::Delete:
        return DeleteIniKey(file, c.section, c.key);
    case Op::Erase:
        return EraseIniSection(file, c.section);
    }
    return false;
}

TEST_F(IniFileTest, WritesTheBytesWindowsWrites)
{
    // A changed line keeps the key's spelling and leading spacing, but its value is written
    // without trailing blanks. A new key goes after the section's last line, and a new section
    // after the file's last line with no blank line. An unended last line is ended first. New
    // lines use the file's break, or CR LF when there is none. Delete removes a line with its
    // break. Erase drops the header and keys but keeps comments and blank lines.
    const WriteCase cases[] = {
        {"a value change keeps the key's spelling and spacing", "[Configuration]\r\n  SKIN = WLM \r\n", Op::Write,
         "configuration", "Skin", "Office", "[Configuration]\r\n  SKIN = Office\r\n"},
        {"a new section follows the last line without a blank line", "[A]\r\nx=1\r\n", Op::Write, "B", "y", "2",
         "[A]\r\nx=1\r\n[B]\r\ny=2\r\n"},
        {"a last line without a break is ended before a new section", "; kept\r\n[A]\r\nx=1", Op::Write, "B", "y", "2",
         "; kept\r\n[A]\r\nx=1\r\n[B]\r\ny=2\r\n"},
        {"a last line without a break is ended before a new key", "[A]\r\nx=1", Op::Write, "A", "y", "2",
         "[A]\r\nx=1\r\ny=2\r\n"},
        {"a changed last line is written anew with its break", "[A]\r\nx=1", Op::Write, "A", "x", "2",
         "[A]\r\nx=2\r\n"},
        {"a changed last line of an LF file gets LF", "[A]\nx=1", Op::Write, "A", "x", "2", "[A]\nx=2\n"},
        {"a file without any line break gets CR LF", "[A]", Op::Write, "A", "x", "1", "[A]\r\nx=1\r\n"},
        {"an LF file gets LF lines", "[A]\nx=1\n", Op::Write, "A", "y", "2", "[A]\nx=1\ny=2\n"},
        {"a CR file: the key of the second section is changed", "[A]\rx=1\r[B]\rx=2\r", Op::Write, "B", "x", "3",
         "[A]\rx=1\r[B]\rx=3\r"},
        {"a CR file: a new key goes into its section", "[A]\rx=1\r[B]\rx=2\r", Op::Write, "A", "y", "4",
         "[A]\rx=1\ry=4\r[B]\rx=2\r"},
        {"a header without its closing bracket takes the new key", "[KONEKSI_01\r\nName=Pusat\r\n", Op::Write,
         "KONEKSI_01", "Host", "h", "[KONEKSI_01\r\nName=Pusat\r\nHost=h\r\n"},
        {"bytes code page 1252 leaves undefined are kept", "[A]\r\nName=\x81\x8D\x8F\x90\x9D\r\n", Op::Write, "A", "x",
         "1", "[A]\r\nName=\x81\x8D\x8F\x90\x9D\r\nx=1\r\n"},
        {"a UTF-8 file keeps its BOM", "\xEF\xBB\xBF[A]\r\nName=Caf\xC3\xA9\r\n", Op::Write, "A", "x", "1",
         "\xEF\xBB\xBF[A]\r\nName=Caf\xC3\xA9\r\nx=1\r\n"},
        {"deleting the last line keeps the break before it", "[A]\r\nx=1\r\ny=2", Op::Delete, "A", "y", "",
         "[A]\r\nx=1\r\n"},
        {"erasing a section keeps the comments in it",
         "[A]\r\nx=1\r\n[SID]\r\n; old settings\r\nk=v\r\n\r\n[B]\r\nz=3\r\n", Op::Erase, "SID", "", "",
         "[A]\r\nx=1\r\n; old settings\r\n\r\n[B]\r\nz=3\r\n"},
        {"erasing a section of a CR file", "[A]\rx=1\r[SID]\rk=v\r[B]\rz=3", Op::Erase, "sid", "", "",
         "[A]\rx=1\r[B]\rz=3"},
    };
    for (const WriteCase& c : cases) {
        SCOPED_TRACE(c.what);
        writeBytes(file, c.before);
        EXPECT_TRUE(apply(file, c));
        EXPECT_EQ(readBytes(file), c.after);
    }
}

TEST_F(IniFileTest, WriteKeepsEveryOtherLineCommentAndOrder)
{
    const QByteArray before = "; installed by IT\r\n[Configuration]\r\nSkin=WLM (internal)\r\n"
                              "\r\n[KONEKSI_01]\r\nName=Pusat\r\n; note\r\nHost=10.0.0.5\r\n";
    writeBytes(file, before);
    // A case-insensitive match rewrites the existing "Skin" line and keeps its spelling.
    ASSERT_TRUE(WriteIni(file, "configuration", "SKIN", "Office"));
    // The new key lands after the section's last key, before the blank line that separates
    // sections.
    ASSERT_TRUE(WriteIni(file, "Configuration", "User", "andi"));
    ASSERT_TRUE(WriteIni(file, "KONEKSI_02", "Name", "Cabang"));
    EXPECT_EQ(readBytes(file), "; installed by IT\r\n[Configuration]\r\nSkin=Office\r\nUser=andi\r\n"
                               "\r\n[KONEKSI_01]\r\nName=Pusat\r\n; note\r\nHost=10.0.0.5\r\n"
                               "[KONEKSI_02]\r\nName=Cabang\r\n");
}

// Reading accepts "[]" and "=v", yet the writing functions refuse an empty section and a key of
// blanks only, and the file stays byte for byte the same.
TEST_F(IniFileTest, WritesRefuseEmptyNames)
{
    const QByteArray before = "[]\r\n=v\r\n";
    writeBytes(file, before);
    EXPECT_FALSE(WriteIni(file, "", "x", "1"));
    EXPECT_FALSE(WriteIni(file, "A", " ", "1"));
    EXPECT_FALSE(DeleteIniKey(file, "", ""));
    EXPECT_FALSE(EraseIniSection(file, ""));
    EXPECT_EQ(readBytes(file), before);
}

TEST_F(IniFileTest, WriteCreatesTheFile)
{
    ASSERT_TRUE(WriteIni(file, "Configuration", "KoneksiDefault", "2"));
    // A new file gets CR LF lines.
    EXPECT_EQ(readBytes(file), "[Configuration]\r\nKoneksiDefault=2\r\n");
}

TEST_F(IniFileTest, DeletesKeysAndErasesSections)
{
    writeBytes(file, "[A]\nx=1\ny=2\n[SID]\nk=v\n[B]\nz=3\n");
    EXPECT_TRUE(DeleteIniKey(file, "a", "X"));
    EXPECT_TRUE(EraseIniSection(file, "sid"));
    // Deleting from a section that does not exist reports success and changes nothing.
    EXPECT_TRUE(DeleteIniKey(file, "missing", "x"));
    EXPECT_EQ(readBytes(file), "[A]\ny=2\n[B]\nz=3\n");
}

TEST_F(IniFileTest, KeepsTheWindowsCodePageOfAnExistingFile)
{
    // E9 80 is not valid UTF-8; it is read as code page 1252 (é €), and the write leaves those
    // bytes as they were instead of re-encoding them.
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
    // With SIGXFSZ ignored, going past the size limit makes the write return an error instead of
    // ending the process.
    signal(SIGXFSZ, SIG_IGN);
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    rlimit tiny = saved;
    // 16 bytes is below the new content's size, so the write must fail; the limit is restored
    // before the checks so that readBytes and later tests can run.
    tiny.rlim_cur = 16;
    setrlimit(RLIMIT_FSIZE, &tiny);
    const bool written = WriteIni(file, "A", "x", "2");
    setrlimit(RLIMIT_FSIZE, &saved);
    EXPECT_FALSE(written);
    // The old bytes are still there, so the write does not truncate the file before the new
    // content is safely written.
    EXPECT_EQ(readBytes(file), before);
}

TEST_F(IniFileTest, WriteIntoAFolderThatDoesNotExistFails)
{
    // The missing folder is not created, and no file appears.
    EXPECT_FALSE(WriteIni(dir + "missing/x.ini", "A", "x", "1"));
    EXPECT_FALSE(QFile::exists(dir + "missing/x.ini"));
}

} // namespace
