#!/usr/bin/env bash
# Counts the tests of a ctest run from its log and names each one that failed, or was running when its
# program died: ctest runs a few suites to a process, and reports processes, not tests.
#
#   test-summary.sh LastTest.log
set -euo pipefail
log=${1:?usage: test-summary.sh LastTest.log}
[ -f "$log" ] || exit 0
awk '
  # A new ctest entry: a test still running at its end died with its program.
  /^[0-9]+\/[0-9]+ Test: / { if (running != "") died[++nd] = running; running = "" }
  /^\[ RUN      \] /   { running = $4 }
  /^\[       OK \] /   { passed++; running = "" }
  /^\[  FAILED  \] [^ ]+ \(/ { failed[++nf] = $4; running = "" }
  /^\[  SKIPPED \] [^ ]+ \(/ { skipped++; running = "" }
  END {
    if (running != "") died[++nd] = running
    printf "%d tests passed, %d failed, %d died, %d skipped\n", passed, nf, nd, skipped
    for (i = 1; i <= nf; i++) print "  failed: " failed[i]
    for (i = 1; i <= nd; i++) print "  died:   " died[i]
  }' "$log"
