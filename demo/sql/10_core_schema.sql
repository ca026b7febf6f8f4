-- Core-banking schema of one installation (loaded into the current database).
-- Every table is created in the database selected by the loader, so the same
-- file builds rwn_online and rwn_cabang2.
--
-- Column names avoid clashes with the unqualified columns of the console's
-- joined queries: kredit has no tgl_trans/my_kode_trans/pokok/bunga/kode_trans,
-- deposito no *_trans columns, aba no *_pokok columns, inventaris no pokok,
-- transaksi_master no debet/kredit, transaksi_detail and perkiraan no
-- tgl_trans/kode_jurnal/kode_kantor.

SET NAMES utf8mb4;

-- ---------------------------------------------------------------- bank, offices
CREATE TABLE setup (
  id            INT NOT NULL PRIMARY KEY,
  nama          VARCHAR(100) NOT NULL,
  alamat        VARCHAR(200) NOT NULL DEFAULT '',
  kota          VARCHAR(50)  NOT NULL DEFAULT '',
  telp          VARCHAR(30)  NOT NULL DEFAULT '',
  fax           VARCHAR(30)  NOT NULL DEFAULT '',
  sandi_bpr     VARCHAR(10)  NOT NULL DEFAULT ''
) ENGINE=InnoDB;

CREATE TABLE app_kode_kantor (
  kode_kantor   CHAR(3) NOT NULL PRIMARY KEY,
  kode_cabang   CHAR(3) NOT NULL,
  kode_area     CHAR(3) NOT NULL DEFAULT '01',
  sandi_cabang  CHAR(3) NOT NULL,
  nama_kantor   VARCHAR(50) NOT NULL,
  alamat        VARCHAR(100) NOT NULL DEFAULT '',
  tipe_kantor   VARCHAR(10) NOT NULL DEFAULT 'KAS',
  nama_database VARCHAR(50) NOT NULL DEFAULT '',
  flg_aktif     TINYINT NOT NULL DEFAULT 1,
  user_id_trans INT NOT NULL DEFAULT 1,
  KEY k_cabang (kode_cabang)
) ENGINE=InnoDB;

-- End-of-day state per office (read through vbpr_status_eod).
CREATE TABLE sys_eod_status (
  kode_kantor   CHAR(3) NOT NULL PRIMARY KEY,
  last_eod      DATE NULL,
  tgl_mulai     DATE NULL,
  flg_eod       TINYINT NOT NULL DEFAULT 0,
  last_proses   DATETIME NULL,
  user_id       VARCHAR(73) NOT NULL DEFAULT ''
) ENGINE=InnoDB;

-- ---------------------------------------------------------------- users
CREATE TABLE `user` (
  user_id             INT NOT NULL PRIMARY KEY,
  `user`              VARCHAR(30) NOT NULL,
  `password`          CHAR(32) NOT NULL,
  nama                VARCHAR(60) NOT NULL,
  `level`             CHAR(1) NOT NULL DEFAULT '3',
  kd_cabang           CHAR(3) NOT NULL,
  flg_block           CHAR(1) NOT NULL DEFAULT 'N',
  tgl_expired         DATE NULL,
  user_id_induk       INT NULL,
  reg_id_gcm          VARCHAR(255) NOT NULL DEFAULT '',
  sound               VARCHAR(50) NOT NULL DEFAULT '',
  fcm_token           VARCHAR(255) NOT NULL DEFAULT '',
  email               VARCHAR(100) NOT NULL DEFAULT '',
  kode_perk_kas       VARCHAR(20) NOT NULL DEFAULT '',
  kode_perk_kas_utama VARCHAR(20) NOT NULL DEFAULT '',
  user_code           CHAR(1) NOT NULL DEFAULT '1',
  group_menu          VARCHAR(20) NOT NULL DEFAULT '',
  jabatan             VARCHAR(60) NOT NULL DEFAULT '',
  penerimaan          DECIMAL(18,2) NOT NULL DEFAULT 0,
  pengeluaran         DECIMAL(18,2) NOT NULL DEFAULT 0,
  penerimaan_ob       DECIMAL(18,2) NOT NULL DEFAULT 0,
  pengeluaran_ob      DECIMAL(18,2) NOT NULL DEFAULT 0,
  ip_address          VARCHAR(50) NOT NULL DEFAULT '',
  flag                TINYINT NOT NULL DEFAULT 0,
  UNIQUE KEY u_user (`user`)
) ENGINE=InnoDB;

CREATE TABLE user_password (
  id          INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  `user`      VARCHAR(30) NOT NULL,
  `password`  CHAR(32) NOT NULL DEFAULT '',
  tgl_ganti   DATE NULL,
  tgl_expired DATE NULL,
  KEY k_user (`user`)
) ENGINE=InnoDB;

-- Authorisers (same user_id as `user`; flg_block 0 = active).
CREATE TABLE bpr_user (
  user_id        INT NOT NULL PRIMARY KEY,
  user_name      VARCHAR(30) NOT NULL,
  `password`     CHAR(32) NOT NULL,
  nama_lengkap   VARCHAR(60) NOT NULL,
  kode_kantor    CHAR(3) NOT NULL,
  divisi_id      VARCHAR(20) NOT NULL DEFAULT '',
  penerimaan     DECIMAL(18,2) NOT NULL DEFAULT 0,
  pengeluaran    DECIMAL(18,2) NOT NULL DEFAULT 0,
  penerimaan_ob  DECIMAL(18,2) NOT NULL DEFAULT 0,
  pengeluaran_ob DECIMAL(18,2) NOT NULL DEFAULT 0,
  kode_perk_kas  VARCHAR(20) NOT NULL DEFAULT '',
  ip_address     VARCHAR(50) NOT NULL DEFAULT '',
  email          VARCHAR(50) NOT NULL DEFAULT '',
  no_hp          VARCHAR(50) NOT NULL DEFAULT '',
  tgl_expired    DATE NULL,
  otorisator_id  INT NOT NULL DEFAULT 0,
  flg_block      TINYINT NOT NULL DEFAULT 0,
  user_id_induk  INT NULL,
  KEY k_name (user_name)
) ENGINE=InnoDB;

CREATE TABLE bpr_user_otorisasi (
  user_id INT NOT NULL,
  jenis   VARCHAR(50) NOT NULL,
  PRIMARY KEY (user_id, jenis)
) ENGINE=InnoDB;

CREATE TABLE new_menu (
  id        INT NOT NULL PRIMARY KEY,
  nama_menu VARCHAR(100) NOT NULL,
  modul     VARCHAR(20) NOT NULL DEFAULT '',
  `public`  CHAR(1) NOT NULL DEFAULT '0'
) ENGINE=InnoDB;

-- ---------------------------------------------------------------- system tables
CREATE TABLE parameter (
  id         VARCHAR(60) NOT NULL PRIMARY KEY,
  `value`    VARCHAR(255) NULL,
  keterangan VARCHAR(255) NOT NULL DEFAULT ''
) ENGINE=InnoDB;

CREATE TABLE hari_libur (
  id         INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  tgl        DATE NOT NULL,
  keterangan VARCHAR(50) NOT NULL DEFAULT '',
  KEY k_tgl (tgl)
) ENGINE=InnoDB;

CREATE TABLE user_log (
  id      BIGINT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  `user`  VARCHAR(30) NOT NULL,
  kd_menu VARCHAR(60) NOT NULL DEFAULT '',
  waktu   DATETIME NOT NULL,
  ket     TEXT NULL,
  ip      VARCHAR(50) NULL,
  AppVer  VARCHAR(20) NULL,
  KEY k_user_waktu (`user`, waktu),
  KEY k_waktu (waktu)
) ENGINE=InnoDB;

CREATE TABLE vasko_logbin (
  id         BIGINT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  waktu      VARCHAR(20) NOT NULL DEFAULT '',
  source_bin LONGTEXT NULL,
  AppVer     VARCHAR(20) NULL,
  error_msg  TEXT NULL
) ENGINE=InnoDB;

CREATE TABLE table_change_log (
  id        BIGINT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  user_id   VARCHAR(30) NOT NULL DEFAULT '',
  nama_table VARCHAR(64) NOT NULL,
  waktu     DATETIME NOT NULL,
  ket       TEXT NULL,
  AppVer    VARCHAR(20) NULL,
  KEY k_waktu (waktu)
) ENGINE=InnoDB;

CREATE TABLE daftar_dblock (
  id            INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  key_name      VARCHAR(100) NOT NULL,
  status        CHAR(1) NOT NULL DEFAULT 'Y',
  user_id       VARCHAR(20) NOT NULL DEFAULT '',
  waktu         DATETIME NULL,
  computer_name VARCHAR(100) NOT NULL DEFAULT '',
  computer_ip   VARCHAR(50) NOT NULL DEFAULT '',
  computer_user VARCHAR(100) NOT NULL DEFAULT '',
  connection_id INT NOT NULL DEFAULT 0,
  KEY k_key (key_name)
) ENGINE=InnoDB;

CREATE TABLE flg_otorisasi (
  id         INT NOT NULL PRIMARY KEY,
  user_id    VARCHAR(20) NOT NULL,
  modul      VARCHAR(50) NOT NULL,
  ip         VARCHAR(50) NOT NULL DEFAULT 'NA',
  pesan      TEXT NULL,
  subject    VARCHAR(255) NOT NULL DEFAULT '',
  tgl        DATE NOT NULL,
  jam        TIME NULL,
  otorisasi  CHAR(1) NOT NULL DEFAULT '0',
  keterangan TEXT NULL,
  KEY k_inbox (user_id, tgl, otorisasi)
) ENGINE=InnoDB;

-- Counter behind get_auto_next_id().
CREATE TABLE sys_auto_id (
  schema_name VARCHAR(64) NOT NULL,
  table_name  VARCHAR(64) NOT NULL,
  last_id     BIGINT NOT NULL,
  PRIMARY KEY (schema_name, table_name)
) ENGINE=InnoDB;

CREATE TABLE log_support (
  id         BIGINT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  aksi       VARCHAR(50) NOT NULL DEFAULT '',
  tabel      VARCHAR(130) NOT NULL DEFAULT '',
  sql_excute LONGTEXT NULL,
  no_rfm     VARCHAR(50) NOT NULL DEFAULT '',
  otorisasi  VARCHAR(20) NOT NULL DEFAULT '',
  userid     VARCHAR(20) NOT NULL DEFAULT '',
  waktu      TIMESTAMP NOT NULL DEFAULT CURRENT_TIMESTAMP
) ENGINE=InnoDB;

CREATE TABLE sys_tabel_support (
  db         VARCHAR(64) NOT NULL,
  nama_tabel VARCHAR(64) NOT NULL,
  flg_aktif  TINYINT NOT NULL DEFAULT 1,
  PRIMARY KEY (db, nama_tabel)
) ENGINE=InnoDB;

CREATE TABLE app_support (
  id            INT NOT NULL PRIMARY KEY,
  con_name      VARCHAR(50) NOT NULL DEFAULT '',
  con_host      VARCHAR(100) NOT NULL DEFAULT '',
  con_port      VARCHAR(10) NOT NULL DEFAULT '3306',
  con_user      VARCHAR(255) NOT NULL DEFAULT '',
  con_pass      VARCHAR(255) NOT NULL DEFAULT '',
  con_db_cbs    VARCHAR(64) NOT NULL DEFAULT '',
  con_db_slik   VARCHAR(64) NOT NULL DEFAULT '',
  con_db_apolo  VARCHAR(64) NOT NULL DEFAULT '',
  con_db_obox   VARCHAR(64) NOT NULL DEFAULT '',
  con_db_report VARCHAR(64) NOT NULL DEFAULT '',
  flg_aktif     TINYINT NOT NULL DEFAULT 1
) ENGINE=InnoDB;

CREATE TABLE backup_list_table (
  table_schema VARCHAR(64) NOT NULL,
  table_name   VARCHAR(64) NOT NULL,
  ASSIGN_CRM   TINYINT NOT NULL DEFAULT 0,
  PRIMARY KEY (table_schema, table_name)
) ENGINE=InnoDB;

CREATE TABLE sys_pesan (
  id        BIGINT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  user_id   VARCHAR(20) NOT NULL DEFAULT '0',
  waktu     DATETIME NOT NULL,
  subject   VARCHAR(255) NOT NULL DEFAULT '',
  pesan     LONGTEXT NULL,
  email_to  VARCHAR(255) NOT NULL DEFAULT '',
  via_email TINYINT NOT NULL DEFAULT 0,
  flg_aktif TINYINT NOT NULL DEFAULT 1,
  flg_kirim TINYINT NOT NULL DEFAULT 0,
  tgl_kirim DATETIME NULL
) ENGINE=InnoDB;

-- ---------------------------------------------------------------- jobs and processes
CREATE TABLE sys_jobtodo (
  id            BIGINT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  modul         CHAR(3) NOT NULL DEFAULT '',
  job_todo      VARCHAR(250) NOT NULL,
  is_done       SMALLINT NOT NULL DEFAULT 0,
  created       DATETIME NULL,
  last_execute  DATETIME NULL,
  no_rekening   VARCHAR(25) NOT NULL DEFAULT '',
  key_proses    VARCHAR(50) NOT NULL DEFAULT '',
  max_timeout   TIME NULL,
  connection_id INT NULL,
  KEY k_done (is_done)
) ENGINE=InnoDB;

CREATE TABLE vasko_monitor_proses (
  id           INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  tgl_trans    DATE NOT NULL,
  kode_kantor  CHAR(4) NOT NULL,
  proses       VARCHAR(50) NOT NULL,
  nama_proses  VARCHAR(303) NOT NULL DEFAULT '',
  script_sp    VARCHAR(271) NOT NULL DEFAULT '',
  persen_gauge DOUBLE NOT NULL DEFAULT 0,
  last_no_rek  VARCHAR(25) NOT NULL DEFAULT '',
  last_update  DATETIME NULL,
  UNIQUE KEY u_proses (tgl_trans, kode_kantor, proses)
) ENGINE=InnoDB;

CREATE TABLE sys_proses_daily (
  id            VARCHAR(50) NOT NULL,
  tanggal       DATE NOT NULL,
  kode_cabang   CHAR(3) NOT NULL,
  status        VARCHAR(10) NOT NULL DEFAULT 'SELESAI',
  waktu_mulai   DATETIME NULL,
  waktu_selesai DATETIME NULL,
  PRIMARY KEY (id, tanggal, kode_cabang)
) ENGINE=InnoDB;

-- ---------------------------------------------------------------- ledger
CREATE TABLE perkiraan (
  kode_perk  VARCHAR(20) NOT NULL PRIMARY KEY,
  nama_perk  VARCHAR(100) NOT NULL,
  G_OR_D     CHAR(1) NOT NULL,
  d_or_k     CHAR(1) NOT NULL,
  type_perk  VARCHAR(20) NOT NULL,
  level_perk TINYINT NOT NULL DEFAULT 1,
  kode_induk VARCHAR(20) NOT NULL DEFAULT ''
) ENGINE=InnoDB;

CREATE TABLE transaksi_master (
  trans_id        BIGINT NOT NULL PRIMARY KEY,
  kode_jurnal     VARCHAR(5) NOT NULL,
  no_bukti        VARCHAR(30) NOT NULL DEFAULT '',
  tgl_trans       DATE NOT NULL,
  uraian          VARCHAR(255) NOT NULL DEFAULT '',
  modul_id_source VARCHAR(5) NOT NULL DEFAULT '',
  trans_id_source VARCHAR(30) NOT NULL DEFAULT '',
  kode_kantor     CHAR(3) NOT NULL,
  kode_cabang     CHAR(3) NOT NULL,
  cost_center     VARCHAR(5) NOT NULL DEFAULT '',
  waktu           DATETIME NULL,
  userid          VARCHAR(20) NOT NULL DEFAULT '',
  verifikasi      CHAR(1) NOT NULL DEFAULT '1',
  KEY k_tgl (tgl_trans, kode_kantor),
  KEY k_kantor (kode_kantor, tgl_trans),
  KEY k_jurnal (kode_jurnal, tgl_trans)
) ENGINE=InnoDB;

CREATE TABLE transaksi_detail (
  trans_id   BIGINT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  master_id  BIGINT NOT NULL,
  kode_perk  VARCHAR(20) NOT NULL,
  debet      DECIMAL(18,2) NOT NULL DEFAULT 0,
  kredit     DECIMAL(18,2) NOT NULL DEFAULT 0,
  keterangan VARCHAR(255) NOT NULL DEFAULT '',
  KEY k_master (master_id),
  KEY k_perk (kode_perk, master_id)
) ENGINE=InnoDB;

-- Stored daily report balances (one row per office, date and detail account).
CREATE TABLE neraca_saldo (
  tgl_laporan   DATE NOT NULL,
  kode_kantor   CHAR(3) NOT NULL,
  kode_perk     VARCHAR(20) NOT NULL,
  saldo_awal    DECIMAL(18,2) NOT NULL DEFAULT 0,
  mutasi_debet  DECIMAL(18,2) NOT NULL DEFAULT 0,
  mutasi_kredit DECIMAL(18,2) NOT NULL DEFAULT 0,
  saldo_akhir   DECIMAL(18,2) NOT NULL DEFAULT 0,
  PRIMARY KEY (kode_kantor, tgl_laporan, kode_perk),
  KEY k_tgl (tgl_laporan)
) ENGINE=InnoDB;

-- ---------------------------------------------------------------- customers
CREATE TABLE nasabah (
  nasabah_id    VARCHAR(15) NOT NULL PRIMARY KEY,
  nama_nasabah  VARCHAR(60) NOT NULL,
  alamat        VARCHAR(100) NOT NULL DEFAULT '',
  kota          VARCHAR(40) NOT NULL DEFAULT '',
  telpon        VARCHAR(20) NOT NULL DEFAULT '',
  hp            VARCHAR(20) NOT NULL DEFAULT '',
  no_id         VARCHAR(20) NOT NULL DEFAULT '',
  tgl_lahir     DATE NULL,
  kode_kantor   CHAR(3) NOT NULL,
  tgl_register  DATE NULL
) ENGINE=InnoDB;

-- ---------------------------------------------------------------- savings
CREATE TABLE tab_produk (
  kode_produk CHAR(3) NOT NULL PRIMARY KEY,
  deskripsi   VARCHAR(50) NOT NULL,
  kode_perk   VARCHAR(20) NOT NULL
) ENGINE=InnoDB;

CREATE TABLE tabung (
  no_rekening    VARCHAR(20) NOT NULL PRIMARY KEY,
  nasabah_id     VARCHAR(15) NOT NULL,
  kode_kantor    CHAR(3) NOT NULL,
  kode_produk    CHAR(3) NOT NULL,
  tgl_registrasi DATE NOT NULL,
  status         TINYINT NOT NULL DEFAULT 1,
  verifikasi     CHAR(1) NOT NULL DEFAULT '1',
  suku_bunga     DECIMAL(6,2) NOT NULL DEFAULT 0,
  KEY k_kantor (kode_kantor)
) ENGINE=InnoDB;

CREATE TABLE tabtrans (
  tabtrans_id   BIGINT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  no_rekening   VARCHAR(20) NOT NULL,
  tgl_trans     DATE NOT NULL,
  kode_trans    VARCHAR(5) NOT NULL,
  my_kode_trans SMALLINT NOT NULL,
  pokok         DECIMAL(18,2) NOT NULL DEFAULT 0,
  keterangan    VARCHAR(100) NOT NULL DEFAULT '',
  trans_id      BIGINT NULL,
  kode_kantor   CHAR(3) NOT NULL,
  userid        VARCHAR(20) NOT NULL DEFAULT '',
  KEY k_rek (no_rekening, tgl_trans),
  KEY k_tgl (tgl_trans)
) ENGINE=InnoDB;

CREATE TABLE tab_blokir_titipan (
  id               INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  no_rekening      VARCHAR(20) NOT NULL,
  tgl_blokir       DATE NOT NULL,
  jenis_blokir     VARCHAR(30) NOT NULL,
  jumlah           DECIMAL(18,2) NOT NULL DEFAULT 0,
  jumlah_penarikan DECIMAL(18,2) NOT NULL DEFAULT 0,
  keterangan       VARCHAR(100) NOT NULL DEFAULT '',
  KEY k_rek (no_rekening)
) ENGINE=InnoDB;

CREATE TABLE tab_auto_debet_buka_blokir (
  id                 INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  no_rekening_kredit VARCHAR(20) NOT NULL,
  tgl_buka           DATE NOT NULL,
  tgl_expired        DATE NOT NULL,
  KEY k_rek (no_rekening_kredit)
) ENGINE=InnoDB;

CREATE TABLE tab_non_auto_debet (
  no_rekening_kredit VARCHAR(20) NOT NULL PRIMARY KEY,
  keterangan         VARCHAR(100) NOT NULL DEFAULT ''
) ENGINE=InnoDB;

-- ---------------------------------------------------------------- deposits
CREATE TABLE dep_produk (
  kode_produk    CHAR(3) NOT NULL PRIMARY KEY,
  deskripsi      VARCHAR(50) NOT NULL,
  jkw            INT NOT NULL,
  kode_perk      VARCHAR(20) NOT NULL,
  kode_perk_bmhd VARCHAR(20) NOT NULL,
  kode_perk_bunga VARCHAR(20) NOT NULL
) ENGINE=InnoDB;

CREATE TABLE deposito (
  no_rekening    VARCHAR(20) NOT NULL PRIMARY KEY,
  nasabah_id     VARCHAR(15) NOT NULL,
  kode_kantor    CHAR(3) NOT NULL,
  kode_produk    CHAR(3) NOT NULL,
  tgl_registrasi DATE NOT NULL,
  jkw            INT NOT NULL,
  tgl_jt         DATE NOT NULL,
  jml_deposito   DECIMAL(18,2) NOT NULL,
  suku_bunga     DECIMAL(6,2) NOT NULL,
  abp            TINYINT NOT NULL DEFAULT 0,
  verifikasi     CHAR(1) NOT NULL DEFAULT '1',
  status_aktif   TINYINT NOT NULL DEFAULT 1,
  KEY k_kantor (kode_kantor)
) ENGINE=InnoDB;

CREATE TABLE deptrans (
  deptrans_id      BIGINT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  no_rekening      VARCHAR(20) NOT NULL,
  tgl_trans        DATE NOT NULL,
  kode_trans       VARCHAR(5) NOT NULL,
  my_kode_trans    SMALLINT NOT NULL,
  pokok_trans      DECIMAL(18,2) NOT NULL DEFAULT 0,
  bunga_trans      DECIMAL(18,2) NOT NULL DEFAULT 0,
  bunga_trans_bmhd DECIMAL(18,2) NOT NULL DEFAULT 0,
  pajak_trans      DECIMAL(18,2) NOT NULL DEFAULT 0,
  keterangan       VARCHAR(100) NOT NULL DEFAULT '',
  trans_id         BIGINT NULL,
  KEY k_rek (no_rekening, tgl_trans),
  KEY k_tgl (tgl_trans)
) ENGINE=InnoDB;

-- ---------------------------------------------------------------- loans
CREATE TABLE kre_produk (
  kode_produk CHAR(3) NOT NULL PRIMARY KEY,
  deskripsi   VARCHAR(50) NOT NULL,
  kode_perk   VARCHAR(20) NOT NULL
) ENGINE=InnoDB;

CREATE TABLE kre_kode_integrasi (
  kode_integrasi VARCHAR(5) NOT NULL PRIMARY KEY,
  deskripsi      VARCHAR(50) NOT NULL
) ENGINE=InnoDB;

CREATE TABLE kre_type_kredit (
  type_kredit VARCHAR(5) NOT NULL PRIMARY KEY,
  deskripsi   VARCHAR(50) NOT NULL
) ENGINE=InnoDB;

CREATE TABLE kre_jenis_agunan (
  jenis_agunan VARCHAR(5) NOT NULL PRIMARY KEY,
  deskripsi    VARCHAR(50) NOT NULL
) ENGINE=InnoDB;

CREATE TABLE kre_ikatan_hukum (
  ikatan_agunan VARCHAR(5) NOT NULL PRIMARY KEY,
  deskripsi     VARCHAR(50) NOT NULL
) ENGINE=InnoDB;

CREATE TABLE kre_kode_group2 (
  kode_group2      VARCHAR(5) NOT NULL PRIMARY KEY,
  deskripsi_group2 VARCHAR(50) NOT NULL
) ENGINE=InnoDB;

CREATE TABLE kre_kode_group3 (
  kode_group3      VARCHAR(5) NOT NULL PRIMARY KEY,
  deskripsi_group3 VARCHAR(50) NOT NULL
) ENGINE=InnoDB;

CREATE TABLE kredit (
  no_rekening           VARCHAR(20) NOT NULL PRIMARY KEY,
  no_alternatif         VARCHAR(20) NOT NULL DEFAULT '',
  nasabah_id            VARCHAR(15) NOT NULL,
  kode_kantor           CHAR(3) NOT NULL,
  kode_produk           CHAR(3) NOT NULL,
  kode_integrasi        VARCHAR(5) NOT NULL DEFAULT '',
  type_kredit           VARCHAR(5) NOT NULL DEFAULT '',
  tgl_registrasi        DATE NOT NULL,
  tgl_realisasi         DATE NOT NULL,
  tgl_jatuh_tempo       DATE NOT NULL,
  jangka_waktu          INT NOT NULL,
  kode_satuan_waktu     CHAR(1) NOT NULL DEFAULT 'B',
  jml_pinjaman          DECIMAL(18,2) NOT NULL,
  suku_bunga_per_tahun  DECIMAL(6,2) NOT NULL,
  angsuran_pokok        DECIMAL(18,2) NOT NULL DEFAULT 0,
  angsuran_bunga        DECIMAL(18,2) NOT NULL DEFAULT 0,
  jml_provisi           DECIMAL(18,2) NOT NULL DEFAULT 0,
  jml_adm               DECIMAL(18,2) NOT NULL DEFAULT 0,
  jml_biaya_transaksi   DECIMAL(18,2) NOT NULL DEFAULT 0,
  norek_tabungan        VARCHAR(20) NOT NULL DEFAULT '',
  verifikasi            CHAR(1) NOT NULL DEFAULT '1',
  status_kredit         VARCHAR(20) NOT NULL DEFAULT 'AKTIF',
  ayda                  TINYINT NOT NULL DEFAULT 0,
  tgl_ayda              DATE NULL,
  debius                TINYINT NOT NULL DEFAULT 0,
  tgl_debius            DATE NULL,
  kolek_bi              TINYINT NOT NULL DEFAULT 1,
  no_rekening_old       VARCHAR(20) NOT NULL DEFAULT '',
  no_rekening_old_kolek VARCHAR(20) NOT NULL DEFAULT '',
  jenis_agunan          VARCHAR(5) NOT NULL DEFAULT '',
  ikatan_agunan         VARCHAR(5) NOT NULL DEFAULT '',
  deskripsi_agunan      VARCHAR(150) NOT NULL DEFAULT '',
  kode_group2           VARCHAR(5) NOT NULL DEFAULT '',
  kode_group3           VARCHAR(5) NOT NULL DEFAULT '',
  nama_so               VARCHAR(50) NOT NULL DEFAULT '',
  KEY k_kantor (kode_kantor),
  KEY k_nasabah (nasabah_id)
) ENGINE=InnoDB;

-- my_kode_trans: 100 realisasi, 300 angsuran, 400 accrual bunga (PYAD),
-- 500 PYAD terbayar, 600 pembentukan PPAP, 700 AYDA (kode_trans 385 ambil
-- alih, 710 jual), 800 hapus buku, 900 penerimaan kredit hapus buku.
CREATE TABLE kretrans (
  kretrans_id   BIGINT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  no_rekening   VARCHAR(20) NOT NULL,
  tgl_trans     DATE NOT NULL,
  kode_trans    VARCHAR(5) NOT NULL,
  my_kode_trans SMALLINT NOT NULL,
  angsuran_ke   INT NOT NULL DEFAULT 0,
  pokok         DECIMAL(18,2) NOT NULL DEFAULT 0,
  bunga         DECIMAL(18,2) NOT NULL DEFAULT 0,
  denda         DECIMAL(18,2) NOT NULL DEFAULT 0,
  ppap          DECIMAL(18,2) NOT NULL DEFAULT 0,
  keterangan    VARCHAR(100) NOT NULL DEFAULT '',
  trans_id      BIGINT NULL,
  KEY k_rek (no_rekening, tgl_trans),
  KEY k_kode (my_kode_trans, tgl_trans)
) ENGINE=InnoDB;

-- Deferred fees: my_kode_trans 1xx = deferred at disbursement, 2xx = amortised.
CREATE TABLE kre_accru_kyd (
  id            BIGINT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  no_rekening   VARCHAR(20) NOT NULL,
  kode_kantor   CHAR(3) NOT NULL,
  tgl_trans     DATE NOT NULL,
  my_kode_trans SMALLINT NOT NULL,
  provisi       DECIMAL(18,2) NULL DEFAULT 0,
  adm_lainnya   DECIMAL(18,2) NULL DEFAULT 0,
  biaya         DECIMAL(18,2) NULL DEFAULT 0,
  trans_id      BIGINT NULL,
  KEY k_rek (no_rekening),
  KEY k_tgl (tgl_trans)
) ENGINE=InnoDB;

CREATE TABLE status_npl (
  kode_kantor CHAR(3) NOT NULL,
  bulan       TINYINT NOT NULL,
  tahun       SMALLINT NOT NULL,
  no_rekening VARCHAR(20) NOT NULL,
  kolek_bi    TINYINT NOT NULL,
  baki_debet  DECIMAL(18,2) NOT NULL,
  PRIMARY KEY (tahun, bulan, no_rekening),
  KEY k_kantor (kode_kantor, tahun, bulan)
) ENGINE=InnoDB;

CREATE TABLE kpi_kode_group2 (
  kode_kantor  CHAR(3) NOT NULL,
  bulan        TINYINT NOT NULL,
  tahun        SMALLINT NOT NULL,
  kode_group2  VARCHAR(5) NOT NULL,
  jml_fid      DECIMAL(18,2) NOT NULL DEFAULT 0,
  jml_pinjaman DECIMAL(18,2) NOT NULL DEFAULT 0,
  PRIMARY KEY (tahun, bulan, kode_kantor, kode_group2)
) ENGINE=InnoDB;

CREATE TABLE kpi_kode_group3 (
  kode_kantor CHAR(3) NOT NULL,
  bulan       TINYINT NOT NULL,
  tahun       SMALLINT NOT NULL,
  kode_group3 VARCHAR(5) NOT NULL,
  pembayaran  DECIMAL(18,2) NOT NULL DEFAULT 0,
  tunggakan   DECIMAL(18,2) NOT NULL DEFAULT 0,
  tagihan     DECIMAL(18,2) NOT NULL DEFAULT 0,
  PRIMARY KEY (tahun, bulan, kode_kantor, kode_group3)
) ENGINE=InnoDB;

-- ---------------------------------------------------------------- inter-bank, assets, inter-office
CREATE TABLE aba (
  no_rekening VARCHAR(20) NOT NULL PRIMARY KEY,
  kode_kantor CHAR(3) NOT NULL,
  nama_bank   VARCHAR(60) NOT NULL,
  jenis_aba   VARCHAR(10) NOT NULL,
  kode_perk   VARCHAR(20) NOT NULL,
  tgl_mulai   DATE NOT NULL,
  tgl_jt      DATE NULL,
  suku_bunga  DECIMAL(6,2) NOT NULL DEFAULT 0,
  verifikasi  CHAR(1) NOT NULL DEFAULT '1'
) ENGINE=InnoDB;

-- my_kode_trans 100 setoran / bunga, 200 penarikan.
CREATE TABLE abatrans (
  abatrans_id   BIGINT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  no_rekening   VARCHAR(20) NOT NULL,
  tgl_trans     DATE NOT NULL,
  my_kode_trans SMALLINT NOT NULL,
  giro_pokok    DECIMAL(18,2) NOT NULL DEFAULT 0,
  tab_pokok     DECIMAL(18,2) NOT NULL DEFAULT 0,
  dep_pokok     DECIMAL(18,2) NOT NULL DEFAULT 0,
  keterangan    VARCHAR(100) NOT NULL DEFAULT '',
  trans_id      BIGINT NULL,
  KEY k_rek (no_rekening, tgl_trans)
) ENGINE=InnoDB;

CREATE TABLE inventaris (
  inventaris_id     VARCHAR(20) NOT NULL PRIMARY KEY,
  kode_kantor       CHAR(3) NOT NULL,
  nama_inventaris   VARCHAR(100) NOT NULL,
  kelompok          VARCHAR(20) NOT NULL,
  kode_perk         VARCHAR(20) NOT NULL,
  kode_perk_akum    VARCHAR(20) NOT NULL,
  tanggal_perolehan DATE NOT NULL,
  harga_perolehan   DECIMAL(18,2) NOT NULL,
  umur_bulan        INT NOT NULL,
  verifikasi        CHAR(1) NOT NULL DEFAULT '1'
) ENGINE=InnoDB;

-- my_kode_trans 100 perolehan, 200 penyusutan, 300 penghapusan.
CREATE TABLE invtrans (
  invtrans_id   BIGINT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  inventaris_id VARCHAR(20) NOT NULL,
  tgl_trans     DATE NOT NULL,
  my_kode_trans SMALLINT NOT NULL,
  pokok         DECIMAL(18,2) NOT NULL DEFAULT 0,
  keterangan    VARCHAR(100) NOT NULL DEFAULT '',
  trans_id      BIGINT NULL,
  KEY k_inv (inventaris_id, tgl_trans)
) ENGINE=InnoDB;

-- Inter-office transfers, one row for the office that books the claim.
CREATE TABLE haktrans (
  haktrans_id   BIGINT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  kode_kantor   CHAR(3) NOT NULL,
  kode_kantor_lawan CHAR(3) NOT NULL,
  tgl_trans     DATE NOT NULL,
  jumlah        DECIMAL(18,2) NOT NULL,
  keterangan    VARCHAR(100) NOT NULL DEFAULT '',
  trans_id      BIGINT NULL,
  KEY k_kantor (kode_kantor, tgl_trans)
) ENGINE=InnoDB;
