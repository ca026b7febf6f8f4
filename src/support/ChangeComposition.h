#pragma once

#include "foundation/db/RowChange.h"

#include <QList>
#include <QString>
#include <QVariant>

// Turns the rows an officer posts or deletes in the support grid into the
// change script that runs after approval and the audit trail the approver
// reads (old >> new values), and checks scripts typed in query mode. No
// widget is involved: the screen hands in the table, its key list and the
// row's fields.
namespace tvx {

enum class FieldClass { Date, DateTime, Other };

struct ChangeField {
    QString name;
    FieldClass type = FieldClass::Other;
    QVariant oldValue; // as read from the server; null for a new row
    QVariant newValue; // as the grid holds it now
};

enum class RowState { Inserting, Editing };

// Adds an action word to a comma-separated list unless it is already there.
void AddAction(QString& actions, const QString& word);

class SupportChangeSet {
public:
    QString cScriptSQL;
    QString cAuditTrail;
    QString cAksi;
    int nJmlCache = 0;
    bool showLog = false; // the screen's "Show Log" tick

    // A posted row; table is "db.table", keyList the lower-case key columns
    // joined by ",".
    void postRow(const QString& table, const QString& keyList, RowState state,
                 const QList<ChangeField>& fields);
    // A deleted row; only the fields' old values are used.
    void deleteRow(const QString& table, const QString& keyList,
                   const QList<ChangeField>& fields);
    void clear();

    QString saveCaption() const;
    int saveWidth() const;
};

// The composition's class of a data-layer field: dates and date-times are
// written in SQL form, everything else as its text.
FieldClass FieldClassOf(FieldKind kind);
// The fields of a row the data layer is about to post or delete, in the
// order of the query result.
QList<ChangeField> ChangeFieldsOf(const RowChange& change);

// The text of a field's old value in a condition or audit line.
QString OldValueText(const ChangeField& field);
// The text of a changed field's new value.
QString NewValueText(const ChangeField& field);
bool FieldChanged(const ChangeField& field);

struct ScriptCheckResult {
    bool ok = false;
    QString message; // the warning when refused
    QString actions; // cAksi when accepted
};

// Checks a script typed in query mode before it is sent for approval.
ScriptCheckResult CheckQueryScript(const QString& script, const QString& rfmNumber);

} // namespace tvx
