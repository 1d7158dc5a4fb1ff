// The arrangement wizard's part of the funerals install: the arrangements
// panel with its pages, its menu entry, the login's funeral types and
// branches, its places on the larger screens, and its calls for the body
// register.
#include <QtWidgets/QComboBox>

#include "funerals/Api.h"
#include "funerals/ArrangePanel.h"
#include "funerals/ClaimNotPanel.h"
#include "funerals/Register.h"
#include "mortuary/Api.h"
#include "platform/db/Db.h"
#include "shell/Shell.h"

namespace funerals {

namespace {

// The wizard's calls for other subsystems; the body register's are the same
// calls (one override serves both interfaces).
class Service : public FuneralsApi, public BodyArrangementsApi {
public:
    Service(Shell& w, ViewArrange* v) : w_(w), v_(v) {}
    void newArrangement() override {
        if (FunRegister* r = w_.get<FunRegister>()) r->newFromBody();
        else v_->Arrangements1Click();
    }
    bool openArrangement(qlonglong tranid) override { return v_->FunGridSelectCell(tranid); }
    qlonglong openArrangementOf(const QString& decid) override {
        FunRegister* r = w_.get<FunRegister>();
        return r ? r->openOfDeceased(decid) : 0;
    }
    void bodyClicked() override { v_->bodyClicked(); }
    const Arrangement& arrangement() const override { return v_->state; }
private:
    Shell& w_;
    ViewArrange* v_;
};

void addLayout(Shell& w) {
    layout::Rows& r = w.layoutRows;
    r.fullPanels.push_back({QStringLiteral("ViewArrange"), false});
    for (const char* page : {"FunArr", "Panel23", "Panel19", "FunArrP2", "FunArrP3"}) r.places.push_back(layout::both(page, {2, 32, 980, 616}));
    r.places.push_back(layout::both("CloseArr", {900, 600}));
    // The schedule over the register takes the working area; its grid fills it below the filters.
    r.places.push_back(layout::both("Panel132", {4, 30, 976, 617}));
    r.places.push_back(layout::both("sg101", {6, 40, 964, 569}));
    r.places.push_back(layout::both("Button331", {886, 8}));
}

}  // namespace

void installArrangements(Shell& w) {
    // Built when first opened.
    w.later<ClaimNot, ViewArrange, FuneralsApi, BodyArrangementsApi>([&w] {
        auto* claims = new ClaimNot(w);
        w.provide(claims);
        auto* view = new ViewArrange(w, claims->DecName);
        w.provide(view);
        auto* service = new Service(w, view);
        w.provide<FuneralsApi>(service);
        w.provide<BodyArrangementsApi>(service);
        QObject::connect(view, &QObject::destroyed, [service] { delete service; });

        // The funeral types: a cash funeral, and the installation's own policy.
        w.targets.install.push_back([view](const db::Row* r) {
            view->FunTipe->clear();
            view->FunTipe->addItem(QStringLiteral("Cash Funeral"));
            view->FunTipe->addItem((r ? r->str(u"inst_naam") : QString()) + QStringLiteral(" Policy"));
            view->FunTipe->setCurrentIndex(-1);
        });
        w.targets.eachAttempt.push_back([view] { view->FunBranch->clear(); });
        w.targets.branchLists.push_back({view->FunBranch, {}});
    });
    w.wire(QStringLiteral("Arrangements1"), [&w] { w.get<ViewArrange>()->Arrangements1Click(); });
    addLayout(w);
}

}  // namespace funerals
