-- Recent activity of a core installation, dated around the load day:
-- authorisation requests, user activity, locks and the audit trail.

SET NAMES utf8mb4;

INSERT INTO flg_otorisasi (id, user_id, modul, ip, pesan, subject, tgl, jam, otorisasi, keterangan) VALUES
(1, '2', 'SIMPAN_TRANSAKSI_SUPPORT', 'NA',
 CONCAT('Transaksi=Execute Flush Table\r\nTanggal Transaksi=-\r\nAction SQL=Execute\r\nKeterangan=Execute Flush Table\r\n',
        'Script Audit Trail SQL =CALL ', DATABASE(), '.sp_flush_lock();\r\nExecute SQL =CALL ', DATABASE(),
        '.sp_flush_lock();\r\nNama User=OFFICER\r\nAlasan=Tabel terkunci setelah proses EOD'),
 'Execute Flush Table', CURDATE() - INTERVAL 1 DAY, '09:15:00', '1', NULL),
(2, '4', 'SIMPAN_TRANSAKSI_SUPPORT', 'NA',
 'Transaksi=Setting Update Parameter Global\r\nAction SQL=Update\r\nKeterangan=Setting Update Parameter Global\r\nNama User=OFFICER\r\nAlasan=Ubah batas login',
 'Setting Update Parameter Global', CURDATE() - INTERVAL 1 DAY, '10:02:00', '2', 'Batas login tidak perlu diubah'),
(3, '5', 'SIMPAN_TRANSAKSI_SUPPORT', 'NA',
 CONCAT('Transaksi=Support Table ', DATABASE(), '.hari_libur\r\nAction SQL=Insert\r\nNo. RFM=RFM-DEMO-001 Tambah hari libur\r\n',
        'Keterangan=Support Table ', DATABASE(), '.hari_libur Insert\r\nScript Audit Trail SQL =INSERT INTO ', DATABASE(),
        '.hari_libur SET tgl :: ''2030-01-02'', keterangan :: ''CUTI BERSAMA'';\r\nNama User=OFFICER\r\nAlasan=Cuti bersama'),
 CONCAT('Support Table ', DATABASE(), '.hari_libur, No. RFM=RFM-DEMO-001 Tambah hari libur'), CURDATE(), '08:30:00', '0', NULL),
(4, '5', 'CUTI', 'NA', '{''Nama'': ''MAYA ANGGRAINI'', ''Tanggal_Cuti'': ''3 hari''}', 'Permohonan Cuti',
 CURDATE(), '08:45:00', '0', NULL);

INSERT INTO user_log (`user`, kd_menu, waktu, ket, ip, AppVer) VALUES
('officer', 'fr_LoginBPR', NOW() - INTERVAL 50 MINUTE, 'Login Sukses : officer', '10.10.1.21', '1.0.0.0'),
('officer', 'fr_SupportTable', NOW() - INTERVAL 40 MINUTE,
 CONCAT('Support Table ', DATABASE(), '.parameter, Tanggal=-, keterangan=UPDATE ', DATABASE(),
        '.parameter SET value = ''2'' >> ''3'' WHERE id = ''MAX_LIMIT_PC'';, no_rfm = ''RFM-DEMO-002'''), '10.10.1.21', '1.0.0.0'),
('spvops', 'fr_LoginBPR', NOW() - INTERVAL 30 MINUTE, 'Login Sukses : spvops', '10.10.2.5', '1.0.0.0'),
('kadivit', 'fr_LoginBPR', NOW() - INTERVAL 20 MINUTE, 'Login Sukses : kadivit', '10.10.1.2', '1.0.0.0'),
('officer', 'fr_LoginBPR', NOW() - INTERVAL 2 DAY, 'Login Sukses : officer', '10.10.1.21', '1.0.0.0');

INSERT INTO daftar_dblock (key_name, status, user_id, waktu, computer_name, computer_ip, computer_user, connection_id) VALUES
('LOGIN_TVX_SUPPORT_SPVOPS',  'Y', '4', NOW() - INTERVAL 30 MINUTE, 'PC-OPS-02', '10.10.2.5', 'LINDA', 0),
('LOGIN_TVX_SUPPORT_KADIVIT', 'Y', '2', NOW() - INTERVAL 20 MINUTE, 'PC-IT-01',  '10.10.1.2', 'RUDI', 0),
('TUTUP_HARI_002',            'N', '4', NOW() - INTERVAL 1 DAY,     'PC-OPS-02', '10.10.2.5', 'LINDA', 0);

INSERT INTO table_change_log (user_id, nama_table, waktu, ket, AppVer) VALUES
('spvops', 'tabung', NOW() - INTERVAL 25 MINUTE, 'UPDATE tabung SET status=2 WHERE no_rekening=''00210000009''', '5.2.1'),
('kadivit', 'user', NOW() - INTERVAL 15 MINUTE, 'UPDATE user SET flg_block=''Y'' WHERE user=''teller02''', '5.2.1'),
('spvops', 'kredit', NOW() - INTERVAL 2 DAY, 'UPDATE kredit SET kolek_bi=3 WHERE no_rekening=''00230000001''', '5.2.1');
