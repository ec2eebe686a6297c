#!/usr/bin/env bash
# A private Firebird server for one test run: its own root, configuration, security database, lock
# folder and SYSDBA password, listening on 127.0.0.1 only. The machine's own Firebird set-up
# (/etc/firebird, /var/lib/firebird, the firebird3.0 service) is neither used nor changed.
#
#   fb-server.sh install       installs firebird3.0-server when missing, without starting its service
#   fb-server.sh start DIR     starts a server kept in DIR (a new empty folder) and writes DIR/env
#   fb-server.sh restart DIR   starts the server of DIR again (after it stopped or was killed) on the
#                              same files, port and password
#   fb-server.sh stop DIR      stops that server and removes DIR
#
# DIR/env sets BRUL_TEST_SERVER (host/port), BRUL_DB_USER, BRUL_DB_PASSWORD and the name and file of
# one server-side alias (BRUL_TEST_SERVER_ALIAS, BRUL_TEST_SERVER_ALIAS_FILE). The port is
# BRUL_FB_PORT, else the first free one from 3051.
#
# A server started in a network namespace of its own (the tests of cut connections) may take more settings
# there, each about that namespace alone:
#   BRUL_FB_BIND=any           listens on every address of the namespace, not only 127.0.0.1
#   BRUL_FB_KEEPALIVE=4/1/3    the namespace's TCP keepalive (idle seconds/seconds between probes/probes):
#                              how the server notices a client that went silent or was cut while idle
#                              (4/1/3, the README's server set-up: about 7 s; the default 7200/75/9: over 2 hours)
#   BRUL_FB_TCP_RETRIES=4      the namespace's net.ipv4.tcp_retries2: how long the server resends an answer
#                              to a client cut while the answer was on its way (4, the README's: about 6 s;
#                              6: about 25 s; the default 15: about 15 minutes), the keepalive waiting meanwhile
# Firebird 3 leaves a dead client to the socket: neither DummyPacketInterval nor ConnectionTimeout frees a
# cut client's locks (measured: still held 50 s after the cut with either at 10, and with
# DummyPacketInterval 10 beside keepalive 10/5/3; with 10/5/3 alone they were free 25.5 s after an idle
# client's cut, and with tcp_retries2 6 as well, 28 s after the cut of one whose answer was on its way; with
# 4/1/3 and tcp_retries2 4, the README's set-up, 6.1 s and 7.8 s).
# The server prints how long a dead client keeps its locks, from the settings in force.
set -euo pipefail

sudo_cmd() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

installed() {
  dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"
}

fb_root_dir() {
  local d
  for d in /usr/lib/*/firebird/3.0 /usr/lib/firebird/3.0; do
    if [ -d "$d/plugins" ]; then
      echo "$d"
      return
    fi
  done
  echo "fb-server: no Firebird 3 engine folder (.../firebird/3.0/plugins) found" >&2
  return 1
}

port_answers() {
  (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null
}

# Starts the engine of the folder and waits until it answers on its port.
launch_server() {
  local run=$1 port=$2
  export FIREBIRD="$run/root" FIREBIRD_LOCK="$run/lock" FIREBIRD_TMP="$run/tmp"
  setsid /usr/sbin/firebird </dev/null >>"$run/server.out" 2>&1 &
  echo $! >"$run/pid"
  local waited=0
  until port_answers "$port"; do
    if ! kill -0 "$(cat "$run/pid")" 2>/dev/null; then
      echo "fb-server: the server stopped at start:" >&2
      cat "$run/server.out" >&2
      return 1
    fi
    waited=$((waited + 1))
    if [ "$waited" -ge 150 ]; then
      echo "fb-server: the server did not answer on 127.0.0.1:$port within 15 s" >&2
      return 1
    fi
    sleep 0.1
  done
  local idle intvl probes retries i rto=200 resend=0
  idle=$(cat /proc/sys/net/ipv4/tcp_keepalive_time)
  intvl=$(cat /proc/sys/net/ipv4/tcp_keepalive_intvl)
  probes=$(cat /proc/sys/net/ipv4/tcp_keepalive_probes)
  retries=$(cat /proc/sys/net/ipv4/tcp_retries2)
  # The kernel's bound on resending: the retries' timeouts from 200 ms, each doubled, at most 120 s.
  for ((i = 0; i <= retries; i++)); do
    resend=$((resend + rto))
    rto=$((rto * 2 > 120000 ? 120000 : rto * 2))
  done
  echo "fb-server: Firebird server on 127.0.0.1:$port (pid $(cat "$run/pid")); a dead client keeps its locks" \
    "about $((idle + intvl * probes)) s when cut idle (TCP keepalive $idle/$intvl/$probes), about" \
    "$((resend / 1000)) s when cut while an answer was on its way (tcp_retries2 $retries)" >&2
}

stop_server() {
  local run=$1
  [ -f "$run/pid" ] || return 0
  local pid waited=0
  pid=$(cat "$run/pid")
  if kill -0 "$pid" 2>/dev/null; then
    kill -TERM "$pid" 2>/dev/null || true
    while kill -0 "$pid" 2>/dev/null && [ "$waited" -lt 100 ]; do
      sleep 0.1
      waited=$((waited + 1))
    done
    kill -KILL "$pid" 2>/dev/null || true
  fi
}

cmd_install() {
  installed firebird3.0-server && return 0
  echo "fb-server: installing firebird3.0-server" >&2
  # No question: an empty SYSDBA password makes the package pick a random one for its own service,
  # which these runs never use.
  printf '%s\n' \
    "firebird3.0-server shared/firebird/sysdba_password/first_install password " \
    "firebird3.0-server shared/firebird/sysdba_password/first_install seen true" |
    sudo_cmd debconf-set-selections
  # Keep the package from starting the machine-wide service (it would listen on every interface):
  # policy-rc.d answering 101 is Debian's way to forbid service starts during an installation.
  local made_policy=""
  if [ ! -e /usr/sbin/policy-rc.d ]; then
    printf '#!/bin/sh\nexit 101\n' | sudo_cmd tee /usr/sbin/policy-rc.d >/dev/null
    sudo_cmd chmod 755 /usr/sbin/policy-rc.d
    made_policy=1
  fi
  local rc=0
  {
    if apt-cache policy firebird3.0-server 2>/dev/null | grep -q 'Candidate: (none)' ||
      ! apt-cache policy firebird3.0-server 2>/dev/null | grep -q Candidate; then
      sudo_cmd apt-get update -qq
    fi
    sudo_cmd env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends \
      firebird3.0-server firebird3.0-utils </dev/null
  } || rc=$?
  [ -z "$made_policy" ] || sudo_cmd rm -f /usr/sbin/policy-rc.d
  return $rc
}

cmd_start() {
  local run=${1:?fb-server start needs a folder}
  mkdir -p "$run"
  run=$(cd "$run" && pwd)
  chmod 700 "$run"
  local src root port pw
  src=$(fb_root_dir)
  root="$run/root"
  mkdir -p "$root" "$run/lock" "$run/tmp" "$run/alias"
  chmod 777 "$run/alias"
  # The engine finds everything through its root folder: share the package's files, own the configuration.
  local f
  for f in "$src"/*; do
    case "$(basename "$f")" in
      firebird.conf | databases.conf | security3.fdb | firebird.log) ;;
      *) ln -s "$f" "$root/" ;;
    esac
  done

  port=${BRUL_FB_PORT:-}
  if [ -z "$port" ]; then
    port=3051
    local tries=0
    while port_answers "$port"; do
      port=$((port + 1))
      tries=$((tries + 1))
      if [ "$tries" -ge 50 ]; then
        echo "fb-server: no free port from 3051 to $port" >&2
        return 1
      fi
    done
  elif port_answers "$port"; then
    echo "fb-server: port $port (BRUL_FB_PORT) is taken" >&2
    return 1
  fi

  local bind=127.0.0.1
  [ "${BRUL_FB_BIND:-}" != any ] || bind=
  if [ -n "${BRUL_FB_KEEPALIVE:-}" ]; then
    local idle intvl probes
    IFS=/ read -r idle intvl probes <<<"$BRUL_FB_KEEPALIVE"
    sudo_cmd sysctl -q -w net.ipv4.tcp_keepalive_time="$idle" net.ipv4.tcp_keepalive_intvl="$intvl" \
      net.ipv4.tcp_keepalive_probes="$probes"
  fi
  [ -z "${BRUL_FB_TCP_RETRIES:-}" ] || sudo_cmd sysctl -q -w net.ipv4.tcp_retries2="$BRUL_FB_TCP_RETRIES"

  cat >"$root/firebird.conf" <<EOF
# Written by scripts/fb-server.sh for one test run.
RemoteServicePort = $port
RemoteBindAddress = $bind
RemoteAuxPort = 0
SecurityDatabase = $run/security3.fdb
ServerMode = Super
AuthServer = Srp
AuthClient = Srp
UserManager = Srp
WireCrypt = Enabled
UdfAccess = None
ExternalFileAccess = None
TempDirectories = $run/tmp
# Deadlocks among endless waits are looked for after 2 s (the server's default is 10 s).
DeadlockTimeout = 2
# DummyPacketInterval stays 0: an unanswered dummy packet keeps TCP from probing a cut client.
EOF
  cat >"$root/databases.conf" <<EOF
security.db = $run/security3.fdb
{
	RemoteAccess = false
}
brul_company = $run/alias/company.fdb
EOF

  export FIREBIRD="$root" FIREBIRD_LOCK="$run/lock" FIREBIRD_TMP="$run/tmp"
  # The security database, built as the package builds its own, then SYSDBA with a password of this run.
  local sec="$run/security3.fdb"
  echo "create database '$sec';" | isql-fb -q >/dev/null
  gfix -user SYSDBA -write async "$sec"
  isql-fb -q -user SYSDBA -i /usr/share/firebird/3.0/security.sql "$sec" >/dev/null
  pw=$(head -c 24 /dev/urandom | base64 | tr -dc 'A-Za-z0-9' | head -c 24)
  printf "create or alter user SYSDBA password '%s' using plugin Srp;\ncommit;\n" "$pw" |
    isql-fb -q -user SYSDBA "$sec" >/dev/null
  gfix -user SYSDBA -write sync "$sec"

  launch_server "$run" "$port"
  umask 077
  cat >"$run/env" <<EOF
BRUL_TEST_SERVER=localhost/$port
BRUL_DB_USER=SYSDBA
BRUL_DB_PASSWORD=$pw
BRUL_TEST_SERVER_ALIAS=brul_company
BRUL_TEST_SERVER_ALIAS_FILE=$run/alias/company.fdb
EOF
}

cmd_restart() {
  local run=${1:?fb-server restart needs a folder}
  [ -f "$run/env" ] || {
    echo "fb-server: no server was started in $run" >&2
    return 1
  }
  run=$(cd "$run" && pwd)
  stop_server "$run"
  local port
  port=$(sed -n 's/^RemoteServicePort = //p' "$run/root/firebird.conf")
  local waited=0
  # The killed server's port may answer a moment longer.
  while port_answers "$port" && [ "$waited" -lt 100 ]; do
    sleep 0.1
    waited=$((waited + 1))
  done
  launch_server "$run" "$port"
}

cmd_stop() {
  local run=${1:?fb-server stop needs a folder}
  [ -d "$run" ] || return 0
  stop_server "$run"
  rm -rf "$run"
}

case "${1:-}" in
  install) cmd_install ;;
  start) cmd_start "${2:-}" ;;
  restart) cmd_restart "${2:-}" ;;
  stop) cmd_stop "${2:-}" ;;
  *)
    echo "usage: $0 install | start DIR | restart DIR | stop DIR" >&2
    exit 2
    ;;
esac
