#!/usr/bin/env bash
# A clerk's day in one program: brulmain (the brulmain_soak build of it, offscreen) on a fresh sample company
# opens and closes every screen of the main menu and the job-module launcher through the screen walk, PASSES
# times over (default 20), and prints the resident memory, open files and prepared statements after each pass
# and the growth from the first pass to the last. It fails past 5 % or 20 MB of growth, or with more files or
# statements open than after the first pass. BUILD_DIR picks another build folder (default build/).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
build=${BUILD_DIR:-build}
bash scripts/install-deps.sh
# The folder keeps its build type unless BUILD_TYPE names one.
cmake -S . -B "$build" -G Ninja ${BUILD_TYPE:+-DCMAKE_BUILD_TYPE=$BUILD_TYPE} >/dev/null
cmake --build "$build" --target brulmain_soak brulmain brul_make_company template_sample

data=$(mktemp -d "${TMPDIR:-/tmp}/brul-soak-XXXXXX")
trap 'rm -rf "$data"' EXIT
programs="$root/$build/apps/brulmain"
# A configuration and a runtime folder of the run's own, as bench/startup_time.sh has them: the user's own
# settings would name another System database, and any other brulmain of this user would count as a second
# session and be asked about before the logon.
mkdir -m 0700 "$data/runtime"
touch "$data/brul.ini"
export BRUL_ALIASES=$data/aliases.ini BRUL_CONFIG=$data/brul.ini XDG_RUNTIME_DIR=$data/runtime
# The administrator's password of this run only.
BRUL_ADMIN_PASSWORD=$(head -c 64 /dev/urandom | tr -dc 'A-Z0-9' | head -c 16)
export BRUL_ADMIN_PASSWORD
printf '%s\n' "$BRUL_ADMIN_PASSWORD" | "$programs/brul_make_company" --data "$data" \
  --templates "$root/$build/templates" --aliases "$BRUL_ALIASES" --programs "$programs" \
  --sysdef "$root/$build/apps/bruldbupd" --sample --admin-password-stdin >/dev/null
export BRUL_SOAK_PASSES=${PASSES:-20}
cd "$data"
QT_QPA_PLATFORM=offscreen "$programs/brulmain_soak" 2> "$data/soak.log" || {
  status=$?
  tail -n 20 "$data/soak.log" >&2
  exit "$status"
}
