#pragma once
// The two logical printers of a workstation, "Receipt" (the slip printer with
// the cash drawer) and "Report" (the page printer), and the switch between them.
#include <QtCore/QString>

#include "shared/Session.h"

namespace printing {

inline const QString Receipt = QStringLiteral("Receipt");
inline const QString Report = QStringLiteral("Report");

// Makes the named printer the one the following prints go to. False, with a
// message and nothing changed, when the system has no printer of that name.
bool SetPrinter(Session& s, const QString& PrinterName);
// The same for the report printer, whatever the name given.
bool SetPrinter2(Session& s, const QString& PrinterName = Report);

// What a print path does before it prints: switch when PrinterSetTo is another
// printer, and record the name whatever the switch gave.
void use(Session& s, const QString& logical);
inline void useReceiptPrinter(Session& s) { use(s, Receipt); }
inline void useReportPrinter(Session& s) { use(s, Report); }

}  // namespace printing
