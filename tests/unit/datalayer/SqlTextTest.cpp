/*
 * Tests text helpers applied to SQL before it is sent or shown. These are ampersand macro
 * expansion, both on a bare template and in a Query that keeps its values, and masking of password
 * literals in statements and in server messages that quote them. Also covered are the login-name
 * comment put at the head of each statement and URL form encoding for push notifications. The tag
 * test changes the process-wide session login, so it resets the session on both sides.
 */
#include "foundation/db/SqlText.h"
#include "foundation/config/Session.h"
#include "foundation/db/Connection.h"
#include "foundation/db/Query.h"
#include "foundation/net/PushNotification.h"

#include <gtest/gtest.h>

using namespace tvx;

namespace {

TEST(Macros, ExpandByNameWithoutCaseAndToNothingWhenUnset)
{
    // ORDER maps to an empty value and LIMIT is absent, and both expand to nothing. Lookups ignore
    // the case of the name in the template.
    const QHash<QString, QString> values = {{"WHERE", "WHERE a=1"}, {"ORDER", ""}, {"NAMA_TABLE", "t1"}};
    // A macro name stops at the first character that cannot belong to a name. NAMA_TABLE2 is
    // therefore an unset name that vanishes, while &&, & before a digit and & before a space stay.
    // Nothing inside quotes or backticks is touched, even after doubled or backslash-escaped
    // quotes.
    struct Case {
        const char* sqlTemplate;
        const char* expanded;
    } cases[] = {
        {"SELECT * FROM slik_kredit\n&WHERE\n&ORDER\n&LIMIT", "SELECT * FROM slik_kredit\nWHERE a=1\n\n"},
        {"SELECT * FROM &nama_table &Where", "SELECT * FROM t1 WHERE a=1"},
        {"SELECT * FROM &NAMA_TABLE2", "SELECT * FROM "},
        {"SELECT a && b, x&1, a & b FROM t", "SELECT a && b, x&1, a & b FROM t"},
        {"SELECT 'A&WHERE', \"&WHERE\", `&WHERE` FROM t &WHERE",
         "SELECT 'A&WHERE', \"&WHERE\", `&WHERE` FROM t WHERE a=1"},
        {"SELECT 'it''s &WHERE' &WHERE", "SELECT 'it''s &WHERE' WHERE a=1"},
        {"SELECT 'back\\' &WHERE' &WHERE", "SELECT 'back\\' &WHERE' WHERE a=1"},
        {"&WHERE&ORDER&WHERE", "WHERE a=1WHERE a=1"},
        {"trailing &", "trailing &"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ExpandMacros(QString::fromUtf8(c.sqlTemplate), values), QString::fromUtf8(c.expanded))
            << c.sqlTemplate;
}

TEST(Macros, AQueryKeepsValuesUntilChanged)
{
    // A Query with a null connection still expands its macros. Only open needs the connection, and
    // it throws DbError without one.
    Query q(nullptr, "SELECT * FROM t\n&WHERE\n&ORDER");
    q.setMacro("where", "WHERE 0=0 ");
    EXPECT_EQ(q.macro("WHERE"), "WHERE 0=0 ");
    EXPECT_EQ(q.expandedSql(), "SELECT * FROM t\nWHERE 0=0 \n");
    // Names ignore case here too, and a later setMacro replaces the value instead of adding to it.
    q.setMacro("Where", "");
    EXPECT_EQ(q.expandedSql(), "SELECT * FROM t\n\n");
    EXPECT_THROW(q.open(), DbError); // no connection
}

TEST(Masking, PasswordLiteralsAreHidden)
{
    struct Case {
        const char* sql;
        const char* masked;
    } cases[] = {
        {"CREATE USER 'u'@'%' IDENTIFIED BY 'p@ss'", "CREATE USER 'u'@'%' IDENTIFIED BY '***'"},
        {"grant all on *.* to u identified   by \"x\" with grant option",
         "grant all on *.* to u identified   by \"***\" with grant option"},
        {"CREATE USER u IDENTIFIED BY 'it''s \\' still'; SELECT 1", "CREATE USER u IDENTIFIED BY '***'; SELECT 1"},
        {"ALTER USER u IDENTIFIED BY PASSWORD '*ABCDEF'", "ALTER USER u IDENTIFIED BY PASSWORD '***'"},
        {"ALTER USER u IDENTIFIED VIA mysql_native_password USING PASSWORD('pw')",
         "ALTER USER u IDENTIFIED VIA mysql_native_password USING PASSWORD('***')"},
        {"SET PASSWORD FOR 'u'@'%' = PASSWORD('pw')", "SET PASSWORD FOR 'u'@'%' = PASSWORD('***')"},
        {"SET PASSWORD = 'hash'", "SET PASSWORD = '***'"},
        {"CREATE USER a IDENTIFIED BY 'x'; CREATE USER b IDENTIFIED BY 'y'",
         "CREATE USER a IDENTIFIED BY '***'; CREATE USER b IDENTIFIED BY '***'"},
        {"UPDATE user SET password='plain'", "UPDATE user SET password='***'"},
        {"SELECT 'no secret here'", "SELECT 'no secret here'"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MaskSecrets(QString::fromUtf8(c.sql)), QString::fromUtf8(c.masked)) << c.sql;
    // The password quoted back in the server message is hidden because it is a literal that
    // masking hides in the statement.
    EXPECT_EQ(MaskMessage("near 'p@ss' at line 1", "CREATE USER u IDENTIFIED BY 'p@ss' X"), "near '***' at line 1");
}

TEST(Tag, TheLoginNameHeadsTheStatement)
{
    ResetSession();
    Var().UserLogin = "user1";
    EXPECT_EQ(TagSql("SELECT 1"), "#user1\r\n SELECT 1");
    // Carriage return and line feed each become a space, so the login stays inside the one comment
    // line ahead of the statement.
    Var().UserLogin = "a\r\nb";
    EXPECT_EQ(TagSql("SELECT 1"), "#a  b\r\n SELECT 1");
    ResetSession();
}

TEST(PushForm, FieldsAreUrlEncodedInOrder)
{
    // Each field is split at its first '=', and its name and value are encoded separately. A field
    // without '=' gets an empty value, spaces become '+', and non-ASCII text is encoded as its
    // UTF-8 bytes.
    EXPECT_EQ(EncodeFormFields({"title=Cek EOD 01/02", "body=a=b&c", "x", "k=ünï"}),
              "title=Cek+EOD+01%2F02&body=a%3Db%26c&x=&k=%C3%BCn%C3%AF");
}

} // namespace
