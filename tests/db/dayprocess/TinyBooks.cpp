/*
 * Builds a scratch database named kName on the test server, loads the demo's core schema, routines
 * and procedures into it, and seeds a handful of offices, accounts and parameters. Tests then
 * write their own journals through post, flip settings with setParam and call storeReports to run
 * the stored rebuild over a date range. Every statement goes through exec, which fails the running
 * test with the server's message and the SQL text. reset must run before each test so rows from
 * one test never reach the next, and the destructor drops the whole database.
 */
#include "TinyBooks.h"

#include "DemoSql.h"
#include "TestDb.h"

#include <gtest/gtest.h>

namespace tvx::test {

TinyBooks::TinyBooks()
    : m_db(OpenServer())
{
    // Dropping first means the constructor always starts from an empty database, even if one of
    // this name is already on the server.
    exec(QStringLiteral("DROP DATABASE IF EXISTS %1; CREATE DATABASE %1 CHARACTER SET utf8mb4").arg(kName));
    // Selected before the scripts run so their unqualified table and routine names land in this
    // database.
    m_db->selectDatabase(kName);
    // The scripts run in their numbered order, so the schema exists before the routines and
    // procedures are created.
    for (const char* file :
         {"demo/sql/10_core_schema.sql", "demo/sql/20_core_routines.sql", "demo/sql/30_core_procedures.sql"})
        demo::RunScript(*m_db, QString::fromLatin1(file));
    reset();
}

TinyBooks::~TinyBooks() { m_db->execute(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(kName)); }

void TinyBooks::exec(const QString& sql)
{
    // ASSERT_TRUE in a helper returns only from exec. The test is marked failed, but the caller
    // goes on with its next statement.
    const ExecResult r = m_db->execute(sql);
    ASSERT_TRUE(r.ok) << r.errorMessage.toStdString() << "\n" << sql.toStdString();
}

void TinyBooks::reset()
{
    // Every table a test or the rebuild writes is emptied, so each test sees only the base rows
    // below plus what it posts itself.
    for (const char* table : {"app_kode_kantor",  "perkiraan",       "parameter", "hari_libur",    "transaksi_master",
                              "transaksi_detail", "neraca_saldo",    "tabung",    "tabtrans",      "deposito",
                              "deptrans",         "kredit",          "kretrans",  "kre_accru_kyd", "aba",
                              "abatrans",         "inventaris",      "invtrans",  "haktrans",      "status_npl",
                              "kpi_kode_group2",  "kpi_kode_group3", "sys_pesan", "user"})
        exec(QStringLiteral("TRUNCATE TABLE `%1`").arg(QLatin1String(table)));
    // Each cash office shares its parent's kode_cabang, so 004 books roll up under branch 001 and
    // 005 under branch 002.
    exec(QStringLiteral("INSERT INTO app_kode_kantor (kode_kantor, kode_cabang, sandi_cabang, nama_kantor) VALUES "
                        "('001','001','001','KANTOR PUSAT'), ('004','001','001','KANTOR KAS PUSAT'), "
                        "('002','002','002','KANTOR CABANG'), ('005','002','002','KANTOR KAS CABANG')"));
    // Group accounts (G) are code prefixes of their detail accounts (D). For example, 1 holds 101,
    // which holds 10101, 10102 and 10106.
    exec(QStringLiteral(
        "INSERT INTO perkiraan (kode_perk, nama_perk, G_OR_D, d_or_k, type_perk) VALUES "
        "('1','ASET','G','D','ASET'), ('101','KAS','G','D','ASET'), ('10101','KAS BESAR','D','D','ASET'), "
        "('10102','KAS TELLER','D','D','ASET'), ('10106','KAS KECIL','D','D','ASET'), "
        "('112','ANTAR KANTOR','G','D','ASET'), ('11201','ANTAR KANTOR AKTIVA','D','D','ASET'), "
        "('2','KEWAJIBAN','G','K','KEWAJIBAN'), ('202','TABUNGAN','G','K','KEWAJIBAN'), "
        "('20201','TABUNGAN A','D','K','KEWAJIBAN'), ('20202','TABUNGAN B','D','K','KEWAJIBAN'), "
        "('21305','RAB','D','K','KEWAJIBAN'), "
        "('3','EKUITAS','G','K','MODAL'), ('3101','LABA DITAHAN','D','K','MODAL'), "
        "('4','PENDAPATAN','G','K','PENDAPATAN'), ('40101','PENDAPATAN BUNGA','D','K','PENDAPATAN'), "
        "('5','BIAYA','G','D','BIAYA'), ('50101','BIAYA GAJI','D','D','BIAYA'), "
        "('6','PAJAK','G','D','BIAYA'), ('60101','PAJAK','D','D','BIAYA')"));
    // KODE_PERK_TAB lists two savings accounts separated by ';'. The weekend switches set to TIDAK
    // give the books their weekends off.
    exec(QStringLiteral(
        "INSERT INTO parameter (id, `value`) VALUES ('SYS_TRANSAKSI_SABTU','TIDAK'), ('SYS_TRANSAKSI_MINGGU','TIDAK'), "
        "('KODE_PERK_TAB','20201;20202'), ('KODE_PERK_KAS_KECIL','10106'), ('KODE_PERK_RAB','21305'), "
        "('KODE_PERK_AKA_001','11201'), ('EOD_NO_SALDO_MINUS','YA')"));
    // Users are copied from rwn_online, so that database must already exist on the same server.
    exec(QStringLiteral("INSERT INTO `user` SELECT * FROM rwn_online.`user`"));
}

qint64 TinyBooks::post(const QDate& date, const QString& office, std::initializer_list<Line> lines,
                       const QString& kodeJurnal, const QString& modul)
{
    // The next id is one past the highest; COALESCE makes the first journal on an empty table get
    // 1. After ids 1 and 2 this returns 3.
    const qint64 id =
        m_db->scalar(QStringLiteral("SELECT COALESCE(MAX(trans_id), 0) + 1 FROM transaksi_master")).toLongLong();
    // Office and branch come from app_kode_kantor. An office code missing there makes the INSERT …
    // SELECT add no header row, yet the detail lines below are still written under id.
    exec(QStringLiteral("INSERT INTO transaksi_master (trans_id, kode_jurnal, tgl_trans, modul_id_source, kode_kantor, "
                        "kode_cabang) SELECT %1, '%2', '%3', '%4', kode_kantor, kode_cabang FROM app_kode_kantor "
                        "WHERE kode_kantor = '%5'")
             .arg(id)
             .arg(kodeJurnal, date.toString(u"yyyy-MM-dd"), modul, office));
    // Each Line becomes one detail row. Amounts are printed with two decimals, so 1500000 becomes
    // 1500000.00 and 0 becomes 0.00.
    for (const Line& l : lines) {
        exec(QStringLiteral(
                 "INSERT INTO transaksi_detail (master_id, kode_perk, debet, kredit) VALUES (%1, '%2', %3, %4)")
                 .arg(id)
                 .arg(QLatin1String(l.kodePerk))
                 .arg(l.debet, 0, 'f', 2)
                 .arg(l.kredit, 0, 'f', 2));
    }
    return id;
}

void TinyBooks::storeReports(const QDate& from, const QDate& to)
{
    // '*' asks the procedure for every office at once.
    exec(QStringLiteral("CALL sp_rebuild_neraca_saldo('%1', '%2', '*')")
             .arg(from.toString(u"yyyy-MM-dd"), to.toString(u"yyyy-MM-dd")));
}

void TinyBooks::setParam(const QString& id, const QString& value)
{
    // REPLACE lets one call both add a parameter and overwrite a row that reset seeded, such as
    // EOD_NO_SALDO_MINUS.
    exec(QStringLiteral("REPLACE INTO parameter (id, `value`) VALUES ('%1', '%2')").arg(id, value));
}

} // namespace tvx::test
