-- Approval gate, its change history seal: the routines that write the
-- history record of a run and seal it with HMAC-SHA-256 under the gate's
-- key, and verify a record. Loaded by scripts/install-approval-gate after
-- scripts/approval-gate.sql (same owner, same sql_mode); never by hand.
--
-- The record's encoding, sealed: every field length-prefixed
-- (CONCAT(LENGTH(x), ':', x)), in a fixed order, then each statement and
-- each row in their order, then the two approvals of a critical change;
-- NULL as empty.

SET NAMES utf8mb4;
SET SESSION sql_mode = 'STRICT_ALL_TABLES,NO_ZERO_IN_DATE,NO_ZERO_DATE,ERROR_FOR_DIVISION_BY_ZERO,NO_AUTO_CREATE_USER,NO_ENGINE_SUBSTITUTION';

DROP FUNCTION IF EXISTS tvx_hmac_sha256;
DROP FUNCTION IF EXISTS tvx_change_hash_of;
DROP FUNCTION IF EXISTS tvx_change_record;
DROP FUNCTION IF EXISTS tvx_change_seal_of;
DROP FUNCTION IF EXISTS tvx_change_verify;
DROP PROCEDURE IF EXISTS tvx_gate_write_history;

DELIMITER //

-- HMAC-SHA-256 (RFC 2104) as lower-case hex: the key (hashed first when
-- longer than SHA-256's 64-byte block) padded with zero bytes to the block,
-- XORed with 0x36 and 0x5c byte by byte.
CREATE DEFINER = tvx_gate_owner@localhost FUNCTION tvx_hmac_sha256(p_key VARBINARY(1024), p_msg LONGBLOB)
  RETURNS CHAR(64) CHARACTER SET latin1
  SQL SECURITY DEFINER DETERMINISTIC NO SQL
BEGIN
  DECLARE v_key VARBINARY(64);
  DECLARE v_ipad VARBINARY(64) DEFAULT '';
  DECLARE v_opad VARBINARY(64) DEFAULT '';
  DECLARE v_byte INT;
  DECLARE i INT DEFAULT 1;
  IF LENGTH(p_key) > 64 THEN
    SET v_key = UNHEX(SHA2(p_key, 256));
  ELSE
    SET v_key = p_key;
  END IF;
  SET v_key = RPAD(v_key, 64, X'00');
  WHILE i <= 64 DO
    SET v_byte = ORD(SUBSTRING(v_key, i, 1));
    SET v_ipad = CONCAT(v_ipad, UNHEX(LPAD(HEX(v_byte ^ 54), 2, '0')));
    SET v_opad = CONCAT(v_opad, UNHEX(LPAD(HEX(v_byte ^ 92), 2, '0')));
    SET i = i + 1;
  END WHILE;
  RETURN SHA2(CONCAT(v_opad, UNHEX(SHA2(CONCAT(v_ipad, p_msg), 256))), 256);
END//

-- The hash of a history record's approved object, from its stored
-- statements, server and database.
CREATE DEFINER = tvx_gate_owner@localhost FUNCTION tvx_change_hash_of(p_reference VARCHAR(40))
  RETURNS CHAR(64)
  SQL SECURITY DEFINER NOT DETERMINISTIC READS SQL DATA
BEGIN
  DECLARE v_enc LONGTEXT CHARACTER SET utf8mb4;
  DECLARE v_stmt LONGTEXT CHARACTER SET utf8mb4;
  DECLARE v_rows BIGINT;
  DECLARE v_done INT DEFAULT 0;
  DECLARE c CURSOR FOR
    SELECT stmt, expected_rows FROM tvx_change_statement WHERE reference = p_reference ORDER BY seq;
  DECLARE CONTINUE HANDLER FOR NOT FOUND SET v_done = 1;
  SELECT CONCAT(tvx_gate_field('tvx-change-1'), tvx_gate_field(server_name), tvx_gate_field(db_name),
                tvx_gate_field((SELECT COUNT(*) FROM tvx_change_statement WHERE reference = p_reference)))
    INTO v_enc FROM tvx_change WHERE reference = p_reference;
  OPEN c;
  read_loop: LOOP
    FETCH c INTO v_stmt, v_rows;
    IF v_done = 1 THEN LEAVE read_loop; END IF;
    SET v_enc = CONCAT(v_enc, tvx_gate_field(v_stmt), tvx_gate_field(v_rows));
  END LOOP;
  CLOSE c;
  RETURN SHA2(v_enc, 256);
END//

-- A history record's canonical encoding: every field length-prefixed, in a
-- fixed order, the statements and the rows in their order (NULL as empty).
CREATE DEFINER = tvx_gate_owner@localhost FUNCTION tvx_change_record(p_reference VARCHAR(40))
  RETURNS LONGTEXT CHARACTER SET utf8mb4
  SQL SECURITY DEFINER NOT DETERMINISTIC READS SQL DATA
BEGIN
  DECLARE v_enc LONGTEXT CHARACTER SET utf8mb4 DEFAULT NULL;
  DECLARE v_part LONGTEXT CHARACTER SET utf8mb4;
  DECLARE v_done INT DEFAULT 0;
  DECLARE s CURSOR FOR
    SELECT CONCAT(tvx_gate_field(seq), tvx_gate_field(stmt), tvx_gate_field(expected_rows))
      FROM tvx_change_statement WHERE reference = p_reference ORDER BY seq;
  DECLARE r CURSOR FOR
    SELECT CONCAT(tvx_gate_field(statement_no), tvx_gate_field(tabel), tvx_gate_field(aksi),
                  tvx_gate_field(key_values), tvx_gate_field(old_values), tvx_gate_field(new_values),
                  tvx_gate_field(field_kinds))
      FROM tvx_change_row WHERE reference = p_reference ORDER BY statement_no;
  DECLARE a CURSOR FOR
    SELECT CONCAT(tvx_gate_field(step), tvx_gate_field(approval_id), tvx_gate_field(decider_id),
                  tvx_gate_field(change_hash))
      FROM tvx_change_approval WHERE reference = p_reference ORDER BY step;
  DECLARE CONTINUE HANDLER FOR NOT FOUND SET v_done = 1;
  SELECT CONCAT(tvx_gate_field('tvx-record-1'), tvx_gate_field(reference),
                tvx_gate_field(IFNULL(approval_id, '')), tvx_gate_field(no_rfm), tvx_gate_field(rfm_subject),
                tvx_gate_field(server_name), tvx_gate_field(db_name), tvx_gate_field(tabel),
                tvx_gate_field(aksi), tvx_gate_field(officer), tvx_gate_field(officer_id),
                tvx_gate_field(decider_id),
                tvx_gate_field(IFNULL(DATE_FORMAT(requested_at, '%Y-%m-%d %H:%i:%s'), '')),
                tvx_gate_field(DATE_FORMAT(executed_at, '%Y-%m-%d %H:%i:%s')),
                tvx_gate_field(change_hash), tvx_gate_field(IFNULL(statement_rows, '')),
                tvx_gate_field(script), tvx_gate_field(IFNULL(audit_trail, '')),
                tvx_gate_field(IFNULL(undo_of, '')),
                tvx_gate_field((SELECT COUNT(*) FROM tvx_change_statement WHERE reference = p_reference)),
                tvx_gate_field((SELECT COUNT(*) FROM tvx_change_row WHERE reference = p_reference)))
    INTO v_enc FROM tvx_change WHERE reference = p_reference;
  SET v_done = 0;
  OPEN s;
  s_loop: LOOP
    FETCH s INTO v_part;
    IF v_done = 1 THEN LEAVE s_loop; END IF;
    SET v_enc = CONCAT(v_enc, v_part);
  END LOOP;
  CLOSE s;
  SET v_done = 0;
  OPEN r;
  r_loop: LOOP
    FETCH r INTO v_part;
    IF v_done = 1 THEN LEAVE r_loop; END IF;
    SET v_enc = CONCAT(v_enc, v_part);
  END LOOP;
  CLOSE r;
  -- The approvals of a change that needed two, when it has them (a record
  -- of one approval encodes as it always did).
  IF EXISTS (SELECT 1 FROM tvx_change_approval WHERE reference = p_reference) THEN
    SET v_enc = CONCAT(v_enc, tvx_gate_field('approvals'),
                       tvx_gate_field((SELECT COUNT(*) FROM tvx_change_approval WHERE reference = p_reference)));
    SET v_done = 0;
    OPEN a;
    a_loop: LOOP
      FETCH a INTO v_part;
      IF v_done = 1 THEN LEAVE a_loop; END IF;
      SET v_enc = CONCAT(v_enc, v_part);
    END LOOP;
    CLOSE a;
  END IF;
  RETURN v_enc;
END//

-- The seal a record must carry: HMAC-SHA-256 of its encoding under the
-- gate's key. Only the owner's routines can read the key.
CREATE DEFINER = tvx_gate_owner@localhost FUNCTION tvx_change_seal_of(p_reference VARCHAR(40))
  RETURNS CHAR(64)
  SQL SECURITY DEFINER NOT DETERMINISTIC READS SQL DATA
RETURN tvx_hmac_sha256((SELECT seal_key FROM tvx_gate_key WHERE id = 1), tvx_change_record(p_reference))//

-- The verdict on a history record: 'COCOK' when its seal is the gate's, its
-- hash is that of its statements, and its approval (the gate's decision on
-- its request) approved that very hash; otherwise what fails.
CREATE DEFINER = tvx_gate_owner@localhost FUNCTION tvx_change_verify(p_reference VARCHAR(40))
  RETURNS VARCHAR(200) CHARACTER SET utf8mb4
  SQL SECURITY DEFINER NOT DETERMINISTIC READS SQL DATA
BEGIN
  DECLARE v_seal CHAR(64) DEFAULT NULL;
  DECLARE v_hash CHAR(64);
  DECLARE v_approval BIGINT;
  DECLARE v_found INT DEFAULT 0;
  DECLARE CONTINUE HANDLER FOR NOT FOUND BEGIN END;
  SELECT 1, record_seal, change_hash, approval_id INTO v_found, v_seal, v_hash, v_approval
    FROM tvx_change WHERE reference = p_reference;
  IF v_found = 0 THEN
    RETURN 'rekaman tidak ada';
  END IF;
  IF v_seal IS NULL OR NOT (v_seal <=> tvx_change_seal_of(p_reference)) THEN
    RETURN 'segel rekaman tidak cocok (rekaman tidak ditulis oleh gate atau telah diubah)';
  END IF;
  IF NOT (v_hash <=> tvx_change_hash_of(p_reference)) THEN
    RETURN 'hash rekaman tidak sesuai dengan statement-nya';
  END IF;
  IF NOT EXISTS (SELECT 1 FROM tvx_gate_decision WHERE request_id = v_approval AND step = 1
                 AND decision = 1 AND change_hash = v_hash) THEN
    RETURN 'otorisasi rekaman tidak menyetujui hash ini';
  END IF;
  RETURN 'COCOK';
END//

-- The history record of a run, in the run's transaction: the change, its
-- statements and its before-images (generated keys filled in by the run),
-- then the seal over all of it (and over the approvals of a critical
-- change, written before).
CREATE DEFINER = tvx_gate_owner@localhost PROCEDURE tvx_gate_write_history(
  IN p_id BIGINT, IN p_reference VARCHAR(40), IN p_decider VARCHAR(20), IN p_script LONGTEXT CHARACTER SET utf8mb4)
  SQL SECURITY DEFINER MODIFIES SQL DATA
BEGIN
  INSERT INTO tvx_change (reference, approval_id, no_rfm, rfm_subject, server_name, db_name, tabel, aksi,
                          officer, officer_id, decider_id, requested_at, executed_at, change_hash,
                          statement_rows, script, audit_trail, undo_of)
  SELECT p_reference, r.request_id, r.no_rfm, r.rfm_subject, tvx_gate_server(), DATABASE(), r.tabel, r.aksi,
         r.requester_login, r.requester, p_decider, r.created_at, tvx_gate_now(), r.change_hash,
         IF(EXISTS (SELECT 1 FROM tvx_gate_statement s WHERE s.request_id = p_id AND s.expected_rows >= 0),
            (SELECT GROUP_CONCAT(s.expected_rows ORDER BY s.seq SEPARATOR ',') FROM tvx_gate_statement s
              WHERE s.request_id = p_id), NULL),
         p_script, r.audit_trail, r.undo_of
    FROM tvx_gate_request r WHERE r.request_id = p_id;
  INSERT INTO tvx_change_statement (reference, seq, stmt, expected_rows)
  SELECT p_reference, seq, stmt, expected_rows FROM tvx_gate_statement WHERE request_id = p_id;
  INSERT INTO tvx_change_row (reference, statement_no, tabel, aksi, key_values, old_values, new_values,
                              field_kinds)
  SELECT p_reference, statement_no, tabel, aksi, key_values, old_values, new_values, field_kinds
    FROM tvx_gate_row WHERE request_id = p_id ORDER BY row_no;
  UPDATE tvx_change SET record_seal = tvx_change_seal_of(p_reference) WHERE reference = p_reference;
END//

DELIMITER ;
