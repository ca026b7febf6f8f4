/*
 * Composes the SQL text pieces of the RFM dashboard: quoted month bounds, the requester id list,
 * and the WHERE, second WHERE and HAVING strings of the list, the counts and each tile. The
 * summary's conditions start from the list's, so both share the same assignment clause. Each piece
 * carries its own leading keyword (WHERE, HAVING, OR, AND), so a caller appends where2 straight
 * after where.
 */
#include "RfmDetailSql.h"

#include "foundation/util/SqlQuote.h"
#include "foundation/util/Text.h"

#include <QDate>
#include <QStringList>

namespace tvx {
namespace {

const QString kPositions = QStringLiteral(
    "us.`jabatan` IN (\"\",\"BRANCH MANAGER\",\"DEPARTMENT HEAD\",\"HEAD COLLECTOR\",\"PIMPINAN CABANG\","
    "\"UNIT HEAD OPERATIONAL DEVELOPMENT\")");

} // namespace

QString RfmPeriodFrom(int year, int month)
{
    return QuotedStr(QString::number(year) + u'-' + ZeroPad(month, 2) + QStringLiteral("-01 00:00:00"));
}

QString RfmPeriodTo(int year, int month)
{
    const int lastDay = QDate(year, month, 1).daysInMonth();
    return QuotedStr(QString::number(year) + u'-' + ZeroPad(month, 2) + u'-' + ZeroPad(lastDay, 2) +
                     QStringLiteral(" 23:59:59"));
}

QString RfmRequesterList(const QString& setting)
{
    QStringList ids;
    // Each comma-separated item is trimmed and kept only if it parses as an integer, then printed
    // again from the number: " 7, x,12" gives "7, 12".
    for (const QString& item : setting.split(u',', Qt::SkipEmptyParts)) {
        bool ok = false;
        const qlonglong id = item.trimmed().toLongLong(&ok);
        if (ok)
            ids << QString::number(id);
    }
    // In SQL, IN (NULL) never matches, so an empty or unparsable setting lets no request_by pass.
    return ids.isEmpty() ? QStringLiteral("NULL") : ids.join(QStringLiteral(", "));
}

RfmConditions RfmListConditions(const RfmView& v)
{
    const QString pic = QuotedStr(v.pic);
    const QString from = RfmPeriodFrom(v.year, v.month);
    const QString to = RfmPeriodTo(v.year, v.month);
    RfmConditions c;
    // Head view: tickets with the PIC inside receive_by or as reject_by, still unassigned, and
    // received or rejected within the month. where2 then adds, with OR, the tickets assigned to
    // the PIC in the month.
    if (v.head) {
        c.where = QStringLiteral("WHERE (rfm.request_type = 2  AND (LOCATE(") + pic +
                  QStringLiteral(", rfm.`receive_by`) > 0 OR rfm.`reject_by`=") + pic +
                  QStringLiteral(")  AND rfm.assign_to IS NULL  AND ((rfm.`receive_date` BETWEEN ") + from +
                  QStringLiteral(" AND ") + to + QStringLiteral(") OR (rfm.`reject_date` BETWEEN ") + from +
                  QStringLiteral(" AND ") + to + QStringLiteral("))  AND ") + kPositions + QStringLiteral(") ");
        c.where2 = QStringLiteral(" OR (rfm.request_type=2  AND rfm.`assign_date` BETWEEN ") + from +
                   QStringLiteral(" AND ") + to + QStringLiteral(" AND rfm.assign_to=") + pic + u')';
    } else {
        // Staff view: tickets by a listed requester or already approved. where2 narrows them, with
        // AND, to the tickets assigned to the PIC in the month.
        c.where = QStringLiteral("WHERE (rfm.request_type = 2   AND (rfm.`request_by` IN (") +
                  RfmRequesterList(v.requesterIds) + QStringLiteral(") OR rfm.approve_by > 0)) ");
        c.where2 = QStringLiteral(" AND rfm.`assign_date` BETWEEN ") + from + QStringLiteral(" AND ") + to +
                   QStringLiteral(" AND rfm.assign_to=") + pic;
    }
    c.having = v.showDone ? QStringLiteral("HAVING request_status IN (\"REJECT\",\"CONFIRMED\",\"DONE\")")
                          : QStringLiteral("HAVING request_status='ASSIGNED'");
    return c;
}

// The tiles count on conditions of their own, not the list's: the staff
// view counts every type-2 ticket assigned to the PIC in the month,
// approved or not, and the head's view with "Show Status = Done" unticked
// counts the incoming tickets still waiting to be received. A tile may
// therefore show a ticket that its list does not.
RfmConditions RfmSummaryConditions(const RfmView& v)
{
    const RfmConditions list = RfmListConditions(v);
    RfmConditions c;
    // where2 is reused unchanged, so the counts keep the list's assignment condition: joined by OR
    // for the head and by AND for staff.
    c.where2 = list.where2;
    if (!v.head) {
        c.where = QStringLiteral("WHERE  rfm.request_type=2 ");
    } else if (v.showDone) {
        c.where = list.where;
    } else {
        // Pending incoming tickets: the PIC is among the receivers, and neither a receive date nor
        // a reject date is set yet, so no month bound applies.
        c.where = QStringLiteral("WHERE (rfm.request_type = 2  AND (LOCATE(") + QuotedStr(v.pic) +
                  QStringLiteral(
                      ", rfm.`receive_by`) > 0)  AND rfm.receive_date IS NULL  AND rfm.reject_date IS NULL  AND ") +
                  kPositions + QStringLiteral(") ");
    }
    return c;
}

QString RfmTileHaving(const QString& tileTitle)
{
    // Titles are compared exactly and case-sensitively, so the tile's caption must match these
    // strings. Any other title gives no HAVING, and the tile then counts every status.
    if (tileTitle == u"Assigned")
        return QStringLiteral("HAVING request_status='ASSIGNED'");
    if (tileTitle == u"Done (Need Confirm)")
        return QStringLiteral("HAVING request_status='CONFIRMED'");
    if (tileTitle == u"Solved (Confirm by user)")
        return QStringLiteral("HAVING request_status='DONE'");
    if (tileTitle == u"Reject")
        return QStringLiteral("HAVING request_status='REJECT'");
    return QString();
}

} // namespace tvx
