#pragma once
// The pension agency's buttons on the Report panel's Pensioners tab.
#include <QtCore/QString>

class ReportPanel;
class Shell;
struct Session;

namespace bankfiles {
void addPensionerTools(ReportPanel& r, Shell& w);
// The tab's files and tools are head office's, for the pensioner-file users:
// the refusal of `what` ("export the pensioner deductions"), or empty.
QString pensionerToolRefusal(const Session& s, const QString& what);
}
