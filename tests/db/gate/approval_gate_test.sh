#!/usr/bin/env bash
# The approval gate on the throwaway server, driven with the mariadb client
# alone: a core database of its own (gate_core) gets the gate through
# scripts/install-approval-gate, then the officer's and the approvers'
# accounts act on it directly, as anyone holding those accounts could. Each
# attack below is what such an account tried; the server must refuse it.
set -uo pipefail

src=${TVX_SOURCE_DIR:?}
host=${TVX_TEST_DB_HOST:-127.0.0.1} port=${TVX_TEST_DB_PORT:?}
admin_user=${TVX_TEST_DB_USER:-tvx} admin_password=${TVX_TEST_DB_PASSWORD:-tvx}
gdb=gate_core
failures=0
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

client() {  # user password [args...]
  local u=$1 p=$2; shift 2
  mariadb --host="$host" --port="$port" --protocol=TCP --user="$u" --password="$p" \
    --default-character-set=utf8mb4 --batch --skip-column-names "$@"
}
pw_off=off-$RANDOM$RANDOM pw_kadiv=kadiv-$RANDOM$RANDOM pw_dir=dir-$RANDOM$RANDOM pw_guess=g-$RANDOM$RANDOM
admin()    { client "$admin_user" "$admin_password" "$gdb" "$@"; }
officer()  { client gate_off "$pw_off" "$gdb" "$@"; }      # user 3 (officer)
kadiv()    { client gate_kadiv "$pw_kadiv" "$gdb" "$@"; }  # user 2 (authoriser)
direktur() { client gate_dir "$pw_dir" "$gdb" "$@"; }      # user 2090 (authoriser)
guesser()  { client gate_guess "$pw_guess" "$gdb" "$@"; }  # user 6 (officer2)

q() { local s=${1//\\/\\\\}; printf "'%s'" "${s//\'/\'\'}"; }
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
expect_eq() {  # what expected actual
  [ "$2" = "$3" ] || fail "$1: expected [$2], got [$3]"
}
expect_refused() {  # what pattern command...
  local what=$1 pattern=$2; shift 2
  local out
  if out=$("$@" 2>&1); then
    fail "$what: accepted, expected a refusal matching [$pattern]"
  elif ! grep -q -- "$pattern" <<<"$out"; then
    fail "$what: refused with [$out], expected [$pattern]"
  fi
}

# --- a core database with the gate -----------------------------------------
printf 'gate_off 3 %s\ngate_kadiv 2 %s\n# comment line\ngate_dir 2090 %s\ngate_guess 6 %s\n' \
  "$pw_off" "$pw_kadiv" "$pw_dir" "$pw_guess" >"$work/accounts"
bash "$src/tests/db/gate/make-gate-db.sh" "$gdb" "$work/accounts" || exit 1
installer=("$src/scripts/install-approval-gate" --host "$host" --port "$port" --user "$admin_user"
           --password "$admin_password" --database "$gdb" --accounts "$work/accounts")
admin -e "INSERT INTO parameter (id, value) VALUES ('GATE_A', 'a0'), ('GATE_B', 'b0'),
          ('GATE_M1', 'm0'), ('GATE_M2', 'm0'), ('GATE_C', 'c0');"
server=$(admin -e "SELECT CONCAT(@@hostname, ':', @@port)")

# The approved object's hash as the program computes it: SHA-256 over
# length-prefixed fields (bytes), server and database as the server names them.
field() { printf '%s:%s' "$(printf '%s' "$1" | wc -c)" "$1"; }
hash_of() {  # STMT COUNT [STMT COUNT]...
  { field tvx-change-1; field "$server"; field "$gdb"; field $(($# / 2))
    while [ $# -gt 0 ]; do field "$1"; field "$2"; shift 2; done; } | sha256sum | cut -d' ' -f1
}
# The body of a request: it must carry the hash and name the requester.
pesan() {  # HASH LOGIN
  echo "CONCAT('Transaksi=Support Query', CHAR(13,10), 'Hash Perubahan=', '$1', CHAR(13,10),
               'Nama User=$2', CHAR(13,10), 'Alasan=uji gate')"
}
login_of() { case $1 in officer) echo OFFICER ;; kadiv) echo KADIVIT ;; *) echo X ;; esac; }
# A request as its requester files it: a draft with its statements, then
# the pending request addressed to APPROVER. Prints the request's id.
#   request WHO APPROVER RFM [STMT COUNT]...
request() {
  local who=$1 to=$2 rfm=$3; shift 3
  local id seq=1 sql= h
  id=$("$who" -e "CALL tvx_gate_begin()") || return 1
  h=$(hash_of "$@")
  # A second approval of request $second_of (a critical table's change).
  [ -z "${second_of:-}" ] || sql="CALL tvx_gate_second($id, $second_of);"
  while [ $# -gt 0 ]; do
    sql+="CALL tvx_gate_add_statement($id, $seq, $(q "$1"), $2);"
    seq=$((seq + 1)); shift 2
  done
  sql+="CALL tvx_gate_file($id, '$to', $(pesan "$h" "$(login_of "$who")"), 'Support Query', CURDATE(), '$h',
                           'Update', '', '$rfm', 'Uji gate', 'audit', NULL);"
  "$who" -e "$sql" >&2 || return 1
  echo "$id"
}
# The same, as the second approval of request FIRST.
second_request() {  # FIRST WHO APPROVER RFM [STMT COUNT]...
  local second_of=$1
  shift
  request "$@"
}
# The approver's decision on what the gate holds (the copy shows the gate's
# statements and passes their hash).
approve() {  # WHO ID
  "$1" -e "CALL tvx_gate_decide($2, 1, NULL, (SELECT change_hash FROM tvx_gate_request WHERE request_id = $2))"
}
values() { admin -e "SELECT GROUP_CONCAT(id, '=', value ORDER BY id) FROM parameter WHERE id LIKE 'GATE%'"; }
log_rows() { admin -e "SELECT COUNT(*) FROM log_support WHERE no_rfm='$1'"; }
history_rows() { admin -e "SELECT COUNT(*) FROM tvx_change WHERE approval_id=$1"; }
# An intruder with write access to the gate's tables (not the officer) makes
# a request's stored statements and decision agree again after an edit.
forge_agreement() {  # ID
  admin -e "UPDATE tvx_gate_request SET change_hash = tvx_gate_hash($1) WHERE request_id = $1;
            UPDATE tvx_gate_decision SET change_hash = tvx_gate_hash($1) WHERE request_id = $1;"
}

# --- the installer -----------------------------------------------------------
# Every routine runs with the program's sql_mode, whatever the installing
# session had (the server's default here differs).
expect_eq "routines' sql_mode" \
  "STRICT_ALL_TABLES,NO_ZERO_IN_DATE,NO_ZERO_DATE,ERROR_FOR_DIVISION_BY_ZERO,NO_AUTO_CREATE_USER,NO_ENGINE_SUBSTITUTION" \
  "$(admin -e "SELECT GROUP_CONCAT(DISTINCT SQL_MODE) FROM information_schema.ROUTINES
               WHERE ROUTINE_SCHEMA='$gdb' AND ROUTINE_NAME LIKE 'tvx%'")"
# The README's list of grants is what the installer really grants.
"${installer[@]}" --report >"$work/report" || fail "grant report"
sed -n '/<!-- gate-grants:begin -->/,/<!-- gate-grants:end -->/p' "$src/README.md" |
  sed '1,2d;$d' | sed '$d' >"$work/readme-grants"
diff -u "$work/readme-grants" "$work/report" >&2 || fail "README grants differ from the installer's (diff above)"
# HMAC-SHA-256 of the gate agrees with RFC 4231 (cases 1, 2 and 6).
expect_eq "the gate's HMAC-SHA-256" "1|1|1" \
  "$(admin -e "SELECT CONCAT_WS('|',
      tvx_hmac_sha256(UNHEX(REPEAT('0b', 20)), 'Hi There')
        = 'b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7',
      tvx_hmac_sha256('Jefe', 'what do ya want for nothing?')
        = '5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843',
      tvx_hmac_sha256(UNHEX(REPEAT('aa', 131)), 'Test Using Larger Than Block-Size Key - Hash Key First')
        = '60e431591ee0b67f0d8a26aacbf5b77f8e0bc6213728c5140546040f0ee37f54')")"

# --- the officer's account cannot change production, requests or decisions ---
expect_refused "officer UPDATE of a production table" "UPDATE command denied" \
  officer -e "UPDATE parameter SET value='x' WHERE id='GATE_A'"
expect_refused "officer INSERT into a production table" "INSERT command denied" \
  officer -e "INSERT INTO hari_libur SET tgl='2026-12-31'"
expect_refused "officer INSERT of an approved request" "INSERT command denied" \
  officer -e "INSERT INTO flg_otorisasi SET id=9999, user_id='2', modul='SIMPAN_TRANSAKSI_SUPPORT', tgl=CURDATE(),
              otorisasi='1', pesan='Nama User=OFFICER'"
expect_refused "officer DELETE of a request" "DELETE command denied" \
  officer -e "DELETE FROM flg_otorisasi WHERE otorisasi='0'"
expect_refused "officer UPDATE of a request's decision" "UPDATE command denied" \
  officer -e "UPDATE flg_otorisasi SET otorisasi='1'"
for t in tvx_gate_decision tvx_gate_request tvx_gate_statement tvx_change tvx_change_statement; do
  expect_refused "officer INSERT into $t" "INSERT command denied" \
    officer -e "INSERT INTO $t () VALUES ()"
done
expect_refused "officer UPDATE of the job queue" "UPDATE command denied" \
  officer -e "UPDATE sys_jobtodo SET is_done=0"
# No credential or token column, and not the gate's key.
for column in "bpr_user.password" "user.password" "user.fcm_token" "user.reg_id_gcm" "user_password.password" \
              "app_support.con_user" "app_support.con_pass"; do
  expect_refused "officer reading $column" "SELECT command denied" \
    officer -e "SELECT ${column#*.} FROM ${column%%.*}"
done
expect_refused "officer reading app_support whole" "SELECT command denied" officer -e "SELECT * FROM app_support"
expect_refused "officer reading the seal key" "SELECT command denied" officer -e "SELECT * FROM tvx_gate_key"
expect_eq "officer reads production" "admin" "$(officer -e "SELECT user_name FROM bpr_user WHERE user_id=1")"
expect_eq "officer reads app_support's other columns" "0" \
  "$(officer -e "SELECT COUNT(con_db_cbs) FROM app_support")"
# Only the reviewed routines: not the id counter (it writes), nor core
# procedures, nor the gate's inner routines, nor the runner's.
for call in "SELECT get_auto_next_id(DATABASE(), 'flg_otorisasi')" \
            "CALL sp_rebuild_neraca_saldo(CURDATE(), CURDATE(), '001')" \
            "CALL tvx_gate_run_statement('DELETE FROM parameter WHERE 1', @r, @i)" \
            "CALL tvx_gate_run_log('x', 'x', 'x', 'x', '2', '3')" \
            "CALL tvx_gate_write_history(1, 'CHG-X', '2', 'x')" \
            "SELECT tvx_change_seal_of('CHG-X')" "SELECT tvx_hmac_sha256('k', 'm')" "SELECT tvx_gate_hash(1)"; do
  expect_refused "officer: $call" "command denied" officer -e "$call"
done
expect_eq "officer calls a listed read-only function" "1" "$(officer -e "SELECT get_jam() IS NOT NULL")"

# --- password checks: 5 failures in 15 minutes, then refused ---------------
expect_eq "digest checks without reading digests" "1|1|0|0" \
  "$(kadiv -e "SELECT CONCAT_WS('|', tvx_gate_password_ok('2', '', MD5('kadivit123')),
                tvx_gate_password_ok('', 'kadivit', MD5('kadivit123')),
                tvx_gate_password_ok('2', '', MD5('wrong')), tvx_gate_password_ok('4', '', MD5('kadivit123')))")"
expect_eq "login digest checks" "1|0" \
  "$(officer -e "SELECT CONCAT_WS('|', tvx_gate_login_ok('officer', MD5('officer123')),
                 tvx_gate_login_ok('officer', MD5('kadivit123')))")"
# A guesser: failures inside a rolled-back transaction and under a moved
# clock still count; the sixth check is refused, a right password too.
guesser -e "START TRANSACTION; SELECT tvx_gate_password_ok('2', '', MD5('guess1')); ROLLBACK;
            SET timestamp = UNIX_TIMESTAMP('2020-01-01'); SELECT tvx_gate_password_ok('2', '', MD5('guess2'));
            SET timestamp = DEFAULT; SET time_zone = '-12:00'; SELECT tvx_gate_password_ok('2', '', MD5('guess3'));
            SELECT tvx_gate_login_ok('kadivit', MD5('guess4'));
            SELECT tvx_gate_password_ok('2', '', MD5('guess5'));" >/dev/null ||
  fail "five wrong guesses answered"
expect_refused "a sixth password check" "terlalu banyak password salah" \
  guesser -e "SELECT tvx_gate_password_ok('2', '', MD5('kadivit123'))"
expect_refused "a login check after five failures" "terlalu banyak password salah" \
  guesser -e "SELECT tvx_gate_login_ok('officer2', MD5('officer2123'))"
expect_eq "another account's checks go on" "1" \
  "$(kadiv -e "SELECT tvx_gate_password_ok('2', '', MD5('kadivit123'))")"

# --- an approved change runs through the gate, with its history -------------
s1="UPDATE parameter SET value='Zoë 漢字' WHERE id='GATE_A'"
s2="UPDATE parameter SET value=CONCAT(value, ';b') WHERE id = 'GATE_B'"
id=$(request officer 2 RFM-GATE-1 "$s1" 1 "$s2" 1) || fail "filing request 1"
expect_eq "the filed request row" "2|SIMPAN_TRANSAKSI_SUPPORT|0" \
  "$(admin -e "SELECT CONCAT_WS('|', user_id, modul, otorisasi) FROM flg_otorisasi WHERE id=$id")"
expect_refused "adding to a filed request" "bukan draft" \
  officer -e "CALL tvx_gate_add_statement($id, 3, 'DELETE FROM parameter WHERE 1', -1)"
expect_refused "a decision by an account the request is not addressed to" "tidak menunggu keputusan user 2090" \
  approve direktur "$id"
expect_refused "running before the decision" "belum disetujui" officer -e "CALL tvx_run_approved($id)"
approve kadiv "$id" || fail "approving $id"
expect_refused "a second decision" "tidak menunggu keputusan" \
  kadiv -e "CALL tvx_gate_decide($id, 2, 'x', NULL)"
expect_refused "running for someone else" "hanya dijalankan oleh pemohonnya" kadiv -e "CALL tvx_run_approved($id)"
run=$(officer -e "CALL tvx_run_approved($id)") || fail "running $id"
expect_eq "rows of the approved run" "2" "$(cut -f1 <<<"$run")"
reference=$(cut -f2 <<<"$run")
expect_eq "values after the approved run" "GATE_A=Zoë 漢字,GATE_B=b0;b,GATE_C=c0,GATE_M1=m0,GATE_M2=m0" "$(values)"
expect_eq "log_support row of the run" "Update|$s1;"$'\r'"
$s2;|2|3" "$(admin --raw -e "SELECT CONCAT_WS('|', aksi, sql_excute, otorisasi, userid) FROM log_support
                               WHERE no_rfm='RFM-GATE-1'")"
expect_refused "a second run of one approval" "sudah dijalankan" officer -e "CALL tvx_run_approved($id)"
# The history record: written by the run, with the approval and its hash,
# sealed with the gate's key, verified by the gate.
expect_eq "history record of the run" "$id|$(hash_of "$s1" 1 "$s2" 1)|officer|3|2|2" \
  "$(admin -e "SELECT CONCAT_WS('|', approval_id, change_hash, officer, officer_id, decider_id,
                (SELECT COUNT(*) FROM tvx_change_statement s WHERE s.reference = c.reference))
               FROM tvx_change c WHERE reference = '$reference'")"
expect_eq "the gate verifies its record" "COCOK" "$(officer -e "SELECT tvx_change_verify('$reference')")"

# --- a forged history record is not verified ---------------------------------
expect_refused "officer writing a history record" "INSERT command denied" \
  officer -e "INSERT INTO tvx_change SET reference='CHG-FORGED', server_name='x', db_name='x', officer='officer',
              executed_at=NOW(), change_hash=REPEAT('0', 64), script='x'"
# Written past the officer's rights (an administrator's slip): a made-up
# seal, a genuine record's seal copied, and a genuine record edited.
admin -e "INSERT INTO tvx_change (reference, approval_id, server_name, db_name, officer, executed_at, change_hash,
                                  script, record_seal)
          SELECT 'CHG-FORGED', approval_id, server_name, db_name, 'officer', executed_at, change_hash, script,
                 SHA2('forged', 256) FROM tvx_change WHERE reference = '$reference';
          INSERT INTO tvx_change_statement (reference, seq, stmt, expected_rows)
          SELECT 'CHG-FORGED', seq, stmt, expected_rows FROM tvx_change_statement WHERE reference = '$reference';"
expect_eq "a record with a made-up seal" "segel rekaman tidak cocok" \
  "$(officer -e "SELECT LEFT(tvx_change_verify('CHG-FORGED'), 25)")"
admin -e "UPDATE tvx_change SET record_seal = (SELECT s FROM (SELECT record_seal AS s FROM tvx_change
                                               WHERE reference = '$reference') x)
           WHERE reference = 'CHG-FORGED'"
expect_eq "a record with another's seal" "segel rekaman tidak cocok" \
  "$(officer -e "SELECT LEFT(tvx_change_verify('CHG-FORGED'), 25)")"
admin -e "UPDATE tvx_change_statement SET stmt = REPLACE(stmt, 'GATE_A', 'GATE_C') WHERE reference = '$reference'"
expect_eq "an edited record" "segel rekaman tidak cocok" \
  "$(officer -e "SELECT LEFT(tvx_change_verify('$reference'), 25)")"

# --- what the approver saw is what the gate holds ------------------------------
# The body names one change, the statements are another: the gate files
# only a body that carries the hash of the stored statements.
shown="UPDATE parameter SET value='shown' WHERE id='GATE_A'"
stored="UPDATE parameter SET value='stored' WHERE id='GATE_B'"
id=$(officer -e "CALL tvx_gate_begin()")
officer -e "CALL tvx_gate_add_statement($id, 1, $(q "$stored"), 1)"
expect_refused "filing with the hash of what the body shows" "tidak sesuai dengan statement-nya" \
  officer -e "CALL tvx_gate_file($id, '2', $(pesan "$(hash_of "$shown" 1)" OFFICER), 's', CURDATE(),
                                 '$(hash_of "$shown" 1)', 'Update', '', 'R', 'S', NULL, NULL)"
expect_refused "filing a body whose hash line differs" "tidak memuat hash dan nama pemohonnya" \
  officer -e "CALL tvx_gate_file($id, '2', $(pesan "$(hash_of "$shown" 1)" OFFICER), 's', CURDATE(),
                                 '$(hash_of "$stored" 1)', 'Update', '', 'R', 'S', NULL, NULL)"
expect_refused "filing another user's request" "tidak memuat hash dan nama pemohonnya" \
  officer -e "CALL tvx_gate_file($id, '2', $(pesan "$(hash_of "$stored" 1)" OFFICER2), 's', CURDATE(),
                                 '$(hash_of "$stored" 1)', 'Update', '', 'R', 'S', NULL, NULL)"
expect_refused "a request addressed to its requester" "pemohonnya sendiri" \
  officer -e "CALL tvx_gate_file($id, '3', $(pesan "$(hash_of "$stored" 1)" OFFICER), 's', CURDATE(),
                                 '$(hash_of "$stored" 1)', 'Update', '', 'R', 'S', NULL, NULL)"
# An approval names the hash of what the approver was shown.
id=$(request officer 2 RFM-GATE-2 "$stored" 1) || fail "filing request 2"
expect_refused "approving a hash other than the stored statements'" "tidak sesuai dengan hash yang diperiksa" \
  kadiv -e "CALL tvx_gate_decide($id, 1, NULL, '$(hash_of "$shown" 1)')"
expect_refused "approving without naming a hash" "tidak sesuai dengan hash yang diperiksa" \
  kadiv -e "CALL tvx_gate_decide($id, 1, NULL, NULL)"
expect_eq "the request stays pending" "0" "$(admin -e "SELECT otorisasi FROM flg_otorisasi WHERE id=$id")"
# Another account's draft is not the officer's to add to or file.
other=$(kadiv -e "CALL tvx_gate_begin()")
expect_refused "adding to another account's draft" "bukan draft milik akun gate_off" \
  officer -e "CALL tvx_gate_add_statement($other, 1, $(q "$stored"), 1)"
# Withdrawing: the officer's own pending request only.
expect_refused "withdrawing another's request" "bukan permintaan akun gate_kadiv" \
  kadiv -e "CALL tvx_gate_withdraw($id)"
officer -e "CALL tvx_gate_withdraw($id)" || fail "withdrawing $id"
expect_eq "the withdrawn request row" "0" "$(admin -e "SELECT COUNT(*) FROM flg_otorisasi WHERE id=$id")"

# A request without a gate request (written past the gate) is not decided.
admin -e "INSERT INTO flg_otorisasi SET id=9300, user_id='2', modul='SIMPAN_TRANSAKSI_SUPPORT', tgl=CURDATE(),
          otorisasi='0', pesan='Nama User=OFFICER'"
expect_refused "approving a request without a gate request" "tidak memiliki permintaan gate" \
  kadiv -e "CALL tvx_gate_decide(9300, 1, NULL, NULL)"
expect_refused "rejecting a request without a gate request" "tidak memiliki permintaan gate" \
  kadiv -e "CALL tvx_gate_decide(9300, 2, 'x', NULL)"

# --- statements are whole statements, of the four kinds, with a WHERE -------
id=$(officer -e "CALL tvx_gate_begin()")
refused_statements=(
  "UPDATE parameter SET value='x' WHERE id='GATE_A' /*! , value='hidden' */|komentar bersyarat"
  "UPDATE parameter SET value='x' WHERE id='GATE_A' /*M!100000 OR 1=1 */|komentar bersyarat"
  "UPDATE parameter SET value='x' WHERE id='GATE_A'; DELETE FROM parameter WHERE 1|lebih dari satu statement"
  "UPDATE parameter SET value='x' WHERE id='GATE_A' /* ; DELETE FROM parameter WHERE 1|tidak ditutup"
  "UPDATE parameter SET value='x; WHERE id=1|tanda kutip"
  "/* lead */ UPDATE parameter SET value='x' WHERE id='GATE_A'|hanya INSERT"
  " UPDATE parameter SET value='x' WHERE id='GATE_A'|hanya INSERT"
  "UPDATE parameter SET value='x' WHERE id='GATE_A' |diakhiri spasi"
  "COMMIT|hanya INSERT"
  "BEGIN|hanya INSERT"
  "START TRANSACTION|hanya INSERT"
  "ANALYZE TABLE parameter|hanya INSERT"
  "CREATE TABLE x (a INT)|hanya INSERT"
  "GRANT ALL ON *.* TO gate_off|hanya INSERT"
  "SET autocommit=1|hanya INSERT"
  "CALL sp_flush_lock()|hanya INSERT"
  "UPDATE parameter SET value='x'|UPDATE tanpa kondisi WHERE"
  "UPDATE parameter SET value=(SELECT 1 FROM dual WHERE 1)|UPDATE tanpa kondisi WHERE"
  "DELETE FROM parameter -- WHERE id='GATE_A'|DELETE tanpa kondisi WHERE"
  "DELETE FROM parameter WHERE|DELETE tanpa kondisi WHERE"
  "UPDATE parameter SET value=@chosen_later WHERE id='GATE_A'|memakai variabel"
  "DELETE FROM parameter WHERE id=@@hostname|memakai variabel"
  "INSERT INTO sys_jobtodo SET job_todo='GRANT ALL ON *.* TO gate_off WITH GRANT OPTION'|dilindungi gate: sys_jobtodo"
  "UPDATE \`user\` SET level='1' WHERE user_id=3|dilindungi gate: user"
  "UPDATE bpr_user SET otorisator_id=3 WHERE user_id=3|dilindungi gate: bpr_user"
  "INSERT INTO tvx_gate_decision SET request_id=1|dilindungi gate: tvx_gate_decision"
  "UPDATE parameter p, flg_otorisasi f SET f.otorisasi='1' WHERE f.id=1|dilindungi gate: flg_otorisasi"
  "INSERT INTO mysql.user SET user='x'|dilindungi gate: mysql"
)
for case in "${refused_statements[@]}"; do
  expect_refused "statement [${case%|*}]" "${case##*|}" \
    officer -e "CALL tvx_gate_add_statement($id, 1, $(q "${case%|*}"), -1)"
done
# The session's regular-expression flags and list length do not bend the checks.
expect_refused "a statement under bent session settings" "DELETE tanpa kondisi WHERE" \
  officer -e "SET default_regex_flags='EXTENDED', group_concat_max_len=4;
              CALL tvx_gate_add_statement($id, 1, 'DELETE FROM parameter -- WHERE id=1', -1)"
expect_refused "a protected table under bent session settings" "dilindungi gate: sys_jobtodo" \
  officer -e "SET default_regex_flags='EXTENDED', group_concat_max_len=4;
              CALL tvx_gate_add_statement($id, 1, 'INSERT INTO sys_jobtodo SET job_todo=1', -1)"
expect_eq "nothing of the refused statements is stored" "0" \
  "$(admin -e "SELECT COUNT(*) FROM tvx_gate_statement WHERE request_id=$id")"

# --- the runner lacks the grant, even when a statement gets past the gate ----
# An intruder with write access to the gate's tables replaces an approved
# statement and makes hash and decision agree: the runner may not write it.
forged=(
  "INSERT INTO sys_jobtodo SET job_todo='GRANT ALL ON *.* TO gate_off WITH GRANT OPTION'|INSERT command denied"
  "UPDATE user SET level='1' WHERE user_id=3|UPDATE command denied"
  "UPDATE tvx_gate_decision SET decision=1 WHERE request_id>0|UPDATE command denied"
  "DELETE FROM flg_otorisasi WHERE id>0|DELETE command denied"
  "INSERT INTO parameter SET id='GATE_X', value=get_auto_next_id('x', 'y')|execute command denied"
)
for case in "${forged[@]}"; do
  id=$(request officer 2 RFM-GATE-F "UPDATE parameter SET value='f' WHERE id='GATE_C'" 1) || fail "filing"
  approve kadiv "$id" || fail "approving $id"
  admin -e "UPDATE tvx_gate_statement SET stmt=$(q "${case%|*}"), expected_rows=-1 WHERE request_id=$id"
  forge_agreement "$id"
  expect_refused "runner: ${case%|*}" "${case##*|}" officer -e "CALL tvx_run_approved($id)"
done
expect_eq "the job queue after the forged statements" "0" \
  "$(admin -e "SELECT COUNT(*) FROM sys_jobtodo WHERE job_todo LIKE 'GRANT%'")"
expect_eq "the officer's rights after the forged statements" "0" \
  "$(admin -e "SELECT COUNT(*) FROM mysql.user WHERE User='gate_off' AND Grant_priv='Y'")"
expect_eq "the runner's grants name no protected table" "0" \
  "$(admin -e "SELECT COUNT(*) FROM mysql.tables_priv WHERE User='tvx_gate_runner' AND Db='$gdb'
               AND (Table_name IN ('user', 'bpr_user', 'sys_jobtodo', 'flg_otorisasi', 'sys_tabel_support',
                                   'app_support') OR Table_name LIKE 'tvx%')")"

# --- statements edited after approval are refused ---------------------------
edits=(
  "UPDATE tvx_gate_statement SET stmt=REPLACE(stmt, 'GATE_A', 'GATE_B') WHERE request_id=ID"
  "UPDATE tvx_gate_statement SET expected_rows=-1 WHERE request_id=ID"
  "INSERT INTO tvx_gate_statement SET request_id=ID, seq=2, stmt='DELETE FROM parameter WHERE 1', expected_rows=-1"
  "UPDATE tvx_gate_request SET change_hash=tvx_gate_hash(ID) WHERE request_id=ID;
   UPDATE tvx_gate_statement SET stmt=REPLACE(stmt, 'GATE_A', 'GATE_M1') WHERE request_id=ID"
)
for edit in "${edits[@]}"; do
  before=$(values)
  id=$(request officer 2 RFM-GATE-E "UPDATE parameter SET value='edited' WHERE id='GATE_A'" 1) || fail "filing"
  approve kadiv "$id" || fail "approving $id"
  admin -e "${edit//ID/$id}" || fail "editing request $id"
  expect_refused "run after edit [$edit]" "berubah setelah disetujui" officer -e "CALL tvx_run_approved($id)"
  expect_eq "values after edit [$edit]" "$before" "$(values)"
done
expect_eq "log rows of the edited requests" "0" "$(log_rows RFM-GATE-E)"

# --- a statement that ends the transaction ------------------------------------
# Refused at filing; forged past the gate, it leaves the request broken and
# never runnable again (what ran before it was committed with it).
id=$(request officer 2 RFM-GATE-T "UPDATE parameter SET value='t1' WHERE id='GATE_M1'" 1 \
             "UPDATE parameter SET value='t2' WHERE id='GATE_M2'" 1) || fail "filing"
approve kadiv "$id" || fail "approving $id"
admin -e "UPDATE tvx_gate_statement SET stmt='COMMIT', expected_rows=-1 WHERE request_id=$id AND seq=2"
forge_agreement "$id"
expect_refused "a stored COMMIT" "statement 2 mengakhiri transaksi" officer -e "CALL tvx_run_approved($id)"
expect_eq "the request is broken" "broken" \
  "$(admin -e "SELECT state FROM tvx_gate_request WHERE request_id=$id")"
expect_refused "running a broken request again" "sudah dijalankan" officer -e "CALL tvx_run_approved($id)"
expect_eq "no log or history row of it" "0|0" "$(log_rows RFM-GATE-T)|$(history_rows "$id")"

# --- two overlapping runs of one approval: exactly one runs -------------------
slow="UPDATE parameter SET value=CONCAT(value, '+', SLEEP(2)) WHERE id='GATE_C'"
id=$(request officer 2 RFM-GATE-C "$slow" 1) || fail "filing"
approve kadiv "$id" || fail "approving $id"
officer -e "CALL tvx_run_approved($id)" >"$work/run1" 2>&1 &
first=$!
officer -e "CALL tvx_run_approved($id)" >"$work/run2" 2>&1 &
second=$!
wait $first; r1=$?
wait $second; r2=$?
expect_eq "one of two overlapping runs succeeds" "1" "$(( (r1 == 0) + (r2 == 0) ))"
grep -q "sudah dijalankan" "$work/run1" "$work/run2" || fail "the other run is told it already ran"
expect_eq "the change ran once" "c0+0" "$(admin -e "SELECT value FROM parameter WHERE id='GATE_C'")"
expect_eq "one log row" "1" "$(log_rows RFM-GATE-C)"

# --- the caller's session settings do not change what runs ------------------
# A moved clock (SET timestamp), a forced id (SET insert_id), a last
# generated id (LAST_INSERT_ID(n)) and a random seed of the officer's
# session are not what the approved statements see.
admin -e "INSERT INTO parameter (id, value) VALUES ('SESI_Y', ''), ('SESI_L', ''), ('SESI_R', '')"
stamp="UPDATE parameter SET value=YEAR(NOW()) WHERE id='SESI_Y'"
last="UPDATE parameter SET value=LAST_INSERT_ID() WHERE id='SESI_L'"
random="UPDATE parameter SET value=RAND() WHERE id='SESI_R'"
added="INSERT INTO hari_libur SET tgl='2026-12-30', keterangan='SESI'"
id=$(request officer 2 RFM-GATE-Y "$stamp" 1 "$last" 1 "$random" 1 "$added" 1) || fail "filing"
approve kadiv "$id" || fail "approving $id"
seeded=$(officer -e "SET rand_seed1=5, rand_seed2=7; SELECT RAND()")
officer -e "SET timestamp=UNIX_TIMESTAMP('2001-02-03'), insert_id=777777; SELECT LAST_INSERT_ID(424242);
            SET rand_seed1=5, rand_seed2=7; CALL tvx_run_approved($id)" >/dev/null || fail "running $id"
expect_eq "the run's clock" "$(admin -e "SELECT YEAR(SYSDATE())")" \
  "$(admin -e "SELECT value FROM parameter WHERE id='SESI_Y'")"
expect_eq "the run's generated id" "0" "$(admin -e "SELECT COUNT(*) FROM hari_libur WHERE id=777777")"
expect_eq "the run's last generated id" "0" "$(admin -e "SELECT value FROM parameter WHERE id='SESI_L'")"
[ "$(admin -e "SELECT value FROM parameter WHERE id='SESI_R'")" != "$seeded" ] ||
  fail "the run's random numbers follow the officer's seed"

# --- self-approval and counts --------------------------------------------------
before=$(values)
id=$(request kadiv 2090 RFM-GATE-S "UPDATE parameter SET value='self' WHERE id='GATE_A'" 1) || fail "filing"
admin -e "UPDATE flg_otorisasi SET user_id='2' WHERE id=$id"   # readdressed past the gate
expect_refused "approving one's own request" "pemohonnya sendiri" approve kadiv "$id"
admin -e "INSERT INTO tvx_gate_decision SET request_id=$id, step=1, decision=1, decider='2', decider_db_user='gate_kadiv',
          change_hash=(SELECT change_hash FROM tvx_gate_request WHERE request_id=$id), decided_at=NOW();
          UPDATE flg_otorisasi SET otorisasi='1' WHERE id=$id;"
expect_refused "running a self-approved request" "disetujui oleh pemohonnya sendiri" \
  kadiv -e "CALL tvx_run_approved($id)"
expect_eq "values after the self-approved request" "$before" "$(values)"

s1="UPDATE parameter SET value='first' WHERE id='GATE_B'"
s2="UPDATE parameter SET value='many' WHERE id LIKE 'GATE_M%'"
id=$(request officer 2 RFM-GATE-N "$s1" 1 "$s2" 1) || fail "filing"
approve kadiv "$id" || fail "approving $id"
expect_refused "a count mismatch" "statement 2 mengubah 2 baris, disetujui 1 baris: $s2" \
  officer -e "CALL tvx_run_approved($id)"
expect_eq "values after the count mismatch" "$before" "$(values)"
expect_eq "no log or history row of the mismatch" "0|0" "$(log_rows RFM-GATE-N)|$(history_rows "$id")"

id=$(request officer 2 RFM-GATE-R "$s1" 1) || fail "filing"
kadiv -e "CALL tvx_gate_decide($id, 2, 'Tidak sesuai RFM', NULL)" || fail "rejecting $id"
expect_eq "rejected request row" "2|Tidak sesuai RFM" \
  "$(admin -e "SELECT CONCAT(otorisasi, '|', keterangan) FROM flg_otorisasi WHERE id=$id")"
expect_refused "running a rejected request" "belum disetujui" officer -e "CALL tvx_run_approved($id)"

# --- guards: no run during an end-of-day run or outside the allowed hours ----
# The gate checks them itself, on the server's clock, when a request is filed
# and again when it runs, whatever the officer's copy of the program says.
s="UPDATE parameter SET value='guarded' WHERE id='GATE_C'"
id=$(request officer 2 RFM-GATE-G "$s" 1) || fail "filing"
approve kadiv "$id" || fail "approving $id"
before=$(values)
admin -e "INSERT IGNORE INTO app_kode_kantor (kode_kantor, kode_cabang, sandi_cabang, nama_kantor)
          VALUES ('001', '001', '001', 'KANTOR PUSAT');
          INSERT INTO sys_eod_status (kode_kantor, last_eod, flg_eod, last_proses) VALUES ('001', CURDATE(), 0, tvx_gate_now())
          ON DUPLICATE KEY UPDATE flg_eod = 0, last_proses = tvx_gate_now();"
expect_refused "a run during the end-of-day run" \
  "Gate: perubahan tidak dijalankan: Pengaman EOD: proses akhir hari kantor 001 sedang berjalan" \
  officer -e "CALL tvx_run_approved($id)"
expect_refused "filing during the end-of-day run" "Gate: permintaan tidak dikirim: Pengaman EOD" \
  request officer 2 RFM-GATE-G2 "$s" 1
admin -e "UPDATE sys_eod_status SET flg_eod = 1 WHERE kode_kantor = '001';"
admin -e "UPDATE tvx_gate_setting SET value = CONCAT(DATE_FORMAT(tvx_gate_now() + INTERVAL 1 HOUR, '%H:%i'), '-',
            DATE_FORMAT(tvx_gate_now() + INTERVAL 2 HOUR, '%H:%i')) WHERE name = 'guard_hours';"
expect_refused "a run outside the allowed hours" "Gate: perubahan tidak dijalankan: Pengaman jam: sekarang" \
  officer -e "CALL tvx_run_approved($id)"
expect_eq "values after the guarded runs" "$before" "$(values)"
expect_eq "no log or history row of the guarded runs" "0|0" "$(log_rows RFM-GATE-G)|$(history_rows "$id")"
admin -e "UPDATE tvx_gate_setting SET value = CONCAT(DATE_FORMAT(tvx_gate_now() - INTERVAL 1 HOUR, '%H:%i'), '-',
            DATE_FORMAT(tvx_gate_now() + INTERVAL 1 HOUR, '%H:%i')) WHERE name = 'guard_hours';"
officer -e "CALL tvx_run_approved($id)" >/dev/null || fail "running $id within the allowed hours"
expect_eq "the guarded change ran once the guards cleared" "guarded" \
  "$(admin -e "SELECT value FROM parameter WHERE id='GATE_C'")"
admin -e "UPDATE tvx_gate_setting SET value = '' WHERE name = 'guard_hours';"

# --- critical tables: two distinct approvers, neither the requester ----------
# A change naming a table marked critical runs only after a second request of
# the same change, linked to the first, is approved by another approver.
admin -e "INSERT INTO tvx_critical_table (db, nama_tabel) VALUES ('$gdb', 'parameter');"
s="UPDATE parameter SET value='kritis' WHERE id='GATE_B'"
id=$(request officer 2 RFM-GATE-K "$s" 1) || fail "filing"
approve kadiv "$id" || fail "approving $id"
before=$(values)
expect_refused "a critical change run after one approval" \
  "mengubah table kritis (parameter) dan membutuhkan persetujuan kedua" officer -e "CALL tvx_run_approved($id)"
id_same=$(second_request "$id" officer 2 RFM-GATE-K "$s" 1) || fail "filing the second request"
expect_refused "the first approver approving the second request too" "sudah memberi persetujuan pertama" \
  approve kadiv "$id_same"
expect_refused "the requester as the second approver" "pemohonnya sendiri" \
  second_request "$id" officer 3 RFM-GATE-K "$s" 1
draft=$(kadiv -e "CALL tvx_gate_begin()") || fail "a draft of another account"
expect_refused "linking to a request of another account" "bukan permintaan akun gate_kadiv" \
  kadiv -e "CALL tvx_gate_second($draft, $id)"
# Even a second decision written past the gate by the same approver does not
# count (an intruder with write access to the gate's tables, not the officer).
admin -e "INSERT INTO tvx_gate_decision (request_id, step, decision, decider, decider_db_user, change_hash, decided_at)
          SELECT $id_same, 1, 1, '2', 'gate_kadiv', change_hash, NOW() FROM tvx_gate_request WHERE request_id = $id_same;
          UPDATE flg_otorisasi SET otorisasi = '1' WHERE id = $id_same;"
expect_refused "a second approval by the first approver" "harus dari otorisator lain, bukan user 2" \
  officer -e "CALL tvx_run_approved($id)"
expect_eq "values after the refused critical runs" "$before" "$(values)"
expect_eq "no log or history row of the refused critical runs" "0|0" "$(log_rows RFM-GATE-K)|$(history_rows "$id")"
id2=$(second_request "$id" officer 2090 RFM-GATE-K "$s" 1) || fail "filing the second request"
approve direktur "$id2" || fail "approving $id2"
officer -e "CALL tvx_run_approved($id)" >/dev/null || fail "running $id after two approvals"
expect_eq "the critical change ran after two approvals" "kritis" \
  "$(admin -e "SELECT value FROM parameter WHERE id='GATE_B'")"
expect_eq "both approvals on the history record, bound to the same hash" \
  "1|$id|2|1 2|$id2|2090|1" \
  "$(admin -e "SELECT GROUP_CONCAT(CONCAT_WS('|', a.step, a.approval_id, a.decider_id, a.change_hash = c.change_hash)
                ORDER BY a.step SEPARATOR ' ') FROM tvx_change_approval a JOIN tvx_change c ON c.reference = a.reference
                WHERE c.approval_id = $id")"
expect_refused "running the second request on its own" "sudah dijalankan" officer -e "CALL tvx_run_approved($id2)"
# The seal covers both approvals: another second approver written past the
# gate (an administrator's slip) no longer verifies.
critical_ref=$(admin -e "SELECT reference FROM tvx_change WHERE approval_id = $id")
expect_eq "the gate verifies the record of two approvals" "COCOK" \
  "$(officer -e "SELECT tvx_change_verify('$critical_ref')")"
admin -e "UPDATE tvx_change_approval SET decider_id = '3' WHERE reference = '$critical_ref' AND step = 2"
expect_eq "a record whose second approver was rewritten" "segel rekaman tidak cocok" \
  "$(officer -e "SELECT LEFT(tvx_change_verify('$critical_ref'), 25)")"
admin -e "DELETE FROM tvx_critical_table;"

# --- switching off and removing ----------------------------------------------
"${installer[@]}" --off >/dev/null
expect_eq "mode after --off" "OFF" "$(admin -e "SELECT value FROM tvx_gate_setting WHERE name='mode'")"
if [ "${TVX_GATE_KEEP:-}" != 1 ]; then
  "${installer[@]}" --uninstall >/dev/null || fail "uninstall"
  expect_eq "gate routines after uninstall" "0" \
    "$(admin -e "SELECT COUNT(*) FROM information_schema.ROUTINES WHERE ROUTINE_SCHEMA='$gdb' AND ROUTINE_NAME LIKE 'tvx%'")"
  expect_eq "accounts after uninstall" "0" \
    "$(admin -e "SELECT COUNT(*) FROM mysql.global_priv WHERE User IN ('gate_off','gate_kadiv','gate_dir','gate_guess')")"
  client "$admin_user" "$admin_password" -e "DROP DATABASE IF EXISTS $gdb"
fi

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed" >&2
  exit 1
fi
echo "approval gate: all checks passed"
