#pragma once
// The pension agency's buttons on the Report panel's Pensioners tab.
class ReportPanel;
class Shell;

namespace bankfiles {
void addPensionerTools(ReportPanel& r, Shell& w);
}
