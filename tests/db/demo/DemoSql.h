#pragma once

#include "foundation/db/Connection.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>

namespace tvx::test::demo {

// A file of the demo or of this folder, read as the mariadb client would run
// it: DELIMITER lines dropped and the "$$" statement ends turned into ";",
// so the whole text runs as one multi-statement call.
QString ClientScript(const QString& relativePath);

// Runs a client script on the connection; fails the calling test on error.
void RunScript(Connection& db, const QString& relativePath);

// Loads the EOD checker (tvx_demo_check) into the server.
void LoadChecker(Connection& db);

// A scratch core installation with the offices of rwn_online and small
// generated books, for tests that change the books. Dropped on destruction.
class ScratchCore {
public:
    ScratchCore(const QString& name, int seed, const QString& lastDay);
    ~ScratchCore();
    Connection& db() { return *m_db; }
    const QString& name() const { return m_name; }
    // Regenerates the books with the same arguments.
    void regenerate();

private:
    QString m_name;
    int m_seed;
    QString m_lastDay;
    std::unique_ptr<Connection> m_db;
};

// The values of one column of a result, as texts.
QSet<QString> Column(const ResultSet& rs, int col = 0);

// One item of the checker's result.
struct CheckRow {
    QString mode;
    QString item;
    double nominatif;
    double neraca;
};

// Runs the checker for a core database, date and office key and returns its rows.
QList<CheckRow> EodCheck(Connection& db, const QString& database, const QString& date, const QString& kantor);

} // namespace tvx::test::demo
