/*
 * Reads and writes the core database's parameters, user facts, office and branch codes, report and
 * closing dates and holidays, building each statement as text with quoted values. GetParam stores
 * a missing parameter with its default, so the closing dates and the weekend rules create their
 * rows the first time they are asked. The closing dates parse that stored text as dd/mm/yyyy and
 * throw DbError when it is not such a date.
 */
#include "SqlLookups.h"

#include "SqlExec.h"
#include "SqlText.h"
#include "Tdm_bpr1.h"

#include "foundation/config/Session.h"
#include "foundation/util/Dates.h"
#include "foundation/util/SqlQuote.h"
#include "foundation/util/Text.h"

namespace tvx {
namespace {

QString db() { return Var().CoreDatabase; }

QDateTime closeDate(const QString& id)
{
    const QString v = GetParam(id, QStringLiteral("30/09/2013"));
    // CopySafe reads 1-based positions, so "30/09/2013" gives day 30, month 9 and year 2013.
    const QDate d(CopySafe(v, 7, 4).toInt(), CopySafe(v, 4, 2).toInt(), CopySafe(v, 1, 2).toInt());
    // Text shorter than ten characters is refused even when the parts read from it happen to form
    // a date.
    if (!d.isValid() || v.size() < 10)
        throw DbError(0, QStringLiteral("'%1' is not a valid date").arg(v));
    return d.startOfDay();
}

} // namespace

QString GetParam(const QString& id, const QString& defaultValue)
{
    const ResultSet rs = CoreConnection().select(QStringLiteral("SELECT `value` FROM ") + db() +
                                                 QStringLiteral(".parameter WHERE id=") + QuotedStr(id));
    // The first column of the first row is the stored value.
    if (!rs.rows.isEmpty())
        return rs.rows.first().value(0).toString();
    // The upsert also covers a row that another session inserts after the SELECT. ExecSQLCore logs
    // a failure rather than throwing, and the default is returned either way.
    ExecSQLCore(QStringLiteral("INSERT INTO ") + db() + QStringLiteral(".parameter SET `id`=") + QuotedStr(id) +
                QStringLiteral(",  `value`=") + QuotedStr(defaultValue) +
                QStringLiteral(" ON DUPLICATE KEY UPDATE  `value`=") + QuotedStr(defaultValue));
    return defaultValue;
}

// The first argument is not used.
QString GetParamDefault(const QString&, const QString& id, const QString& defaultValue)
{
    return GetParam(id, defaultValue);
}

bool SetParam(const QString& id, const QString& value)
{
    // Creates the parameter or overwrites its value.
    ExecSQLCore(QStringLiteral("INSERT INTO ") + db() + QStringLiteral(".parameter SET `id`=") + QuotedStr(id) +
                QStringLiteral(",  `value`=") + QuotedStr(value) +
                QStringLiteral(" ON DUPLICATE KEY UPDATE  `value`=") + QuotedStr(value));
    return true;
}

bool GetUserLevel(const QString& login)
{
    // Without the data module, no user counts as level 1.
    if (!dm_bpr1())
        return false;
    // The level is compared as the text "1", so a missing user gives an empty string and false.
    return GetValueCore(QStringLiteral("select level as hasil from ") + db() + QStringLiteral(".user where user=") +
                        QuotedStr(login)) == u"1";
}

bool UserInGroupMenu(const QString& login, const QString& groups)
{
    QStringList items;
    // Groups are separated by ';', and each one is trimmed and quoted, so "A; B" becomes IN ('A',
    // 'B').
    for (const QString& g : groups.split(u';'))
        items << QuotedStr(g.trimmed());
    const QString n = GetValueCore(QStringLiteral("SELECT COUNT(*) FROM ") + db() +
                                   QStringLiteral(".`user` WHERE `user`=") + QuotedStr(login) +
                                   QStringLiteral(" AND group_menu IN (") + items.join(QStringLiteral(", ")) + u')');
    return n.toLongLong() > 0;
}

QString GetParentUser(const QString& userId)
{
    // Two lookups: the parent's user_id, then that id's login. A user with no parent gives an
    // empty id to the second query.
    const QString parent = GetValueCore(QStringLiteral("select user_id_induk from ") + db() +
                                        QStringLiteral(".`user` where user_id=") + QuotedStr(userId));
    return GetValueCore(QStringLiteral("select `user` from ") + db() + QStringLiteral(".`user` where user_id=") +
                        QuotedStr(parent));
}

QString GetUserFullName(const QString& userId)
{
    return GetValueCore(QStringLiteral("select nama from ") + db() + QStringLiteral(".`user` where user_id=") +
                        QuotedStr(userId));
}

QString LookupValue(const QString& table, const QString& keyColumn, const QString& keyValue, const QString& column)
{
    // The table and column names go into the statement as written, and only the key value is
    // quoted. Unlike GetValueCore, the statement is not tagged.
    return CoreConnection().scalar(QStringLiteral("select ") + column + QStringLiteral(" from ") + table +
                                   QStringLiteral(" where ") + keyColumn + QStringLiteral(" = ") + QuotedStr(keyValue));
}

QString GetBranchOfOffice(const QString& office)
{
    return GetValueCore(QStringLiteral("SELECT kode_cabang FROM ") + db() +
                        QStringLiteral(".app_kode_kantor WHERE kode_kantor=") + QuotedStr(office));
}

QString GetHeadOfficeBranch()
{
    // The head office is the row whose sandi_cabang is '001'.
    return GetValueCore(QStringLiteral("SELECT kode_cabang FROM ") + db() +
                        QStringLiteral(".app_kode_kantor WHERE sandi_cabang='001'"));
}

QDate GetLastReportDate(const QString& branch, const QDate& date)
{
    QString sql;
    // "*" takes reports of every office; any other value takes only the offices of that branch.
    if (branch == u"*") {
        sql = QStringLiteral("SELECT MAX(tgl_laporan) AS tgl FROM ") + db() +
              QStringLiteral(".`neraca_saldo` WHERE tgl_laporan < ") + SqlDate(date);
    } else {
        sql = QStringLiteral("SELECT MAX(tgl_laporan) AS tgl FROM ") + db() +
              QStringLiteral(".`neraca_saldo` WHERE kode_kantor IN (SELECT kode_kantor    FROM ") + db() +
              QStringLiteral(".app_kode_kantor WHERE kode_cabang = ") + QuotedStr(branch) +
              QStringLiteral(")    AND tgl_laporan < ") + SqlDate(date);
    }
    const ResultSet rs = CoreConnection().select(sql);
    // With no row the result is 1950-01-01, and a NULL maximum (no earlier report) gives ZeroDate.
    if (rs.rows.isEmpty())
        return QDate(1950, 1, 1);
    const QVariant v = rs.rows.first().value(0);
    if (v.isNull())
        return ZeroDate();
    // The value may arrive as a datetime, a date or text. Text is read from its first ten
    // characters as yyyy-MM-dd, and anything unreadable gives ZeroDate.
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().date();
    if (v.typeId() == QMetaType::QDate)
        return v.toDate();
    const QDate d = QDate::fromString(v.toString().left(10), u"yyyy-MM-dd");
    return d.isValid() ? d : ZeroDate();
}

QDateTime GetDailyCloseDate(const QString& branch)
{
    // The parameter id is the prefix followed by the branch code.
    return closeDate(QStringLiteral("SYS_TANGGAL_TUTUP_TRANSAKSI") + branch);
}

QDateTime GetMonthlyCloseDate(const QString& branch)
{
    return closeDate(QStringLiteral("SYS_TANGGAL_TUTUP_TRANSAKSI_BULANAN") + branch);
}

bool IsHoliday(const QDate& date)
{
    // A Sunday or Saturday is a holiday only when its parameter says "TIDAK". Otherwise the
    // hari_libur table decides.
    const int weekday = date.dayOfWeek(); // 1 = Monday ... 7 = Sunday
    if (weekday == 7 && GetParam(QStringLiteral("SYS_TRANSAKSI_MINGGU"), QStringLiteral("YA")) == u"TIDAK")
        return true;
    if (weekday == 6 && GetParam(QStringLiteral("SYS_TRANSAKSI_SABTU"), QStringLiteral("YA")) == u"TIDAK")
        return true;
    return GetValueCore(QStringLiteral("SELECT COUNT(*) AS hasil FROM ") + db() +
                        QStringLiteral(".hari_libur WHERE tgl=") + SqlDate(date))
               .toLongLong() > 0;
}

QString GetPrimaryKeyColumns(Connection& connection, const QString& schema, const QString& table)
{
    // The result is the lower-cased names of the table's primary-key columns, joined by commas, or
    // empty when the table has no key.
    const ResultSet rs = connection.select(
        TagSql(QStringLiteral("SELECT LOWER(column_name) AS column_name FROM `information_schema`.`COLUMNS` "
                              "WHERE `TABLE_SCHEMA`=") +
               QuotedStr(schema) + QStringLiteral("   AND `TABLE_NAME`=") + QuotedStr(table) +
               QStringLiteral("   AND `COLUMN_KEY`='PRI'")));
    QStringList names;
    for (const QVariantList& row : rs.rows)
        names << row.value(0).toString();
    return names.join(u',');
}

} // namespace tvx
