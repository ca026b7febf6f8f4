-- Demo users of a core installation. Every password is the login name
-- followed by "123" (for example admin / admin123); the tables keep the
-- lower-case hexadecimal MD5 as the core system does.

SET NAMES utf8mb4;

INSERT INTO `user` (user_id, `user`, `password`, nama, `level`, kd_cabang, flg_block, tgl_expired, user_id_induk,
                    email, kode_perk_kas, kode_perk_kas_utama, user_code, group_menu, jabatan,
                    penerimaan, pengeluaran, penerimaan_ob, pengeluaran_ob) VALUES
(1,    'admin',    MD5('admin123'),    'ADMINISTRATOR SISTEM', '1', '001', 'N', '2099-12-31', NULL,
       'admin@bprvarunesa.co.id',   '10101', '10101', '0', 'IT',         'ADMINISTRATOR SISTEM',        0, 0, 0, 0),
(2,    'kadivit',  MD5('kadivit123'),  'RUDI HARTONO',         '2', '001', 'N', '2099-12-31', NULL,
       'rudi.h@bprvarunesa.co.id',  '10101', '10101', '3', 'IT',         'DEPARTMENT HEAD IT',          1000000000, 1000000000, 1000000000, 1000000000),
(3,    'officer',  MD5('officer123'),  'DIMAS SAPUTRA',        '3', '001', 'N', '2099-12-31', 2,
       'dimas.s@bprvarunesa.co.id', '10102', '10101', '1', 'IT',         'STAFF IT SUPPORT',            0, 0, 0, 0),
(4,    'spvops',   MD5('spvops123'),   'LINDA KUSUMA',         '2', '002', 'N', '2099-12-31', NULL,
       'linda.k@bprvarunesa.co.id', '10101', '10101', '2', 'ACCOUNTING', 'KEPALA BAGIAN OPERASIONAL',   500000000, 500000000, 500000000, 500000000),
(5,    'pincab',   MD5('pincab123'),   'HARYANTO',             '2', '003', 'N', '2099-12-31', NULL,
       'haryanto@bprvarunesa.co.id', '10101', '10101', '3', 'PUSAT',     'PIMPINAN CABANG',             2000000000, 2000000000, 2000000000, 2000000000),
(6,    'officer2', MD5('officer2123'), 'ANISA PUTRI',          '3', '001', 'N', '2099-12-31', 2,
       'anisa.p@bprvarunesa.co.id', '10102', '10101', '1', 'IT',         'STAFF IT SUPPORT',            0, 0, 0, 0),
(7,    'teller02', MD5('teller02123'), 'BAGUS WICAKSONO',      '3', '002', 'Y', '2099-12-31', 4,
       '',                          '10102', '10101', '1', 'TELLER',     'TELLER',                      0, 0, 0, 0),
(8,    'cs03',     MD5('cs03123'),     'MAYA ANGGRAINI',       '3', '003', 'N', '2020-12-31', 5,
       '',                          '10102', '10101', '1', 'CS',         'CUSTOMER SERVICE',            0, 0, 0, 0),
(2090, 'direktur', MD5('direktur123'), 'IR. SUTRISNO',         '2', '001', 'N', '2099-12-31', NULL,
       'direktur@bprvarunesa.co.id', '10101', '10101', '1', 'PUSAT',     'DIREKTUR UTAMA',              5000000000, 5000000000, 5000000000, 5000000000);

INSERT INTO user_password (`user`, `password`, tgl_ganti, tgl_expired)
SELECT `user`, `password`, '2024-01-01', IF(tgl_expired < '2021-01-01', tgl_expired, '2099-12-31') FROM `user`;

-- Authorisers: otorisator_id above 1 (2 and 3), plus user 2090.
INSERT INTO bpr_user (user_id, user_name, `password`, nama_lengkap, kode_kantor, divisi_id, penerimaan, pengeluaran,
                      penerimaan_ob, pengeluaran_ob, kode_perk_kas, ip_address, email, no_hp, tgl_expired,
                      otorisator_id, flg_block, user_id_induk)
SELECT u.user_id, u.`user`, u.`password`, u.nama, u.kd_cabang,
       CASE WHEN u.group_menu = 'IT' THEN 'IT' WHEN u.user_id = 2090 THEN 'DIR' ELSE 'OPS' END,
       u.penerimaan, u.pengeluaran, u.penerimaan_ob, u.pengeluaran_ob, u.kode_perk_kas, '', u.email,
       CONCAT('0812', LPAD(u.user_id, 8, '0')), u.tgl_expired,
       CASE u.user_code WHEN '3' THEN 3 WHEN '2' THEN 2 ELSE IF(u.`level` = '1', 1, 0) END,
       IF(u.flg_block = 'Y', 1, 0), u.user_id_induk
  FROM `user` u;

INSERT INTO bpr_user_otorisasi (user_id, jenis) VALUES
(2, 'SIMPAN_TRANSAKSI_SUPPORT'), (4, 'SIMPAN_TRANSAKSI_SUPPORT'), (5, 'SIMPAN_TRANSAKSI_SUPPORT'),
(2090, 'SIMPAN_TRANSAKSI_SUPPORT'), (2, 'CTK'), (4, 'CTK'), (5, 'CUTI');
