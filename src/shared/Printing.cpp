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
    if (s.PrinterSetTo != logical) SetPrinter(s, logical);
    s.PrinterSetTo = logical;
}

}  // namespace printing
