#!/usr/bin/env bash
# The test command: installs what is missing, builds, and runs every test in parallel (a few suites to a
# process; the failed tests are named one by one at the end). The tests of
# several users on one database get a private Firebird server (scripts/fb-server.sh: 127.0.0.1 only,
# a password of this run), which stops when the run ends, whether the tests pass or fail.
# Printing tests get a CUPS scheduler with a cups-pdf queue (scripts/cups-pdf.sh), stopped at the end too.
# BUILD_DIR picks another build folder (default build/); a BRUL_TEST_SERVER already set (host/port,
# with BRUL_DB_USER and BRUL_DB_PASSWORD) names a server to use instead of starting one.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD_DIR:-build}
BUILD_DIR=$build bash scripts/build.sh
printing=$(mktemp -d "${TMPDIR:-/tmp}/brul-cups-XXXXXX")
trap 'bash scripts/cups-pdf.sh stop "$printing"' EXIT
bash scripts/cups-pdf.sh start "$printing"
if [ -z "${BRUL_TEST_SERVER:-}" ]; then
  bash scripts/fb-server.sh install
  run=$(mktemp -d "${TMPDIR:-/tmp}/brul-fbserver-XXXXXX")
  trap 'bash scripts/fb-server.sh stop "$run"; bash scripts/cups-pdf.sh stop "$printing"' EXIT
  trap 'exit 130' INT TERM HUP
  bash scripts/fb-server.sh start "$run"
  set -a
  . "$run/env"
  set +a
fi
status=0
ctest --test-dir "$build" --output-on-failure -j "$(nproc)" || status=$?
bash scripts/test-summary.sh "$build/Testing/Temporary/LastTest.log"
exit "$status"
