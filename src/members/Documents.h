#pragma once
// The member's documents, recordings, printout and letters on the member panel.
class Shell;
class MembersPanel;

namespace members {
void installDocuments(Shell& w, MembersPanel& m);
}
