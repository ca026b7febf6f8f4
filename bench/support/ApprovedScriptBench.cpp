// The support table's change of 10,000 cached row edits: composing its
// script and audit, and running it as one approved script (statement by
// statement in one transaction, every row count checked, the fingerprint
// checked first) against the mariadb command-line client running the same
// statements in one transaction on the same server.
//   support_bench HOST PORT USER PASSWORD

#include "foundation/config/Session.h"
#include "foundation/db/ApprovedScript.h"
#include "foundation/db/ScriptChecks.h"
#include "foundation/db/SqlExec.h"
#include "foundation/db/Tdm_bpr1.h"
#include "foundation/util/ChangeHash.h"
#include "foundation/util/HeapPolicy.h"
#include "support/ChangeComposition.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

using namespace tvx;

namespace {

// compose makes one statement per row, and main checks for exactly kRows statements. The fill
// check in main compares to the literal "10000", so the two must agree.
constexpr int kRows = 10000;
constexpr int kRuns = 5;
const QString kTable = QStringLiteral("tvx_bench.saldo");

// Sorts its own copy. With kRuns of 5, the median is element 2 of the five sorted values.
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Every row's balance from one value to another, and its remark, as the
// grid would post them.
SupportChangeSet compose(int from, int to)
{
    // Each id from 1 to kRows becomes one edited row. The key keeps the same old and new value,
    // while saldo and ket move from their values for from to those for to.
    SupportChangeSet set;
    // The values as the grid already holds them.
    const QString remark = QStringLiteral("koreksi saldo 'bulan' ini");
    // The balances are text with two decimals, for example from 100 gives "100.00".
    const QVariant saldoFrom = QStringLiteral("%1.00").arg(from);
    const QVariant saldoTo = QStringLiteral("%1.00").arg(to);
    // With from 100 this is "koreksi saldo 'bulan' ini100", the remark main writes into every row,
    // where the quotes are doubled inside the SQL literal.
    const QVariant ketFrom = remark + QString::number(from);
    const QVariant ketTo = remark + QString::number(to);
    for (int id = 1; id <= kRows; ++id) {
        // The key is marked Integer and the balance Decimal, while ket keeps its default kind.
        ChangeField key{QStringLiteral("id"), FieldClass::Other, qint64(id), qint64(id)};
        key.kind = FieldKind::Integer;
        ChangeField saldo{QStringLiteral("saldo"), FieldClass::Other, saldoFrom, saldoTo};
        saldo.kind = FieldKind::Decimal;
        ChangeField ket{QStringLiteral("ket"), FieldClass::Other, ketFrom, ketTo};
        set.postRow(kTable, QStringLiteral("id"), RowState::Editing, {key, saldo, ket});
    }
    return set;
}

// The statements are fed on standard input inside START TRANSACTION and COMMIT. The timer covers
// starting the client too, and on a nonzero exit the error is printed but the time is still
// returned.
double runClient(const ConnectionSettings& s, const QString& script)
{
    QProcess client;
    QElapsedTimer t;
    t.start();
    client.start(QStringLiteral("mariadb"),
                 {QStringLiteral("--host=") + s.host, QStringLiteral("--port=") + QString::number(s.port),
                  QStringLiteral("--protocol=TCP"), QStringLiteral("--user=") + s.user,
                  QStringLiteral("--password=") + s.password, QStringLiteral("--default-character-set=utf8mb4")});
    client.waitForStarted();
    // Encoded as UTF-8 to match the client's utf8mb4 character set given above.
    client.write((QStringLiteral("START TRANSACTION;\n") + script + QStringLiteral("\nCOMMIT;\n")).toUtf8());
    client.closeWriteChannel();
    client.waitForFinished(600000);
    const double seconds = double(t.nsecsElapsed()) / 1e9;
    if (client.exitCode() != 0)
        std::fprintf(stderr, "mariadb: %s\n", client.readAllStandardError().constData());
    return seconds;
}

} // namespace

int main(int argc, char** argv)
{
    // Called before anything else allocates, as the program itself does.
    RetainFreedHeap(); // as the program does at its start
    QCoreApplication app(argc, argv);
    if (argc < 5) {
        std::fprintf(stderr, "usage: %s HOST PORT USER PASSWORD\n", argv[0]);
        return 2;
    }
    ConnectionSettings s;
    s.host = QString::fromLocal8Bit(argv[1]);
    s.port = QString::fromLocal8Bit(argv[2]).toUInt();
    s.user = QString::fromLocal8Bit(argv[3]);
    s.password = QString::fromLocal8Bit(argv[4]);
    s.compress = false;

    // Only this copy allows several statements per execute, so the setup batch runs in one call
    // while s keeps its default.
    ConnectionSettings setup = s;
    setup.multiStatements = true;
    Connection admin;
    admin.open(setup);
    admin.execute(QStringLiteral(
        "CREATE DATABASE IF NOT EXISTS tvx_bench; DROP TABLE IF EXISTS tvx_bench.saldo;"
        "CREATE TABLE tvx_bench.saldo (id INT PRIMARY KEY, saldo DECIMAL(15,2) NOT NULL, ket VARCHAR(60)) "
        "ENGINE=InnoDB;"
        "CREATE TABLE IF NOT EXISTS tvx_bench.log_support (id BIGINT AUTO_INCREMENT PRIMARY KEY, sql_excute LONGTEXT, "
        "waktu TIMESTAMP NOT NULL DEFAULT CURRENT_TIMESTAMP) ENGINE=InnoDB"));
    // Ten inserts of 1000 rows each. Every row starts with saldo 100 and the remark for 100, which
    // is the state compose(100, 200) expects to find.
    for (int first = 1; first <= kRows; first += 1000) {
        QStringList values;
        for (int id = first; id < first + 1000; ++id)
            values << QStringLiteral("(%1, 100, 'koreksi saldo ''bulan'' ini100')").arg(id);
        admin.execute(QStringLiteral("INSERT INTO tvx_bench.saldo VALUES ") + values.join(u','));
    }
    // Stops before any timing if the fill fell short.
    if (admin.scalar(QStringLiteral("SELECT COUNT(*) FROM tvx_bench.saldo")) != u"10000") {
        std::fprintf(stderr, "the bench table was not filled\n");
        return 1;
    }

    // The bench's own connection uses the bench database, while the admin connection was opened
    // without one.
    s.database = QStringLiteral("tvx_bench");
    CreateDataModule();
    Var().UserLogin = QStringLiteral("bench");
    Var().AppDir = QDir::tempPath() + u'/';
    Connection c;
    c.open(s);
    CoreConnectionScope scope(c);
    // The server identity goes into the approved hash below.
    const QString server = ServerIdentity(c);

    // Wall time and the process's processor time: on a loaded machine the
    // first counts the waits for a core too.
    std::vector<double> composing;
    std::vector<double> composingCpu;
    for (int i = 0; i < kRuns; ++i) {
        QElapsedTimer t;
        t.start();
        // std::clock measures the process's processor time, which waiting for a core does not add
        // to, unlike the wall timer.
        const std::clock_t cpu = std::clock();
        const SupportChangeSet set = compose(100, 200);
        composingCpu.push_back(double(std::clock() - cpu) * 1000.0 / CLOCKS_PER_SEC);
        composing.push_back(double(t.nsecsElapsed()) / 1e6);
        if (set.statements.size() != kRows)
            return 1;
    }
    // composing.front() is the first run, paid in pages the process had not touched yet.
    std::printf("compose script and audit of %d row edits (median of %d): %.1f ms wall, %.1f ms processor "
                "(target < 50 ms)\n"
                "  the first of them, in pages the process had not used yet: %.1f ms wall\n",
                kRows, kRuns, median(composing), median(composingCpu), composing.front());

    // Forward (100 -> 200) by the program, back (200 -> 100) by the client,
    // alternating, so each finds the rows its guards expect.
    const SupportChangeSet forward = compose(100, 200);
    const SupportChangeSet back = compose(200, 100);
    std::vector<double> program;
    std::vector<double> client;
    for (int i = 0; i < kRuns; ++i) {
        ScriptExpectation expected;
        expected.statements = forward.statements;
        // Exactly one row is expected to change for every statement.
        expected.rows = QList<qint64>(forward.statements.size(), 1);
        // The approved fingerprint is computed over the server, the database, the script and the
        // expected row counts, and it is checked before the script runs.
        expected.approvedHash =
            ChangeHash(ApprovedChangeOfScript(server, c.currentDatabase(), forward.cScriptSQL, expected.rows));
        expected.commitProbe = QStringLiteral("SELECT 0");
        // The script is preceded by a header line and followed by a log insert, so kRows + 1 row
        // counts are expected back.
        const QStringList lines{QStringLiteral("#bench\r\n "), forward.cScriptSQL,
                                QStringLiteral("INSERT INTO tvx_bench.log_support SET sql_excute = 'bench';")};
        QElapsedTimer t;
        t.start();
        const ScriptResult r = ExecScriptCore(lines, QStringLiteral("Bench"), expected);
        program.push_back(double(t.nsecsElapsed()) / 1e9);
        if (!r.ok || r.statementRows.size() != kRows + 1) {
            std::fprintf(stderr, "the approved script failed\n");
            return 1;
        }
        // The client runs the reverse statements, one per line.
        client.push_back(runClient(s, back.statements.join(u'\n')));
        // Every row must be back at 100, so the next forward run finds the values its checks
        // expect.
        if (c.scalar(QStringLiteral("SELECT COUNT(*) FROM tvx_bench.saldo WHERE saldo = 100")) != u"10000") {
            std::fprintf(stderr, "the client's script did not change every row back\n");
            return 1;
        }
    }
    const double p = median(program);
    const double m = median(client);
    // A ratio above 1 means the approved script took longer than the client.
    std::printf("execute %d statements in one transaction (median of %d):\n"
                "  approved script (program): %.2f s\n  mariadb command-line client: %.2f s\n"
                "  ratio %.2f (target <= 1.2)\n",
                kRows, kRuns, p, m, p / m);
    // Drops the whole bench database, the log table included.
    admin.execute(QStringLiteral("DROP DATABASE tvx_bench"));
    return 0;
}
