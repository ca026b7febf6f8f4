-- Server-side procedures of one core installation: report balances, the
-- daily processes queued through sys_jobtodo, the job runner, and the
-- session/table maintenance procedures of the process-list screen.

SET NAMES utf8mb4;
DELIMITER $$

-- ---------------------------------------------------------------- report balances
-- Rebuilds the stored report (neraca_saldo) of every office of a branch key
-- ('*' = all offices) for each calendar day from p_dari to p_sampai, from the
-- journal. Every office gets a row for every detail account, so the report of
-- a day is complete.
CREATE PROCEDURE sp_rebuild_neraca_saldo(p_dari DATE, p_sampai DATE, p_kantor VARCHAR(10))
BEGIN
  DELETE ns FROM neraca_saldo ns
   WHERE ns.tgl_laporan BETWEEN p_dari AND p_sampai
     AND (p_kantor = '*' OR ns.kode_kantor IN (SELECT kode_kantor FROM app_kode_kantor WHERE kode_cabang = p_kantor));

  DROP TEMPORARY TABLE IF EXISTS tmp_ns_hari;
  CREATE TEMPORARY TABLE tmp_ns_hari (tgl DATE NOT NULL PRIMARY KEY) ENGINE=MEMORY;
  INSERT INTO tmp_ns_hari SELECT p_dari + INTERVAL (s.seq - 1) DAY
    FROM seq_1_to_100000 s WHERE s.seq <= DATEDIFF(p_sampai, p_dari) + 1;

  -- opening balance before p_dari and daily movements inside the range
  DROP TEMPORARY TABLE IF EXISTS tmp_ns_mut;
  CREATE TEMPORARY TABLE tmp_ns_mut (
    kode_kantor CHAR(3) NOT NULL, kode_perk VARCHAR(20) NOT NULL, tgl DATE NOT NULL,
    debet DECIMAL(20,2) NOT NULL, kredit DECIMAL(20,2) NOT NULL,
    PRIMARY KEY (kode_kantor, kode_perk, tgl)) ENGINE=InnoDB;
  INSERT INTO tmp_ns_mut
  SELECT tm.kode_kantor, td.kode_perk, GREATEST(tm.tgl_trans, p_dari - INTERVAL 1 DAY),
         SUM(td.debet), SUM(td.kredit)
    FROM transaksi_master tm JOIN transaksi_detail td ON td.master_id = tm.trans_id
   WHERE tm.tgl_trans <= p_sampai
     AND (p_kantor = '*' OR tm.kode_kantor IN (SELECT kode_kantor FROM app_kode_kantor WHERE kode_cabang = p_kantor))
   GROUP BY tm.kode_kantor, td.kode_perk, GREATEST(tm.tgl_trans, p_dari - INTERVAL 1 DAY);

  INSERT INTO neraca_saldo (tgl_laporan, kode_kantor, kode_perk, saldo_awal, mutasi_debet, mutasi_kredit, saldo_akhir)
  SELECT z.tgl, z.kode_kantor, z.kode_perk,
         z.saldo_akhir - z.mut, z.debet, z.kredit, z.saldo_akhir
    FROM (
      SELECT h.tgl, k.kode_kantor, p.kode_perk,
             COALESCE(m.debet, 0) AS debet, COALESCE(m.kredit, 0) AS kredit,
             IF(p.d_or_k = 'D', 1, -1) * (COALESCE(m.debet, 0) - COALESCE(m.kredit, 0)) AS mut,
             IF(p.d_or_k = 'D', 1, -1) * (
               COALESCE((SELECT o.debet - o.kredit FROM tmp_ns_mut o
                          WHERE o.kode_kantor = k.kode_kantor AND o.kode_perk = p.kode_perk
                            AND o.tgl = p_dari - INTERVAL 1 DAY), 0)
               + SUM(COALESCE(m.debet, 0) - COALESCE(m.kredit, 0))
                   OVER (PARTITION BY k.kode_kantor, p.kode_perk ORDER BY h.tgl)) AS saldo_akhir
        FROM tmp_ns_hari h
        CROSS JOIN app_kode_kantor k
        CROSS JOIN perkiraan p
        LEFT JOIN tmp_ns_mut m ON m.kode_kantor = k.kode_kantor AND m.kode_perk = p.kode_perk AND m.tgl = h.tgl
       WHERE p.G_OR_D = 'D'
         AND (p_kantor = '*' OR k.kode_cabang = p_kantor)
    ) z;

  DROP TEMPORARY TABLE IF EXISTS tmp_ns_hari;
  DROP TEMPORARY TABLE IF EXISTS tmp_ns_mut;
END$$

-- ---------------------------------------------------------------- process monitor
-- One step of a daily process: its monitor row (vasko_monitor_proses) shows
-- the progress; at 100 % the day's row of sys_proses_daily is written.
CREATE PROCEDURE sp_monitor_proses(p_proses VARCHAR(50), p_nama VARCHAR(303), p_script VARCHAR(271),
                                   p_tgl DATE, p_kantor VARCHAR(10), p_persen DOUBLE, p_last_no_rek VARCHAR(25))
BEGIN
  INSERT INTO vasko_monitor_proses (tgl_trans, kode_kantor, proses, nama_proses, script_sp,
                                    persen_gauge, last_no_rek, last_update)
  VALUES (p_tgl, p_kantor, p_proses, p_nama, p_script, p_persen, COALESCE(p_last_no_rek, ''), NOW())
  ON DUPLICATE KEY UPDATE nama_proses = p_nama, script_sp = p_script, persen_gauge = p_persen,
                          last_no_rek = COALESCE(p_last_no_rek, ''), last_update = NOW();
  IF p_persen >= 100 THEN
    INSERT INTO sys_proses_daily (id, tanggal, kode_cabang, status, waktu_mulai, waktu_selesai)
    VALUES (p_proses, p_tgl, LEFT(p_kantor, 3), 'SELESAI', NOW(), NOW())
    ON DUPLICATE KEY UPDATE status = 'SELESAI', waktu_selesai = NOW();
  END IF;
END$$

-- Generic body of a daily process: walks the accounts of a product table of
-- the branch and reports its progress in five steps.
CREATE PROCEDURE sp_demo_run_proses(p_proses VARCHAR(50), p_nama VARCHAR(303), p_script VARCHAR(271),
                                    p_tgl DATE, p_kantor VARCHAR(10), p_sumber VARCHAR(20))
BEGIN
  DECLARE v_step INT DEFAULT 0;
  DECLARE v_rek VARCHAR(25);
  DECLARE v_n INT DEFAULT 0;
  DECLARE v_off INT DEFAULT 0;
  DROP TEMPORARY TABLE IF EXISTS tmp_proses_rek;
  CREATE TEMPORARY TABLE tmp_proses_rek (n INT NOT NULL AUTO_INCREMENT PRIMARY KEY, no_rekening VARCHAR(25)) ENGINE=MEMORY;
  CASE p_sumber
    WHEN 'tabung' THEN
      INSERT INTO tmp_proses_rek (no_rekening) SELECT no_rekening FROM tabung
       WHERE p_kantor = '*' OR kode_kantor IN (SELECT kode_kantor FROM app_kode_kantor WHERE kode_cabang = p_kantor)
       ORDER BY no_rekening;
    WHEN 'deposito' THEN
      INSERT INTO tmp_proses_rek (no_rekening) SELECT no_rekening FROM deposito
       WHERE p_kantor = '*' OR kode_kantor IN (SELECT kode_kantor FROM app_kode_kantor WHERE kode_cabang = p_kantor)
       ORDER BY no_rekening;
    WHEN 'kredit' THEN
      INSERT INTO tmp_proses_rek (no_rekening) SELECT no_rekening FROM kredit
       WHERE p_kantor = '*' OR kode_kantor IN (SELECT kode_kantor FROM app_kode_kantor WHERE kode_cabang = p_kantor)
       ORDER BY no_rekening;
    WHEN 'aba' THEN
      INSERT INTO tmp_proses_rek (no_rekening) SELECT no_rekening FROM aba
       WHERE p_kantor = '*' OR kode_kantor IN (SELECT kode_kantor FROM app_kode_kantor WHERE kode_cabang = p_kantor)
       ORDER BY no_rekening;
    ELSE BEGIN END;
  END CASE;
  SELECT COUNT(*) INTO v_n FROM tmp_proses_rek;
  WHILE v_step <= 5 DO
    SET v_off = IF(v_n = 0, 0, GREATEST(1, LEAST(v_n, CEIL(v_n * v_step / 5))));
    SET v_rek = COALESCE((SELECT no_rekening FROM tmp_proses_rek WHERE n = v_off), '');
    CALL sp_monitor_proses(p_proses, p_nama, p_script, p_tgl, p_kantor, v_step * 20, v_rek);
    SET v_step = v_step + 1;
  END WHILE;
  DROP TEMPORARY TABLE IF EXISTS tmp_proses_rek;
END$$

-- Report balances of the day for the branch, rebuilt from the journal.
CREATE PROCEDURE sp_update_saldo_neraca(p_tgl DATE, p_kantor VARCHAR(10))
BEGIN
  CALL sp_monitor_proses('LAP_NERACA_LR', 'Update Saldo Neraca dan Laba Rugi',
       CONCAT('CALL sp_update_saldo_neraca(''', p_tgl, ''',''', p_kantor, ''')'), p_tgl, p_kantor, 10, '');
  CALL sp_rebuild_neraca_saldo(p_tgl, p_tgl, p_kantor);
  CALL sp_monitor_proses('LAP_NERACA_LR', 'Update Saldo Neraca dan Laba Rugi',
       CONCAT('CALL sp_update_saldo_neraca(''', p_tgl, ''',''', p_kantor, ''')'), p_tgl, p_kantor, 100, '');
END$$

CREATE PROCEDURE sp_update_saldo_neraca_etap(p_tgl DATE, p_kantor VARCHAR(10))
  CALL sp_demo_run_proses('LAP_NERACA_LR_ETAP', 'Update Saldo Neraca SAK ETAP',
       CONCAT('CALL sp_update_saldo_neraca_etap(''', p_tgl, ''',''', p_kantor, ''')'), p_tgl, p_kantor, '')$$

CREATE PROCEDURE sp_update_aba_nominatif(p_tgl DATE, p_kantor VARCHAR(10))
  CALL sp_demo_run_proses('ABA_NOMINATIF', 'Update Nominatif Antar Bank Aktiva',
       CONCAT('CALL sp_update_aba_nominatif(''', p_tgl, ''',''', p_kantor, ''')'), p_tgl, p_kantor, 'aba')$$

CREATE PROCEDURE sp_update_abp_tab_nominatif(p_tgl DATE, p_kantor VARCHAR(10))
  CALL sp_demo_run_proses('ABP_NOMINATIF', 'Update Nominatif Antar Bank Pasiva',
       CONCAT('CALL sp_update_abp_tab_nominatif(''', p_tgl, ''',''', p_kantor, ''')'), p_tgl, p_kantor, 'deposito')$$

CREATE PROCEDURE sp_update_abp_pin_nominatif(p_tgl DATE, p_kantor VARCHAR(10))
  CALL sp_demo_run_proses('ABP_PIN_NOMINATIF', 'Update Nominatif Pinjaman Antar Bank Pasiva',
       CONCAT('CALL sp_update_abp_pin_nominatif(''', p_tgl, ''',''', p_kantor, ''')'), p_tgl, p_kantor, '')$$

CREATE PROCEDURE sp_update_tab_nominatif(p_tgl DATE, p_kantor VARCHAR(10))
  CALL sp_demo_run_proses('TAB_NOMINATIF', 'Update Nominatif Tabungan',
       CONCAT('CALL sp_update_tab_nominatif(''', p_tgl, ''',''', p_kantor, ''')'), p_tgl, p_kantor, 'tabung')$$

CREATE PROCEDURE sp_update_dep_nominatif(p_tgl DATE, p_kantor VARCHAR(10))
  CALL sp_demo_run_proses('DEP_NOMINATIF', 'Update Nominatif Deposito',
       CONCAT('CALL sp_update_dep_nominatif(''', p_tgl, ''',''', p_kantor, ''')'), p_tgl, p_kantor, 'deposito')$$

CREATE PROCEDURE sp_update_kre_nominatif_new(p_tgl DATE, p_kantor VARCHAR(10))
  CALL sp_demo_run_proses('KRE_NOMINATIF_NEW', 'Update Nominatif Kredit',
       CONCAT('CALL sp_update_kre_nominatif_new(''', p_tgl, ''',''', p_kantor, ''')'), p_tgl, p_kantor, 'kredit')$$

CREATE PROCEDURE sp_update_kre_monitoring_kws(p_tgl DATE, p_kantor VARCHAR(10))
  CALL sp_demo_run_proses('KRE_MONITOR_KWS', 'Update Monitoring Kolektibilitas Kredit',
       CONCAT('CALL sp_update_kre_monitoring_kws(''', p_tgl, ''',''', p_kantor, ''')'), p_tgl, p_kantor, 'kredit')$$

CREATE PROCEDURE sp_run_autodebet_daily(p_tgl DATE, p_kantor VARCHAR(10))
  CALL sp_demo_run_proses('KRE_AUTODEBET', 'Autodebet Angsuran Kredit',
       CONCAT('CALL sp_run_autodebet_daily(''', p_tgl, ''',''', p_kantor, ''')'), p_tgl, p_kantor, 'kredit')$$

CREATE PROCEDURE sp_proses_bunga_deposito_daily(p_tgl DATE, p_kantor VARCHAR(10))
  CALL sp_demo_run_proses('BUNGA_DEP_DAILY', 'Proses Bunga Deposito Harian',
       CONCAT('CALL sp_proses_bunga_deposito_daily(''', p_tgl, ''',''', p_kantor, ''')'), p_tgl, p_kantor, 'deposito')$$

CREATE PROCEDURE sp_proses_bunga_abpdeposito_daily(p_tgl DATE, p_kantor VARCHAR(10))
  CALL sp_demo_run_proses('BUNGA_ABP_DAILY', 'Proses Bunga Deposito ABP Harian',
       CONCAT('CALL sp_proses_bunga_abpdeposito_daily(''', p_tgl, ''',''', p_kantor, ''')'), p_tgl, p_kantor, 'deposito')$$

CREATE PROCEDURE sp_eom_ppapwd_kredit(p_tgl DATE, p_kantor VARCHAR(10))
  CALL sp_demo_run_proses('PPAP_KRE_DAILY', 'Pembentukan PPAP Kredit',
       CONCAT('CALL sp_eom_ppapwd_kredit(''', p_tgl, ''',''', p_kantor, ''')'), p_tgl, p_kantor, 'kredit')$$

CREATE PROCEDURE sp_update_accru_kredit_harian(p_tgl DATE, p_kantor VARCHAR(10))
  CALL sp_demo_run_proses('PYAD_DAILY', 'Accrual Bunga Kredit Harian',
       CONCAT('CALL sp_update_accru_kredit_harian(''', p_tgl, ''',''', p_kantor, ''')'), p_tgl, p_kantor, 'kredit')$$

CREATE PROCEDURE sp_posting_accru_kredit_harian(p_tgl DATE, p_kantor VARCHAR(10))
  CALL sp_demo_run_proses('POSTING_PYAD_DAILY', 'Posting Accrual Bunga Kredit Harian',
       CONCAT('CALL sp_posting_accru_kredit_harian(''', p_tgl, ''',''', p_kantor, ''')'), p_tgl, p_kantor, 'kredit')$$

-- Processes called with the date alone run for the head-office branch.
CREATE PROCEDURE sp_proses_acc_das_kpmm(p_tgl DATE)
  CALL sp_demo_run_proses('DAS_KPMM', 'Proses DAS KPMM',
       CONCAT('CALL sp_proses_acc_das_kpmm(''', p_tgl, ''')'), p_tgl,
       (SELECT MAX(kode_cabang) FROM app_kode_kantor WHERE sandi_cabang = '001'), '')$$

CREATE PROCEDURE sp_update_acc_das_kpmm_konsol(p_tgl DATE)
  CALL sp_demo_run_proses('DAS_KPMM', 'Proses DAS KPMM Konsolidasi',
       CONCAT('CALL sp_update_acc_das_kpmm_konsol(''', p_tgl, ''')'), p_tgl,
       (SELECT MAX(kode_cabang) FROM app_kode_kantor WHERE sandi_cabang = '001'), '')$$

CREATE PROCEDURE sp_proses_acc_das_rasio(p_tgl DATE)
  CALL sp_demo_run_proses('DAS_RATIO', 'Proses DAS Rasio',
       CONCAT('CALL sp_proses_acc_das_rasio(''', p_tgl, ''')'), p_tgl,
       (SELECT MAX(kode_cabang) FROM app_kode_kantor WHERE sandi_cabang = '001'), '')$$

CREATE PROCEDURE sp_update_acc_das_rasio_konsol(p_tgl DATE)
  CALL sp_demo_run_proses('DAS_RATIO', 'Proses DAS Rasio Konsolidasi',
       CONCAT('CALL sp_update_acc_das_rasio_konsol(''', p_tgl, ''')'), p_tgl,
       (SELECT MAX(kode_cabang) FROM app_kode_kantor WHERE sandi_cabang = '001'), '')$$

-- ---------------------------------------------------------------- job runner
-- Executes every queued job (is_done other than 1) in id order and marks it
-- done (1). A failing job is marked 2 and logged in vasko_logbin; a failed or
-- interrupted (3 = running) job is tried again once its max_timeout has
-- passed since its last execution. Only one runner works at a time.
CREATE PROCEDURE sp_jobtodo_runner()
BEGIN
  DECLARE v_id BIGINT;
  DECLARE v_sql VARCHAR(250);
  DECLARE v_err TEXT;
  DECLARE v_more INT DEFAULT 1;
  IF GET_LOCK(CONCAT(DATABASE(), '.sp_jobtodo_runner'), 0) = 1 THEN
    WHILE v_more = 1 DO
      SET v_id = NULL;
      SELECT id, job_todo INTO v_id, v_sql FROM sys_jobtodo
       WHERE is_done <> 1
         AND (is_done = 0 OR last_execute IS NULL
              OR last_execute + INTERVAL TIME_TO_SEC(COALESCE(max_timeout, '00:05:00')) SECOND <= NOW())
       ORDER BY id LIMIT 1;
      IF v_id IS NULL THEN
        SET v_more = 0;
      ELSE
        UPDATE sys_jobtodo SET is_done = 3, last_execute = NOW(), connection_id = CONNECTION_ID() WHERE id = v_id;
        SET v_err = NULL;
        BEGIN
          DECLARE EXIT HANDLER FOR SQLEXCEPTION
          BEGIN
            GET DIAGNOSTICS CONDITION 1 v_err = MESSAGE_TEXT;
          END;
          SET @tvx_job_sql = v_sql;
          PREPARE tvx_job FROM @tvx_job_sql;
          EXECUTE tvx_job;
          DEALLOCATE PREPARE tvx_job;
        END;
        IF v_err IS NULL THEN
          UPDATE sys_jobtodo SET is_done = 1 WHERE id = v_id;
        ELSE
          UPDATE sys_jobtodo SET is_done = 2 WHERE id = v_id;
          INSERT INTO vasko_logbin (waktu, source_bin, AppVer, error_msg)
          VALUES (CONCAT(get_tgl(), ' ', get_jam()), v_sql, 'JOBTODO', v_err);
        END IF;
      END IF;
    END WHILE;
    DO RELEASE_LOCK(CONCAT(DATABASE(), '.sp_jobtodo_runner'));
  END IF;
END$$

-- ---------------------------------------------------------------- server maintenance
-- Ends the sessions that have been idle (Sleep) longer than p_detik seconds,
-- except this session and the server's own threads.
CREATE PROCEDURE sp_demo_kill_idle(p_detik INT)
BEGIN
  DECLARE v_id BIGINT;
  DECLARE v_end INT DEFAULT 0;
  DECLARE c CURSOR FOR
    SELECT ID FROM information_schema.PROCESSLIST
     WHERE COMMAND = 'Sleep' AND TIME > p_detik AND ID <> CONNECTION_ID()
       AND USER NOT IN ('system user', 'event_scheduler');
  DECLARE CONTINUE HANDLER FOR NOT FOUND SET v_end = 1;
  DECLARE CONTINUE HANDLER FOR SQLEXCEPTION BEGIN END;  -- session already gone
  OPEN c;
  l: LOOP
    FETCH c INTO v_id;
    IF v_end = 1 THEN LEAVE l; END IF;
    KILL v_id;
  END LOOP;
  CLOSE c;
END$$

CREATE PROCEDURE sp_kill1000() CALL sp_demo_kill_idle(1000)$$

CREATE PROCEDURE sp_kill3000() CALL sp_demo_kill_idle(3000)$$

-- Closes and reopens all tables, releasing table locks left behind.
CREATE PROCEDURE sp_flush_lock()
BEGIN
  FLUSH TABLES;
END$$

DELIMITER ;
