/*
 * Resolves printer names to system queues and sends them drawn jobs or raw bytes. Both startJob()
 * and sendRaw() go through findPrinter(), which applies the workstation's queue settings before
 * searching the system's list. The chosen printer, the queue settings and the test replacements
 * are state shared by the whole program. A living Recorder takes jobs and bytes ahead of the real
 * printers, but the name must still be found first.
 */
#include "platform/print/Printers.h"

#include <QtCore/QHash>
#include <QtCore/QProcess>
#include <QtPrintSupport/QPrinter>
#include <QtPrintSupport/QPrinterInfo>

#include "platform/dialogs/Dialogs.h"

namespace print {

namespace {
// Set but empty means a system without printers; nullopt means the real list. testDefault counts
// only while this is set.
std::optional<QStringList> testPrinters;
QString testDefault;
QString chosen;
QHash<QString, QString> queues;   // logical printer, lower case -> the queue set for it
RawSender rawSender;
Recorder* recorder = nullptr;

QString notFoundText(const QString& name) {
    return name.trimmed().isEmpty() ? QStringLiteral("No printer found") : QStringLiteral("Printer %1 not found").arg(name);
}

void notFound(const QString& name) { dialogs::message(notFoundText(name)); }

// Shown, or handed to the caller who says it with what was not printed.
void tell(const QString& text, QString* why) {
    if (why) *why = text;
    else dialogs::message(text);
}

// Returns the error text, empty on success. It blocks the caller while lp runs: up to 5 seconds to
// start, 15 to finish and 1 more after a kill.
QString lpSend(const QString& printer, const QByteArray& data) {
    QProcess lp;
    lp.start(QStringLiteral("lp"), {QStringLiteral("-s"), QStringLiteral("-d"), printer, QStringLiteral("-o"), QStringLiteral("raw")});
    if (!lp.waitForStarted(5000)) return QStringLiteral("lp could not be started: ") + lp.errorString();
    lp.write(data);
    // End of input tells lp that the data is complete; without it lp would go on reading until the
    // timeout.
    lp.closeWriteChannel();
    if (!lp.waitForFinished(15000)) {
        lp.kill();
        // Waits for the killed process to end before the QProcess is destroyed.
        lp.waitForFinished(1000);
        return QStringLiteral("lp did not finish");
    }
    if (lp.exitStatus() != QProcess::NormalExit || lp.exitCode() != 0) {
        const QString err = QString::fromLocal8Bit(lp.readAllStandardError()).trimmed();
        return err.isEmpty() ? QStringLiteral("lp failed") : err;
    }
    return {};
}

// The device a queue sends its jobs to (its device URI), as the print system
// tells it; empty when it does not say.
QString deviceOf(const QString& printer) {
    QProcess lp;
    lp.start(QStringLiteral("lpoptions"), {QStringLiteral("-p"), printer});
    // A failed start, a timeout and an error exit all count as "does not say", so the caller gets
    // an empty string.
    if (!lp.waitForFinished(5000) || lp.exitStatus() != QProcess::NormalExit || lp.exitCode() != 0) {
        lp.kill();
        lp.waitForFinished(1000);
        return {};
    }
    const QString key = QStringLiteral("device-uri=");
    for (const QString& option : QString::fromLocal8Bit(lp.readAllStandardOutput()).split(QLatin1Char(' '), Qt::SkipEmptyParts))
        if (option.startsWith(key)) return option.mid(key.size()).trimmed();
    return {};
}

// A printer's job: QPrinter lives before the painter that draws on it.
struct PrinterHolder {
    explicit PrinterHolder(const QPrinterInfo& info) : printer(info, QPrinter::HighResolution) {}
    QPrinter printer;
};

// Bases are built in the order listed and destroyed in reverse, so the QPrinter exists before
// PainterCanvas takes its address and outlives it. Keep PrinterHolder first.
class PrinterCanvas : private PrinterHolder, public PainterCanvas {
public:
    PrinterCanvas(const QPrinterInfo& info, const QString& title) : PrinterHolder(info), PainterCanvas(&printer) {
        // Must come before the job begins: QPrinter refuses a new document name while it is
        // printing.
        printer.setDocName(title);
        printer.setFullPage(false);
    }
    ~PrinterCanvas() override {
        // An unfinished job is dropped rather than half printed.
        if (!finished_ && painter_.isActive()) printer.abort();
    }
    bool start() { return begin(); }
};
}  // namespace

QStringList systemPrinters() {
    if (testPrinters) return *testPrinters;
    return QPrinterInfo::availablePrinterNames();
}

QString systemDefaultPrinter() {
    if (testPrinters) return testDefault;
    return QPrinterInfo::defaultPrinterName();
}

void setPrinterListForTests(std::optional<QStringList> names, const QString& defaultName) {
    testPrinters = std::move(names);
    testDefault = defaultName;
}

// Names are trimmed and lower-cased as keys, so " Receipt" and "receipt" share one entry. A blank
// queue removes the entry.
void setQueueFor(const QString& logical, const QString& queue) {
    if (queue.trimmed().isEmpty()) queues.remove(logical.trimmed().toLower());
    else queues.insert(logical.trimmed().toLower(), queue.trimmed());
}

QString queueFor(const QString& logical) { return queues.value(logical.trimmed().toLower()); }

QString findPrinter(const QString& name) {
    QString n = name.trimmed();
    if (n.isEmpty()) return {};
    // One lookup, with no fallback: with "LP1" set for "Receipt", the name "RECEIPT " searches for
    // "LP1" only and finds nothing if that queue is gone, even when a queue called "Receipt"
    // exists.
    n = queues.value(n.toLower(), n);
    // Returns the system's own spelling, which printerIndex() needs for its exact, case-sensitive
    // indexOf().
    for (const QString& p : systemPrinters())
        if (p.compare(n, Qt::CaseInsensitive) == 0) return p;
    return {};
}

QString cardPrinter() {
    for (const QString& p : systemPrinters())
        if (p.contains(QLatin1String("Card"))) return p;
    return {};
}

int printerIndex(const QString& name) {
    const QString p = findPrinter(name);
    return p.isEmpty() ? -1 : int(systemPrinters().indexOf(p));
}

QString printerAt(int index) {
    const QStringList all = systemPrinters();
    return index >= 0 && index < all.size() ? all.at(index) : QString();
}

bool choosePrinter(const QString& name) {
    const QString p = findPrinter(name);
    if (p.isEmpty()) return false;
    // Keeps the queue found, not the name asked for. startJob() looks it up again, so a chosen
    // printer that has since vanished is reported and not replaced by the default.
    chosen = p;
    return true;
}

QString currentPrinter() { return chosen.isEmpty() ? systemDefaultPrinter() : chosen; }

void forgetChosenPrinter() { chosen.clear(); }

std::unique_ptr<Canvas> startJob(const QString& title, const QString& printer, QString* why) {
    const QString wanted = printer.isEmpty() ? currentPrinter() : printer;
    const QString name = findPrinter(wanted);
    if (name.isEmpty()) {
        tell(notFoundText(wanted), why);
        return nullptr;
    }
    if (recorder) {
        auto c = std::make_unique<RecordingCanvas>(recorder->page, recorder->dpi);
        c->setUnitsPerInch(kUnitsPerInch);
        c->shared()->printer = name;
        c->shared()->title = title;
        // The recording is shared, so the Recorder can still read the job after the caller has
        // destroyed the canvas.
        recorder->jobs.push_back(c->shared());
        return c;
    }
    // A queue gone from the print system since it was listed: Qt would print on the default one instead.
    const QPrinterInfo info = QPrinterInfo::printerInfo(name);
    if (info.isNull()) {
        tell(QStringLiteral("Printer %1 is not known to the print system").arg(name), why);
        return nullptr;
    }
    auto c = std::make_unique<PrinterCanvas>(info, title);
    c->setUnitsPerInch(kUnitsPerInch);
    // On failure the canvas is destroyed on return, and the caller gets only the message and
    // nullptr.
    if (!c->start()) {
        tell(QStringLiteral("Printer %1 could not start the print").arg(name), why);
        return nullptr;
    }
    return c;
}

void setRawSender(RawSender sender) { rawSender = std::move(sender); }

bool sendRaw(const QString& printer, const QByteArray& data) {
    const QString name = findPrinter(printer);
    if (name.isEmpty()) {
        notFound(printer);
        return false;
    }
    QString err;
    // Recorded bytes leave err empty and so count as sent. Otherwise a sender that was set takes
    // precedence over lp.
    if (recorder)
        recorder->raw.push_back({name, data});
    else
        err = rawSender ? rawSender(name, data) : lpSend(name, data);
    if (!err.isEmpty()) {
        dialogs::message(QStringLiteral("Printer %1: %2").arg(name, err));
        return false;
    }
    return true;
}

// The length is given because the third byte is zero; without it the array would end there, after
// two bytes.
QByteArray drawerKick() { return QByteArray("\x1B\x70\x00\x19\xFA", 5); }

bool hasDrawer(const QString& printer) {
    // Recorded jobs and a sender set in its place stand for the slip printer's own line.
    if (recorder || rawSender) return true;
    const QString name = findPrinter(printer);
    if (name.isEmpty()) return true;   // sending says it is missing
    const QString scheme = deviceOf(name).section(QLatin1Char(':'), 0, 0).toLower();
    return scheme != QLatin1String("cups-pdf") && scheme != QLatin1String("file");
}

bool openCashDrawer() {
    // A logical name, so the kick goes to whatever queue is set for "Receipt".
    const QString receipt = QStringLiteral("Receipt");
    if (!hasDrawer(receipt)) return false;
    return sendRaw(receipt, drawerKick());
}

Recorder::Recorder(QSize p, int d) : page(p), dpi(d) { recorder = this; }

Recorder::~Recorder() {
    // Only the Recorder in place clears the pointer; destroying an older one leaves a newer one
    // recording.
    if (recorder == this) recorder = nullptr;
}

}  // namespace print
