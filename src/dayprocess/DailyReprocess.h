#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>

namespace tvx {

// One process row of the daily-process monitor as re-processing needs it.
struct ProcessRow {
    QString id;         // vasko_monitor_proses.id
    QString proses;     // process code
    QDate tglTrans;     // process date
    QString kodeKantor; // office
};

// The statements that re-run a daily process, in the order they are sent:
// the day's sys_proses_daily row (for the processes that keep one), the
// monitor row, then one sys_jobtodo row per stored procedure of the
// process. No value for a process code the table does not know (the
// month-end codes among them).
std::optional<QStringList> ReprocessStatements(const QString& db, const ProcessRow& row);

} // namespace tvx
