#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// Reads a typed SQL script the way the server does: quoted texts ('...',
// "..." with backslash escapes and doubled quotes), `names`, and comments
// (# and "--" followed by a blank or a control character, to the end of
// the line; /* ... */). The server runs the content of /*! ... */ and
// /*M! ... */ when their version is not above its own and skips it
// otherwise; that content is kept as code here, and the openers are noted
// so that typed scripts can refuse them. No widget is involved.
namespace tvx {

struct SqlToken {
    enum Kind { Word, Quoted, Name, Symbol };
    Kind kind = Word;
    QString text;                 // as written (quotes included)
    int depth = 0;                // parentheses around it
    qsizetype begin = 0, end = 0; // where it stands in the script
};

struct SqlStatement {
    QString text; // as written, without its ";" (comments before it included)
    QList<SqlToken> tokens;
};

// The statements of a script, split at the semicolons outside quotes and
// comments; statements with no token are left out.
QList<SqlStatement> SplitSqlScript(const QString& script);
// Their texts alone: what is sent to the server one at a time.
QStringList SqlStatementTexts(const QString& script);

// The statements of a script, split at the semicolons outside quotes and
// comments, each as its tokens; statements with no token are left out.
QList<QList<SqlToken>> SqlStatements(const QString& script);

// Every token of a text, a ";" included as a symbol. versionedComments,
// when given, receives the opener of each versioned comment met, as
// written ("/*!50000", "/*M!100100", "/*!").
QList<SqlToken> SqlTokens(const QString& text, QStringList* versionedComments = nullptr);

// Why a typed statement may not run as part of an approved change: empty
// when it is an INSERT, UPDATE, DELETE or REPLACE that neither writes a file
// nor ends or changes the transaction or the session; otherwise the name of
// what it does ("TRUNCATE", "CREATE", "SET", "LOAD DATA", "INTO OUTFILE", ...).
QString RefusedStatement(const QList<SqlToken>& statement);

// The tables an INSERT, REPLACE, UPDATE or DELETE writes, as written
// ("table" or "db.table", quotes removed): the target of an INSERT or
// REPLACE, every table of a multi-table UPDATE (joins in parentheses
// included), the targets of a DELETE with their aliases resolved. Not
// certain when a reference could not be read or a target names no table
// of the statement; empty (and certain) for other statements.
struct WrittenTableList {
    QStringList tables;
    bool certain = true;
};
WrittenTableList WrittenTables(const QList<SqlToken>& statement);

// The first word of a statement in upper case.
QString StatementVerb(const QList<SqlToken>& statement);

// True when the statement has a WHERE outside parentheses followed by at
// least one token of condition.
bool HasWhereCondition(const QList<SqlToken>& statement);

} // namespace tvx
