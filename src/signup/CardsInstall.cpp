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
    auto* cardPrint = new CardPrintPanel(w);
    auto* repCard = new RepCardPanel(w);
    auto* telesales = new TelesalesPanel(w);
    w.provide(cardPrint);
    w.provide(repCard);
    w.provide(telesales);
    w.wire(QStringLiteral("Mem1"), [cardPrint] { cardPrint->Mem1Click(); });
    w.wire(QStringLiteral("PrintRepCard1"), [repCard] { repCard->PrintRepCard1Click(); });
    w.wire(QStringLiteral("eleSales1"), [telesales] { telesales->eleSales1Click(); });
    w.targets.completed.push_back([cardPrint](bool) { cardPrint->loginCompleted(); });
    w.targets.install.push_back([repCard](const db::Row* r) { repCard->installFax = r ? r->str(u"inst_fax") : QString(); });

    layout::Rows& r = w.layoutRows;
    for (const char* panel : {"CardPrint", "printrepcard", "Telesales"}) r.fullPanels.push_back({QString::fromLatin1(panel), false});
    for (auto [col, width] : {std::pair{0, 90}, {1, 120}, {2, 90}}) r.columns.push_back({QStringLiteral("CardGrid"), col, width, width});
    r.largerFont << QStringLiteral("CardPrint");

    if (MembersApi* members = w.get<MembersApi>()) {
        auto* reqPol = new ReqPolPanel(w, members->panel());
        w.provide(reqPol);
        w.wire(QStringLiteral("ReqChange"), [reqPol] { reqPol->ReqChangeClick(); });
        w.targets.codeLists.push_back({14, reqPol->BrNewDepen});
        members->onOpening([reqPol] { reqPol->hide(); });
        // It lies over the member panel, so it follows that panel's size rather than taking the whole area.
        r.large.push_back([reqPol](bool) { reqPol->fitToParent(); });
    }
}

}  // namespace signup
