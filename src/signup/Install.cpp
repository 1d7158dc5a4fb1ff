// Branch sign-up: the capture of a new member's application at a branch
// (Members > Branch New) with its signing, first receipt and hand-over, and
// head office's queue of applications (Import > New Members), and the policy
// amendments (AmendInstall.cpp).
#include <QtWidgets/QComboBox>
#include <QtWidgets/QWidget>

#include "platform/db/Db.h"
#include "shell/Shell.h"
#include "signup/Api.h"
#include "signup/BranchNewPanel.h"
#include "signup/CardsInstall.h"
#include "signup/SignupRules.h"

namespace signup {

namespace {

class Service : public SignupApi {
public:
    explicit Service(BranchNewPanel* p) : p_(p) {}
    void openCapture() override { p_->BranchNew1Click(); }
    void openQueue() override { p_->NewMembers1Click(); }

private:
    BranchNewPanel* p_;
};

void addLayout(Shell& w) {
    layout::Rows& r = w.layoutRows;
    r.large.push_back([&w](bool) {
        if (auto* panel = w.built<BranchNewPanel>()) panel->fitText();
    });
    r.fullPanels.push_back({QStringLiteral("BranchNew"), false});
    r.columns.push_back({QStringLiteral("NewMemGrid"), 1, 120, 120});
    r.largerFont << QStringLiteral("BranchNew");
}

// The capture panel with its calls; built when first opened.
void build(Shell& w) {
    auto* panel = new BranchNewPanel(w);
    w.provide(panel);
    auto* service = new Service(panel);
    w.provide<SignupApi>(service);
    QObject::connect(panel, &QObject::destroyed, [service] { delete service; });

    // The company's names and the head office's numbers that the documents print.
    w.targets.install.push_back([&w, panel](const db::Row* r) {
        const QString naam = r ? r->str(u"inst_naam") : QString();
        const QString naam2 = r ? r->str(u"inst_naam2") : QString();
        panel->insurerNames = naam2.size() > 1 ? naam + QStringLiteral(" / ") + naam2 : naam;
        panel->longName = w.session.UserBranch == kSecondCompanyBranch ? QStringLiteral("Quillmoor")
                          : r && !r->str(u"LongName").isEmpty()      ? r->str(u"LongName")
                                                                      : QStringLiteral("Insurance Services");
        panel->installTel = r ? r->str(u"inst_tel") : QString();
        panel->installFax = r ? r->str(u"inst_fax") : QString();
        // The lists the login has just filled show no choice until one is made.
        for (BranchNewPanel::DependantRow& d : panel->rows) d.relation->setCurrentIndex(-1);
    });
}

}  // namespace

void installAmendments(Shell& w);

void install(Shell& w) {
    w.later<BranchNewPanel, SignupApi>([&w] { build(w); });
    w.wire(QStringLiteral("BranchNew1"), [&w] {
        w.guard("BranchNew1Click", [&w] { w.get<BranchNewPanel>()->BranchNew1Click(); });
    });
    w.wire(QStringLiteral("NewMembers1"), [&w] { w.get<BranchNewPanel>()->NewMembers1Click(); });
    addLayout(w);
    installCards(w);
    installAmendments(w);
}

}  // namespace signup
