#include "BprLink.h"

#include "Tdm_bpr1.h"

#include "foundation/config/Session.h"
#include "foundation/util/SqlQuote.h"

namespace tvx {

BprLink::BprLink()
{
    MyConBPR.setLostHandler(AskAndReconnect);
    MyConBPR.setSettings(Tdm_bpr1::BuiltInSettings(QStringLiteral("Bpr"), true));
    // The trace goes to the data module's monitor while there is one; the
    // link may outlive the data module at the end of the program.
    MyConBPR.setTraceHook([](const QString& sql) {
        if (Tdm_bpr1* dm = dm_bpr1())
            dm->MySQLMonitor1.trace(sql);
    });
}

BprLink::~BprLink() = default;

void BprLink::Prepare(int position)
{
    m_position = position;
    Tdm_bpr1* dm = dm_bpr1();
    // A negative position has no row; the statement is not even sent.
    if (!dm || !dm->MyCon2.isOpen() || position < 0)
        return;
    // Over the calling code's core connection (the inbox has its own).
    Query row(&CoreConnection(), Tdm_bpr1::AppSupportColumns() + Var().CoreDatabase +
                                     QStringLiteral(".`app_support` WHERE flg_aktif=1  ORDER BY `id` LIMIT ") +
                                     QString::number(position) + QStringLiteral(",1"));
    row.open();
    if (!row.isEmpty())
        Tdm_bpr1::ApplyAppSupportRow(MyConBPR, row, true);
    row.close();
}

void BprLink::Connect(int position)
{
    MyConBPR.close();
    Prepare(position);
    MyConBPR.open();
}

void BprLink::Close() { MyConBPR.close(); }

QString BprLink::Database() const { return MyConBPR.currentDatabase(); }

} // namespace tvx
