#pragma once

#include <QDate>
#include <QString>

namespace tvx {

// The inputs of the journal browser's filter.
struct JournalFilterInput {
    QString db;         // CoreDatabase
    QString office;     // the office field as typed
    QString branch;     // the office's branch code (kode_cabang)
    QString costCenter; // the cost-centre field as typed
    bool consolidated = false;
    QDate from;
    QDate to;
    QString voucher; // text searched in the voucher number and the description
};

// The master's &WHERE: the office part by the office, cost-centre and
// "Konsolidasi" case, then the date range and the voucher text.
QString JournalMasterWhere(const JournalFilterInput& in);

// The detail's &WHERE and &ORDER for a master row's trans_id: debit lines
// first, then credit lines, each in line order.
QString JournalDetailWhere(const QString& transId);
QString JournalDetailOrder();

} // namespace tvx
