// The claims' part of the funerals install: the detail panel and the
// register, built with the member window whose Claims tab they serve.
#include "funerals/ClaimNotPanel.h"
#include "funerals/ClaimPanel.h"
#include "funerals/Repat.h"
#include "platform/ui/Ui.h"
#include "members/Api.h"
#include "shell/Shell.h"

namespace funerals {

void installClaims(Shell& w) {
    w.laterWith<MembersApi, ClaimDet, ClaimPan, RepatClaimPan>([&w] {
        MembersApi* m = w.built<MembersApi>();
        auto* det = new ClaimDet(w);
        w.provide(det);
        // ClaimPan takes the detail panel by reference, so det has to exist first; the same det
        // also answers the Claims tab below.
        w.provide(new ClaimPan(w, *det));
        auto* repat = new RepatClaimPan(w);
        w.provide(repat);
        // The button belongs to the member window and is asked for by name. repat is captured by
        // value, because the local variable is gone when the click comes.
        ui::onClick(m->claimButton(QStringLiteral("NewRepat")), [&w, repat] { w.guard("NewRepatClick", [repat] { repat->NewRepatClick(); }); });
        m->onTabEntered(QStringLiteral("Claims"), [det] { det->ClaimsEnter(); });
    });
    w.layoutRows.largerFont << QStringLiteral("ClaimNot");
    for (const char* p : {"ClaimDet", "ClaimPan", "ClaimNot", "claimnotif", "RepatClaimPan"}) w.layoutRows.fullPanels.push_back({QString::fromLatin1(p), false});
    w.layoutRows.columns.push_back({QStringLiteral("ClaimsGrid"), 2, 180, 180});
    // The list takes ClaimNot by reference from a dereferenced pointer, so that panel must already
    // be built when this body runs.
    w.laterWith<ClaimNot, ClaimNotif>([&w] { w.provide(new ClaimNotif(w, *w.built<ClaimNot>())); });
    w.wire(QStringLiteral("ClaimNotification1"), [&w] { w.guard("ClaimNotification1Click", [&w] { w.get<ClaimNot>()->ClaimNotification1Click(); }); });
    w.wire(QStringLiteral("Claims1"), [&w] { w.get<ClaimPan>()->Claims1Click(); });
}

}  // namespace funerals
