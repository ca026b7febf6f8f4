// How long the window's thread stalls while the console talks to slow or
// dead servers. A watchdog timer on the window's thread ticks every 5 ms
// and records the longest gap between two ticks beyond its interval:
//   (a) a grid opens a million rows (the time the rows take to come is
//       what the window used to freeze for, printed beside);
//   (b) a typed WHERE runs a 10-second statement, cancelled with the busy
//       strip's "Batal" after 2 s: the stall, and the time from "Batal"
//       until the statement is gone from the server's process list;
//   (c) the replication monitor polls 10 servers of which 2 are stopped
//       with SIGSTOP: the stall, when each stopped panel is marked (target:
//       the monitors' timeout + 1 s), how soon the others were read again.
// Not a test: it prints figures.
//
//   responsiveness_bench HOST PORT USER PASSWORD PIDFILE_1 ... PIDFILE_10
//
// The ten servers listen on PORT .. PORT+9 on HOST; the first one also
// holds the table of (a) and (b). The pid files let the bench stop the
// last two.

#include "foundation/config/InstallSettings.h"
#include "foundation/config/Session.h"
#include "foundation/db/Connection.h"
#include "foundation/db/JobWait.h"
#include "foundation/db/Query.h"
#include "foundation/util/Cipher.h"
#include "foundation/util/HeapPolicy.h"
#include "foundation/util/PcFacts.h"
#include "monitor/MaslaveMonitorIni.h"
#include "monitor/Tfr_StatusReplikasi.h"
#include "shell/Tfr_new_template.h"
#include "support/WhereGuard.h"
#include "widgets/BusyStrip.h"
#include "widgets/DataGrid.h"
#include "widgets/GridTableView.h"
#include "widgets/GuardedApplication.h"
#include "widgets/KeyValueList.h"
#include "widgets/ScreenWaiter.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGroupBox>
#include <QProcess>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>
#include <QTimer>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <functional>
#include <thread>

using namespace tvx;

namespace {

constexpr int kRows = 1000000;
constexpr int kServers = 10;
constexpr int kStopped = 2;

ConnectionSettings g_server;

ConnectionSettings server(int offset)
{
    ConnectionSettings s = g_server;
    s.port += unsigned(offset);
    s.compress = false;
    return s;
}

// The longest gap between two ticks of a timer on the window's thread,
// beyond its interval.
class Watchdog : public QObject {
public:
    static constexpr int kIntervalMs = 5;
    Watchdog()
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            const qint64 now = m_clock.nsecsElapsed();
            if (m_last > 0)
                m_longestNs = std::max(m_longestNs, now - m_last - qint64(kIntervalMs) * 1000000);
            m_last = now;
        });
    }
    void start()
    {
        m_longestNs = 0;
        m_last = 0;
        m_clock.start();
        m_timer.start(kIntervalMs);
    }
    double stop()
    {
        m_timer.stop();
        return double(m_longestNs) / 1e6;
    }

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    qint64 m_longestNs = 0;
};

void spinUntil(const std::function<bool()>& done, int maxMs)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < maxMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
}

void spinFor(int ms)
{
    spinUntil([] { return false; }, ms);
}

class Online : public PcFacts {
public:
    bool isOnline() const override { return true; }
};

void ensureTable(Connection& c)
{
    if (c.scalar("SELECT COUNT(*) FROM information_schema.TABLES WHERE TABLE_SCHEMA='resp_bench' AND "
                 "TABLE_NAME='big'") == u"1" &&
        c.scalar("SELECT COUNT(*) FROM resp_bench.big") == QString::number(kRows))
        return;
    std::printf("creating resp_bench.big (%d rows)...\n", kRows);
    const ExecResult r =
        c.execute("CREATE DATABASE IF NOT EXISTS resp_bench; DROP TABLE IF EXISTS resp_bench.big;"
                  "CREATE TABLE resp_bench.big (id INT PRIMARY KEY, no_rekening VARCHAR(20), nama VARCHAR(60),"
                  " tgl DATE, waktu DATETIME, saldo DECIMAL(18,2), kode_kantor CHAR(3));"
                  "INSERT INTO resp_bench.big SELECT seq, LPAD(seq, 12, '0'), CONCAT('Nasabah nomor ', seq),"
                  " '2024-01-01' + INTERVAL (seq MOD 365) DAY, '2024-01-01 08:00:00' + INTERVAL seq SECOND,"
                  " (seq * 1234.5) MOD 100000000, LPAD(seq MOD 50, 3, '0') FROM resp_bench.seq_1_to_1000000");
    if (!r.ok) {
        std::fprintf(stderr, "%s\n", qPrintable(r.errorMessage));
        std::exit(1);
    }
}

// (a) A grid opens a million rows in the background, as a grid screen
// does at its first show.
void gridOpensAMillionRows()
{
    Connection c("MyCon2");
    c.open(server(0));
    Query q(&c, "SELECT * FROM resp_bench.big");
    DataGrid grid;
    grid.resize(1000, 600);
    grid.setQuery(&q);
    grid.show();
    spinFor(200);
    Watchdog dog;
    QElapsedTimer clock;
    dog.start();
    clock.start();
    grid.startRefreshKeepingPlace();
    qint64 rowsCame = 0;
    QObject::connect(&q, &Query::done, [&] { rowsCame = clock.elapsed(); });
    spinUntil([&] { return !q.isBusy(); }, 120000);
    grid.view()->viewport()->repaint();
    spinFor(300); // footer, paint
    const double stall = dog.stop();
    std::printf("(a) grid opens %d rows: longest stall %.1f ms (target 100 ms); rows in after %lld ms "
                "(the window used to freeze that long), %d rows shown\n",
                kRows, stall, rowsCame, grid.rowCount());
}

// A screen whose handler reads a typed WHERE as the RFM Support Table does:
// the session's limits and a read-only transaction around the read.
class TypedWhereForm : public Tfr_new_template {
public:
    explicit TypedWhereForm(Connection& c)
        : m_query(&c, QString())
    {
        setTag(0);
        bt_execute = new QPushButton("Execute");
        AddFooterButton(bt_execute, true);
        m_query.setSql("SELECT * FROM resp_bench.big WHERE id = 7 AND SLEEP(10) = 0");
        QObject::connect(bt_execute, &QPushButton::clicked, this, [this, &c] {
            try {
                ConnectionLease lease(c);
                ReadOnlyWhereScope readOnly(c, WhereLimits{30, 100000});
                m_query.open();
                // A read ended by "Batal" may come back without an error
                // (SLEEP returns 1 when killed): the dataset knows why.
                cancelled = m_query.lastOutcome().kind == DbErrorKind::Cancelled;
            } catch (const DbError& e) {
                cancelled = e.isCancelled();
            }
        });
    }
    QPushButton* bt_execute;
    bool cancelled = false;

private:
    Query m_query;
};

// (b) The typed WHERE runs 10 s; "Batal" is pressed after 2 s.
void typedWhereCancelled()
{
    Connection c("MyCon2");
    c.open(server(0));
    const unsigned long session = c.threadId();
    TypedWhereForm form(c);
    form.resize(900, 500);
    form.show();
    spinFor(200);

    std::atomic<qint64> goneAtMs{-1};
    std::atomic<bool> pressed{false};
    QElapsedTimer sinceBatal;
    // The process list, read on a thread of its own every 10 ms.
    std::thread watcher([&] {
        Connection side("ProcessList");
        side.open(server(0));
        while (!pressed)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        for (int i = 0; i < 3000; ++i) {
            const QString n =
                side.scalar("SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE ID=" + QString::number(session) +
                            " AND INFO LIKE '%SLEEP(10)%'");
            if (n == u"0") {
                goneAtMs = sinceBatal.elapsed();
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    });
    QTimer batal;
    batal.setSingleShot(true);
    QObject::connect(&batal, &QTimer::timeout, [&] {
        BusyStrip* strip = form.findChild<BusyStrip*>();
        if (!strip)
            return;
        sinceBatal.start();
        pressed = true;
        QTest::mouseClick(strip->cancelButton(), Qt::LeftButton);
    });
    Watchdog dog;
    dog.start();
    batal.start(2000);
    QElapsedTimer clock;
    clock.start();
    QTest::mouseClick(form.bt_execute, Qt::LeftButton); // returns when the handler is done
    const qint64 handlerMs = clock.elapsed();
    spinFor(100);
    const double stall = dog.stop();
    pressed = true;
    watcher.join();
    std::printf("(b) typed WHERE of 10 s, \"Batal\" after 2 s: longest stall %.1f ms (target 100 ms); "
                "statement gone from the process list %lld ms after \"Batal\" (target 1000 ms); handler "
                "done after %lld ms, %s\n",
                stall, qint64(goneAtMs), handlerMs, form.cancelled ? "cancelled" : "NOT cancelled");
}

void signalServer(const QString& pidFile, int signal)
{
    QFile f(pidFile);
    if (f.open(QIODevice::ReadOnly))
        ::kill(pid_t(f.readAll().trimmed().toLongLong()), signal);
}

// (c) Ten servers, the last two stopped after the first pass.
void replicationMonitor(const QStringList& pidFiles)
{
    SetPcFacts(std::make_unique<Online>());
    // Forms take the program's own folder as their application folder: the
    // screen's server list is written where the screen reads it.
    auto screen = std::make_unique<Tfr_StatusReplikasi>();
    QFile::remove(screen->Local_FileIni);
    for (int i = 1; i <= kServers; ++i) {
        ReplicationSlot s;
        s.number = i;
        s.name = QString("SERVER%1").arg(i);
        s.host = g_server.host;
        s.port = QString::number(g_server.port + unsigned(i - 1));
        s.user = g_server.user;
        s.password = g_server.password;
        MaslaveMonitorIni(screen->Local_FileIni).save(s);
    }
    const int timeout = CurrentDbTimeouts().monitorSeconds;
    screen->setTag(0);
    screen->resize(1100, 800);
    screen->show(); // the first pass
    spinUntil([] { return BackgroundWorkPending() == 0; }, 60000);
    for (int s = 1; s <= kServers; ++s) {
        if (!screen->Panel(s)) {
            std::fprintf(stderr, "no panel for server %d after the first pass\n", s);
            std::exit(1);
        }
    }

    auto stopped = [&](int slot) { return slot > kServers - kStopped; };
    for (int i = kServers - kStopped; i < kServers; ++i)
        signalServer(pidFiles.at(i), SIGSTOP);

    Watchdog dog;
    dog.start();
    QElapsedTimer clock;
    clock.start();
    const int passes = 3;
    double worstMarked = 0;
    double worstLive = 0;
    bool allMarked = true;
    for (int pass = 0; pass < passes; ++pass) {
        QVector<double> answered(kServers + 1, -1);
        const qint64 start = clock.elapsed();
        screen->Timer1Timer(); // a tick of the 10-second timer
        spinUntil(
            [&] {
                for (int s = 1; s <= kServers; ++s) {
                    if (answered[s] < 0 && !screen->IsAsked(s))
                        answered[s] = double(clock.elapsed() - start) / 1000.0;
                }
                return std::all_of(answered.begin() + 1, answered.end(), [](double t) { return t >= 0; });
            },
            (timeout + 5) * 1000);
        for (int s = 1; s <= kServers; ++s) {
            if (stopped(s)) {
                worstMarked = std::max(worstMarked, answered[s]);
                const QString health = screen->Panel(s)->property("health").toString();
                if (health != u"#f6b8b8")
                    std::printf("pass %d: server %d not marked red but %s\n", pass + 1, s, qPrintable(health));
                allMarked = allMarked && health == u"#f6b8b8";
            } else {
                worstLive = std::max(worstLive, answered[s]);
            }
        }
        spinFor(std::max(0, 10000 - int(clock.elapsed() - start)));
    }
    const double stall = dog.stop();
    // TVX_BENCH_SHOT=FILE (on a real display): the monitor as the officer
    // sees it now, the stopped servers still stopped.
    if (const QString shot = qEnvironmentVariable("TVX_BENCH_SHOT"); !shot.isEmpty()) {
        screen->raise();
        if (auto* area = screen->findChild<QScrollArea*>())
            area->ensureWidgetVisible(screen->Panel(kServers));
        spinFor(500);
        QProcess::execute(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"), shot});
    }
    for (int i = kServers - kStopped; i < kServers; ++i)
        signalServer(pidFiles.at(i), SIGCONT);
    std::printf("(c) replication monitor, %d servers, %d stopped, %d passes 10 s apart: longest "
                "stall %.1f ms "
                "(target 100 ms); stopped panels marked %s after at most %.2f s (target %d s); the "
                "others read "
                "after at most %.2f s of each pass\n",
                kServers, kStopped, passes, stall, allMarked ? "red" : "NOT red", worstMarked, timeout + 1, worstLive);
    screen.reset();
    spinFor(200);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 5 + kServers) {
        std::fprintf(stderr, "usage: %s HOST PORT USER PASSWORD PIDFILE_1 ... PIDFILE_10\n", argv[0]);
        return 2;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    std::setvbuf(stdout, nullptr, _IOLBF, 0); // each figure as soon as it is measured
    RetainFreedHeap();
    GuardedApplication app(argc, argv);
    InstallScreenWaiter();
    // The monitor's server list keeps its passwords enciphered, as installed.
    SetCredentialPassPhrase(InstallDefault(QStringLiteral("CipherPassPhrase")));
    g_server.host = QString::fromLocal8Bit(argv[1]);
    g_server.port = QString::fromLocal8Bit(argv[2]).toUInt();
    g_server.user = QString::fromLocal8Bit(argv[3]);
    g_server.password = QString::fromLocal8Bit(argv[4]);
    g_server.multiStatements = true;
    QStringList pidFiles;
    for (int i = 0; i < kServers; ++i)
        pidFiles << QString::fromLocal8Bit(argv[5 + i]);
    {
        Connection c;
        c.open(server(0));
        ensureTable(c);
    }
    g_server.multiStatements = false;
    gridOpensAMillionRows();
    typedWhereCancelled();
    replicationMonitor(pidFiles);
    SetJobWaiter(nullptr);
    return 0;
}
