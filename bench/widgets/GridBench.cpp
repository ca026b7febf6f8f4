// How the data grid behaves on 100,000 rows of a real query: the time of
// each thing a user does (open and first paint, sort by a title, filter
// row, search panel, footer sum, scroll to the end). Every step runs on the
// user-interface thread, so its time is how long the window stays busy.
// Not a test: it prints figures.
//
//   widgets_bench HOST PORT USER PASSWORD

#include "widgets/DataGrid.h"
#include "widgets/GridTableView.h"
#include "foundation/db/Connection.h"
#include "foundation/db/Query.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QScrollBar>

#include <cstdio>
#include <functional>

using namespace tvx;

namespace {

constexpr int kRows = 100000;

ConnectionSettings settingsFrom(char** argv)
{
    ConnectionSettings s;
    s.host = QString::fromLocal8Bit(argv[1]);
    s.port = QString::fromLocal8Bit(argv[2]).toUInt();
    s.user = QString::fromLocal8Bit(argv[3]);
    s.password = QString::fromLocal8Bit(argv[4]);
    return s;
}

void ensureTable(Connection& c)
{
    if (c.scalar(QStringLiteral("SELECT COUNT(*) FROM information_schema.TABLES WHERE "
                                "TABLE_SCHEMA='grid_bench' AND TABLE_NAME='pinjaman'")) == u"1" &&
        c.scalar(QStringLiteral("SELECT COUNT(*) FROM grid_bench.pinjaman")) == QString::number(kRows))
        return;
    const ExecResult r = c.execute(QStringLiteral(
        "DROP DATABASE IF EXISTS grid_bench; CREATE DATABASE grid_bench;"
        "CREATE TABLE grid_bench.pinjaman (id INT PRIMARY KEY, no_rekening VARCHAR(20),"
        " nama VARCHAR(60), tgl_realisasi DATE, plafon DECIMAL(18,2), saldo DECIMAL(18,2),"
        " kode_kantor CHAR(3), lunas CHAR(1), persen INT);"
        "INSERT INTO grid_bench.pinjaman SELECT seq, LPAD(seq, 12, '0'),"
        " CONCAT('Nasabah nomor ', seq), '2020-01-01' + INTERVAL (seq MOD 1500) DAY,"
        " (seq MOD 997) * 1000000, (seq * 7919) MOD 500000000 / 100, LPAD(seq MOD 40, 3, '0'),"
        " IF(seq MOD 9 = 0, '1', '0'), seq MOD 101 FROM grid_bench.seq_1_to_100000"));
    if (!r.ok) {
        std::fprintf(stderr, "%s\n", qPrintable(r.errorMessage));
        std::exit(1);
    }
}

// Runs a step, lets the window paint, and prints how long it was busy.
void step(const char* what, DataGrid& grid, const std::function<void()>& action)
{
    QElapsedTimer t;
    t.start();
    action();
    QApplication::processEvents();
    grid.view()->viewport()->grab();
    std::printf("%-44s %8lld ms   (%d rows shown)\n", what, t.elapsed(), grid.rowCount());
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 5) {
        std::fprintf(stderr, "usage: widgets_bench HOST PORT USER PASSWORD\n");
        return 2;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Connection c;
    c.open(settingsFrom(argv));
    ensureTable(c);

    Query q(&c, QStringLiteral("SELECT * FROM grid_bench.pinjaman ORDER BY id"));
    DataGrid grid;
    grid.resize(1280, 720);
    std::printf("Data grid on %d rows (each figure: the window is busy this long)\n", kRows);
    step("open the query (all rows) and show the grid", grid, [&] {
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
    step("sort by saldo (decimal) ascending", grid,
         [&] { grid.sortByColumn(5, Qt::AscendingOrder); });
    step("sort by nama (text) descending", grid,
         [&] { grid.sortByColumn(2, Qt::DescendingOrder); });
    step("sort by tgl_realisasi (date)", grid,
         [&] { grid.sortByColumn(3, Qt::AscendingOrder); });
    step("filter row: nama contains \"nomor 12\"", grid,
         [&] { grid.setColumnFilter(2, QStringLiteral("nomor 12")); });
    step("filter row cleared", grid, [&] { grid.setColumnFilter(2, QString()); });
    step("filter row: saldo contains \"1,2\"", grid,
         [&] { grid.setColumnFilter(5, QStringLiteral("1,2")); });
    step("filter row cleared", grid, [&] { grid.setColumnFilter(5, QString()); });
    step("search panel: \"99\" in every column", grid,
         [&] { grid.setSearchText(QStringLiteral("99")); });
    step("footer count and sum of the shown rows", grid, [&] { grid.footerText(5); });
    step("search cleared", grid, [&] { grid.setSearchText(QString()); });
    step("scroll to the last row", grid, [&] {
        grid.view()->verticalScrollBar()->setValue(grid.view()->verticalScrollBar()->maximum());
    });
    step("move the current row to the last row", grid,
         [&] { grid.setCurrentSourceRow(q.rowCount() - 1); });
    std::printf("footer: %s rows, saldo %s\n", qPrintable(grid.footerText(0)),
                qPrintable(grid.footerText(5)));

    Query onDemand(&c, QStringLiteral("SELECT * FROM grid_bench.pinjaman ORDER BY id"));
    onDemand.setFetchMode(Query::FetchMode::OnDemand);
    DataGrid lazy;
    lazy.resize(1280, 720);
    step("on demand: open and show the first rows", lazy, [&] {
        onDemand.open();
        lazy.setQuery(&onDemand);
        lazy.show();
    });
    return 0;
}
