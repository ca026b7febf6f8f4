-- The change history of TVX Support: one row per approved support change,
-- one per statement it ran (the approved object: statements and their row
-- counts) and one per row it changed, written in the change's own
-- transaction. Creates only these three tables of the program's own; no
-- table of the bank is altered.
-- Run in the core-banking database (see scripts/install-change-history).

CREATE TABLE IF NOT EXISTS tvx_change (
  reference      VARCHAR(40)  NOT NULL PRIMARY KEY,
  approval_id    BIGINT       NULL,           -- flg_otorisasi.id of the approval
  no_rfm         VARCHAR(50)  NOT NULL DEFAULT '',
  rfm_subject    VARCHAR(255) NOT NULL DEFAULT '',
  server_name    VARCHAR(255) NOT NULL,
  db_name        VARCHAR(64)  NOT NULL,
  tabel          VARCHAR(130) NOT NULL DEFAULT '',
  aksi           VARCHAR(50)  NOT NULL DEFAULT '',
  officer        VARCHAR(30)  NOT NULL,
  officer_id     VARCHAR(20)  NOT NULL DEFAULT '',
  decider_id     VARCHAR(20)  NOT NULL DEFAULT '',
  requested_at   DATETIME     NULL,
  executed_at    DATETIME     NOT NULL,
  change_hash    CHAR(64)     NOT NULL,
  statement_rows VARCHAR(1000) NULL,
  script         LONGTEXT     NOT NULL,
  audit_trail    LONGTEXT     NULL,
  undo_of        VARCHAR(40)  NULL,
  record_seal    CHAR(64)     NULL,           -- HMAC-SHA-256 under the gate's key (gate only)
  KEY k_executed (executed_at),
  KEY k_rfm (no_rfm),
  KEY k_undo_of (undo_of)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_bin;

-- key_values, old_values, new_values: JSON objects of column -> value as
-- text (bytes as hex), null for NULL; field_kinds: column -> value kind.
-- Update: old and new of the changed columns; Delete: every old value;
-- Insert: every value written, and the key the row got.
CREATE TABLE IF NOT EXISTS tvx_change_row (
  reference    VARCHAR(40)  NOT NULL,
  statement_no INT          NOT NULL,
  tabel        VARCHAR(130) NOT NULL,
  aksi         VARCHAR(10)  NOT NULL,
  key_values   LONGTEXT     NOT NULL,
  old_values   LONGTEXT     NOT NULL,
  new_values   LONGTEXT     NOT NULL,
  field_kinds  LONGTEXT     NOT NULL,
  PRIMARY KEY (reference, statement_no)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_bin;

-- The statements of the change exactly as they ran, with the rows each had
-- to change (-1: not checked): its hash is recomputed from these.
CREATE TABLE IF NOT EXISTS tvx_change_statement (
  reference     VARCHAR(40) NOT NULL,
  seq           INT         NOT NULL,
  stmt          LONGTEXT    NOT NULL,
  expected_rows BIGINT      NOT NULL DEFAULT -1,
  PRIMARY KEY (reference, seq)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_bin;

-- A history installed before the approval id was kept.
ALTER TABLE tvx_change ADD COLUMN IF NOT EXISTS approval_id BIGINT NULL AFTER reference;

-- Tables whose changes need two distinct approvers, neither the requester
-- (db, table name of this database): a table of this program's own, so the
-- bank's whitelist sys_tabel_support stays as the core system keeps it.
CREATE TABLE IF NOT EXISTS tvx_critical_table (
  db         VARCHAR(64) NOT NULL,
  nama_tabel VARCHAR(64) NOT NULL,
  PRIMARY KEY (db, nama_tabel)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- The approvals of a change that needed two: each request with its
-- approver and the hash the approval covered.
CREATE TABLE IF NOT EXISTS tvx_change_approval (
  reference   VARCHAR(40) NOT NULL,
  step        TINYINT     NOT NULL,
  approval_id BIGINT      NOT NULL,
  decider_id  VARCHAR(20) NOT NULL,
  change_hash CHAR(64)    NOT NULL,
  PRIMARY KEY (reference, step)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_bin;
