-- Approval gate: the objects that let the database itself enforce approval.
-- Loaded by scripts/install-approval-gate into one core database (the
-- current database of the session); never run by hand without it: the
-- installer also creates the owner account these routines run as and the
-- grants of the officer role.
--
-- Tables of this program only (the bank's tables are not altered):
--   tvx_gate_setting    the switch the program reads ('mode' = 'ON')
--   tvx_gate_account    database account name -> the program's user_id
--   tvx_gate_request    one row per request: server, database, script, hash,
--                       requester; flg_otorisasi.id is its key
--   tvx_gate_statement  the script's statements in order, each with the
--                       text before it and its approved row count
--   tvx_gate_decision   the decision of record, written once
-- Routines (SQL SECURITY DEFINER, owner tvx_gate_owner@localhost):
--   tvx_gate_login_ok, tvx_gate_password_ok   digest checks (the accounts
--                                             cannot read the digests)
--   tvx_gate_submit, tvx_gate_add_statement   the requester's side
--   tvx_gate_decide                           the approver's side
--   tvx_run_approved                          the execution
--
-- Identity: inside a definer routine CURRENT_USER() names the owner, so the
-- session's own account is the user part of USER() (the name the client
-- authenticated with). tvx_gate_account maps that name to a user_id of the
-- program's users. The routines refuse to work while the server has an
-- anonymous account, since such an account accepts any name.

SET NAMES utf8mb4;

CREATE TABLE IF NOT EXISTS tvx_gate_setting (
  name  VARCHAR(40) NOT NULL PRIMARY KEY,
  value VARCHAR(200) NOT NULL
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE IF NOT EXISTS tvx_gate_account (
  db_user VARCHAR(128) NOT NULL PRIMARY KEY, -- account name, without host
  user_id VARCHAR(20) NOT NULL               -- user.user_id / bpr_user.user_id
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE IF NOT EXISTS tvx_gate_request (
  request_id   BIGINT NOT NULL PRIMARY KEY,  -- flg_otorisasi.id
  server       VARCHAR(255) NOT NULL,
  db           VARCHAR(64) NOT NULL,
  script       LONGTEXT NOT NULL,
  change_hash  CHAR(64) NOT NULL,
  tail         LONGTEXT NOT NULL,            -- text after the last statement
  aksi         VARCHAR(50) NOT NULL DEFAULT '',
  tabel        VARCHAR(130) NOT NULL DEFAULT '',
  no_rfm       VARCHAR(50) NOT NULL DEFAULT '',
  requester    VARCHAR(20) NOT NULL,
  requester_db_user VARCHAR(128) NOT NULL,
  created_at   DATETIME NOT NULL DEFAULT CURRENT_TIMESTAMP,
  executed_at  DATETIME NULL,
  rows_affected BIGINT NULL
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE IF NOT EXISTS tvx_gate_statement (
  request_id    BIGINT NOT NULL,
  seq           INT NOT NULL,
  lead_text     LONGTEXT NOT NULL,           -- text between the previous statement and this one
  stmt          LONGTEXT NOT NULL,
  expected_rows BIGINT NOT NULL DEFAULT -1,  -- -1: not checked
  PRIMARY KEY (request_id, seq)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE IF NOT EXISTS tvx_gate_decision (
  request_id      BIGINT NOT NULL PRIMARY KEY,
  decision        TINYINT NOT NULL,          -- 1 approved, 2 rejected
  decider         VARCHAR(20) NOT NULL,
  decider_db_user VARCHAR(128) NOT NULL,
  change_hash     CHAR(64) NULL,             -- the hash the decision covers
  reason          TEXT NULL,
  decided_at      DATETIME NOT NULL DEFAULT CURRENT_TIMESTAMP
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

DROP PROCEDURE IF EXISTS tvx_gate_whoami;
DROP PROCEDURE IF EXISTS tvx_gate_script_of;
DROP PROCEDURE IF EXISTS tvx_gate_submit;
DROP PROCEDURE IF EXISTS tvx_gate_add_statement;
DROP PROCEDURE IF EXISTS tvx_gate_decide;
DROP PROCEDURE IF EXISTS tvx_run_approved;
DROP FUNCTION IF EXISTS tvx_gate_password_ok;
DROP FUNCTION IF EXISTS tvx_gate_login_ok;

DELIMITER //

-- Whether a typed password's digest is an authoriser's (bpr_user, by
-- user_id, or by user_name when the id is blank; exactly one row must
-- match). The gate's accounts cannot read the digests themselves.
CREATE DEFINER = tvx_gate_owner@localhost FUNCTION tvx_gate_password_ok(
  p_user_id VARCHAR(20), p_user_name VARCHAR(30), p_digest VARCHAR(64)) RETURNS TINYINT
  SQL SECURITY DEFINER READS SQL DATA
RETURN (SELECT COUNT(*) FROM bpr_user
         WHERE `password` = p_digest
           AND IF(TRIM(IFNULL(p_user_id, '')) = '', user_name = p_user_name,
                  user_id = p_user_id)) = 1//

-- The login's check: how many program users have this name and digest.
CREATE DEFINER = tvx_gate_owner@localhost FUNCTION tvx_gate_login_ok(
  p_user VARCHAR(30), p_digest VARCHAR(64)) RETURNS INT
  SQL SECURITY DEFINER READS SQL DATA
RETURN (SELECT COUNT(*) FROM `user` WHERE `user` = p_user AND `password` = p_digest)//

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

-- The script as its statements rebuild it: lead and statement of each in
-- order, then the tail. NULL when the request does not exist.
CREATE DEFINER = tvx_gate_owner@localhost PROCEDURE tvx_gate_script_of(
  IN p_id BIGINT, OUT p_script LONGTEXT)
  SQL SECURITY DEFINER READS SQL DATA
BEGIN
  DECLARE v_tail LONGTEXT DEFAULT NULL;
  DECLARE v_body LONGTEXT DEFAULT '';
  DECLARE v_lead LONGTEXT;
  DECLARE v_stmt LONGTEXT;
  DECLARE v_done INT DEFAULT 0;
  DECLARE c CURSOR FOR
    SELECT lead_text, stmt FROM tvx_gate_statement WHERE request_id = p_id ORDER BY seq;
  DECLARE CONTINUE HANDLER FOR NOT FOUND SET v_done = 1;
  SELECT tail INTO v_tail FROM tvx_gate_request WHERE request_id = p_id;
  SET v_done = 0;
  IF v_tail IS NULL THEN
    SET p_script = NULL;
  ELSE
    OPEN c;
    read_loop: LOOP
      FETCH c INTO v_lead, v_stmt;
      IF v_done = 1 THEN LEAVE read_loop; END IF;
      SET v_body = CONCAT(v_body, v_lead, v_stmt);
    END LOOP;
    CLOSE c;
    SET p_script = CONCAT(v_body, v_tail);
  END IF;
END//

-- A request's change, written by the requester while its flg_otorisasi row
-- is pending and names the requester. The requester is the calling session's user; the hash must be
-- SHA2(CONCAT_WS(CHAR(10), server, db, script), 256) and the database this
-- gate guards.
CREATE DEFINER = tvx_gate_owner@localhost PROCEDURE tvx_gate_submit(
  IN p_id BIGINT, IN p_server VARCHAR(255), IN p_db VARCHAR(64), IN p_script LONGTEXT,
  IN p_hash CHAR(64), IN p_tail LONGTEXT, IN p_aksi VARCHAR(50), IN p_tabel VARCHAR(130),
  IN p_no_rfm VARCHAR(50))
  SQL SECURITY DEFINER MODIFIES SQL DATA
BEGIN
  DECLARE v_db_user VARCHAR(128);
  DECLARE v_uid VARCHAR(20);
  DECLARE v_msg VARCHAR(500);
  CALL tvx_gate_whoami(v_db_user, v_uid);
  IF v_uid IS NULL THEN
    SET v_msg = CONCAT('Gate: akun database ', v_db_user, ' tidak terdaftar');
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = v_msg;
  END IF;
  IF p_db IS NULL OR p_db <> DATABASE() THEN
    SET v_msg = CONCAT('Gate: database ', IFNULL(p_db, 'NULL'), ' bukan ', DATABASE());
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = v_msg;
  END IF;
  -- The pending request must be the caller's own: its body names the
  -- requester on its "Nama User=" line.
  IF NOT EXISTS (SELECT 1 FROM flg_otorisasi f JOIN `user` u ON u.user_id = v_uid
                  WHERE f.id = p_id AND f.otorisasi = '0'
                    AND LOCATE(CONCAT(CHAR(10), 'Nama User=', UPPER(u.`user`), CHAR(13)),
                               CONCAT(CHAR(10), f.pesan, CHAR(13))) > 0) THEN
    SET v_msg = CONCAT('Gate: permintaan ', p_id, ' bukan permintaan user ', v_uid,
                       ' yang menunggu otorisasi');
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = v_msg;
  END IF;
  IF p_hash IS NULL OR SHA2(CONCAT_WS(CHAR(10), p_server, p_db, p_script), 256) <> p_hash THEN
    SET v_msg = CONCAT('Gate: hash permintaan ', p_id, ' tidak sesuai dengan script');
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = v_msg;
  END IF;
  INSERT INTO tvx_gate_request (request_id, server, db, script, change_hash, tail, aksi, tabel,
                                no_rfm, requester, requester_db_user)
  VALUES (p_id, p_server, p_db, p_script, p_hash, IFNULL(p_tail, ''), IFNULL(p_aksi, ''),
          IFNULL(p_tabel, ''), IFNULL(p_no_rfm, ''), v_uid, v_db_user);
END//

-- The next statement of the requester's own undecided request: the text
-- before it, the statement and its approved row count (-1: not checked).
CREATE DEFINER = tvx_gate_owner@localhost PROCEDURE tvx_gate_add_statement(
  IN p_id BIGINT, IN p_seq INT, IN p_lead LONGTEXT, IN p_stmt LONGTEXT, IN p_expected BIGINT)
  SQL SECURITY DEFINER MODIFIES SQL DATA
BEGIN
  DECLARE v_db_user VARCHAR(128);
  DECLARE v_uid VARCHAR(20);
  DECLARE v_msg VARCHAR(500);
  CALL tvx_gate_whoami(v_db_user, v_uid);
  IF v_uid IS NULL OR NOT EXISTS (SELECT 1 FROM tvx_gate_request
                                  WHERE request_id = p_id AND requester_db_user = v_db_user) THEN
    SET v_msg = CONCAT('Gate: permintaan ', p_id, ' bukan milik akun ', v_db_user);
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = v_msg;
  END IF;
  IF EXISTS (SELECT 1 FROM tvx_gate_decision WHERE request_id = p_id) THEN
    SET v_msg = CONCAT('Gate: permintaan ', p_id, ' sudah diputuskan');
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = v_msg;
  END IF;
  IF p_seq <> (SELECT COUNT(*) + 1 FROM tvx_gate_statement WHERE request_id = p_id) THEN
    SET v_msg = CONCAT('Gate: urutan statement ', p_seq, ' salah');
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = v_msg;
  END IF;
  INSERT INTO tvx_gate_statement (request_id, seq, lead_text, stmt, expected_rows)
  VALUES (p_id, p_seq, IFNULL(p_lead, ''), p_stmt, IFNULL(p_expected, -1));
END//

-- The decision of the calling session's user on a pending request
-- addressed to that user (p_decision 1 approves, 2 rejects with p_reason).
-- Written once, here and in flg_otorisasi. An approval needs an active
-- authoriser other than the requester and a stored script that still
-- matches its hash; the decision records the hash it covers.
CREATE DEFINER = tvx_gate_owner@localhost PROCEDURE tvx_gate_decide(
  IN p_id BIGINT, IN p_decision TINYINT, IN p_reason TEXT)
  SQL SECURITY DEFINER MODIFIES SQL DATA
BEGIN
  DECLARE v_db_user VARCHAR(128);
  DECLARE v_uid VARCHAR(20);
  DECLARE v_msg VARCHAR(500);
  DECLARE v_requester VARCHAR(20) DEFAULT NULL;
  DECLARE v_hash CHAR(64) DEFAULT NULL;
  DECLARE v_server VARCHAR(255);
  DECLARE v_db VARCHAR(64);
  DECLARE v_script LONGTEXT;
  DECLARE v_rebuilt LONGTEXT;
  DECLARE CONTINUE HANDLER FOR NOT FOUND BEGIN END;
  DECLARE EXIT HANDLER FOR SQLEXCEPTION BEGIN ROLLBACK; RESIGNAL; END;
  CALL tvx_gate_whoami(v_db_user, v_uid);
  IF v_uid IS NULL THEN
    SET v_msg = CONCAT('Gate: akun database ', v_db_user, ' tidak terdaftar');
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = v_msg;
  END IF;
  IF p_decision NOT IN (1, 2) THEN
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Gate: keputusan harus 1 atau 2';
  END IF;
  START TRANSACTION;
  IF NOT EXISTS (SELECT 1 FROM flg_otorisasi WHERE id = p_id AND otorisasi = '0'
                 AND user_id = v_uid) THEN
    SET v_msg = CONCAT('Gate: permintaan ', p_id, ' tidak menunggu keputusan user ', v_uid);
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = v_msg;
  END IF;
  SELECT requester, change_hash, server, db, script
    INTO v_requester, v_hash, v_server, v_db, v_script
    FROM tvx_gate_request WHERE request_id = p_id;
  IF p_decision = 1 THEN
    IF NOT EXISTS (SELECT 1 FROM bpr_user WHERE user_id = v_uid AND flg_block = 0
                   AND tgl_expired > CURDATE() AND (otorisator_id > 1 OR user_id = 2090)) THEN
      SET v_msg = CONCAT('Gate: user ', v_uid, ' bukan otorisator aktif');
      SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = v_msg;
    END IF;
    IF v_requester IS NOT NULL THEN
      IF v_requester = v_uid THEN
        SET v_msg = CONCAT('Gate: permintaan ', p_id, ' tidak boleh disetujui oleh pemohonnya sendiri');
        SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = v_msg;
      END IF;
      CALL tvx_gate_script_of(p_id, v_rebuilt);
      IF NOT (v_rebuilt <=> v_script)
         OR SHA2(CONCAT_WS(CHAR(10), v_server, v_db, v_script), 256) <> v_hash THEN
        SET v_msg = CONCAT('Gate: script permintaan ', p_id, ' tidak sesuai dengan hash-nya');
        SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = v_msg;
      END IF;
    END IF;
  END IF;
  INSERT INTO tvx_gate_decision (request_id, decision, decider, decider_db_user, change_hash, reason)
  VALUES (p_id, p_decision, v_uid, v_db_user, v_hash, IF(p_decision = 2, p_reason, NULL));
  IF p_decision = 1 THEN
    UPDATE flg_otorisasi SET otorisasi = '1' WHERE id = p_id AND otorisasi = '0';
  ELSE
    UPDATE flg_otorisasi SET otorisasi = '2', keterangan = p_reason WHERE id = p_id AND otorisasi = '0';
  END IF;
  COMMIT;
END//

-- Runs an approved request once, for its requester: the decision must be an
-- approval by another user covering the stored hash, and the stored script
-- must still match it. The statements run one by one in one transaction;
-- each checked count must match ROW_COUNT(); the log_support row is written
-- in the same transaction. Any difference rolls everything back and signals
-- which statement differed. Returns one row: rows_affected (the change's
-- rows, without the log row).
CREATE DEFINER = tvx_gate_owner@localhost PROCEDURE tvx_run_approved(IN p_id BIGINT)
  SQL SECURITY DEFINER MODIFIES SQL DATA
BEGIN
  DECLARE v_db_user VARCHAR(128);
  DECLARE v_uid VARCHAR(20);
  DECLARE v_msg VARCHAR(500);
  DECLARE v_requester VARCHAR(20) DEFAULT NULL;
  DECLARE v_hash CHAR(64);
  DECLARE v_server VARCHAR(255);
  DECLARE v_db VARCHAR(64);
  DECLARE v_script LONGTEXT;
  DECLARE v_rebuilt LONGTEXT;
  DECLARE v_aksi VARCHAR(50);
  DECLARE v_tabel VARCHAR(130);
  DECLARE v_rfm VARCHAR(50);
  DECLARE v_executed DATETIME;
  DECLARE v_decision TINYINT DEFAULT NULL;
  DECLARE v_decider VARCHAR(20);
  DECLARE v_decided_hash CHAR(64);
  DECLARE v_seq INT;
  DECLARE v_stmt LONGTEXT;
  DECLARE v_expected BIGINT;
  DECLARE v_rows BIGINT;
  DECLARE v_total BIGINT DEFAULT 0;
  DECLARE v_done INT DEFAULT 0;
  DECLARE c CURSOR FOR
    SELECT seq, stmt, expected_rows FROM tvx_gate_statement WHERE request_id = p_id ORDER BY seq;
  DECLARE CONTINUE HANDLER FOR NOT FOUND SET v_done = 1;
  DECLARE EXIT HANDLER FOR SQLEXCEPTION BEGIN ROLLBACK; RESIGNAL; END;

  CALL tvx_gate_whoami(v_db_user, v_uid);
  SELECT requester, change_hash, server, db, script, aksi, tabel, no_rfm, executed_at
    INTO v_requester, v_hash, v_server, v_db, v_script, v_aksi, v_tabel, v_rfm, v_executed
    FROM tvx_gate_request WHERE request_id = p_id;
  SET v_done = 0;
  IF v_requester IS NULL THEN
    SET v_msg = CONCAT('Gate: permintaan ', p_id, ' tidak ada');
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = v_msg;
  END IF;
  IF v_uid IS NULL OR v_uid <> v_requester THEN
    SET v_msg = CONCAT('Gate: permintaan ', p_id, ' hanya dijalankan oleh pemohonnya');
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = v_msg;
  END IF;
  IF v_executed IS NOT NULL THEN
    SET v_msg = CONCAT('Gate: permintaan ', p_id, ' sudah dijalankan');
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = v_msg;
  END IF;
  SELECT decision, decider, change_hash INTO v_decision, v_decider, v_decided_hash
    FROM tvx_gate_decision WHERE request_id = p_id;
  SET v_done = 0;
  IF v_decision IS NULL OR v_decision <> 1 THEN
    SET v_msg = CONCAT('Gate: permintaan ', p_id, ' belum disetujui');
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = v_msg;
  END IF;
  IF v_decider = v_requester THEN
    SET v_msg = CONCAT('Gate: permintaan ', p_id, ' disetujui oleh pemohonnya sendiri (user ',
                       v_decider, ')');
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = v_msg;
  END IF;
  CALL tvx_gate_script_of(p_id, v_rebuilt);
  IF NOT (v_rebuilt <=> v_script) OR NOT (v_decided_hash <=> v_hash)
     OR SHA2(CONCAT_WS(CHAR(10), v_server, v_db, v_script), 256) <> v_hash THEN
    SET v_msg = CONCAT('Gate: script permintaan ', p_id,
                       ' berubah setelah disetujui (hash tidak sesuai)');
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = v_msg;
  END IF;

  START TRANSACTION;
  OPEN c;
  run_loop: LOOP
    FETCH c INTO v_seq, v_stmt, v_expected;
    IF v_done = 1 THEN LEAVE run_loop; END IF;
    SET @tvx_gate_stmt = v_stmt;
    PREPARE tvx_gate_s FROM @tvx_gate_stmt;
    EXECUTE tvx_gate_s;
    SET v_rows = ROW_COUNT();
    DEALLOCATE PREPARE tvx_gate_s;
    IF v_expected >= 0 AND v_rows <> v_expected THEN
      SET v_msg = LEFT(CONCAT('Gate: statement ', v_seq, ' mengubah ', v_rows,
                              ' baris, disetujui ', v_expected, ' baris: ', v_stmt), 500);
      SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = v_msg;
    END IF;
    SET v_total = v_total + GREATEST(v_rows, 0);
  END LOOP;
  CLOSE c;
  SET @tvx_gate_stmt = NULL;
  INSERT INTO log_support SET aksi = v_aksi, tabel = v_tabel, sql_excute = v_script,
                              no_rfm = v_rfm, otorisasi = v_decider, userid = v_requester;
  UPDATE tvx_gate_request SET executed_at = NOW(), rows_affected = v_total WHERE request_id = p_id;
  COMMIT;
  SELECT v_total AS rows_affected;
END//

DELIMITER ;
