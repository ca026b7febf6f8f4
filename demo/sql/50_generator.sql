-- Demo books generator (loaded into each core database).
--
-- demo_generate(seed, last_day, months, customers_per_office, target_lines)
-- rebuilds every product table, the journal and the stored report balances
-- from one model of business events, deterministically from the seed:
-- savings, deposits (customer and inter-bank), loans with fees, interest
-- accruals, allowance, write-offs and foreclosed assets, inter-bank
-- placements, fixed assets, inter-office transfers, expenses, and the daily
-- sweep of the tellers' cash into the vault. Each event writes its product
-- row(s) and one balanced journal, so every nominative equals its ledger.
-- target_lines > 0 adds savings deposits and withdrawals until the journal
-- holds about that many lines.
--
-- demo_inject_imbalance(name, office) breaks one product on purpose (see below).

SET NAMES utf8mb4;
DELIMITER $$

CREATE TABLE IF NOT EXISTS demo_ev (
  ev_seq        BIGINT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  tgl           DATE NOT NULL,
  kantor        CHAR(3) NOT NULL,
  kode_jurnal   VARCHAR(5) NOT NULL,
  modul         VARCHAR(5) NOT NULL,
  uraian        VARCHAR(255) NOT NULL,
  rek           VARCHAR(20) NOT NULL DEFAULT '',
  kode_trans    VARCHAR(5) NOT NULL DEFAULT '',
  my_kode_trans SMALLINT NOT NULL DEFAULT 0,
  angsuran_ke   INT NOT NULL DEFAULT 0,
  x1 DECIMAL(18,2) NOT NULL DEFAULT 0,
  x2 DECIMAL(18,2) NOT NULL DEFAULT 0,
  x3 DECIMAL(18,2) NOT NULL DEFAULT 0,
  x4 DECIMAL(18,2) NOT NULL DEFAULT 0,
  d1 VARCHAR(20) NULL, k1 VARCHAR(20) NULL, n1 DECIMAL(18,2) NOT NULL DEFAULT 0,
  d2 VARCHAR(20) NULL, k2 VARCHAR(20) NULL, n2 DECIMAL(18,2) NOT NULL DEFAULT 0,
  d3 VARCHAR(20) NULL, k3 VARCHAR(20) NULL, n3 DECIMAL(18,2) NOT NULL DEFAULT 0,
  d4 VARCHAR(20) NULL, k4 VARCHAR(20) NULL, n4 DECIMAL(18,2) NOT NULL DEFAULT 0
) ENGINE=InnoDB$$

CREATE TABLE IF NOT EXISTS demo_kalender (
  tgl     DATE NOT NULL PRIMARY KEY,
  is_bd   TINYINT NOT NULL,
  next_bd DATE NULL,
  lbd     DATE NULL
) ENGINE=InnoDB$$

CREATE TABLE IF NOT EXISTS demo_bd (
  idx INT NOT NULL PRIMARY KEY,
  tgl DATE NOT NULL,
  KEY k_tgl (tgl)
) ENGINE=InnoDB$$

-- Posts the staged events: one journal per event (trans_id = @demo_base +
-- ev_seq), lines merged per account and side. Product rows are written by the
-- caller from demo_ev with the same trans_id before the stage is cleared.
CREATE PROCEDURE demo_post()
BEGIN
  -- Number the staged events by their content first, so that one seed gives
  -- the same journals whatever order the server read the staging queries in.
  UPDATE demo_ev e JOIN (
    SELECT ev_seq, ROW_NUMBER() OVER (ORDER BY tgl, kantor, kode_jurnal, modul, rek, uraian, kode_trans,
                                      my_kode_trans, angsuran_ke, x1, x2, x3, x4, d1, k1, n1, d2, k2, n2,
                                      d3, k3, n3, d4, k4, n4, ev_seq) AS rn
      FROM demo_ev) r ON r.ev_seq = e.ev_seq
     SET e.ev_seq = -r.rn;
  UPDATE demo_ev SET ev_seq = -ev_seq ORDER BY ev_seq DESC;
  SET @demo_base = COALESCE((SELECT MAX(trans_id) FROM transaksi_master), 0);
  INSERT INTO transaksi_master (trans_id, kode_jurnal, no_bukti, tgl_trans, uraian, modul_id_source,
                                trans_id_source, kode_kantor, kode_cabang, cost_center, waktu, userid, verifikasi)
  SELECT @demo_base + e.ev_seq, e.kode_jurnal,
         CONCAT(e.kode_jurnal, '/', e.kantor, '/', DATE_FORMAT(e.tgl, '%y%m%d'), '/', @demo_base + e.ev_seq),
         e.tgl, e.uraian, e.modul, e.rek, e.kantor, k.kode_cabang, e.kantor,
         TIMESTAMP(e.tgl, '08:00:00') + INTERVAL (e.ev_seq MOD 30000) SECOND, 'system', '1'
    FROM demo_ev e JOIN app_kode_kantor k ON k.kode_kantor = e.kantor;
  IF NOT EXISTS (SELECT 1 FROM demo_ev WHERE n2 <> 0 OR n3 <> 0 OR n4 <> 0) THEN
    INSERT INTO transaksi_detail (master_id, kode_perk, debet, kredit, keterangan)
    SELECT m, perk, d, k, ket FROM (
      SELECT @demo_base + ev_seq AS m, 1 AS side, d1 AS perk, n1 AS d, 0 AS k, uraian AS ket FROM demo_ev WHERE n1 > 0
      UNION ALL
      SELECT @demo_base + ev_seq, 2, k1, 0, n1, uraian FROM demo_ev WHERE n1 > 0) x
    ORDER BY m, side;
  ELSE
    INSERT INTO transaksi_detail (master_id, kode_perk, debet, kredit, keterangan)
    SELECT m, perk, SUM(d), SUM(k), MAX(ket) FROM (
      SELECT @demo_base + ev_seq AS m, 1 AS side, d1 AS perk, n1 AS d, 0 AS k, uraian AS ket FROM demo_ev WHERE n1 > 0
      UNION ALL SELECT @demo_base + ev_seq, 2, k1, 0, n1, uraian FROM demo_ev WHERE n1 > 0
      UNION ALL SELECT @demo_base + ev_seq, 1, d2, n2, 0, uraian FROM demo_ev WHERE n2 > 0
      UNION ALL SELECT @demo_base + ev_seq, 2, k2, 0, n2, uraian FROM demo_ev WHERE n2 > 0
      UNION ALL SELECT @demo_base + ev_seq, 1, d3, n3, 0, uraian FROM demo_ev WHERE n3 > 0
      UNION ALL SELECT @demo_base + ev_seq, 2, k3, 0, n3, uraian FROM demo_ev WHERE n3 > 0
      UNION ALL SELECT @demo_base + ev_seq, 1, d4, n4, 0, uraian FROM demo_ev WHERE n4 > 0
      UNION ALL SELECT @demo_base + ev_seq, 2, k4, 0, n4, uraian FROM demo_ev WHERE n4 > 0) x
    GROUP BY m, side, perk
    ORDER BY m, side, perk;
  END IF;
END$$

-- Calendar: business days are Monday to Friday outside hari_libur.
CREATE PROCEDURE demo_build_calendar(p_dari DATE, p_sampai DATE)
BEGIN
  -- fixed national holidays of every year of the range
  INSERT INTO hari_libur (tgl, keterangan)
  SELECT h.tgl, h.ket FROM (
    SELECT MAKEDATE(y.seq, 1) + INTERVAL (d.m - 1) MONTH + INTERVAL (d.d - 1) DAY AS tgl, d.ket
      FROM seq_1900_to_2200 y
      JOIN (SELECT 1 AS m, 1 AS d, 'TAHUN BARU MASEHI' AS ket UNION ALL SELECT 5, 1, 'HARI BURUH INTERNASIONAL'
            UNION ALL SELECT 6, 1, 'HARI LAHIR PANCASILA' UNION ALL SELECT 8, 17, 'HARI KEMERDEKAAN RI'
            UNION ALL SELECT 12, 25, 'HARI RAYA NATAL') d
     WHERE y.seq BETWEEN YEAR(p_dari) AND YEAR(p_sampai)) h
   WHERE NOT EXISTS (SELECT 1 FROM hari_libur x WHERE x.tgl = h.tgl);
  DELETE FROM demo_kalender;
  INSERT INTO demo_kalender (tgl, is_bd)
  SELECT p_dari + INTERVAL (s.seq - 1) DAY,
         IF(DAYOFWEEK(p_dari + INTERVAL (s.seq - 1) DAY) IN (1, 7)
            OR EXISTS (SELECT 1 FROM hari_libur h WHERE h.tgl = p_dari + INTERVAL (s.seq - 1) DAY), 0, 1)
    FROM seq_1_to_10000 s WHERE s.seq <= DATEDIFF(p_sampai, p_dari) + 1;
  -- next business day on or after each day, last business day of its month
  UPDATE demo_kalender c JOIN (
      SELECT tgl,
             MIN(IF(is_bd = 1, tgl, NULL)) OVER (ORDER BY tgl ROWS BETWEEN CURRENT ROW AND UNBOUNDED FOLLOWING) AS nb,
             MAX(IF(is_bd = 1, tgl, NULL)) OVER (PARTITION BY DATE_FORMAT(tgl, '%Y-%m')) AS lb
        FROM demo_kalender) x ON x.tgl = c.tgl
     SET c.next_bd = x.nb, c.lbd = x.lb;
END$$

-- Clears the books of the installation (products, journal, reports).
CREATE PROCEDURE demo_clear_books()
BEGIN
  TRUNCATE TABLE demo_ev;
  TRUNCATE TABLE transaksi_detail;
  TRUNCATE TABLE transaksi_master;
  TRUNCATE TABLE neraca_saldo;
  TRUNCATE TABLE tabtrans;
  TRUNCATE TABLE deptrans;
  TRUNCATE TABLE kretrans;
  TRUNCATE TABLE kre_accru_kyd;
  TRUNCATE TABLE abatrans;
  TRUNCATE TABLE invtrans;
  TRUNCATE TABLE haktrans;
  TRUNCATE TABLE status_npl;
  TRUNCATE TABLE kpi_kode_group2;
  TRUNCATE TABLE kpi_kode_group3;
  TRUNCATE TABLE tab_blokir_titipan;
  TRUNCATE TABLE tab_auto_debet_buka_blokir;
  TRUNCATE TABLE tab_non_auto_debet;
  DELETE FROM kredit;
  DELETE FROM deposito;
  DELETE FROM tabung;
  DELETE FROM aba;
  DELETE FROM inventaris;
  DELETE FROM nasabah;
END$$


-- ------------------------------------------------------------------ customers
CREATE PROCEDURE demo_gen_nasabah(p_nasabah INT)
BEGIN
  INSERT INTO nasabah (nasabah_id, nama_nasabah, alamat, kota, telpon, hp, no_id, tgl_lahir, kode_kantor, tgl_register)
  SELECT CONCAT(k.kode_kantor, LPAD(s.seq, 6, '0')),
         CONCAT(ELT(1 + CRC32(CONCAT(@seed, 'nd', k.kode_kantor, s.seq)) % 16,
                    'AGUS', 'BUDI', 'SITI', 'DEWI', 'EKO', 'SRI', 'WAHYU', 'RINA',
                    'JOKO', 'ENDANG', 'HADI', 'YULI', 'BAMBANG', 'TUTI', 'SLAMET', 'NINGSIH'), ' ',
                ELT(1 + CRC32(CONCAT(@seed, 'nb', k.kode_kantor, s.seq)) % 12,
                    'SANTOSO', 'WIBOWO', 'LESTARI', 'RAHAYU', 'PRASETYO', 'HIDAYAT',
                    'SUSANTI', 'NUGROHO', 'KURNIAWAN', 'WULANDARI', 'SETIAWAN', 'PURNOMO')),
         CONCAT('JL. ', ELT(1 + CRC32(CONCAT(@seed, 'na', k.kode_kantor, s.seq)) % 6, 'KALIURANG', 'MAGELANG', 'WATES',
                            'PARANGTRITIS', 'SOLO', 'WONOSARI'), ' KM ', 1 + s.seq % 20),
         k.alamat,
         CONCAT('0274', LPAD(CRC32(CONCAT('t', k.kode_kantor, s.seq)) % 1000000, 6, '0')),
         CONCAT('08', LPAD(CRC32(CONCAT('h', k.kode_kantor, s.seq)) % 10000000000, 10, '0')),
         CONCAT('3404', LPAD(CRC32(CONCAT('k', k.kode_kantor, s.seq)) % 1000000000000, 12, '0')),
         DATE('1960-01-01') + INTERVAL (CRC32(CONCAT(@seed, 'lahir', k.kode_kantor, s.seq)) % 15000) DAY,
         k.kode_kantor, @demo_S - INTERVAL (CRC32(CONCAT(@seed, 'reg', k.kode_kantor, s.seq)) % 2000) DAY
    FROM app_kode_kantor k
    JOIN seq_1_to_1000000 s ON s.seq <= p_nasabah
   WHERE k.flg_aktif = 1;
END$$

-- ------------------------------------------------------------------ inter-office
-- The office that books the claim on the other office (debit 11201) writes
-- the haktrans row; the receiving office credits 21201.
CREATE PROCEDURE demo_gen_hak()
BEGIN
  DROP TEMPORARY TABLE IF EXISTS tmp_hak;
  CREATE TEMPORARY TABLE tmp_hak (tgl DATE, dari CHAR(3), ke CHAR(3), jumlah DECIMAL(18,2), ket VARCHAR(100)) ENGINE=MEMORY;
  -- first-day funding of every branch by the head office
  INSERT INTO tmp_hak
  SELECT @demo_S, @demo_ho, k.kode_kantor, 4000000000, 'DROPPING DANA AWAL'
    FROM app_kode_kantor k WHERE k.kode_kantor = k.kode_cabang AND k.kode_kantor <> @demo_ho AND k.flg_aktif = 1;
  -- branches send cash to the head office every fifth business day
  INSERT INTO tmp_hak
  SELECT b.tgl, k.kode_kantor, @demo_ho, (10 + CRC32(CONCAT(@seed, 'hak', k.kode_kantor, b.idx)) % 90) * 1000000,
         'SETORAN KE KANTOR PUSAT'
    FROM demo_bd b JOIN app_kode_kantor k ON k.kode_kantor = k.kode_cabang AND k.kode_kantor <> @demo_ho AND k.flg_aktif = 1
   WHERE b.idx % 5 = 0;
  -- the head office tops the branches up at every month end
  INSERT INTO tmp_hak
  SELECT m.lbd, @demo_ho, k.kode_kantor, (100 + CRC32(CONCAT(@seed, 'drop', k.kode_kantor, m.lbd)) % 400) * 1000000,
         'DROPPING DANA AKHIR BULAN'
    FROM (SELECT DISTINCT lbd FROM demo_kalender WHERE lbd BETWEEN @demo_S AND @demo_L) m
    JOIN app_kode_kantor k ON k.kode_kantor = k.kode_cabang AND k.kode_kantor <> @demo_ho AND k.flg_aktif = 1;

  INSERT INTO demo_ev (tgl, kantor, kode_jurnal, modul, uraian, rek, x1, d1, k1, n1)
  SELECT tgl, dari, 'RAK', 'HAK', CONCAT(ket, ' KE ', ke), ke, jumlah, '11201', '10101', jumlah FROM tmp_hak;
  INSERT INTO demo_ev (tgl, kantor, kode_jurnal, modul, uraian, rek, x1, d1, k1, n1)
  SELECT tgl, ke, 'RAK', 'HAK', CONCAT('PENERIMAAN ', ket, ' DARI ', dari), dari, 0, '10101', '21201', jumlah FROM tmp_hak;
  CALL demo_post();
  INSERT INTO haktrans (kode_kantor, kode_kantor_lawan, tgl_trans, jumlah, keterangan, trans_id)
  SELECT kantor, rek, tgl, x1, uraian, @demo_base + ev_seq FROM demo_ev WHERE x1 > 0;
  TRUNCATE TABLE demo_ev;
  DROP TEMPORARY TABLE IF EXISTS tmp_hak;
END$$

-- ------------------------------------------------------------------ savings
CREATE PROCEDURE demo_gen_tabungan()
BEGIN
  -- one account per customer; most accounts already open on the first day
  INSERT INTO tabung (no_rekening, nasabah_id, kode_kantor, kode_produk, tgl_registrasi, status, verifikasi, suku_bunga)
  SELECT CONCAT(n.kode_kantor, '10', RIGHT(n.nasabah_id, 6)), n.nasabah_id, n.kode_kantor,
         IF(CRC32(CONCAT(@seed, 'tp', n.nasabah_id)) % 4 = 0, 'T02', 'T01'),
         IF(CRC32(CONCAT(@seed, 'to', n.nasabah_id)) % 10 < 7, @demo_S,
            (SELECT b.tgl FROM demo_bd b WHERE b.idx = 1 + CRC32(CONCAT(@seed, 'tb', n.nasabah_id)) % @demo_nbd)),
         1, '1', 3.00
    FROM nasabah n;

  DROP TEMPORARY TABLE IF EXISTS tmp_tab;
  CREATE TEMPORARY TABLE tmp_tab (
    n INT NOT NULL AUTO_INCREMENT PRIMARY KEY, no_rekening VARCHAR(20) NOT NULL, kantor CHAR(3) NOT NULL,
    perk VARCHAR(20) NOT NULL, buka DATE NOT NULL, buka_idx INT NOT NULL, x0 DECIMAL(18,2) NOT NULL) ENGINE=InnoDB;
  INSERT INTO tmp_tab (no_rekening, kantor, perk, buka, buka_idx, x0)
  SELECT t.no_rekening, t.kode_kantor, p.kode_perk, t.tgl_registrasi, b.idx,
         (500 + CRC32(CONCAT(@seed, 'x0', t.no_rekening)) % 49500) * 1000
           + CRC32(CONCAT(@seed, 'x0c', t.no_rekening)) % 100 / 100
    FROM tabung t JOIN tab_produk p ON p.kode_produk = t.kode_produk
    JOIN demo_bd b ON b.tgl = t.tgl_registrasi
   ORDER BY t.no_rekening;

  -- opening deposit (with cents, as real books have), monthly interest to the
  -- cent and administration fee
  INSERT INTO demo_ev (tgl, kantor, kode_jurnal, modul, uraian, rek, kode_trans, my_kode_trans, x1, d1, k1, n1)
  SELECT buka, kantor, 'TAB', 'TAB', 'SETORAN AWAL TABUNGAN', no_rekening, '101', 100, x0, '10102', perk, x0 FROM tmp_tab;
  INSERT INTO demo_ev (tgl, kantor, kode_jurnal, modul, uraian, rek, kode_trans, my_kode_trans, x1, d1, k1, n1)
  SELECT m.lbd, t.kantor, 'TAB', 'TAB', 'BUNGA TABUNGAN', t.no_rekening, '109', 100,
         ROUND(t.x0 * 0.0025, 2), '50101', t.perk, ROUND(t.x0 * 0.0025, 2)
    FROM tmp_tab t JOIN (SELECT DISTINCT lbd FROM demo_kalender WHERE lbd BETWEEN @demo_S AND @demo_L) m ON m.lbd >= t.buka;
  INSERT INTO demo_ev (tgl, kantor, kode_jurnal, modul, uraian, rek, kode_trans, my_kode_trans, x1, d1, k1, n1)
  SELECT m.lbd, t.kantor, 'TAB', 'TAB', 'BIAYA ADMINISTRASI TABUNGAN', t.no_rekening, '209', 200,
         2500, t.perk, '40301', 2500
    FROM tmp_tab t JOIN (SELECT DISTINCT lbd FROM demo_kalender WHERE lbd BETWEEN @demo_S AND @demo_L) m ON m.lbd > t.buka;
  CALL demo_post();
  INSERT INTO tabtrans (no_rekening, tgl_trans, kode_trans, my_kode_trans, pokok, keterangan, trans_id, kode_kantor, userid)
  SELECT rek, tgl, kode_trans, my_kode_trans, x1, uraian, @demo_base + ev_seq, kantor, 'teller' FROM demo_ev;
  TRUNCATE TABLE demo_ev;

  -- blocked amounts for a few accounts (read by the loan auto-debit check)
  INSERT INTO tab_blokir_titipan (no_rekening, tgl_blokir, jenis_blokir, jumlah, jumlah_penarikan, keterangan)
  SELECT no_rekening, buka, ELT(1 + n % 3, 'Blokir Angsuran', 'Kolektibilitas', 'Jaminan'),
         ROUND(x0 / 10, -3), 0, 'BLOKIR DEMO'
    FROM tmp_tab WHERE n % 7 = 0;
END$$

-- Customer deposits and withdrawals: p_per_acc events for every savings
-- account (tmp_tab). Withdrawals add up to at most a quarter of the opening
-- deposit, so no balance goes below zero.
CREATE PROCEDURE demo_gen_tab_traffic(p_per_acc INT)
BEGIN
  DECLARE v_nacc INT DEFAULT (SELECT COUNT(*) FROM tmp_tab);
  IF p_per_acc > 0 AND v_nacc > 0 THEN
    INSERT INTO demo_ev (tgl, kantor, kode_jurnal, modul, uraian, rek, kode_trans, my_kode_trans, x1, d1, k1, n1)
    SELECT b.tgl, x.kantor, 'TAB', 'TAB',
           IF(x.setor, 'SETORAN TUNAI TABUNGAN', 'PENARIKAN TUNAI TABUNGAN'), x.no_rekening,
           IF(x.setor, '101', '201'), IF(x.setor, 100, 200), x.amt,
           IF(x.setor, '10102', x.perk), IF(x.setor, x.perk, '10102'), x.amt
      FROM (
        SELECT t.*, s.seq,
               CRC32(CONCAT(@seed, 'tt', s.seq)) % 100 < 55 AS setor,
               IF(CRC32(CONCAT(@seed, 'tt', s.seq)) % 100 < 55,
                  (1 + CRC32(CONCAT(@seed, 'ta', s.seq)) % 50) * 10000,
                  GREATEST(1000, FLOOR(t.x0 / (4 * p_per_acc) * (CRC32(CONCAT(@seed, 'ta', s.seq)) % 1000) / 1000 / 1000) * 1000)
               ) AS amt,
               t.buka_idx + CRC32(CONCAT(@seed, 'td', s.seq)) % (@demo_nbd - t.buka_idx + 1) AS bidx
          FROM seq_1_to_100000000 s
          JOIN tmp_tab t ON t.n = 1 + (s.seq - 1) % v_nacc
         WHERE s.seq <= p_per_acc * v_nacc
      ) x
      JOIN demo_bd b ON b.idx = x.bidx
     ORDER BY b.tgl;
    CALL demo_post();
    INSERT INTO tabtrans (no_rekening, tgl_trans, kode_trans, my_kode_trans, pokok, keterangan, trans_id, kode_kantor, userid)
    SELECT rek, tgl, kode_trans, my_kode_trans, x1, uraian, @demo_base + ev_seq, kantor, 'teller' FROM demo_ev;
    TRUNCATE TABLE demo_ev;
  END IF;
END$$

-- ------------------------------------------------------------------ loans
CREATE PROCEDURE demo_gen_kredit()
BEGIN
  DROP TEMPORARY TABLE IF EXISTS tmp_bd20;
  CREATE TEMPORARY TABLE tmp_bd20 (idx INT NOT NULL AUTO_INCREMENT PRIMARY KEY, tgl DATE NOT NULL) ENGINE=MEMORY;
  -- disbursements on business days up to the 20th, in the first 80 % of the period
  INSERT INTO tmp_bd20 (tgl) SELECT tgl FROM demo_bd
   WHERE DAY(tgl) <= 20 AND idx <= GREATEST(1, FLOOR(@demo_nbd * 0.8)) ORDER BY tgl;
  SET @demo_n20 = (SELECT COUNT(*) FROM tmp_bd20);

  -- every fourth customer has a loan
  INSERT INTO kredit (no_rekening, no_alternatif, nasabah_id, kode_kantor, kode_produk, kode_integrasi, type_kredit,
                      tgl_registrasi, tgl_realisasi, tgl_jatuh_tempo, jangka_waktu, kode_satuan_waktu, jml_pinjaman,
                      suku_bunga_per_tahun, angsuran_pokok, angsuran_bunga, jml_provisi, jml_adm, jml_biaya_transaksi,
                      norek_tabungan, verifikasi, status_kredit, kolek_bi, jenis_agunan, ikatan_agunan, deskripsi_agunan,
                      kode_group2, kode_group3, nama_so, no_rekening_old, no_rekening_old_kolek)
  SELECT x.no_rek, CONCAT('ALT', RIGHT(x.no_rek, 8)), x.nasabah_id, x.kantor, x.produk, x.integrasi, x.tipe_kredit,
         x.r - INTERVAL 3 DAY, x.r, x.r + INTERVAL x.jkw MONTH, x.jkw, 'B', x.j,
         18.00, FLOOR(x.j / x.jkw / 100) * 100, x.j * 0.015, x.j * 0.01, 250000, 150000,
         CONCAT(x.kantor, '10', RIGHT(x.nasabah_id, 6)), '1', 'AKTIF', 1,
         ELT(1 + x.h % 3, 'BPKB', 'SHM', 'SHGB'), ELT(1 + x.h % 3, 'FIDUS', 'HT', 'HT'),
         CONCAT(ELT(1 + x.h % 3, 'BPKB SEPEDA MOTOR NO. ', 'SHM NO. ', 'SHGB NO. '), 1000 + x.h % 9000),
         CONCAT('AO', 1 + x.h % 3), CONCAT('KL', 1 + x.h % 2),
         ELT(1 + x.h % 4, 'ANDI PRATAMA', 'RATNA SARI', 'FAJAR NUGRAHA', 'MEGA PUSPITA'),
         IF(x.h % 11 = 0, CONCAT(x.kantor, '99', RIGHT(x.nasabah_id, 6)), ''), IF(x.h % 11 = 0, '2', '')
    FROM (
      SELECT CONCAT(n.kode_kantor, '30', RIGHT(n.nasabah_id, 6)) AS no_rek, n.nasabah_id, n.kode_kantor AS kantor,
             CRC32(CONCAT(@seed, 'kh', n.nasabah_id)) AS h,
             ELT(1 + CRC32(CONCAT(@seed, 'kp', n.nasabah_id)) % 3, 'K01', 'K02', 'K03') AS produk,
             ELT(1 + CRC32(CONCAT(@seed, 'ki', n.nasabah_id)) % 2, 'UMUM', 'PEG') AS integrasi,
             ELT(1 + CRC32(CONCAT(@seed, 'kt', n.nasabah_id)) % 2, 'ANG', 'MUS') AS tipe_kredit,
             ELT(1 + CRC32(CONCAT(@seed, 'kw', n.nasabah_id)) % 4, 6, 12, 24, 36) AS jkw,
             (10 + CRC32(CONCAT(@seed, 'kj', n.nasabah_id)) % 190) * 1000000 AS j,
             (SELECT b.tgl FROM tmp_bd20 b WHERE b.idx = 1 + CRC32(CONCAT(@seed, 'kr', n.nasabah_id)) % @demo_n20) AS r
        FROM nasabah n WHERE CAST(RIGHT(n.nasabah_id, 6) AS UNSIGNED) % 4 = 1
    ) x;

  DROP TEMPORARY TABLE IF EXISTS tmp_kre;
  CREATE TEMPORARY TABLE tmp_kre (
    no_rekening VARCHAR(20) NOT NULL PRIMARY KEY, kantor CHAR(3), perk VARCHAR(20), j DECIMAL(18,2), jkw INT, r DATE,
    ap DECIMAL(18,2), b DECIMAL(18,2), p DECIMAL(18,2), a DECIMAL(18,2), c DECIMAL(18,2), tipe CHAR(1)) ENGINE=InnoDB;
  -- tipe: N normal, T in arrears after the first instalment, W written off
  -- and A foreclosed (both at the second instalment)
  INSERT INTO tmp_kre
  SELECT k.no_rekening, k.kode_kantor, p.kode_perk, k.jml_pinjaman, k.jangka_waktu, k.tgl_realisasi,
         k.angsuran_pokok, k.angsuran_bunga, k.jml_provisi, k.jml_adm, k.jml_biaya_transaksi,
         CASE WHEN CRC32(CONCAT(@seed, 'kx', k.no_rekening)) % 100 < 4 THEN 'W'
              WHEN CRC32(CONCAT(@seed, 'kx', k.no_rekening)) % 100 < 8 THEN 'A'
              WHEN CRC32(CONCAT(@seed, 'kx', k.no_rekening)) % 100 < 16 THEN 'T'
              ELSE 'N' END
    FROM kredit k JOIN kre_produk p ON p.kode_produk = k.kode_produk;

  -- instalment schedule: due on the disbursement day of each month, paid on
  -- the next business day; the interest of cycle k is accrued (PYAD) at the
  -- last business day of the month of the previous payment
  DROP TEMPORARY TABLE IF EXISTS tmp_jadwal;
  CREATE TEMPORARY TABLE tmp_jadwal (
    no_rekening VARCHAR(20) NOT NULL, k INT NOT NULL, d_prev DATE, d_k DATE, i_prev DATE, i_k DATE, a_k DATE,
    pk DECIMAL(18,2), acc DECIMAL(18,2), bayar TINYINT, accrue TINYINT, PRIMARY KEY (no_rekening, k)) ENGINE=InnoDB;
  INSERT INTO tmp_jadwal (no_rekening, k, d_prev, d_k, i_prev, i_k, a_k, pk)
  SELECT t.no_rekening, s.seq, t.r + INTERVAL (s.seq - 1) MONTH, t.r + INTERVAL s.seq MONTH, c0.next_bd, c1.next_bd, c2.lbd,
         IF(s.seq = t.jkw, t.j - (t.jkw - 1) * t.ap, t.ap)
    FROM tmp_kre t
    JOIN seq_1_to_36 s ON s.seq <= t.jkw
    JOIN demo_kalender c0 ON c0.tgl = t.r + INTERVAL (s.seq - 1) MONTH
    JOIN demo_kalender c1 ON c1.tgl = t.r + INTERVAL s.seq MONTH
    JOIN demo_kalender c2 ON c2.tgl = c0.next_bd;
  -- a loan meant to stop at its second instalment that does not reach it
  -- inside the period stays normal
  UPDATE tmp_kre t JOIN tmp_jadwal s ON s.no_rekening = t.no_rekening AND s.k = 2
     SET t.tipe = 'N' WHERE t.tipe IN ('W', 'A') AND s.i_k > @demo_L;
  UPDATE tmp_jadwal s JOIN tmp_kre t ON t.no_rekening = s.no_rekening
     SET s.bayar  = (s.i_k <= @demo_L AND (t.tipe = 'N' OR (t.tipe = 'T' AND s.k <= 1) OR (t.tipe IN ('W', 'A') AND s.k < 2))),
         s.accrue = (s.a_k <= @demo_L AND (t.tipe = 'N' OR (t.tipe = 'T' AND s.k <= 2) OR (t.tipe IN ('W', 'A') AND s.k < 2))),
         s.acc = LEAST(t.b, ROUND(t.b * DATEDIFF(s.a_k, s.i_prev) / DATEDIFF(s.d_k, s.d_prev), -2));

  -- disbursement: principal to the borrower's cash, fees deferred, notary
  -- cost paid by the bank and deferred
  INSERT INTO demo_ev (tgl, kantor, kode_jurnal, modul, uraian, rek, kode_trans, my_kode_trans, x1, x2, x3, x4,
                       d1, k1, n1, d2, k2, n2, d3, k3, n3, d4, k4, n4)
  SELECT r, kantor, 'KRE', 'KRE', 'REALISASI KREDIT', no_rekening, '100', 100, j, p, a, c,
         perk, '10102', j - p - a, perk, '1070201', p, perk, '1070202', a, '10703', '10101', c
    FROM tmp_kre;
  CALL demo_post();
  INSERT INTO kretrans (no_rekening, tgl_trans, kode_trans, my_kode_trans, pokok, keterangan, trans_id)
  SELECT rek, tgl, kode_trans, 100, x1, uraian, @demo_base + ev_seq FROM demo_ev;
  INSERT INTO kre_accru_kyd (no_rekening, kode_kantor, tgl_trans, my_kode_trans, provisi, adm_lainnya, biaya, trans_id)
  SELECT rek, kantor, tgl, 100, x2, x3, x4, @demo_base + ev_seq FROM demo_ev;
  TRUNCATE TABLE demo_ev;

  -- instalments (with the accrued interest of the cycle: code 500)
  INSERT INTO demo_ev (tgl, kantor, kode_jurnal, modul, uraian, rek, kode_trans, my_kode_trans, angsuran_ke, x1, x2, x3,
                       d1, k1, n1, d2, k2, n2, d3, k3, n3)
  SELECT s.i_k, t.kantor, 'KRE', 'KRE', CONCAT('ANGSURAN KREDIT KE ', s.k), t.no_rekening, '300', 300, s.k,
         s.pk, t.b, IF(s.accrue, s.acc, 0),
         '10102', t.perk, s.pk, '10102', '40101', t.b - IF(s.accrue, s.acc, 0), '10102', '10401', IF(s.accrue, s.acc, 0)
    FROM tmp_jadwal s JOIN tmp_kre t ON t.no_rekening = s.no_rekening WHERE s.bayar = 1;
  -- interest accruals (PYAD)
  INSERT INTO demo_ev (tgl, kantor, kode_jurnal, modul, uraian, rek, kode_trans, my_kode_trans, angsuran_ke, x3, d1, k1, n1)
  SELECT s.a_k, t.kantor, 'KRE', 'KRE', 'ACCRUAL BUNGA KREDIT', t.no_rekening, '400', 400, s.k, s.acc, '10401', '40101', s.acc
    FROM tmp_jadwal s JOIN tmp_kre t ON t.no_rekening = s.no_rekening WHERE s.accrue = 1 AND s.acc > 0;
  -- general allowance at the first month end
  INSERT INTO demo_ev (tgl, kantor, kode_jurnal, modul, uraian, rek, kode_trans, my_kode_trans, x4, d1, k1, n1)
  SELECT c.lbd, t.kantor, 'KRE', 'KRE', 'PEMBENTUKAN PPAP', t.no_rekening, '600', 600, t.j * 0.005, '50301', '10801', t.j * 0.005
    FROM tmp_kre t JOIN demo_kalender c ON c.tgl = t.r WHERE c.lbd <= @demo_L;
  -- write-off at the second instalment: allowance formed and used, the
  -- principal moves to the off-balance accounts
  INSERT INTO demo_ev (tgl, kantor, kode_jurnal, modul, uraian, rek, kode_trans, my_kode_trans, x1, x4,
                       d1, k1, n1, d2, k2, n2, d3, k3, n3)
  SELECT s.i_k, t.kantor, 'KRE', 'KRE', 'HAPUS BUKU KREDIT', t.no_rekening, '800', 800, t.j - t.ap, t.j - t.ap,
         '50301', '10801', t.j - t.ap, '10801', t.perk, t.j - t.ap, '7501', '7901', t.j - t.ap
    FROM tmp_kre t JOIN tmp_jadwal s ON s.no_rekening = t.no_rekening AND s.k = 2 WHERE t.tipe = 'W';
  -- recovery two months later
  INSERT INTO demo_ev (tgl, kantor, kode_jurnal, modul, uraian, rek, kode_trans, my_kode_trans, x1, d1, k1, n1, d2, k2, n2)
  SELECT s.i_k, t.kantor, 'KRE', 'KRE', 'PENERIMAAN KREDIT HAPUS BUKU', t.no_rekening, '900', 900,
         FLOOR((t.j - t.ap) / 4 / 1000) * 1000,
         '10102', '40401', FLOOR((t.j - t.ap) / 4 / 1000) * 1000, '7901', '7501', FLOOR((t.j - t.ap) / 4 / 1000) * 1000
    FROM tmp_kre t JOIN tmp_jadwal s ON s.no_rekening = t.no_rekening AND s.k = 4
   WHERE t.tipe = 'W' AND s.i_k <= @demo_L;
  -- foreclosure at the second instalment, sale three months later
  INSERT INTO demo_ev (tgl, kantor, kode_jurnal, modul, uraian, rek, kode_trans, my_kode_trans, x1, d1, k1, n1)
  SELECT s.i_k, t.kantor, 'KRE', 'KRE', 'PENGAMBILALIHAN AGUNAN (AYDA)', t.no_rekening, '385', 700, t.j - t.ap,
         '10901', t.perk, t.j - t.ap
    FROM tmp_kre t JOIN tmp_jadwal s ON s.no_rekening = t.no_rekening AND s.k = 2 WHERE t.tipe = 'A';
  INSERT INTO demo_ev (tgl, kantor, kode_jurnal, modul, uraian, rek, kode_trans, my_kode_trans, x1, d1, k1, n1)
  SELECT s.i_k, t.kantor, 'KRE', 'KRE', 'PENJUALAN AYDA', t.no_rekening, '710', 700, t.j - t.ap,
         '10101', '10901', t.j - t.ap
    FROM tmp_kre t JOIN tmp_jadwal s ON s.no_rekening = t.no_rekening AND s.k = 5
   WHERE t.tipe = 'A' AND s.i_k <= @demo_L;
  CALL demo_post();
  INSERT INTO kretrans (no_rekening, tgl_trans, kode_trans, my_kode_trans, angsuran_ke, pokok, bunga, ppap, keterangan, trans_id)
  SELECT rek, tgl, kode_trans, my_kode_trans, angsuran_ke,
         IF(my_kode_trans IN (300, 700, 800, 900), x1, 0), IF(my_kode_trans = 300, x2, IF(my_kode_trans = 400, x3, 0)),
         x4, uraian, @demo_base + ev_seq
    FROM demo_ev;
  INSERT INTO kretrans (no_rekening, tgl_trans, kode_trans, my_kode_trans, angsuran_ke, bunga, keterangan, trans_id)
  SELECT rek, tgl, '500', 500, angsuran_ke, x3, 'PEMBAYARAN BUNGA ACCRUAL', @demo_base + ev_seq
    FROM demo_ev WHERE my_kode_trans = 300 AND x3 > 0;
  -- the write-off journal forms the allowance it uses
  INSERT INTO kretrans (no_rekening, tgl_trans, kode_trans, my_kode_trans, ppap, keterangan, trans_id)
  SELECT rek, tgl, '600', 600, x4, 'PEMBENTUKAN PPAP KHUSUS HAPUS BUKU', @demo_base + ev_seq
    FROM demo_ev WHERE my_kode_trans = 800;
  TRUNCATE TABLE demo_ev;

  -- monthly amortisation of the deferred fees and cost
  INSERT INTO demo_ev (tgl, kantor, kode_jurnal, modul, uraian, rek, my_kode_trans, x2, x3, x4,
                       d1, k1, n1, d2, k2, n2, d3, k3, n3)
  SELECT z.lbd, t.kantor, 'KRE', 'KRE', 'AMORTISASI PROVISI ADM BIAYA KREDIT', t.no_rekening, 200,
         z.pa, z.aa, z.ca, '1070201', '40102', z.pa, '1070202', '40103', z.aa, '50104', '10703', z.ca
    FROM tmp_kre t
    JOIN (SELECT t2.no_rekening, c.lbd,
                 IF(s.seq = t2.jkw, t2.p - (t2.jkw - 1) * FLOOR(t2.p / t2.jkw / 100) * 100, FLOOR(t2.p / t2.jkw / 100) * 100) AS pa,
                 IF(s.seq = t2.jkw, t2.a - (t2.jkw - 1) * FLOOR(t2.a / t2.jkw / 100) * 100, FLOOR(t2.a / t2.jkw / 100) * 100) AS aa,
                 IF(s.seq = t2.jkw, t2.c - (t2.jkw - 1) * FLOOR(t2.c / t2.jkw / 100) * 100, FLOOR(t2.c / t2.jkw / 100) * 100) AS ca
            FROM tmp_kre t2
            JOIN seq_1_to_36 s ON s.seq <= t2.jkw
            JOIN demo_kalender c ON c.tgl = DATE_FORMAT(t2.r + INTERVAL (s.seq - 1) MONTH, '%Y-%m-01')
           WHERE c.lbd <= @demo_L) z ON z.no_rekening = t.no_rekening;
  CALL demo_post();
  INSERT INTO kre_accru_kyd (no_rekening, kode_kantor, tgl_trans, my_kode_trans, provisi, adm_lainnya, biaya, trans_id)
  SELECT rek, kantor, tgl, 200, x2, x3, x4, @demo_base + ev_seq FROM demo_ev;
  TRUNCATE TABLE demo_ev;

  -- loan state as of the last day
  UPDATE kredit k JOIN tmp_kre t ON t.no_rekening = k.no_rekening
     LEFT JOIN tmp_jadwal s ON s.no_rekening = t.no_rekening AND s.k = 2
     SET k.kolek_bi = CASE t.tipe WHEN 'T' THEN IF(s.i_k <= @demo_L, 3, 1) WHEN 'N' THEN 1 ELSE 5 END,
         k.status_kredit = CASE t.tipe WHEN 'W' THEN 'HAPUS BUKU' WHEN 'A' THEN 'AYDA' ELSE 'AKTIF' END,
         k.debius = (t.tipe = 'W'), k.tgl_debius = IF(t.tipe = 'W', s.i_k, NULL),
         k.ayda = (t.tipe = 'A'), k.tgl_ayda = IF(t.tipe = 'A', s.i_k, NULL);
  UPDATE kredit k SET k.status_kredit = 'LUNAS'
   WHERE k.status_kredit = 'AKTIF' AND KreGetBakiDebet(k.no_rekening, @demo_L) = 0;

  -- auto-debit data of the loan screen
  INSERT INTO tab_auto_debet_buka_blokir (no_rekening_kredit, tgl_buka, tgl_expired)
  SELECT no_rekening, r, r + INTERVAL 2 YEAR FROM tmp_kre WHERE CRC32(CONCAT(@seed, 'ab', no_rekening)) % 9 = 0;
  INSERT INTO tab_non_auto_debet (no_rekening_kredit, keterangan)
  SELECT no_rekening, 'ANGSURAN DIBAYAR TUNAI' FROM tmp_kre WHERE CRC32(CONCAT(@seed, 'nab', no_rekening)) % 13 = 0;
END$$

-- ------------------------------------------------------------------ deposits
-- Customer deposits (abp 0, from the tellers' cash) and deposits of other
-- banks (abp 1, head office, through the vault): monthly interest accrued at
-- month end (100, BMHD), paid on the monthly date (200), principal paid back
-- at maturity.
CREATE PROCEDURE demo_gen_deposito()
BEGIN
  INSERT INTO deposito (no_rekening, nasabah_id, kode_kantor, kode_produk, tgl_registrasi, jkw, tgl_jt,
                        jml_deposito, suku_bunga, abp, verifikasi, status_aktif)
  SELECT x.no_rek, x.nasabah_id, x.kantor, x.produk, x.t, p.jkw, x.t + INTERVAL p.jkw MONTH, x.j, 6.00, 0, '1', 1
    FROM (
      SELECT CONCAT(n.kode_kantor, '20', RIGHT(n.nasabah_id, 6)) AS no_rek, n.nasabah_id, n.kode_kantor AS kantor,
             ELT(1 + CRC32(CONCAT(@seed, 'dp', n.nasabah_id)) % 4, 'D01', 'D03', 'D06', 'D12') AS produk,
             (5 + CRC32(CONCAT(@seed, 'dj', n.nasabah_id)) % 495) * 1000000 AS j,
             (SELECT b.tgl FROM tmp_bd20 b WHERE b.idx = 1 + CRC32(CONCAT(@seed, 'dt', n.nasabah_id)) % @demo_n20) AS t
        FROM nasabah n WHERE CAST(RIGHT(n.nasabah_id, 6) AS UNSIGNED) % 8 = 3
    ) x JOIN dep_produk p ON p.kode_produk = x.produk;
  -- deposits of other banks at the head office
  INSERT INTO deposito (no_rekening, nasabah_id, kode_kantor, kode_produk, tgl_registrasi, jkw, tgl_jt,
                        jml_deposito, suku_bunga, abp, verifikasi, status_aktif)
  SELECT CONCAT(@demo_ho, '29', LPAD(s.seq, 6, '0')), n.nasabah_id, @demo_ho, 'D12', @demo_S, 12,
         @demo_S + INTERVAL 12 MONTH, (5 + s.seq) * 100000000, 6.00, 1, '1', 1
    FROM seq_1_to_3 s
    JOIN nasabah n ON n.nasabah_id = CONCAT(@demo_ho, LPAD(s.seq + 1, 6, '0'));

  DROP TEMPORARY TABLE IF EXISTS tmp_dep;
  CREATE TEMPORARY TABLE tmp_dep (
    no_rekening VARCHAR(20) NOT NULL PRIMARY KEY, kantor CHAR(3), perk VARCHAR(20), perk_bmhd VARCHAR(20),
    perk_bunga VARCHAR(20), kas VARCHAR(20), j DECIMAL(18,2), jkw INT, t DATE, m DECIMAL(18,2)) ENGINE=InnoDB;
  INSERT INTO tmp_dep
  SELECT d.no_rekening, d.kode_kantor, IF(d.abp = 1, '20502', p.kode_perk), IF(d.abp = 1, '2020103', p.kode_perk_bmhd),
         IF(d.abp = 1, '50103', p.kode_perk_bunga), IF(d.abp = 1, '10101', '10102'),
         d.jml_deposito, d.jkw, d.tgl_registrasi, d.jml_deposito * 0.005
    FROM deposito d JOIN dep_produk p ON p.kode_produk = d.kode_produk;

  DROP TEMPORARY TABLE IF EXISTS tmp_djadwal;
  CREATE TEMPORARY TABLE tmp_djadwal (
    no_rekening VARCHAR(20) NOT NULL, k INT NOT NULL, d_prev DATE, d_k DATE, i_prev DATE, i_k DATE, a_k DATE,
    acc DECIMAL(18,2), PRIMARY KEY (no_rekening, k)) ENGINE=InnoDB;
  INSERT INTO tmp_djadwal
  SELECT t.no_rekening, s.seq, t.t + INTERVAL (s.seq - 1) MONTH, t.t + INTERVAL s.seq MONTH, c0.next_bd, c1.next_bd, c2.lbd, 0
    FROM tmp_dep t
    JOIN seq_1_to_36 s ON s.seq <= t.jkw
    JOIN demo_kalender c0 ON c0.tgl = t.t + INTERVAL (s.seq - 1) MONTH
    JOIN demo_kalender c1 ON c1.tgl = t.t + INTERVAL s.seq MONTH
    JOIN demo_kalender c2 ON c2.tgl = c0.next_bd;
  UPDATE tmp_djadwal s JOIN tmp_dep t ON t.no_rekening = s.no_rekening
     SET s.acc = LEAST(t.m, ROUND(t.m * DATEDIFF(s.a_k, s.i_prev) / DATEDIFF(s.d_k, s.d_prev), -2));

  INSERT INTO demo_ev (tgl, kantor, kode_jurnal, modul, uraian, rek, kode_trans, my_kode_trans, x1, d1, k1, n1)
  SELECT t, kantor, 'DEP', 'DEP', 'PENEMPATAN DEPOSITO', no_rekening, '101', 100, j, kas, perk, j FROM tmp_dep;
  INSERT INTO demo_ev (tgl, kantor, kode_jurnal, modul, uraian, rek, kode_trans, my_kode_trans, x2, d1, k1, n1)
  SELECT s.a_k, t.kantor, 'DEP', 'DEP', 'ACCRUAL BUNGA DEPOSITO (BMHD)', t.no_rekening, '109', 100, s.acc,
         t.perk_bunga, t.perk_bmhd, s.acc
    FROM tmp_djadwal s JOIN tmp_dep t ON t.no_rekening = s.no_rekening WHERE s.a_k <= @demo_L AND s.acc > 0;
  INSERT INTO demo_ev (tgl, kantor, kode_jurnal, modul, uraian, rek, kode_trans, my_kode_trans, x2, x3,
                       d1, k1, n1, d2, k2, n2)
  SELECT s.i_k, t.kantor, 'DEP', 'DEP', 'PEMBAYARAN BUNGA DEPOSITO', t.no_rekening, '209', 200, t.m, t.m - s.acc,
         t.perk_bmhd, t.kas, s.acc, t.perk_bunga, t.kas, t.m - s.acc
    FROM tmp_djadwal s JOIN tmp_dep t ON t.no_rekening = s.no_rekening WHERE s.i_k <= @demo_L;
  INSERT INTO demo_ev (tgl, kantor, kode_jurnal, modul, uraian, rek, kode_trans, my_kode_trans, x1, d1, k1, n1)
  SELECT s.i_k, t.kantor, 'DEP', 'DEP', 'PENCAIRAN DEPOSITO JATUH TEMPO', t.no_rekening, '201', 200, t.j, t.perk, t.kas, t.j
    FROM tmp_djadwal s JOIN tmp_dep t ON t.no_rekening = s.no_rekening AND s.k = t.jkw WHERE s.i_k <= @demo_L;
  CALL demo_post();
  INSERT INTO deptrans (no_rekening, tgl_trans, kode_trans, my_kode_trans, pokok_trans, bunga_trans, bunga_trans_bmhd,
                        keterangan, trans_id)
  SELECT rek, tgl, kode_trans, my_kode_trans, x1, x2, x3, uraian, @demo_base + ev_seq FROM demo_ev;
  TRUNCATE TABLE demo_ev;
  UPDATE deposito d JOIN tmp_djadwal s ON s.no_rekening = d.no_rekening AND s.k = d.jkw
     SET d.status_aktif = 0 WHERE s.i_k <= @demo_L;
END$$

-- ------------------------------------------------------------------ inter-bank placements
CREATE PROCEDURE demo_gen_aba(p_events INT)
BEGIN
  INSERT INTO aba (no_rekening, kode_kantor, nama_bank, jenis_aba, kode_perk, tgl_mulai, tgl_jt, suku_bunga, verifikasi)
  SELECT CONCAT(@demo_ho, 'ABA0', s.seq), @demo_ho, ELT(s.seq, 'BANK BPD DIY', 'BANK BRI', 'BANK MANDIRI'),
         ELT(s.seq, 'GIRO', 'TABUNGAN', 'DEPOSITO'), ELT(s.seq, '10501', '10502', '10503'), @demo_S,
         IF(s.seq = 3, @demo_S + INTERVAL 12 MONTH, NULL), 2.40, '1'
    FROM seq_1_to_3 s;
  INSERT INTO aba (no_rekening, kode_kantor, nama_bank, jenis_aba, kode_perk, tgl_mulai, suku_bunga, verifikasi)
  SELECT CONCAT(k.kode_kantor, 'ABA01'), k.kode_kantor, 'BANK BPD DIY', 'GIRO', '10501', @demo_S, 2.40, '1'
    FROM app_kode_kantor k WHERE k.kode_kantor = k.kode_cabang AND k.kode_kantor <> @demo_ho AND k.flg_aktif = 1;

  DROP TEMPORARY TABLE IF EXISTS tmp_aba;
  CREATE TEMPORARY TABLE tmp_aba (n INT NOT NULL AUTO_INCREMENT PRIMARY KEY, no_rekening VARCHAR(20), kantor CHAR(3),
                                  perk VARCHAR(20), jenis VARCHAR(10), x0 DECIMAL(18,2)) ENGINE=InnoDB;
  INSERT INTO tmp_aba (no_rekening, kantor, perk, jenis, x0)
  SELECT no_rekening, kode_kantor, kode_perk, jenis_aba, (5 + CRC32(CONCAT(@seed, 'aba', no_rekening)) % 15) * 100000000
    FROM aba ORDER BY no_rekening;

  INSERT INTO demo_ev (tgl, kantor, kode_jurnal, modul, uraian, rek, my_kode_trans, x1, d1, k1, n1)
  SELECT @demo_S, kantor, 'ABA', 'ABA', 'PENEMPATAN DANA PADA BANK LAIN', no_rekening, 100, x0, perk, '10101', x0 FROM tmp_aba;
  INSERT INTO demo_ev (tgl, kantor, kode_jurnal, modul, uraian, rek, my_kode_trans, x1, d1, k1, n1)
  SELECT m.lbd, t.kantor, 'ABA', 'ABA', 'BUNGA / JASA GIRO BANK LAIN', t.no_rekening, 100, ROUND(t.x0 * 0.002, -2),
         t.perk, '40201', ROUND(t.x0 * 0.002, -2)
    FROM tmp_aba t JOIN (SELECT DISTINCT lbd FROM demo_kalender WHERE lbd BETWEEN @demo_S AND @demo_L) m;
  -- transfers in and out; withdrawals stay below a quarter of the opening balance
  INSERT INTO demo_ev (tgl, kantor, kode_jurnal, modul, uraian, rek, my_kode_trans, x1, d1, k1, n1)
  SELECT b.tgl, t.kantor, 'ABA', 'ABA', IF(y.masuk, 'SETORAN KE BANK LAIN', 'PENARIKAN DARI BANK LAIN'), t.no_rekening,
         IF(y.masuk, 100, 200), y.amt, IF(y.masuk, t.perk, '10101'), IF(y.masuk, '10101', t.perk), y.amt
    FROM (SELECT t2.n, s.seq, CRC32(CONCAT(@seed, 'abm', t2.n, '.', s.seq)) % 2 = 0 AS masuk,
                 IF(CRC32(CONCAT(@seed, 'abm', t2.n, '.', s.seq)) % 2 = 0,
                    (1 + CRC32(CONCAT(@seed, 'aba', t2.n, '.', s.seq)) % 50) * 1000000,
                    FLOOR(t2.x0 / (4 * p_events) / 1000000) * 1000000) AS amt,
                 1 + CRC32(CONCAT(@seed, 'abd', t2.n, '.', s.seq)) % @demo_nbd AS bidx
            FROM tmp_aba t2 JOIN seq_1_to_10000 s ON s.seq <= p_events) y
    JOIN tmp_aba t ON t.n = y.n
    JOIN demo_bd b ON b.idx = y.bidx
   WHERE y.amt > 0;
  CALL demo_post();
  INSERT INTO abatrans (no_rekening, tgl_trans, my_kode_trans, giro_pokok, tab_pokok, dep_pokok, keterangan, trans_id)
  SELECT e.rek, e.tgl, e.my_kode_trans, IF(a.jenis_aba = 'GIRO', e.x1, 0), IF(a.jenis_aba = 'TABUNGAN', e.x1, 0),
         IF(a.jenis_aba = 'DEPOSITO', e.x1, 0), e.uraian, @demo_base + e.ev_seq
    FROM demo_ev e JOIN aba a ON a.no_rekening = e.rek;
  TRUNCATE TABLE demo_ev;
END$$

-- ------------------------------------------------------------------ fixed assets
CREATE PROCEDURE demo_gen_inventaris()
BEGIN
  INSERT INTO inventaris (inventaris_id, kode_kantor, nama_inventaris, kelompok, kode_perk, kode_perk_akum,
                          tanggal_perolehan, harga_perolehan, umur_bulan, verifikasi)
  SELECT CONCAT(k.kode_kantor, 'INV', LPAD(s.seq, 3, '0')), k.kode_kantor,
         ELT(1 + (s.seq - 1) % 6, 'KENDARAAN OPERASIONAL', 'KOMPUTER DAN PRINTER', 'MEJA DAN KURSI',
             'RENOVASI GEDUNG KANTOR', 'BRANKAS', 'MESIN HITUNG UANG'),
         IF((s.seq - 1) % 6 IN (0, 3), 'AKTIVA TETAP', 'INVENTARIS'),
         IF((s.seq - 1) % 6 IN (0, 3), '11001', '11101'), IF((s.seq - 1) % 6 IN (0, 3), '11002', '11102'),
         IF(s.seq <= 2 OR CRC32(CONCAT(@seed, 'inv', k.kode_kantor, s.seq)) % 10 < 6, @demo_S,
            (SELECT b.tgl FROM demo_bd b WHERE b.idx = 1 + CRC32(CONCAT(@seed, 'invd', k.kode_kantor, s.seq)) % @demo_nbd)),
         (20 + CRC32(CONCAT(@seed, 'invh', k.kode_kantor, s.seq)) % 600) * 100000,
         ELT(1 + (s.seq - 1) % 6, 48, 24, 48, 96, 96, 24), '1'
    FROM app_kode_kantor k JOIN seq_1_to_6 s ON s.seq <= IF(k.kode_kantor = k.kode_cabang, 6, 3)
   WHERE k.flg_aktif = 1;

  DROP TEMPORARY TABLE IF EXISTS tmp_inv;
  CREATE TEMPORARY TABLE tmp_inv (inventaris_id VARCHAR(20) NOT NULL PRIMARY KEY, kantor CHAR(3), perk VARCHAR(20),
                                  akum VARCHAR(20), tgl DATE, cost DECIMAL(18,2), umur INT, dep DECIMAL(18,2),
                                  hapus TINYINT) ENGINE=InnoDB;
  -- the second asset of every branch head office is written off at its
  -- second month end
  INSERT INTO tmp_inv
  SELECT inventaris_id, kode_kantor, kode_perk, kode_perk_akum, tanggal_perolehan, harga_perolehan, umur_bulan,
         FLOOR(harga_perolehan / umur_bulan / 100) * 100,
         (RIGHT(inventaris_id, 3) = '002' AND kode_kantor IN (SELECT kode_cabang FROM app_kode_kantor))
    FROM inventaris;

  DROP TEMPORARY TABLE IF EXISTS tmp_invm;
  CREATE TEMPORARY TABLE tmp_invm (inventaris_id VARCHAR(20), nr INT, lbd DATE, PRIMARY KEY (inventaris_id, nr)) ENGINE=InnoDB;
  INSERT INTO tmp_invm
  SELECT i.inventaris_id, ROW_NUMBER() OVER (PARTITION BY i.inventaris_id ORDER BY m.lbd), m.lbd
    FROM tmp_inv i JOIN (SELECT DISTINCT lbd FROM demo_kalender WHERE lbd BETWEEN @demo_S AND @demo_L) m ON m.lbd >= i.tgl;

  INSERT INTO demo_ev (tgl, kantor, kode_jurnal, modul, uraian, rek, my_kode_trans, x1, d1, k1, n1)
  SELECT tgl, kantor, 'INV', 'INV', 'PEMBELIAN AKTIVA TETAP / INVENTARIS', inventaris_id, 100, cost, perk, '10101', cost
    FROM tmp_inv;
  INSERT INTO demo_ev (tgl, kantor, kode_jurnal, modul, uraian, rek, my_kode_trans, x1, d1, k1, n1)
  SELECT m.lbd, i.kantor, 'INV', 'INV', 'PENYUSUTAN AKTIVA TETAP / INVENTARIS', i.inventaris_id, 200, i.dep,
         '50201', i.akum, i.dep
    FROM tmp_inv i JOIN tmp_invm m ON m.inventaris_id = i.inventaris_id
   WHERE m.nr <= i.umur AND (i.hapus = 0 OR m.nr < 2) AND i.dep > 0;
  INSERT INTO demo_ev (tgl, kantor, kode_jurnal, modul, uraian, rek, my_kode_trans, x1, d1, k1, n1)
  SELECT m.lbd, i.kantor, 'INV', 'INV', 'PENGHAPUSAN AKTIVA TETAP / INVENTARIS', i.inventaris_id, 300, i.cost - i.dep,
         '50202', i.perk, i.cost - i.dep
    FROM tmp_inv i JOIN tmp_invm m ON m.inventaris_id = i.inventaris_id AND m.nr = 2
   WHERE i.hapus = 1;
  CALL demo_post();
  INSERT INTO invtrans (inventaris_id, tgl_trans, my_kode_trans, pokok, keterangan, trans_id)
  SELECT rek, tgl, my_kode_trans, x1, uraian, @demo_base + ev_seq FROM demo_ev;
  TRUNCATE TABLE demo_ev;
END$$

-- ------------------------------------------------------------------ expenses
CREATE PROCEDURE demo_gen_biaya()
BEGIN
  INSERT INTO demo_ev (tgl, kantor, kode_jurnal, modul, uraian, rek, d1, k1, n1, d2, k2, n2, d3, k3, n3)
  SELECT m.lbd, k.kode_kantor, 'UMUM', 'GL', 'BIAYA GAJI, SEWA DAN PAJAK BULANAN', '',
         '50401', '10101', IF(k.kode_kantor = k.kode_cabang, 45000000, 12000000),
         '50402', '10101', IF(k.kode_kantor = k.kode_cabang, 8500000, 3000000),
         '60101', '20101', IF(k.kode_kantor = k.kode_cabang, 2500000, 500000)
    FROM app_kode_kantor k JOIN (SELECT DISTINCT lbd FROM demo_kalender WHERE lbd BETWEEN @demo_S AND @demo_L) m
   WHERE k.flg_aktif = 1;
  CALL demo_post();
  TRUNCATE TABLE demo_ev;
END$$

-- The tellers' cash of every office is brought back to the vault at the end
-- of each business day, so the teller account ends every day at zero.
CREATE PROCEDURE demo_gen_sweep_kas(p_dari DATE, p_sampai DATE)
BEGIN
  INSERT INTO demo_ev (tgl, kantor, kode_jurnal, modul, uraian, d1, k1, n1)
  SELECT x.tgl_trans, x.kode_kantor, 'KAS', 'KAS', 'PENYETORAN KAS TELLER KE KAS BESAR',
         IF(x.net > 0, '10101', '10102'), IF(x.net > 0, '10102', '10101'), ABS(x.net)
    FROM (SELECT tm.tgl_trans, tm.kode_kantor, SUM(td.debet - td.kredit) AS net
            FROM transaksi_master tm JOIN transaksi_detail td ON td.master_id = tm.trans_id
           WHERE td.kode_perk = '10102' AND tm.tgl_trans BETWEEN p_dari AND p_sampai
           GROUP BY tm.tgl_trans, tm.kode_kantor) x
   WHERE x.net <> 0
   ORDER BY x.tgl_trans, x.kode_kantor;
  CALL demo_post();
  TRUNCATE TABLE demo_ev;
END$$

-- ------------------------------------------------------------------ ratio bases
CREATE PROCEDURE demo_gen_rasio()
BEGIN
  DROP TEMPORARY TABLE IF EXISTS tmp_eom;
  CREATE TEMPORARY TABLE tmp_eom (tgl DATE PRIMARY KEY) ENGINE=MEMORY;
  INSERT INTO tmp_eom SELECT DISTINCT lbd FROM demo_kalender WHERE lbd BETWEEN @demo_S AND @demo_L;

  INSERT INTO status_npl (kode_kantor, bulan, tahun, no_rekening, kolek_bi, baki_debet)
  SELECT kr.kode_kantor, MONTH(e.tgl), YEAR(e.tgl), kr.no_rekening,
         IF(kr.kolek_bi > 1 AND COALESCE(kr.tgl_debius, kr.tgl_ayda, kr.tgl_realisasi + INTERVAL 2 MONTH) <= e.tgl, kr.kolek_bi, 1),
         SUM(CASE kt.my_kode_trans WHEN 100 THEN kt.pokok WHEN 300 THEN -kt.pokok WHEN 800 THEN -kt.pokok
                                   WHEN 700 THEN IF(kt.kode_trans = '385', -kt.pokok, 0) ELSE 0 END)
    FROM tmp_eom e JOIN kredit kr ON kr.tgl_realisasi <= e.tgl
    JOIN kretrans kt ON kt.no_rekening = kr.no_rekening AND kt.tgl_trans <= e.tgl
   GROUP BY kr.no_rekening, e.tgl
  HAVING SUM(CASE kt.my_kode_trans WHEN 100 THEN kt.pokok WHEN 300 THEN -kt.pokok WHEN 800 THEN -kt.pokok
                                   WHEN 700 THEN IF(kt.kode_trans = '385', -kt.pokok, 0) ELSE 0 END) > 0;

  INSERT INTO kpi_kode_group2 (kode_kantor, bulan, tahun, kode_group2, jml_fid, jml_pinjaman)
  SELECT kr.kode_kantor, sn.bulan, sn.tahun, kr.kode_group2,
         SUM(IF(sn.kolek_bi > 1, sn.baki_debet, 0)), SUM(sn.baki_debet)
    FROM status_npl sn JOIN kredit kr ON kr.no_rekening = sn.no_rekening
   GROUP BY kr.kode_kantor, sn.tahun, sn.bulan, kr.kode_group2;

  INSERT INTO kpi_kode_group3 (kode_kantor, bulan, tahun, kode_group3, pembayaran, tunggakan, tagihan)
  SELECT kr.kode_kantor, MONTH(e.tgl), YEAR(e.tgl), kr.kode_group3,
         SUM((SELECT COALESCE(SUM(kt.pokok + kt.bunga), 0) FROM kretrans kt
               WHERE kt.no_rekening = kr.no_rekening AND kt.my_kode_trans = 300
                 AND kt.tgl_trans BETWEEN DATE_FORMAT(e.tgl, '%Y-%m-01') AND LAST_DAY(e.tgl))),
         SUM(IF(sn.kolek_bi > 1, kr.angsuran_pokok + kr.angsuran_bunga, 0)),
         SUM(kr.angsuran_pokok + kr.angsuran_bunga)
    FROM tmp_eom e JOIN status_npl sn ON sn.tahun = YEAR(e.tgl) AND sn.bulan = MONTH(e.tgl)
    JOIN kredit kr ON kr.no_rekening = sn.no_rekening
   GROUP BY kr.kode_kantor, YEAR(e.tgl), MONTH(e.tgl), kr.kode_group3;
  DROP TEMPORARY TABLE IF EXISTS tmp_eom;
END$$

-- ------------------------------------------------------------------ whole books
CREATE PROCEDURE demo_generate(p_seed INT, p_sampai DATE, p_bulan INT, p_nasabah INT, p_target_baris BIGINT)
BEGIN
  DECLARE v_lines BIGINT;
  DECLARE v_nacc BIGINT;
  DECLARE v_per_acc INT;

  SET @seed = p_seed;
  SET @demo_ho = (SELECT MIN(kode_kantor) FROM app_kode_kantor WHERE sandi_cabang = '001' AND kode_kantor = kode_cabang);

  CALL demo_clear_books();
  CALL demo_build_calendar(DATE_FORMAT(p_sampai - INTERVAL p_bulan MONTH, '%Y-%m-01'), p_sampai + INTERVAL 1200 DAY);
  -- last closed business day and first business day of the books
  SET @demo_L = (SELECT MAX(tgl) FROM demo_kalender WHERE is_bd = 1 AND tgl <= p_sampai);
  SET @demo_S = (SELECT MIN(tgl) FROM demo_kalender
                  WHERE is_bd = 1 AND tgl >= DATE_FORMAT(@demo_L - INTERVAL (p_bulan - 1) MONTH, '%Y-%m-01'));
  DELETE FROM demo_bd;
  INSERT INTO demo_bd (idx, tgl)
  SELECT ROW_NUMBER() OVER (ORDER BY tgl), tgl FROM demo_kalender WHERE is_bd = 1 AND tgl BETWEEN @demo_S AND @demo_L;
  SET @demo_nbd = (SELECT COUNT(*) FROM demo_bd);

  CALL demo_gen_nasabah(p_nasabah);
  -- opening capital of the head office
  INSERT INTO demo_ev (tgl, kantor, kode_jurnal, modul, uraian, d1, k1, n1, d2, k2, n2)
  VALUES (@demo_S, @demo_ho, 'UMUM', 'GL', 'SALDO AWAL MODAL DAN LABA DITAHAN', '10101', '3101', 20000000000,
          '10101', '31041', 5000000000);
  CALL demo_post();
  TRUNCATE TABLE demo_ev;

  CALL demo_gen_hak();
  CALL demo_gen_tabungan();
  CALL demo_gen_kredit();
  CALL demo_gen_deposito();
  CALL demo_gen_aba(6);
  CALL demo_gen_inventaris();
  CALL demo_gen_biaya();
  CALL demo_gen_tab_traffic(3);

  -- savings traffic up to the requested number of journal lines (each
  -- transaction is two lines, its sweep share is small)
  IF p_target_baris > 0 THEN
    SET v_lines = (SELECT COUNT(*) FROM transaksi_detail) + 2 * @demo_nbd * (SELECT COUNT(*) FROM app_kode_kantor);
    SET v_nacc = (SELECT COUNT(*) FROM tmp_tab);
    IF p_target_baris > v_lines AND v_nacc > 0 THEN
      SET v_per_acc = CEIL((p_target_baris - v_lines) / 2 / v_nacc);
      SET @seed = p_seed + 7919;
      CALL demo_gen_tab_traffic(v_per_acc);
      SET @seed = p_seed;
    END IF;
  END IF;

  CALL demo_gen_sweep_kas(@demo_S, @demo_L);
  CALL demo_gen_rasio();
  CALL sp_rebuild_neraca_saldo(@demo_S, @demo_L, '*');
  CALL demo_set_state(@demo_L);
END$$

-- ------------------------------------------------------------------ state of the day
-- Close dates, EOD status, process monitor and job queue around the last
-- closed business day p_L.
CREATE PROCEDURE demo_set_state(p_L DATE)
BEGIN
  DECLARE v_next DATE DEFAULT (SELECT MIN(tgl) FROM demo_kalender WHERE is_bd = 1 AND tgl > p_L);
  DECLARE v_prev DATE DEFAULT (SELECT MAX(tgl) FROM demo_kalender WHERE is_bd = 1 AND tgl < p_L);
  DECLARE v_eom DATE DEFAULT LAST_DAY(p_L - INTERVAL 1 MONTH);

  INSERT INTO parameter (id, `value`, keterangan)
  SELECT CONCAT('SYS_TANGGAL_TUTUP_TRANSAKSI', kode_cabang), DATE_FORMAT(p_L, '%d/%m/%Y'), 'TANGGAL TUTUP HARIAN TERAKHIR'
    FROM app_kode_kantor WHERE kode_kantor = kode_cabang
  ON DUPLICATE KEY UPDATE `value` = VALUES(`value`);
  INSERT INTO parameter (id, `value`, keterangan)
  SELECT CONCAT('SYS_TANGGAL_TUTUP_TRANSAKSI_BULANAN', kode_cabang), DATE_FORMAT(v_eom, '%d/%m/%Y'), 'TANGGAL TUTUP BULANAN TERAKHIR'
    FROM app_kode_kantor WHERE kode_kantor = kode_cabang
  ON DUPLICATE KEY UPDATE `value` = VALUES(`value`);

  -- every office closed p_L except the last cash office, which is a day behind
  DELETE FROM sys_eod_status;
  INSERT INTO sys_eod_status (kode_kantor, last_eod, tgl_mulai, flg_eod, last_proses, user_id)
  SELECT kode_kantor, p_L, v_next, 1, TIMESTAMP(p_L, '21:30:00') + INTERVAL CAST(kode_kantor AS UNSIGNED) MINUTE, 'kadivit'
    FROM app_kode_kantor;
  UPDATE sys_eod_status SET last_eod = v_prev, tgl_mulai = p_L, flg_eod = 0, last_proses = TIMESTAMP(v_prev, '22:05:00'),
         user_id = 'spvops'
   WHERE kode_kantor = (SELECT MAX(kode_kantor) FROM app_kode_kantor WHERE kode_kantor <> kode_cabang);

  -- process monitor: the daily processes of p_L are finished, the month-end
  -- processes of the previous month too; today two are still running
  DELETE FROM vasko_monitor_proses;
  DELETE FROM sys_proses_daily;
  INSERT INTO vasko_monitor_proses (tgl_trans, kode_kantor, proses, nama_proses, script_sp, persen_gauge, last_no_rek, last_update)
  SELECT p_L, k.kode_kantor, p.proses, p.nama, CONCAT('CALL ', p.sp, '(''', p_L, ''',''', k.kode_kantor, ''')'), 100,
         COALESCE((SELECT MAX(no_rekening) FROM tabung t WHERE t.kode_kantor = k.kode_kantor), ''),
         TIMESTAMP(p_L, '21:00:00') + INTERVAL p.urut * 2 MINUTE
    FROM app_kode_kantor k
    JOIN (SELECT 1 AS urut, 'LAP_NERACA_LR' AS proses, 'Update Saldo Neraca dan Laba Rugi' AS nama, 'sp_update_saldo_neraca' AS sp
          UNION ALL SELECT 2, 'TAB_NOMINATIF', 'Update Nominatif Tabungan', 'sp_update_tab_nominatif'
          UNION ALL SELECT 3, 'DEP_NOMINATIF', 'Update Nominatif Deposito', 'sp_update_dep_nominatif'
          UNION ALL SELECT 4, 'KRE_NOMINATIF_NEW', 'Update Nominatif Kredit', 'sp_update_kre_nominatif_new'
          UNION ALL SELECT 5, 'ABA_NOMINATIF', 'Update Nominatif Antar Bank Aktiva', 'sp_update_aba_nominatif'
          UNION ALL SELECT 6, 'BUNGA_DEP_DAILY', 'Proses Bunga Deposito Harian', 'sp_proses_bunga_deposito_daily'
          UNION ALL SELECT 7, 'PYAD_DAILY', 'Accrual Bunga Kredit Harian', 'sp_update_accru_kredit_harian'
          UNION ALL SELECT 8, 'KRE_AUTODEBET', 'Autodebet Angsuran Kredit', 'sp_run_autodebet_daily') p
   WHERE k.kode_kantor = k.kode_cabang;
  INSERT INTO vasko_monitor_proses (tgl_trans, kode_kantor, proses, nama_proses, script_sp, persen_gauge, last_no_rek, last_update)
  SELECT v_eom, k.kode_kantor, p.proses, p.nama, p.sp, 100, '', TIMESTAMP(v_eom, '23:00:00') + INTERVAL p.urut * 3 MINUTE
    FROM app_kode_kantor k
    JOIN (SELECT 1 AS urut, 'EOM_NERACA' AS proses, 'Tutup Buku Bulanan Neraca' AS nama, 'CALL sp_eom_neraca()' AS sp
          UNION ALL SELECT 2, 'EOM_BUNGA_TAB', 'Posting Bunga Tabungan Bulanan', 'CALL sp_eom_bunga_tabungan()'
          UNION ALL SELECT 3, 'EOM_PPAP', 'Pembentukan PPAP Bulanan', 'CALL sp_eom_ppap()') p
   WHERE k.kode_kantor = k.kode_cabang;
  INSERT INTO vasko_monitor_proses (tgl_trans, kode_kantor, proses, nama_proses, script_sp, persen_gauge, last_no_rek, last_update)
  SELECT CURDATE(), k.kode_kantor, p.proses, p.nama, CONCAT('CALL ', p.sp, '(''', CURDATE(), ''',''', k.kode_kantor, ''')'),
         p.persen, COALESCE((SELECT MIN(no_rekening) FROM kredit t WHERE t.kode_kantor = k.kode_kantor), ''), NOW()
    FROM app_kode_kantor k
    JOIN (SELECT 'KRE_MONITOR_KWS' AS proses, 'Update Monitoring Kolektibilitas Kredit' AS nama,
                 'sp_update_kre_monitoring_kws' AS sp, 45 AS persen
          UNION ALL SELECT 'DEP_NOMINATIF', 'Update Nominatif Deposito', 'sp_update_dep_nominatif', 80) p
   WHERE k.kode_kantor = k.kode_cabang AND CURDATE() > p_L;
  INSERT INTO sys_proses_daily (id, tanggal, kode_cabang, status, waktu_mulai, waktu_selesai)
  SELECT proses, tgl_trans, kode_kantor, 'SELESAI', last_update - INTERVAL 1 MINUTE, last_update
    FROM vasko_monitor_proses WHERE persen_gauge >= 100;

  -- job queue: finished jobs of the last close and one job that failed
  DELETE FROM sys_jobtodo;
  INSERT INTO sys_jobtodo (modul, job_todo, is_done, created, last_execute, max_timeout, connection_id)
  SELECT 'NS', CONCAT('CALL ', DATABASE(), '.sp_update_saldo_neraca(''', p_L, ''',''', kode_kantor, ''')'), 1,
         TIMESTAMP(p_L, '20:55:00'), TIMESTAMP(p_L, '21:00:00'), '05:00:00', 0
    FROM app_kode_kantor WHERE kode_kantor = kode_cabang;
  INSERT INTO sys_jobtodo (modul, job_todo, is_done, created, last_execute, max_timeout, connection_id)
  VALUES ('KRE', CONCAT('CALL ', DATABASE(), '.sp_update_kre_nominatif_new(''', p_L, ''',''001'')'), 1,
          TIMESTAMP(p_L, '21:10:00'), TIMESTAMP(p_L, '21:11:00'), '05:00:00', 0),
         ('TAB', CONCAT('CALL ', DATABASE(), '.sp_hitung_bunga_tabungan_lama(''', p_L, ''')'), 2,
          TIMESTAMP(p_L, '21:20:00'), NOW(), '05:00:00', 0);
  INSERT INTO vasko_logbin (waktu, source_bin, AppVer, error_msg)
  VALUES (CONCAT(p_L, ' 21:20:01'), CONCAT('CALL ', DATABASE(), '.sp_hitung_bunga_tabungan_lama(''', p_L, ''')'), 'JOBTODO',
          CONCAT('PROCEDURE ', DATABASE(), '.sp_hitung_bunga_tabungan_lama does not exist'));
END$$

-- ------------------------------------------------------------------ injected imbalances
-- Breaks one product of office p_kantor on the last day of the books, for
-- tests of the EOD checks:
--   tab, dep, kre, pyad, provisi, ati, aba, abp, hak: a product transaction
--     without its journal (only that product's nominative moves);
--   kas_teller: teller cash left in the till (must-be-zero teller balance);
--   neraca: a journal line without its counter line (aktiva <> pasiva).
CREATE PROCEDURE demo_inject_imbalance(p_nama VARCHAR(20), p_kantor CHAR(3))
BEGIN
  DECLARE v_tgl DATE DEFAULT (SELECT MAX(tgl_trans) FROM transaksi_master);
  DECLARE v_rek VARCHAR(20);
  DECLARE v_id BIGINT;
  CASE p_nama
    WHEN 'tab' THEN
      SET v_rek = (SELECT MIN(no_rekening) FROM tabung WHERE kode_kantor = p_kantor);
      INSERT INTO tabtrans (no_rekening, tgl_trans, kode_trans, my_kode_trans, pokok, keterangan, kode_kantor, userid)
      VALUES (v_rek, v_tgl, '101', 100, 1000000, 'SETORAN TANPA JURNAL', p_kantor, 'teller');
    WHEN 'dep' THEN
      SET v_rek = (SELECT MIN(no_rekening) FROM deposito WHERE kode_kantor = p_kantor AND abp = 0);
      INSERT INTO deptrans (no_rekening, tgl_trans, kode_trans, my_kode_trans, pokok_trans, keterangan)
      VALUES (v_rek, v_tgl, '101', 100, 5000000, 'PENEMPATAN TANPA JURNAL');
    WHEN 'abp' THEN
      SET v_rek = (SELECT MIN(no_rekening) FROM deposito WHERE kode_kantor = p_kantor AND abp = 1);
      INSERT INTO deptrans (no_rekening, tgl_trans, kode_trans, my_kode_trans, pokok_trans, keterangan)
      VALUES (v_rek, v_tgl, '101', 100, 7000000, 'PENEMPATAN ABP TANPA JURNAL');
    WHEN 'kre' THEN
      SET v_rek = (SELECT MIN(no_rekening) FROM kredit WHERE kode_kantor = p_kantor AND status_kredit = 'AKTIF');
      INSERT INTO kretrans (no_rekening, tgl_trans, kode_trans, my_kode_trans, pokok, keterangan)
      VALUES (v_rek, v_tgl, '300', 300, 750000, 'ANGSURAN TANPA JURNAL');
    WHEN 'pyad' THEN
      SET v_rek = (SELECT MIN(no_rekening) FROM kredit WHERE kode_kantor = p_kantor AND status_kredit = 'AKTIF');
      INSERT INTO kretrans (no_rekening, tgl_trans, kode_trans, my_kode_trans, bunga, keterangan)
      VALUES (v_rek, v_tgl, '400', 400, 125000, 'ACCRUAL TANPA JURNAL');
    WHEN 'provisi' THEN
      SET v_rek = (SELECT MIN(no_rekening) FROM kredit WHERE kode_kantor = p_kantor);
      INSERT INTO kre_accru_kyd (no_rekening, kode_kantor, tgl_trans, my_kode_trans, provisi, adm_lainnya, biaya)
      VALUES (v_rek, p_kantor, v_tgl, 200, 50000, 0, 0);
    WHEN 'ati' THEN
      SET v_rek = (SELECT MIN(inventaris_id) FROM inventaris WHERE kode_kantor = p_kantor);
      INSERT INTO invtrans (inventaris_id, tgl_trans, my_kode_trans, pokok, keterangan)
      VALUES (v_rek, v_tgl, 200, 100000, 'PENYUSUTAN TANPA JURNAL');
    WHEN 'aba' THEN
      SET v_rek = (SELECT MIN(no_rekening) FROM aba WHERE kode_kantor = p_kantor);
      INSERT INTO abatrans (no_rekening, tgl_trans, my_kode_trans, giro_pokok, tab_pokok, dep_pokok, keterangan)
      VALUES (v_rek, v_tgl, 100, 2000000, 0, 0, 'SETORAN TANPA JURNAL');
    WHEN 'hak' THEN
      INSERT INTO haktrans (kode_kantor, kode_kantor_lawan, tgl_trans, jumlah, keterangan)
      VALUES (p_kantor, p_kantor, v_tgl, 1000000, 'SETORAN ANTAR KANTOR TANPA JURNAL');
    WHEN 'kas_teller' THEN
      SET v_id = (SELECT MAX(trans_id) + 1 FROM transaksi_master);
      INSERT INTO transaksi_master (trans_id, kode_jurnal, no_bukti, tgl_trans, uraian, modul_id_source, kode_kantor,
                                    kode_cabang, cost_center, waktu, userid)
      SELECT v_id, 'TAB', CONCAT('TAB/', p_kantor, '/X', v_id), v_tgl, 'PENDAPATAN TUNAI BELUM DISETOR', 'GL', p_kantor,
             kode_cabang, p_kantor, NOW(), 'teller'
        FROM app_kode_kantor WHERE kode_kantor = p_kantor;
      INSERT INTO transaksi_detail (master_id, kode_perk, debet, kredit, keterangan)
      VALUES (v_id, '10102', 1000000, 0, 'PENDAPATAN TUNAI BELUM DISETOR'),
             (v_id, '40301', 0, 1000000, 'PENDAPATAN TUNAI BELUM DISETOR');
      CALL sp_rebuild_neraca_saldo(v_tgl, v_tgl, '*');
    WHEN 'neraca' THEN
      SET v_id = (SELECT MAX(trans_id) + 1 FROM transaksi_master);
      INSERT INTO transaksi_master (trans_id, kode_jurnal, no_bukti, tgl_trans, uraian, modul_id_source, kode_kantor,
                                    kode_cabang, cost_center, waktu, userid)
      SELECT v_id, 'UMUM', CONCAT('UMUM/', p_kantor, '/X', v_id), v_tgl, 'JURNAL TIDAK SEIMBANG', 'GL', p_kantor,
             kode_cabang, p_kantor, NOW(), 'system'
        FROM app_kode_kantor WHERE kode_kantor = p_kantor;
      INSERT INTO transaksi_detail (master_id, kode_perk, debet, kredit, keterangan)
      VALUES (v_id, '10101', 1000000, 0, 'JURNAL TIDAK SEIMBANG');
      CALL sp_rebuild_neraca_saldo(v_tgl, v_tgl, '*');
    ELSE
      SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'unknown imbalance';
  END CASE;
END$$

DELIMITER ;
