#!/usr/bin/env bash
# Times brulmain's start on the sample company, offscreen, the real program as `scripts/run.sh` starts it:
# from its start to the logon dialog on the screen, and from the logon's OK to the main window.
#   BUILD_DIR=build-rel bash bench/startup_time.sh [RUNS]
# Each run is one of the program's own screenshot runs: the logon dialog alone (start to the dialog), then the
# administrator's login to the main window. The program looks for its windows every 200 ms and waits five of
# those turns once the main window shows before it saves it, so the logon-to-main figure is the second run less
# the first and less that wait, each within 0.2 s. The sample company is a fresh copy in a folder of the run's.
# The splash window shows for 3 s at least, also when the start-up is done sooner: the logon comes after it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-build}
runs=${1:-3}
programs="$root/$build/apps/brulmain"
[ -x "$programs/brulmain" ] || { echo "no $programs/brulmain (cmake --build $build --target brulmain)" >&2; exit 1; }
work=$(mktemp -d /tmp/brul-startup.XXXXXX)
trap 'rm -rf "$work"' EXIT
# A runtime folder of the run's own: the engine's lock folder, and the instance locks, which would otherwise
# count any other brulmain of this user as a second session and ask about it before the logon.
mkdir -m 0700 "$work/runtime"
touch "$work/brul.ini"
export BRUL_ALIASES="$work/aliases.ini" BRUL_CONFIG="$work/brul.ini" XDG_RUNTIME_DIR="$work/runtime" \
  QT_QPA_PLATFORM=offscreen
password=startup-$$
printf '%s\n' "$password" | "$programs/brul_make_company" --data "$work" --templates "$root/$build/templates" \
  --aliases "$BRUL_ALIASES" --programs "$programs" --sysdef "$root/$build/apps/bruldbupd" --sample \
  --admin-password-stdin >/dev/null

# Seconds from the program's start until it has saved the picture (it ends right after).
shot() {
  local start end
  rm -f "$work/shot.png"
  start=$(date +%s.%N)
  "$programs/brulmain" --screenshot "$work/shot.png" >/dev/null 2>"$work/stderr" || true
  [ -f "$work/shot.png" ] || { echo "brulmain saved no picture:" >&2; cat "$work/stderr" >&2; exit 1; }
  end=$(stat -c %.9Y "$work/shot.png")
  awk -v a="$start" -v b="$end" 'BEGIN {printf "%.2f", b - a}'
}
median() { sort -g | awk '{a[NR] = $1} END {print a[int((NR + 1) / 2)]}'; }

unset BRUL_ADMIN_PASSWORD
logons=() mains=()
for ((i = 0; i < runs; i++)); do
  logons+=("$(shot)")
  mains+=("$(BRUL_ADMIN_PASSWORD=$password shot)")
done
logon=$(printf '%s\n' "${logons[@]}" | median)
whole=$(printf '%s\n' "${mains[@]}" | median)
# The main window's run also waits five turns of 200 ms once the window shows, before it saves it.
main=$(awk -v w="$whole" -v l="$logon" 'BEGIN {print w - l - 1.0}')
printf 'load: %s\n' "$(cut -d' ' -f1-3 /proc/loadavg)"
printf 'start to logon dialog: runs %s s; median %.2f s (goal under 1 s), of which the splash window stays its\n' \
  "${logons[*]}" "$logon"
own=$(awk -v l="$logon" 'BEGIN {printf "%.2f", l - 3.0}')
printf '  3 s at least: the start-up itself about %s s\n' "$own"
printf 'start to main window: runs %s s; median %.2f s\n' "${mains[*]}" "$whole"
printf 'logon OK to main window: about %.2f s (goal under 1 s; each run within its 200 ms polling)\n' "$main"
# The README's rows, which scripts/bench.sh passes on.
verdict() { awk -v s="$1" 'BEGIN {print (s < 1.0) ? "met" : "not met"}'; }
printf '| `startup_time.sh` start to logon dialog, less the 3 s of the splash window | %s s wall | | | <1 s | %s |\n' \
  "$own" "$(verdict "$own")"
# Below one polling step the difference says only that: the main window came within it.
shown=$(awk -v m="$main" 'BEGIN {if (m < 0.2) print "under 0.2 s wall (one polling step)"; else printf "%.2f s wall", m}')
printf '| `startup_time.sh` logon OK to main window | %s | | | <1 s | %s |\n' "$shown" "$(verdict "$main")"
