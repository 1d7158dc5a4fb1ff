#include "members/Documents.h"

#include "members/ImagesPanel.h"
#include "members/PrintPanels.h"
#include "members/VoicePanel.h"
#include "shell/Shell.h"

namespace members {

void installDocuments(Shell& w, MembersPanel& m) {
    w.provide(new ImagesPanel(w, m));
    w.provide(new VoicePanel(w, m));
    w.provide(new PrintRangePanel(w, m));
    w.provide(new LettersTab(w, m));
}

}  // namespace members
