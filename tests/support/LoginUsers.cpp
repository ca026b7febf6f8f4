/*
 * Arranges and restores the login tests' data through an admin connection. arrange() saves the
 * parameters the login can change and removes leftovers from earlier runs. It then inserts both
 * users with their password rows and notes the close day and lock-row count. restore() deletes the
 * test rows and writes each saved parameter back. The other members read lock rows and log rows,
 * or set a parameter, for a test's checks.
 */
#include "LoginUsers.h"

#include "foundation/util/Dates.h"

#include <gtest/gtest.h>

namespace tvx::test {

void LoginUsers::run(const QString& sql)
{
    const ExecResult r = m_admin.execute(sql);
    ASSERT_TRUE(r.ok) << r.errorMessage.toStdString() << "\n" << sql.toStdString();
}

void LoginUsers::arrange()
{
    branch = m_admin.scalar("SELECT kode_cabang FROM rwn_online.app_kode_kantor WHERE kode_kantor='001'");
    // The parameter id ends with the branch code, so each branch has its own close-day parameter.
    const QString closeId = "SYS_TANGGAL_TUTUP_TRANSAKSI" + branch;
    // Values are saved before any test changes them, so restore() can write the same values back.
    for (const QString& id : {QStringLiteral("LOCK_SYSTEM"), QStringLiteral("CEK_LAST_VERSION_TVX_SUPPORT"),
                              QStringLiteral("LAST_VERSION_TVX_SUPPORT"), QStringLiteral("MAX_LIMIT_PC"), closeId})
        m_params[id] = m_admin.scalar(QString("SELECT value FROM rwn_online.parameter WHERE id='%1'").arg(id));
    // Leftovers from an aborted run are removed first; otherwise the fixed user ids would clash on
    // insert.
    cleanUp();
    run("INSERT INTO rwn_online.`user` (user_id, `user`, `password`, nama, `level`, kd_cabang, flg_block, "
        "tgl_expired, user_code, group_menu) VALUES "
        "(9101, 'ujilogin', MD5('rahasia1'), 'UJI LOGIN', '3', '001', 'N', '2099-12-31', '1', 'IT'),"
        "(9102, 'ujiadmin', MD5('admin1'), 'UJI ADMIN', '1', '001', 'N', '2099-12-31', '3', 'IT')");
    run("INSERT INTO rwn_online.user_password (`user`, `password`, tgl_ganti, tgl_expired) VALUES "
        "('ujilogin', MD5('rahasia1'), '2024-01-01', '2099-12-31'),"
        "('ujiadmin', MD5('admin1'), '2024-01-01', '2099-12-31')");
    const QString closed = m_params.value(closeId);
    // The close day is stored as dd/MM/yyyy; a value in any other format fails the assertion.
    closeDay = QDate::fromString(closed, "dd/MM/yyyy");
    ASSERT_TRUE(closeDay.isValid()) << closed.toStdString();
    // Tests compare the lock-row count against this to see how many rows a login added.
    lockRowsBefore = lockRows();
}

void LoginUsers::restore()
{
    cleanUp();
    // Only ids saved by arrange() are written back; a parameter added with setParam and no saved
    // value stays as set.
    for (auto it = m_params.cbegin(); it != m_params.cend(); ++it)
        run(QString("UPDATE rwn_online.parameter SET value='%1' WHERE id='%2'").arg(it.value(), it.key()));
}

void LoginUsers::cleanUp()
{
    run("DELETE FROM rwn_online.`user` WHERE user_id IN (9101, 9102)");
    run("DELETE FROM rwn_online.user_password WHERE `user` IN ('ujilogin', 'ujiadmin')");
    // Log rows of several names not created here are removed too, since tests log in as them.
    run("DELETE FROM rwn_online.user_log WHERE `user` IN ('ujilogin', 'ujiadmin', 'tidakada', 'teller02', "
        "'cs03')");
    // Only lock rows of the fixed PC's computer name are removed.
    run("DELETE FROM rwn_online.daftar_dblock WHERE key_name LIKE 'LOGIN_TVX_SUPPORT_%' AND "
        "computer_name='PC-SUPPORT-01'");
}

int LoginUsers::lockRows(const QString& key)
{
    return m_admin.scalar("SELECT COUNT(*) FROM rwn_online.daftar_dblock WHERE key_name='" + key + "'").toInt();
}

QStringList LoginUsers::userLog(const QString& user)
{
    QStringList out;
    const ResultSet rs = m_admin.select("SELECT ket FROM rwn_online.user_log WHERE `user`='" + user +
                                        "' AND kd_menu='fr_LoginBPR' ORDER BY waktu, id");
    for (const QVariantList& row : rs.rows)
        out << row[0].toString();
    return out;
}

void LoginUsers::setParam(const QString& id, const QString& value)
{
    // Inserts the parameter, or overwrites its value when the id already exists.
    run(QString("INSERT INTO rwn_online.parameter (id, value) VALUES ('%1','%2') "
                "ON DUPLICATE KEY UPDATE value='%2'")
            .arg(id, value));
}

QString LoginUsers::suffix(const QDate& day)
{
    // The IP and OS user match FixedPcFacts' defaults, with the user in capitals.
    return " Tanggal System : " + LongDateId(day) + " IP : 10.1.1.21 OS User : OFFICER";
}

} // namespace tvx::test
