// The shared steps of the README commands (scripts/lib.sh), run as the
// commands run them.
#include <gtest/gtest.h>

#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>
#include <QtGui/QPainter>
#include <QtGui/QPdfWriter>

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

}  // namespace
