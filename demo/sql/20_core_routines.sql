-- Stored functions, views and procedures of one core installation
-- (loaded into the current database).
--
-- Office key convention of every *GetSaldo* routine: '*' = all offices,
-- anything else is a branch code (kode_cabang) whose offices are summed.

SET NAMES utf8mb4;
DELIMITER $$

-- ---------------------------------------------------------------- dates and ids
CREATE FUNCTION get_tgl() RETURNS VARCHAR(10)
  NOT DETERMINISTIC NO SQL
  RETURN DATE_FORMAT(CURDATE(), '%Y-%m-%d')$$

CREATE FUNCTION get_jam() RETURNS VARCHAR(8)
  NOT DETERMINISTIC NO SQL
  RETURN DATE_FORMAT(NOW(), '%H:%i:%s')$$

-- Date of the process monitor view (SET @pv_tgl=...), today when unset.
CREATE FUNCTION get_pv_tgl() RETURNS DATE
  NOT DETERMINISTIC NO SQL
  RETURN COALESCE(CAST(@pv_tgl AS DATE), CURDATE())$$

-- As-of date of the loan views (SET @pv_per_tgl=...), today when unset.
CREATE FUNCTION get_pv_per_tgl() RETURNS DATE
  NOT DETERMINISTIC NO SQL
  RETURN COALESCE(CAST(@pv_per_tgl AS DATE), CURDATE())$$

-- Next free id of a table: above both the stored counter and the table's
-- AUTO_INCREMENT / MAX(id) (for flg_otorisasi, whose ids are given by callers).
-- The counter row is locked before it is read, so concurrent callers wait for
-- each other and never get the same id.
CREATE FUNCTION get_auto_next_id(p_schema VARCHAR(64), p_table VARCHAR(64)) RETURNS BIGINT
  NOT DETERMINISTIC MODIFIES SQL DATA
BEGIN
  DECLARE v_last BIGINT DEFAULT 0;
  DECLARE v_auto BIGINT DEFAULT 0;
  DECLARE v_next BIGINT;
  INSERT INTO sys_auto_id (schema_name, table_name, last_id) VALUES (p_schema, p_table, 0)
    ON DUPLICATE KEY UPDATE last_id = last_id;
  SELECT last_id INTO v_last FROM sys_auto_id
   WHERE schema_name = p_schema AND table_name = p_table FOR UPDATE;
  SELECT COALESCE(MAX(AUTO_INCREMENT), 1) - 1 INTO v_auto FROM information_schema.TABLES
   WHERE TABLE_SCHEMA = p_schema AND TABLE_NAME = p_table;
  IF p_table = 'flg_otorisasi' AND p_schema = DATABASE() THEN
    SELECT GREATEST(v_auto, COALESCE(MAX(id), 0)) INTO v_auto FROM flg_otorisasi;
  END IF;
  SET v_next = GREATEST(v_last, v_auto) + 1;
  UPDATE sys_auto_id SET last_id = v_next WHERE schema_name = p_schema AND table_name = p_table;
  RETURN v_next;
END$$

-- ---------------------------------------------------------------- chart of accounts
CREATE FUNCTION AccPerkiraanIsHaveSub(p_kode VARCHAR(20)) RETURNS INT
  NOT DETERMINISTIC READS SQL DATA
  RETURN (SELECT COUNT(*) FROM perkiraan
           WHERE kode_perk LIKE CONCAT(p_kode, '%') AND kode_perk <> p_kode)$$

-- Closing balance of one account code or a ';'-list of codes for an office key
-- at a date, each detail account in the direction of its normal side: the
-- office's latest stored report (neraca_saldo) on or before the date plus the
-- journal lines after that report up to the date.
CREATE FUNCTION AccGetSaldoAkhirKantorByTanggal(p_kode VARCHAR(1000), p_tgl DATE, p_kantor VARCHAR(10))
  RETURNS DECIMAL(20,2)
  NOT DETERMINISTIC READS SQL DATA
BEGIN
  DECLARE v_total DECIMAL(20,2) DEFAULT 0;
  DECLARE v_part DECIMAL(20,2) DEFAULT 0;
  DECLARE v_rest VARCHAR(1000) DEFAULT COALESCE(p_kode, '');
  DECLARE v_code VARCHAR(30);
  WHILE v_rest <> '' DO
    SET v_code = TRIM(SUBSTRING_INDEX(v_rest, ';', 1));
    IF LOCATE(';', v_rest) > 0 THEN
      SET v_rest = SUBSTRING(v_rest, LOCATE(';', v_rest) + 1);
    ELSE
      SET v_rest = '';
    END IF;
    IF v_code <> '' THEN
      SELECT COALESCE(SUM(x.s), 0) INTO v_part FROM (
        SELECT ns.saldo_akhir AS s
          FROM app_kode_kantor k
          JOIN neraca_saldo ns
            ON ns.kode_kantor = k.kode_kantor
           AND ns.tgl_laporan = (SELECT MAX(n2.tgl_laporan) FROM neraca_saldo n2
                                  WHERE n2.kode_kantor = k.kode_kantor AND n2.tgl_laporan <= p_tgl)
          JOIN perkiraan p
            ON p.kode_perk = ns.kode_perk AND p.G_OR_D = 'D' AND p.kode_perk LIKE CONCAT(v_code, '%')
         WHERE (p_kantor = '*' OR k.kode_cabang = p_kantor)
        UNION ALL
        SELECT IF(p.d_or_k = 'D', td.debet - td.kredit, td.kredit - td.debet)
          FROM app_kode_kantor k
          JOIN transaksi_master tm
            ON tm.kode_kantor = k.kode_kantor
           AND tm.tgl_trans <= p_tgl
           AND tm.tgl_trans > COALESCE((SELECT MAX(n2.tgl_laporan) FROM neraca_saldo n2
                                         WHERE n2.kode_kantor = k.kode_kantor AND n2.tgl_laporan <= p_tgl),
                                       '1000-01-01')
          JOIN transaksi_detail td ON td.master_id = tm.trans_id
          JOIN perkiraan p
            ON p.kode_perk = td.kode_perk AND p.G_OR_D = 'D' AND p.kode_perk LIKE CONCAT(v_code, '%')
         WHERE (p_kantor = '*' OR k.kode_cabang = p_kantor)
      ) x;
      SET v_total = v_total + v_part;
    END IF;
  END WHILE;
  RETURN v_total;
END$$

-- ---------------------------------------------------------------- nominative functions
-- All: (office key, date, flag); the flag is accepted and not used.

CREATE FUNCTION TabGetSaldoNominatif(p_kantor VARCHAR(10), p_tgl DATE, p_flag INT) RETURNS DECIMAL(20,2)
  NOT DETERMINISTIC READS SQL DATA
  RETURN (SELECT COALESCE(SUM(CASE t.my_kode_trans WHEN 100 THEN t.pokok WHEN 200 THEN -t.pokok ELSE 0 END), 0)
            FROM tabtrans t JOIN tabung b ON b.no_rekening = t.no_rekening
           WHERE t.tgl_trans <= p_tgl AND b.verifikasi = '1'
             AND (p_kantor = '*' OR b.kode_kantor IN (SELECT kode_kantor FROM app_kode_kantor WHERE kode_cabang = p_kantor)))$$

CREATE FUNCTION DepGetSaldoNominatif(p_kantor VARCHAR(10), p_tgl DATE, p_flag INT) RETURNS DECIMAL(20,2)
  NOT DETERMINISTIC READS SQL DATA
  RETURN (SELECT COALESCE(SUM(CASE t.my_kode_trans WHEN 100 THEN t.pokok_trans WHEN 200 THEN -t.pokok_trans ELSE 0 END), 0)
            FROM deptrans t JOIN deposito d ON d.no_rekening = t.no_rekening
           WHERE t.tgl_trans <= p_tgl AND d.verifikasi = '1' AND d.abp = 0 AND d.tgl_registrasi <= p_tgl
             AND (p_kantor = '*' OR d.kode_kantor IN (SELECT kode_kantor FROM app_kode_kantor WHERE kode_cabang = p_kantor)))$$

CREATE FUNCTION ABPGetSaldoNominatif(p_kantor VARCHAR(10), p_tgl DATE, p_flag INT) RETURNS DECIMAL(20,2)
  NOT DETERMINISTIC READS SQL DATA
  RETURN (SELECT COALESCE(SUM(CASE t.my_kode_trans WHEN 100 THEN t.pokok_trans WHEN 200 THEN -t.pokok_trans ELSE 0 END), 0)
            FROM deptrans t JOIN deposito d ON d.no_rekening = t.no_rekening
           WHERE t.tgl_trans <= p_tgl AND d.verifikasi = '1' AND d.abp = 1 AND d.tgl_registrasi <= p_tgl
             AND (p_kantor = '*' OR d.kode_kantor IN (SELECT kode_kantor FROM app_kode_kantor WHERE kode_cabang = p_kantor)))$$

-- Accrued deposit interest payable: accruals (100) less interest paid out of
-- the accrual (200), each as bunga_trans - bunga_trans_bmhd.
CREATE FUNCTION BMHDGetSaldoNominatif(p_kantor VARCHAR(10), p_tgl DATE, p_flag INT) RETURNS DECIMAL(20,2)
  NOT DETERMINISTIC READS SQL DATA
  RETURN (SELECT COALESCE(SUM(CASE t.my_kode_trans WHEN 100 THEN t.bunga_trans - t.bunga_trans_bmhd
                                                   WHEN 200 THEN t.bunga_trans_bmhd - t.bunga_trans ELSE 0 END), 0)
            FROM deptrans t JOIN deposito d ON d.no_rekening = t.no_rekening
           WHERE t.tgl_trans <= p_tgl AND d.verifikasi = '1' AND d.abp = 0
             AND (p_kantor = '*' OR d.kode_kantor IN (SELECT kode_kantor FROM app_kode_kantor WHERE kode_cabang = p_kantor)))$$

CREATE FUNCTION BMHDABPGetSaldoNominatif(p_kantor VARCHAR(10), p_tgl DATE, p_flag INT) RETURNS DECIMAL(20,2)
  NOT DETERMINISTIC READS SQL DATA
  RETURN (SELECT COALESCE(SUM(CASE t.my_kode_trans WHEN 100 THEN t.bunga_trans - t.bunga_trans_bmhd
                                                   WHEN 200 THEN t.bunga_trans_bmhd - t.bunga_trans ELSE 0 END), 0)
            FROM deptrans t JOIN deposito d ON d.no_rekening = t.no_rekening
           WHERE t.tgl_trans <= p_tgl AND d.verifikasi = '1' AND d.abp = 1
             AND (p_kantor = '*' OR d.kode_kantor IN (SELECT kode_kantor FROM app_kode_kantor WHERE kode_cabang = p_kantor)))$$

-- Outstanding principal: disbursed less instalments, AYDA take-overs and write-offs.
CREATE FUNCTION KreGetSaldoNominatif(p_kantor VARCHAR(10), p_tgl DATE, p_flag INT) RETURNS DECIMAL(20,2)
  NOT DETERMINISTIC READS SQL DATA
  RETURN (SELECT COALESCE(SUM(CASE kt.my_kode_trans
                                WHEN 100 THEN kt.pokok
                                WHEN 300 THEN -kt.pokok
                                WHEN 800 THEN -kt.pokok
                                WHEN 700 THEN IF(kt.kode_trans = '385', -kt.pokok, 0)
                                ELSE 0 END), 0)
            FROM kretrans kt JOIN kredit kr ON kr.no_rekening = kt.no_rekening
           WHERE kt.tgl_trans <= p_tgl AND kr.verifikasi = '1' AND kr.tgl_realisasi <= p_tgl
             AND (p_kantor = '*' OR kr.kode_kantor IN (SELECT kode_kantor FROM app_kode_kantor WHERE kode_cabang = p_kantor)))$$

CREATE FUNCTION PYADGetSaldoNominatif(p_kantor VARCHAR(10), p_tgl DATE, p_flag INT) RETURNS DECIMAL(20,2)
  NOT DETERMINISTIC READS SQL DATA
  RETURN (SELECT COALESCE(SUM(CASE kt.my_kode_trans WHEN 400 THEN kt.bunga WHEN 500 THEN -kt.bunga ELSE 0 END), 0)
            FROM kretrans kt JOIN kredit kr ON kr.no_rekening = kt.no_rekening
           WHERE kt.tgl_trans <= p_tgl AND kr.verifikasi = '1' AND kr.tgl_realisasi <= p_tgl
             AND kt.my_kode_trans IN (400, 500)
             AND (p_kantor = '*' OR kr.kode_kantor IN (SELECT kode_kantor FROM app_kode_kantor WHERE kode_cabang = p_kantor)))$$

-- Written-off loans (debitur hapus buku): write-offs less recoveries.
CREATE FUNCTION DebiusGetSaldoNominatif(p_kantor VARCHAR(10), p_tgl DATE, p_flag INT) RETURNS DECIMAL(20,2)
  NOT DETERMINISTIC READS SQL DATA
  RETURN (SELECT COALESCE(SUM(CASE kt.my_kode_trans WHEN 800 THEN kt.pokok WHEN 900 THEN -kt.pokok ELSE 0 END), 0)
            FROM kretrans kt JOIN kredit kr ON kr.no_rekening = kt.no_rekening
           WHERE kt.tgl_trans <= p_tgl AND kr.verifikasi = '1' AND kr.tgl_realisasi <= p_tgl
             AND kt.my_kode_trans IN (800, 900)
             AND (p_kantor = '*' OR kr.kode_kantor IN (SELECT kode_kantor FROM app_kode_kantor WHERE kode_cabang = p_kantor)))$$

CREATE FUNCTION AydaGetSaldoNominatif(p_kantor VARCHAR(10), p_tgl DATE, p_flag INT) RETURNS DECIMAL(20,2)
  NOT DETERMINISTIC READS SQL DATA
  RETURN (SELECT COALESCE(SUM(CASE WHEN kt.kode_trans = '385' THEN kt.pokok
                                   WHEN kt.kode_trans IN ('710', '711', '700') THEN -kt.pokok ELSE 0 END), 0)
            FROM kretrans kt JOIN kredit kr ON kr.no_rekening = kt.no_rekening
           WHERE kt.tgl_trans <= p_tgl AND kr.verifikasi = '1' AND kr.ayda = 1 AND kr.tgl_realisasi <= p_tgl
             AND kt.my_kode_trans = 700
             AND (p_kantor = '*' OR kr.kode_kantor IN (SELECT kode_kantor FROM app_kode_kantor WHERE kode_cabang = p_kantor)))$$

-- Allowance for loan losses: formations (600) less use at write-off (800).
CREATE FUNCTION PPAPDBGetSaldoNominatif(p_kantor VARCHAR(10), p_tgl DATE, p_flag INT) RETURNS DECIMAL(20,2)
  NOT DETERMINISTIC READS SQL DATA
  RETURN (SELECT COALESCE(SUM(CASE kt.my_kode_trans WHEN 600 THEN kt.ppap WHEN 800 THEN -kt.ppap ELSE 0 END), 0)
            FROM kretrans kt JOIN kredit kr ON kr.no_rekening = kt.no_rekening
           WHERE kt.tgl_trans <= p_tgl AND kr.verifikasi = '1' AND kr.tgl_realisasi <= p_tgl
             AND kt.my_kode_trans IN (600, 800)
             AND (p_kantor = '*' OR kr.kode_kantor IN (SELECT kode_kantor FROM app_kode_kantor WHERE kode_cabang = p_kantor)))$$

CREATE FUNCTION ProvisiGetSaldoNominatif(p_kantor VARCHAR(10), p_tgl DATE, p_flag INT) RETURNS DECIMAL(20,2)
  NOT DETERMINISTIC READS SQL DATA
  RETURN (SELECT COALESCE(SUM(CASE FLOOR(ka.my_kode_trans / 100) WHEN 1 THEN IFNULL(ka.provisi, 0)
                                                               WHEN 2 THEN -IFNULL(ka.provisi, 0) ELSE 0 END), 0)
            FROM kre_accru_kyd ka
           WHERE ka.tgl_trans <= p_tgl
             AND (p_kantor = '*' OR ka.kode_kantor IN (SELECT kode_kantor FROM app_kode_kantor WHERE kode_cabang = p_kantor)))$$

CREATE FUNCTION AdmGetSaldoNominatif(p_kantor VARCHAR(10), p_tgl DATE, p_flag INT) RETURNS DECIMAL(20,2)
  NOT DETERMINISTIC READS SQL DATA
  RETURN (SELECT COALESCE(SUM(CASE FLOOR(ka.my_kode_trans / 100) WHEN 1 THEN IFNULL(ka.adm_lainnya, 0)
                                                               WHEN 2 THEN -IFNULL(ka.adm_lainnya, 0) ELSE 0 END), 0)
            FROM kre_accru_kyd ka
           WHERE ka.tgl_trans <= p_tgl
             AND (p_kantor = '*' OR ka.kode_kantor IN (SELECT kode_kantor FROM app_kode_kantor WHERE kode_cabang = p_kantor)))$$

CREATE FUNCTION BiayaGetSaldoNominatif(p_kantor VARCHAR(10), p_tgl DATE, p_flag INT) RETURNS DECIMAL(20,2)
  NOT DETERMINISTIC READS SQL DATA
  RETURN (SELECT COALESCE(SUM(CASE FLOOR(ka.my_kode_trans / 100) WHEN 1 THEN IFNULL(ka.biaya, 0)
                                                               WHEN 2 THEN -IFNULL(ka.biaya, 0) ELSE 0 END), 0)
            FROM kre_accru_kyd ka
           WHERE ka.tgl_trans <= p_tgl
             AND (p_kantor = '*' OR ka.kode_kantor IN (SELECT kode_kantor FROM app_kode_kantor WHERE kode_cabang = p_kantor)))$$

-- Inter-bank placements: per account, only positive balances when
-- EOD_NO_SALDO_MINUS is "YA".
CREATE FUNCTION ABAGetSaldoNominatif(p_kantor VARCHAR(10), p_tgl DATE, p_flag INT) RETURNS DECIMAL(20,2)
  NOT DETERMINISTIC READS SQL DATA
BEGIN
  DECLARE v_pos INT DEFAULT (SELECT COUNT(*) FROM parameter WHERE id = 'EOD_NO_SALDO_MINUS' AND `value` = 'YA');
  RETURN (SELECT COALESCE(SUM(IF(v_pos = 0 OR x.total > 0, x.total, 0)), 0) FROM (
            SELECT SUM(CASE t.my_kode_trans WHEN 100 THEN t.giro_pokok + t.tab_pokok + t.dep_pokok
                                            WHEN 200 THEN -(t.giro_pokok + t.tab_pokok + t.dep_pokok) ELSE 0 END) AS total
              FROM abatrans t JOIN aba a ON a.no_rekening = t.no_rekening
             WHERE t.tgl_trans <= p_tgl AND a.verifikasi = '1' AND a.tgl_mulai <= p_tgl
               AND (p_kantor = '*' OR a.kode_kantor IN (SELECT kode_kantor FROM app_kode_kantor WHERE kode_cabang = p_kantor))
             GROUP BY a.no_rekening) x);
END$$

-- Fixed assets and inventory: book value per asset (positive ones when
-- EOD_NO_SALDO_MINUS is "YA").
CREATE FUNCTION ATIGetSaldoNominatif(p_kantor VARCHAR(10), p_tgl DATE, p_flag INT) RETURNS DECIMAL(20,2)
  NOT DETERMINISTIC READS SQL DATA
BEGIN
  DECLARE v_pos INT DEFAULT (SELECT COUNT(*) FROM parameter WHERE id = 'EOD_NO_SALDO_MINUS' AND `value` = 'YA');
  RETURN (SELECT COALESCE(SUM(IF(v_pos = 0 OR x.total > 0, x.total, 0)), 0) FROM (
            SELECT SUM(CASE t.my_kode_trans WHEN 100 THEN t.pokok WHEN 200 THEN -t.pokok WHEN 300 THEN -t.pokok ELSE 0 END) AS total
              FROM invtrans t JOIN inventaris i ON i.inventaris_id = t.inventaris_id
             WHERE t.tgl_trans <= p_tgl AND i.verifikasi = '1' AND i.tanggal_perolehan <= p_tgl
               AND (p_kantor = '*' OR i.kode_kantor IN (SELECT kode_kantor FROM app_kode_kantor WHERE kode_cabang = p_kantor))
             GROUP BY i.inventaris_id) x);
END$$

-- Inter-office claims per office (positive totals when EOD_NO_SALDO_MINUS is "YA").
CREATE FUNCTION HAKGetSaldoNominatif(p_kantor VARCHAR(10), p_tgl DATE, p_flag INT) RETURNS DECIMAL(20,2)
  NOT DETERMINISTIC READS SQL DATA
BEGIN
  DECLARE v_pos INT DEFAULT (SELECT COUNT(*) FROM parameter WHERE id = 'EOD_NO_SALDO_MINUS' AND `value` = 'YA');
  RETURN (SELECT COALESCE(SUM(IF(v_pos = 0 OR x.total > 0, x.total, 0)), 0) FROM (
            SELECT SUM(h.jumlah) AS total FROM haktrans h
             WHERE h.tgl_trans <= p_tgl
               AND (p_kantor = '*' OR h.kode_kantor IN (SELECT kode_kantor FROM app_kode_kantor WHERE kode_cabang = p_kantor))
             GROUP BY h.kode_kantor) x);
END$$

-- Ledger side of the inter-office claims: debits of the inter-office journals
-- (modul HAK) on the accounts listed in KODE_PERK_AKA_<head office branch>,
-- or on the 112 group when that parameter is empty.
CREATE FUNCTION HAKGetSaldoNeraca(p_kantor VARCHAR(10), p_tgl DATE, p_flag INT) RETURNS DECIMAL(20,2)
  NOT DETERMINISTIC READS SQL DATA
BEGIN
  DECLARE v_codes VARCHAR(255) DEFAULT (
    SELECT REPLACE(COALESCE(MAX(p.`value`), ''), ';', ',') FROM parameter p
     WHERE p.id = CONCAT('KODE_PERK_AKA_', (SELECT MAX(kode_cabang) FROM app_kode_kantor WHERE sandi_cabang = '001')));
  RETURN (SELECT COALESCE(SUM(td.debet), 0)
            FROM transaksi_master tm JOIN transaksi_detail td ON td.master_id = tm.trans_id
           WHERE tm.modul_id_source = 'HAK' AND tm.tgl_trans <= p_tgl
             AND IF(v_codes = '', td.kode_perk LIKE '112%', FIND_IN_SET(td.kode_perk, v_codes) > 0)
             AND (p_kantor = '*' OR tm.kode_kantor IN (SELECT kode_kantor FROM app_kode_kantor WHERE kode_cabang = p_kantor)));
END$$

-- ---------------------------------------------------------------- per-account functions
CREATE FUNCTION TabGetSaldoAkhir(p_rek VARCHAR(20), p_tgl DATE) RETURNS DECIMAL(20,2)
  NOT DETERMINISTIC READS SQL DATA
  RETURN (SELECT COALESCE(SUM(CASE my_kode_trans WHEN 100 THEN pokok WHEN 200 THEN -pokok ELSE 0 END), 0)
            FROM tabtrans WHERE no_rekening = p_rek AND tgl_trans <= p_tgl)$$

CREATE FUNCTION TabGetSaldoBlokir(p_rek VARCHAR(20), p_tgl DATE) RETURNS DECIMAL(20,2)
  NOT DETERMINISTIC READS SQL DATA
  RETURN (SELECT COALESCE(SUM(jumlah - jumlah_penarikan), 0)
            FROM tab_blokir_titipan WHERE no_rekening = p_rek AND tgl_blokir <= p_tgl)$$

-- Number of the next instalment: one more than the instalments paid before the date.
CREATE FUNCTION get_next_angsuran(p_rek VARCHAR(20), p_tgl DATE) RETURNS INT
  NOT DETERMINISTIC READS SQL DATA
  RETURN (SELECT LEAST(COALESCE(MAX(k.jangka_waktu), 0),
                       1 + (SELECT COUNT(*) FROM kretrans t
                             WHERE t.no_rekening = p_rek AND t.my_kode_trans = 300 AND t.tgl_trans < p_tgl))
            FROM kredit k WHERE k.no_rekening = p_rek)$$

CREATE FUNCTION KreGetBakiDebet(p_rek VARCHAR(20), p_tgl DATE) RETURNS DECIMAL(20,2)
  NOT DETERMINISTIC READS SQL DATA
  RETURN (SELECT COALESCE(SUM(CASE my_kode_trans WHEN 100 THEN pokok WHEN 300 THEN -pokok WHEN 800 THEN -pokok
                                   WHEN 700 THEN IF(kode_trans = '385', -pokok, 0) ELSE 0 END), 0)
            FROM kretrans WHERE no_rekening = p_rek AND tgl_trans <= p_tgl)$$

CREATE FUNCTION get_next_angsuran_pokok(p_rek VARCHAR(20), p_tgl DATE) RETURNS DECIMAL(20,2)
  NOT DETERMINISTIC READS SQL DATA
  RETURN (SELECT IF(KreGetBakiDebet(p_rek, p_tgl) > 0, LEAST(k.angsuran_pokok, KreGetBakiDebet(p_rek, p_tgl)), 0)
            FROM kredit k WHERE k.no_rekening = p_rek)$$

CREATE FUNCTION get_next_angsuran_bunga(p_rek VARCHAR(20), p_tgl DATE) RETURNS DECIMAL(20,2)
  NOT DETERMINISTIC READS SQL DATA
  RETURN (SELECT IF(KreGetBakiDebet(p_rek, p_tgl) > 0, k.angsuran_bunga, 0)
            FROM kredit k WHERE k.no_rekening = p_rek)$$

-- Instalments due by a date: whole months since disbursement, at most the term.
CREATE FUNCTION KreGetAngsuranJatuhTempo(p_rek VARCHAR(20), p_tgl DATE) RETURNS INT
  NOT DETERMINISTIC READS SQL DATA
  RETURN (SELECT IF(p_tgl < k.tgl_realisasi, 0,
                    LEAST(k.jangka_waktu, TIMESTAMPDIFF(MONTH, k.tgl_realisasi, p_tgl)))
            FROM kredit k WHERE k.no_rekening = p_rek)$$

CREATE FUNCTION KreGetAngsuranDibayar(p_rek VARCHAR(20), p_tgl DATE) RETURNS INT
  NOT DETERMINISTIC READS SQL DATA
  RETURN (SELECT COUNT(*) FROM kretrans WHERE no_rekening = p_rek AND my_kode_trans = 300 AND tgl_trans <= p_tgl)$$

DELIMITER ;

-- ---------------------------------------------------------------- views
CREATE VIEW vbpr_nasabah AS
SELECT n.nasabah_id, n.nama_nasabah, n.alamat, n.kota, n.telpon, n.hp, n.no_id, n.tgl_lahir,
       n.kode_kantor, n.tgl_register
  FROM nasabah n;

CREATE VIEW bpr_parameter AS
SELECT id, `value`, keterangan FROM parameter;

CREATE VIEW bpr_hari_libur AS
SELECT id, tgl, keterangan FROM hari_libur;

CREATE VIEW vbpr_monitor_proses AS
SELECT id, tgl_trans, kode_kantor, proses, nama_proses, script_sp, persen_gauge, last_no_rek, last_update
  FROM vasko_monitor_proses
 WHERE tgl_trans = get_pv_tgl();

CREATE VIEW vbpr_status_eod AS
SELECT k.kode_cabang, k.kode_kantor, k.nama_kantor, s.last_eod, s.tgl_mulai, s.flg_eod,
       k.tipe_kantor AS tipe, s.last_proses, s.user_id
  FROM app_kode_kantor k
  LEFT JOIN sys_eod_status s ON s.kode_kantor = k.kode_kantor;

CREATE VIEW vbpr_browse_kredit AS
SELECT k.no_rekening, k.no_alternatif, k.nasabah_id, n.nama_nasabah, n.alamat, n.telpon, n.hp,
       k.kode_kantor, k.kode_produk, k.kode_integrasi, k.jml_pinjaman, k.tgl_realisasi, k.tgl_jatuh_tempo,
       k.jangka_waktu, k.suku_bunga_per_tahun, k.jml_provisi AS provisi, k.jml_adm AS adm,
       k.jml_biaya_transaksi AS biaya_transaksi,
       KreGetBakiDebet(k.no_rekening, CURDATE()) AS pokok_saldo_akhir,
       k.verifikasi
  FROM kredit k
  LEFT JOIN nasabah n ON n.nasabah_id = k.nasabah_id;

-- Loan nominative as of @pv_per_tgl (today when unset).
CREATE VIEW view_kre_nominatif_new AS
SELECT k.kode_kantor, ko.nama_kantor, k.no_rekening, k.nasabah_id, n.nama_nasabah, n.alamat,
       k.kode_integrasi, ki.deskripsi AS deskripsi_integrasi,
       k.kode_produk, kp.deskripsi AS deskripsi_produk,
       k.type_kredit, kt.deskripsi AS deskripsi_type_kredit,
       k.suku_bunga_per_tahun, k.status_kredit, k.no_rekening_old, k.no_rekening_old_kolek, k.nama_so,
       k.kode_group2, g2.deskripsi_group2, k.kode_group3, g3.deskripsi_group3,
       k.norek_tabungan, k.jenis_agunan, ja.deskripsi AS deskripsi_jenis_agunan,
       k.ikatan_agunan, ih.deskripsi AS deskripsi_ikatan_hukum, k.deskripsi_agunan,
       k.kolek_bi, k.kolek_bi AS kolek_bi_eom,
       GREATEST(KreGetAngsuranJatuhTempo(k.no_rekening, get_pv_per_tgl())
                - KreGetAngsuranDibayar(k.no_rekening, get_pv_per_tgl()), 0) AS ft_angsuran,
       GREATEST(KreGetAngsuranJatuhTempo(k.no_rekening, get_pv_per_tgl())
                - KreGetAngsuranDibayar(k.no_rekening, get_pv_per_tgl()), 0) * 30 AS ft_hari_pokok,
       GREATEST(KreGetAngsuranJatuhTempo(k.no_rekening, get_pv_per_tgl())
                - KreGetAngsuranDibayar(k.no_rekening, get_pv_per_tgl()), 0) * 30 AS ft_hari_bunga,
       GREATEST(KreGetAngsuranJatuhTempo(k.no_rekening, get_pv_per_tgl())
                - KreGetAngsuranDibayar(k.no_rekening, get_pv_per_tgl()), 0) * 30 AS ft_hari,
       GREATEST(KreGetAngsuranJatuhTempo(k.no_rekening, LAST_DAY(get_pv_per_tgl()))
                - KreGetAngsuranDibayar(k.no_rekening, get_pv_per_tgl()), 0) * 30 AS ft_hari_eom,
       GREATEST(DATEDIFF(get_pv_per_tgl(), k.tgl_jatuh_tempo), 0) AS ft_jt,
       k.debius, k.tgl_debius,
       (SELECT COALESCE(SUM(CASE my_kode_trans WHEN 800 THEN pokok WHEN 900 THEN -pokok ELSE 0 END), 0)
          FROM kretrans WHERE no_rekening = k.no_rekening AND tgl_trans <= get_pv_per_tgl()) AS saldo_debius,
       k.ayda, k.tgl_ayda,
       (SELECT COALESCE(SUM(CASE WHEN kode_trans = '385' THEN pokok
                                 WHEN kode_trans IN ('710', '711', '700') THEN -pokok ELSE 0 END), 0)
          FROM kretrans WHERE no_rekening = k.no_rekening AND my_kode_trans = 700
           AND tgl_trans <= get_pv_per_tgl()) AS saldo_ayda,
       k.jml_pinjaman,
       KreGetBakiDebet(k.no_rekening, get_pv_per_tgl()) AS baki_debet,
       (SELECT COALESCE(SUM(CASE FLOOR(my_kode_trans / 100) WHEN 1 THEN provisi WHEN 2 THEN -provisi ELSE 0 END), 0)
          FROM kre_accru_kyd WHERE no_rekening = k.no_rekening AND tgl_trans <= get_pv_per_tgl()) AS saldo_provisi,
       (SELECT COALESCE(SUM(CASE FLOOR(my_kode_trans / 100) WHEN 1 THEN adm_lainnya WHEN 2 THEN -adm_lainnya ELSE 0 END), 0)
          FROM kre_accru_kyd WHERE no_rekening = k.no_rekening AND tgl_trans <= get_pv_per_tgl()) AS saldo_adm,
       (SELECT COALESCE(SUM(CASE FLOOR(my_kode_trans / 100) WHEN 1 THEN biaya WHEN 2 THEN -biaya ELSE 0 END), 0)
          FROM kre_accru_kyd WHERE no_rekening = k.no_rekening AND tgl_trans <= get_pv_per_tgl()) AS saldo_biaya,
       KreGetBakiDebet(k.no_rekening, get_pv_per_tgl())
         - (SELECT COALESCE(SUM(CASE FLOOR(my_kode_trans / 100) WHEN 1 THEN provisi + adm_lainnya - biaya
                                                                WHEN 2 THEN biaya - provisi - adm_lainnya ELSE 0 END), 0)
              FROM kre_accru_kyd WHERE no_rekening = k.no_rekening AND tgl_trans <= get_pv_per_tgl()) AS baki_debet_netto,
       IF(KreGetBakiDebet(k.no_rekening, get_pv_per_tgl()) > 0, k.angsuran_pokok + k.angsuran_bunga, 0) AS tagihan_bulan_ini,
       GREATEST(KreGetAngsuranJatuhTempo(k.no_rekening, get_pv_per_tgl())
                - KreGetAngsuranDibayar(k.no_rekening, get_pv_per_tgl()), 0) * k.angsuran_pokok AS jumlah_tunggakan_pokok,
       GREATEST(KreGetAngsuranJatuhTempo(k.no_rekening, get_pv_per_tgl())
                - KreGetAngsuranDibayar(k.no_rekening, get_pv_per_tgl()), 0) * k.angsuran_bunga AS jumlah_tunggakan_bunga,
       GREATEST(KreGetAngsuranJatuhTempo(k.no_rekening, get_pv_per_tgl())
                - KreGetAngsuranDibayar(k.no_rekening, get_pv_per_tgl()), 0) * (k.angsuran_pokok + k.angsuran_bunga) AS jumlah_tunggakan,
       0.00 AS tunggakan_denda,
       k.angsuran_pokok AS jumlah_angsuran_pokok,
       k.angsuran_bunga AS jumlah_angsuran_bunga,
       k.angsuran_pokok + k.angsuran_bunga AS jumlah_angsuran,
       (SELECT MAX(tgl_trans) FROM kretrans WHERE no_rekening = k.no_rekening AND my_kode_trans = 300
           AND tgl_trans <= get_pv_per_tgl()) AS last_payment,
       GREATEST(k.jangka_waktu - KreGetAngsuranDibayar(k.no_rekening, get_pv_per_tgl()), 0) AS sisa_bulan_angsuran,
       k.jangka_waktu, k.kode_satuan_waktu, k.tgl_realisasi, k.tgl_jatuh_tempo, k.verifikasi
  FROM kredit k
  LEFT JOIN app_kode_kantor ko ON ko.kode_kantor = k.kode_kantor
  LEFT JOIN nasabah n ON n.nasabah_id = k.nasabah_id
  LEFT JOIN kre_kode_integrasi ki ON ki.kode_integrasi = k.kode_integrasi
  LEFT JOIN kre_produk kp ON kp.kode_produk = k.kode_produk
  LEFT JOIN kre_type_kredit kt ON kt.type_kredit = k.type_kredit
  LEFT JOIN kre_kode_group2 g2 ON g2.kode_group2 = k.kode_group2
  LEFT JOIN kre_kode_group3 g3 ON g3.kode_group3 = k.kode_group3
  LEFT JOIN kre_jenis_agunan ja ON ja.jenis_agunan = k.jenis_agunan
  LEFT JOIN kre_ikatan_hukum ih ON ih.ikatan_agunan = k.ikatan_agunan;
