#!/usr/bin/env bash
# Fuzzes the readers of outside input (fuzz/): builds the fuzz targets with clang 14 in a folder of their own
# (BUILD_DIR, default build-fuzz; only the libraries they link, each under AddressSanitizer and
# UndefinedBehaviorSanitizer), then runs each target for SECONDS (default 300) on its seeds (fuzz/corpus/<target>)
# and the inputs earlier runs found (<build>/corpus/<target>). Any crash, sanitizer report, input that takes over
# 10 s or run above 2 GB ends the target's run; the input is kept as <build>/artifacts/<target>-*, and the script
# fails once every target has run.
#   scripts/fuzz.sh [SECONDS] [TARGET...]     e.g. scripts/fuzz.sh 60 formula html
# PARALLEL runs that many targets at once (default 1); JOBS sets the parallel compilations (default: all cores).
# Clang 14 and its fuzzer library are installed when missing.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-300}
[ $# -gt 0 ] && shift
build=${BUILD_DIR:-build-fuzz}
jobs=${JOBS:-$(nproc)}
parallel=${PARALLEL:-1}
targets=(formula xlsx_parts sheet_file template csv html rtf ini update_tags message command_file bom_import payroll tasks
         forms picture grid_layout)
[ $# -gt 0 ] && targets=("$@")

bash scripts/install-deps.sh
if ! command -v clang++-14 >/dev/null || ! compgen -G "/usr/lib/llvm-14/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a" >/dev/null; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo=sudo
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq clang-14 libclang-rt-14-dev
fi

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Check -DCMAKE_CXX_COMPILER=clang++-14 -DBRUL_FUZZ=ON >/dev/null
cmake --build "$build" -j "$jobs" --target "${targets[@]/#/fuzz_}"

# Leaks are left out: a reader that keeps a cache until the process ends is no fault of the input.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0:allocator_may_return_null=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}
mkdir -p "$build/artifacts" "$build/logs"
run() {
  local target=$1 work="$build/corpus/$1" log="$build/logs/$1.log"
  mkdir -p "$work"
  local status=0
  "$build/fuzz/fuzz_$target" -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=10 -print_final_stats=1 \
    -artifact_prefix="$build/artifacts/$target-" "$work" "fuzz/corpus/$target" >"$log" 2>&1 || status=$?
  local runs cov
  runs=$(grep -o 'stat::number_of_executed_units: [0-9]*' "$log" | grep -o '[0-9]*$' || true)
  cov=$(grep -oE '^#[0-9]+.*cov: [0-9]+ ft: [0-9]+' "$log" | tail -n 1 | grep -oE 'cov: [0-9]+ ft: [0-9]+' || true)
  if [ "$status" -ne 0 ] || grep -qE 'ERROR: (AddressSanitizer|libFuzzer)|runtime error: |round trip broken' "$log"; then
    echo "fuzz: $target FAILED after ${runs:-?} runs (exit $status); see $log" >&2
    grep -E 'ERROR|runtime error|round trip broken|Test unit written' "$log" | head -n 5 >&2
    return 1
  fi
  echo "fuzz: $target: ${runs:-?} runs in ${seconds} s, ${cov:-no coverage figure}"
}
failed=0
pids=()
for target in "${targets[@]}"; do
  run "$target" &
  pids+=($!)
  if [ "${#pids[@]}" -ge "$parallel" ]; then
    wait "${pids[0]}" || failed=1
    pids=("${pids[@]:1}")
  fi
done
for pid in "${pids[@]}"; do wait "$pid" || failed=1; done
exit "$failed"
