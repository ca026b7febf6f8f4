-- Scheduled events of a core installation (the server runs with
-- event_scheduler=ON). The job runner starts queued sys_jobtodo rows within
-- about a second.

SET NAMES utf8mb4;

CREATE EVENT ev_jobtodo_runner
  ON SCHEDULE EVERY 1 SECOND
  COMMENT 'Menjalankan antrian sys_jobtodo'
  DO CALL sp_jobtodo_runner();

CREATE EVENT ev_hapus_dblock_lama
  ON SCHEDULE EVERY 1 DAY STARTS TIMESTAMP(CURDATE() + INTERVAL 1 DAY, '01:00:00')
  COMMENT 'Hapus daftar_dblock yang lebih dari 7 hari'
  DO DELETE FROM daftar_dblock WHERE waktu < NOW() - INTERVAL 7 DAY;

CREATE EVENT ev_hapus_user_log_lama
  ON SCHEDULE EVERY 1 MONTH STARTS TIMESTAMP(LAST_DAY(CURDATE()) + INTERVAL 1 DAY, '02:00:00')
  COMMENT 'Hapus user_log yang lebih dari 2 tahun'
  DO DELETE FROM user_log WHERE waktu < NOW() - INTERVAL 2 YEAR;

CREATE EVENT ev_kirim_pesan_email
  ON SCHEDULE EVERY 5 MINUTE
  COMMENT 'Tandai pesan sys_pesan yang sudah diserahkan ke pengirim email'
  DO UPDATE sys_pesan SET flg_kirim = 1, tgl_kirim = NOW() WHERE via_email = 1 AND flg_aktif = 1 AND flg_kirim = 0
       AND waktu < NOW() - INTERVAL 1 MINUTE;

CREATE EVENT ev_backup_harian
  ON SCHEDULE EVERY 1 DAY STARTS TIMESTAMP(CURDATE() + INTERVAL 1 DAY, '23:30:00')
  DISABLE
  COMMENT 'Backup harian (dinonaktifkan di server demo)'
  DO DO 0;
