#!/usr/bin/env bash
# Times a build and test run of a clean clone of this repository's HEAD, in a new folder, as CI does,
# and prints the ccache hit rate of that build, the cost per thousand lines of code and where the build's CPU
# time went (each step timed on its own: compiles of batches and of single files, links, archives, commands).
#
#   build-times.sh [--cpus LIST] [--cold] [--no-tests] [--keep]
#
#   --cpus LIST  run pinned to these CPUs (taskset), e.g. 0,1 for a two-core machine
#   --cold       build with an empty private cache, as on a new machine (default: the machine's cache,
#                so a clone after an earlier build shows what it reuses)
#   --no-tests   build only
#   --keep       keep the clone (its folder is printed)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cpus="" cold="" tests=1 keep=""
while (($#)); do
  case "$1" in
    --cpus) cpus=${2:?--cpus needs a list}; shift ;;
    --cold) cold=1 ;;
    --no-tests) tests="" ;;
    --keep) keep=1 ;;
    *) echo "usage: $0 [--cpus LIST] [--cold] [--no-tests] [--keep]" >&2; exit 2 ;;
  esac
  shift
done

bash "$root/scripts/install-deps.sh"
work=$(mktemp -d "${TMPDIR:-/tmp}/brul-times-XXXXXX")
cleanup() { [ -n "$keep" ] || rm -rf "$work"; }
trap cleanup EXIT
git clone -q --no-hardlinks "$root" "$work/src"
export CCACHE_STATSLOG="$work/ccache-stats.log"
if [ -n "$cold" ]; then
  export CCACHE_DIR="$work/ccache"
fi
# As .ci/run builds: at -O1 (BUILD_TYPE=Check) unless BUILD_TYPE says otherwise.
export BUILD_TYPE=${BUILD_TYPE:-Check}
pin=()
[ -z "$cpus" ] || pin=(taskset -c "$cpus")

# Runs a command with its output in out.log; prints its wall, user and system seconds (its child processes
# included), so that figures from a loaded machine can be compared by their CPU time.
timed() { # command...
  local TIMEFORMAT='%R %U %S' t
  t=$( { time "$@" >"$work/out.log" 2>&1; } 2>&1 ) || { tail -40 "$work/out.log" >&2; return 1; }
  awk '{ printf "%.0f %.0f %.0f", $1, $2, $3 }' <<<"$t"
}
cpu_text() { # wall user sys
  echo "$1 s wall, $(( $2 + $3 )) s CPU ($2 s user, $3 s system)"
}

cd "$work/src"
# Configured as scripts/build.sh configures it, with each build step run under time(1) into steps.log.
steps="$work/steps.log"
launch() { echo "set_property(GLOBAL PROPERTY RULE_LAUNCH_$1 \"/usr/bin/time -a -o $steps -f \\\"%U %S $2 <$3>\\\"\")"; }
{ launch COMPILE C OBJECT; launch LINK L TARGET; launch CUSTOM X OUTPUT; } >"$work/steps.cmake"
read -r setup_s setup_u setup_y <<<"$(timed "${pin[@]}" bash -c 'bash scripts/install-deps.sh &&
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE="$BUILD_TYPE" -DCMAKE_PROJECT_INCLUDE="$1"' _ "$work/steps.cmake")"
read -r build_s build_u build_y <<<"$(timed "${pin[@]}" cmake --build build)"
stats=$(ccache --show-log-stats 2>/dev/null || true)
hits=$(awk -F: '/^ *Hits/ { gsub(/ /, "", $2); split($2, a, "/"); print a[1]; exit }' <<<"$stats")
calls=$(awk -F: '/^Cacheable calls/ { gsub(/ /, "", $2); split($2, a, "/"); print a[1]; exit }' <<<"$stats")
lines=$(git ls-files '*.cpp' '*.h' | xargs cat | wc -l)
echo "commit:  $(git rev-parse --short HEAD)"
echo "cpus:    $("${pin[@]}" nproc)${cpus:+ ($cpus)}"
if [ -n "$cold" ]; then echo "cache:   cold (an empty private cache)"; else echo "cache:   shared (the machine's own)"; fi
if [ -n "${calls:-}" ] && [ "$calls" -gt 0 ]; then
  echo "build:   $(cpu_text "$build_s" "$build_u" "$build_y"), ccache hits ${hits} of ${calls} compilations ($(awk -v h="$hits" -v c="$calls" 'BEGIN { printf "%.1f", 100 * h / c }') %)"
else
  echo "build:   $(cpu_text "$build_s" "$build_u" "$build_y")"
fi
echo "set-up:  $(cpu_text "$setup_s" "$setup_u" "$setup_y") (the packages and the configuration)"
awk '$1 ~ /^[0-9.]+$/ && NF >= 4 {
    kind = $3 == "C" ? ($4 ~ /\/batches\// ? "batch compiles" : "single compiles") \
         : $3 == "L" ? ($4 ~ /\.a$/ ? "archives" : "links") : "commands"
    n[kind]++; cpu[kind] += $1 + $2 }
  END { for (k in n) printf "  %-16s %5d steps, %6.0f s CPU\n", k, n[k], cpu[k] }' "$steps" | sort -t, -k2 -rn
echo "code:    ${lines} lines of C++; $(awk -v s="$((build_u + build_y))" -v l="$lines" 'BEGIN { printf "%.2f", s * 1000 / l }') CPU s of build per 1,000 lines"
if [ -n "$tests" ]; then
  read -r test_s test_u test_y <<<"$(timed "${pin[@]}" bash scripts/test.sh)"
  summary=$(grep -E "tests passed|tests failed" "$work/out.log" | tail -1)
  echo "tests:   $(cpu_text "$test_s" "$test_u" "$test_y") (${summary})"
  echo "total:   $(cpu_text $((setup_s + build_s + test_s)) $((setup_u + build_u + test_u)) $((setup_y + build_y + test_y)))"
fi
[ -z "$keep" ] || echo "clone:   $work/src"
