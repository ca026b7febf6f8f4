#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

namespace tvx {

class Query;

// The rows of the loan account information, as "key=value" lines, from the
// current row of the nominative view and of the auto-debit check.

// "Lancar", "DPK", "Kurang Lancar", "Diragukan" for grades 1-4; "Macet" else.
QString KolekName(const QVariant& grade);

// The account profile (left list) from view_kre_nominatif_new.
QStringList LoanProfileLines(const Query& info);
// The amounts (right list) from view_kre_nominatif_new.
QStringList LoanAmountLines(const Query& info);
// The auto-debit rows appended to the amounts, from the auto-debit check.
QStringList AutoDebitLines(const Query& check);

// The amount the auto-debit may take: total_bisa_autodebet, or, when the
// query gives none because the savings account has no block other than for
// instalments (the SUM of no rows is NULL), the savings balance less 10000.
QVariant DebitableAmount(const Query& check);
// "Bisa" when the instalment fits the debitable amount and the instalment
// blocks equal the instalment exactly; else "Tidak bisa". Empty = 0.
QString AutoDebitVerdict(const QVariant& instalment, const QVariant& debitable, const QVariant& instalmentBlocks);

} // namespace tvx
