// The server objects of the demo bank that the console relies on: every
// statement form the console sends runs, and the stored routines answer in
// the form the console reads.

#include "DemoSql.h"
#include "TestDb.h"

#include <QDate>
#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

using namespace tvx;
using namespace tvx::test;
using namespace tvx::test::demo;

namespace {

// Returns the latest tgl_trans in transaksi_master as text. Both tests use it as the books'
// working day in place of today's date, so every date-bound query hits rows the demo data holds,
// whatever day the suite runs.
QString LastDay(Connection& db) { return db.scalar("SELECT MAX(tgl_trans) FROM rwn_online.transaksi_master"); }

// Picks one active loan account to drive the per-account statements and routines.
QString ALoan(Connection& db)
{
    // MIN makes the choice the same on every run, so the fixed row counts that depend on this
    // account stay stable. With no active loan the result is empty, which the first test stops on
    // before using it.
    return db.scalar("SELECT MIN(no_rekening) FROM rwn_online.kredit WHERE status_kredit = 'AKTIF'");
}

} // namespace

// Statements in the forms the console sends them, on a connection opened on
// the core database as the console's is. Each must run; the expected row
// count is checked where the demo data fixes it (-1: any).
TEST(DemoObjects, EveryStatementFormOfTheConsoleRuns)
{
    // The connection opens with rwn_online as its default database, so statements that name tables
    // without a schema, such as FROM kredit or FROM app_kode_kantor, resolve there as they do on
    // the console.
    auto db = OpenServer("rwn_online");
    // Every date the statements splice in is this day, so results follow the demo books rather
    // than the wall clock.
    const QString L = LastDay(*db);
    const QString loan = ALoan(*db);
    // The account number is pasted between quotes into several statements below. An empty value
    // would make them match nothing, and each would fail on its row count instead of at this one
    // clear point.
    ASSERT_FALSE(loan.isEmpty());
    // The session variables must be set before the list runs. The second test shows that
    // vbpr_monitor_proses returns rows only for the @pv_tgl of the session, so the fixed count of
    // 24 for that view depends on this line. Both variables are set in one execute call.
    db->execute(QStringLiteral("SET @pv_tgl='%1'; SET @pv_per_tgl='%1';").arg(L));
    // Pairs the statement text with its expected result size. The text is a QString, so pieces
    // joined with + around L and loan become one statement string.
    struct Stmt {
        // The statement exactly as the console builds it, odd spacing and line breaks included, so
        // the server parses the same text.
        QString sql;
        // Compared with rs.rows.size(), so it counts result rows, not affected rows.
        int rows;
    };
    // Entries ending in a loan or L splice are built when the list is created. For example, with
    // loan 001 the verification count becomes where no_rekening='001' and verifikasi=1 and must
    // return exactly one row. Fixed counts such as 4, 7 or 10 are tied to the demo data as
    // installed; changing those tables means changing these numbers.
    const QList<Stmt> statements = {
        {"SELECT COUNT(*) AS hasil FROM rwn_online.user WHERE user='officer' AND password=MD5('officer123')", 1},
        {"SELECT user_id, password, nama, level, kd_cabang, flg_block, tgl_expired,    user_id_induk, reg_id_gcm, "
         "email, "
         "kode_perk_kas, kode_perk_kas_utama FROM rwn_online.user WHERE user='officer'",
         1},
        {"SELECT kode_cabang FROM rwn_online.app_kode_kantor WHERE kode_kantor='005'", 1},
        {"select "
         "concat_ws(\";\",user_id,nama,kd_cabang,penerimaan,pengeluaran,kode_perk_kas,penerimaan_ob,pengeluaran_ob,"
         "ip_address) as hasil from rwn_online.user where user_code in (2,3) and user_id='4'",
         1},
        {"SELECT nama, alamat, kota,  CONCAT(if(telp=\"\",\"\",concat(\"Telp. \",telp)), if(fax=\"\",\"\",concat(\", "
         "Fax. \",fax))) "
         "AS telp_fax FROM rwn_online.setup LIMIT 1",
         1},
        {"select tgl_expired from rwn_online.user_password where user='officer' and tgl_expired>=CURDATE()", 1},
        {"SELECT reg_id_gcm, sound, fcm_token FROM rwn_online.user WHERE user_id='2'", 1},
        {"SELECT COUNT(*) AS hasil FROM rwn_online.daftar_dblock WHERE key_name='LOGIN_TVX_SUPPORT_OFFICER'  AND "
         "computer_name='PC'  AND computer_ip='1.1.1.1'  AND computer_user='U'  AND DATE(waktu)=CURDATE()",
         1},
        {"SELECT `id`, `con_name`, `con_host`, `con_port`, `con_user`, `con_pass`, `con_db_cbs`, `con_db_slik`, "
         "`con_db_apolo`, "
         "`con_db_obox`, `con_db_report` FROM rwn_online.`app_support` WHERE flg_aktif=1  ORDER BY `id` LIMIT 0,1",
         1},
        {"SELECT COUNT(*) AS hasil FROM rwn_online.`app_support` WHERE con_db_cbs <> 'rwn_online'", 1},
        {"SELECT id FROM rwn_online.flg_otorisasi WHERE modul NOT IN (\"SIC\", \"CUTI\", \"LEMBUR\", \"LAMBAT\", "
         "\"IJIN ABSEN\", "
         "\"EMRF\", \"EPRF\") AND user_id=5 AND tgl=CURDATE() AND otorisasi=0",
         1},
        {"SELECT user_id, `user_name`, `kode_kantor` AS unit_kerja, penerimaan, pengeluaran, \n  kode_perk_kas, "
         "penerimaan_ob, "
         "pengeluaran_ob, ip_address, email, no_hp\nFROM `bpr_user`\nWHERE (  (tgl_expired > CURDATE() AND "
         "otorisator_id>1 AND "
         "flg_block=0  ) \n OR (tgl_expired > CURDATE() AND user_id=2090 AND flg_block=0  )\n OR (tgl_expired > "
         "CURDATE() AND "
         "flg_block=0 AND otorisator_id=3  )\n )\n\n\nORDER BY `user_name`",
         4},
        {"select count(*) as hasil from rwn_online.bpr_user where user_name='kadivit' and password=MD5('kadivit123')",
         1},
        {"SELECT `value` FROM rwn_online.parameter WHERE id='MAX_LIMIT_PC'", 1},
        {"SELECT MAX(tgl_laporan) AS tgl FROM rwn_online.`neraca_saldo` WHERE kode_kantor IN (SELECT kode_kantor    "
         "FROM "
         "rwn_online.app_kode_kantor WHERE kode_cabang = '002')    AND tgl_laporan < CURDATE()",
         1},
        {"SELECT COUNT(*) AS hasil FROM rwn_online.hari_libur WHERE tgl='2030-08-17'", 1},
        {"SELECT LOWER(column_name) AS column_name FROM `information_schema`.`COLUMNS` WHERE "
         "`TABLE_SCHEMA`='rwn_online'   "
         "AND `TABLE_NAME`='sys_tabel_support'   AND `COLUMN_KEY`='PRI'",
         2},
        {"SELECT '*' AS kode_kantor, '*' AS kode_cabang, CONCAT('*',' - ','Konsolidasi') AS nama_kantor, '' AS "
         "nama_database\n"
         "UNION ALL\nSELECT kode_kantor, kode_cabang, CONCAT(kode_kantor,' - ',nama_kantor) AS nama_kantor, "
         "nama_database\n"
         "FROM app_kode_kantor\nWHERE kode_kantor=kode_cabang\nORDER BY kode_kantor",
         4},
        {"SELECT id, tgl_trans, kode_kantor, proses,\n  nama_proses, script_sp, persen_gauge, last_no_rek, "
         "last_update\n"
         "FROM `vbpr_monitor_proses`\nWHERE kode_kantor IN (SELECT kode_kantor FROM app_kode_kantor WHERE "
         "kode_kantor=kode_cabang)"
         " AND proses NOT LIKE \"EOM%\"\n\nORDER BY `last_update` DESC",
         24},
        {"SELECT DISTINCT proses FROM vasko_monitor_proses WHERE tgl_trans=CURDATE()", -1},
        {"SELECT modul, is_done, count(*) as jml \nFROM sys_jobtodo\nWHERE is_done <> 1\n\n\nGROUP BY modul, "
         "is_done\nUNION ALL\n"
         "SELECT 'ALL' AS modul, 0 AS is_done, COUNT(*) AS jml\nFROM sys_jobtodo\nWHERE is_done <> 1\n\n",
         -1},
        {"SELECT kode_cabang, kode_kantor, nama_kantor, \n  last_eod, tgl_mulai, flg_eod, tipe, last_proses, user_id,\n"
         "  IF(flg_eod=1,'Sudah EOD', 'Belum EOD') AS status_eod\nFROM `vbpr_status_eod`\nORDER BY last_eod, "
         "kode_cabang, kode_kantor",
         7},
        {"SELECT * FROM vbpr_browse_kredit\nWHERE 0=0  and verifikasi=\"1\"  and pokok_saldo_akhir > 0\n\n", -1},
        {"select count(*) as hasil from rwn_online.kredit where no_rekening='" + loan + "' and verifikasi=1", 1},
        {"select nasabah_id as hasil from rwn_online.kredit where no_rekening='" + loan + "'", 1},
        {"select nama_nasabah as hasil from rwn_online.vbpr_nasabah where nasabah_id=(select nasabah_id from kredit "
         "where no_rekening='" +
             loan + "')",
         1},
        {"SELECT CONCAT_WS(\" \", jangka_waktu, "
         "IF(kode_satuan_waktu=\"B\",\"Bulan,\",IF(kode_satuan_waktu=\"M\",\"Minggu,\",\"Harian,\")),"
         "   \"Periode :\", DATE_FORMAT(tgl_realisasi, \"%d %b %Y\"), \"s/d\",   DATE_FORMAT(tgl_jatuh_tempo, \"%d %b "
         "%Y\")) AS periode "
         "FROM rwn_online.`view_kre_nominatif_new` WHERE no_rekening='" +
             loan + "'",
         1},
        {"SELECT kode_kantor, nama_kantor, kode_integrasi, deskripsi_integrasi, kode_produk, deskripsi_produk, "
         "type_kredit, "
         "deskripsi_type_kredit, suku_bunga_per_tahun, status_kredit, no_rekening_old, no_rekening_old_kolek, nama_so, "
         "deskripsi_group2, deskripsi_group3, norek_tabungan, jenis_agunan, deskripsi_jenis_agunan, ikatan_agunan, "
         "deskripsi_ikatan_hukum, deskripsi_agunan, kolek_bi, kolek_bi_eom, ft_angsuran, ft_hari_pokok, ft_hari_bunga, "
         "ft_hari, "
         "ft_hari_eom, ft_jt, debius, tgl_debius, saldo_debius, ayda, tgl_ayda, saldo_ayda, jml_pinjaman, baki_debet, "
         "saldo_provisi, "
         "saldo_adm, saldo_biaya, baki_debet_netto, tagihan_bulan_ini, jumlah_tunggakan_pokok, jumlah_tunggakan_bunga, "
         "jumlah_tunggakan, tunggakan_denda, jumlah_angsuran_pokok, jumlah_angsuran_bunga, jumlah_angsuran, "
         "last_payment, "
         "sisa_bulan_angsuran\nFROM `view_kre_nominatif_new`\nWHERE no_rekening='" +
             loan + "'\n",
         1},
        {"SELECT no_rekening, norek_tabungan, \n    `TabGetSaldoAkhir`(norek_tabungan, '" + L +
             "') AS saldo_tab,\n"
             "    `TabGetSaldoBlokir`(norek_tabungan, '" +
             L +
             "') AS saldo_blokir,\n    (SELECT COUNT(*) AS jml FROM "
             "`tab_auto_debet_buka_blokir` \n        WHERE tgl_expired >= '" +
             L +
             "'\n            AND no_rekening_kredit=kredit.no_rekening)"
             " AS jml_open_blokir,\n    (SELECT COUNT(*) AS jml FROM `tab_non_auto_debet` \n        WHERE "
             "no_rekening_kredit=kredit.no_rekening)"
             " AS flg_non_auto_debet,\n    (SELECT SUM(jumlah) AS total_blokir_angsuran FROM `tab_blokir_titipan` \n   "
             "     WHERE "
             "jumlah_penarikan=0\n            AND jenis_blokir<>'Blokir Angsuran'\n            AND "
             "no_rekening=kredit.norek_tabungan) AS "
             "blokir_non_angsuran,\n    (`get_next_angsuran_pokok`(no_rekening, '" +
             L + "') +\n    `get_next_angsuran_bunga`(no_rekening, '" + L +
             "')) AS total_angsuran,\n    (SELECT COUNT(*) AS nCekJml\n        FROM kretrans\n        WHERE "
             "no_rekening=kredit.no_rekening\n"
             "          AND tgl_trans='" +
             L +
             "'\n          AND my_kode_trans='300'\n          AND ((pokok > 0) OR (bunga > 0))\n"
             "          AND angsuran_ke=get_next_angsuran(kredit.no_rekening, '" +
             L +
             "')) AS flg_sudah_trans\nFROM kredit\n"
             "WHERE no_rekening = '" +
             loan + "'\n",
         1},
        {"SELECT trans_id, kode_jurnal, no_bukti, tgl_trans, uraian AS keterangan, modul_id_source, trans_id_source, "
         "\n  kode_kantor, "
         "cost_center, waktu AS `create_date`, userid AS `create_by`\nFROM transaksi_master\nWHERE kode_kantor IN "
         "(SELECT kode_kantor    "
         "FROM rwn_online.app_kode_kantor    WHERE kode_cabang='002') AND cost_center='002' AND kode_cabang='002' AND "
         "tgl_trans BETWEEN '" +
             L + "' AND '" + L + "' AND (no_bukti LIKE '%%'       OR uraian LIKE '%%')  ",
         -1},
        {"select td.trans_id, pk.nama_perk, td.kode_perk, td.debet, td.kredit, td.keterangan \nfrom transaksi_detail "
         "td\n  left join "
         "perkiraan pk on pk.kode_perk=td.kode_perk\nWHERE master_id='1' ORDER BY IF(td.kredit=0,0,1), td.trans_id ",
         3},
        {"SELECT \"HO\" AS id, \"Head Office\" AS `name`,    NOW() AS create_date, user_id_trans AS create_by, NOW() "
         "AS last_update, "
         "user_id_trans AS update_by, flg_aktif FROM rwn_online.app_kode_kantor WHERE kode_kantor=kode_cabang AND "
         "sandi_cabang=\"001\" "
         "UNION ALL SELECT `kode_kantor` AS id, `nama_kantor` AS `name`,    NOW() AS create_date, user_id_trans AS "
         "create_by, NOW() AS "
         "last_update, user_id_trans AS update_by, flg_aktif FROM rwn_online.app_kode_kantor  WHERE flg_aktif=1 ORDER "
         "BY `id`",
         8},
        {"SELECT `id`, `value`, `keterangan` \nFROM bpr_parameter\n ORDER BY `id`, `value`  ", -1},
        {"SELECT `id`, `tgl`, `keterangan`\nFROM `bpr_hari_libur`\n\nORDER BY tgl DESC", -1},
        {"SELECT db as `kode`, nama_tabel as `nama`, flg_aktif as `flg_aktif`\nFROM "
         "rwn_online.sys_tabel_support\nWHERE flg_aktif = 1 "
         "\n\nORDER BY db\n",
         10},
        {"SELECT CONCAT_WS(\"\", \"GRANT SELECT ON `\",table_schema,\"`.`\",table_name,\"` TO 'crm'@'%';\") AS "
         "script\nFROM "
         "`backup_list_table`\nWHERE `ASSIGN_CRM`=1\nORDER BY table_schema",
         4},
        {"SELECT `EVENT_SCHEMA`, `EVENT_NAME`, `DEFINER`, `EVENT_TYPE`, `INTERVAL_VALUE`, `INTERVAL_FIELD`, `STARTS`, "
         "`ENDS`, `STATUS`, "
         "\n    `ON_COMPLETION`, `CREATED`, `LAST_ALTERED`, `LAST_EXECUTED`\nFROM `information_schema`.`EVENTS`\n"
         "WHERE EVENT_SCHEMA='rwn_online'",
         5},
        {"select\n  `id`, `key_name`, `status`, `user_id`, `waktu`, `computer_name`, `computer_ip`, `computer_user`, "
         "`connection_id`\n"
         "from\n  `daftar_dblock`\nwhere `status`='Y'\norder by `key_name`",
         2},
        {"SELECT 0 AS `user_id`, 'Semua User' AS `user_name`\nFROM `user`\nWHERE `user_id`=3\nUNION ALL\nSELECT "
         "`user_id`, `user` AS "
         "`user_name`\nFROM `user`\nWHERE flg_block='N'   AND tgl_expired > get_tgl() \nORDER BY IF(`user_name`='Semua "
         "User','',`user_name`)",
         8},
        {"SELECT\n  `id`, `kd_menu`, \n  `waktu`, `ket`, `AppVer`\nFROM\n `user_log`\nWHERE `waktu` BETWEEN CURDATE() "
         "- INTERVAL 3 DAY "
         "AND NOW() + INTERVAL 1 DAY ORDER BY `user`, `waktu` DESC ",
         5},
        {"SELECT\n  `id`, `user_id`, `nama_table`, `waktu`, `ket`, `AppVer`\nFROM\n  `table_change_log`\nWHERE `waktu` "
         "BETWEEN "
         "CURDATE() - INTERVAL 3 DAY AND NOW()\n\nORDER BY `id` DESC \n",
         3},
        {"SELECT user_id, user_name, nama_lengkap\nFROM bpr_user\nWHERE divisi_id='IT'  AND tgl_expired > CURDATE()   "
         "AND flg_block=0"
         "   AND (user_id_induk='2'    OR user_id='2')\nORDER BY user_name",
         3},
        {"select jabatan from rwn_online.`user` where user_id='2'", 1},
        {"SELECT ROUND(100 * SUM(IF(kolek_bi <> 1,baki_debet,0)) / SUM(baki_debet),2) AS total FROM "
         "rwn_online.status_npl WHERE "
         "kode_kantor IN (SELECT kode_kantor FROM rwn_online.app_kode_kantor) AND bulan=MONTH('" +
             L + "') AND tahun=YEAR('" + L + "')",
         1},
        {"SELECT ROUND(100 * SUM(jml_fid) / SUM(jml_pinjaman),2) AS total FROM rwn_online.kpi_kode_group2 WHERE "
         "kode_kantor IN "
         "(SELECT kode_kantor FROM rwn_online.app_kode_kantor WHERE kode_cabang = '002') AND bulan=MONTH('" +
             L + "') AND tahun=YEAR('" + L + "')",
         1},
        {"SELECT ROUND(100 * SUM(pembayaran) / SUM(tunggakan+tagihan),2) AS total FROM rwn_online.kpi_kode_group3 "
         "WHERE kode_kantor IN "
         "(SELECT kode_kantor FROM rwn_online.app_kode_kantor) AND bulan=MONTH('" +
             L + "') AND tahun=YEAR('" + L + "')",
         1},
    };
    // Each statement runs on its own, so a failure in one still lets every later one be checked.
    for (const Stmt& s : statements) {
        try {
            // select reports a failed statement by throwing DbError, which the handler below
            // catches.
            const ResultSet rs = db->select(s.sql);
            // Only a non-negative count is compared. For the others, running without error is the
            // whole check.
            if (s.rows >= 0) {
                // Streaming the SQL into the failure message names the statement whose count
                // differed, since all of them share this one line.
                EXPECT_EQ(rs.rows.size(), s.rows) << s.sql.toStdString();
            }
        } catch (const DbError& e) {
            // ADD_FAILURE records the error and the statement, and the loop goes on. A rethrow
            // here would end the test at the first bad statement and hide the rest.
            ADD_FAILURE() << e.message().toStdString() << "\n" << s.sql.toStdString();
        }
    }
    // statements without a result
    const QStringList writes = {
        "INSERT INTO rwn_online.`vasko_logbin` SET waktu=CONCAT(rwn_online.get_tgl(),\" \",rwn_online.get_jam()), "
        "source_bin='x', "
        "AppVer='1.0.3.5', error_msg='demo test'",
        "INSERT INTO sync_cbs.`vasko_logbin` SET waktu=CONCAT(rwn_cabang2.get_tgl(),\" \",rwn_cabang2.get_jam()), "
        "source_bin='x', "
        "AppVer='1.0.3.5', error_msg='demo test'",
        "insert into rwn_online.user_log (user,kd_menu,waktu,ket,AppVer) values ('officer','fr_DemoTest', "
        "NOW(),null,'1.0.3.5')",
        "INSERT INTO rwn_online.`sys_pesan`  (`user_id`, `waktu`, `subject`, `pesan`, `email_to`, `via_email`, "
        "`flg_aktif`) VALUES "
        "('0', NOW(), 'Cek', 'Cek EOD', 'it@x', 1, 1)",
        "INSERT INTO rwn_online.parameter SET `id`='TVX_DEMO_TEST',  `value`='1' ON DUPLICATE KEY UPDATE  `value`='1'",
        "UPDATE rwn_online.bpr_parameter SET `id`='TVX_DEMO_TEST', `value`='2', `keterangan`='x'WHERE "
        "`id`='TVX_DEMO_TEST';",
        "DELETE FROM rwn_online.bpr_parameter WHERE `id`='TVX_DEMO_TEST';",
        "insert into rwn_online.hari_libur (tgl,keterangan) value ( '2031-02-03', 'TVX DEMO TEST');",
        "DELETE FROM rwn_online.hari_libur WHERE keterangan='TVX DEMO TEST'",
        "DELETE FROM rwn_online.vasko_logbin WHERE error_msg='demo test'",
        "DELETE FROM sync_cbs.vasko_logbin WHERE error_msg='demo test'",
        "DELETE FROM rwn_online.user_log WHERE kd_menu='fr_DemoTest'",
        "DELETE FROM rwn_online.sys_pesan WHERE subject='Cek' AND email_to='it@x'",
        "CALL rwn_online.sp_kill1000();",
        "CALL rwn_online.sp_kill3000();",
        "CALL rwn_online.sp_flush_lock();",
    };
    // The writes run in list order. Each marked insert (error_msg 'demo test', kd_menu
    // 'fr_DemoTest', keterangan 'TVX DEMO TEST', subject 'Cek') is later matched by a DELETE on
    // that marker, so the shared demo data is left close to how it was found. The parameter insert
    // uses ON DUPLICATE KEY UPDATE, so it still succeeds when a row from an earlier run remains.
    for (const QString& sql : writes) {
        // Write outcomes are read from the ExecResult flag and message, not from an exception.
        const ExecResult r = db->execute(sql);
        // Both the server's message and the statement go into the failure, so a broken write is
        // named directly.
        EXPECT_TRUE(r.ok) << r.errorMessage.toStdString() << "\n" << sql.toStdString();
    }
}

// The stored routines in the forms their callers read.
TEST(DemoObjects, StoredRoutinesAnswerInTheFormsTheConsoleReads)
{
    // A fresh connection, so no session variable set by the first test carries over. @pv_tgl is
    // set again further down before the view check.
    auto db = OpenServer("rwn_online");
    const QString L = LastDay(*db);
    const QString loan = ALoan(*db);
    // CONCAT with an empty string turns the routine's result into text. The check therefore
    // compares the yyyy-MM-dd form the console reads against the client's date.
    EXPECT_EQ(db->scalar("SELECT CONCAT(rwn_online.`get_tgl`(),\"\")"), QDate::currentDate().toString("yyyy-MM-dd"));
    // The time must be exactly two digits, colon, two digits, colon, two digits. A form with
    // fractional seconds or a one-digit hour fails the anchored pattern.
    EXPECT_TRUE(QRegularExpression("^\\d\\d:\\d\\d:\\d\\d$")
                    .match(db->scalar("SELECT rwn_online.get_jam() AS jam"))
                    .hasMatch());

    // get_auto_next_id: above every id in use and never the same twice
    const qint64 maxId = db->scalar("SELECT MAX(id) FROM rwn_online.flg_otorisasi").toLongLong();
    // Each call hands out a new id and uses it up. Two calls in a row on the same table must
    // therefore give increasing values.
    const qint64 a =
        db->scalar("select rwn_online.get_auto_next_id('rwn_online','flg_otorisasi') as hasil").toLongLong();
    // Called again with no rows inserted in between, so only the routine's own counter can move
    // the value.
    const qint64 b =
        db->scalar("select rwn_online.get_auto_next_id('rwn_online','flg_otorisasi') as hasil").toLongLong();
    // The first id must be above the largest id already stored in flg_otorisasi. For example, with
    // MAX(id) 40, a must be 41 or more.
    EXPECT_GT(a, maxId);
    // The second call must not repeat the first. Equality here would mean the counter was read but
    // never advanced.
    EXPECT_GT(b, a);

    // The results are compared as text, so a sub-account is shown by any answer other than the
    // string 0.
    EXPECT_NE(db->scalar("select rwn_online.AccPerkiraanIsHaveSub('1') as hasil"), "0");
    EXPECT_NE(db->scalar("select rwn_online.AccPerkiraanIsHaveSub('20401') as hasil"), "0");
    // Code 10101 is expected to have no sub-accounts and to answer exactly 0.
    EXPECT_EQ(db->scalar("select rwn_online.AccPerkiraanIsHaveSub('10101') as hasil"), "0");

    // a ';'-list is the sum of its codes; a group the sum of its accounts
    const double list =
        db->scalar(QStringLiteral("SELECT rwn_online.AccGetSaldoAkhirKantorByTanggal('110;111','%1','*')").arg(L))
            .toDouble();
    // The group balance is checked against its two accounts. The '*' office argument is the same
    // value the office picker in the statement list offers for the consolidated view.
    const double g110 =
        db->scalar(QStringLiteral("SELECT rwn_online.AccGetSaldoAkhirKantorByTanggal('110','%1','*')").arg(L))
            .toDouble();
    const double d11001 =
        db->scalar(QStringLiteral("SELECT rwn_online.AccGetSaldoAkhirKantorByTanggal('11001','%1','*')").arg(L))
            .toDouble();
    const double d11002 =
        db->scalar(QStringLiteral("SELECT rwn_online.AccGetSaldoAkhirKantorByTanggal('11002','%1','*')").arg(L))
            .toDouble();
    const double g111 =
        db->scalar(QStringLiteral("SELECT rwn_online.AccGetSaldoAkhirKantorByTanggal('111','%1','*')").arg(L))
            .toDouble();
    // A group code's balance is the sum of its member accounts. For example, if 11001 holds 500
    // and 11002 holds -120, group 110 must show 380. EXPECT_DOUBLE_EQ allows for the last-bit
    // rounding that summing in a different order can cause.
    EXPECT_DOUBLE_EQ(g110, d11001 + d11002);
    // A semicolon-separated list is summed code by code. '110;111' must equal the two group
    // results added together.
    EXPECT_DOUBLE_EQ(list, g110 + g111);
    // The credit-side account is expected to be negative, which also shows that the sums above
    // keep signs rather than adding absolute values.
    EXPECT_LT(d11002, 0.0) << "accumulated depreciation carries a credit balance";
    // the balance of a date before the books is zero; an unknown branch has none
    EXPECT_EQ(db->scalar("SELECT rwn_online.AccGetSaldoAkhirKantorByTanggal('1','2000-01-01','*')").toDouble(), 0.0);
    // An office code the data does not contain gives zero as well.
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT rwn_online.AccGetSaldoAkhirKantorByTanggal('1','%1','999')").arg(L))
                  .toDouble(),
              0.0);

    // per-account functions of the loan screen
    const double saldo =
        db->scalar(QStringLiteral("SELECT TabGetSaldoAkhir(norek_tabungan, '%1') FROM kredit WHERE no_rekening='%2'")
                       .arg(L, loan))
            .toDouble();
    // The loan's linked savings account (norek_tabungan) must hold a positive balance on the
    // working day, so the loan screen's saldo_tab column is not trivially zero.
    EXPECT_GT(saldo, 0.0);
    // The next instalment number is computed for the working day.
    const int next = db->scalar(QStringLiteral("SELECT get_next_angsuran('%1', '%2')").arg(loan, L)).toInt();
    // Counts the loan's rows with my_kode_trans 300 strictly before L. Rows dated on L itself are
    // left out, matching the flg_sudah_trans check in the statement list, which looks at L only.
    const int paid =
        db->scalar(QStringLiteral(
                       "SELECT COUNT(*) FROM kretrans WHERE no_rekening='%1' AND my_kode_trans=300 AND tgl_trans<'%2'")
                       .arg(loan, L))
            .toInt();
    // The next instalment follows the counted ones. For example, three such rows before L means
    // get_next_angsuran must answer 4.
    EXPECT_EQ(next, paid + 1);
    // Pokok plus bunga is the total_angsuran column of the loan screen statement, and it must be
    // positive for an active loan.
    EXPECT_GT(
        db->scalar(QStringLiteral("SELECT get_next_angsuran_pokok('%1', '%2') + get_next_angsuran_bunga('%1', '%2')")
                       .arg(loan, L))
            .toDouble(),
        0.0);
    // A blocked amount may be zero but never negative.
    EXPECT_GE(
        db->scalar(QStringLiteral("SELECT TabGetSaldoBlokir(norek_tabungan, '%1') FROM kredit WHERE no_rekening='%2'")
                       .arg(L, loan))
            .toDouble(),
        0.0);

    // the process view follows @pv_tgl of the session
    db->execute(QStringLiteral("SET @pv_tgl='%1';").arg(L));
    // With @pv_tgl set to the working day, the view has rows.
    EXPECT_GT(db->scalar("SELECT COUNT(*) FROM vbpr_monitor_proses").toInt(), 0);
    // The same view, read again after only the session variable changed, must become empty. This
    // shows its rows are filtered on @pv_tgl, which every session has to set before reading it.
    db->execute("SET @pv_tgl='2001-01-01';");
    // Compared as the text 0, the form scalar returns for a count.
    EXPECT_EQ(db->scalar("SELECT COUNT(*) FROM vbpr_monitor_proses"), "0");

    // every routine the console names exists in both installations
    const QStringList routines = {"get_tgl",
                                  "get_jam",
                                  "get_auto_next_id",
                                  "AccGetSaldoAkhirKantorByTanggal",
                                  "AccPerkiraanIsHaveSub",
                                  "HAKGetSaldoNeraca",
                                  "TabGetSaldoNominatif",
                                  "DepGetSaldoNominatif",
                                  "KreGetSaldoNominatif",
                                  "ProvisiGetSaldoNominatif",
                                  "AdmGetSaldoNominatif",
                                  "BiayaGetSaldoNominatif",
                                  "PYADGetSaldoNominatif",
                                  "DebiusGetSaldoNominatif",
                                  "AydaGetSaldoNominatif",
                                  "ABAGetSaldoNominatif",
                                  "ABPGetSaldoNominatif",
                                  "BMHDGetSaldoNominatif",
                                  "BMHDABPGetSaldoNominatif",
                                  "ATIGetSaldoNominatif",
                                  "HAKGetSaldoNominatif",
                                  "PPAPDBGetSaldoNominatif",
                                  "TabGetSaldoAkhir",
                                  "TabGetSaldoBlokir",
                                  "get_next_angsuran",
                                  "get_next_angsuran_pokok",
                                  "get_next_angsuran_bunga",
                                  "sp_kill1000",
                                  "sp_kill3000",
                                  "sp_flush_lock",
                                  "sp_update_saldo_neraca",
                                  "sp_update_saldo_neraca_etap",
                                  "sp_update_aba_nominatif",
                                  "sp_update_abp_tab_nominatif",
                                  "sp_update_abp_pin_nominatif",
                                  "sp_update_tab_nominatif",
                                  "sp_update_dep_nominatif",
                                  "sp_update_kre_nominatif_new",
                                  "sp_update_kre_monitoring_kws",
                                  "sp_run_autodebet_daily",
                                  "sp_proses_bunga_deposito_daily",
                                  "sp_proses_bunga_abpdeposito_daily",
                                  "sp_eom_ppapwd_kredit",
                                  "sp_update_accru_kredit_harian",
                                  "sp_posting_accru_kredit_harian",
                                  "sp_proses_acc_das_kpmm",
                                  "sp_update_acc_das_kpmm_konsol",
                                  "sp_proses_acc_das_rasio",
                                  "sp_update_acc_das_rasio_konsol"};
    // The same name lists are checked in the core schema and in the second installation, since the
    // console calls these objects on either.
    for (const char* schema : {"rwn_online", "rwn_cabang2"}) {
        // The routine names of the schema are collected into a set. A name missing in only one
        // schema is reported with that schema's name.
        const QSet<QString> have = Column(
            db->select(QStringLiteral("SELECT ROUTINE_NAME FROM information_schema.ROUTINES WHERE ROUTINE_SCHEMA='%1'")
                           .arg(schema)));
        // Every required routine gets its own expectation, so a single run lists every missing
        // one.
        for (const QString& r : routines)
            EXPECT_TRUE(have.contains(r)) << schema << "." << r.toStdString();
        // Views are looked up separately, in information_schema.VIEWS, so a base table that has
        // the same name does not count.
        const QSet<QString> views = Column(db->select(
            QStringLiteral("SELECT TABLE_NAME FROM information_schema.VIEWS WHERE TABLE_SCHEMA='%1'").arg(schema)));
        // bpr_parameter and bpr_hari_libur, which the statements above read like tables, must
        // exist as views here in both schemas.
        for (const char* v : {"vbpr_monitor_proses", "vbpr_status_eod", "view_kre_nominatif_new", "vbpr_nasabah",
                              "vbpr_browse_kredit", "bpr_parameter", "bpr_hari_libur"})
            EXPECT_TRUE(views.contains(v)) << schema << "." << v;
    }
}
