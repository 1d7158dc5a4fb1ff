#pragma once
// The two logical printers of a workstation, "Receipt" (the slip printer with
// the cash drawer) and "Report" (the page printer), and the switch between them.
// Every choice of printer goes through here, so that PrinterSetTo always says
// what was chosen last and the next slip or report switches back to its own.
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <memory>

#include "shared/Session.h"

namespace print { class Canvas; }

namespace printing {

inline const QString Receipt = QStringLiteral("Receipt");
inline const QString Report = QStringLiteral("Report");

// Makes the named printer the one the following prints go to. False, with a
// message and nothing changed, when the system has no printer of that name.
bool SetPrinter(Session& s, const QString& PrinterName);
// The same for the report printer, whatever the name given.
bool SetPrinter2(Session& s, const QString& PrinterName = Report);

// What a print path does before it prints: switch when PrinterSetTo is another
// printer, and record the name whatever the switch gave. Quiet: the job that
// follows says what was not printed and why.
void use(Session& s, const QString& logical);
inline void useReceiptPrinter(Session& s) { use(s, Receipt); }
inline void useReportPrinter(Session& s) { use(s, Report); }

// A printer found by its own name (the card printer, the printer of the
// login) becomes current and is recorded as chosen. False, changing nothing,
// when the system has no such printer.
bool useNamed(Session& s, const QString& printer);
// A printer found by a word in its name (the letters' "Report", the tags'
// "Card"): the current printer when its name holds the word, else the last of
// the first seven printers whose name holds it, else the current one.
QString printerLike(const QString& current, const QStringList& printers, const QString& word);
// That printer becomes current (nothing changes when none holds the word).
void useLike(Session& s, const QString& word);

// The logical printers' queues changed: the next print path switches again.
void reset(Session& s);

// What was chosen, to go back to it (the card screen gives the printer back).
struct Choice {
    QString printer, setTo;
};
Choice chosen(const Session& s);
void restore(Session& s, const Choice& c);

// A job on the logical printer ("Receipt", "Report") or on a printer named by
// its own name: chosen first as above, then the job goes to that printer and
// to no other. nullptr when it cannot: with `why`, *why says so (naming the
// printer and where it is set) and nothing was shown; without, it is shown.
std::unique_ptr<print::Canvas> startJob(Session& s, const QString& printer, const QString& title, QString* why = nullptr);
// Why a job for the printer could not start when the workstation has none of that name.
QString missing(const QString& printer);

}  // namespace printing
