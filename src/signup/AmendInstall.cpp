// Policy amendments: the branch's capture behind the member panel's "Amend",
// and head office's queue (Import > Policy Changes) with its votes.
#include "members/Api.h"
#include "shell/Layout.h"
#include "shell/Shell.h"
#include "signup/AmendPanel.h"
#include "signup/AmendQueue.h"

namespace signup {

void installAmendments(Shell& w) {
    // Built when first opened; "Amend" is a button of the member panel, wired when that is built.
    w.later<AmendPanel>([&w] { w.provide(new AmendPanel(w)); });
    w.later<AmendQueuePanel, AmendDetailPanel>([&w] {
        w.provide(new AmendQueuePanel(w));
        w.provide(new AmendDetailPanel(w));
    });
    w.laterWith<MembersApi>([&w] { w.wire(QStringLiteral("Button529"), [&w] { w.get<AmendPanel>()->Button529Click(); }); });
    w.wire(QStringLiteral("PolicyChanges1"), [&w] { w.get<AmendQueuePanel>()->PolicyChanges1Click(); });
    w.layoutRows.fullPanels.push_back({QStringLiteral("Panel123"), true});
    w.layoutRows.fullPanels.push_back({QStringLiteral("HeadChange"), false});

    // On a large screen the queue's grid shows the change types and values whole.
    using layout::K;
    layout::Rows& r = w.layoutRows;
    r.places.push_back(layout::each("Changes", {16, 76, 1300, 520}, {16, 76, 960, 520}));
    r.places.push_back(layout::each("Button48", {1216, 606, K, K}, {876, 606, K, K}));
    r.places.push_back(layout::both("RejectedBy", {16, 608, K, K}));
    r.places.push_back(layout::both("RejectedByValue", {100, 608, K, K}));
    r.places.push_back(layout::both("RejectReason", {260, 608, K, K}));
    r.places.push_back(layout::both("RejectReasonValue", {370, 608, 600, K}));
    const int wide[] = {80, 240, 90, 330, 260, 140, 64, 64}, medium[] = {70, 180, 85, 220, 160, 110, 50, 60};
    for (int c = 0; c < 8; ++c) r.columns.push_back({QStringLiteral("Changes"), c, wide[c], medium[c]});
}

}  // namespace signup
