// The shared steps of the README commands (scripts/lib.sh), run as the
// commands run them.
#include <gtest/gtest.h>

#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>
#include <QtGui/QPainter>
#include <QtGui/QPdfWriter>

namespace {

// Runs a bash script with scripts/lib.sh sourced; its standard output.
QString bash(const QString& script, const QStringList& args, int ms = 60000) {
    QProcess p;
    p.start(QStringLiteral("bash"), QStringList{QStringLiteral("-c"),
                                                QStringLiteral("source \"%1/scripts/lib.sh\"; ").arg(QStringLiteral(HVX_SOURCE_DIR)) + script,
                                                QStringLiteral("script")} +
                                        args);
    if (!p.waitForFinished(ms)) {
        p.kill();
        p.waitForFinished();
        return QStringLiteral("TIMEOUT");
    }
    return QString::fromUtf8(p.readAllStandardOutput()) + QString::fromUtf8(p.readAllStandardError());
}

// Two demos on one machine print side by side: each scheduler has Receipt as
// its default queue, keeps its cups-pdf settings in its own folder, writes
// its jobs into its own output folder, and leaves neither a cupsd nor a
// setting behind when it stops.
TEST(ScriptsTest, TwoDemoPrintingSchedulersKeepToThemselvesAndStopWithTheirDemo) {
    QTemporaryDir out;
    const QString pdf = out.filePath(QStringLiteral("page.pdf"));
    {
        QPdfWriter writer(pdf);
        QPainter p(&writer);
        p.drawText(100, 100, QStringLiteral("A demo page"));
    }
    const QString said = bash(QStringLiteral(R"sh(
if ! hvx_cups_start "$1/a"; then echo "SKIP $HVX_CUPS_WHY"; exit 0; fi
a=("$HVX_CUPS_ROOT" "$HVX_CUPS_PIDFILE" "$HVX_CUPS_PDFCONF" "$CUPS_SERVER")
hvx_cups_start "$1/b" || echo "second: $HVX_CUPS_WHY"
b=("$HVX_CUPS_ROOT" "$HVX_CUPS_PIDFILE" "$HVX_CUPS_PDFCONF" "$CUPS_SERVER")
for s in a b; do
  declare -n d=$s
  echo "$s ran $(cat "/proc/$(cat "${d[1]}")/comm")"
  [ "$(readlink -f "${d[2]}")" = "${d[0]}/cups-pdf.conf" ] && echo "$s settings in its own folder"
  CUPS_SERVER=${d[3]} lpstat -d
  CUPS_SERVER=${d[3]} lp "$2" >/dev/null
done
for _ in $(seq 1 150); do
  [ -n "$(ls "$1"/a/*.pdf 2>/dev/null)" ] && [ -n "$(ls "$1"/b/*.pdf 2>/dev/null)" ] && break
  sleep 0.2
done
echo "a printed $(ls "$1"/a | wc -l), b printed $(ls "$1"/b | wc -l)"
for s in a b; do
  declare -n d=$s
  HVX_CUPS_ROOT=${d[0]} HVX_CUPS_PIDFILE=${d[1]} HVX_CUPS_PDFCONF=${d[2]}
  hvx_cups_stop
  for _ in 1 2 3 4 5; do pgrep -f "${d[0]}/cupsd.conf" >/dev/null || break; sleep 0.2; done
  # One left behind is this test's own (its folder is unique): stopped by its number.
  if pgrep -f "${d[0]}/cupsd.conf" >/dev/null; then
    echo "$s left"; for p in $(pgrep -f "${d[0]}/cupsd.conf"); do kill "$p"; done
  else
    echo "$s stopped"
  fi
  [ -e "${d[0]}" ] && echo "$s folder kept"
  [ -e "${d[2]}" ] || [ -L "${d[2]}" ] && echo "$s setting kept"
done
true
)sh"),
                              {out.path(), pdf});
    if (said.startsWith(QLatin1String("SKIP"))) GTEST_SKIP() << said.toStdString();
    EXPECT_EQ(said.trimmed(), QStringLiteral("a ran cupsd\na settings in its own folder\nsystem default destination: Receipt\n"
                                             "b ran cupsd\nb settings in its own folder\nsystem default destination: Receipt\n"
                                             "a printed 1, b printed 1\na stopped\nb stopped"));
}

// A server killed with -9 leaves its pid file, and the number may belong to
// another process by the time the next stop reads it: that process is left
// alone and the stale file goes.
TEST(ScriptsTest, AStalePidFileNamingAnotherProcessStopsNothing) {
    QTemporaryDir dir;
    const QString said = bash(QStringLiteral(R"sh(
sleep 60 & other=$!
mkdir -p "$1/db" "$1/node1"
echo "$other" >"$1/mysqld.pid"
echo "$other" >"$1/node1/mysqld.pid"
hvx_db_stop "$1"
hvx_cluster_node_kill "$1" 1
kill -0 "$other" 2>/dev/null && echo "other still running"
[ -e "$1/mysqld.pid" ] || echo "stale file removed"
[ -e "$1/node1/mysqld.pid" ] || echo "stale node file removed"
kill "$other"
)sh").replace(QStringLiteral("hvx_db_stop \"$1\""), QStringLiteral("hvx_db_stop \"$1\" 2>&1 | sed \"s/$other/OTHER/\""))
                                  .replace(QStringLiteral("hvx_cluster_node_kill \"$1\" 1"),
                                           QStringLiteral("hvx_cluster_node_kill \"$1\" 1 2>&1 | sed \"s/$other/OTHER/\"")),
                              {dir.path()});
    EXPECT_EQ(said.trimmed(), QStringLiteral("removed the stale pid file of %1 (it named OTHER, not this folder's server)\n"
                                             "removed the stale pid file of %1/node1 (it named OTHER, not this folder's server)\n"
                                             "other still running\nstale file removed\nstale node file removed")
                                  .arg(dir.path()));
}

// A server deletes the #sql files in its temporary folder when it starts:
// one started while another holds a temporary table must not take it away.
TEST(ScriptsTest, AServerStartedBesideAnotherLeavesItsTemporaryTablesAlone) {
    QTemporaryDir dir;
    const QString said = bash(QStringLiteral(R"sh(
# A port found free may be taken by another program before the server binds it.
start() { for _ in 1 2 3; do hvx_db_start "$1" "$(hvx_free_port)" >/dev/null && return 0; done; return 1; }
start "$1/a" || { echo "a did not start"; tail -5 "$1/a/error.log"; exit 0; }
{ echo "create temporary table t (a int) engine=Aria; insert into t values (1), (2);"
  sleep 1
  while [ ! -e "$1/b-started" ]; do sleep 0.2; done
  echo "select count(*) from t;"; } |
  mariadb --no-defaults -S "$1/a/mysqld.sock" -uroot -N -D mysql >"$1/a-said" 2>&1 & client=$!
sleep 0.5
start "$1/b" && touch "$1/b-started"
[ -e "$1/b-started" ] || { echo "b did not start"; tail -5 "$1/b/error.log"; touch "$1/b-started"; }
wait "$client"
echo "a counted $(cat "$1/a-said")"
mariadb --no-defaults -S "$1/a/mysqld.sock" -uroot -N -e 'select 1' >/dev/null 2>&1 && echo "a still answers"
hvx_db_stop "$1/a"; hvx_db_stop "$1/b"
)sh"),
                              {dir.path()}, 300000);
    EXPECT_EQ(said.trimmed(), QStringLiteral("a counted 2\na still answers"));
}

// The cluster's stop-node and kill-node find a node's server by its data
// folder when its pid file is gone, and fail when it still runs afterwards
// (here a keeper that starts it again each time it ends).
TEST(ScriptsTest, StopAndKillFindANodeWithoutItsPidFileAndFailWhenItLivesOn) {
    QTemporaryDir dir;
    const QString said = bash(QStringLiteral(R"sh(
exec 2>/dev/null
cluster="%1/scripts/cluster"
port=$(hvx_free_port); hvx_db_start "$1/node1" "$port" >/dev/null || { echo "node did not start"; exit 0; }
rm "$1/node1/mysqld.pid"
"$cluster" stop-node "$1" 1; echo "stop-node: $?"
hvx_db_find "$1/node1" >/dev/null && echo "still runs after stop-node"
hvx_db_start "$1/node1" "$port" >/dev/null || { echo "node did not start again"; exit 0; }
rm "$1/node1/mysqld.pid"
"$cluster" kill-node "$1" 1; echo "kill-node: $?"
hvx_db_find "$1/node1" >/dev/null && echo "still runs after kill-node"
# A node that comes back at once, whatever ends it.
mkdir -p "$1/bin" "$1/node2/db"; ln -s "$(command -v bash)" "$1/bin/mariadbd"
( while [ ! -e "$1/done" ]; do "$1/bin/mariadbd" -c 'sleep 30; :' keeper "--datadir=$1/node2/db"; done ) >/dev/null 2>&1 & keeper=$!
for _ in $(seq 1 40); do hvx_db_find "$1/node2" >/dev/null && break; sleep 0.1; done
"$cluster" kill-node "$1" 2 2>/dev/null; echo "kill-node of a node that lives on: $?"
"$cluster" stop-node "$1" 2 2>/dev/null; echo "stop-node of a node that lives on: $?"
touch "$1/done"; pid=$(hvx_db_find "$1/node2") && kill -9 "$pid"; wait "$keeper"
)sh").arg(QStringLiteral(HVX_SOURCE_DIR)),
                              {dir.path()}, 300000);
    EXPECT_EQ(said.trimmed(), QStringLiteral("stop-node: 0\nkill-node: 0\nkill-node of a node that lives on: 1\nstop-node of a node that lives on: 1"));
}

// A node that a service manager starts again a second after it ends: every
// stop and kill fails while it runs, whether the scripts are asked for it
// (stop-node, kill-node, stop) or end their own servers (scripts/test's and
// scripts/bench's server and cluster, which delete a folder only once its
// server is gone); its folder is kept. Without the keeper the stop succeeds.
TEST(ScriptsTest, ANodeAKeeperBringsBackFailsEveryStopAndKeepsItsFolder) {
    QTemporaryDir dir;
    const QString said = bash(QStringLiteral(R"sh(
d=$1
cluster="$HVX_ROOT/scripts/cluster"
port=$(hvx_free_port)
mkdir -p "$d/node1"
mariadb-install-db --no-defaults --datadir="$d/node1/db" --user="$(id -un)" --auth-root-authentication-method=normal \
  --skip-test-db --lower-case-table-names=1 >"$d/install.log" 2>&1 || { echo "no data folder"; exit 0; }
# The keeper: starts the node's server again a second after it ends, for ten
# minutes at most; the test ends it.
(
  end=$((SECONDS + 600))
  while [ $SECONDS -lt $end ] && [ ! -e "$d/done" ]; do
    # shellcheck disable=SC2046
    mariadbd $(hvx_db_options "$d/node1" "$port") >/dev/null 2>&1
    sleep 1
  done
) >/dev/null 2>&1 & echo $! >"$d/keeper.pid"
try() {
  local name=$1 rc=0; shift
  hvx_db_wait "$d/node1" >/dev/null || { echo "$name: the server did not come back"; return; }
  ( "$@" ) >/dev/null 2>&1 || rc=$?
  echo "$name: exit $rc, folder $([ -d "$d/node1/db" ] && echo kept || echo deleted)"
}
try stop-node "$cluster" stop-node "$d" 1
try kill-node "$cluster" kill-node "$d" 1
try stop "$cluster" stop "$d"
try "own server's end" eval 'trap "hvx_servers_down \"$d/node1\"" EXIT'
try "own cluster's end" eval 'HVX_CLUSTER_OWN=$d HVX_CLUSTER_PID=""; hvx_cluster_down'
touch "$d/done"; keeper=$(cat "$d/keeper.pid"); kill "$keeper"; wait "$keeper"; rm "$d/keeper.pid"
hvx_db_stop "$d/node1" 2>/dev/null; echo "without the keeper: exit $?"
hvx_db_find "$d/node1" >/dev/null && echo "still runs"
)sh"),
                              {dir.path()}, 600000);
    // Whatever happened above, the keeper and its server end here.
    bash(QStringLiteral(R"sh(
touch "$1/done"
k=$(cat "$1/keeper.pid" 2>/dev/null) && grep -qzxF -- "$1" "/proc/$k/cmdline" 2>/dev/null && kill "$k"
hvx_db_stop "$1/node1")sh"),
         {dir.path()}, 120000);
    EXPECT_EQ(said.trimmed(), QStringLiteral("stop-node: exit 1, folder kept\nkill-node: exit 1, folder kept\nstop: exit 1, folder kept\n"
                                             "own server's end: exit 1, folder kept\nown cluster's end: exit 1, folder kept\n"
                                             "without the keeper: exit 0"));
}

}  // namespace
