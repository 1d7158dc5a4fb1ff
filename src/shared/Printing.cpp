/*
 * Keeps two things in step: the current printer behind print:: and the session's PrinterSetTo,
 * which lets use skip a switch already recorded. startJob chooses through use for the two logical
 * names and useNamed for others, then looks the printer up again and opens the job on that exact
 * target. chosen and restore bracket a temporary switch, and reset empties the record so that the
 * next use switches again.
 */
#include "shared/Printing.h"

#include "platform/dialogs/Dialogs.h"
#include "platform/print/Printers.h"

namespace printing {

bool SetPrinter(Session& s, const QString& PrinterName) {
    s.touch();
    if (print::choosePrinter(PrinterName)) return true;
    dialogs::message(QStringLiteral("Printer %1 not found").arg(PrinterName.trimmed()));
    return false;
}

bool SetPrinter2(Session& s, const QString& PrinterName) {
    (void)PrinterName;
    return SetPrinter(s, Report);
}

void use(Session& s, const QString& logical) {
    s.touch();
    if (s.PrinterSetTo != logical) print::choosePrinter(logical);
    s.PrinterSetTo = logical;
}

bool useNamed(Session& s, const QString& printer) {
    s.touch();
    // Resolved before any switch, so an unknown name returns with both the current printer and the
    // record untouched.
    const QString p = print::findPrinter(printer);
    if (p.isEmpty() || !print::choosePrinter(p)) return false;
    // A logical printer keeps its own name, so its print paths see it chosen.
    for (const QString& logical : {Receipt, Report})
        if (print::findPrinter(logical) == p) {
            // Receipt is tried first: when both logical names resolve to p, the record says
            // Receipt and a later use of Report still switches.
            s.PrinterSetTo = logical;
            return true;
        }
    s.PrinterSetTo = p;
    return true;
}

QString printerLike(const QString& current, const QStringList& printers, const QString& word) {
    if (current.contains(word)) return current;
    // The loop has no early exit, so a later match replaces an earlier one: "Card A" at 0 and
    // "Card B" at 3 give "Card B", while index 7 is not looked at. Matching is case-sensitive.
    QString last = current;
    for (int i = 0; i < printers.size() && i < 7; ++i)
        if (printers[i].contains(word)) last = printers[i];
    return last;
}

void useLike(Session& s, const QString& word) {
    const QString current = print::currentPrinter();
    const QString p = printerLike(current, print::systemPrinters(), word);
    if (p != current) useNamed(s, p);
}

void reset(Session& s) { s.PrinterSetTo.clear(); }

Choice chosen(const Session& s) { return {print::currentPrinter(), s.PrinterSetTo}; }

void restore(Session& s, const Choice& c) {
    if (!c.printer.isEmpty()) print::choosePrinter(c.printer);
    s.PrinterSetTo = c.setTo;
}

QString missing(const QString& printer) {
    // These texts start in lower case so that they can follow "Nothing was printed: " in startJob.
    if (printer == Receipt || printer == Report)
        return QStringLiteral("this workstation has no \"%1\" printer. The %1 printer can be set in Settings > Printers.").arg(printer);
    if (printer.trimmed().isEmpty()) return QStringLiteral("this workstation has no printer.");
    return QStringLiteral("this workstation has no printer \"%1\".").arg(printer);
}

std::unique_ptr<print::Canvas> startJob(Session& s, const QString& printer, const QString& title, QString* why) {
    if (printer == Receipt || printer == Report) use(s, printer);
    else useNamed(s, printer);
    const QString target = print::findPrinter(printer);
    if (target.isEmpty()) {
        const QString text = missing(printer);
        if (why) *why = text;
        else dialogs::message(QStringLiteral("Nothing was printed: ") + text);
        return nullptr;
    }
    auto job = print::startJob(title, target, why);
    // One sentence, so the caller can go on after it.
    if (!job && why && !why->endsWith(QLatin1Char('.'))) *why += QLatin1Char('.');
    return job;
}

}  // namespace printing
