#pragma once
// The workstation's printers: found by name among the system's (CUPS) queues;
// a job goes to the printer last chosen, else to the system's default.
#include <QtCore/QByteArray>
#include <QtCore/QSize>
#include <QtCore/QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/print/Canvas.h"
#include "platform/print/Recording.h"

namespace print {

QStringList systemPrinters();
QString systemDefaultPrinter();
// Tests: the printers the system is taken to have (nullopt: the real list).
void setPrinterListForTests(std::optional<QStringList> names, const QString& defaultName = {});

// The system's printer of that name, compared without regard to case; empty
// when there is none (a blank name finds none). A logical printer that the
// workstation's settings give a queue of its own finds that queue.
QString findPrinter(const QString& name);
// The queue a logical printer ("Receipt", "Report") goes to; empty: the queue of its own name.
void setQueueFor(const QString& logical, const QString& queue);
QString queueFor(const QString& logical);
// The first printer with "Card" in its name.
QString cardPrinter();
// A printer's position in the system's list (-1 when it is not there), and the printer at a position.
int printerIndex(const QString& name);
QString printerAt(int index);

// Makes the named printer the one jobs go to; false, changing nothing, when the
// system has no printer of that name.
bool choosePrinter(const QString& name);
// The printer last chosen, or the system's default before any choice.
QString currentPrinter();
void forgetChosenPrinter();

// Opens a job on the printer (the current one when empty). A missing printer
// or one that cannot start gives nullptr, so the caller keeps what it has and
// prints nothing: it is reported to the operator, or put into *why instead.
std::unique_ptr<Canvas> startJob(const QString& title, const QString& printer = {}, QString* why = nullptr);

// Bytes sent to the printer as they are, past its driver. Returns the error
// text, empty when the printer took them.
using RawSender = std::function<QString(const QString& printer, const QByteArray& data)>;
void setRawSender(RawSender sender);   // an empty one restores the real sender (lp -o raw)
bool sendRaw(const QString& printer, const QByteArray& data);

// ESC p 0 25 250: pulse the drawer pin for 50 ms on, 500 ms off.
QByteArray drawerKick();
// Whether a drawer may hang on the printer: a queue that writes its jobs to
// files (a PDF printer) has none, and a kick sent to it comes out as a blank page.
bool hasDrawer(const QString& printer);
// Opens the cash drawer hanging on the printer "Receipt". False when nothing
// was sent: a failure is told to the operator; a "Receipt" printer without a
// drawer is passed over quietly (a slip printed there needs no drawer opened).
bool openCashDrawer();

// Tests: while a Recorder lives, jobs draw into recording canvases that it
// keeps, and raw bytes are kept instead of sent.
class Recorder {
public:
    explicit Recorder(QSize page = QSize(4760, 6814), int dpi = 600);
    ~Recorder();
    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;

    struct Raw { QString printer; QByteArray data; };
    std::vector<std::shared_ptr<Recording>> jobs;
    std::vector<Raw> raw;
    QSize page;
    int dpi;
};

}  // namespace print
