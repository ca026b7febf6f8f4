/*
 * Helpers for tests on the demo SQL. Scripts are read from the source tree under TVX_SOURCE_DIR
 * and rewritten so one execute call runs all of them. ScratchCore recreates a named database, runs
 * the core scripts in numbered order, then calls the generator, and drops the database on
 * destruction. EodCheck calls tvx_demo_check.eod_check and reads back the rows it stored, so
 * LoadChecker must have run on that server first.
 */
#include "DemoSql.h"

#include "TestDb.h"

#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace tvx::test::demo {

QString ClientScript(const QString& relativePath)
{
    const QString path = qEnvironmentVariable("TVX_SOURCE_DIR") + u'/' + relativePath;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        // A non-fatal failure: the empty text is returned and executed, so the caller's own check
        // then fails too.
        ADD_FAILURE() << "cannot read " << path.toStdString();
        return {};
    }
    QString text = QString::fromUtf8(f.readAll());
    // MultilineOption makes ^ and $ match at each line, so every DELIMITER line is emptied while
    // its line break stays.
    text.remove(QRegularExpression(QStringLiteral("^DELIMITER .*$"), QRegularExpression::MultilineOption));
    text.replace(QStringLiteral("$$"), QStringLiteral(";"));
    return text;
}

void RunScript(Connection& db, const QString& relativePath)
{
    const ExecResult r = db.execute(ClientScript(relativePath));
    // ASSERT_TRUE returns only from this void helper, so the calling test goes on after a failed
    // script.
    ASSERT_TRUE(r.ok) << relativePath.toStdString() << ": " << r.errorMessage.toStdString();
}

void LoadChecker(Connection& db) { RunScript(db, QStringLiteral("tests/db/demo/eod_check.sql")); }

ScratchCore::ScratchCore(const QString& name, int seed, const QString& lastDay)
    : m_name(name),
      m_seed(seed),
      m_lastDay(lastDay),
      m_db(OpenServer())
{
    // Dropping first lets a database left by an interrupted run be rebuilt instead of failing
    // CREATE.
    const ExecResult r = m_db->execute(QStringLiteral("DROP DATABASE IF EXISTS %1; CREATE DATABASE %1").arg(name));
    EXPECT_TRUE(r.ok) << r.errorMessage.toStdString();
    // Selected before the scripts so their unqualified statements land in the new database.
    m_db->selectDatabase(name);
    // The numeric prefixes give the running order: schema before routines, procedures, reference
    // data, users, generator and seed.
    for (const char* file :
         {"demo/sql/10_core_schema.sql", "demo/sql/20_core_routines.sql", "demo/sql/30_core_procedures.sql",
          "demo/sql/40_core_reference.sql", "demo/sql/45_core_users.sql", "demo/sql/50_generator.sql",
          "demo/sql/60_seed_rwn_online.sql"})
        RunScript(*m_db, QString::fromLatin1(file));
    regenerate();
}

// The drop's result is ignored; nothing may fail inside the destructor.
ScratchCore::~ScratchCore() { m_db->execute(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(m_name)); }

void ScratchCore::regenerate()
{
    // With seed 7 and last day X this runs "CALL demo_generate(7, 'X', 3, 12, 0)".
    const ExecResult r =
        m_db->execute(QStringLiteral("CALL demo_generate(%1, '%2', 3, 12, 0)").arg(m_seed).arg(m_lastDay));
    ASSERT_TRUE(r.ok) << r.errorMessage.toStdString();
}

QList<CheckRow> EodCheck(Connection& db, const QString& database, const QString& date, const QString& kantor)
{
    QList<CheckRow> rows;
    // The three-argument arg fills %1 to %3 in one pass, so a value holding "%2" is not
    // substituted again.
    const ExecResult r =
        db.execute(QStringLiteral("CALL tvx_demo_check.eod_check('%1', '%2', '%3')").arg(database, date, kantor));
    EXPECT_TRUE(r.ok) << r.errorMessage.toStdString();
    // Same three keys as the call; ordering by mode and item keeps the list comparable between
    // runs.
    const ResultSet rs = db.select(QStringLiteral("SELECT mode, item, nominatif, neraca FROM tvx_demo_check.hasil "
                                                  "WHERE db='%1' AND tgl='%2' AND kantor='%3' ORDER BY mode, item")
                                       .arg(database, date, kantor));
    for (const QVariantList& row : rs.rows)
        rows.append({row[0].toString(), row[1].toString(), row[2].toDouble(), row[3].toDouble()});
    return rows;
}

// Duplicates collapse and row order is lost; col must exist in every row.
QSet<QString> Column(const ResultSet& rs, int col)
{
    QSet<QString> s;
    for (const QVariantList& r : rs.rows)
        s.insert(r[col].toString());
    return s;
}

} // namespace tvx::test::demo
