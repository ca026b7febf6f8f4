-- Error log of the ticket connection (loaded into sync_cbs).
SET NAMES utf8mb4;
CREATE TABLE vasko_logbin (
  id         BIGINT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  waktu      VARCHAR(20) NOT NULL DEFAULT '',
  source_bin LONGTEXT NULL,
  AppVer     VARCHAR(20) NULL,
  error_msg  TEXT NULL
) ENGINE=InnoDB;
