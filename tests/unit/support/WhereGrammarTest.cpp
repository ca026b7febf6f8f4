/*
 * Unit tests that pass WHERE conditions to RefusedWhereCondition and compare the message it
 * returns, and that pass server error texts through WithoutDataValues. An empty returned string
 * means the condition may be sent. Any other returned text names the refused construct, or the
 * point where reading stopped. The two message helpers build the exact expected texts, so each
 * case spells out only the part that varies. Every grammar case uses the rules from demoRules, and
 * one test changes namesIgnoreCase on its own copy of them.
 */
#include "support/WhereGrammar.h"
#include "support/WhereGuard.h"

#include <gtest/gtest.h>

// Readable failures: texts, not UTF-16 code units.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

using namespace tvx;

namespace {

// Builds the rules the grammar cases share: one database, three qualified tables and a row cap. An
// unqualified name in a case is checked as a table of the database, which is why the expected
// refusal for FROM user reads rwn_online.user.
WhereRules demoRules()
{
    WhereRules rules;
    rules.database = "rwn_online";
    // Only these qualified names pass a FROM. A table outside the list is refused with its
    // qualified name, e.g. mysql.user, or rwn_online.flg_otorisasi inside a derived table.
    rules.tables = {"rwn_online.hari_libur", "rwn_online.nasabah", "rwn_online.parameter"};
    // This cap lets LIMIT 10, 1000 pass but refuses LIMIT 1001 and LIMIT 5, 2000. The message
    // shows it as 1,000. A LIMIT given as a variable gets the same refusal.
    rules.rowCap = 1000;
    return rules;
}

// Puts the refused item inside the fixed message, so a case gives only the item, e.g.
// refused("fungsi SLEEP").
QString refused(const QString& what)
{
    return "Maaf, Script WHERE tidak boleh memuat " + what + ", data tidak dibuka...!";
}
// Quotes the token where reading stopped, e.g. unreadable("b") for "a = 1 b". An unclosed bracket
// gets its own incomplete message instead.
QString unreadable(const QString& at)
{
    return "Maaf, Script WHERE tidak dapat dibaca mulai dari \"" + at + "\", data tidak dibuka...!";
}

// The grammar as the officer meets it: what is sent, what is refused and
// how the message names it. Words inside texts, names and comments are
// only what they are to the server.
TEST(WhereGrammar, SendsOnlyTheAllowedExpressions)
{
    // Each condition is paired with the exact expected text. Cases are grouped as accepted,
    // refused by name, then unreadable or incomplete.
    const struct {
        const char* condition;
        QString message; // empty: may be sent
    } cases[] = {
        {"id = 1", ""},
        {"nama LIKE 'a%' AND (kode IN ('01', '02') OR kode IS NULL) AND NOT tgl BETWEEN '2024-01-01' AND '2024-12-31'",
         ""},
        {"tgl >= CURDATE() - INTERVAL 7 DAY AND tgl < CURRENT_DATE AND jam <> CURRENT_TIME()", ""},
        {"DATE_FORMAT(tgl, '%Y') = '2024' AND EXTRACT(YEAR FROM tgl) = 2024 AND TIMESTAMPDIFF(DAY, tgl, NOW()) < 3",
         ""},
        {"TRIM(LEADING '0' FROM kode) = '1' AND SUBSTRING(nama FROM 2 FOR 3) = 'abc' AND POSITION('x' IN nama) > 0",
         ""},
        {"CAST(saldo AS DECIMAL(15,2)) > 0 AND CONVERT(nama USING utf8mb4) <> '' AND CONVERT(id, CHAR) = '1'", ""},
        {"CASE kode WHEN '1' THEN 1 ELSE 0 END = 1 AND IF(a > 0, 1, 0) = IFNULL(b, 0)", ""},
        {"id IN (SELECT n.id FROM nasabah n LEFT JOIN (parameter p, hari_libur h) ON p.id = n.id "
         "WHERE n.a = 1 GROUP BY n.id HAVING COUNT(DISTINCT p.id) > 1 ORDER BY 1 LIMIT 5)",
         ""},
        {"EXISTS (SELECT * FROM rwn_online.hari_libur h WHERE h.id = id) AND x > ANY (SELECT 1 FROM dual)", ""},
        {"(SELECT GROUP_CONCAT(DISTINCT nama ORDER BY nama SEPARATOR ';') FROM nasabah) <> ''", ""},
        {"a = b'01' OR a = X'0A' OR a = N'x' OR a = _latin1'x' COLLATE latin1_bin OR a = 'x' 'y'", ""},
        {"a = .5 OR a = 1.5e-3 OR a = 0x1F OR a = -1 OR a = ~1 OR a = !0 OR a = 7 DIV 2 OR a MOD (2) = 1", ""},
        {"`select` = 1 AND `sleep`.`x` = 2 AND 1abc = 3", ""},
        {"a <=> NULL AND a IS NOT TRUE AND a REGEXP '^x' AND a NOT RLIKE 'y' AND ROW(a, b) = (1, 2)", ""},
        {"nama = 'x -- y # z /*! w */' -- UNION\n # FOR UPDATE\n AND /* SLEEP(1) */ id = 1", ""},
        {"id = 1 ORDER BY tgl DESC, id LIMIT 10, 1000", ""},
        {"id = 1 LIMIT 5 OFFSET 10", ""},
        // Refused, named.
        {"SLEEP(5) = 0", refused("fungsi SLEEP")},
        {"benchmark(1, 1) = 0", refused("fungsi benchmark")},
        {"`sleep`(5) = 0", refused("fungsi sleep")},
        {"rwn_online.fn_x(1) = 1", refused("fungsi rwn_online.fn_x")},
        {"count (x) = 1", refused("spasi sebelum tanda ( pada fungsi count")},
        {"UPDATEXML(a, '/x', 'y') = ''", refused("fungsi UPDATEXML")},
        {"a = USER()", refused("fungsi USER")},
        {"a = CURRENT_USER", refused("fungsi CURRENT_USER")},
        {"a = @x", refused("variabel @x")},
        {"a = @@version", refused("variabel @@version")},
        {"a = (@x := 1)", refused("variabel @x")},
        {"a = 1 /*!50000 OR 1 */", refused("komentar berversi /*!50000")},
        {"a = 1 /*M!100100 OR 1 */", refused("komentar berversi /*M!100100")},
        {"a = 1; DROP TABLE x", refused("tanda ; (lebih dari satu perintah)")},
        {"a = 1;", refused("tanda ; (lebih dari satu perintah)")},
        {"a = 1 UNION SELECT 1", refused("UNION")},
        {"a IN ((SELECT 1) UNION (SELECT 2))", refused("UNION")},
        {"a = 1 INTO OUTFILE '/tmp/x'", refused("INTO OUTFILE")},
        {"a IN (SELECT id FROM nasabah INTO @v)", refused("INTO")},
        {"a = 1 FOR UPDATE", refused("FOR UPDATE")},
        {"a IN (SELECT id FROM nasabah FOR SHARE)", refused("FOR SHARE")},
        {"a = 1 LOCK IN SHARE MODE", refused("LOCK IN SHARE MODE")},
        {"a IN (SELECT id FROM user)", refused("table rwn_online.user (tidak terdaftar di sys_tabel_support)")},
        {"a IN (SELECT id FROM mysql.user)", refused("table mysql.user (tidak terdaftar di sys_tabel_support)")},
        {"a IN (SELECT id FROM nasabah, (SELECT 1 FROM flg_otorisasi) x)",
         refused("table rwn_online.flg_otorisasi (tidak terdaftar di sys_tabel_support)")},
        {"a IN (SELECT id FROM JSON_TABLE('[]', '$[*]' COLUMNS (x INT PATH '$')) j)", refused("fungsi JSON_TABLE")},
        {"a = NEXT VALUE FOR s", refused("NEXT VALUE FOR")},
        {"a = DEFAULT(b)", refused("DEFAULT")},
        {"COUNT(*) OVER () > 0", refused("OVER")},
        {"a = 1 LIMIT 1001", refused("LIMIT di atas batas 1,000 baris")},
        {"a = 1 LIMIT 5, 2000", refused("LIMIT di atas batas 1,000 baris")},
        {"a = 1 LIMIT @n", refused("LIMIT di atas batas 1,000 baris")},
        {"a = ?", refused("tanda ?")},
        {"a = \\N", refused("tanda \\")},
        // Not of the grammar: named where it stops being readable.
        {"a = = 1", unreadable("=")},
        {"a = 1 b", unreadable("b")},
        {"a IN (SELECT id FROM nasabah PARTITION (p0))", unreadable("PARTITION")},
        {"a = (1", "Maaf, Script WHERE tidak lengkap, data tidak dibuka...!"},
    };
    // A single rules value serves every case. The condition is streamed with a failed expectation
    // so the failing row can be told apart.
    const WhereRules rules = demoRules();
    for (const auto& c : cases)
        EXPECT_EQ(RefusedWhereCondition(QString::fromUtf8(c.condition), rules), c.message) << c.condition;
}

// A table name must match a listed one exactly unless namesIgnoreCase is set. The refusal echoes
// the name as it was written, not as it is listed.
TEST(WhereGrammar, TablesFollowTheServersCaseRule)
{
    WhereRules rules = demoRules();
    const QString query = "a IN (SELECT id FROM RWN_ONLINE.Hari_Libur)";
    EXPECT_EQ(RefusedWhereCondition(query, rules),
              refused("table RWN_ONLINE.Hari_Libur (tidak terdaftar di sys_tabel_support)"));
    // The same query is now accepted, because RWN_ONLINE.Hari_Libur matches the listed
    // rwn_online.hari_libur when case is ignored.
    rules.namesIgnoreCase = true;
    EXPECT_EQ(RefusedWhereCondition(query, rules), "");
}

TEST(WhereGrammar, DeepNestingIsRefusedNotFollowed)
{
    // The brackets are balanced, so depth is the only reason for the refusal. 5000 levels must
    // yield the depth message rather than a parse of every level.
    const QString deep = QString(5000, u'(') + "1" + QString(5000, u')') + " = 1";
    EXPECT_EQ(RefusedWhereCondition(deep, demoRules()), refused("kurung atau subquery yang terlalu dalam"));
}

// A server message keeps what the statement itself says and hides any
// other quoted value.
TEST(WhereGuardMessages, DataValuesAreHidden)
{
    // Quoted values in a server message that also occur in this statement are kept. Any other
    // quoted value becomes '...'.
    const QString sql = "SELECT *\nFROM rwn_online.user\nWHERE id = EXTRACTVALUE(1, 'x') AND kolom_x = 1";
    // The quoted value does not occur in sql, so it is masked.
    EXPECT_EQ(WithoutDataValues("XPATH syntax error: '~5f4dcc3b5aa765d61d8327deb882cf99'", sql),
              "XPATH syntax error: '...'");
    // Both kolom_x and WHERE occur in sql, so the message comes back unchanged.
    EXPECT_EQ(WithoutDataValues("Unknown column 'kolom_x' in 'WHERE'", sql), "Unknown column 'kolom_x' in 'WHERE'");
    EXPECT_EQ(WithoutDataValues("Truncated incorrect DOUBLE value: 'rahasia'", sql),
              "Truncated incorrect DOUBLE value: '...'");
    // The near-text is a span of sql, so it survives. The line number sits outside the quotes and
    // is not touched.
    EXPECT_EQ(WithoutDataValues("You have an error in your SQL syntax; check the manual that corresponds to your "
                                "MariaDB server version for the right syntax to use near 'kolom_x = 1' at line 3",
                                sql),
              "You have an error in your SQL syntax; check the manual that corresponds to your MariaDB server "
              "version for the right syntax to use near 'kolom_x = 1' at line 3");
}

} // namespace
