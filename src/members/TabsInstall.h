#pragma once
// The member tabs and panels of the history, premium table, additional
// policies, notes and alerts, installed beside the member panel.
class Shell;
class MembersPanel;

namespace members {
void installTabs(Shell& w, MembersPanel& m);
// Their menu entries, and the policy settings (built when first opened).
void installTabMenus(Shell& w);
}
