-- Ticket database of the change-request application (RFM tickets).
-- Loaded into ticket_support; dates lie in the current month.

SET NAMES utf8mb4;

CREATE TABLE `user` (
  user_id  INT NOT NULL PRIMARY KEY,
  username VARCHAR(30) NOT NULL,
  nama     VARCHAR(60) NOT NULL,
  jabatan  VARCHAR(60) NOT NULL DEFAULT '',
  kode_kantor CHAR(3) NOT NULL DEFAULT '001'
) ENGINE=InnoDB;

CREATE TABLE rfm_new_request_type (
  id           INT NOT NULL PRIMARY KEY,
  request_type VARCHAR(50) NOT NULL
) ENGINE=InnoDB;

CREATE TABLE rfm_new_problem_type (
  id           INT NOT NULL PRIMARY KEY,
  problem_type VARCHAR(50) NOT NULL
) ENGINE=InnoDB;

CREATE TABLE project (
  id           INT NOT NULL PRIMARY KEY,
  project_name VARCHAR(100) NOT NULL
) ENGINE=InnoDB;

CREATE TABLE rfm_new_detail (
  id               INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  no_rfm           VARCHAR(50) NOT NULL,
  request_type     INT NOT NULL,
  problem_type     INT NULL,
  maintenance_type VARCHAR(50) NOT NULL DEFAULT '',
  request_by       INT NULL,
  request_date     DATETIME NULL,
  kode_kantor      CHAR(3) NOT NULL DEFAULT '',
  subject          VARCHAR(250) NOT NULL DEFAULT '',
  rfm_detail       TEXT NULL,
  receive_by       VARCHAR(100) NULL,
  receive_date     DATETIME NULL,
  receive_notes    TEXT NULL,
  assign_to        VARCHAR(20) NULL,
  assign_date      DATETIME NULL,
  target_date      DATE NULL,
  onprogress_date  DATETIME NULL,
  done_date        DATETIME NULL,
  done_notes       TEXT NULL,
  approve_by       INT NOT NULL DEFAULT 0,
  approve_date     DATETIME NULL,
  approve_notes    TEXT NULL,
  confirm_by       INT NULL,
  confirm_date     DATETIME NULL,
  confirm_notes    TEXT NULL,
  rates            TINYINT NULL,
  reject_by        VARCHAR(20) NULL,
  reject_date      DATETIME NULL,
  reject_notes     TEXT NULL,
  request_status   CHAR(9) NOT NULL,
  result_status    CHAR(11) NOT NULL DEFAULT '',
  UNIQUE KEY u_no (no_rfm),
  KEY k_assign (assign_to, request_status)
) ENGINE=InnoDB;

INSERT INTO `user` (user_id, username, nama, jabatan, kode_kantor) VALUES
(1, 'admin', 'ADMINISTRATOR SISTEM', 'ADMINISTRATOR SISTEM', '001'),
(2, 'kadivit', 'RUDI HARTONO', 'DEPARTMENT HEAD IT', '001'),
(3, 'officer', 'DIMAS SAPUTRA', 'STAFF IT SUPPORT', '001'),
(4, 'spvops', 'LINDA KUSUMA', 'DEPARTMENT HEAD', '002'),
(5, 'pincab', 'HARYANTO', 'PIMPINAN CABANG', '003'),
(6, 'officer2', 'ANISA PUTRI', 'STAFF IT SUPPORT', '001'),
(101, 'bm.sleman', 'SRI WAHYUNI', 'BRANCH MANAGER', '002'),
(102, 'hc.bantul', 'AHMAD FAUZI', 'HEAD COLLECTOR', '003'),
(103, 'cs.pusat', 'NOVI ARIANI', 'CUSTOMER SERVICE', '001'),
(1792, 'akuntansi', 'BAGIAN AKUNTANSI', 'UNIT HEAD OPERATIONAL DEVELOPMENT', '001'),
(2015, 'audit', 'SATUAN KERJA AUDIT INTERN', '', '001'),
(2090, 'direktur', 'IR. SUTRISNO', 'DIREKTUR UTAMA', '001');

INSERT INTO rfm_new_request_type VALUES (1, 'PERMINTAAN DATA'), (2, 'PERUBAHAN DATA'), (3, 'PENGEMBANGAN APLIKASI');
INSERT INTO rfm_new_problem_type VALUES (1, 'TABUNGAN'), (2, 'KREDIT'), (3, 'DEPOSITO'), (4, 'AKUNTANSI'), (5, 'USER DAN HAK AKSES');
INSERT INTO project VALUES (1, 'PINDARA ONLINE - TABUNGAN'), (2, 'PINDARA ONLINE - KREDIT'), (3, 'PINDARA ONLINE - DEPOSITO'),
                           (4, 'PINDARA ONLINE - AKUNTANSI'), (5, 'PINDARA ONLINE - SISTEM');

-- n, type, problem, requester, office, subject, status, assign_to, approve_by, receive_by, days ago
CREATE TEMPORARY TABLE tmp_rfm (
  n INT, rt INT, pt INT, rb INT, kk CHAR(3), subj VARCHAR(250), st CHAR(9), ass VARCHAR(20), apr INT, rcv VARCHAR(100),
  hari INT, rcvd TINYINT) ENGINE=MEMORY;
INSERT INTO tmp_rfm VALUES
(1,  2, 1, 101, '002', 'Koreksi status rekening tabungan nasabah pindahan',              'ASSIGNED',  '3', 5,    '2',   3, 1),
(2,  2, 2, 102, '003', 'Perbaikan kolektibilitas kredit setelah restrukturisasi',        'ASSIGNED',  '3', 2090, '2',   2, 1),
(3,  2, 4, 1792,'001', 'Penambahan hari libur cuti bersama',                             'ASSIGNED',  '3', 5,    '2',   1, 1),
(4,  2, 5, 101, '002', 'Perubahan parameter batas login per PC',                         'ASSIGNED',  '3', 4,    '2',   1, 1),
(5,  2, 3, 103, '001', 'Koreksi tanggal jatuh tempo deposito',                           'ASSIGNED',  '6', 5,    '2',   2, 1),
(6,  2, 2, 102, '003', 'Pembatalan blokir angsuran rekening kredit',                     'ASSIGNED',  '6', 2090, '2',   1, 1),
(7,  2, 1, 103, '001', 'Koreksi nama nasabah (belum disetujui)',                         'ASSIGNED',  '3', 0,    '2',   1, 1),
(8,  1, 4, 1792,'001', 'Permintaan data nominatif kredit per AO',                        'ASSIGNED',  '3', 5,    '2',   2, 1),
(9,  2, 1, 101, '002', 'Reset status dormant rekening tabungan',                         'CONFIRMED', '3', 5,    '2',   5, 1),
(10, 2, 4, 2015,'001', 'Koreksi jurnal salah kode perkiraan',                            'CONFIRMED', '3', 2090, '2',   4, 1),
(11, 2, 2, 102, '003', 'Koreksi angsuran ganda',                                         'DONE',      '3', 5,    '2',   6, 1),
(12, 2, 5, 101, '002', 'Pembukaan blokir user teller',                                   'DONE',      '6', 4,    '2',   6, 1),
(13, 2, 3, 102, '003', 'Hapus deposito yang sudah dicairkan',                            'REJECT',    NULL, 0,   '2',   3, 1),
(14, 2, 2, 101, '002', 'Perubahan suku bunga kredit lama',                               'ASSIGNED',  NULL, 5,   '2',   2, 1),
(15, 2, 4, 102, '003', 'Koreksi saldo antar kantor',                                     'ASSIGNED',  NULL, 2090,'2',   0, 0);

INSERT INTO rfm_new_detail (no_rfm, request_type, problem_type, maintenance_type, request_by, request_date, kode_kantor,
                            subject, rfm_detail, receive_by, receive_date, receive_notes, assign_to, assign_date, target_date,
                            onprogress_date, done_date, done_notes, approve_by, approve_date, approve_notes,
                            confirm_by, confirm_date, confirm_notes, rates, reject_by, reject_date, reject_notes,
                            request_status, result_status)
SELECT CONCAT('RFM-', DATE_FORMAT(CURDATE(), '%y%m'), '-', LPAD(n, 3, '0')), rt, pt, 'CORRECTIVE', rb,
       GREATEST(TIMESTAMP(DATE_FORMAT(CURDATE(), '%Y-%m-01'), '08:00:00'), NOW() - INTERVAL hari DAY - INTERVAL 3 HOUR),
       kk, subj, CONCAT('Mohon bantuan: ', LOWER(subj), '.'),
       rcv, IF(rcvd = 1 AND st <> 'REJECT', GREATEST(TIMESTAMP(DATE_FORMAT(CURDATE(), '%Y-%m-01'), '08:30:00'), NOW() - INTERVAL hari DAY - INTERVAL 2 HOUR), NULL),
       IF(rcvd = 1, 'Diterima', NULL),
       ass, IF(ass IS NULL, NULL, GREATEST(TIMESTAMP(DATE_FORMAT(CURDATE(), '%Y-%m-01'), '09:00:00'), NOW() - INTERVAL hari DAY - INTERVAL 1 HOUR)),
       IF(ass IS NULL, NULL, CURDATE() + INTERVAL 3 DAY),
       IF(st IN ('CONFIRMED', 'DONE'), NOW() - INTERVAL hari DAY, NULL),
       IF(st IN ('CONFIRMED', 'DONE'), LEAST(NOW(), NOW() - INTERVAL hari DAY + INTERVAL 4 HOUR), NULL),
       IF(st IN ('CONFIRMED', 'DONE'), 'Sudah dikerjakan', NULL),
       apr, IF(apr > 0, GREATEST(TIMESTAMP(DATE_FORMAT(CURDATE(), '%Y-%m-01'), '08:15:00'), NOW() - INTERVAL hari DAY - INTERVAL 150 MINUTE), NULL),
       IF(apr > 0, 'Disetujui', NULL),
       IF(st = 'DONE', rb, NULL), IF(st = 'DONE', NOW() - INTERVAL 1 HOUR, NULL), IF(st = 'DONE', 'Terima kasih', NULL),
       IF(st = 'DONE', 5, NULL),
       IF(st = 'REJECT', '2', NULL),
       IF(st = 'REJECT', GREATEST(TIMESTAMP(DATE_FORMAT(CURDATE(), '%Y-%m-01'), '10:00:00'), NOW() - INTERVAL hari DAY), NULL),
       IF(st = 'REJECT', 'Data deposito sudah dihapus oleh sistem', NULL),
       st, CASE st WHEN 'DONE' THEN 'SOLVED' WHEN 'CONFIRMED' THEN 'CONFIRMASI' WHEN 'REJECT' THEN 'REJECTED' ELSE 'ON PROGRESS' END
  FROM tmp_rfm ORDER BY n;
DROP TEMPORARY TABLE tmp_rfm;
