#!/usr/bin/env bash
# Installs what the build needs, builds, and starts brulmain on the company database in ./data on the
# embedded engine. The first run makes ./data/company.fdb (the sample company) and ./data/System.fdb from the
# template databases
# and gives the company's administrator (user ADMIN) a password: BRUL_ADMIN_PASSWORD when set, else asked
# for once. Arguments go to brulmain (for example DEMO, or --screenshot FILE).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
build=${BUILD_DIR:-build}
bash scripts/install-deps.sh
bash scripts/build.sh

data="$root/data"
programs="$root/$build/apps/brulmain"
# The company's alias lives with the data unless the installation keeps its own alias file.
export BRUL_ALIASES=${BRUL_ALIASES:-$data/aliases.ini}
make_company=("$programs/brul_make_company" --data "$data" --templates "$root/$build/templates"
  --aliases "$BRUL_ALIASES" --programs "$programs" --sysdef "$root/$build/apps/bruldbupd" --sample)

if [ ! -f "$data/company.fdb" ]; then
  password=${BRUL_ADMIN_PASSWORD:-}
  if [ -z "$password" ]; then
    read -rsp "Password for the company's administrator ADMIN (letters count as capitals): " password; echo
    read -rsp "The same password again: " again; echo
    if [ "$password" != "$again" ]; then echo "The two passwords differ." >&2; exit 1; fi
  fi
  if [ -z "$password" ]; then echo "The administrator needs a password." >&2; exit 1; fi
  printf '%s\n' "$password" | "${make_company[@]}" --admin-password-stdin
  unset password again
else
  "${make_company[@]}"
fi
exec "$programs/brulmain" "$@"
