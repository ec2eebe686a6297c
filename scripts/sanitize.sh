#!/usr/bin/env bash
# The screen layer under AddressSanitizer and UndefinedBehaviorSanitizer: builds the Qt tests (platform/qt,
# apps/screen_tests) and the walk of every registered screen into a folder of its own (BUILD_DIR, default
# build-asan; -O1 with the checks, nothing shared with build/) and runs them one program after another on
# Qt's offscreen platform. The first report ends the run with a failure, and so does a crash.
# JOBS sets the parallel compilations (default: all cores). SANITIZE_DIRS (folders below the source root,
# separated by spaces) checks only their code, the rest compiling as in a plain build, from the cache: for
# example SANITIZE_DIRS="platform/ui platform/qt core/ui apps/screen_tests testing/ui" for the screen layer.
# Extra arguments go to every test program (for example --gtest_filter=ScreenWalkQt.*).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD_DIR:-build-asan}
jobs=${JOBS:-$(nproc)}
programs=(qt_tests qt_report_tests inventory_qt_tests mrp_qt_tests receivables_qt_tests jobs_qt_tests
          every_screen_qt_tests screen_walk_qt_tests)

# Leaks are left out: the database engine and Qt's font and platform caches keep what they allocate until
# the process ends, by design. Everything else stops the program at its first report.
export ASAN_OPTIONS=${ASAN_OPTIONS:-halt_on_error=1:detect_leaks=0:abort_on_error=0:strict_string_checks=1:detect_stack_use_after_return=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}

bash scripts/install-deps.sh
dirs=${SANITIZE_DIRS:-}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Check -DBRUL_SANITIZE=address,undefined \
  "-DBRUL_SANITIZE_DIRS=${dirs// /;}" >/dev/null
# The template databases are made by a program of this build, so they are part of what is checked too.
cmake --build "$build" -j "$jobs" --target template_company template_system "${programs[@]}"

log=$(mktemp "${TMPDIR:-/tmp}/brul-sanitize-XXXXXX.log")
trap 'rm -f "$log"' EXIT
for program in "${programs[@]}"; do
  path=$(find "$build" -name "$program" -type f -perm -u+x | head -n 1)
  echo "== $program"
  set +e
  "$path" "$@" 2>&1 | tee "$log"
  status=${PIPESTATUS[0]}
  set -e
  if grep -qE '^(==[0-9]+==ERROR: |SUMMARY: (Address|UndefinedBehavior)Sanitizer)|runtime error: ' "$log"; then
    echo "sanitize: $program: the sanitizer reported a fault (above)" >&2
    exit 1
  fi
  if [ "$status" -ne 0 ]; then
    echo "sanitize: $program failed (exit $status)" >&2
    exit "$status"
  fi
done
echo "sanitize: ${#programs[@]} programs ran with no sanitizer report"
