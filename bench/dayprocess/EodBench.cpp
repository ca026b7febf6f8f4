// Full-mode "Cek All" for all offices ("*") on the demo bank grown to a
// million journal lines (the screen's computations with its two
// connections), against one grouped aggregate query over the same journal
// on the same server; then the same computations with one
// movement and one closing-journal query per account, as the ledger loop
// is written, whose every amount must equal the grouped run's. Not a
// test: it prints figures (and fails when an amount differs).
//
//   dayprocess_bench HOST PORT USER PASSWORD [DATABASE]

#include "dayprocess/EodChecks.h"
#include "dayprocess/EodRun.h"
#include "dayprocess/EodWorker.h"

#include "foundation/config/Session.h"
#include "foundation/db/Tdm_bpr1.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMap>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace tvx;

namespace {

constexpr int kRuns = 5;

// Collects what the runner writes.
class Collect : public EodRunView {
public:
    QMap<QString, Decimal> amounts;
    int steps = 0;
    void setAmount(const QString& field, const Decimal& value) override { amounts.insert(field, value); }
    void advance() override { ++steps; }
    bool ask(const QString&) override { return true; }
    void balanceSheetStarted() override {}
    void balanceSheetFinished() override {}
    void computationsFinished() override {}
};

double seconds(const QElapsedTimer& t) { return double(t.nsecsElapsed()) / 1e9; }

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 5) {
        std::fprintf(stderr, "usage: %s HOST PORT USER PASSWORD [DATABASE]\n", argv[0]);
        return 2;
    }
    const QString db = argc > 5 ? QString::fromLocal8Bit(argv[5]) : QStringLiteral("rwn_online");
    ConnectionSettings s;
    s.host = QString::fromLocal8Bit(argv[1]);
    s.port = QString::fromLocal8Bit(argv[2]).toUInt();
    s.user = QString::fromLocal8Bit(argv[3]);
    s.password = QString::fromLocal8Bit(argv[4]);
    s.database = db;
    Connection c;
    c.open(s);
    Var().CoreDatabase = db;
    Var().UserLogin = QStringLiteral("bench");
    CoreConnectionScope scope(c);

    const QDate d =
        QDate::fromString(c.scalar(QStringLiteral("SELECT MAX(tgl_trans) FROM transaksi_master")), u"yyyy-MM-dd");
    std::printf("journal lines: %s, last day %s\n",
                qPrintable(c.scalar(QStringLiteral("SELECT COUNT(*) FROM transaksi_detail"))),
                qPrintable(d.toString(Qt::ISODate)));

    const QString aggregate =
        QStringLiteral(
            "SELECT td.kode_perk, SUM(td.debet), SUM(td.kredit) FROM transaksi_detail td "
            "JOIN transaksi_master tm ON tm.trans_id = td.master_id WHERE tm.tgl_trans <= '%1' GROUP BY td.kode_perk")
            .arg(d.toString(Qt::ISODate));
    // The same query with the lines read in their stored order, each with
    // its header: the plan the screen's grouped read asks for.
    QString inStoredOrder = aggregate;
    inStoredOrder.replace(QStringLiteral("SELECT td."), QStringLiteral("SELECT STRAIGHT_JOIN td."));
    NoticeHost host;
    const EodInputs in{d, QStringLiteral("*"), false};
    // The screen's second connection of a run, for the totals computed ahead.
    EodWorker lane(s);
    c.select(aggregate); // warm the buffer pool
    // The two alternate, so that a change in the machine's load falls on
    // both alike.
    std::vector<double> base;
    std::vector<double> stored;
    std::vector<double> cekAll;
    Collect grouped;
    for (int i = 0; i < kRuns; ++i) {
        QElapsedTimer t;
        t.start();
        c.select(aggregate);
        base.push_back(seconds(t));
        t.start();
        c.select(inStoredOrder);
        stored.push_back(seconds(t));

        Collect run;
        EodChecks checks(in, host);
        t.start();
        RunEodComputations(checks, run, &lane);
        cekAll.push_back(seconds(t));
        grouped = run;
    }

    Collect perAccount;
    EodChecks reference(in, host);
    reference.ledger().setGroupedReads(false);
    QElapsedTimer t;
    t.start();
    RunEodComputations(reference, perAccount);
    const double perAccountSeconds = seconds(t);

    const double b = median(base);
    const double g = median(cekAll);
    std::printf("grouped aggregate query over the journal: %.2f s (median of %d)\n", b, kRuns);
    std::printf("full-mode Cek All, office key *:          %.2f s (median of %d), %.2fx the query (target <= 1.5x)\n",
                g, kRuns, g / b);
    std::printf("the query, lines in stored order:         %.2f s (median of %d); Cek All %.2fx that\n", median(stored),
                kRuns, g / median(stored));
    std::printf("Cek All with a query per account:         %.2f s\n", perAccountSeconds);

    int differing = 0;
    for (auto it = perAccount.amounts.cbegin(); it != perAccount.amounts.cend(); ++it) {
        if (!grouped.amounts.contains(it.key()) || grouped.amounts.value(it.key()) != it.value()) {
            ++differing;
            std::printf("  %s: %s grouped, %s per account\n", qPrintable(it.key()),
                        qPrintable(grouped.amounts.value(it.key()).toString()), qPrintable(it.value().toString()));
        }
    }
    std::printf("amounts compared: %lld, differing: %d, progress steps: %d\n", (long long)perAccount.amounts.size(),
                differing, grouped.steps);
    int unbalanced = 0;
    for (const EodItemInfo& info : EodItems())
        unbalanced += grouped.amounts.value(NominatifField(info.item)) != grouped.amounts.value(NeracaField(info.item));
    std::printf("pairs that differ on the grown books: %d\n", unbalanced);
    return differing == 0 && grouped.amounts.size() == perAccount.amounts.size() ? 0 : 1;
}
