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
  libmariadb-dev libsodium-dev mariadb-server mariadb-client)
# lp sends raw printer jobs (the cash drawer kick).
HVX_BUILD_PACKAGES+=(cups-client)
# Voice notes.
HVX_BUILD_PACKAGES+=(qt6-multimedia-dev)
HVX_TEST_PACKAGES=(libgtest-dev libgmock-dev libbenchmark-dev)
# Printing through real CUPS queues that write PDF files.
HVX_TEST_PACKAGES+=(cups cups-client printer-driver-cups-pdf poppler-utils libcups2-dev)

# hvx_build DIR [cmake options...]
hvx_build() {
  local dir=$1; shift
  local jobs; jobs=$(nproc 2>/dev/null || echo 2)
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
  local data=$1 port=$2 pw=${HVX_DB_PASSWORD:-$HVX_DB_PASSWORD_DEFAULT}
  local sock=$data/mysqld.sock
  mkdir -p "$data"
  if [ ! -d "$data/db/mysql" ]; then
    mariadb-install-db --no-defaults --datadir="$data/db" --user="$(id -un)" \
      --auth-root-authentication-method=normal --skip-test-db \
      --lower-case-table-names=1 >"$data/install.log" 2>&1 ||
      { cat "$data/install.log"; return 1; }
  fi
  mariadbd --no-defaults --datadir="$data/db" --user="$(id -un)" --port="$port" \
    --bind-address=127.0.0.1 --socket="$sock" --pid-file="$data/mysqld.pid" \
    --lower-case-table-names=1 --skip-name-resolve --character-set-server=utf8mb4 \
    --collation-server=utf8mb4_general_ci --max-allowed-packet=256M \
    --innodb-buffer-pool-size=512M --innodb-flush-log-at-trx-commit=2 \
    --log-error="$data/error.log" >/dev/null 2>&1 &
  local i
  for i in $(seq 1 120); do
    mariadb --no-defaults -S "$sock" -uroot -e 'select 1' >/dev/null 2>&1 && break
    sleep 0.25
  done
  mariadb --no-defaults -S "$sock" -uroot -e 'select 1' >/dev/null 2>&1 ||
    { echo "mariadbd did not start:"; tail -20 "$data/error.log"; return 1; }
  mariadb --no-defaults -S "$sock" -uroot <<SQL
CREATE USER IF NOT EXISTS 'root'@'127.0.0.1' IDENTIFIED BY '$pw';
ALTER USER 'root'@'127.0.0.1' IDENTIFIED BY '$pw';
GRANT ALL PRIVILEGES ON *.* TO 'root'@'127.0.0.1' WITH GRANT OPTION;
SQL
}

hvx_db_stop() {
  local data=$1
  [ -f "$data/mysqld.pid" ] || return 0
  local pid; pid=$(cat "$data/mysqld.pid" 2>/dev/null)
  [ -n "$pid" ] && kill "$pid" 2>/dev/null
  for _ in $(seq 1 120); do kill -0 "$pid" 2>/dev/null || return 0; sleep 0.25; done
  kill -9 "$pid" 2>/dev/null
}
