// Policy amendments: the branch's capture behind the member panel's "Amend",
// and head office's queue (Import > Policy Changes) with its votes.
#include "shell/Shell.h"
#include "signup/AmendPanel.h"
#include "signup/AmendQueue.h"

namespace signup {

void installAmendments(Shell& w) {
    auto* capture = new AmendPanel(w);
    auto* queue = new AmendQueuePanel(w);
    auto* detail = new AmendDetailPanel(w);
    w.provide(capture);
    w.provide(queue);
    w.provide(detail);
    w.wire(QStringLiteral("Button529"), [capture] { capture->Button529Click(); });
    w.wire(QStringLiteral("PolicyChanges1"), [queue] { queue->PolicyChanges1Click(); });
    w.layoutRows.fullPanels.push_back({QStringLiteral("Panel123"), true});
    w.layoutRows.fullPanels.push_back({QStringLiteral("HeadChange"), false});
}

}  // namespace signup
