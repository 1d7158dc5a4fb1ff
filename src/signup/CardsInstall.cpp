// Membership and representative cards, the tele-sales screen and the older
// change requests: their panels, menu entries and layout rows.
#include "signup/CardsInstall.h"

#include <QtWidgets/QComboBox>

#include "members/Api.h"
#include "platform/db/Db.h"
#include "shell/Shell.h"
#include "signup/CardsPanel.h"
#include "signup/ReqPolPanel.h"
#include "signup/TelesalesPanel.h"

namespace signup {

void installCards(Shell& w) {
    // Each built when first opened.
    w.later<CardPrintPanel>([&w] {
        auto* cardPrint = new CardPrintPanel(w);
        w.provide(cardPrint);
        w.targets.completed.push_back([cardPrint](bool) { cardPrint->loginCompleted(); });
    });
    w.later<RepCardPanel>([&w] {
        auto* repCard = new RepCardPanel(w);
        w.provide(repCard);
        w.targets.install.push_back([repCard](const db::Row* r) { repCard->installFax = r ? r->str(u"inst_fax") : QString(); });
    });
    w.later<TelesalesPanel>([&w] { w.provide(new TelesalesPanel(w)); });
    w.wire(QStringLiteral("Mem1"), [&w] { w.get<CardPrintPanel>()->Mem1Click(); });
    w.wire(QStringLiteral("PrintRepCard1"), [&w] { w.get<RepCardPanel>()->PrintRepCard1Click(); });
    w.wire(QStringLiteral("eleSales1"), [&w] { w.get<TelesalesPanel>()->eleSales1Click(); });

    layout::Rows& r = w.layoutRows;
    for (const char* panel : {"CardPrint", "printrepcard", "Telesales"}) r.fullPanels.push_back({QString::fromLatin1(panel), false});
    for (auto [col, width] : {std::pair{0, 90}, {1, 120}, {2, 90}}) r.columns.push_back({QStringLiteral("CardGrid"), col, width, width});
    r.largerFont << QStringLiteral("CardPrint");

    // The change request lies in the member panel's screen: built with it.
    w.laterWith<MembersApi, ReqPolPanel>([&w] {
        MembersApi* members = w.get<MembersApi>();
        auto* reqPol = new ReqPolPanel(w, members->panel());
        w.provide(reqPol);
        w.wire(QStringLiteral("ReqChange"), [reqPol] { reqPol->ReqChangeClick(); });
        w.targets.codeLists.push_back({14, reqPol->BrNewDepen});
        members->onOpening([reqPol] { reqPol->hide(); });
    });
    // It lies over the member panel, so it follows that panel's size rather than taking the whole area.
    r.large.push_back([&w](bool) {
        if (auto* reqPol = w.built<ReqPolPanel>()) reqPol->fitToParent();
    });
}

}  // namespace signup
