-- Installation "rwn_cabang2": PT BPR Varunesa Klaten, a second core
-- installation of the group, reached through app_support of rwn_online.

SET NAMES utf8mb4;

INSERT INTO setup (id, nama, alamat, kota, telp, fax, sandi_bpr) VALUES
(1, 'PT BPR VARUNESA KLATEN', 'JL. PEMUDA NO. 12', 'KLATEN', '0272-321456', '', '600456');

INSERT INTO app_kode_kantor (kode_kantor, kode_cabang, kode_area, sandi_cabang, nama_kantor, alamat, tipe_kantor, nama_database) VALUES
('001', '001', '01', '001', 'KANTOR PUSAT KLATEN',   'KLATEN',   'PUSAT',  'rwn_cabang2'),
('002', '002', '01', '002', 'KANTOR CABANG BOYOLALI', 'BOYOLALI', 'CABANG', 'rwn_cabang2'),
('003', '001', '01', '001', 'KANTOR KAS DELANGGU',   'KLATEN',   'KAS',    'rwn_cabang2'),
('004', '002', '01', '002', 'KANTOR KAS AMPEL',      'BOYOLALI', 'KAS',    'rwn_cabang2');
