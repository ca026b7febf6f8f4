#pragma once

#include "Connection.h"

#include <QDate>
#include <QDateTime>
#include <QString>

// Parameters and look-ups of the core banking schema. They let a server
// error reach the caller as DbError (GetParam's insert and SetParam go
// through ExecSQLCore and are logged instead).
namespace tvx {

// The value of parameter id; a missing parameter is created with the
// default, which is returned.
QString GetParam(const QString& id, const QString& defaultValue);
QString GetParamDefault(const QString& group, const QString& id, const QString& defaultValue);
bool SetParam(const QString& id, const QString& value);

// The user's level is "1"; false also when the data module does not exist.
bool GetUserLevel(const QString& login);
// The user's group_menu is one of the ";"-separated groups.
bool UserInGroupMenu(const QString& login, const QString& groups);
QString GetParentUser(const QString& userId);
QString GetUserFullName(const QString& userId);
// "select {column} from {table} where {keyColumn} = {q(keyValue)}" on the
// core connection; table and column names come from the program, never
// from input.
QString LookupValue(const QString& table, const QString& keyColumn, const QString& keyValue, const QString& column);
QString GetBranchOfOffice(const QString& office);
QString GetHeadOfficeBranch();

// The last report date before date (branch "*" = all offices); the zero
// date 1899-12-30 when there is none.
QDate GetLastReportDate(const QString& branch, const QDate& date);
// The close dates kept as "dd/mm/yyyy" in SYS_TANGGAL_TUTUP_TRANSAKSI<branch>
// (..._BULANAN<branch>); a value of another form throws DbError.
QDateTime GetDailyCloseDate(const QString& branch);
QDateTime GetMonthlyCloseDate(const QString& branch);

// A non-working day: a Sunday or Saturday when the bank does not work on
// that day of the week, or a date listed in hari_libur.
bool IsHoliday(const QDate& date);

// The lower-case primary key columns of schema.table, joined by ",".
QString GetPrimaryKeyColumns(Connection& connection, const QString& schema, const QString& table);

} // namespace tvx
