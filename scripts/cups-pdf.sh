#!/usr/bin/env bash
# A CUPS scheduler with a cups-pdf queue ("PDF") for one test run, so that printing reaches a real print
# system: the job goes through CUPS and its filters, and cups-pdf writes it as a PDF into ~/PDF. It listens
# on loopback and the local socket only (the packaged cupsd.conf). A scheduler already running is used
# as it is and left alone. cups-pdf's backend needs root, so other users get nothing and the printing
# test skips.
#
#   cups-pdf.sh start DIR     starts cupsd when none runs (its pid kept in DIR) and adds the PDF queue
#   cups-pdf.sh stop DIR      stops the cupsd started into DIR
set -euo pipefail

cmd_start() {
  local dir=$1
  mkdir -p "$dir"
  if [ "$(id -u)" -ne 0 ] || [ ! -x /usr/sbin/cupsd ] || [ ! -x /usr/lib/cups/backend/cups-pdf ]; then
    echo "cups-pdf: no CUPS printing for this run (needs root, cups and printer-driver-cups-pdf)" >&2
    return 0
  fi
  if ! lpstat -r 2>/dev/null | grep -q "is running"; then
    /usr/sbin/cupsd -f >"$dir/cupsd.log" 2>&1 &
    echo $! >"$dir/cupsd.pid"
    for _ in $(seq 50); do
      lpstat -r 2>/dev/null | grep -q "is running" && break
      sleep 0.2
    done
  fi
  if lpstat -r 2>/dev/null | grep -q "is running" && ! lpstat -p PDF >/dev/null 2>&1; then
    lpadmin -p PDF -v cups-pdf:/ -E -m lsb/usr/cups-pdf/CUPS-PDF_opt.ppd 2>/dev/null ||
      echo "cups-pdf: the PDF queue could not be added" >&2
  fi
}

cmd_stop() {
  local dir=$1
  if [ -f "$dir/cupsd.pid" ]; then
    kill "$(cat "$dir/cupsd.pid")" 2>/dev/null || true
  fi
  rm -rf "$dir"
}

case "${1:-}" in
  start) cmd_start "${2:?folder}" ;;
  stop) cmd_stop "${2:?folder}" ;;
  *) echo "usage: $0 start|stop DIR" >&2; exit 2 ;;
esac
