#!/usr/bin/env bash
# A fresh core database on the throwaway server (schema, routines, reference
# data and users of the demo, no books), with the approval gate installed
# when an accounts file is given.
#   make-gate-db.sh DATABASE [ACCOUNTS_FILE]
set -euo pipefail
src=${TVX_SOURCE_DIR:?}
host=${TVX_TEST_DB_HOST:-127.0.0.1} port=${TVX_TEST_DB_PORT:?}
user=${TVX_TEST_DB_USER:-tvx} password=${TVX_TEST_DB_PASSWORD:-tvx}
name=${1:?usage: make-gate-db.sh DATABASE [ACCOUNTS_FILE]}
db() {
  mariadb --host="$host" --port="$port" --protocol=TCP --user="$user" --password="$password" \
    --default-character-set=utf8mb4 --batch --skip-column-names "$@"
}
db -e "DROP DATABASE IF EXISTS \`$name\`;
       CREATE DATABASE \`$name\` CHARACTER SET utf8mb4 COLLATE utf8mb4_general_ci;"
cat "$src/demo/sql/10_core_schema.sql" "$src/demo/sql/20_core_routines.sql" \
    "$src/demo/sql/30_core_procedures.sql" "$src/demo/sql/40_core_reference.sql" \
    "$src/demo/sql/45_core_users.sql" | db "$name"
if [ -n "${2:-}" ]; then
  "$src/scripts/install-approval-gate" --host "$host" --port "$port" --user "$user" \
    --password "$password" --database "$name" --accounts "$2" >/dev/null
fi
