-- End-of-day reconciliation as the console computes it, in SQL, for checking
-- the demo books: for a core database, an office key and a date it fills
-- tvx_demo_check.hasil with one row per item and mode (quick / full), the
-- nominative and the ledger amount. The nominative and ledger queries are
-- the console's own texts (quick: the stored functions and
-- AccGetSaldoAkhirKantorByTanggal with the fixed account codes; full: the
-- transaction-table queries and the journal-based ledger computation over
-- the parameter account lists). Must-be-zero balances are rows with
-- nominatif 0; the balance sheet is the row 'neraca' (aktiva, pasiva).
--
--   CALL tvx_demo_check.eod_check('rwn_online', '2024-01-31', '002');

CREATE DATABASE IF NOT EXISTS tvx_demo_check;
USE tvx_demo_check;

DROP TABLE IF EXISTS hasil;
CREATE TABLE hasil (
  db        VARCHAR(64) NOT NULL,
  tgl       DATE NOT NULL,
  kantor    VARCHAR(10) NOT NULL,
  mode      VARCHAR(5) NOT NULL,
  item      VARCHAR(20) NOT NULL,
  nominatif DECIMAL(22,2) NOT NULL,
  neraca    DECIMAL(22,2) NOT NULL,
  PRIMARY KEY (db, tgl, kantor, mode, item)
) ENGINE=InnoDB;

DROP PROCEDURE IF EXISTS val;
DROP PROCEDURE IF EXISTS param;
DROP PROCEDURE IF EXISTS is_holiday;
DROP PROCEDURE IF EXISTS last_report;
DROP PROCEDURE IF EXISTS saldo_neraca;
DROP PROCEDURE IF EXISTS put;
DROP PROCEDURE IF EXISTS eod_check;

DELIMITER $$

-- @v := column p_col of the first row of p_sql (0 when no row or NULL)
CREATE PROCEDURE val(p_sql TEXT, p_col VARCHAR(64))
BEGIN
  SET @v = NULL;
  SET @tvx_s = CONCAT('SELECT x.`', p_col, '` INTO @v FROM (', p_sql, ') x LIMIT 1');
  PREPARE st FROM @tvx_s;
  EXECUTE st;
  DEALLOCATE PREPARE st;
  SET @v = COALESCE(@v, 0);
END$$

-- @p := value of a parameter of the core database ('' when missing)
CREATE PROCEDURE param(p_db VARCHAR(64), p_id VARCHAR(100))
BEGIN
  SET @p = NULL;
  SET @tvx_s = CONCAT('SELECT `value` INTO @p FROM `', p_db, '`.parameter WHERE id = ', QUOTE(p_id));
  PREPARE st FROM @tvx_s;
  EXECUTE st;
  DEALLOCATE PREPARE st;
  SET @p = COALESCE(@p, '');
END$$

CREATE PROCEDURE is_holiday(p_db VARCHAR(64), p_tgl DATE, OUT p_libur INT)
BEGIN
  CALL param(p_db, 'SYS_TRANSAKSI_MINGGU');
  IF DAYOFWEEK(p_tgl) = 1 AND @p = 'TIDAK' THEN
    SET p_libur = 1;
  ELSE
    CALL param(p_db, 'SYS_TRANSAKSI_SABTU');
    IF DAYOFWEEK(p_tgl) = 7 AND @p = 'TIDAK' THEN
      SET p_libur = 1;
    ELSE
      CALL val(CONCAT('SELECT COUNT(*) AS hasil FROM `', p_db, '`.hari_libur WHERE tgl=', QUOTE(p_tgl)), 'hasil');
      SET p_libur = (@v > 0);
    END IF;
  END IF;
END$$

-- Latest report date strictly before p_tgl for a branch ('*' = all); the
-- zero date 1899-12-30 when there is none.
CREATE PROCEDURE last_report(p_db VARCHAR(64), p_cabang VARCHAR(10), p_tgl DATE, OUT p_r DATE)
BEGIN
  SET @r = NULL;
  IF p_cabang = '*' THEN
    SET @tvx_s = CONCAT('SELECT MAX(tgl_laporan) INTO @r FROM `', p_db, '`.`neraca_saldo` WHERE tgl_laporan < ', QUOTE(p_tgl));
  ELSE
    SET @tvx_s = CONCAT('SELECT MAX(tgl_laporan) INTO @r FROM `', p_db, '`.`neraca_saldo` WHERE kode_kantor IN (SELECT kode_kantor    FROM `',
                        p_db, '`.app_kode_kantor WHERE kode_cabang = ', QUOTE(p_cabang), ')    AND tgl_laporan < ', QUOTE(p_tgl));
  END IF;
  PREPARE st FROM @tvx_s;
  EXECUTE st;
  DEALLOCATE PREPARE st;
  SET p_r = COALESCE(@r, '1899-12-30');
END$$

-- Signed ledger balance of a ';'-list of account codes (the journal-based
-- computation: group codes expanded to detail accounts, report balances in
-- quick mode, closing-journal amounts added).
CREATE PROCEDURE saldo_neraca(p_db VARCHAR(64), p_codes VARCHAR(1000), p_tgl DATE, p_kantor VARCHAR(10),
                              p_quick INT, OUT p_total DECIMAL(22,2))
BEGIN
  DECLARE v_rest VARCHAR(1000) DEFAULT TRIM(COALESCE(p_codes, ''));
  DECLARE v_code VARCHAR(30);
  DECLARE v_acc VARCHAR(30);
  DECLARE v_b VARCHAR(10);
  DECLARE v_r1 DATE;
  DECLARE v_r0 DATE;
  DECLARE v_usable INT;
  DECLARE v_prev_eom DATE DEFAULT LAST_DAY(p_tgl - INTERVAL 1 MONTH);
  DECLARE v_cabang VARCHAR(10);
  DECLARE v_saldo DECIMAL(22,2);
  DECLARE v_n INT;
  DECLARE v_i INT;
  DECLARE qdb VARCHAR(70) DEFAULT CONCAT('`', p_db, '`');
  SET p_total = 0;
  SET v_cabang = IF(TRIM(p_kantor) = '*', NULL, p_kantor);
  CREATE TEMPORARY TABLE IF NOT EXISTS tmp_acc (n INT AUTO_INCREMENT PRIMARY KEY, kode_perk VARCHAR(30)) ENGINE=MEMORY;
  WHILE v_rest <> '' DO
    SET v_code = SUBSTRING_INDEX(v_rest, ';', 1);
    SET v_rest = IF(LOCATE(';', v_rest) > 0, SUBSTRING(v_rest, LOCATE(';', v_rest) + 1), '');
    -- report dates
    SET v_usable = 0;
    IF p_quick = 1 THEN
      CALL val(CONCAT('SELECT kode_cabang FROM ', qdb, '.app_kode_kantor WHERE kode_kantor=', QUOTE(p_kantor)), 'kode_cabang');
      SET v_b = IF(@v = 0, '', @v);
      CALL last_report(p_db, v_b, p_tgl + INTERVAL 1 DAY, v_r1);
      CALL last_report(p_db, v_b, v_prev_eom + INTERVAL 1 DAY, v_r0);
      SET v_usable = (v_r1 <> '1899-12-30');
    END IF;
    CALL val(CONCAT('select ', qdb, '.AccPerkiraanIsHaveSub(', QUOTE(v_code), ') as hasil'), 'hasil');
    TRUNCATE TABLE tmp_acc;
    IF @v <> 0 THEN
      SET @tvx_s = CONCAT('INSERT INTO tmp_acc (kode_perk) select kode_perk from ', qdb, '.perkiraan where kode_perk like ',
                          QUOTE(CONCAT(v_code, '%')), ' and G_OR_D="D" ');
      PREPARE st FROM @tvx_s;
      EXECUTE st;
      DEALLOCATE PREPARE st;
    ELSE
      INSERT INTO tmp_acc (kode_perk) VALUES (v_code);
    END IF;
    SELECT COUNT(*) INTO v_n FROM tmp_acc;
    SET v_i = 1;
    WHILE v_i <= v_n DO
      SELECT kode_perk INTO v_acc FROM tmp_acc WHERE n = v_i;
      SET v_saldo = 0;
      IF v_usable = 1 AND v_r1 = p_tgl THEN
        CALL val(CONCAT('SELECT ', qdb, '.AccGetSaldoAkhirKantorByTanggal(', QUOTE(v_acc), ',', QUOTE(p_tgl), ',', QUOTE(p_kantor),
                        ') AS jml_saldo_akhir'), 'jml_saldo_akhir');
        SET v_saldo = @v;
      ELSE
        IF p_quick = 1 AND v_r0 = v_prev_eom THEN
          CALL val(CONCAT('SELECT ', qdb, '.AccGetSaldoAkhirKantorByTanggal(', QUOTE(v_acc), ',', QUOTE(p_tgl), ',', QUOTE(p_kantor),
                          ') AS jml_saldo_akhir '), 'jml_saldo_akhir');
          SET v_saldo = @v;
          SET @tvx_m = CONCAT(' SELECT SUM(debet) AS debet, SUM(kredit) AS kredit, d_or_k, transaksi_detail.kode_perk FROM ', qdb,
              '.transaksi_detail, ', qdb, '.perkiraan WHERE transaksi_detail.kode_perk=perkiraan.kode_perk    AND transaksi_detail.kode_perk=',
              QUOTE(v_acc), '   AND master_id IN (SELECT trans_id      FROM ', qdb, '.transaksi_master WHERE ',
              IF(v_cabang IS NULL, '', CONCAT('kode_kantor IN (SELECT kode_kantor FROM ', qdb, '.app_kode_kantor WHERE kode_cabang=',
                                              QUOTE(v_cabang), ')     AND ')),
              'tgl_trans > ', QUOTE(v_r0), '     AND tgl_trans<=', QUOTE(p_tgl), ') GROUP BY kode_perk ');
        ELSE
          SET @tvx_m = CONCAT(' select sum(debet) as debet, sum(kredit) as kredit, d_or_k, transaksi_detail.kode_perk from ', qdb,
              '.transaksi_detail, ', qdb, '.perkiraan where transaksi_detail.kode_perk=perkiraan.kode_perk and transaksi_detail.kode_perk=',
              QUOTE(v_acc), ' and master_id in (select trans_id from ', qdb, '.transaksi_master where ',
              IF(v_cabang IS NULL, '', CONCAT('kode_kantor IN (SELECT kode_kantor FROM ', qdb, '.app_kode_kantor WHERE kode_cabang=',
                                              QUOTE(v_cabang), ')     and ')),
              'tgl_trans<=', QUOTE(p_tgl), ') group by kode_perk ');
        END IF;
        SET @md = NULL, @mk = NULL, @mdk = NULL;
        SET @tvx_s = CONCAT('SELECT x.debet, x.kredit, x.d_or_k INTO @md, @mk, @mdk FROM (', @tvx_m, ') x LIMIT 1');
        PREPARE st FROM @tvx_s;
        EXECUTE st;
        DEALLOCATE PREPARE st;
        IF @mdk IS NOT NULL THEN
          IF TRIM(@mdk) = 'D' THEN
            SET v_saldo = v_saldo + COALESCE(@md, 0) - COALESCE(@mk, 0);
          ELSE
            SET v_saldo = v_saldo + COALESCE(@mk, 0) - COALESCE(@md, 0);
          END IF;
        END IF;
      END IF;
      -- closing journal ("CLS") of the day
      SET @cd = NULL, @ck = NULL, @ct = NULL;
      SET @tvx_s = CONCAT('SELECT x.debet, x.kredit, x.type_perk INTO @cd, @ck, @ct FROM (',
          'select sum(debet) as debet, sum(kredit) as kredit, type_perk from ', qdb, '.transaksi_master, ', qdb,
          '.transaksi_detail, ', qdb, '.perkiraan where transaksi_master.trans_id=transaksi_detail.master_id and ',
          'transaksi_detail.kode_perk=perkiraan.kode_perk and kode_jurnal="CLS" and tgl_trans=', QUOTE(p_tgl),
          ' and perkiraan.kode_perk=', QUOTE(v_acc), ' \r\n',
          IF(v_cabang IS NULL, '', CONCAT(' and kode_kantor IN (select kode_kantor from ', qdb,
                                          '.app_kode_kantor where kode_cabang=', QUOTE(v_cabang), ')\r\n')),
          'group by perkiraan.kode_perk ) x LIMIT 1');
      PREPARE st FROM @tvx_s;
      EXECUTE st;
      DEALLOCATE PREPARE st;
      IF @ct IS NOT NULL THEN
        SET v_saldo = v_saldo + IF(TRIM(@ct) = 'PENDAPATAN', COALESCE(@cd, 0), COALESCE(@ck, 0));
      END IF;
      SET p_total = p_total + v_saldo;
      SET v_i = v_i + 1;
    END WHILE;
  END WHILE;
END$$

CREATE PROCEDURE put(p_db VARCHAR(64), p_tgl DATE, p_kantor VARCHAR(10), p_mode VARCHAR(5), p_item VARCHAR(20),
                     p_nom DECIMAL(22,2), p_ner DECIMAL(22,2))
  REPLACE INTO hasil VALUES (p_db, p_tgl, p_kantor, p_mode, p_item, p_nom, p_ner)$$

CREATE PROCEDURE eod_check(p_db VARCHAR(64), p_tgl DATE, p_kantor VARCHAR(10))
BEGIN
  DECLARE qdb VARCHAR(70) DEFAULT CONCAT('`', p_db, '`');
  DECLARE k VARCHAR(20) DEFAULT QUOTE(p_kantor);
  DECLARE t VARCHAR(20) DEFAULT QUOTE(p_tgl);
  DECLARE v_sub TEXT;         -- office filter of the transaction-table queries
  DECLARE v_having VARCHAR(40);
  DECLARE n, l, r, b, x DECIMAL(22,2);
  DECLARE v_a INT;
  DECLARE v_lib INT;
  DECLARE v_p DATE;
  DECLARE v_ho VARCHAR(10);
  DECLARE i INT;
  DECLARE v_item VARCHAR(20);
  DECLARE v_fn VARCHAR(40);
  DECLARE v_acc VARCHAR(100);
  DECLARE v_abs INT;

  DELETE FROM hasil WHERE db = p_db AND tgl = p_tgl AND kantor = p_kantor;
  SET v_sub = IF(p_kantor = '*', CONCAT(qdb, '.app_kode_kantor)'),
                 CONCAT(qdb, '.app_kode_kantor WHERE kode_cabang = ', k, ')'));
  CALL param(p_db, 'EOD_NO_SALDO_MINUS');
  SET v_having = IF(@p = 'YA', 'HAVING total > 0 ', '');

  -- ---------------------------------------------------------------- quick mode
  SET i = 1;
  WHILE i <= 16 DO
    SET v_item = ELT(i, 'tab', 'dep', 'kre', 'provisi', 'adm', 'biaya', 'pyad', 'wo', 'ayda', 'aba', 'abp', 'bmhd',
                     'bmhd_abp', 'ati', 'hak', 'ppka');
    SET v_fn = ELT(i, 'TabGetSaldoNominatif', 'DepGetSaldoNominatif', 'KreGetSaldoNominatif', 'ProvisiGetSaldoNominatif',
                   'AdmGetSaldoNominatif', 'BiayaGetSaldoNominatif', 'PYADGetSaldoNominatif', 'DebiusGetSaldoNominatif',
                   'AydaGetSaldoNominatif', 'ABAGetSaldoNominatif', 'ABPGetSaldoNominatif', 'BMHDGetSaldoNominatif',
                   'BMHDABPGetSaldoNominatif', 'ATIGetSaldoNominatif', 'HAKGetSaldoNominatif', 'PPAPDBGetSaldoNominatif');
    CALL val(CONCAT('SELECT ', qdb, '.', v_fn, '(', k, ',', t, ', 1) AS hasil'), 'hasil');
    SET n = @v;
    IF v_item = 'hak' THEN
      CALL val(CONCAT('SELECT ', qdb, '.HAKGetSaldoNeraca(', k, ',', t, ', 1) AS hasil'), 'hasil');
    ELSE
      IF v_item = 'dep' THEN
        CALL param(p_db, 'KODE_PERK_DEP'); SET v_acc = QUOTE(@p);
      ELSEIF v_item = 'abp' THEN
        CALL param(p_db, 'KODE_PERK_ABP'); SET v_acc = QUOTE(@p);
      ELSE
        SET v_acc = CONCAT('"', ELT(i, '20401;20501', '', '10701', '1070201', '1070202', '10703', '10401', '75', '109', '105',
                                    '', '2020101', '2020103', '110;111', '', '10801'), '"');
      END IF;
      SET v_abs = v_item IN ('provisi', 'adm', 'biaya', 'pyad', 'wo', 'ayda', 'aba', 'abp', 'bmhd_abp', 'ati', 'ppka');
      CALL val(CONCAT('SELECT ', IF(v_abs, 'ABS(', '('), qdb, '.AccGetSaldoAkhirKantorByTanggal(', v_acc, ',', t, ',', k,
                      ')) AS hasil'), 'hasil');
    END IF;
    CALL put(p_db, p_tgl, p_kantor, 'quick', v_item, n, @v);
    SET i = i + 1;
  END WHILE;
  -- balance sheet
  CALL val(CONCAT('SELECT ', qdb, '.AccGetSaldoAkhirKantorByTanggal("1",', t, ',', k, ') AS hasil'), 'hasil');
  SET n = ABS(@v);
  CALL val(CONCAT('SELECT ', qdb, '.AccGetSaldoAkhirKantorByTanggal("4",', t, ',', k, ') AS hasil'), 'hasil');
  SET r = @v;
  CALL val(CONCAT('SELECT ', qdb, '.AccGetSaldoAkhirKantorByTanggal("5",', t, ',', k, ')+', qdb,
                  '.AccGetSaldoAkhirKantorByTanggal("6",', t, ',', k, ') AS hasil'), 'hasil');
  SET b = @v;
  CALL val(CONCAT('SELECT ', qdb, '.AccGetSaldoAkhirKantorByTanggal("2",', t, ',', k, ')+', qdb,
                  '.AccGetSaldoAkhirKantorByTanggal("3101;3102;3103;31041;31042",', t, ',', k, ') AS hasil'), 'hasil');
  SET l = @v;
  CALL put(p_db, p_tgl, p_kantor, 'quick', 'neraca', n, ABS(l + (r - b)));
  -- must-be-zero balances
  CALL param(p_db, 'KODE_PERK_KAS_KECIL');
  CALL saldo_neraca(p_db, @p, p_tgl, p_kantor, 1, x);
  CALL put(p_db, p_tgl, p_kantor, 'quick', 'kas_kecil', 0, x);
  CALL param(p_db, CONCAT('KODE_PERK_KAS_TELLER', TRIM(p_kantor)));
  CALL saldo_neraca(p_db, @p, p_tgl, p_kantor, 1, x);
  CALL put(p_db, p_tgl, p_kantor, 'quick', 'kas_teller', 0, x);
  CALL param(p_db, 'KODE_PERK_RAB');
  CALL saldo_neraca(p_db, @p, p_tgl, p_kantor, 1, x);
  CALL put(p_db, p_tgl, p_kantor, 'quick', 'rab', 0, x);

  -- ---------------------------------------------------------------- full mode
  -- nominatives that use the same function in both modes
  SET i = 1;
  WHILE i <= 6 DO
    SET v_item = ELT(i, 'tab', 'dep', 'kre', 'bmhd', 'ppka', 'provisi');
    SET v_fn = ELT(i, 'TabGetSaldoNominatif', 'DepGetSaldoNominatif', 'KreGetSaldoNominatif', 'BMHDGetSaldoNominatif',
                   'PPAPDBGetSaldoNominatif', 'ProvisiGetSaldoNominatif');
    CALL val(CONCAT('SELECT ', qdb, '.', v_fn, '(', k, ',', t, ', 1) AS hasil'), 'hasil');
    SET @nom_full = @v;
    CASE v_item
      WHEN 'tab'  THEN CALL param(p_db, 'KODE_PERK_TAB');
      WHEN 'dep'  THEN CALL param(p_db, 'KODE_PERK_DEP');
      WHEN 'kre'  THEN CALL param(p_db, 'KODE_PERK_KRE');
      WHEN 'bmhd' THEN CALL param(p_db, 'KODE_PERK_BMHD');
      WHEN 'provisi' THEN CALL param(p_db, 'KODE_PERK_KRE_PROVISI');
      ELSE SET @p = NULL;
    END CASE;
    IF v_item = 'ppka' THEN
      CALL val(CONCAT('SELECT ABS(', qdb, '.AccGetSaldoAkhirKantorByTanggal("10801",', t, ',', k, ')) AS hasil'), 'hasil');
      SET x = @v;
    ELSE
      CALL saldo_neraca(p_db, @p, p_tgl, p_kantor, 0, x);
      IF v_item = 'provisi' THEN SET x = ABS(x); END IF;
    END IF;
    CALL put(p_db, p_tgl, p_kantor, 'full', v_item, @nom_full, x);
    SET i = i + 1;
  END WHILE;
  -- administration and cost (SETTING_ACCRUAL_LAPBUL "RWNLS": the functions)
  CALL val(CONCAT('SELECT ', qdb, '.AdmGetSaldoNominatif(', k, ',', t, ', 1) AS hasil'), 'hasil');
  SET n = @v;
  CALL param(p_db, 'KODE_PERK_KRE_ADM');
  CALL saldo_neraca(p_db, @p, p_tgl, p_kantor, 0, x);
  CALL put(p_db, p_tgl, p_kantor, 'full', 'adm', n, ABS(x));
  CALL val(CONCAT('SELECT ', qdb, '.BiayaGetSaldoNominatif(', k, ',', t, ', 1) AS hasil'), 'hasil');
  SET n = @v;
  CALL param(p_db, 'KODE_PERK_KRE_BIAYA');
  CALL saldo_neraca(p_db, @p, p_tgl, p_kantor, 0, x);
  CALL put(p_db, p_tgl, p_kantor, 'full', 'biaya', n, ABS(x));

  -- runner's deposit query
  CALL val(CONCAT(' SELECT SUM(IF(my_kode_trans=100 AND tgl_trans <= ', t, ',pokok_trans,0)) -    SUM(IF(my_kode_trans=200 AND tgl_trans <= ', t,
      ',pokok_trans,0)) AS total,    SUM(IF(my_kode_trans=100 AND tgl_trans <= ', QUOTE(LAST_DAY(p_tgl + INTERVAL 1 DAY)),
      ',bunga_trans-bunga_trans_bmhd,0)) -    SUM(IF(my_kode_trans=200 AND tgl_trans <= ', t,
      ',bunga_trans-bunga_trans_bmhd,0)) AS saldo_bunga_yad FROM ', qdb, '.deptrans dt   LEFT JOIN ', qdb,
      '.deposito dp ON dp.no_rekening=dt.no_rekening WHERE tgl_trans <= ', QUOTE(LAST_DAY(p_tgl + INTERVAL 1 DAY)),
      ' AND dp.kode_kantor in (SELECT kode_kantor FROM ', v_sub, ' AND dp.verifikasi=1 AND dp.abp=0 AND dp.tgl_registrasi <= ', t,
      '  AND dt.my_kode_trans IN (100,200) '), 'total');
  SET n = @v;
  CALL param(p_db, 'KODE_PERK_DEP');
  CALL saldo_neraca(p_db, @p, p_tgl, p_kantor, 0, x);
  CALL put(p_db, p_tgl, p_kantor, 'full', 'dep_runner', n, x);

  -- runner's combined accrual query (used when SETTING_ACCRUAL_LAPBUL is not "RWNLS")
  CALL param(p_db, 'KRE_BATAS_TU_PROVISI_MASUK_PENDAPATAN_BI');
  SET @batas = IF(@p = '', '5000000', @p);
  CALL param(p_db, 'KRE_KODE_PRODUK_KAMI');
  SET @acc_sql = CONCAT('SELECT SUM(jml_provisi) AS saldo_provisi,  SUM(jml_adm) AS saldo_adm,  SUM(jml_biaya) AS saldo_biaya FROM (    ',
      'SELECT SUM(IF(FLOOR(my_kode_trans/100)=1 AND kr.jml_pinjaman > ', @batas, ',IFNULL(ka.provisi,0),0)) -         ',
      'SUM(IF(FLOOR(my_kode_trans/100)=2 AND kr.jml_pinjaman > ', @batas, ',IFNULL(ka.provisi,0),0)) AS jml_provisi,    ',
      'SUM(IF(FLOOR(my_kode_trans/100)=1,IFNULL(ka.adm_lainnya,0),0)) -         SUM(IF(FLOOR(my_kode_trans/100)=2,IFNULL(ka.adm_lainnya,0),0)) AS jml_adm,    ',
      'SUM(IF(FLOOR(my_kode_trans/100)=1,IFNULL(ka.biaya,0),0)) -         SUM(IF(FLOOR(my_kode_trans/100)=2,IFNULL(ka.biaya,0),0)) AS jml_biaya    ',
      'FROM ', qdb, '.kre_accru_kyd ka       LEFT JOIN ', qdb, '.kredit kr ON kr.no_rekening=ka.no_rekening    WHERE tgl_trans <= ', t,
      '     AND kr.jml_pinjaman > IF(kr.kode_produk=', QUOTE(@p), ',0,', @batas, ')      AND ka.kode_kantor in (SELECT kode_kantor FROM ',
      v_sub, '   GROUP BY ka.no_rekening     ) xx ');
  SET i = 1;
  WHILE i <= 3 DO
    CALL val(@acc_sql, ELT(i, 'saldo_provisi', 'saldo_adm', 'saldo_biaya'));
    SET n = @v;
    CALL param(p_db, ELT(i, 'KODE_PERK_KRE_PROVISI', 'KODE_PERK_KRE_ADM', 'KODE_PERK_KRE_BIAYA'));
    CALL saldo_neraca(p_db, @p, p_tgl, p_kantor, 0, x);
    CALL put(p_db, p_tgl, p_kantor, 'full', ELT(i, 'provisi_lapbul', 'adm_lapbul', 'biaya_lapbul'), n, ABS(x));
    SET i = i + 1;
  END WHILE;

  -- transaction-table nominatives
  CALL val(CONCAT('SELECT SUM(IF(my_kode_trans=400,bunga,0)) - SUM(IF(my_kode_trans=500,bunga,0)) AS total FROM ', qdb,
      '.kretrans kt   LEFT JOIN ', qdb, '.kredit kr ON kr.no_rekening=kt.no_rekening WHERE kt.tgl_trans <= ', t,
      ' AND kr.kode_kantor in (SELECT kode_kantor FROM ', v_sub, ' AND kt.my_kode_trans IN (400,500) AND kr.verifikasi=1  AND kr.tgl_realisasi <= ', t, ' '), 'total');
  SET n = @v;
  CALL param(p_db, 'KODE_PERK_PYAD');
  CALL saldo_neraca(p_db, @p, p_tgl, p_kantor, 0, x);
  CALL put(p_db, p_tgl, p_kantor, 'full', 'pyad', n, x);

  CALL val(CONCAT('SELECT SUM(IF(my_kode_trans=800,pokok,0)) - SUM(IF(my_kode_trans=900,pokok,0)) AS total FROM ', qdb,
      '.kretrans kt   LEFT JOIN ', qdb, '.kredit kr ON kr.no_rekening=kt.no_rekening WHERE kt.tgl_trans <= ', t,
      ' AND kr.kode_kantor in (SELECT kode_kantor FROM ', v_sub, ' AND kt.my_kode_trans IN (800,900) AND kr.verifikasi=1  AND kr.tgl_realisasi <= ', t, ' '), 'total');
  SET n = @v;
  CALL param(p_db, 'KODE_PERK_WO');
  CALL saldo_neraca(p_db, @p, p_tgl, p_kantor, 0, x);
  CALL put(p_db, p_tgl, p_kantor, 'full', 'wo', n, x);

  CALL val(CONCAT('SELECT SUM(IF(my_kode_trans=700 and kode_trans="385",pokok,0)) -    SUM(IF(my_kode_trans=700 and kode_trans="710",pokok,0)) -    ',
      'SUM(IF(my_kode_trans=700 and kode_trans="711",pokok,0)) -    SUM(IF(my_kode_trans=700 and kode_trans="700",pokok,0)) AS total FROM ', qdb,
      '.kretrans kt   LEFT JOIN ', qdb, '.kredit kr ON kr.no_rekening=kt.no_rekening WHERE kt.tgl_trans <= ', t,
      ' AND kr.kode_kantor in (SELECT kode_kantor FROM ', v_sub, ' AND kt.my_kode_trans IN (700) AND kr.verifikasi=1 AND kr.ayda=1  AND kr.tgl_realisasi <= ', t, ' '), 'total');
  SET n = @v;
  CALL param(p_db, 'KODE_PERK_AYDA');
  CALL saldo_neraca(p_db, @p, p_tgl, p_kantor, 0, x);
  CALL put(p_db, p_tgl, p_kantor, 'full', 'ayda', n, x);

  CALL val(CONCAT('SELECT SUM(total) AS total FROM (SELECT aba.no_rekening, SUM(IF(my_kode_trans=100,giro_pokok+tab_pokok+dep_pokok,0)) -    ',
      'SUM(IF(my_kode_trans=200,giro_pokok+tab_pokok+dep_pokok,0)) AS total FROM ', qdb, '.abatrans abt   LEFT JOIN ', qdb,
      '.aba ON aba.no_rekening=abt.no_rekening WHERE ', IF(p_kantor = '*', 'tgl_trans', 'abt.tgl_trans'), ' <= ', t,
      ' AND aba.kode_kantor in (SELECT kode_kantor FROM ', v_sub, ' AND abt.my_kode_trans IN (100,200)  AND aba.verifikasi=1 ',
      IF(p_kantor = '*', CONCAT('AND aba.tgl_mulai <= ', t, ' '), ''), 'GROUP BY aba.no_rekening ', v_having, ') xx'), 'total');
  SET n = @v;
  CALL param(p_db, 'KODE_PERK_ABA');
  CALL saldo_neraca(p_db, @p, p_tgl, p_kantor, 0, x);
  CALL put(p_db, p_tgl, p_kantor, 'full', 'aba', n, x);

  CALL val(CONCAT('SELECT SUM(IF(my_kode_trans=100,pokok_trans,0)) - SUM(IF(my_kode_trans=200,pokok_trans,0)) AS total FROM ', qdb,
      '.deptrans dt   LEFT JOIN ', qdb, '.deposito dp ON dp.no_rekening=dt.no_rekening WHERE tgl_trans <= ', t,
      ' AND dp.kode_kantor in (SELECT kode_kantor FROM ', v_sub, ' AND dp.verifikasi=1 AND dp.abp=1 AND dp.tgl_registrasi <= ', t,
      '  AND dt.my_kode_trans IN (100,200) '), 'total');
  SET n = @v;
  CALL param(p_db, 'KODE_PERK_ABP');
  CALL saldo_neraca(p_db, @p, p_tgl, p_kantor, 0, x);
  CALL put(p_db, p_tgl, p_kantor, 'full', 'abp', n, x);

  -- bmhd_abp: last non-working day P of the closing range starting at D
  SET v_a = IF(DAYOFWEEK(p_tgl) = 7, 1, 0);
  CALL is_holiday(p_db, p_tgl + INTERVAL (v_a + 1) DAY, v_lib);
  WHILE v_lib = 1 DO
    SET v_a = v_a + 1;
    IF DAYOFWEEK(p_tgl + INTERVAL (v_a + 1) DAY) = 1 THEN SET v_a = v_a + 1; END IF;
    CALL is_holiday(p_db, p_tgl + INTERVAL (v_a + 1) DAY, v_lib);
  END WHILE;
  SET v_p = p_tgl + INTERVAL v_a DAY;
  IF v_p = LAST_DAY(v_p) THEN
    CALL val(CONCAT('SELECT SUM(IF(my_kode_trans=100 AND tgl_trans <= ', QUOTE(LAST_DAY(v_p + INTERVAL 1 MONTH)),
        ',bunga_trans-bunga_trans_bmhd,0)) -    SUM(IF(my_kode_trans=200 AND tgl_trans <= ', QUOTE(v_p),
        ',bunga_trans-bunga_trans_bmhd,0)) AS total FROM ', qdb, '.deptrans dt   LEFT JOIN ', qdb,
        '.deposito dp ON dp.no_rekening=dt.no_rekening WHERE tgl_trans <= ', QUOTE(LAST_DAY(v_p + INTERVAL 1 MONTH)),
        ' AND dp.kode_kantor in (SELECT kode_kantor FROM ', v_sub, ' AND dp.verifikasi=1 AND dp.abp=1 AND dp.tgl_registrasi <= ',
        QUOTE(v_p + INTERVAL 1 MONTH), '  AND dt.my_kode_trans IN (100,200) '), 'total');
  ELSE
    CALL val(CONCAT('SELECT SUM(IF(my_kode_trans=100 AND tgl_trans <= ', QUOTE(LAST_DAY(p_tgl + INTERVAL 1 DAY)),
        ',bunga_trans-bunga_trans_bmhd,0)) -    SUM(IF(my_kode_trans=200 AND tgl_trans <= ', t,
        ',bunga_trans-bunga_trans_bmhd,0)) AS total FROM ', qdb, '.deptrans dt   LEFT JOIN ', qdb,
        '.deposito dp ON dp.no_rekening=dt.no_rekening WHERE tgl_trans <= ', QUOTE(LAST_DAY(p_tgl + INTERVAL 1 DAY)),
        ' AND dp.kode_kantor in (SELECT kode_kantor FROM ', v_sub, ' AND dp.verifikasi=1 AND dp.abp=1 AND dp.tgl_registrasi <= ', t,
        '  AND dt.my_kode_trans IN (100,200) '), 'total');
  END IF;
  SET n = @v;
  CALL param(p_db, 'KODE_PERK_BMHD_ABP');
  CALL saldo_neraca(p_db, @p, p_tgl, p_kantor, 0, x);
  CALL put(p_db, p_tgl, p_kantor, 'full', 'bmhd_abp', n, x);

  CALL val(CONCAT('SELECT SUM(total) AS total FROM (SELECT inv.inventaris_id, SUM(IF(my_kode_trans=100,pokok,0)) - SUM(IF(my_kode_trans=200,pokok,0)) - ',
      'SUM(IF(my_kode_trans=300,pokok,0)) AS total FROM ', qdb, '.invtrans it   LEFT JOIN ', qdb,
      '.inventaris inv ON inv.inventaris_id=it.inventaris_id WHERE it.tgl_trans <= ', t, ' AND inv.kode_kantor in (SELECT kode_kantor FROM ',
      v_sub, ' AND it.my_kode_trans IN (100,200,300) AND inv.verifikasi=1  AND inv.tanggal_perolehan <= ', t,
      ' GROUP BY inv.inventaris_id ', v_having, ') xx'), 'total');
  SET n = @v;
  CALL param(p_db, 'KODE_PERK_ATI');
  CALL saldo_neraca(p_db, @p, p_tgl, p_kantor, 0, x);
  CALL put(p_db, p_tgl, p_kantor, 'full', 'ati', n, x);

  -- hak: the first office row of the branch; the ledger from the HAK journals of the office
  SET @tvx_use = CONCAT('USE ', qdb);
  CALL val(CONCAT('SELECT SUM(jumlah) AS total FROM ', qdb, '.`haktrans` WHERE tgl_trans <= ', t,
      '     AND kode_kantor IN (SELECT kode_kantor FROM ', qdb, '.app_kode_kantor WHERE kode_cabang = ', k, ') GROUP BY kode_kantor ', v_having), 'total');
  SET n = @v;
  CALL val(CONCAT('SELECT kode_cabang FROM ', qdb, '.app_kode_kantor WHERE sandi_cabang=''001'''), 'kode_cabang');
  SET v_ho = @v;
  CALL param(p_db, CONCAT('KODE_PERK_AKA_', v_ho));
  IF p_kantor <> v_ho THEN
    CALL val(CONCAT('SELECT SUM(debet) as saldo_hak FROM ', qdb, '.`transaksi_detail` WHERE master_id IN (SELECT trans_id                   FROM ', qdb,
        '.transaksi_master                   WHERE kode_kantor=', k, '                     AND tgl_trans <= ', t,
        '                     AND modul_id_source="HAK")   AND (FIND_IN_SET(kode_perk, ', QUOTE(REPLACE(@p, ';', ',')), ') > 0) '), 'saldo_hak');
  ELSE
    CALL val(CONCAT('SELECT SUM(debet) as saldo_hak FROM ', qdb, '.`transaksi_detail` WHERE master_id IN (SELECT trans_id                   FROM ', qdb,
        '.transaksi_master                   WHERE kode_kantor=', k, '                     AND tgl_trans <= ', t,
        '                     AND modul_id_source="HAK")   AND kode_perk LIKE ''112%'' '), 'saldo_hak');
  END IF;
  CALL put(p_db, p_tgl, p_kantor, 'full', 'hak', n, @v);

  -- balance sheet and must-be-zero balances
  CALL saldo_neraca(p_db, '1', p_tgl, p_kantor, 0, x);
  SET n = ABS(x);
  CALL saldo_neraca(p_db, '4', p_tgl, p_kantor, 0, r);
  CALL saldo_neraca(p_db, '5;6', p_tgl, p_kantor, 0, b);
  CALL saldo_neraca(p_db, '2;3', p_tgl, p_kantor, 0, l);
  CALL put(p_db, p_tgl, p_kantor, 'full', 'neraca', n, ABS(l) + (r - b));
  CALL param(p_db, 'KODE_PERK_KAS_KECIL');
  CALL saldo_neraca(p_db, @p, p_tgl, p_kantor, 0, x);
  CALL put(p_db, p_tgl, p_kantor, 'full', 'kas_kecil', 0, x);
  CALL param(p_db, CONCAT('KODE_PERK_KAS_TELLER', TRIM(p_kantor)));
  CALL saldo_neraca(p_db, @p, p_tgl, p_kantor, 0, x);
  CALL put(p_db, p_tgl, p_kantor, 'full', 'kas_teller', 0, x);
  CALL param(p_db, 'KODE_PERK_RAB');
  CALL saldo_neraca(p_db, @p, p_tgl, p_kantor, 0, x);
  CALL put(p_db, p_tgl, p_kantor, 'full', 'rab', 0, x);
END$$

DELIMITER ;
