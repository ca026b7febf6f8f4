#pragma once

#include <QString>

// The conditions of the RFM dashboard's ticket list and counts, composed
// without widgets so that they can be checked directly.
namespace tvx {

struct RfmView {
    QString pic; // user_id of the person in charge
    int year = 0;
    int month = 0;         // 1-12
    bool head = false;     // the IT head's view (position "DEPARTMENT HEAD IT")
    bool showDone = false; // "Show Status = Done"
    QString requesterIds;  // installation value: ids whose tickets need no approval
};

struct RfmConditions {
    QString where;
    QString where2;
    QString having; // the list only
};

// The first and last second of the month, quoted:
// '2024-02-01 00:00:00' and '2024-02-29 23:59:59'.
QString RfmPeriodFrom(int year, int month);
QString RfmPeriodTo(int year, int month);

// The requester ids as a list for IN (...): the integers of the setting
// joined by ", "; anything else in it is left out, and a setting without
// any id gives "NULL" (no requester passes without approval).
QString RfmRequesterList(const QString& setting);

// Conditions of the ticket list (MyQRFM).
RfmConditions RfmListConditions(const RfmView& view);
// Conditions of the counts (MyQSummary), without a status condition: each
// tile counts every status of the selected tickets.
RfmConditions RfmSummaryConditions(const RfmView& view);

// HAVING of a tile ("Assigned", "Done (Need Confirm)", ...); empty for "Total".
QString RfmTileHaving(const QString& tileTitle);

} // namespace tvx
