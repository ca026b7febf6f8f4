-- Installation "rwn_online": PT BPR Varunesa, head office Yogyakarta with
-- branches Sleman and Bantul and their cash offices.

SET NAMES utf8mb4;

INSERT INTO setup (id, nama, alamat, kota, telp, fax, sandi_bpr) VALUES
(1, 'PT BPR VARUNESA', 'JL. MALIOBORO NO. 88', 'YOGYAKARTA', '0274-555123', '0274-555124', '600123');

INSERT INTO app_kode_kantor (kode_kantor, kode_cabang, kode_area, sandi_cabang, nama_kantor, alamat, tipe_kantor, nama_database) VALUES
('001', '001', '01', '001', 'KANTOR PUSAT YOGYAKARTA', 'YOGYAKARTA', 'PUSAT',  'rwn_online'),
('002', '002', '01', '002', 'KANTOR CABANG SLEMAN',    'SLEMAN',     'CABANG', 'rwn_online'),
('003', '003', '02', '003', 'KANTOR CABANG BANTUL',    'BANTUL',     'CABANG', 'rwn_online'),
('004', '001', '01', '001', 'KANTOR KAS MALIOBORO',    'YOGYAKARTA', 'KAS',    'rwn_online'),
('005', '002', '01', '002', 'KANTOR KAS GODEAN',       'SLEMAN',     'KAS',    'rwn_online'),
('006', '002', '01', '002', 'KANTOR KAS KALASAN',      'SLEMAN',     'KAS',    'rwn_online'),
('007', '003', '02', '003', 'KANTOR KAS IMOGIRI',      'BANTUL',     'KAS',    'rwn_online');

-- The other installation and the test copy of this one; host and port are
-- set by the loader to the server the demo is loaded into. Empty con_user /
-- con_pass keep the account the console already uses.
INSERT INTO app_support (id, con_name, con_host, con_port, con_user, con_pass, con_db_cbs, con_db_slik, con_db_apolo,
                         con_db_obox, con_db_report, flg_aktif) VALUES
(1, 'BPR VARUNESA KLATEN', '127.0.0.1', '3306', '', '', 'rwn_cabang2', 'slik', 'apolo', 'obox', 'report', 1),
(2, 'TESTING H-1',         '127.0.0.1', '3306', '', '', 'rwn_online',  'slik', 'apolo', 'obox', 'report', 2);
