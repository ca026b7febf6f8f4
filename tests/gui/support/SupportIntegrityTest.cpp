#include "SupportTableFixture.h"

#include "foundation/db/Connection.h"
#include "foundation/db/SqlExec.h"
#include "support/ChangeComposition.h"

#include <QPushButton>

#include <gtest/gtest.h>

using namespace tvx;
using namespace tvx::test;

namespace {

const QString kTable = "rwn_online.tvx_rekening";

// A table whose key is user_id beside a nullable column id (two rows share
// id NULL), with a column named by a reserved word, a decimal and a BIT.
class SupportIntegrity : public SupportTableFixture {
protected:
    void SetUp() override
    {
        SupportTableFixture::SetUp();
        run("CREATE TABLE " + kTable +
            " (user_id INT PRIMARY KEY, id INT NULL, saldo DECIMAL(15,2) NOT NULL,"
            " `desc` VARCHAR(60) NULL, aktif BIT(1) NULL) ENGINE=InnoDB CHARACTER SET utf8mb4");
        run("INSERT INTO " + kTable +
            " VALUES (1, NULL, 1000, 'Tabungan', b'1'), (2, NULL, 500, NULL, b'0'), (3, 1, 700, 'x', NULL)");
        run("INSERT INTO rwn_online.sys_tabel_support VALUES ('rwn_online', 'tvx_rekening', 1)");
    }
    void TearDown() override
    {
        m_form.reset();
        run("DELETE FROM rwn_online.sys_tabel_support WHERE nama_tabel='tvx_rekening'");
        run("DROP TABLE IF EXISTS " + kTable);
        SupportTableFixture::TearDown();
    }

    QStringList rows() { return rowsOf(kTable, "user_id"); }

    void saveApproved()
    {
        m_notifier->answerNext(true); // "Yakin menyimpan perubahan pada data ini ?"
        approverDecides(true);
        m_form->bt_save->click();
    }
};

TEST_F(SupportIntegrity, ExactlyTheEditedRowsChangeAndNullStaysNull)
{
    executeTable("tvx_rekening", "1=1");
    const QString hostile = QString::fromUtf8("Tabungan 'utama' \\ \"; -- 日本");
    m_form->bt_edit->click();
    typeIntoCell(rowWith("user_id", "1"), "desc", hostile);
    typeIntoCell(rowWith("user_id", "1"), "saldo", "1500");
    selectRow(rowWith("user_id", "3"));
    m_form->bt_edit->click();
    typeIntoCell(rowWith("user_id", "3"), "id", ""); // a number cleared: NULL
    selectRow(rowWith("user_id", "2"));
    const QString script = m_form->Pending.cScriptSQL;
    saveApproved();

    EXPECT_EQ(rows(),
              (QStringList{"1|NULL|1500.00|" + hostile + "|1", "2|NULL|500.00|NULL|0", "3|NULL|700.00|x|NULL"}));
    EXPECT_EQ(m_notifier->texts(NoticeInformation), QStringList{"Query Successful...\r\n\r\n2 row(s) affected"});
    EXPECT_EQ(storedScript(newRows("rwn_online", "log_support", "sql_excute").value(0)), script);
    EXPECT_FALSE(m_form->MyQSupportTable.updatesPending());
}

// Values the client cannot hold as they are (the zero date, fractions of a
// second beyond its clock) are kept as the server's text in the guards and
// the audit, and an edit that leaves a value as its column keeps it is no
// change: the approved change runs and changes exactly the rows it names.
TEST_F(SupportIntegrity, ZeroDatesAndUnchangedDecimalsDoNotFailAnApprovedChange)
{
    run("ALTER TABLE " + kTable + " ADD tgl_buka DATE NULL, ADD jam TIME(3) NULL, ADD dibuka DATETIME(6) NULL");
    run("SET SESSION sql_mode = ''");
    run("UPDATE " + kTable +
        " SET tgl_buka = '0000-00-00', jam = '08:30:00.500', "
        "dibuka = '2024-01-01 10:00:00.123456' WHERE user_id IN (1, 2)");
    run("SET SESSION sql_mode = '" + QString(kSessionSqlMode) + "'");
    executeTable("tvx_rekening", "1=1");
    m_form->bt_edit->click();
    typeIntoCell(rowWith("user_id", "1"), "saldo", "1000.0"); // as the column keeps 1000.00
    typeIntoCell(rowWith("user_id", "1"), "tgl_buka", "2024-01-02");
    selectRow(rowWith("user_id", "2"));
    m_notifier->answerNext(true); // "Yakin menghapus data ini ?"
    m_form->bt_delete->click();
    ASSERT_EQ(m_form->Pending.statements.size(), 2);
    EXPECT_TRUE(m_form->Pending.cAuditTrail.startsWith(
        "UPDATE " + kTable + " SET tgl_buka = '0000-00-00' >> '2024-01-02' WHERE user_id = 1;"))
        << m_form->Pending.cAuditTrail.toStdString();
    EXPECT_TRUE(m_form->Pending.cAuditTrail.contains("tgl_buka = '0000-00-00'\r\n AND jam = '08:30:00.500'\r\n "
                                                     "AND dibuka = '2024-01-01 10:00:00.123456'"))
        << m_form->Pending.cAuditTrail.toStdString();
    saveApproved();

    EXPECT_EQ(m_notifier->texts(NoticeInformation), QStringList{"Query Successful...\r\n\r\n2 row(s) affected"});
    EXPECT_EQ(rows(), (QStringList{"1|NULL|1000.00|Tabungan|1|2024-01-02|08:30:00.500|2024-01-01 10:00:00.123456",
                                   "3|1|700.00|x|NULL|NULL|NULL|NULL"}));
}

// Typing a value back in another spelling is no change: "Simpan" says so
// and sends nothing.
TEST_F(SupportIntegrity, AnEditThatLeavesTheStoredValueIsNothingToSave)
{
    executeTable("tvx_rekening", "1=1");
    selectRow(rowWith("user_id", "2"));
    m_form->bt_edit->click();
    typeIntoCell(rowWith("user_id", "2"), "saldo", "500.000");
    selectRow(rowWith("user_id", "3"));
    m_form->bt_save->click();
    EXPECT_EQ(m_notifier->texts(NoticeInformation), QStringList{kNothingToSave});
    EXPECT_TRUE(m_notifier->questions.isEmpty());
    EXPECT_TRUE(newRows("rwn_online", "flg_otorisasi", "id").isEmpty());
    EXPECT_FALSE(m_form->MyQSupportTable.updatesPending());
}

struct ConcurrentCase {
    const char* name;
    bool deleteRow;         // else saldo 1,000 -> 1,500
    const char* meanwhile;  // a teller's change while the approval waits
    const char* afterwards; // row 1 then
};

class ConcurrentChange : public SupportIntegrity, public ::testing::WithParamInterface<ConcurrentCase> {};

// The approved change meets a row that is no longer what the approver was
// shown: it fails naming the statement and both counts, changes nothing,
// and the officer's edits stay pending to be corrected and saved again.
TEST_P(ConcurrentChange, FailsNamingTheStatementAndKeepsTheEdits)
{
    const ConcurrentCase c = GetParam();
    executeTable("tvx_rekening", "1=1");
    const int row = rowWith("user_id", "1");
    selectRow(row);
    if (c.deleteRow) {
        m_notifier->answerNext(true); // "Yakin menghapus data ini ?"
        m_form->bt_delete->click();
    } else {
        m_form->bt_edit->click();
        typeIntoCell(row, "saldo", "1500");
        selectRow(rowWith("user_id", "2"));
    }
    ASSERT_EQ(m_form->Pending.statements.size(), 1);
    const QString statement = m_form->Pending.statements.at(0);
    run(QString::fromUtf8(c.meanwhile));
    saveApproved();

    EXPECT_EQ(rows().value(0), QString::fromUtf8(c.afterwards));
    // After the request dialog's own notice, the failure.
    EXPECT_EQ(m_notifier->texts(NoticeWarning).value(1),
              "Proses Simpan Gagal...!\r\nStatement 1 mengubah 0 baris, seharusnya 1:\r\n" + statement);
    EXPECT_TRUE(newRows("rwn_online", "log_support", "id").isEmpty());
    EXPECT_TRUE(m_notifier->texts(NoticeInformation).isEmpty());
    EXPECT_TRUE(m_form->MyQSupportTable.updatesPending());
    EXPECT_EQ(m_form->bt_save->text(), "Simpan (1 Pending)");
    EXPECT_TRUE(m_form->bt_save->isEnabled());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ConcurrentChange,
    ::testing::Values(ConcurrentCase{"DepositDuringApproval", false,
                                     "UPDATE rwn_online.tvx_rekening SET saldo = saldo + 200 WHERE user_id = 1",
                                     "1|NULL|1200.00|Tabungan|1"},
                      ConcurrentCase{"DeleteAfterTheRowChanged", true,
                                     "UPDATE rwn_online.tvx_rekening SET `desc` = 'tabungan' WHERE user_id = 1",
                                     "1|NULL|1000.00|tabungan|1"}),
    [](const auto& info) { return std::string(info.param.name); });

// Text that only survives exact quoting: NUL, quote, backslash, a comment
// opener and multibyte characters, written and then matched again as old
// value by a second approved change.
TEST_F(SupportIntegrity, HostileTextRoundTripsExactly)
{
    static const char raw[] = "a\0b'c\\d\"; -- e\x1a 日本 ñ";
    const QString hostile = QString::fromUtf8(raw, sizeof raw - 1);
    auto rowOf = [](const QVariant& oldDesc, const QVariant& newDesc) {
        ChangeField key{"user_id", FieldClass::Other, qint64(3), qint64(3)};
        key.kind = FieldKind::Integer;
        ChangeField desc{"desc", FieldClass::Other, oldDesc, newDesc};
        return QList<ChangeField>{key, desc};
    };
    for (const auto& [from, to] :
         {std::pair<QVariant, QVariant>{QString("x"), hostile}, std::pair<QVariant, QVariant>{hostile, QString("y")}}) {
        SupportChangeSet set;
        ASSERT_TRUE(set.postRow(kTable, "user_id", RowState::Editing, rowOf(from, to)));
        ScriptExpectation expected;
        expected.statements = set.statements;
        expected.rows = {1};
        const ScriptResult done = ExecScriptCore({set.cScriptSQL}, "Uji", expected);
        ASSERT_TRUE(done.ok) << set.cScriptSQL.toStdString();
        EXPECT_EQ(done.statementRows, QList<qint64>{1});
        if (to.toString() == hostile) {
            EXPECT_EQ(scalar("SELECT HEX(`desc`) FROM " + kTable + " WHERE user_id = 3"),
                      QString::fromLatin1(hostile.toUtf8().toHex().toUpper()));
        }
    }
    EXPECT_EQ(rows().value(2), "3|1|700.00|y|NULL");
}

// A script that ends its own transaction midway is reported as failed,
// naming the statement, and is not offered again: what came before it was
// committed by the server, so a retry would repeat it. Nothing after it
// runs (row 2 keeps its balance).
TEST_F(SupportIntegrity, AStatementThatEndsTheTransactionFailsTheScript)
{
    const ScriptResult done = ExecScriptCore({"UPDATE " + kTable + " SET saldo = 1 WHERE user_id = 1;",
                                              "CREATE TEMPORARY TABLE tvx_x (a INT);", "COMMIT;",
                                              "UPDATE " + kTable + " SET saldo = 2 WHERE user_id = 2;"},
                                             "Uji");
    EXPECT_FALSE(done.ok);
    EXPECT_EQ(m_notifier->texts(NoticeWarning),
              QStringList{"Uji Gagal...!\r\nStatement 3 mengakhiri transaksi; sebagian perubahan mungkin "
                          "sudah tersimpan"});
    EXPECT_TRUE(m_notifier->questions.isEmpty());
    EXPECT_EQ(rows().value(0), "1|NULL|1.00|Tabungan|1");
    EXPECT_EQ(rows().value(1), "2|NULL|500.00|NULL|0");
}

} // namespace
