#!/usr/bin/env bash
# Times a build and test run of a clean clone of this repository's HEAD, in a new folder, as CI does,
# and prints the ccache hit rate of that build and the cost per thousand lines of code.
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
pin=()
[ -z "$cpus" ] || pin=(taskset -c "$cpus")

elapsed() { # command... ; prints seconds
  local start end
  start=$(date +%s.%N)
  "$@" >"$work/out.log" 2>&1 || { tail -40 "$work/out.log" >&2; return 1; }
  end=$(date +%s.%N)
  awk -v a="$start" -v b="$end" 'BEGIN { printf "%.0f", b - a }'
}

cd "$work/src"
build_s=$(elapsed "${pin[@]}" bash scripts/build.sh)
stats=$(ccache --show-log-stats 2>/dev/null || true)
hits=$(awk -F: '/^ *Hits/ { gsub(/ /, "", $2); split($2, a, "/"); print a[1]; exit }' <<<"$stats")
calls=$(awk -F: '/^Cacheable calls/ { gsub(/ /, "", $2); split($2, a, "/"); print a[1]; exit }' <<<"$stats")
lines=$(git ls-files '*.cpp' '*.h' | xargs cat | wc -l)
echo "commit:  $(git rev-parse --short HEAD)"
echo "cpus:    $("${pin[@]}" nproc)${cpus:+ ($cpus)}"
if [ -n "$cold" ]; then echo "cache:   cold (an empty private cache)"; else echo "cache:   shared (the machine's own)"; fi
if [ -n "${calls:-}" ] && [ "$calls" -gt 0 ]; then
  echo "build:   ${build_s} s, ccache hits ${hits} of ${calls} compilations ($(awk -v h="$hits" -v c="$calls" 'BEGIN { printf "%.1f", 100 * h / c }') %)"
else
  echo "build:   ${build_s} s"
fi
echo "code:    ${lines} lines of C++; $(awk -v s="$build_s" -v l="$lines" 'BEGIN { printf "%.2f", s * 1000 / l }') s of build per 1,000 lines"
if [ -n "$tests" ]; then
  test_s=$(elapsed "${pin[@]}" bash scripts/test.sh)
  summary=$(grep -E "tests passed|tests failed" "$work/out.log" | tail -1)
  echo "tests:   ${test_s} s (${summary})"
  echo "total:   $((build_s + test_s)) s"
fi
[ -z "$keep" ] || echo "clone:   $work/src"
