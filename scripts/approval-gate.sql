-- Approval gate: the objects that let the database itself enforce approval.
-- Loaded by scripts/install-approval-gate into one core database (the
-- current database of the session) after scripts/change-history.sql, and
-- followed by scripts/approval-gate-seal.sql (the history's seal); never
-- run by hand without it: the installer also creates the accounts these
-- routines run as, the seal key and the grants.
--
-- Tables of this program only (the bank's tables are not altered):
--   tvx_gate_setting    the switch the program reads ('mode' = 'ON') and the
--                       time zone of the times the gate writes
--   tvx_gate_account    database account name -> the program's user_id
--   tvx_gate_protected  tables no approved statement may name (the gate's and
--                       the history's own, users and authorisers, the job
--                       queue, requests, the whitelist, connections)
--   tvx_gate_request    one row per request: its approved object's hash and
--                       the texts of its log and history row; flg_otorisasi.id
--                       is its key
--   tvx_gate_statement  the request's statements in order, whole, each with
--                       its approved row count (-1: not checked)
--   tvx_gate_row        the before-images of a table change, for the history
--   tvx_gate_decision   the decisions of record, written once per step, each
--                       bound to the hash it covers (one step today; a second
--                       approver adds step 2 to the same hash)
--   tvx_gate_key        the history's seal key (readable by the owner alone)
--   tvx_gate_attempt    failed password checks per account (not transactional,
--                       so that a rollback cannot erase them)
-- Routines (SQL SECURITY DEFINER):
--   owner tvx_gate_owner@localhost: everything below except the two runner
--   procedures; it writes the gate's and the history's tables and
--   flg_otorisasi, and nothing of production.
--   runner tvx_gate_runner@localhost: tvx_gate_run_statement and
--   tvx_gate_run_log; it holds DML on the whitelisted tables and INSERT on
--   log_support, and nothing else. Only the owner may call them.
--
-- Identity: inside a definer routine CURRENT_USER() names the definer, so the
-- session's own account is the user part of USER() (the name the client
-- authenticated with). tvx_gate_account maps that name to a user_id of the
-- program's users. The routines refuse to work while the server has an
-- anonymous account, since such an account accepts any name.
--
-- Times the gate writes come from SYSDATE() in the gate's own time zone, so
-- that a session's SET timestamp or time_zone cannot move them.
--
-- The approved object and its hash are those of the program (ChangeHash):
--   field(x) = CONCAT(LENGTH(x), ':', x) over utf8mb4 text
--   SHA2(field('tvx-change-1') field(server) field(database) field(n)
--        field(statement 1) field(rows 1) ..., 256)
-- with the server as it names itself (@@hostname:@@port).

SET NAMES utf8mb4;
-- The program's sql_mode: every routine keeps the mode in force when it is
-- created, and the statements it prepares are read with it.
SET SESSION sql_mode = 'STRICT_ALL_TABLES,NO_ZERO_IN_DATE,NO_ZERO_DATE,ERROR_FOR_DIVISION_BY_ZERO,NO_AUTO_CREATE_USER,NO_ENGINE_SUBSTITUTION';

CREATE TABLE IF NOT EXISTS tvx_gate_setting (
  name  VARCHAR(40) NOT NULL PRIMARY KEY,
  value VARCHAR(200) NOT NULL
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE IF NOT EXISTS tvx_gate_account (
  db_user VARCHAR(128) NOT NULL PRIMARY KEY, -- account name, without host
  user_id VARCHAR(20) NOT NULL               -- user.user_id / bpr_user.user_id
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE IF NOT EXISTS tvx_gate_protected (
  name   VARCHAR(64) NOT NULL PRIMARY KEY,
  prefix TINYINT NOT NULL DEFAULT 0          -- 1: every table whose name starts so
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE IF NOT EXISTS tvx_gate_request (
  request_id        BIGINT NOT NULL PRIMARY KEY,  -- flg_otorisasi.id
  state             VARCHAR(10) NOT NULL DEFAULT 'draft', -- draft, filed, withdrawn, executed, broken
  server            VARCHAR(255) NOT NULL,
  db                VARCHAR(64) NOT NULL,
  change_hash       CHAR(64) NULL,                -- set when filed
  aksi              VARCHAR(50) NOT NULL DEFAULT '',
  tabel             VARCHAR(130) NOT NULL DEFAULT '',
  no_rfm            VARCHAR(50) NOT NULL DEFAULT '',
  rfm_subject       VARCHAR(255) NOT NULL DEFAULT '',
  audit_trail       LONGTEXT NULL,
  undo_of           VARCHAR(40) NULL,
  requester         VARCHAR(20) NOT NULL,
  requester_login   VARCHAR(30) NOT NULL DEFAULT '',
  requester_db_user VARCHAR(128) NOT NULL,
  created_at        DATETIME NOT NULL,
  filed_at          DATETIME NULL,
  executed_at       DATETIME NULL,
  rows_affected     BIGINT NULL,
  history_reference VARCHAR(40) NULL,
  second_of         BIGINT NULL                   -- the second approval of this request (critical tables)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;
ALTER TABLE tvx_gate_request ADD COLUMN IF NOT EXISTS second_of BIGINT NULL;

CREATE TABLE IF NOT EXISTS tvx_gate_statement (
  request_id    BIGINT NOT NULL,
  seq           INT NOT NULL,
  stmt          LONGTEXT NOT NULL,
  expected_rows BIGINT NOT NULL DEFAULT -1,  -- -1: not checked
  PRIMARY KEY (request_id, seq)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE IF NOT EXISTS tvx_gate_row (
  request_id    BIGINT NOT NULL,
  row_no        INT NOT NULL,
  statement_no  INT NOT NULL,
  tabel         VARCHAR(130) NOT NULL,
  aksi          VARCHAR(10) NOT NULL,
  key_values    LONGTEXT NOT NULL,
  old_values    LONGTEXT NOT NULL,
  new_values    LONGTEXT NOT NULL,
  field_kinds   LONGTEXT NOT NULL,
  generated_key VARCHAR(64) NULL,            -- the key column the server fills on insert
  PRIMARY KEY (request_id, row_no)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE IF NOT EXISTS tvx_gate_decision (
  request_id      BIGINT NOT NULL,
  step            TINYINT NOT NULL,          -- 1: the approver (a second step may follow)
  decision        TINYINT NOT NULL,          -- 1 approved, 2 rejected
  decider         VARCHAR(20) NOT NULL,
  decider_db_user VARCHAR(128) NOT NULL,
  change_hash     CHAR(64) NOT NULL,         -- the hash the decision covers
  reason          TEXT NULL,
  decided_at      DATETIME NOT NULL,
  PRIMARY KEY (request_id, step)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE IF NOT EXISTS tvx_gate_key (
  id       TINYINT NOT NULL PRIMARY KEY,
  seal_key VARBINARY(64) NOT NULL
) ENGINE=InnoDB;

CREATE TABLE IF NOT EXISTS tvx_gate_attempt (
  db_user   VARCHAR(128) NOT NULL,
  failed_at BIGINT NOT NULL,                 -- seconds since 1970 (UTC)
  KEY k_user (db_user, failed_at)
) ENGINE=Aria DEFAULT CHARSET=utf8mb4;

INSERT IGNORE INTO tvx_gate_setting (name, value) VALUES ('time_zone', '+07:00');
-- The guards of a run (see tvx_gate_guard_refusal); a value set by the bank
-- stays when the gate is installed again.
INSERT IGNORE INTO tvx_gate_setting (name, value) VALUES
  ('guard_eod', '1'), ('guard_eod_minutes', '30'), ('guard_hours', '');
DELETE FROM tvx_gate_protected;
INSERT INTO tvx_gate_protected (name, prefix) VALUES
  ('tvx_', 1), ('mysql', 0), ('user', 0), ('user_password', 0), ('bpr_user', 0),
  ('bpr_user_otorisasi', 0), ('sys_jobtodo', 0), ('sys_tabel_support', 0), ('flg_otorisasi', 0),
  ('log_support', 0), ('app_support', 0), ('sys_auto_id', 0);

DROP PROCEDURE IF EXISTS tvx_gate_whoami;
DROP PROCEDURE IF EXISTS tvx_gate_begin;
DROP PROCEDURE IF EXISTS tvx_gate_add_statement;
DROP PROCEDURE IF EXISTS tvx_gate_add_row;
DROP PROCEDURE IF EXISTS tvx_gate_file;
DROP PROCEDURE IF EXISTS tvx_gate_withdraw;
DROP PROCEDURE IF EXISTS tvx_gate_decide;
DROP PROCEDURE IF EXISTS tvx_gate_run_statement;
DROP PROCEDURE IF EXISTS tvx_gate_run_log;
DROP PROCEDURE IF EXISTS tvx_run_approved;
DROP FUNCTION IF EXISTS tvx_gate_now;
DROP FUNCTION IF EXISTS tvx_gate_field;
DROP FUNCTION IF EXISTS tvx_gate_server;
DROP FUNCTION IF EXISTS tvx_gate_hash;
DROP FUNCTION IF EXISTS tvx_gate_refusal;
DROP FUNCTION IF EXISTS tvx_gate_too_many_failures;
DROP FUNCTION IF EXISTS tvx_gate_password_ok;
DROP FUNCTION IF EXISTS tvx_gate_login_ok;
DROP FUNCTION IF EXISTS tvx_gate_guard_refusal;
DROP FUNCTION IF EXISTS tvx_gate_code;
DROP FUNCTION IF EXISTS tvx_gate_critical_named;
DROP PROCEDURE IF EXISTS tvx_gate_second;
-- routines of the earlier layout
DROP PROCEDURE IF EXISTS tvx_gate_submit;
DROP PROCEDURE IF EXISTS tvx_gate_script_of;

DELIMITER //

-- The time the gate writes: the server's clock (SYSDATE, which a session's
-- SET timestamp does not move) in the gate's time zone.
CREATE DEFINER = tvx_gate_owner@localhost FUNCTION tvx_gate_now() RETURNS DATETIME
  SQL SECURITY DEFINER NOT DETERMINISTIC READS SQL DATA
RETURN CONVERT_TZ(SYSDATE(), @@session.time_zone,
                  IFNULL((SELECT value FROM tvx_gate_setting WHERE name = 'time_zone'), '+07:00'))//

CREATE DEFINER = tvx_gate_owner@localhost FUNCTION tvx_gate_field(p LONGTEXT CHARACTER SET utf8mb4)
  RETURNS LONGTEXT CHARACTER SET utf8mb4
  SQL SECURITY DEFINER DETERMINISTIC NO SQL
RETURN CONCAT(LENGTH(p), ':', p)//

CREATE DEFINER = tvx_gate_owner@localhost FUNCTION tvx_gate_server()
  RETURNS VARCHAR(255) CHARACTER SET utf8mb4
  SQL SECURITY DEFINER NOT DETERMINISTIC NO SQL
RETURN CONCAT(@@hostname, ':', @@port)//

-- The hash of a request's approved object as it stands in the gate's tables,
-- on this server and database (whatever the request row says of them).
CREATE DEFINER = tvx_gate_owner@localhost FUNCTION tvx_gate_hash(p_id BIGINT) RETURNS CHAR(64)
  SQL SECURITY DEFINER NOT DETERMINISTIC READS SQL DATA
BEGIN
  DECLARE v_enc LONGTEXT CHARACTER SET utf8mb4;
  DECLARE v_stmt LONGTEXT CHARACTER SET utf8mb4;
  DECLARE v_rows BIGINT;
  DECLARE v_done INT DEFAULT 0;
  DECLARE c CURSOR FOR
    SELECT stmt, expected_rows FROM tvx_gate_statement WHERE request_id = p_id ORDER BY seq;
  DECLARE CONTINUE HANDLER FOR NOT FOUND SET v_done = 1;
  SET v_enc = CONCAT(tvx_gate_field('tvx-change-1'), tvx_gate_field(tvx_gate_server()),
                     tvx_gate_field(DATABASE()),
                     tvx_gate_field((SELECT COUNT(*) FROM tvx_gate_statement WHERE request_id = p_id)));
  OPEN c;
  read_loop: LOOP
    FETCH c INTO v_stmt, v_rows;
    IF v_done = 1 THEN LEAVE read_loop; END IF;
    SET v_enc = CONCAT(v_enc, tvx_gate_field(v_stmt), tvx_gate_field(v_rows));
  END LOOP;
  CLOSE c;
  RETURN SHA2(v_enc, 256);
END//

-- Why a statement may not be part of an approved change; NULL when it may.
-- A whole statement: it starts with INSERT, UPDATE, DELETE or REPLACE and
-- ends without blanks; outside quoted texts and comments it holds no ";",
-- no variable (@...) and no versioned comment (/*!, /*M!, whose content the
-- server runs) or unclosed quote or comment; an UPDATE or DELETE has a
-- WHERE with a condition outside parentheses; it names no protected table.
CREATE DEFINER = tvx_gate_owner@localhost FUNCTION tvx_gate_refusal(p_stmt LONGTEXT CHARACTER SET utf8mb4)
  RETURNS VARCHAR(300) CHARACTER SET utf8mb4
  SQL SECURITY DEFINER NOT DETERMINISTIC READS SQL DATA
BEGIN
  DECLARE v_code LONGTEXT CHARACTER SET utf8mb4;
  DECLARE v_flat LONGTEXT CHARACTER SET utf8mb4;
  DECLARE v_verb VARCHAR(10);
  DECLARE v_names TEXT;
  DECLARE v_found VARCHAR(300);
  DECLARE i INT DEFAULT 0;
  IF p_stmt IS NULL OR p_stmt = '' THEN
    RETURN 'statement kosong';
  END IF;
  IF NOT p_stmt REGEXP '^(?i)(INSERT|UPDATE|DELETE|REPLACE)(?![A-Za-z0-9_$])' THEN
    RETURN 'hanya INSERT, UPDATE, DELETE atau REPLACE, utuh tanpa teks di depannya';
  END IF;
  IF p_stmt REGEXP '\\s$' THEN
    RETURN 'statement tidak utuh (diakhiri spasi)';
  END IF;
  SET v_verb = UPPER(REGEXP_SUBSTR(p_stmt, '^[A-Za-z]+'));
  -- Quoted texts and plain comments out; `names` stay.
  SET v_code = REGEXP_REPLACE(p_stmt,
    '(?s)(\'(?:[^\'\\\\]|\\\\.|\'\')*+\'|"(?:[^"\\\\]|\\\\.|"")*+")|(`(?:[^`]|``)*+`)|/\\*(?!!|M!).*?\\*/|#[^\\n]*|--(?=[\\x00-\\x20]|$)[^\\n]*',
    ' \\2 ');
  IF LOCATE('/*', v_code) > 0 THEN
    RETURN 'komentar bersyarat (/*! atau /*M!) atau komentar yang tidak ditutup';
  END IF;
  IF LOCATE('''', v_code) > 0 OR LOCATE('"', v_code) > 0 THEN
    RETURN 'tanda kutip yang tidak ditutup';
  END IF;
  SET v_flat = REGEXP_REPLACE(v_code, '`(?:[^`]|``)*+`', ' n ');
  IF LOCATE('`', v_flat) > 0 THEN
    RETURN 'tanda ` yang tidak ditutup';
  END IF;
  IF LOCATE(';', v_flat) > 0 THEN
    RETURN 'lebih dari satu statement';
  END IF;
  -- A variable's value is the caller's to set when the change runs, and
  -- the approver never sees it.
  IF LOCATE('@', v_flat) > 0 THEN
    RETURN 'memakai variabel (@...) yang nilainya tidak terlihat oleh otorisator';
  END IF;
  SELECT GROUP_CONCAT(IF(prefix = 1, CONCAT(name, '[A-Za-z0-9_$]*'), name) SEPARATOR '|')
    INTO v_names FROM tvx_gate_protected;
  SET v_found = REGEXP_SUBSTR(v_code, CONCAT('(?i)(?<![A-Za-z0-9_$])`?(', v_names, ')`?(?![A-Za-z0-9_$])'));
  IF v_found IS NOT NULL AND v_found <> '' THEN
    RETURN CONCAT('menyebut table yang dilindungi gate: ', REPLACE(v_found, '`', ''));
  END IF;
  IF v_verb IN ('UPDATE', 'DELETE') THEN
    WHILE i < 100 AND v_flat REGEXP '\\([^()]*\\)' DO
      SET v_flat = REGEXP_REPLACE(v_flat, '\\([^()]*\\)', ' ');
      SET i = i + 1;
    END WHILE;
    IF NOT v_flat REGEXP '(?i)(?<![A-Za-z0-9_$])WHERE(?![A-Za-z0-9_$])\\s*[^\\s]' THEN
      RETURN CONCAT(v_verb, ' tanpa kondisi WHERE');
    END IF;
  END IF;
  RETURN NULL;
END//

-- Why no approved change may run now; NULL when it may. The guards the
-- server itself can tell, on its own clock in the gate's zone (the replicas
-- of this server are checked by the program before it calls the run):
--   guard_eod '1': an office's end-of-day run is going (vbpr_status_eod, the
--     view of the EOD status screen, shows it not done, flg_eod 0, with its
--     last step within guard_eod_minutes); a core without the view has no
--     such information and is not held;
--   guard_hours 'HH:MM-HH:MM': outside these hours (the last minute
--     included; past midnight it wraps); empty: any time.
CREATE DEFINER = tvx_gate_owner@localhost FUNCTION tvx_gate_guard_refusal()
  RETURNS VARCHAR(300) CHARACTER SET utf8mb4
  SQL SECURITY DEFINER NOT DETERMINISTIC READS SQL DATA
BEGIN
  DECLARE v_now DATETIME DEFAULT tvx_gate_now();
  DECLARE v_eod VARCHAR(200) DEFAULT IFNULL((SELECT value FROM tvx_gate_setting WHERE name = 'guard_eod'), '1');
  DECLARE v_minutes INT DEFAULT 30;
  DECLARE v_hours VARCHAR(200) DEFAULT
    TRIM(IFNULL((SELECT value FROM tvx_gate_setting WHERE name = 'guard_hours'), ''));
  DECLARE v_office VARCHAR(20) DEFAULT NULL;
  DECLARE v_last DATETIME DEFAULT NULL;
  DECLARE v_from TIME DEFAULT NULL;
  DECLARE v_to TIME DEFAULT NULL;
  DECLARE v_at TIME;
  DECLARE CONTINUE HANDLER FOR NOT FOUND BEGIN END;
  IF (SELECT value FROM tvx_gate_setting WHERE name = 'guard_eod_minutes') REGEXP '^[0-9]{1,5}$' THEN
    SET v_minutes = GREATEST(1, (SELECT value FROM tvx_gate_setting WHERE name = 'guard_eod_minutes'));
  END IF;
  IF v_eod <> '0' THEN
    BEGIN
      DECLARE CONTINUE HANDLER FOR SQLEXCEPTION SET v_office = NULL;
      SELECT kode_kantor, last_proses INTO v_office, v_last FROM vbpr_status_eod
       WHERE flg_eod = 0 AND last_proses >= v_now - INTERVAL v_minutes MINUTE
       ORDER BY last_proses DESC LIMIT 1;
    END;
    IF v_office IS NOT NULL THEN
      RETURN CONCAT('Pengaman EOD: proses akhir hari kantor ', TRIM(v_office),
                    ' sedang berjalan (langkah terakhir ', DATE_FORMAT(v_last, '%Y-%m-%d %H:%i:%s'), ')');
    END IF;
  END IF;
  IF v_hours <> '' THEN
    IF v_hours REGEXP '^[0-9]{1,2}:[0-9]{2} *- *[0-9]{1,2}:[0-9]{2}$' THEN
      SET v_from = CAST(CONCAT(TRIM(SUBSTRING_INDEX(v_hours, '-', 1)), ':00') AS TIME);
      SET v_to = CAST(CONCAT(TRIM(SUBSTRING_INDEX(v_hours, '-', -1)), ':00') AS TIME);
    END IF;
    IF v_from IS NULL OR v_to IS NULL OR v_from >= '24:00:00' OR v_to >= '24:00:00'
       OR MINUTE(v_from) > 59 OR MINUTE(v_to) > 59 THEN
      RETURN CONCAT('Pengaman jam: setting guard_hours "', v_hours, '" tidak sah (bentuknya HH:MM-HH:MM)');
    END IF;
    SET v_at = MAKETIME(HOUR(v_now), MINUTE(v_now), 0);
    IF NOT IF(v_from <= v_to, v_at BETWEEN v_from AND v_to, v_at >= v_from OR v_at <= v_to) THEN
      RETURN CONCAT('Pengaman jam: sekarang ', DATE_FORMAT(v_now, '%H:%i'), ', jam yang diizinkan ',
                    TIME_FORMAT(v_from, '%H:%i'), '-', TIME_FORMAT(v_to, '%H:%i'));
    END IF;
  END IF;
  RETURN NULL;
END//

-- A statement's code: its quoted texts and plain comments blanked out.
CREATE DEFINER = tvx_gate_owner@localhost FUNCTION tvx_gate_code(p_stmt LONGTEXT CHARACTER SET utf8mb4)
  RETURNS LONGTEXT CHARACTER SET utf8mb4
  SQL SECURITY DEFINER DETERMINISTIC NO SQL
RETURN REGEXP_REPLACE(p_stmt,
    '(?s)(\'(?:[^\'\\\\]|\\\\.|\'\')*+\'|"(?:[^"\\\\]|\\\\.|"")*+")|(`(?:[^`]|``)*+`)|/\\*(?!!|M!).*?\\*/|#[^\\n]*|--(?=[\\x00-\\x20]|$)[^\\n]*',
    ' \\2 ')//

-- The critical tables of this database (tvx_critical_table) that a
-- request's statements name, outside quoted texts and comments; NULL when
-- none. Such a change needs a second approval by another approver.
CREATE DEFINER = tvx_gate_owner@localhost FUNCTION tvx_gate_critical_named(p_id BIGINT)
  RETURNS TEXT CHARACTER SET utf8mb4
  SQL SECURITY DEFINER NOT DETERMINISTIC READS SQL DATA
RETURN (SELECT GROUP_CONCAT(c.nama_tabel ORDER BY c.nama_tabel SEPARATOR ', ')
          FROM tvx_critical_table c
         WHERE c.db = DATABASE()
           AND EXISTS (SELECT 1 FROM tvx_gate_statement s
                        WHERE s.request_id = p_id
                          AND tvx_gate_code(s.stmt) REGEXP CONCAT('(?i)(?<![A-Za-z0-9_$])`?',
                                REPLACE(c.nama_tabel, '$', '\\$'), '`?(?![A-Za-z0-9_$])')))//

-- Five failed password checks within 15 minutes stop the account's checks.
CREATE DEFINER = tvx_gate_owner@localhost FUNCTION tvx_gate_too_many_failures(p_db_user VARCHAR(128))
  RETURNS TINYINT
  SQL SECURITY DEFINER NOT DETERMINISTIC READS SQL DATA
RETURN (SELECT COUNT(*) FROM tvx_gate_attempt
         WHERE db_user = p_db_user AND failed_at > UNIX_TIMESTAMP(SYSDATE()) - 900) >= 5//

-- Whether a typed password's digest is an authoriser's (bpr_user, by
-- user_id, or by user_name when the id is blank; exactly one row must
-- match). The gate's accounts cannot read the digests themselves; each
-- failure counts against the calling account.
CREATE DEFINER = tvx_gate_owner@localhost FUNCTION tvx_gate_password_ok(
  p_user_id VARCHAR(20), p_user_name VARCHAR(30), p_digest VARCHAR(64)) RETURNS TINYINT
  SQL SECURITY DEFINER NOT DETERMINISTIC MODIFIES SQL DATA
BEGIN
  DECLARE v_caller VARCHAR(128) DEFAULT SUBSTRING_INDEX(USER(), '@', 1);
  DECLARE v_ok TINYINT;
  IF tvx_gate_too_many_failures(v_caller) THEN
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT =
      'Gate: terlalu banyak password salah dari akun ini, coba lagi setelah 15 menit';
  END IF;
  SET v_ok = (SELECT COUNT(*) FROM bpr_user
               WHERE `password` = p_digest
                 AND IF(TRIM(IFNULL(p_user_id, '')) = '', user_name = p_user_name,
                        user_id = p_user_id)) = 1;
  IF NOT v_ok THEN
    INSERT INTO tvx_gate_attempt (db_user, failed_at) VALUES (v_caller, UNIX_TIMESTAMP(SYSDATE()));
  END IF;
  RETURN v_ok;
END//

-- The login's check: how many program users have this name and digest;
-- a result other than 1 counts as a failure of the calling account.
CREATE DEFINER = tvx_gate_owner@localhost FUNCTION tvx_gate_login_ok(
  p_user VARCHAR(30), p_digest VARCHAR(64)) RETURNS INT
  SQL SECURITY DEFINER NOT DETERMINISTIC MODIFIES SQL DATA
BEGIN
  DECLARE v_caller VARCHAR(128) DEFAULT SUBSTRING_INDEX(USER(), '@', 1);
  DECLARE v_n INT;
  IF tvx_gate_too_many_failures(v_caller) THEN
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT =
      'Gate: terlalu banyak password salah dari akun ini, coba lagi setelah 15 menit';
  END IF;
  SET v_n = (SELECT COUNT(*) FROM `user` WHERE `user` = p_user AND `password` = p_digest);
  IF v_n <> 1 THEN
    INSERT INTO tvx_gate_attempt (db_user, failed_at) VALUES (v_caller, UNIX_TIMESTAMP(SYSDATE()));
  END IF;
  RETURN v_n;
END//

-- The calling session's account name and its user_id (NULL when the
-- account is not registered or the server has an anonymous account).
CREATE DEFINER = tvx_gate_owner@localhost PROCEDURE tvx_gate_whoami(
  OUT p_db_user VARCHAR(128), OUT p_user_id VARCHAR(20))
  SQL SECURITY DEFINER READS SQL DATA
BEGIN
  DECLARE CONTINUE HANDLER FOR NOT FOUND BEGIN END;
  SET p_db_user = SUBSTRING_INDEX(USER(), '@', 1);
  SET p_user_id = NULL;
  IF NOT EXISTS (SELECT 1 FROM mysql.global_priv WHERE User = '') THEN
    SELECT user_id INTO p_user_id FROM tvx_gate_account WHERE db_user = p_db_user LIMIT 1;
  END IF;
END//

-- A new request of the calling account, still a draft: its id (the next
-- flg_otorisasi id) is returned as one row. The statements and rows follow,
-- then tvx_gate_file.
CREATE DEFINER = tvx_gate_owner@localhost PROCEDURE tvx_gate_begin()
  SQL SECURITY DEFINER MODIFIES SQL DATA
BEGIN
  DECLARE v_db_user VARCHAR(128);
  DECLARE v_uid VARCHAR(20);
  DECLARE v_msg VARCHAR(500);
  DECLARE v_id BIGINT;
  CALL tvx_gate_whoami(v_db_user, v_uid);
  IF v_uid IS NULL THEN
    SET v_msg = CONCAT('Gate: akun database ', v_db_user, ' tidak terdaftar');
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = v_msg;
  END IF;
  SET v_id = get_auto_next_id(DATABASE(), 'flg_otorisasi');
  INSERT INTO tvx_gate_request (request_id, state, server, db, requester, requester_login,
                                requester_db_user, created_at)
  VALUES (v_id, 'draft', tvx_gate_server(), DATABASE(), v_uid,
          IFNULL((SELECT `user` FROM `user` WHERE user_id = v_uid), ''), v_db_user, tvx_gate_now());
  SELECT v_id AS request_id;
END//

-- The next statement of the caller's own draft, whole, with its approved
-- row count (-1: not checked).
CREATE DEFINER = tvx_gate_owner@localhost PROCEDURE tvx_gate_add_statement(
  IN p_id BIGINT, IN p_seq INT, IN p_stmt LONGTEXT CHARACTER SET utf8mb4, IN p_expected BIGINT)
  SQL SECURITY DEFINER MODIFIES SQL DATA
BEGIN
  DECLARE v_db_user VARCHAR(128);
  DECLARE v_uid VARCHAR(20);
  DECLARE v_msg VARCHAR(500);
  DECLARE v_state VARCHAR(10) DEFAULT NULL;
  DECLARE v_refusal VARCHAR(300);
  DECLARE CONTINUE HANDLER FOR NOT FOUND BEGIN END;
  DECLARE EXIT HANDLER FOR SQLEXCEPTION BEGIN ROLLBACK; RESIGNAL; END;
  -- The checks below read patterns and lists; the caller's session must not
  -- bend them.
  SET SESSION default_regex_flags = '', group_concat_max_len = 1048576;
  CALL tvx_gate_whoami(v_db_user, v_uid);
  START TRANSACTION;
  SELECT state INTO v_state FROM tvx_gate_request
   WHERE request_id = p_id AND requester_db_user = v_db_user FOR UPDATE;
  IF v_uid IS NULL OR NOT (v_state <=> 'draft') THEN
    SET v_msg = CONCAT('Gate: permintaan ', p_id, ' bukan draft milik akun ', v_db_user);
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = v_msg;
  END IF;
  IF p_seq IS NULL OR p_seq <> (SELECT COUNT(*) + 1 FROM tvx_gate_statement WHERE request_id = p_id) THEN
    SET v_msg = CONCAT('Gate: urutan statement ', IFNULL(p_seq, 'NULL'), ' salah');
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = v_msg;
  END IF;
  SET v_refusal = tvx_gate_refusal(p_stmt);
  IF v_refusal IS NOT NULL THEN
    SET v_msg = LEFT(CONCAT('Gate: statement ', p_seq, ' ditolak: ', v_refusal), 500);
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = v_msg;
  END IF;
  IF p_expected IS NULL OR p_expected < -1 THEN
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Gate: jumlah baris harus -1 atau lebih';
  END IF;
  INSERT INTO tvx_gate_statement (request_id, seq, stmt, expected_rows)
  VALUES (p_id, p_seq, p_stmt, p_expected);
  COMMIT;
END//

-- A before-image of the caller's own draft (a table change), kept for the
-- history record that the run writes.
CREATE DEFINER = tvx_gate_owner@localhost PROCEDURE tvx_gate_add_row(
  IN p_id BIGINT, IN p_row_no INT, IN p_statement_no INT, IN p_tabel VARCHAR(130),
  IN p_aksi VARCHAR(10), IN p_key LONGTEXT CHARACTER SET utf8mb4,
  IN p_old LONGTEXT CHARACTER SET utf8mb4, IN p_new LONGTEXT CHARACTER SET utf8mb4,
  IN p_kinds LONGTEXT CHARACTER SET utf8mb4, IN p_generated_key VARCHAR(64))
  SQL SECURITY DEFINER MODIFIES SQL DATA
BEGIN
  DECLARE v_db_user VARCHAR(128);
  DECLARE v_uid VARCHAR(20);
  DECLARE v_msg VARCHAR(500);
  DECLARE v_state VARCHAR(10) DEFAULT NULL;
  DECLARE CONTINUE HANDLER FOR NOT FOUND BEGIN END;
  DECLARE EXIT HANDLER FOR SQLEXCEPTION BEGIN ROLLBACK; RESIGNAL; END;
  -- The checks below read patterns and lists; the caller's session must not
  -- bend them.
  SET SESSION default_regex_flags = '', group_concat_max_len = 1048576;
  CALL tvx_gate_whoami(v_db_user, v_uid);
  START TRANSACTION;
  SELECT state INTO v_state FROM tvx_gate_request
   WHERE request_id = p_id AND requester_db_user = v_db_user FOR UPDATE;
  IF v_uid IS NULL OR NOT (v_state <=> 'draft') THEN
    SET v_msg = CONCAT('Gate: permintaan ', p_id, ' bukan draft milik akun ', v_db_user);
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = v_msg;
  END IF;
  IF p_row_no IS NULL OR p_row_no <> (SELECT COUNT(*) + 1 FROM tvx_gate_row WHERE request_id = p_id)
     OR NOT EXISTS (SELECT 1 FROM tvx_gate_statement WHERE request_id = p_id AND seq = p_statement_no)
     OR p_aksi NOT IN ('Insert', 'Update', 'Delete')
     OR NOT (JSON_VALID(p_key) AND JSON_VALID(p_old) AND JSON_VALID(p_new) AND JSON_VALID(p_kinds))
     OR (p_generated_key IS NOT NULL AND NOT p_generated_key REGEXP '^[A-Za-z0-9_$]+$') THEN
    SET v_msg = CONCAT('Gate: baris ', IFNULL(p_row_no, 'NULL'), ' permintaan ', p_id, ' tidak sah');
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = v_msg;
  END IF;
  INSERT INTO tvx_gate_row (request_id, row_no, statement_no, tabel, aksi, key_values, old_values,
                            new_values, field_kinds, generated_key)
  VALUES (p_id, p_row_no, p_statement_no, p_tabel, p_aksi, p_key, p_old, p_new, p_kinds, p_generated_key);
  COMMIT;
END//

-- Marks the caller's draft as the second approval of p_first, the
-- caller's own filed request of the same change (a change naming a
-- critical table runs only when such a second request, approved by another
-- approver, covers the same hash).
CREATE DEFINER = tvx_gate_owner@localhost PROCEDURE tvx_gate_second(IN p_id BIGINT, IN p_first BIGINT)
  SQL SECURITY DEFINER MODIFIES SQL DATA
BEGIN
  DECLARE v_db_user VARCHAR(128);
  DECLARE v_uid VARCHAR(20);
  DECLARE v_msg VARCHAR(500);
  DECLARE v_state VARCHAR(10) DEFAULT NULL;
  DECLARE CONTINUE HANDLER FOR NOT FOUND BEGIN END;
  DECLARE EXIT HANDLER FOR SQLEXCEPTION BEGIN ROLLBACK; RESIGNAL; END;
  CALL tvx_gate_whoami(v_db_user, v_uid);
  START TRANSACTION;
  SELECT state INTO v_state FROM tvx_gate_request
   WHERE request_id = p_id AND requester_db_user = v_db_user FOR UPDATE;
  IF v_uid IS NULL OR NOT (v_state <=> 'draft') THEN
    SET v_msg = CONCAT('Gate: permintaan ', p_id, ' bukan draft milik akun ', v_db_user);
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = v_msg;
  END IF;
  IF p_first IS NULL OR p_first = p_id
     OR NOT EXISTS (SELECT 1 FROM tvx_gate_request WHERE request_id = p_first
                    AND requester_db_user = v_db_user AND state = 'filed') THEN
    SET v_msg = CONCAT('Gate: permintaan ', IFNULL(p_first, 'NULL'), ' bukan permintaan akun ', v_db_user,
                       ' yang menunggu dijalankan');
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = v_msg;
  END IF;
  UPDATE tvx_gate_request SET second_of = p_first WHERE request_id = p_id;
  COMMIT;
END//

-- Files the caller's draft as a pending request addressed to p_approver:
-- the hash must be that of the stored statements on this server and
-- database, and the body must carry it ("Hash Perubahan=") and name the
-- caller ("Nama User="). The flg_otorisasi row is written here, pending,
-- with the program's module; the caller cannot write that table.
CREATE DEFINER = tvx_gate_owner@localhost PROCEDURE tvx_gate_file(
  IN p_id BIGINT, IN p_approver VARCHAR(20), IN p_pesan TEXT CHARACTER SET utf8mb4,
  IN p_subject VARCHAR(255) CHARACTER SET utf8mb4, IN p_tgl DATE, IN p_hash CHAR(64),
  IN p_aksi VARCHAR(50) CHARACTER SET utf8mb4, IN p_tabel VARCHAR(130) CHARACTER SET utf8mb4,
  IN p_no_rfm VARCHAR(50) CHARACTER SET utf8mb4, IN p_rfm_subject VARCHAR(255) CHARACTER SET utf8mb4,
  IN p_audit LONGTEXT CHARACTER SET utf8mb4, IN p_undo_of VARCHAR(40))
  SQL SECURITY DEFINER MODIFIES SQL DATA
BEGIN
  DECLARE v_db_user VARCHAR(128);
  DECLARE v_uid VARCHAR(20);
  DECLARE v_login VARCHAR(30);
  DECLARE v_msg VARCHAR(500);
  DECLARE v_hash CHAR(64);
  DECLARE v_guard VARCHAR(300);
  DECLARE CONTINUE HANDLER FOR NOT FOUND BEGIN END;
  DECLARE EXIT HANDLER FOR SQLEXCEPTION BEGIN ROLLBACK; RESIGNAL; END;
  CALL tvx_gate_whoami(v_db_user, v_uid);
  START TRANSACTION;
  SELECT requester_login INTO v_login FROM tvx_gate_request
   WHERE request_id = p_id AND requester_db_user = v_db_user AND state = 'draft' FOR UPDATE;
  IF v_uid IS NULL OR v_login IS NULL THEN
    SET v_msg = CONCAT('Gate: permintaan ', p_id, ' bukan draft milik akun ', v_db_user);
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = v_msg;
  END IF;
  IF NOT EXISTS (SELECT 1 FROM tvx_gate_statement WHERE request_id = p_id) THEN
    SET v_msg = CONCAT('Gate: permintaan ', p_id, ' tidak memuat statement');
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = v_msg;
  END IF;
  SET v_hash = tvx_gate_hash(p_id);
  IF p_hash IS NULL OR p_hash <> v_hash THEN
    SET v_msg = CONCAT('Gate: hash permintaan ', p_id, ' tidak sesuai dengan statement-nya');
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = v_msg;
  END IF;
  IF LOCATE(CONCAT(CHAR(10), 'Hash Perubahan=', v_hash, CHAR(13)), CONCAT(CHAR(10), p_pesan, CHAR(13))) = 0
     OR LOCATE(CONCAT(CHAR(10), 'Nama User=', UPPER(v_login), CHAR(13)),
               CONCAT(CHAR(10), p_pesan, CHAR(13))) = 0 THEN
    SET v_msg = CONCAT('Gate: isi permintaan ', p_id, ' tidak memuat hash dan nama pemohonnya');
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = v_msg;
  END IF;
  IF p_approver IS NULL OR p_approver = v_uid THEN
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Gate: permintaan tidak boleh ditujukan kepada pemohonnya sendiri';
  END IF;
  SET v_guard = tvx_gate_guard_refusal();
  IF v_guard IS NOT NULL THEN
    SET v_msg = LEFT(CONCAT('Gate: permintaan tidak dikirim: ', v_guard), 500);
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = v_msg;
  END IF;
  INSERT INTO flg_otorisasi SET id = p_id, user_id = p_approver, modul = 'SIMPAN_TRANSAKSI_SUPPORT',
         ip = 'NA', pesan = p_pesan, subject = IFNULL(p_subject, ''), tgl = p_tgl,
         jam = TIME(tvx_gate_now()), otorisasi = '0';
  UPDATE tvx_gate_request SET state = 'filed', change_hash = v_hash, filed_at = tvx_gate_now(),
         aksi = IFNULL(p_aksi, ''), tabel = IFNULL(p_tabel, ''), no_rfm = IFNULL(p_no_rfm, ''),
         rfm_subject = LEFT(IFNULL(p_rfm_subject, ''), 255), audit_trail = p_audit, undo_of = p_undo_of
   WHERE request_id = p_id;
  COMMIT;
END//

-- Withdraws the caller's own pending request (a decision already written
-- stays).
CREATE DEFINER = tvx_gate_owner@localhost PROCEDURE tvx_gate_withdraw(IN p_id BIGINT)
  SQL SECURITY DEFINER MODIFIES SQL DATA
BEGIN
  DECLARE v_db_user VARCHAR(128);
  DECLARE v_uid VARCHAR(20);
  DECLARE v_msg VARCHAR(500);
  DECLARE v_state VARCHAR(10) DEFAULT NULL;
  DECLARE CONTINUE HANDLER FOR NOT FOUND BEGIN END;
  DECLARE EXIT HANDLER FOR SQLEXCEPTION BEGIN ROLLBACK; RESIGNAL; END;
  CALL tvx_gate_whoami(v_db_user, v_uid);
  START TRANSACTION;
  SELECT state INTO v_state FROM tvx_gate_request
   WHERE request_id = p_id AND requester_db_user = v_db_user FOR UPDATE;
  IF v_uid IS NULL OR v_state IS NULL OR v_state NOT IN ('draft', 'filed') THEN
    SET v_msg = CONCAT('Gate: permintaan ', p_id, ' bukan permintaan akun ', v_db_user);
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = v_msg;
  END IF;
  IF NOT EXISTS (SELECT 1 FROM tvx_gate_decision WHERE request_id = p_id) THEN
    DELETE FROM flg_otorisasi WHERE id = p_id AND otorisasi = '0';
    UPDATE tvx_gate_request SET state = 'withdrawn' WHERE request_id = p_id;
  END IF;
  COMMIT;
END//

-- The decision of the calling session's user on a filed request addressed
-- to that user (p_decision 1 approves, 2 rejects with p_reason). An
-- approval names the hash of what the approver was shown (p_hash); it must
-- be that of the stored statements, and is recorded with the decision.
-- Written once, here and in flg_otorisasi. A request without a gate request
-- (written past the gate) cannot be decided.
CREATE DEFINER = tvx_gate_owner@localhost PROCEDURE tvx_gate_decide(
  IN p_id BIGINT, IN p_decision TINYINT, IN p_reason TEXT CHARACTER SET utf8mb4, IN p_hash CHAR(64))
  SQL SECURITY DEFINER MODIFIES SQL DATA
BEGIN
  DECLARE v_db_user VARCHAR(128);
  DECLARE v_uid VARCHAR(20);
  DECLARE v_msg VARCHAR(500);
  DECLARE v_requester VARCHAR(20) DEFAULT NULL;
  DECLARE v_hash CHAR(64) DEFAULT NULL;
  DECLARE v_state VARCHAR(10);
  DECLARE CONTINUE HANDLER FOR NOT FOUND BEGIN END;
  DECLARE EXIT HANDLER FOR SQLEXCEPTION BEGIN ROLLBACK; RESIGNAL; END;
  CALL tvx_gate_whoami(v_db_user, v_uid);
  IF v_uid IS NULL THEN
    SET v_msg = CONCAT('Gate: akun database ', v_db_user, ' tidak terdaftar');
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = v_msg;
  END IF;
  IF p_decision IS NULL OR p_decision NOT IN (1, 2) THEN
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Gate: keputusan harus 1 atau 2';
  END IF;
  START TRANSACTION;
  SELECT requester, change_hash, state INTO v_requester, v_hash, v_state
    FROM tvx_gate_request WHERE request_id = p_id FOR UPDATE;
  IF v_requester IS NULL OR v_state <> 'filed' THEN
    SET v_msg = CONCAT('Gate: permintaan ', p_id, ' tidak memiliki permintaan gate yang menunggu keputusan');
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = v_msg;
  END IF;
  IF NOT EXISTS (SELECT 1 FROM flg_otorisasi WHERE id = p_id AND otorisasi = '0'
                 AND user_id = v_uid)
     OR EXISTS (SELECT 1 FROM tvx_gate_decision WHERE request_id = p_id) THEN
    SET v_msg = CONCAT('Gate: permintaan ', p_id, ' tidak menunggu keputusan user ', v_uid);
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = v_msg;
  END IF;
  IF p_decision = 1 THEN
    IF v_requester = v_uid THEN
      SET v_msg = CONCAT('Gate: permintaan ', p_id, ' tidak boleh disetujui oleh pemohonnya sendiri');
      SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = v_msg;
    END IF;
    IF NOT EXISTS (SELECT 1 FROM bpr_user WHERE user_id = v_uid AND flg_block = 0
                   AND tgl_expired > CURDATE() AND (otorisator_id > 1 OR user_id = 2090)) THEN
      SET v_msg = CONCAT('Gate: user ', v_uid, ' bukan otorisator aktif');
      SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = v_msg;
    END IF;
    IF p_hash IS NULL OR p_hash <> v_hash OR tvx_gate_hash(p_id) <> v_hash THEN
      SET v_msg = CONCAT('Gate: statement permintaan ', p_id,
                         ' tidak sesuai dengan hash yang diperiksa otorisator');
      SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = v_msg;
    END IF;
    -- The second approval of a change comes from another approver.
    IF EXISTS (SELECT 1 FROM tvx_gate_request r
                 JOIN tvx_gate_decision d ON d.request_id = r.second_of AND d.decision = 1
                WHERE r.request_id = p_id AND d.decider = v_uid) THEN
      SET v_msg = CONCAT('Gate: permintaan ', p_id, ' adalah persetujuan kedua; user ', v_uid,
                         ' sudah memberi persetujuan pertama');
      SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = v_msg;
    END IF;
  END IF;
  INSERT INTO tvx_gate_decision (request_id, step, decision, decider, decider_db_user, change_hash,
                                 reason, decided_at)
  VALUES (p_id, 1, p_decision, v_uid, v_db_user, v_hash, IF(p_decision = 2, p_reason, NULL), tvx_gate_now());
  IF p_decision = 1 THEN
    UPDATE flg_otorisasi SET otorisasi = '1' WHERE id = p_id AND otorisasi = '0';
  ELSE
    UPDATE flg_otorisasi SET otorisasi = '2', keterangan = p_reason WHERE id = p_id AND otorisasi = '0';
  END IF;
  COMMIT;
END//

DELIMITER ;
-- The runner's two procedures: an approved statement, and the log row.
-- They run with the runner's rights (DML on the whitelisted tables, INSERT
-- on log_support); only the owner may call them.
DELIMITER //

CREATE DEFINER = tvx_gate_runner@localhost PROCEDURE tvx_gate_run_statement(
  IN p_stmt LONGTEXT CHARACTER SET utf8mb4, OUT p_rows BIGINT, OUT p_insert_id BIGINT)
  SQL SECURITY DEFINER MODIFIES SQL DATA
BEGIN
  SET @tvx_gate_stmt = p_stmt;
  PREPARE tvx_gate_s FROM @tvx_gate_stmt;
  SET @tvx_gate_stmt = NULL;
  EXECUTE tvx_gate_s;
  SET p_rows = ROW_COUNT();
  SET p_insert_id = LAST_INSERT_ID();
  DEALLOCATE PREPARE tvx_gate_s;
END//

CREATE DEFINER = tvx_gate_runner@localhost PROCEDURE tvx_gate_run_log(
  IN p_aksi VARCHAR(50) CHARACTER SET utf8mb4, IN p_tabel VARCHAR(130) CHARACTER SET utf8mb4,
  IN p_sql LONGTEXT CHARACTER SET utf8mb4, IN p_no_rfm VARCHAR(50) CHARACTER SET utf8mb4,
  IN p_otorisasi VARCHAR(20), IN p_userid VARCHAR(20))
  SQL SECURITY DEFINER MODIFIES SQL DATA
INSERT INTO log_support SET aksi = p_aksi, tabel = p_tabel, sql_excute = p_sql, no_rfm = p_no_rfm,
                            otorisasi = p_otorisasi, userid = p_userid//

-- Runs an approved request once, for its requester. The request row is
-- locked first, so that of overlapping calls exactly one runs it. The
-- decision must be an approval by another user covering the hash of the
-- stored statements. The statements run one by one, with the runner's
-- rights, in one transaction; each checked count must match; the
-- transaction must still be open after each (a statement that ended it
-- leaves the request marked broken, never runnable again). The log row and
-- the sealed history record are written in the same transaction. Any
-- difference rolls everything back and signals which statement differed.
-- Returns one row: rows_affected (the change's rows) and history_reference.
CREATE DEFINER = tvx_gate_owner@localhost PROCEDURE tvx_run_approved(IN p_id BIGINT)
  SQL SECURITY DEFINER MODIFIES SQL DATA
BEGIN
  DECLARE v_db_user VARCHAR(128);
  DECLARE v_uid VARCHAR(20);
  DECLARE v_msg VARCHAR(500);
  DECLARE v_requester VARCHAR(20) DEFAULT NULL;
  DECLARE v_state VARCHAR(10);
  DECLARE v_hash CHAR(64);
  DECLARE v_aksi VARCHAR(50);
  DECLARE v_tabel VARCHAR(130);
  DECLARE v_rfm VARCHAR(50);
  DECLARE v_decision TINYINT DEFAULT NULL;
  DECLARE v_decider VARCHAR(20);
  DECLARE v_decided_hash CHAR(64);
  DECLARE v_seq INT;
  DECLARE v_stmt LONGTEXT CHARACTER SET utf8mb4;
  DECLARE v_script LONGTEXT CHARACTER SET utf8mb4 DEFAULT '';
  DECLARE v_expected BIGINT;
  DECLARE v_rows BIGINT;
  DECLARE v_insert_id BIGINT;
  DECLARE v_total BIGINT DEFAULT 0;
  DECLARE v_reference VARCHAR(40);
  DECLARE v_guard VARCHAR(300);
  DECLARE v_critical TEXT CHARACTER SET utf8mb4;
  DECLARE v_second BIGINT DEFAULT NULL;
  DECLARE v_decider2 VARCHAR(20) DEFAULT NULL;
  DECLARE v_done INT DEFAULT 0;
  DECLARE c CURSOR FOR
    SELECT seq, stmt, expected_rows FROM tvx_gate_statement WHERE request_id = p_id ORDER BY seq;
  DECLARE CONTINUE HANDLER FOR NOT FOUND SET v_done = 1;
  DECLARE EXIT HANDLER FOR SQLEXCEPTION BEGIN ROLLBACK; RESIGNAL; END;

  CALL tvx_gate_whoami(v_db_user, v_uid);
  -- The caller's session settings could change what an approved statement
  -- does (its clock and zone, forced ids, the last generated id, the random
  -- seed, checks switched off, precision, collation, isolation): the run
  -- takes the server's defaults and the gate's zone, whatever the caller set.
  SET SESSION timestamp = DEFAULT, insert_id = DEFAULT, last_insert_id = 0,
      rand_seed1 = CAST(CONV(LEFT(SHA2(CONCAT(UUID(), SYSDATE(6)), 256), 8), 16, 10) AS UNSIGNED),
      rand_seed2 = CAST(CONV(LEFT(SHA2(CONCAT(SYSDATE(6), UUID()), 256), 8), 16, 10) AS UNSIGNED),
      foreign_key_checks = DEFAULT,
      unique_checks = DEFAULT, check_constraint_checks = DEFAULT, auto_increment_increment = DEFAULT,
      auto_increment_offset = DEFAULT, div_precision_increment = DEFAULT,
      collation_connection = 'utf8mb4_general_ci', sql_auto_is_null = DEFAULT, lc_time_names = DEFAULT,
      default_week_format = DEFAULT, group_concat_max_len = DEFAULT, max_sort_length = DEFAULT,
      tx_isolation = DEFAULT, sql_safe_updates = DEFAULT, updatable_views_with_limit = DEFAULT,
      tx_read_only = DEFAULT, old_mode = DEFAULT, explicit_defaults_for_timestamp = DEFAULT,
      default_regex_flags = '', character_set_connection = 'utf8mb4', group_concat_max_len = 1048576;
  SET SESSION time_zone = IFNULL((SELECT value FROM tvx_gate_setting WHERE name = 'time_zone'), '+07:00');
  START TRANSACTION;
  SELECT requester, state, change_hash, aksi, tabel, no_rfm
    INTO v_requester, v_state, v_hash, v_aksi, v_tabel, v_rfm
    FROM tvx_gate_request WHERE request_id = p_id FOR UPDATE;
  SET v_done = 0;
  IF v_requester IS NULL THEN
    SET v_msg = CONCAT('Gate: permintaan ', p_id, ' tidak ada');
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = v_msg;
  END IF;
  IF v_uid IS NULL OR v_uid <> v_requester THEN
    SET v_msg = CONCAT('Gate: permintaan ', p_id, ' hanya dijalankan oleh pemohonnya');
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = v_msg;
  END IF;
  IF v_state IN ('executed', 'broken') THEN
    SET v_msg = CONCAT('Gate: permintaan ', p_id, ' sudah dijalankan');
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = v_msg;
  END IF;
  SELECT decision, decider, change_hash INTO v_decision, v_decider, v_decided_hash
    FROM tvx_gate_decision WHERE request_id = p_id AND step = 1;
  SET v_done = 0;
  IF v_state <> 'filed' OR v_decision IS NULL OR v_decision <> 1
     OR NOT EXISTS (SELECT 1 FROM flg_otorisasi WHERE id = p_id AND otorisasi = '1') THEN
    SET v_msg = CONCAT('Gate: permintaan ', p_id, ' belum disetujui');
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = v_msg;
  END IF;
  IF v_decider = v_requester THEN
    SET v_msg = CONCAT('Gate: permintaan ', p_id, ' disetujui oleh pemohonnya sendiri (user ',
                       v_decider, ')');
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = v_msg;
  END IF;
  IF NOT (v_decided_hash <=> v_hash) OR NOT (tvx_gate_hash(p_id) <=> v_hash) THEN
    SET v_msg = CONCAT('Gate: statement permintaan ', p_id,
                       ' berubah setelah disetujui (hash tidak sesuai)');
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = v_msg;
  END IF;
  -- The guards once more, at the moment of the run.
  SET v_guard = tvx_gate_guard_refusal();
  IF v_guard IS NOT NULL THEN
    SET v_msg = LEFT(CONCAT('Gate: perubahan tidak dijalankan: ', v_guard), 500);
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = v_msg;
  END IF;
  -- A change naming a critical table needs a second approval of the same
  -- hash: a request of the same requester linked to this one, approved by
  -- another approver (neither the first nor the requester), not yet run.
  SET v_critical = tvx_gate_critical_named(p_id);
  IF v_critical IS NOT NULL THEN
    SELECT r.request_id, d.decider INTO v_second, v_decider2
      FROM tvx_gate_request r
      JOIN tvx_gate_decision d ON d.request_id = r.request_id AND d.step = 1 AND d.decision = 1
      JOIN flg_otorisasi f ON f.id = r.request_id AND f.otorisasi = '1'
     WHERE r.second_of = p_id AND r.state = 'filed' AND r.requester = v_requester
       AND r.change_hash = v_hash AND d.change_hash = v_hash
     ORDER BY (d.decider <> v_decider AND d.decider <> v_requester) DESC, r.request_id
     LIMIT 1 FOR UPDATE;
    SET v_done = 0;
    IF v_second IS NULL THEN
      SET v_msg = LEFT(CONCAT('Gate: permintaan ', p_id, ' mengubah table kritis (', v_critical,
                              ') dan membutuhkan persetujuan kedua dari otorisator lain'), 500);
      SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = v_msg;
    END IF;
    IF v_decider2 = v_decider OR v_decider2 = v_requester THEN
      SET v_msg = CONCAT('Gate: persetujuan kedua permintaan ', p_id, ' (permintaan ', v_second,
                         ') harus dari otorisator lain, bukan user ', v_decider2);
      SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = v_msg;
    END IF;
    IF NOT (tvx_gate_hash(v_second) <=> v_hash) THEN
      SET v_msg = CONCAT('Gate: statement persetujuan kedua (permintaan ', v_second, ') berbeda dengan permintaan ',
                         p_id);
      SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = v_msg;
    END IF;
  END IF;

  OPEN c;
  run_loop: LOOP
    FETCH c INTO v_seq, v_stmt, v_expected;
    IF v_done = 1 THEN LEAVE run_loop; END IF;
    CALL tvx_gate_run_statement(v_stmt, v_rows, v_insert_id);
    IF @@in_transaction = 0 THEN
      -- What ran before was committed with it: the request is never run
      -- again, and the caller is told.
      START TRANSACTION;
      UPDATE tvx_gate_request SET state = 'broken', executed_at = tvx_gate_now() WHERE request_id = p_id;
      COMMIT;
      SET v_msg = LEFT(CONCAT('Gate: statement ', v_seq, ' mengakhiri transaksi; statement sebelumnya ',
                              'mungkin sudah tersimpan, permintaan tidak dapat dijalankan lagi: ', v_stmt), 500);
      SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = v_msg;
    END IF;
    IF v_expected >= 0 AND v_rows <> v_expected THEN
      SET v_msg = LEFT(CONCAT('Gate: statement ', v_seq, ' mengubah ', v_rows,
                              ' baris, disetujui ', v_expected, ' baris: ', v_stmt), 500);
      SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = v_msg;
    END IF;
    IF v_rows = 1 THEN
      UPDATE tvx_gate_row
         SET key_values = JSON_SET(key_values, CONCAT('$."', generated_key, '"'), CAST(v_insert_id AS CHAR))
       WHERE request_id = p_id AND statement_no = v_seq AND aksi = 'Insert' AND generated_key IS NOT NULL;
    END IF;
    SET v_script = CONCAT(v_script, IF(v_seq > 1, CHAR(13, 10), ''), v_stmt, ';');
    SET v_total = v_total + GREATEST(v_rows, 0);
  END LOOP;
  CLOSE c;
  CALL tvx_gate_run_log(v_aksi, v_tabel, v_script, v_rfm, v_decider, v_requester);
  SET v_reference = CONCAT('CHG-', DATE_FORMAT(tvx_gate_now(), '%Y%m%d-%H%i%s'),
                           LPAD(FLOOR(MICROSECOND(SYSDATE(6)) / 1000), 3, '0'), '-',
                           LOWER(LPAD(HEX(FLOOR(RAND() * 65536)), 4, '0')));
  -- Both approvals of a critical change go first: the record's seal covers them.
  IF v_second IS NOT NULL THEN
    INSERT INTO tvx_change_approval (reference, step, approval_id, decider_id, change_hash)
    VALUES (v_reference, 1, p_id, v_decider, v_hash), (v_reference, 2, v_second, v_decider2, v_hash);
  END IF;
  CALL tvx_gate_write_history(p_id, v_reference, v_decider, v_script);
  UPDATE tvx_gate_request SET state = 'executed', executed_at = tvx_gate_now(), rows_affected = v_total,
         history_reference = v_reference
   WHERE request_id = p_id OR request_id = v_second;
  COMMIT;
  SELECT v_total AS rows_affected, v_reference AS history_reference;
END//

DELIMITER ;
