#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// Reads a typed SQL script the way the server does: quoted texts ('...',
// "..." with backslash escapes and doubled quotes), `names`, and comments
// (# and "-- " to the end of the line, /* ... */; the server runs the
// content of /*! ... */ and /*M! ... */, so that content is kept). No
// widget is involved.
namespace tvx {

struct SqlToken {
    enum Kind { Word, Quoted, Name, Symbol };
    Kind kind = Word;
    QString text;  // as written (quotes included)
    int depth = 0; // parentheses around it
    qsizetype begin = 0, end = 0; // where it stands in the script
};

struct SqlStatement {
    QString text;             // as written, without its ";" (comments before it included)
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

// Why a typed statement may not run as part of an approved change: empty
// when it is an INSERT, UPDATE, DELETE or REPLACE that neither writes a file
// nor ends or changes the transaction or the session; otherwise the name of
// what it does ("TRUNCATE", "CREATE", "SET", "LOAD DATA", "INTO OUTFILE", ...).
QString RefusedStatement(const QList<SqlToken>& statement);

// The tables an INSERT, REPLACE, UPDATE or DELETE writes, as written
// ("table" or "db.table", quotes removed); empty for other statements.
QStringList WrittenTables(const QList<SqlToken>& statement);

// The first word of a statement in upper case.
QString StatementVerb(const QList<SqlToken>& statement);

// True when the statement has a WHERE outside parentheses followed by at
// least one token of condition.
bool HasWhereCondition(const QList<SqlToken>& statement);

} // namespace tvx
