-- Reference data shared by every core installation: chart of accounts,
-- products, look-up tables, global parameters, menus and whitelists.
-- The account-code parameters name exactly the accounts of this chart.

SET NAMES utf8mb4;

-- kode_perk, nama_perk, G_OR_D, d_or_k, type_perk, level, induk
INSERT INTO perkiraan (kode_perk, nama_perk, G_OR_D, d_or_k, type_perk, level_perk, kode_induk) VALUES
('1',       'AKTIVA',                                         'G', 'D', 'AKTIVA', 1, ''),
('101',     'KAS',                                            'G', 'D', 'AKTIVA', 2, '1'),
('10101',   'KAS BESAR',                                      'D', 'D', 'AKTIVA', 3, '101'),
('10102',   'KAS TELLER',                                     'D', 'D', 'AKTIVA', 3, '101'),
('10106',   'KAS KECIL',                                      'D', 'D', 'AKTIVA', 3, '101'),
('104',     'PENDAPATAN BUNGA YANG AKAN DITERIMA',            'G', 'D', 'AKTIVA', 2, '1'),
('10401',   'PYAD KREDIT YANG DIBERIKAN',                     'D', 'D', 'AKTIVA', 3, '104'),
('105',     'ANTAR BANK AKTIVA',                              'G', 'D', 'AKTIVA', 2, '1'),
('10501',   'GIRO PADA BANK LAIN',                            'D', 'D', 'AKTIVA', 3, '105'),
('10502',   'TABUNGAN PADA BANK LAIN',                        'D', 'D', 'AKTIVA', 3, '105'),
('10503',   'DEPOSITO PADA BANK LAIN',                        'D', 'D', 'AKTIVA', 3, '105'),
('107',     'KREDIT YANG DIBERIKAN',                          'G', 'D', 'AKTIVA', 2, '1'),
('10701',   'BAKI DEBET KREDIT',                              'G', 'D', 'AKTIVA', 3, '107'),
('1070101', 'KREDIT MODAL KERJA',                             'D', 'D', 'AKTIVA', 4, '10701'),
('1070102', 'KREDIT KONSUMTIF',                               'D', 'D', 'AKTIVA', 4, '10701'),
('1070103', 'KREDIT PEGAWAI',                                 'D', 'D', 'AKTIVA', 4, '10701'),
('10702',   'PROVISI DAN ADMINISTRASI KREDIT DITANGGUHKAN',   'G', 'D', 'AKTIVA', 3, '107'),
('1070201', 'PROVISI KREDIT DITANGGUHKAN',                    'D', 'D', 'AKTIVA', 4, '10702'),
('1070202', 'ADMINISTRASI KREDIT DITANGGUHKAN',               'D', 'D', 'AKTIVA', 4, '10702'),
('10703',   'BIAYA TRANSAKSI KREDIT DITANGGUHKAN',            'D', 'D', 'AKTIVA', 3, '107'),
('108',     'PENYISIHAN PENGHAPUSAN AKTIVA PRODUKTIF',        'G', 'D', 'AKTIVA', 2, '1'),
('10801',   'PPAP KREDIT YANG DIBERIKAN',                     'D', 'D', 'AKTIVA', 3, '108'),
('109',     'AGUNAN YANG DIAMBIL ALIH',                       'G', 'D', 'AKTIVA', 2, '1'),
('10901',   'AGUNAN YANG DIAMBIL ALIH (AYDA)',                'D', 'D', 'AKTIVA', 3, '109'),
('110',     'AKTIVA TETAP',                                   'G', 'D', 'AKTIVA', 2, '1'),
('11001',   'AKTIVA TETAP - HARGA PEROLEHAN',                 'D', 'D', 'AKTIVA', 3, '110'),
('11002',   'AKUMULASI PENYUSUTAN AKTIVA TETAP',              'D', 'D', 'AKTIVA', 3, '110'),
('111',     'INVENTARIS',                                     'G', 'D', 'AKTIVA', 2, '1'),
('11101',   'INVENTARIS - HARGA PEROLEHAN',                   'D', 'D', 'AKTIVA', 3, '111'),
('11102',   'AKUMULASI PENYUSUTAN INVENTARIS',                'D', 'D', 'AKTIVA', 3, '111'),
('112',     'ANTAR KANTOR AKTIVA',                            'G', 'D', 'AKTIVA', 2, '1'),
('11201',   'REKENING ANTAR KANTOR AKTIVA',                   'D', 'D', 'AKTIVA', 3, '112'),
('2',       'KEWAJIBAN',                                      'G', 'K', 'PASIVA', 1, ''),
('201',     'KEWAJIBAN SEGERA',                               'G', 'K', 'PASIVA', 2, '2'),
('20101',   'UTANG PAJAK',                                    'D', 'K', 'PASIVA', 3, '201'),
('202',     'BUNGA YANG MASIH HARUS DIBAYAR',                 'G', 'K', 'PASIVA', 2, '2'),
('20201',   'BMHD DEPOSITO',                                  'G', 'K', 'PASIVA', 3, '202'),
('2020101', 'BMHD DEPOSITO NASABAH',                          'D', 'K', 'PASIVA', 4, '20201'),
('2020102', 'BMHD TABUNGAN',                                  'D', 'K', 'PASIVA', 4, '20201'),
('2020103', 'BMHD DEPOSITO ANTAR BANK PASIVA',                'D', 'K', 'PASIVA', 4, '20201'),
('203',     'DEPOSITO',                                       'G', 'K', 'PASIVA', 2, '2'),
('20301',   'DEPOSITO 1 BULAN',                               'D', 'K', 'PASIVA', 3, '203'),
('20302',   'DEPOSITO 3 BULAN',                               'D', 'K', 'PASIVA', 3, '203'),
('20303',   'DEPOSITO 6 DAN 12 BULAN',                        'D', 'K', 'PASIVA', 3, '203'),
('204',     'TABUNGAN',                                       'G', 'K', 'PASIVA', 2, '2'),
('20401',   'TABUNGAN NASABAH',                               'G', 'K', 'PASIVA', 3, '204'),
('2040101', 'TABUNGAN UMUM',                                  'D', 'K', 'PASIVA', 4, '20401'),
('2040102', 'TABUNGAN PELAJAR',                               'D', 'K', 'PASIVA', 4, '20401'),
('205',     'ANTAR BANK PASIVA',                              'G', 'K', 'PASIVA', 2, '2'),
('20501',   'TABUNGAN DARI BANK LAIN',                        'D', 'K', 'PASIVA', 3, '205'),
('20502',   'DEPOSITO DARI BANK LAIN',                        'D', 'K', 'PASIVA', 3, '205'),
('212',     'ANTAR KANTOR PASIVA',                            'G', 'K', 'PASIVA', 2, '2'),
('21201',   'REKENING ANTAR KANTOR PASIVA',                   'D', 'K', 'PASIVA', 3, '212'),
('213',     'KEWAJIBAN LAIN-LAIN',                            'G', 'K', 'PASIVA', 2, '2'),
('21305',   'REKENING ANTAR BAGIAN',                          'D', 'K', 'PASIVA', 3, '213'),
('3',       'EKUITAS',                                        'G', 'K', 'MODAL', 1, ''),
('310',     'MODAL',                                          'G', 'K', 'MODAL', 2, '3'),
('3101',    'MODAL DISETOR',                                  'D', 'K', 'MODAL', 3, '310'),
('3102',    'AGIO SAHAM',                                     'D', 'K', 'MODAL', 3, '310'),
('3103',    'CADANGAN UMUM',                                  'D', 'K', 'MODAL', 3, '310'),
('3104',    'LABA RUGI',                                      'G', 'K', 'MODAL', 3, '310'),
('31041',   'LABA DITAHAN',                                   'D', 'K', 'MODAL', 4, '3104'),
('31042',   'LABA TAHUN BERJALAN',                            'D', 'K', 'MODAL', 4, '3104'),
('4',       'PENDAPATAN',                                     'G', 'K', 'PENDAPATAN', 1, ''),
('401',     'PENDAPATAN BUNGA',                               'G', 'K', 'PENDAPATAN', 2, '4'),
('40101',   'PENDAPATAN BUNGA KREDIT',                        'D', 'K', 'PENDAPATAN', 3, '401'),
('40102',   'PENDAPATAN PROVISI KREDIT',                      'D', 'K', 'PENDAPATAN', 3, '401'),
('40103',   'PENDAPATAN ADMINISTRASI KREDIT',                 'D', 'K', 'PENDAPATAN', 3, '401'),
('402',     'PENDAPATAN DARI BANK LAIN',                      'G', 'K', 'PENDAPATAN', 2, '4'),
('40201',   'BUNGA DAN JASA GIRO BANK LAIN',                  'D', 'K', 'PENDAPATAN', 3, '402'),
('403',     'PENDAPATAN OPERASIONAL LAINNYA',                 'G', 'K', 'PENDAPATAN', 2, '4'),
('40301',   'PENDAPATAN ADMINISTRASI TABUNGAN',               'D', 'K', 'PENDAPATAN', 3, '403'),
('404',     'PENDAPATAN NON OPERASIONAL',                     'G', 'K', 'PENDAPATAN', 2, '4'),
('40401',   'PENERIMAAN KREDIT HAPUS BUKU',                   'D', 'K', 'PENDAPATAN', 3, '404'),
('5',       'BIAYA',                                          'G', 'D', 'BIAYA', 1, ''),
('501',     'BIAYA BUNGA',                                    'G', 'D', 'BIAYA', 2, '5'),
('50101',   'BIAYA BUNGA TABUNGAN',                           'D', 'D', 'BIAYA', 3, '501'),
('50102',   'BIAYA BUNGA DEPOSITO',                           'D', 'D', 'BIAYA', 3, '501'),
('50103',   'BIAYA BUNGA DEPOSITO ANTAR BANK',                'D', 'D', 'BIAYA', 3, '501'),
('50104',   'AMORTISASI BIAYA TRANSAKSI KREDIT',              'D', 'D', 'BIAYA', 3, '501'),
('502',     'BIAYA PENYUSUTAN',                               'G', 'D', 'BIAYA', 2, '5'),
('50201',   'BIAYA PENYUSUTAN AKTIVA TETAP DAN INVENTARIS',   'D', 'D', 'BIAYA', 3, '502'),
('50202',   'KERUGIAN PENGHAPUSAN AKTIVA TETAP',              'D', 'D', 'BIAYA', 3, '502'),
('503',     'BIAYA PENYISIHAN PENGHAPUSAN AKTIVA PRODUKTIF',  'G', 'D', 'BIAYA', 2, '5'),
('50301',   'BIAYA PPAP KREDIT',                              'D', 'D', 'BIAYA', 3, '503'),
('504',     'BIAYA UMUM DAN ADMINISTRASI',                    'G', 'D', 'BIAYA', 2, '5'),
('50401',   'BIAYA GAJI DAN TUNJANGAN',                       'D', 'D', 'BIAYA', 3, '504'),
('50402',   'BIAYA SEWA DAN UMUM',                            'D', 'D', 'BIAYA', 3, '504'),
('6',       'PAJAK',                                          'G', 'D', 'BIAYA', 1, ''),
('601',     'PAJAK PENGHASILAN',                              'G', 'D', 'BIAYA', 2, '6'),
('60101',   'TAKSIRAN PAJAK PENGHASILAN',                     'D', 'D', 'BIAYA', 3, '601'),
('7',       'REKENING ADMINISTRATIF',                         'G', 'D', 'ADMINISTRATIF', 1, ''),
('75',      'KREDIT HAPUS BUKU',                              'G', 'D', 'ADMINISTRATIF', 2, '7'),
('7501',    'KREDIT YANG DIHAPUSBUKUKAN',                     'D', 'D', 'ADMINISTRATIF', 3, '75'),
('79',      'REKENING ADMINISTRATIF LAWAN',                   'G', 'K', 'ADMINISTRATIF', 2, '7'),
('7901',    'REKENING LAWAN KREDIT HAPUS BUKU',               'D', 'K', 'ADMINISTRATIF', 3, '79');

INSERT INTO tab_produk VALUES ('T01', 'TABUNGAN UMUM', '2040101'), ('T02', 'TABUNGAN PELAJAR', '2040102');
INSERT INTO dep_produk VALUES
('D01', 'DEPOSITO 1 BULAN',  1,  '20301', '2020101', '50102'),
('D03', 'DEPOSITO 3 BULAN',  3,  '20302', '2020101', '50102'),
('D06', 'DEPOSITO 6 BULAN',  6,  '20303', '2020101', '50102'),
('D12', 'DEPOSITO 12 BULAN', 12, '20303', '2020101', '50102');
INSERT INTO kre_produk VALUES ('K01', 'KREDIT MODAL KERJA', '1070101'), ('K02', 'KREDIT KONSUMTIF', '1070102'),
                              ('K03', 'KREDIT PEGAWAI', '1070103');
INSERT INTO kre_kode_integrasi VALUES ('UMUM', 'KREDIT UMUM'), ('PEG', 'KREDIT PEGAWAI / PAYROLL');
INSERT INTO kre_type_kredit VALUES ('ANG', 'ANGSURAN FLAT'), ('MUS', 'MUSIMAN');
INSERT INTO kre_jenis_agunan VALUES ('BPKB', 'BPKB KENDARAAN'), ('SHM', 'SERTIFIKAT HAK MILIK'), ('SHGB', 'SERTIFIKAT HGB');
INSERT INTO kre_ikatan_hukum VALUES ('FIDUS', 'FIDUSIA'), ('HT', 'HAK TANGGUNGAN');
INSERT INTO kre_kode_group2 VALUES ('AO1', 'AO - ANDI PRATAMA'), ('AO2', 'AO - RATNA SARI'), ('AO3', 'AO - FAJAR NUGRAHA');
INSERT INTO kre_kode_group3 VALUES ('KL1', 'KOLEKTOR - SUPRIYADI'), ('KL2', 'KOLEKTOR - WARSITO');

INSERT INTO parameter (id, `value`, keterangan) VALUES
('KODE_PERK_TAB',             '20401;20501',          'PERKIRAAN NERACA TABUNGAN'),
('KODE_PERK_DEP',             '20301;20302;20303',    'PERKIRAAN NERACA DEPOSITO'),
('KODE_PERK_KRE',             '10701',                'PERKIRAAN NERACA KREDIT'),
('KODE_PERK_KRE_PROVISI',     '1070201',              'PERKIRAAN PROVISI KREDIT DITANGGUHKAN'),
('KODE_PERK_KRE_ADM',         '1070202',              'PERKIRAAN ADMINISTRASI KREDIT DITANGGUHKAN'),
('KODE_PERK_KRE_BIAYA',       '10703',                'PERKIRAAN BIAYA TRANSAKSI KREDIT'),
('KODE_PERK_PYAD',            '10401',                'PERKIRAAN PYAD KREDIT'),
('KODE_PERK_WO',              '75',                   'PERKIRAAN KREDIT HAPUS BUKU'),
('KODE_PERK_AYDA',            '109',                  'PERKIRAAN AYDA'),
('KODE_PERK_ABA',             '105',                  'PERKIRAAN ANTAR BANK AKTIVA'),
('KODE_PERK_ABP',             '205',                  'PERKIRAAN ANTAR BANK PASIVA'),
('KODE_PERK_BMHD',            '2020101',              'PERKIRAAN BMHD DEPOSITO'),
('KODE_PERK_BMHD_ABP',        '2020103',              'PERKIRAAN BMHD DEPOSITO ABP'),
('KODE_PERK_ATI',             '110;111',              'PERKIRAAN AKTIVA TETAP DAN INVENTARIS'),
('KODE_PERK_AKA_001',         '11201',                'PERKIRAAN ANTAR KANTOR AKTIVA'),
('KODE_PERK_KAS_KECIL',       '10106',                'PERKIRAAN KAS KECIL'),
('KODE_PERK_KAS_TELLER*',     '10102',                'PERKIRAAN KAS TELLER KONSOLIDASI'),
('KODE_PERK_KAS_TELLER001',   '10102',                'PERKIRAAN KAS TELLER'),
('KODE_PERK_KAS_TELLER002',   '10102',                'PERKIRAAN KAS TELLER'),
('KODE_PERK_KAS_TELLER003',   '10102',                'PERKIRAAN KAS TELLER'),
('KODE_PERK_RAB',             '21305',                'PERKIRAAN REKENING ANTAR BAGIAN'),
('EOD_NO_SALDO_MINUS',        'YA',                   'NOMINATIF EOD TANPA SALDO MINUS'),
('SETTING_ACCRUAL_LAPBUL',    'RWNLS',                'SETTING ACCRUAL LAPORAN BULANAN'),
('KRE_BATAS_TU_PROVISI_MASUK_PENDAPATAN_BI', '5000000', 'BATAS PROVISI LANGSUNG PENDAPATAN'),
('KRE_KODE_PRODUK_KAMI',      'K03',                  'PRODUK KREDIT PEGAWAI'),
('SETTING_STATUS_NPL',        'YA',                   'HITUNG RASIO NPL'),
('SETTING_STATUS_FID',        'YA',                   'HITUNG RASIO FID'),
('SETTING_STATUS_CR',         'YA',                   'HITUNG RASIO COLLECTION'),
('SYS_TRANSAKSI_SABTU',       'TIDAK',                'TRANSAKSI HARI SABTU'),
('SYS_TRANSAKSI_MINGGU',      'TIDAK',                'TRANSAKSI HARI MINGGU'),
('SYS_AKTIF_EOM_OTOMATIS',    'TIDAK',                'EOM OTOMATIS'),
('MAX_LIMIT_PC',              '2',                    'JUMLAH LOGIN PER PC'),
('MAX_LIMIT_ROW',             '25',                   'JUMLAH BARIS MAKSIMAL'),
('OTORISASI_ANDROID',         'TIDAK',                'OTORISASI LEWAT ANDROID'),
('LOCK_SYSTEM',               'TIDAK',                'KUNCI SISTEM'),
('LOCK_SYSTEM_MESSAGE',       'Sedang Proses Maintenance Database', 'PESAN KUNCI SISTEM'),
('CEK_LAST_VERSION_TVX_SUPPORT', 'TIDAK',             'CEK VERSI TERAKHIR TVX SUPPORT'),
('LAST_VERSION_TVX_SUPPORT',  '1.0.0.0',              'VERSI TERAKHIR TVX SUPPORT'),
('FILTER_OTORISASI',          '"SIC", "CUTI", "LEMBUR", "LAMBAT", "IJIN ABSEN", "EMRF", "EPRF"', 'MODUL DIABAIKAN INBOX'),
('AUTO_CLOSE_OTORISASI',      '10',                   'DETIK TUTUP OTOMATIS KONFIRMASI'),
('NEW_NOTIF_OTORISASI',       '',                     'ALAMAT LAYANAN NOTIFIKASI'),
('WEB_ANDROID',               '',                     'SERVER NOTIFIKASI'),
('PHP_ANDROID_NEW',           '/api/npc/sen_notifikasi.php', 'SKRIP NOTIFIKASI'),
('MAIL_TO_IT',                'it.support@bprvarunesa.co.id', 'EMAIL UNIT IT'),
('TEMPLATE_AUTO_NUMBER',      'YA',                   'NOMOR OTOMATIS MASTER DATA'),
('SYS_HARI_LIBUR_FETCH_ALL',  'YA',                   'AMBIL SEMUA HARI LIBUR'),
('SYS_RETORE_H-1',            'YA',                   'UPDATE AKSES DATABASE TESTING SUDAH DIJALANKAN');

INSERT INTO new_menu (id, nama_menu, modul, `public`) VALUES
(1, 'TABUNGAN - SETORAN', 'TAB', '0'), (2, 'TABUNGAN - PENARIKAN', 'TAB', '0'), (3, 'DEPOSITO - PEMBUKAAN', 'DEP', '0'),
(4, 'KREDIT - REALISASI', 'KRE', '0'), (5, 'AKUNTANSI - JURNAL UMUM', 'GL', '0'), (6, 'LAPORAN - NERACA', 'LAP', '1');

INSERT INTO backup_list_table (table_schema, table_name, ASSIGN_CRM)
SELECT DATABASE(), t.n, t.crm FROM (
  SELECT 'nasabah' AS n, 1 AS crm UNION ALL SELECT 'tabung', 1 UNION ALL SELECT 'kredit', 1 UNION ALL SELECT 'deposito', 1
  UNION ALL SELECT 'transaksi_master', 0 UNION ALL SELECT 'transaksi_detail', 0) t;

INSERT INTO sys_tabel_support (db, nama_tabel, flg_aktif)
SELECT DATABASE(), t.n, t.a FROM (
  SELECT 'parameter' AS n, 1 AS a UNION ALL SELECT 'hari_libur', 1 UNION ALL SELECT 'app_kode_kantor', 1
  UNION ALL SELECT 'user', 1 UNION ALL SELECT 'bpr_user', 1 UNION ALL SELECT 'nasabah', 1 UNION ALL SELECT 'tabung', 1
  UNION ALL SELECT 'kredit', 1 UNION ALL SELECT 'deposito', 1 UNION ALL SELECT 'sys_jobtodo', 1
  UNION ALL SELECT 'transaksi_detail', 0) t;
