# Shared steps of the README commands: packages, build, a private MariaDB server.
# shellcheck shell=bash

HVX_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
HVX_DB_PASSWORD_DEFAULT=qrom5284bxe6

hvx_sudo() { if [ "$(id -u)" = 0 ]; then "$@"; else sudo "$@"; fi; }

# Installs the Debian packages that are missing; apt runs only when one is.
hvx_install() {
  local missing=() p
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  hvx_sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive hvx_sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
}

HVX_BUILD_PACKAGES=(build-essential cmake ninja-build pkg-config ccache
  qt6-base-dev qt6-pdf-dev libgl-dev libvulkan-dev libxkbcommon-dev fonts-dejavu-core
  libmariadb-dev libssl-dev libsodium-dev mariadb-server mariadb-client)
# A faster linker (the build falls back to the default one without it).
HVX_BUILD_PACKAGES+=(lld)
# lp sends raw printer jobs (the cash drawer kick).
HVX_BUILD_PACKAGES+=(cups-client)
# Voice notes.
HVX_BUILD_PACKAGES+=(qt6-multimedia-dev)
# The mortuary's temperature and water charts (Qt Charts needs the OpenGL module's files).
HVX_BUILD_PACKAGES+=(qt6-charts-dev libqt6opengl6-dev)
HVX_TEST_PACKAGES=(libgtest-dev libgmock-dev libbenchmark-dev)
# Workbooks: written with libxlsxwriter, read back in the tests with openpyxl.
HVX_BUILD_PACKAGES+=(libxlsxwriter-dev zlib1g-dev)
HVX_TEST_PACKAGES+=(python3-openpyxl)
# Printing through real CUPS queues that write PDF files.
HVX_TEST_PACKAGES+=(cups cups-client printer-driver-cups-pdf poppler-utils libcups2-dev)
# A three-node Galera cluster for the cluster tests and the cluster bench.
HVX_CLUSTER_PACKAGES=(galera-4 rsync)
HVX_TEST_PACKAGES+=("${HVX_CLUSTER_PACKAGES[@]}")
# The start-up bench: a real X display, and the X server's word on what was drawn.
HVX_BENCH_PACKAGES=(xvfb libxcb-damage0-dev)

# hvx_build DIR [cmake options...]
hvx_build() {
  local dir=$1; shift
  local jobs; jobs=$(nproc 2>/dev/null || echo 2)
  # ccache: paths taken relative to the checkout, so that another clone on this
  # machine (CI's) finds what this one compiled; and the objects that use the
  # precompiled header cached too (without these, three compiles in four are
  # not cached at all).
  export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$HVX_ROOT} CCACHE_NOHASHDIR=${CCACHE_NOHASHDIR:-1}
  export CCACHE_SLOPPINESS=${CCACHE_SLOPPINESS:-pch_defines,time_macros}
  cmake -S "$HVX_ROOT" -B "$dir" -G Ninja "$@" >/dev/null
  cmake --build "$dir" -j "$jobs"
}

hvx_port_free() { ! (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; }

hvx_free_port() {
  local p
  for _ in $(seq 1 200); do
    p=$((20000 + RANDOM % 30000))
    hvx_port_free "$p" && { echo "$p"; return 0; }
  done
  return 1
}

# hvx_db_start DATADIR PORT: creates the data folder on first use, starts
# mariadbd on loopback and makes sure root@127.0.0.1 has the account password.
hvx_db_start() {
  local data=$1 port=$2
  mkdir -p "$data"
  if [ ! -d "$data/db/mysql" ]; then
    mariadb-install-db --no-defaults --datadir="$data/db" --user="$(id -un)" \
      --auth-root-authentication-method=normal --skip-test-db \
      --lower-case-table-names=1 >"$data/install.log" 2>&1 ||
      { cat "$data/install.log"; return 1; }
  fi
  # shellcheck disable=SC2046
  mariadbd $(hvx_db_options "$data" "$port") --innodb-buffer-pool-size=512M >/dev/null 2>&1 &
  hvx_db_wait "$data" $! && hvx_db_account "$data"
}

# hvx_db_options DATADIR PORT: the server options every local server shares.
# Each server has its own temporary folder: a server deletes every #sql file in
# its temporary folder when it starts, so servers sharing /tmp would wipe each
# other's temporary tables in the middle of a query.
hvx_db_options() {
  local data=$1 port=$2
  mkdir -p "$data/tmp"
  echo --no-defaults --datadir="$data/db" --tmpdir="$data/tmp" --user="$(id -un)" --port="$port" \
    --bind-address=127.0.0.1 --socket="$data/mysqld.sock" --pid-file="$data/mysqld.pid" \
    --lower-case-table-names=1 --skip-name-resolve --character-set-server=utf8mb4 \
    --collation-server=utf8mb4_general_ci --max-allowed-packet=256M \
    --innodb-flush-log-at-trx-commit=2 --log-error="$data/error.log"
}

# hvx_db_wait DATADIR [PID]: waits until the server on DATADIR's socket
# answers; no longer than PID, the server just started, lives (a port taken
# meanwhile by another program ends it at once).
hvx_db_wait() {
  local data=$1 started=${2:-} i
  for i in $(seq 1 240); do
    mariadb --no-defaults -S "$data/mysqld.sock" -uroot -e 'select 1' >/dev/null 2>&1 && return 0
    if [ -n "$started" ] && ! kill -0 "$started" 2>/dev/null; then break; fi
    sleep 0.25
  done
  echo "mariadbd did not start:"; tail -20 "$data/error.log"; return 1
}

# hvx_db_account DATADIR: root@127.0.0.1 with the account password.
hvx_db_account() {
  local data=$1 pw=${HVX_DB_PASSWORD:-$HVX_DB_PASSWORD_DEFAULT}
  mariadb --no-defaults -S "$data/mysqld.sock" -uroot <<SQL
CREATE USER IF NOT EXISTS 'root'@'127.0.0.1' IDENTIFIED BY '$pw';
ALTER USER 'root'@'127.0.0.1' IDENTIFIED BY '$pw';
GRANT ALL PRIVILEGES ON *.* TO 'root'@'127.0.0.1' WITH GRANT OPTION;
SQL
}

# hvx_db_pid DATADIR: the pid of the server running on DATADIR, or nothing.
# A server killed with -9 leaves its pid file and pids wrap: the number is
# taken only while that process's command line still names this data folder.
# A stale pid file is removed (only while it still names that stale pid: a
# server starting meanwhile writes its own). Without a pid file (removed, or
# not yet written) the server is found by its data folder.
hvx_db_pid() {
  local data=$1 pid again
  hvx_read_line pid "$data/mysqld.pid"
  if [[ $pid =~ ^[0-9]+$ ]] && hvx_is_server "$pid" "$data"; then echo "$pid"; return 0; fi
  hvx_read_line again "$data/mysqld.pid"
  if [ -n "$pid" ] && [ "$again" = "$pid" ]; then
    rm -f "$data/mysqld.pid"
    echo "removed the stale pid file of $data (it named $pid, not this folder's server)" >&2
  fi
  hvx_db_find "$data"
}

# hvx_read_line VAR FILE: VAR set to FILE's first line, empty when there is
# none. The searches below read every process's files: they read them with
# the shell's own read, never a process of their own (a cat or a $(...) per
# process costs seconds to minutes on a loaded machine).
# shellcheck disable=SC2034 # hvx_line sets the caller's variable
hvx_read_line() {
  local -n hvx_line=$1
  hvx_line=""
  { IFS= read -r hvx_line <"$2"; } 2>/dev/null || true
}

# hvx_db_find DATADIR: the pid of a mariadbd whose data folder is DATADIR/db,
# looked for among the running processes.
hvx_db_find() {
  local p name
  for p in /proc/[0-9]*; do
    hvx_read_line name "$p/comm"
    [ "$name" = mariadbd ] || continue
    hvx_is_server "${p#/proc/}" "$1" && { echo "${p#/proc/}"; return 0; }
  done
  return 1
}

# hvx_is_server PID DATADIR: PID is a mariadbd whose data folder is DATADIR/db
# (its command line, read argument by argument, names it).
hvx_is_server() {
  local arg want=--datadir=$2/db
  { while IFS= read -r -d '' arg || [ -n "$arg" ]; do
      [ "$arg" = "$want" ] && return 0
    done <"/proc/$1/cmdline"; } 2>/dev/null
  return 1
}

# A service manager may start a server again a moment after it ended: a
# folder seen without its server is watched this many seconds more before it
# counts as stopped.
HVX_DB_SETTLE=2

# hvx_db_running DATADIR: the pid of the server on DATADIR; when none runs,
# looks again for HVX_DB_SETTLE seconds and fails only when none came.
hvx_db_running() {
  local i
  for ((i = 0; i <= HVX_DB_SETTLE * 4; i++)); do
    ((i == 0)) || sleep 0.25
    hvx_db_pid "$1" && return 0
  done
  return 1
}

# hvx_db_stop DATADIR: stops its server. Fails when a server on DATADIR still
# runs afterwards: one that would not end, or one that came back after it
# ended (a service manager's), which is left to whoever brings it back.
hvx_db_stop() {
  local data=$1 pid
  pid=$(hvx_db_running "$data") || return 0
  kill "$pid" 2>/dev/null || true
  for _ in $(seq 1 120); do hvx_is_server "$pid" "$data" || break; sleep 0.25; done
  if hvx_is_server "$pid" "$data"; then
    kill -9 "$pid" 2>/dev/null || true
    for _ in $(seq 1 40); do hvx_is_server "$pid" "$data" || break; sleep 0.25; done
  fi
  hvx_db_ended "$data" "$pid"
}

# hvx_db_ended DATADIR PID: PID, the server on DATADIR that was signalled, has
# ended and no server on DATADIR runs after a settle; else says which runs.
hvx_db_ended() {
  local data=$1 pid=$2
  if hvx_is_server "$pid" "$data"; then echo "the server of $data (pid $pid) would not end" >&2; return 1; fi
  pid=$(hvx_db_running "$data") || return 0
  echo "a server of $data (pid $pid) came back after it ended: it still runs" >&2
  return 1
}

# hvx_db_remove DATADIR: stops the server on DATADIR and deletes the folder.
# The folder of a server that still runs is kept, and the call fails.
hvx_db_remove() {
  if hvx_db_stop "$1"; then rm -rf "$1"; return 0; fi
  echo "$1 is kept: its server still runs" >&2
  return 1
}

# hvx_servers_down [DATADIR]: the end of scripts/test and scripts/bench. Stops
# their cluster and the server they started on DATADIR and deletes their
# folders; one that still runs keeps its folder, and the script fails.
hvx_servers_down() {
  local rc=$?
  hvx_cluster_down || rc=1
  if [ -n "${1:-}" ]; then hvx_db_remove "$1" || rc=1; fi
  exit "$rc"
}

# --- printing for the demo ---------------------------------------------------------
# hvx_cups_start OUT: a private CUPS scheduler (as the tests start theirs) whose
# queues Receipt, Report and Card write every job as a PDF file into OUT
# (cups-pdf), Receipt its default queue (the printer of the login); exports
# CUPS_SERVER for the program. Returns 1 with the reason in HVX_CUPS_WHY when it
# cannot run here. hvx_cups_stop ends it.
#
# Every setting lies in the scheduler's own folder. cups-pdf reads the settings
# of the instance its device URI names only from /etc/cups, so that folder gets
# a link named after this scheduler alone (cups-pdf-hvxdemo<suffix>.conf) to the
# settings here: two demos on one machine never share or overwrite one.
HVX_CUPS_PPD=/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd
HVX_CUPS_CONFDIR=/etc/cups
hvx_cups_start() {
  local out=$1 cupsd lpadmin root q err instance
  HVX_CUPS_ROOT="" HVX_CUPS_PIDFILE="" HVX_CUPS_PDFCONF=""
  cupsd=$(PATH=$PATH:/usr/sbin:/sbin command -v cupsd || true)
  lpadmin=$(PATH=$PATH:/usr/sbin:/sbin command -v lpadmin || true)
  if [ -z "$cupsd" ] || [ -z "$lpadmin" ] || [ ! -f "$HVX_CUPS_PPD" ] || [ ! -e /usr/lib/cups/backend/cups-pdf ]; then
    HVX_CUPS_WHY="CUPS with cups-pdf is not installed (packages cups and printer-driver-cups-pdf)"
    return 1
  fi
  # cups-pdf writes only under a scheduler that root started.
  if [ "$(id -u)" != 0 ] && ! sudo -n true 2>/dev/null; then
    HVX_CUPS_WHY="the private CUPS scheduler needs root (run as root, or with sudo that asks no password)"
    return 1
  fi
  hvx_cups_forget_stale
  root=$(mktemp -d /tmp/hvx-cups.XXXXXX)
  chmod 755 "$root"
  mkdir -p "$root"/spool "$root"/state "$root"/cache "$root"/tmp "$root"/log "$root"/ppd "$out"
  chmod 1777 "$root/tmp"
  HVX_CUPS_ROOT=$root
  instance=hvxdemo${root##*.}
  printf '%s\n' "ServerRoot $root" "RequestRoot $root/spool" "StateDir $root/state" "CacheDir $root/cache" \
    "TempDir $root/tmp" "ErrorLog $root/log/error_log" "AccessLog $root/log/access_log" \
    "PageLog $root/log/page_log" "ServerBin /usr/lib/cups" "DataDir /usr/share/cups" "FileDevice No" \
    >"$root/cups-files.conf"
  printf '%s\n' "Listen $root/cups.sock" "Browsing Off" "WebInterface No" "LogLevel warn" "DefaultAuthType None" \
    "<Location />" "  Order allow,deny" "  Allow all" "</Location>" \
    "<Policy default>" "  <Limit All>" "    Order deny,allow" "  </Limit>" "</Policy>" >"$root/cupsd.conf"
  # cups-pdf runs as root and reads these: written by root, so only root changes them.
  printf 'Out %s\nAnonDirName %s\nLabel 1\n' "$out" "$out" | hvx_sudo tee "$root/cups-pdf.conf" >/dev/null
  HVX_CUPS_PDFCONF=$HVX_CUPS_CONFDIR/cups-pdf-$instance.conf
  if ! hvx_sudo ln -s "$root/cups-pdf.conf" "$HVX_CUPS_PDFCONF" 2>/dev/null; then
    HVX_CUPS_WHY="the link $HVX_CUPS_PDFCONF to its cups-pdf settings could not be made"
    HVX_CUPS_PDFCONF=""
    return 1
  fi
  # The scheduler writes its own process number: hvx_sudo is a function, so
  # $! would be the subshell's, and stopping that would leave cupsd running.
  hvx_sudo sh -c 'echo $$ >"$1"; exec "$2" -f -c "$3" -s "$4"' hvx-cupsd "$root/cupsd.pid" "$cupsd" \
    "$root/cupsd.conf" "$root/cups-files.conf" >/dev/null 2>&1 &
  HVX_CUPS_PIDFILE=$root/cupsd.pid
  for _ in $(seq 1 150); do
    [ -S "$root/cups.sock" ] && CUPS_SERVER=$root/cups.sock lpstat -r >/dev/null 2>&1 && break
    sleep 0.1
  done
  if ! CUPS_SERVER=$root/cups.sock lpstat -r >/dev/null 2>&1; then
    HVX_CUPS_WHY="the private CUPS scheduler did not start (see $root/log/error_log)"
    return 1
  fi
  # TitlePref=1: the file is named by the job's title. The title cups-pdf
  # reads out of the PostScript carries the tail of an earlier line with it
  # (a piece of the output folder's path).
  for q in Receipt Report Card; do
    # lpadmin warns that printer drivers are deprecated; only a failure counts.
    err=$(CUPS_SERVER=$root/cups.sock "$lpadmin" -p "$q" -E -v "cups-pdf:/$instance" -P "$HVX_CUPS_PPD" \
      -o pdftops-renderer-default=pdftocairo -o TitlePref=1 2>&1 | grep -vi deprecated || true)
    if [ -n "$err" ]; then HVX_CUPS_WHY="its queue $q could not be made: $err"; return 1; fi
  done
  # Slips for "the printer of the login" go to the slip printer.
  err=$(CUPS_SERVER=$root/cups.sock "$lpadmin" -d Receipt 2>&1 || true)
  if [ -n "$err" ]; then HVX_CUPS_WHY="Receipt could not be made its default queue: $err"; return 1; fi
  export CUPS_SERVER=$root/cups.sock
}

hvx_cups_stop() {
  local pid=""
  [ -n "${HVX_CUPS_PIDFILE:-}" ] && pid=$(cat "$HVX_CUPS_PIDFILE" 2>/dev/null || true)
  # Only while that number is still the scheduler's (not yet reused).
  if [ -n "$pid" ] && hvx_is_cupsd "$pid"; then
    hvx_sudo kill "$pid" 2>/dev/null || true
    for _ in $(seq 1 50); do hvx_is_cupsd "$pid" || break; sleep 0.1; done
    if hvx_is_cupsd "$pid"; then hvx_sudo kill -9 "$pid" 2>/dev/null || true; fi
  fi
  [ -n "${HVX_CUPS_PDFCONF:-}" ] && hvx_sudo rm -f "$HVX_CUPS_PDFCONF"
  [ -n "${HVX_CUPS_ROOT:-}" ] && hvx_sudo rm -rf "$HVX_CUPS_ROOT"
  HVX_CUPS_ROOT="" HVX_CUPS_PIDFILE="" HVX_CUPS_PDFCONF=""
  return 0
}

# The links of demos that ended without hvx_cups_stop: their folder is gone.
hvx_cups_forget_stale() {
  local f
  for f in "$HVX_CUPS_CONFDIR"/cups-pdf-hvxdemo?*.conf; do
    [ -L "$f" ] && [ ! -e "$f" ] && hvx_sudo rm -f "$f"
  done
  return 0
}

hvx_is_cupsd() { local name; hvx_read_line name "/proc/$1/comm"; [ "$name" = cupsd ]; }

# --- a three-node Galera cluster on loopback -------------------------------------
# Each node has its own data folder (DIR/nodeN), client port, group port, state
# transfer (SST) receive address and incremental transfer (IST) address; DIR/ports
# holds one line per node: client group sst ist.
#
# The twelve ports come from HVX_CLUSTER_PORTS (FIRST-LAST), by default
# 26400-26999: below the range the system hands out for outgoing connections and
# clear of the usual ports of other servers (3306, 4444, 4567, 5432, 8080 ...).
# A port is reserved under HVX_CLUSTER_PORT_LOCKS while its cluster's folder
# exists, so clusters started at the same time never pick the same one.
HVX_CLUSTER_PORTS_DEFAULT=26400-26999
HVX_CLUSTER_PORT_LOCKS=${HVX_CLUSTER_PORT_LOCKS:-/tmp/hvx-cluster-ports}

# hvx_cluster_take_port DIR: a free port of the range, reserved for the cluster in DIR.
hvx_cluster_take_port() {
  local dir=$1 range=${HVX_CLUSTER_PORTS:-$HVX_CLUSTER_PORTS_DEFAULT} first last p owner i
  if [[ ! $range =~ ^([0-9]+)-([0-9]+)$ ]] || [ "${BASH_REMATCH[1]}" -lt 1024 ] ||
      [ "${BASH_REMATCH[2]}" -gt 65535 ] || [ $((BASH_REMATCH[2] - BASH_REMATCH[1])) -lt 11 ]; then
    echo "HVX_CLUSTER_PORTS must be FIRST-LAST, at least twelve ports between 1024 and 65535 (it is '$range')" >&2
    return 1
  fi
  first=${BASH_REMATCH[1]} last=${BASH_REMATCH[2]}
  mkdir -p "$HVX_CLUSTER_PORT_LOCKS"
  chmod 1777 "$HVX_CLUSTER_PORT_LOCKS" 2>/dev/null || true
  # Start anywhere in the range and go round it once.
  p=$((first + RANDOM % (last - first + 1)))
  for ((i = 0; i <= last - first; i++)); do
    if mkdir "$HVX_CLUSTER_PORT_LOCKS/$p" 2>/dev/null; then
      echo "$dir" >"$HVX_CLUSTER_PORT_LOCKS/$p/owner"
      if hvx_port_free "$p"; then echo "$p"; return 0; fi
      rm -rf "${HVX_CLUSTER_PORT_LOCKS:?}/$p"
    else
      # A reservation whose cluster folder is gone is free again.
      owner=$(cat "$HVX_CLUSTER_PORT_LOCKS/$p/owner" 2>/dev/null || true)
      if [ -n "$owner" ] && [ ! -d "$owner" ]; then rm -rf "${HVX_CLUSTER_PORT_LOCKS:?}/$p"; continue; fi
    fi
    p=$((p + 1)); [ "$p" -le "$last" ] || p=$first
  done
  echo "no free port left in $range (HVX_CLUSTER_PORTS)" >&2
  return 1
}

# hvx_cluster_release_ports DIR: gives back the ports reserved for DIR.
hvx_cluster_release_ports() {
  local f
  for f in "$HVX_CLUSTER_PORT_LOCKS"/*/owner; do
    [ -f "$f" ] && [ "$(cat "$f" 2>/dev/null)" = "$1" ] && rm -rf "$(dirname "$f")"
  done
  return 0
}

# The account the nodes run as. Run by root they run as the server's own
# account (mysql), as an installed server does: the rsync state transfer that
# a node starts then runs as that account too and can write every folder of
# the node it fills (run as root, rsync would write as nobody).
hvx_cluster_user() {
  if [ "$(id -u)" = 0 ] && id mysql >/dev/null 2>&1; then echo mysql; else id -un; fi
}

hvx_galera_provider() {
  local p
  for p in /usr/lib/galera/libgalera_smm.so /usr/lib/libgalera_smm.so /usr/lib64/galera-4/libgalera_smm.so; do
    [ -f "$p" ] && { echo "$p"; return 0; }
  done
  return 1
}

# hvx_cluster_node_launch DIR N [options]: starts node N; returns once it answers.
hvx_cluster_node_launch() {
  local dir=$1 n=$2; shift 2
  local node=$dir/node$n provider members="" line port group sst ist user
  provider=$(hvx_galera_provider) || { echo "galera-4 is not installed"; return 1; }
  while read -r line; do
    members+="${members:+,}127.0.0.1:$(echo "$line" | cut -d' ' -f2)"
  done <"$dir/ports"
  read -r port group sst ist < <(sed -n "${n}p" "$dir/ports")
  user=$(hvx_cluster_user)
  mkdir -p "$node/db" "$node/tmp"
  # Every folder of the node, and those a state transfer makes, belong to the
  # account the node (and so rsync) runs as.
  chown -R "$user:" "$node"
  local options=() o
  # The server keeps the first --user it is given: the shared options' one goes.
  for o in $(hvx_db_options "$node" "$port"); do [[ $o == --user=* ]] || options+=("$o"); done
  # As a production node runs: an applier thread a core, so that a write set
  # waiting on a row lock does not hold up every other one behind it; and a
  # lock wait of seconds, not the server's 50, for the sessions that set none
  # of their own, the appliers among them: an applier that waits for a row a
  # local transaction holds looks again after it, and the cluster's commits
  # wait behind that applier meanwhile.
  options+=(--user="$user" --innodb-buffer-pool-size=128M --wsrep-slave-threads="$(nproc 2>/dev/null || echo 4)"
    --innodb-lock-wait-timeout=5
    --binlog-format=ROW --innodb-autoinc-lock-mode=2 --default-storage-engine=InnoDB
    --wsrep-on=ON --wsrep-provider="$provider" --wsrep-cluster-name=hvx --wsrep-node-name="node$n"
    --wsrep-cluster-address="gcomm://$members" --wsrep-node-address="127.0.0.1:$group"
    --wsrep-provider-options="gmcast.listen_addr=tcp://127.0.0.1:$group;ist.recv_addr=127.0.0.1:$ist;gcache.size=64M"
    --wsrep-sst-method=rsync --wsrep-sst-receive-address="127.0.0.1:$sst")
  # After a crash (kill -9, power cut) the node's state file no longer says how
  # far it got, and it would ask for a full copy of the data (a state transfer
  # that blocks the donor's writes while it runs). Its storage engine knows:
  # recover that position first, so the others send only what it missed.
  if [ -f "$node/db/grastate.dat" ] && grep -q '^seqno: *-1' "$node/db/grastate.dat"; then
    local recovered
    mariadbd "${options[@]}" --wsrep-recover --log-error="$node/recover.log" >/dev/null 2>&1 || true
    recovered=$(grep -a 'WSREP: Recovered position:' "$node/recover.log" 2>/dev/null | tail -1 |
      sed 's/.*Recovered position: *//')
    if [ -n "$recovered" ]; then
      echo "node $n recovered its position $recovered"
      options+=(--wsrep-start-position="$recovered")
    fi
  fi
  mariadbd "${options[@]}" "$@" >/dev/null 2>&1 &
  hvx_db_wait "$node"
}

hvx_cluster_status() {
  mariadb --no-defaults -S "$1/node$2/mysqld.sock" -uroot -N -e "show status like '$3'" 2>/dev/null | cut -f2
}

# hvx_cluster_node_synced DIR N: waits until node N has caught up with the
# cluster, as long as it gets on: its state changes, it applies write sets or
# a state transfer writes its data folder. Two minutes without any of these,
# or its server gone, and it did not join.
hvx_cluster_node_synced() {
  local dir=$1 n=$2 node=$1/node$2 state seqno seen="" still=0 pid
  pid=$(hvx_db_pid "$node" || true)
  while :; do
    state=$(hvx_cluster_status "$dir" "$n" wsrep_local_state_comment)
    [ "$state" = Synced ] && return 0
    if [ -n "$pid" ] && ! hvx_is_server "$pid" "$node"; then
      echo "node $n stopped before it joined the cluster:"; tail -20 "$node/error.log"; return 1
    fi
    seqno=$(hvx_cluster_status "$dir" "$n" wsrep_last_committed)
    if [ "$state/$seqno" != "$seen" ] ||
        [ -n "$(find "$node/db" -newermt '-5 seconds' -print -quit 2>/dev/null)" ]; then
      seen="$state/$seqno" still=0
    else
      still=$((still + 1))
    fi
    if [ "$still" -ge 480 ]; then
      echo "node $n did not join the cluster (${state:-no answer}, nothing applied for two minutes):"
      tail -20 "$node/error.log"; return 1
    fi
    sleep 0.25
  done
}

# hvx_cluster_node_start DIR N [--wsrep-new-cluster]: starts node N and waits
# until it has joined (a node that was stopped catches up by incremental transfer).
hvx_cluster_node_start() { hvx_cluster_node_launch "$@" && hvx_cluster_node_synced "$1" "$2"; }

hvx_cluster_node_stop() { hvx_db_stop "$1/node$2"; }

# hvx_cluster_node_kill DIR N: ends node N at once, as a crash would; fails
# when a server on its folder still runs afterwards.
hvx_cluster_node_kill() {
  local pid node=$1/node$2
  pid=$(hvx_db_running "$node") || return 0
  kill -9 "$pid" 2>/dev/null || true
  for _ in $(seq 1 80); do hvx_is_server "$pid" "$node" || break; sleep 0.25; done
  hvx_db_ended "$node" "$pid"
}

# hvx_cluster_start DIR: a fresh cluster; its client ports go to DIR/ports.
hvx_cluster_start() {
  local dir=$1 n p pid
  # The folder of a node that still runs is never deleted.
  for n in 1 2 3; do
    if pid=$(hvx_db_pid "$dir/node$n"); then echo "node $n of $dir still runs (pid $pid): stop it first" >&2; return 1; fi
  done
  rm -rf "$dir"/node1 "$dir"/node2 "$dir"/node3
  mkdir -p "$dir/node1"
  hvx_cluster_release_ports "$dir"
  : >"$dir/ports"
  for n in 1 2 3; do
    local line=""
    for _ in 1 2 3 4; do
      p=$(hvx_cluster_take_port "$dir") || return 1
      line+="${line:+ }$p"
    done
    echo "$line" >>"$dir/ports"
  done
  chown -R "$(hvx_cluster_user):" "$dir/node1"
  # Tests stop and start nodes through the script kept beside the cluster.
  ln -sf "$HVX_ROOT/scripts/cluster" "$dir/cluster"
  mariadb-install-db --no-defaults --datadir="$dir/node1/db" --user="$(hvx_cluster_user)" \
    --auth-root-authentication-method=normal --skip-test-db \
    --lower-case-table-names=1 >"$dir/install.log" 2>&1 || { cat "$dir/install.log"; return 1; }
  hvx_cluster_node_start "$dir" 1 --wsrep-new-cluster || return 1
  hvx_db_account "$dir/node1" || return 1
  # The others join by a state transfer from it, both at once.
  local pids=() pid
  for n in 2 3; do hvx_cluster_node_start "$dir" $n & pids+=($!); done
  for pid in "${pids[@]}"; do wait "$pid" || return 1; done
}

hvx_cluster_stop() {
  local dir=$1 n failed=0
  for n in 3 2 1; do hvx_cluster_node_stop "$dir" $n || failed=1; done
  return $failed
}

# The client ports, comma-separated.
hvx_cluster_ports() { cut -d' ' -f1 "$1/ports" | paste -sd,; }

# For scripts/test and scripts/bench: hvx_cluster_begin starts a cluster in a
# temporary folder in the background (it takes a minute or two, so it runs
# while the build does), unless HVX_CLUSTER_DIR names one already or
# HVX_CLUSTER=0; hvx_cluster_up waits for it and exports HVX_CLUSTER_DIR, or
# says plainly why the cluster tests are skipped; hvx_cluster_down stops it and
# deletes its folder, and fails, keeping the folder and its ports, while a node
# lives on.
hvx_cluster_begin() {
  HVX_CLUSTER_OWN="" HVX_CLUSTER_PID=""
  [ -n "${HVX_CLUSTER_DIR:-}" ] && return 0
  if [ "${HVX_CLUSTER:-1}" = 0 ]; then HVX_CLUSTER_SKIP="HVX_CLUSTER=0"; return 0; fi
  if ! hvx_galera_provider >/dev/null; then HVX_CLUSTER_SKIP="galera-4 is not installed"; return 0; fi
  HVX_CLUSTER_OWN=$(mktemp -d /tmp/hvx-cluster.XXXXXX)
  # The state transfer runs as nobody, who must reach the nodes' folders.
  chmod 0755 "$HVX_CLUSTER_OWN"
  # A port found free can be taken by another program before a node binds it:
  # a second try picks new ones.
  { hvx_cluster_start "$HVX_CLUSTER_OWN" ||
      { echo "retrying on other ports"; hvx_cluster_stop "$HVX_CLUSTER_OWN" && hvx_cluster_start "$HVX_CLUSTER_OWN"; }
  } >"$HVX_CLUSTER_OWN/start.log" 2>&1 &
  HVX_CLUSTER_PID=$!
}

hvx_cluster_up() {
  if [ -n "${HVX_CLUSTER_DIR:-}" ]; then echo "Cluster tests on the cluster in $HVX_CLUSTER_DIR."; return 0; fi
  if [ -z "${HVX_CLUSTER_PID:-}" ]; then echo "Cluster tests SKIPPED: ${HVX_CLUSTER_SKIP:-no cluster}."; return 0; fi
  if wait "$HVX_CLUSTER_PID"; then
    export HVX_CLUSTER_DIR=$HVX_CLUSTER_OWN
    echo "Cluster tests on a three-node Galera cluster (ports $(hvx_cluster_ports "$HVX_CLUSTER_DIR"))."
  else
    tail -20 "$HVX_CLUSTER_OWN/start.log"
    echo "Cluster tests SKIPPED: the three-node cluster did not start (log above)."
  fi
}

hvx_cluster_down() {
  local said
  [ -n "${HVX_CLUSTER_OWN:-}" ] || return 0
  [ -z "${HVX_CLUSTER_PID:-}" ] || wait "$HVX_CLUSTER_PID" 2>/dev/null || true
  if ! said=$(hvx_cluster_stop "$HVX_CLUSTER_OWN" 2>&1); then
    echo "$said" >&2
    echo "$HVX_CLUSTER_OWN is kept: a node of its cluster still runs" >&2
    return 1
  fi
  hvx_cluster_release_ports "$HVX_CLUSTER_OWN"
  rm -rf "$HVX_CLUSTER_OWN"
}

# --- fuzzing ----------------------------------------------------------------------
# Every file parser has a fuzz target in tests/fuzz. Built with clang's libFuzzer
# (address and undefined-behaviour sanitizers) they search for inputs that break
# them; the tests build them without clang too, to replay the committed corpora.
HVX_FUZZ_PACKAGES=(clang libclang-rt-14-dev)

# hvx_fuzz_available: clang is installed and links a libFuzzer program.
hvx_fuzz_available() {
  command -v clang++ >/dev/null 2>&1 || return 1
  local dir ok=1
  dir=$(mktemp -d /tmp/hvx-fuzzcheck.XXXXXX)
  printf '%s\n' '#include <cstddef>' '#include <cstdint>' \
    'extern "C" int LLVMFuzzerTestOneInput(const uint8_t*, size_t) { return 0; }' >"$dir/t.cpp"
  clang++ -fsanitize=fuzzer,address,undefined "$dir/t.cpp" -o "$dir/t" >/dev/null 2>&1 && ok=0
  rm -rf "$dir"
  return $ok
}

# hvx_fuzz_build DIR: the fuzz targets alone, built with clang into DIR.
hvx_fuzz_build() {
  local dir=$1 jobs; jobs=$(nproc 2>/dev/null || echo 2)
  CC=clang CXX=clang++ cmake -S "$HVX_ROOT" -B "$dir" -G Ninja -DHVX_FUZZ=ON -DCMAKE_BUILD_TYPE=Release \
    "-DCMAKE_CXX_FLAGS_RELEASE=-O2 -DNDEBUG" >/dev/null
  cmake --build "$dir" -j "${HVX_FUZZ_BUILD_JOBS:-$jobs}" --target hvx_fuzz
}

# hvx_fuzz_run DIR SECONDS [TARGET...]: runs each target (all by default) for
# SECONDS, or until HVX_FUZZ_RUNS runs, HVX_FUZZ_JOBS targets at once (default 1).
# New inputs that widen the coverage stay in DIR/fuzz-work; an input that
# crashes, trips a sanitizer, hangs or breaks a check is added to the target's
# corpus, so that the tests replay it from then on. Prints the runs and edges
# (coverage) of each target; fails when one broke. Runs in a subshell: its
# waits must not wait for the test servers this shell started in the background.
hvx_fuzz_run() (
  local dir=$1 seconds=$2; shift 2
  local list=$dir/tests/fuzz/targets.txt corpus=$HVX_ROOT/tests/fuzz/corpus
  local jobs=${HVX_FUZZ_JOBS:-1} name exe options running=0 failed=0 want
  [ -f "$list" ] || { echo "no fuzz targets in $dir (build them first)"; return 1; }
  # Freed memory is held back less long and not filled, and where memory was
  # allocated and freed is not recorded (a third of a run's time, Qt having no
  # frame pointers to walk): several times the runs a second on these
  # allocation-heavy targets, use after free still caught. A saved input run
  # again with the default options shows those places. Freed memory is kept
  # rather than handed back to the system and faulted in again (a sixth of
  # the payment targets' time).
  export ASAN_OPTIONS=${ASAN_OPTIONS:-quarantine_size_mb=16:max_malloc_fill_size=0:malloc_context_size=0:allocator_release_to_os_interval_ms=-1}
  mkdir -p "$dir/fuzz-work" "$dir/fuzz-logs"
  while read -r name exe options; do
    if [ $# -gt 0 ]; then
      want=0
      for t in "$@"; do [ "$t" = "$name" ] && want=1; done
      [ $want = 1 ] || continue
    fi
    if [ "$running" -ge "$jobs" ]; then wait -n || true; running=$((running - 1)); fi
    mkdir -p "$dir/fuzz-work/$name" "$dir/fuzz-artifacts/$name"
    # shellcheck disable=SC2086
    ( rc=0
      "$exe" $options -max_total_time="$seconds" ${HVX_FUZZ_RUNS:+-runs=$HVX_FUZZ_RUNS} -timeout=10 -rss_limit_mb=2048 \
        -print_final_stats=1 -artifact_prefix="$dir/fuzz-artifacts/$name/" "$dir/fuzz-work/$name" "$corpus/$name" \
        >"$dir/fuzz-logs/$name.log" 2>&1 || rc=$?
      echo $rc >"$dir/fuzz-logs/$name.rc" ) &
    running=$((running + 1))
  done <"$list"
  wait
  printf '%-32s %12s %8s  %s\n' target runs edges result
  while read -r name exe options; do
    [ -f "$dir/fuzz-logs/$name.rc" ] || continue
    local log=$dir/fuzz-logs/$name.log rc runs edges result=ok a
    rc=$(cat "$dir/fuzz-logs/$name.rc")
    runs=$(grep -o 'stat::number_of_executed_units: [0-9]*' "$log" | tail -1 | grep -o '[0-9]*$' || true)
    edges=$(grep -o 'cov: [0-9]*' "$log" | tail -1 | grep -o '[0-9]*$' || true)
    for a in "$dir/fuzz-artifacts/$name"/*; do
      [ -f "$a" ] || continue
      # A time-out or slow run on a busy machine may be the machine's: one
      # that does not come again on its own stays out of the corpus.
      case $(basename "$a") in
        timeout-* | slow-unit-*)
          # shellcheck disable=SC2086
          if "$exe" $options -timeout=10 -runs=1 "$a" >/dev/null 2>&1; then
            mkdir -p "$dir/fuzz-retried/$name"; mv "$a" "$dir/fuzz-retried/$name/"
            [ "$result" = ok ] && result="slow, not again on its own: $(basename "$a") (kept in $dir/fuzz-retried/$name)"
            continue
          fi ;;
      esac
      cp "$a" "$corpus/$name/"
      result="BROKE: $(basename "$a") added to $corpus/$name (log $log)"
      rm -f "$a"
    done
    if [ "$rc" != 0 ] && [ "$result" = ok ]; then result="failed with status $rc (log $log)"; fi
    case $result in ok | slow,*) ;; *) failed=1 ;; esac
    printf '%-32s %12s %8s  %s\n' "$name" "${runs:-?}" "${edges:-?}" "$result"
    rm -f "$dir/fuzz-logs/$name.rc"
  done <"$list"
  exit $failed
)
