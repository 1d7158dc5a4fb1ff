// The shared steps of the README commands (scripts/lib.sh), run as the
// commands run them.
#include <gtest/gtest.h>

#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>

namespace {

// Runs a bash script with scripts/lib.sh sourced; its standard output.
QString bash(const QString& script, const QStringList& args) {
    QProcess p;
    p.start(QStringLiteral("bash"), QStringList{QStringLiteral("-c"),
                                                QStringLiteral("source \"%1/scripts/lib.sh\"; ").arg(QStringLiteral(HVX_SOURCE_DIR)) + script,
                                                QStringLiteral("script")} +
                                        args);
    if (!p.waitForFinished(60000)) {
        p.kill();
        p.waitForFinished();
        return QStringLiteral("TIMEOUT");
    }
    return QString::fromUtf8(p.readAllStandardOutput()) + QString::fromUtf8(p.readAllStandardError());
}

// The demo's printing scheduler is stopped with the demo: no cupsd of its
// folder is left running, as none was when `$!` named a subshell.
TEST(ScriptsTest, TheDemoPrintingSchedulerStopsWithTheDemo) {
    QTemporaryDir out;
    const QString said = bash(QStringLiteral(R"sh(
if ! hvx_cups_start "$1/printouts"; then echo "SKIP $HVX_CUPS_WHY"; exit 0; fi
root=$HVX_CUPS_ROOT
echo "ran $(cat "/proc/$(cat "$HVX_CUPS_PIDFILE")/comm")"
hvx_cups_stop
for _ in 1 2 3 4 5; do pgrep -f "$root/cupsd.conf" >/dev/null || break; sleep 0.2; done
# One left behind is this test's own (its folder is unique): stopped by its number.
if pgrep -f "$root/cupsd.conf" >/dev/null; then echo left; for p in $(pgrep -f "$root/cupsd.conf"); do kill "$p"; done; else echo stopped; fi
[ -e "$root" ] && echo "folder kept" || true
)sh"),
                              {out.path()});
    if (said.startsWith(QLatin1String("SKIP"))) GTEST_SKIP() << said.toStdString();
    EXPECT_EQ(said.trimmed(), QStringLiteral("ran cupsd\nstopped"));
}

}  // namespace
