// How the data grid behaves on a large real query, beside the command-line
// tools on the same rows in the same run: each thing a user does (open and
// first paint, sort by a title, filter row, search panel, clearing them,
// footer, scroll) against the client's read, GNU sort of the column, grep,
// and the process's peak memory against the size of the client's output.
// Every grid step runs on the user-interface thread, so its time is how
// long the window stays busy. Not a test: it prints figures.
//
//   widgets_bench HOST PORT USER PASSWORD [ROWS]   (ROWS: 100000 by default)

#include "foundation/db/Connection.h"
#include "foundation/db/Query.h"
#include "foundation/util/HeapPolicy.h"
#include "widgets/DataGrid.h"
#include "widgets/GridTableView.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QScrollBar>

#include <sys/resource.h>

#include <cstdio>
#include <functional>

using namespace tvx;

namespace {

constexpr int kDefaultRows = 100000;

struct Options {
    ConnectionSettings server;
    int rows = kDefaultRows;
};

void ensureTable(Connection& c, int rows)
{
    const QString n = QString::number(rows);
    if (c.scalar(QStringLiteral("SELECT COUNT(*) FROM information_schema.TABLES WHERE "
                                "TABLE_SCHEMA='grid_bench' AND TABLE_NAME='pinjaman'")) == u"1" &&
        c.scalar(QStringLiteral("SELECT COUNT(*) FROM grid_bench.pinjaman")) == n)
        return;
    const ExecResult r =
        c.execute(QStringLiteral("DROP DATABASE IF EXISTS grid_bench; CREATE DATABASE grid_bench;"
                                 "CREATE TABLE grid_bench.pinjaman (id INT PRIMARY KEY, no_rekening VARCHAR(20),"
                                 " nama VARCHAR(60), tgl_realisasi DATE, plafon DECIMAL(18,2), saldo DECIMAL(18,2),"
                                 " kode_kantor CHAR(3), lunas CHAR(1), persen INT);"
                                 "INSERT INTO grid_bench.pinjaman SELECT seq, LPAD(seq, 12, '0'),"
                                 " CONCAT('Nasabah nomor ', seq), '2020-01-01' + INTERVAL (seq MOD 1500) DAY,"
                                 " (seq MOD 997) * 1000000, (seq * 7919) MOD 500000000 / 100, LPAD(seq MOD 40, 3, '0'),"
                                 " IF(seq MOD 9 = 0, '1', '0'), seq MOD 101 FROM grid_bench.seq_1_to_") +
                  n);
    if (!r.ok) {
        std::fprintf(stderr, "%s\n", qPrintable(r.errorMessage));
        std::exit(1);
    }
}

const QString kSql = QStringLiteral("SELECT * FROM grid_bench.pinjaman ORDER BY id");

// CPU time (user and system) in ms of this process or of its waited-for children.
qint64 cpuMs(int who)
{
    rusage u{};
    getrusage(who, &u);
    return (qint64(u.ru_utime.tv_sec) + u.ru_stime.tv_sec) * 1000 + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1000;
}

// On a shared machine the wall time depends on what else runs; the CPU
// time of each side is printed beside it.
qint64 g_cpu = 0;

// Runs a shell command line and returns its time in ms (-1 when it failed).
qint64 timeShell(const QString& command)
{
    const qint64 cpu0 = cpuMs(RUSAGE_CHILDREN);
    QElapsedTimer t;
    t.start();
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.setStandardOutputFile(QProcess::nullDevice());
    p.start(QStringLiteral("bash"), {QStringLiteral("-c"), command});
    if (!p.waitForFinished(-1) || p.exitStatus() != QProcess::NormalExit)
        return -1;
    const qint64 ms = t.elapsed();
    g_cpu = cpuMs(RUSAGE_CHILDREN) - cpu0;
    return ms;
}

// Peak resident memory of this process in kB.
long peakKb()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : f.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    }
    return -1;
}

// The window is busy this long: the step, then its events and a paint.
qint64 g_stepCpu = 0;

qint64 step(DataGrid& grid, const std::function<void()>& action)
{
    const qint64 cpu0 = cpuMs(RUSAGE_SELF);
    QElapsedTimer t;
    t.start();
    action();
    QApplication::processEvents();
    grid.view()->viewport()->grab();
    g_stepCpu = cpuMs(RUSAGE_SELF) - cpu0;
    return t.elapsed();
}

// One row: wall time and ratio, then CPU times and their ratio.
void line(const char* what, qint64 gridMs, int shown, const char* reference, qint64 refMs, const char* target,
          qint64 refCpu = 0)
{
    if (refMs > 0)
        std::printf("| %-36s | %7lld | %9d | %-24s | %7lld | %5.2f | %-9s | %6lld | %6lld | %5.2f |\n", what, gridMs,
                    shown, reference, refMs, double(gridMs) / double(refMs), target, g_stepCpu, refCpu,
                    refCpu > 0 ? double(g_stepCpu) / double(refCpu) : 0.0);
    else
        std::printf("| %-36s | %7lld | %9d | %-24s | %7s | %5s | %-9s | %6lld | %6s | %5s |\n", what, gridMs, shown,
                    reference, "", "", target, g_stepCpu, "", "");
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 5) {
        std::fprintf(stderr, "usage: widgets_bench HOST PORT USER PASSWORD [ROWS]\n");
        return 2;
    }
    RetainFreedHeap(); // as the program does at its start
    Options o;
    o.server.host = QString::fromLocal8Bit(argv[1]);
    o.server.port = QString::fromLocal8Bit(argv[2]).toUInt();
    o.server.user = QString::fromLocal8Bit(argv[3]);
    o.server.password = QString::fromLocal8Bit(argv[4]);
    if (argc > 5)
        o.rows = QString::fromLocal8Bit(argv[5]).toInt();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    {
        // The table is set up with several statements a text.
        ConnectionSettings settings = o.server;
        settings.multiStatements = true;
        Connection setup;
        setup.open(settings);
        ensureTable(setup, o.rows);
    }

    // The command-line side: the client's read, then its output sorted and
    // searched by the standard tools.
    const QString dir = QDir::tempPath() + QStringLiteral("/widgets_bench_%1").arg(QCoreApplication::applicationPid());
    QDir().mkpath(dir);
    const QString out = dir + QStringLiteral("/pinjaman.tsv");
    const QString client = QStringLiteral("mariadb --batch --quick --skip-column-names -h %1 -P %2 -u %3 -p%4 -e '%5'")
                               .arg(o.server.host)
                               .arg(o.server.port)
                               .arg(o.server.user, o.server.password, kSql);
    timeShell(client + QStringLiteral(" > /dev/null")); // warms the server's cache like the grid's run
    const qint64 clientMs = timeShell(client + QStringLiteral(" > '") + out + u'\'');
    const qint64 clientCpu = g_cpu;
    const qint64 clientBytes = QFileInfo(out).size();
    auto gnuSort = [&](const char* key) {
        return timeShell(QStringLiteral("LC_ALL=C sort -t$'\\t' %1 '%2'").arg(QLatin1String(key), out));
    };

    // The grid reads over a plain link, as the client beside it does: the
    // program's bank connections compress, but this measures the grid,
    // not the link (on loopback compression only costs processor time).
    Connection c;
    ConnectionSettings plain = o.server;
    plain.compress = false;
    c.open(plain);
    Query q(&c, kSql);
    DataGrid grid;
    grid.resize(1280, 720);
    std::printf("Data grid on %d rows of grid_bench.pinjaman; times in ms; ratio = grid / reference\n\n", o.rows);
    std::printf("| %-36s | %7s | %9s | %-24s | %7s | %5s | %-9s | %6s | %6s | %5s |\n", "step", "grid", "rows",
                "reference", "ref", "ratio", "target", "cpu", "refcpu", "cpu r");
    std::printf("|%s|%s|%s|%s|%s|%s|%s|%s|%s|%s|\n", "--------------------------------------", "---------",
                "-----------", "--------------------------", "---------", "-------", "-----------", "--------",
                "--------", "-------");
    const qint64 open = step(grid, [&] {
        q.open();
        grid.setQuery(&q);
        grid.setColumnFormat(4, QStringLiteral("#,#0.00"));
        grid.setColumnFormat(5, QStringLiteral("#,#0.00"));
        grid.setCheckColumn(7, QStringLiteral("1"), QStringLiteral("0"));
        grid.setProgressColumn(8, 100);
        grid.setFooter(0, FooterKind::Count);
        grid.setFooter(5, FooterKind::Sum);
        grid.setFrozenFirstColumn(true);
        grid.setSearchPanelVisible(true);
        grid.fitColumns();
        grid.show();
    });
    line("open all rows and show", open, grid.rowCount(), "mariadb --batch --quick", clientMs, "<= 1.5", clientCpu);

    struct SortStep {
        const char* what;
        int column;
        Qt::SortOrder order;
        const char* key;
        const char* reference;
    };
    const SortStep sorts[] = {
        {"sort nama (text) descending", 2, Qt::DescendingOrder, "-k3,3r", "sort -k3,3r"},
        {"sort saldo (decimal) ascending", 5, Qt::AscendingOrder, "-k6,6n", "sort -k6,6n"},
        {"sort tgl_realisasi (date) ascending", 3, Qt::AscendingOrder, "-k4,4", "sort -k4,4"},
        {"sort persen (integer) ascending", 8, Qt::AscendingOrder, "-k9,9n", "sort -k9,9n"},
        {"sort no_rekening (text) descending", 1, Qt::DescendingOrder, "-k2,2r", "sort -k2,2r"},
        {"sort id (integer) descending", 0, Qt::DescendingOrder, "-k1,1nr", "sort -k1,1nr"},
    };
    for (const SortStep& s : sorts) {
        const qint64 ms = step(grid, [&] { grid.sortByColumn(s.column, s.order); });
        const qint64 ref = gnuSort(s.key);
        line(s.what, ms, grid.rowCount(), s.reference, ref, "<= 1.0", g_cpu);
    }
    const qint64 grepMs = timeShell(QStringLiteral("grep -c 99 '%1'").arg(out));
    const qint64 grepCpu = g_cpu;
    qint64 ms = step(grid, [&] { grid.setSearchText(QStringLiteral("99")); });
    line("search panel \"99\" in every column", ms, grid.rowCount(), "grep -c 99", grepMs, "<= 5.0", grepCpu);
    ms = step(grid, [&] { grid.footerText(5); });
    line("footer count and sum of shown rows", ms, grid.rowCount(), "-", 0, "");
    ms = step(grid, [&] { grid.setSearchText(QString()); });
    line("search cleared", ms, grid.rowCount(), "-", 0, "<= 100 ms");
    ms = step(grid, [&] { grid.setColumnFilter(2, QStringLiteral("nomor 12")); });
    line("filter row: nama contains \"nomor 12\"", ms, grid.rowCount(), "-", 0, "");
    ms = step(grid, [&] { grid.setColumnFilter(2, QString()); });
    line("filter row cleared", ms, grid.rowCount(), "-", 0, "<= 100 ms");
    ms = step(grid, [&] { grid.setColumnFilter(5, QStringLiteral("1,2")); });
    line("filter row: saldo contains \"1,2\"", ms, grid.rowCount(), "-", 0, "");
    ms = step(grid, [&] { grid.setColumnFilter(5, QString()); });
    line("filter row cleared", ms, grid.rowCount(), "-", 0, "<= 100 ms");
    ms = step(grid, [&] { grid.view()->verticalScrollBar()->setValue(grid.view()->verticalScrollBar()->maximum()); });
    line("scroll to the last row", ms, grid.rowCount(), "-", 0, "");
    ms = step(grid, [&] { grid.setCurrentSourceRow(q.rowCount() - 1); });
    line("move the current row to the last row", ms, grid.rowCount(), "-", 0, "");
    ms = step(grid, [&] { grid.groupByColumn(6); });
    line("group by kode_kantor", ms, grid.rowCount(), "-", 0, "");
    ms = step(grid, [&] { grid.groupByColumn(-1); });
    line("grouping ended", ms, grid.rowCount(), "-", 0, "");

    const long peak = peakKb();
    std::printf("\npeak memory (VmHWM) %.1f MB; client output %.1f MB; ratio %.2f (target <= 2.0)\n", peak / 1024.0,
                clientBytes / 1048576.0, peak * 1024.0 / double(clientBytes));
    std::printf("footer: %s rows, saldo %s\n", qPrintable(grid.footerText(0)), qPrintable(grid.footerText(5)));
    QFile::remove(out);
    QDir().rmdir(dir);
    return 0;
}
