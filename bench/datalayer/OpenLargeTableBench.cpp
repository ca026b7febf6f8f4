// Opening a 1,000,000-row table through Query and its grid model, compared
// with the command-line client reading the same rows ("mariadb --batch
// --quick"), with the peak memory of each. Not a test: it prints figures.
//
//   datalayer_bench HOST PORT USER PASSWORD
//
// The table dl_bench.big is created on first use.

#include "foundation/db/Connection.h"
#include "foundation/db/Query.h"
#include "foundation/db/QueryModel.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <functional>

using namespace tvx;

namespace {

// Both the table check in ensureTable and the row-count check after an all-rows open compare
// against this count, so a table holding any other number of rows is dropped and built again.
constexpr int kRows = 1000000;
// Each reader is run this many times, each time in a fresh child process, and only the fastest run
// is kept.
constexpr int kRuns = 3;
const QString kSelect = QStringLiteral("SELECT * FROM dl_bench.big");

// Reads argv[1] to argv[4] with no checks of its own; main returns before any call when fewer than
// four arguments follow the program name.
ConnectionSettings settingsFrom(char** argv, bool compress)
{
    ConnectionSettings s;
    s.host = QString::fromLocal8Bit(argv[1]);
    s.port = QString::fromLocal8Bit(argv[2]).toUInt();
    s.user = QString::fromLocal8Bit(argv[3]);
    s.password = QString::fromLocal8Bit(argv[4]);
    s.compress = compress;
    return s;
}

// Rebuilds only when the table is missing or its row count is not exactly kRows. The rebuild is
// one execute of several statements that fills the rows from the MariaDB sequence table
// seq_1_to_1000000.
void ensureTable(Connection& c)
{
    // scalar returns text, so the counts are compared as strings: "1" for the table's presence and
    // the decimal form of kRows for its rows.
    if (c.scalar(QStringLiteral("SELECT COUNT(*) FROM information_schema.TABLES WHERE TABLE_SCHEMA='dl_bench' "
                                "AND TABLE_NAME='big'")) == u"1" &&
        c.scalar(QStringLiteral("SELECT COUNT(*) FROM dl_bench.big")) == QString::number(kRows))
        return;
    std::printf("creating dl_bench.big (%d rows)...\n", kRows);
    const ExecResult r = c.execute(
        QStringLiteral("CREATE DATABASE IF NOT EXISTS dl_bench; DROP TABLE IF EXISTS dl_bench.big;"
                       "CREATE TABLE dl_bench.big (id INT PRIMARY KEY, no_rekening VARCHAR(20), nama VARCHAR(60),"
                       " tgl DATE, waktu DATETIME, saldo DECIMAL(18,2), kode_kantor CHAR(3));"
                       "INSERT INTO dl_bench.big SELECT seq, LPAD(seq, 12, '0'), CONCAT('Nasabah nomor ', seq),"
                       " '2024-01-01' + INTERVAL (seq MOD 365) DAY, '2024-01-01 08:00:00' + INTERVAL seq SECOND,"
                       " (seq * 1234.5) MOD 100000000, LPAD(seq MOD 50, 3, '0') FROM dl_bench.seq_1_to_1000000"));
    // Any failure of the rebuild prints the server's message and ends the process with status 1,
    // before anything is measured.
    if (!r.ok) {
        std::fprintf(stderr, "%s\n", qPrintable(r.errorMessage));
        std::exit(1);
    }
}

// seconds stays -1 when the child reported nothing. peakKb is copied from ru_maxrss, which Linux
// reports in kilobytes.
struct Figures {
    double seconds = 0;
    long peakKb = 0;
};

// Runs fn in a child process so its peak memory is its own.
template <class Fn> Figures inChild(Fn fn)
{
    // The pipe carries the child's elapsed seconds back to the parent as the raw bytes of one
    // double.
    int pipeFd[2];
    if (pipe(pipeFd) != 0)
        std::exit(1);
    const pid_t pid = fork();
    // In the child, _exit ends the process without running atexit handlers or static destructors,
    // so the copied Qt state is never torn down twice.
    if (pid == 0) {
        close(pipeFd[0]);
        const double seconds = fn();
        if (write(pipeFd[1], &seconds, sizeof seconds) != sizeof seconds)
            _exit(1);
        _exit(0);
    }
    // Closing the write end here lets read see end of file if the child dies before writing, and
    // seconds then becomes -1.
    close(pipeFd[1]);
    Figures f;
    if (read(pipeFd[0], &f.seconds, sizeof f.seconds) != sizeof f.seconds)
        f.seconds = -1;
    close(pipeFd[0]);
    int status = 0;
    struct rusage usage {};
    // wait4 reaps this one child and fills usage with that child's resources, so the peak it
    // reports belongs to this run alone.
    wait4(pid, &status, 0, &usage);
    f.peakKb = usage.ru_maxrss;
    return f;
}

// The timer covers starting the client process as well. Output goes to the null device, so no
// terminal writing is timed, and the client's exit status is not checked.
double runClient(char** argv, bool compress)
{
    QStringList args = {QStringLiteral("--batch"),
                        QStringLiteral("--quick"),
                        QStringLiteral("--skip-ssl"),
                        QStringLiteral("-h"),
                        QString::fromLocal8Bit(argv[1]),
                        QStringLiteral("-P"),
                        QString::fromLocal8Bit(argv[2]),
                        QStringLiteral("-u"),
                        QString::fromLocal8Bit(argv[3]),
                        QStringLiteral("-p") + QString::fromLocal8Bit(argv[4]),
                        QStringLiteral("-e"),
                        kSelect};
    if (compress)
        args.prepend(QStringLiteral("--compress"));
    QElapsedTimer t;
    t.start();
    QProcess p;
    p.setStandardOutputFile(QProcess::nullDevice());
    p.start(QStringLiteral("mariadb"), args);
    p.waitForFinished(-1);
    return t.elapsed() / 1000.0;
}

// Open through Query (all rows) and touch the model's first and last rows
// the way a grid does.
double runQuery(char** argv, bool compress, Query::FetchMode mode)
{
    // The connection is opened before the timer starts, so connecting is not counted in the
    // figure.
    Connection c;
    c.open(settingsFrom(argv, compress));
    QElapsedTimer t;
    t.start();
    // Timing starts before the Query is built, so its construction, the model, open and the cell
    // reads below are all counted.
    Query q(&c, kSelect);
    q.setFetchMode(mode);
    QueryModel model(&q);
    q.open();
    // Reading the first and the last cell of every column stands for a grid painting its top row
    // and, when scrolled to the end, its bottom row.
    const int last = model.rowCount() - 1;
    for (int col = 0; col < model.columnCount(); ++col) {
        model.data(model.index(0, col));
        model.data(model.index(last, col));
    }
    // Elapsed time is taken before the row-count check, so the check and its printing are not
    // timed.
    const double seconds = t.elapsed() / 1000.0;
    // Only the all-rows mode must hold every row; on demand the model may hold fewer.
    if (mode == Query::FetchMode::All && model.rowCount() != kRows)
        std::fprintf(stderr, "unexpected row count %d\n", model.rowCount());
    return seconds;
}

// The fastest run is kept, and its peak memory comes from that same run rather than from the
// lowest peak. The check i == 0 seeds the result with the first run.
Figures best(const std::function<double()>& fn)
{
    Figures bestRun;
    for (int i = 0; i < kRuns; ++i) {
        const Figures f = inChild(fn);
        if (i == 0 || f.seconds < bestRun.seconds)
            bestRun = f;
    }
    return bestRun;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 5) {
        std::fprintf(stderr, "usage: %s HOST PORT USER PASSWORD\n", argv[0]);
        return 2;
    }
    {
        Connection c;
        c.open(settingsFrom(argv, false));
        ensureTable(c);
        c.execute(QStringLiteral("SELECT COUNT(*) FROM dl_bench.big")); // warm the buffer pool
        // An untimed all-rows open, so the measured runs do not pay for the first reads from disk.
        runQuery(argv, false, Query::FetchMode::All);
    }
    std::printf("%d rows, best of %d runs\n", kRows, kRuns);
    std::printf("%-44s %10s %12s\n", "reader", "seconds", "peak MiB");
    for (bool compress : {false, true}) {
        const Figures client = best([&] { return runClient(argv, compress); });
        const Figures all = best([&] { return runQuery(argv, compress, Query::FetchMode::All); });
        const Figures first = best([&] { return runQuery(argv, compress, Query::FetchMode::OnDemand); });
        const char* link = compress ? "compressed" : "plain";
        // The pad width makes the two label lengths meet. "plain" is five characters shorter than
        // "compressed", so it gets 14 spaces against 9.
        std::printf("mariadb --batch --quick (%s)%*s %10.3f %12.1f\n", link, compress ? 9 : 14, "", client.seconds,
                    client.peakKb / 1024.0);
        std::printf("Query + model, all rows (%s)%*s %10.3f %12.1f   %.2fx the client\n", link, compress ? 8 : 13, "",
                    all.seconds, all.peakKb / 1024.0, all.seconds / client.seconds);
        std::printf("Query + model, first rows on demand (%s)%*s %10.3f %12.1f\n", link, compress ? 0 : 1, "",
                    first.seconds, first.peakKb / 1024.0);
    }
    return 0;
}
