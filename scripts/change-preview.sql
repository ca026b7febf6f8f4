-- The row preview of TVX Support: what the dry run of a typed (query-mode)
-- change saw each statement touch, kept for the approver with the request
-- it belongs to (flg_otorisasi.id). Bound to the change by its hash; the
-- request body states the preview's own hash, so a preview of another change
-- or one altered after sending is refused by the approver's copy.
-- Creates only this table of the program's own; no table of the bank is
-- altered. Run in the core-banking database (see scripts/install-change-history).

CREATE TABLE IF NOT EXISTS tvx_change_preview (
  request_id   BIGINT    NOT NULL PRIMARY KEY,  -- flg_otorisasi.id of the request
  change_hash  CHAR(64)  NOT NULL,              -- the change it was recorded for
  preview_hash CHAR(64)  NOT NULL,              -- as the request body states it
  preview      LONGTEXT  NOT NULL,              -- JSON: statements, columns, rows before/after
  created_at   DATETIME  NOT NULL
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_bin;
