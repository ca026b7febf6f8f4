// The computations on the demo bank: every pair balances for every office
// key in both modes on the last day of the books, the amounts are those of
// the demo's own re-statement of the reconciliation, and the grouped
// journal read gives the amounts of the per-account queries exactly.

#include "DemoSql.h"
#include "EodSession.h"

#include "dayprocess/EodChecks.h"

#include "foundation/config/Session.h"

#include <QMap>

using namespace tvx;
using namespace tvx::test;

namespace {

class DemoBankTest : public EodSession {
protected:
    static void SetUpTestSuite()
    {
        auto c = OpenServer();
        demo::LoadChecker(*c);
    }
    static void TearDownTestSuite() { OpenServer()->execute("DROP DATABASE IF EXISTS tvx_demo_check"); }
};

// Every amount of one key and mode, by the names of the re-statement.
QMap<QString, QPair<Decimal, Decimal>> amounts(EodChecks& e)
{
    QMap<QString, QPair<Decimal, Decimal>> m;
    for (const EodItemInfo& info : EodItems())
        m.insert(info.key, {e.Nominatif(info.item), e.Neraca(info.item)});
    const EodChecks::PasivaParts p = e.Pasiva();
    m.insert("neraca", {e.Aktiva(), p.pasiva});
    m.insert("kas_kecil", {Decimal(), e.KasKecil()});
    m.insert("kas_teller", {Decimal(), e.KasTeller()});
    m.insert("rab", {Decimal(), e.Rab()});
    return m;
}

} // namespace

TEST_F(DemoBankTest, EveryPairBalancesForEveryKeyInBothModes)
{
    const QDate d = lastJournalDay();
    for (const QString key : {"*", "001", "002", "003"}) {
        const QList<demo::CheckRow> reference = demo::EodCheck(admin(), "rwn_online", d.toString(Qt::ISODate), key);
        ASSERT_FALSE(reference.isEmpty());
        for (const bool quick : {true, false}) {
            SCOPED_TRACE(key.toStdString() + (quick ? " quick" : " full"));
            EodChecks e({d, key, quick}, m_host);
            const auto m = amounts(e);
            for (auto it = m.cbegin(); it != m.cend(); ++it) {
                EXPECT_EQ(it->first, it->second) << it.key().toStdString() << ": " << it->first.toString().toStdString()
                                                 << " against " << it->second.toString().toStdString();
            }
            if (!quick) {
                EXPECT_EQ(e.RunnerDeposits().value_or(Decimal(-1)), m["dep"].first);
            }
            for (const demo::CheckRow& r : reference) {
                if (r.mode != (quick ? "quick" : "full") || !m.contains(r.item))
                    continue;
                EXPECT_NEAR(m[r.item].first.toDouble(), r.nominatif, 0.005) << r.item.toStdString();
                EXPECT_NEAR(m[r.item].second.toDouble(), r.neraca, 0.005) << r.item.toStdString();
            }
        }
    }
}

TEST_F(DemoBankTest, GroupedJournalReadGivesThePerAccountAmounts)
{
    const QDate d = lastJournalDay();
    for (const QString key : {"*", "002"}) {
        SCOPED_TRACE(key.toStdString());
        EodChecks grouped({d, key, false}, m_host);
        EodChecks perAccount({d, key, false}, m_host);
        perAccount.ledger().setGroupedReads(false);
        for (const QString codes : {"1", "2;3", "4", "5;6", "20401;20501", "10801", "21305", "99"}) {
            EXPECT_EQ(grouped.ledger().GetSaldoNeraca(codes), perAccount.ledger().GetSaldoNeraca(codes))
                << codes.toStdString();
        }
    }
}
