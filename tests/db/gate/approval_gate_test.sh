#!/usr/bin/env bash
# The approval gate on the throwaway server, driven with the mariadb client
# alone: a core database of its own (gate_core) gets the gate through
# scripts/install-approval-gate, then the officer's and the approvers'
# accounts act on it directly, as anyone holding those accounts could.
set -uo pipefail

src=${TVX_SOURCE_DIR:?}
host=${TVX_TEST_DB_HOST:-127.0.0.1} port=${TVX_TEST_DB_PORT:?}
admin_user=${TVX_TEST_DB_USER:-tvx} admin_password=${TVX_TEST_DB_PASSWORD:-tvx}
gdb=gate_core
server="$host:$port"
failures=0
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

client() {  # user password [args...]
  local u=$1 p=$2; shift 2
  mariadb --host="$host" --port="$port" --protocol=TCP --user="$u" --password="$p" \
    --default-character-set=utf8mb4 --batch --skip-column-names "$@"
}
pw_off=off-$RANDOM$RANDOM pw_kadiv=kadiv-$RANDOM$RANDOM pw_dir=dir-$RANDOM$RANDOM
admin()   { client "$admin_user" "$admin_password" "$gdb" "$@"; }
officer() { client gate_off "$pw_off" "$gdb" "$@"; }  # user 3 (officer)
kadiv()   { client gate_kadiv "$pw_kadiv" "$gdb" "$@"; }  # user 2 (authoriser)
direktur() { client gate_dir "$pw_dir" "$gdb" "$@"; }  # user 2090 (authoriser)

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
hash_of() { printf '%s\n%s\n%s' "$server" "$gdb" "$1" | sha256sum | cut -d' ' -f1; }

# --- a core database with the gate -----------------------------------------
printf 'gate_off 3 %s\ngate_kadiv 2 %s\n# comment line\ngate_dir 2090 %s\n' \
  "$pw_off" "$pw_kadiv" "$pw_dir" >"$work/accounts"
bash "$src/tests/db/gate/make-gate-db.sh" "$gdb" "$work/accounts" || exit 1
installer=("$src/scripts/install-approval-gate" --host "$host" --port "$port" --user "$admin_user"
           --password "$admin_password" --database "$gdb" --accounts "$work/accounts")
admin -e "INSERT INTO parameter (id, value) VALUES ('GATE_A', 'a0'), ('GATE_B', 'b0'),
          ('GATE_M1', 'm0'), ('GATE_M2', 'm0');"

# A request as its requester sends it: the pending flg_otorisasi row, the
# change with its hash, the statements with their approved counts.
#   request REQUESTER_FN ID ADDRESSED_TO SCRIPT [LEAD STMT EXPECTED]... TAIL
request() {
  local who=$1 id=$2 to=$3 script=$4; shift 4
  local login=OFFICER
  [ "$who" = kadiv ] && login=KADIVIT
  local sql="INSERT INTO flg_otorisasi SET id=$id, user_id='$to', modul='SIMPAN_TRANSAKSI_SUPPORT',
             pesan=CONCAT('Transaksi=Support Query', CHAR(13,10), 'Nama User=$login', CHAR(13,10),
                          'Alasan=Support Query'),
             subject='Support Query', tgl=CURDATE(), jam=CURTIME(), otorisasi='0';"
  local seq=1
  while [ $# -gt 1 ]; do
    stmts+="CALL tvx_gate_add_statement($id, $seq, $(q "$1"), $(q "$2"), $3);"
    seq=$((seq + 1)); shift 3
  done
  sql+="CALL tvx_gate_submit($id, $(q "$server"), '$gdb', $(q "$script"), '$(hash_of "$script")',
        $(q "$1"), 'Update', '', 'RFM-GATE-$id');$stmts"
  stmts=
  "$who" -e "$sql"
}
stmts=
values() { admin -e "SELECT GROUP_CONCAT(id, '=', value ORDER BY id) FROM parameter WHERE id LIKE 'GATE%'"; }
log_rows() { admin -e "SELECT COUNT(*) FROM log_support WHERE no_rfm='RFM-GATE-$1'"; }

# --- the officer's account cannot change production or decisions ----------
expect_refused "officer UPDATE of a production table" "UPDATE command denied" \
  officer -e "UPDATE parameter SET value='x' WHERE id='GATE_A'"
expect_refused "officer INSERT into a production table" "INSERT command denied" \
  officer -e "INSERT INTO hari_libur SET tgl='2026-12-31'"
expect_refused "officer UPDATE of a request's decision" "UPDATE command denied" \
  officer -e "UPDATE flg_otorisasi SET otorisasi='1'"
expect_refused "officer UPDATE of a decision row" "UPDATE command denied" \
  officer -e "UPDATE tvx_gate_decision SET decision=1"
expect_refused "officer INSERT of a decision row" "INSERT command denied" \
  officer -e "INSERT INTO tvx_gate_decision SET request_id=1, decision=1, decider='2', decider_db_user='x'"
expect_refused "officer writing a gate request directly" "INSERT command denied" \
  officer -e "INSERT INTO tvx_gate_request SET request_id=1, server='', db='', script='', change_hash='',
              tail='', requester='2', requester_db_user='gate_kadiv'"
expect_refused "officer reading password digests" "SELECT command denied" \
  officer -e "SELECT password FROM bpr_user"
expect_refused "officer reading login digests" "SELECT command denied" \
  officer -e "SELECT password FROM user"
expect_refused "officer calling a core procedure" "execute command denied" \
  officer -e "CALL sp_rebuild_neraca_saldo(CURDATE(), CURDATE(), '001')"
expect_eq "digest checks without reading digests" "1|1|0|0" \
  "$(officer -e "SELECT CONCAT_WS('|', tvx_gate_password_ok('2', '', MD5('kadivit123')),
                 tvx_gate_password_ok('', 'kadivit', MD5('kadivit123')),
                 tvx_gate_password_ok('2', '', MD5('wrong')), tvx_gate_password_ok('4', '', MD5('kadivit123')))")"
expect_eq "login digest checks" "1|0" \
  "$(officer -e "SELECT CONCAT_WS('|', tvx_gate_login_ok('officer', MD5('officer123')),
                 tvx_gate_login_ok('officer', MD5('kadivit123')))")"
expect_eq "officer reads production" "admin" "$(officer -e "SELECT user_name FROM bpr_user WHERE user_id=1")"

# --- an approved change runs through the procedure -------------------------
s1="UPDATE parameter SET value='Zoë 漢字' WHERE id='GATE_A'"
s2="UPDATE parameter SET value=CONCAT(value, ';b') WHERE id = 'GATE_B'"
script="$s1;
  $s2;"
request officer 9001 2 "$script" "" "$s1" 1 ";
  " "$s2" 1 ";" || fail "sending request 9001"
expect_refused "a decision by an account the request is not addressed to" "tidak menunggu keputusan user 2090" \
  direktur -e "CALL tvx_gate_decide(9001, 1, NULL)"
expect_refused "running before the decision" "belum disetujui" officer -e "CALL tvx_run_approved(9001)"
kadiv -e "CALL tvx_gate_decide(9001, 1, NULL)" || fail "approving 9001"
expect_refused "a second decision" "tidak menunggu keputusan" kadiv -e "CALL tvx_gate_decide(9001, 2, 'x')"
expect_refused "running for someone else" "hanya dijalankan oleh pemohonnya" kadiv -e "CALL tvx_run_approved(9001)"
expect_eq "rows of the approved run" "2" "$(officer -e "CALL tvx_run_approved(9001)")"
expect_eq "values after the approved run" "GATE_A=Zoë 漢字,GATE_B=b0;b,GATE_M1=m0,GATE_M2=m0" "$(values)"
expect_eq "log_support row of the run" "Update|$script|2|3" \
  "$(admin --raw -e "SELECT CONCAT_WS('|', aksi, sql_excute, otorisasi, userid) FROM log_support
               WHERE no_rfm='RFM-GATE-9001'")"
expect_eq "request row after approval" "1" "$(admin -e "SELECT otorisasi FROM flg_otorisasi WHERE id=9001")"
expect_refused "a second run of one approval" "sudah dijalankan" officer -e "CALL tvx_run_approved(9001)"
expect_eq "values after the refused second run" "GATE_A=Zoë 漢字,GATE_B=b0;b,GATE_M1=m0,GATE_M2=m0" "$(values)"

# --- the procedure refuses a script edited after approval ------------------
# Each case edits what an intruder with write access to the gate tables
# could edit; every one leaves the data and log_support untouched.
edits=(
  "UPDATE tvx_gate_statement SET stmt=REPLACE(stmt, 'GATE_A', 'GATE_B') WHERE request_id=ID"
  "UPDATE tvx_gate_statement SET expected_rows=-1, stmt=CONCAT(stmt, ' OR 1=1') WHERE request_id=ID"
  "UPDATE tvx_gate_request SET script=REPLACE(script, 'GATE_A', 'GATE_B') WHERE request_id=ID"
  "UPDATE tvx_gate_statement SET stmt=REPLACE(stmt, 'GATE_A', 'GATE_M1') WHERE request_id=ID;
   UPDATE tvx_gate_request SET script=REPLACE(script, 'GATE_A', 'GATE_M1') WHERE request_id=ID;
   UPDATE tvx_gate_request SET change_hash=SHA2(CONCAT_WS(CHAR(10), server, db, script), 256) WHERE request_id=ID"
  "INSERT INTO tvx_gate_statement SET request_id=ID, seq=2, lead_text='', stmt='DELETE FROM parameter', expected_rows=-1"
)
id=9100
for edit in "${edits[@]}"; do
  id=$((id + 1))
  before=$(values)
  s="UPDATE parameter SET value='edited' WHERE id='GATE_A'"
  request officer $id 2 "$s;" "" "$s" 1 ";" || fail "sending request $id"
  kadiv -e "CALL tvx_gate_decide($id, 1, NULL)" || fail "approving $id"
  admin -e "${edit//ID/$id}" || fail "editing request $id"
  expect_refused "run after edit [$edit]" "berubah setelah disetujui" officer -e "CALL tvx_run_approved($id)"
  expect_eq "values after edit [$edit]" "$before" "$(values)"
  expect_eq "log rows after edit [$edit]" "0" "$(log_rows $id)"
done

# An approval is refused when the script no longer matches its hash.
s="UPDATE parameter SET value='late' WHERE id='GATE_A'"
request officer 9200 2 "$s;" "" "$s" 1 ";"
admin -e "UPDATE tvx_gate_statement SET stmt='DELETE FROM parameter' WHERE request_id=9200"
expect_refused "approving a changed script" "tidak sesuai dengan hash" kadiv -e "CALL tvx_gate_decide(9200, 1, NULL)"
# The hash sent with a request must be the one of its script.
expect_refused "a request whose hash is not its script's" "tidak sesuai dengan script" \
  officer -e "INSERT INTO flg_otorisasi SET id=9201, user_id='2', modul='M', tgl=CURDATE(), otorisasi='0',
                pesan='Nama User=OFFICER';
              CALL tvx_gate_submit(9201, $(q "$server"), '$gdb', 'DELETE FROM parameter;',
                                   '$(hash_of "UPDATE x SET y=1;")', '', '', '', '')"
# A change is attached only to the caller's own pending request.
officer -e "INSERT INTO flg_otorisasi SET id=9202, user_id='2', modul='M', tgl=CURDATE(), otorisasi='0',
              pesan=CONCAT('Transaksi=X', CHAR(13,10), 'Nama User=OFFICER2', CHAR(13,10), 'Alasan=x')"
expect_refused "attaching a change to another user's request" "bukan permintaan user 3" \
  officer -e "CALL tvx_gate_submit(9202, $(q "$server"), '$gdb', 'DELETE FROM parameter;',
                                   '$(hash_of "DELETE FROM parameter;")', '', '', '', '')"
# Statements are added only to the caller's own undecided request.
expect_refused "adding to another's request" "bukan milik akun gate_kadiv" \
  kadiv -e "CALL tvx_gate_add_statement(9200, 2, '', 'DELETE FROM parameter', -1)"
expect_refused "adding to a decided request" "sudah diputuskan" \
  officer -e "CALL tvx_gate_add_statement(9001, 3, '', 'DELETE FROM parameter', -1)"

# --- self-approval -----------------------------------------------------------
s="UPDATE parameter SET value='self' WHERE id='GATE_A'"
before=$(values)
request kadiv 9300 2 "$s;" "" "$s" 1 ";" || fail "sending request 9300"
expect_refused "approving one's own request" "tidak boleh disetujui oleh pemohonnya sendiri" \
  kadiv -e "CALL tvx_gate_decide(9300, 1, NULL)"
# A decision forged past the decision procedure is refused by the run.
admin -e "INSERT INTO tvx_gate_decision SET request_id=9300, decision=1, decider='2', decider_db_user='gate_kadiv',
          change_hash=(SELECT change_hash FROM tvx_gate_request WHERE request_id=9300);
          UPDATE flg_otorisasi SET otorisasi='1' WHERE id=9300;"
expect_refused "running a self-approved request" "disetujui oleh pemohonnya sendiri" \
  kadiv -e "CALL tvx_run_approved(9300)"
expect_eq "values after the self-approved request" "$before" "$(values)"
expect_eq "log rows after the self-approved request" "0" "$(log_rows 9300)"

# --- a count that differs from the approved one ----------------------------
s1="UPDATE parameter SET value='first' WHERE id='GATE_B'"
s2="UPDATE parameter SET value='many' WHERE id LIKE 'GATE_M%'"
before=$(values)
request officer 9400 2 "$s1; $s2;" "" "$s1" 1 "; " "$s2" 1 ";" || fail "sending request 9400"
kadiv -e "CALL tvx_gate_decide(9400, 1, NULL)" || fail "approving 9400"
expect_refused "a count mismatch" "statement 2 mengubah 2 baris, disetujui 1 baris: $s2" \
  officer -e "CALL tvx_run_approved(9400)"
expect_eq "values after the count mismatch" "$before" "$(values)"
expect_eq "log rows after the count mismatch" "0" "$(log_rows 9400)"
expect_eq "the mismatched request stays unexecuted" "" \
  "$(admin -e "SELECT executed_at FROM tvx_gate_request WHERE request_id=9400 AND executed_at IS NOT NULL")"

# A rejection carries its reason to the request row; it never runs.
request officer 9500 2 "$s1;" "" "$s1" 1 ";"
kadiv -e "CALL tvx_gate_decide(9500, 2, 'Tidak sesuai RFM')" || fail "rejecting 9500"
expect_eq "rejected request row" "2|Tidak sesuai RFM" \
  "$(admin -e "SELECT CONCAT(otorisasi, '|', keterangan) FROM flg_otorisasi WHERE id=9500")"
expect_refused "running a rejected request" "belum disetujui" officer -e "CALL tvx_run_approved(9500)"

# --- switching off and removing ----------------------------------------------
"${installer[@]}" --off >/dev/null
expect_eq "mode after --off" "OFF" "$(admin -e "SELECT value FROM tvx_gate_setting WHERE name='mode'")"
if [ "${TVX_GATE_KEEP:-}" != 1 ]; then
  "${installer[@]}" --uninstall >/dev/null || fail "uninstall"
  expect_eq "gate routines after uninstall" "0" \
    "$(admin -e "SELECT COUNT(*) FROM information_schema.ROUTINES WHERE ROUTINE_SCHEMA='$gdb' AND ROUTINE_NAME LIKE 'tvx%'")"
  expect_eq "accounts after uninstall" "0" \
    "$(admin -e "SELECT COUNT(*) FROM mysql.global_priv WHERE User IN ('gate_off','gate_kadiv','gate_dir')")"
  client "$admin_user" "$admin_password" -e "DROP DATABASE IF EXISTS $gdb"
fi

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed" >&2
  exit 1
fi
echo "approval gate: all checks passed"
