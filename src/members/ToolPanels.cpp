#include "members/ToolPanels.h"

#include <QtCore/QDir>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include "members/MembersPanel.h"
#include "members/NumberChange.h"
#include "members/OfflineLists.h"
#include "members/PostPanels.h"
#include "members/RequestPanels.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/ui/Ui.h"
#include "shared/Files.h"
#include "shell/SharedPanels.h"
#include "shell/Shell.h"

F9Panel::F9Panel(Shell& win) : QFrame(win.client), w(win) {
    ui::initPanel(this, "f9nr", 250, 120, 340, 170);
    ui::title(this, "Label2021", QStringLiteral("Change Member Nr to F9"), 12, 8);
    ui::label(this, "Label2022", QStringLiteral("Old Member nr :"), 12, 44);
    Edit562 = ui::edit(this, "Edit562", 120, 42, 130);
    Label2023 = ui::label(this, "Label2023", QString(), 12, 76, 316, 16);
    Button372 = ui::button(this, "Button372", QStringLiteral("Get  Now"), 80, 120);
    Button371 = ui::button(this, "Button371", QStringLiteral("Close"), 185, 120);
    ui::onClick(Button372, [this] { Button372Click(); });
    ui::onClick(Button371, [this] { Button371Click(); });
    hide();
}

void F9Panel::GetF9number1Click() {
    w.session.touch();
    Edit562->clear();
    Label2023->clear();
    w.openPanel(this);
    Edit562->setFocus();
}

void F9Panel::Button372Click() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        const f9::Changed r = f9::change(w.db(), w.session, Edit562->text());
        if (r.refused != f9::Refusal::None) {
            Label2023->setText(f9::refusalText(r.refused));
            ui::setRed(Label2023);
            return;
        }
        Label2023->setText(r.number + QStringLiteral(" OK."));
        ui::setGreen(Label2023);
    });
}

void F9Panel::Button371Click() {
    w.session.touch();
    w.closePanel(this);
}

namespace members {

void PrintOfflineLists1Click(Shell& w) {
    w.guard(__PRETTY_FUNCTION__, [&] {
        auto* wait = w.get<PleaseWaitPanel>();
        if (wait) wait->start();
        struct Stop {
            PleaseWaitPanel* p;
            ~Stop() { if (p) p->stop(); }
        } stop{wait};
        const QString folder = files::reportsFolder();
        offline::write(w.db(), w.session, folder, [] { ui::pump(); });
        dialogs::message(QStringLiteral("The offline lists are in %1.").arg(QDir::toNativeSeparators(folder)));
    });
}

void buildRecordParts(Shell& w, MembersPanel& m) {
    auto* post = new MemberPost(w, m);
    post->setParent(&m);
    w.provide<PostApi>(post);
    auto* card = new CardRequestPanel(w, m);
    w.provide(card);
    auto* docs = new DocRequestTab(w, m);
    QObject::connect(&m, &QObject::destroyed, [docs] { delete docs; });
    w.provide(post);
    w.provide(docs);
    ui::onClick(m.SendPostNw, [post] { post->SendPostNwClick(); });
}

void installRecords(Shell& w) {
    w.later<DocRequestsPanel>([&w] { w.provide(new DocRequestsPanel(w)); });
    w.later<PostBookPanel>([&w] { w.provide(new PostBookPanel(w)); });
    w.later<PostLookPanel>([&w] { w.provide(new PostLookPanel(w)); });
    w.later<F9Panel>([&w] { w.provide(new F9Panel(w)); });
    w.wire(QStringLiteral("PostLookup1"), [&w] { w.get<PostLookPanel>()->PostLookup1Click(); });
    w.wire(QStringLiteral("PostatBranch1"), [&w] { w.get<PostBookPanel>()->PostatBranch1Click(); });
    w.wire(QStringLiteral("DocumentRequests1"), [&w] { w.get<DocRequestsPanel>()->DocumentRequests1Click(); });
    w.wire(QStringLiteral("GetF9number1"), [&w] { w.get<F9Panel>()->GetF9number1Click(); });
    w.wire(QStringLiteral("PrintOfflineLists1"), [&w] { PrintOfflineLists1Click(w); });

    // The larger layouts: full-size lists, wider grids, and the member panel's
    // larger font, with captions that grow with it.
    layout::Rows& r = w.layoutRows;
    r.fullPanels.push_back({QStringLiteral("postbook"), true});
    r.fullPanels.push_back({QStringLiteral("Panel94"), false});
    r.places.push_back(layout::both("Panel47", {layout::K, layout::K, 962}));
    r.places.push_back(layout::both("sg29", {layout::K, layout::K, 946}));
    for (auto [col, width] : {std::pair{0, 90}, {1, 110}, {3, 110}, {4, 90}, {6, 110}, {7, 90}})
        r.columns.push_back({QStringLiteral("sg29"), col, width, width});
    for (int col : {2, 3}) r.columns.push_back({QStringLiteral("st4"), col, 120, 120});
    r.captions.push_back({QStringLiteral("CardPay"), QStringLiteral("Receipt")});
    r.largerFont << QStringLiteral("postlook");
    r.large.push_back([&w](bool) {
        if (auto* m = w.built<MembersPanel>())
            for (QWidget* p : std::initializer_list<QWidget*>{m->Panel12, m->Panel47, m->Panel48, m->Panel93, m->Panel134, m->Panel135,
                                                              w.built<CardRequestPanel>()})
                if (p) ui::fitLabels(p);
        if (auto* look = w.built<PostLookPanel>()) ui::fitLabels(look);
    });

    // The number change rewrites member records: only for those who may update members.
    w.gateRows.push_back({gates::Step::B, {QStringLiteral("GetF9number1")}, gates::refused(4), gates::Effect::Hide});
    // The menu has always hidden the branch's post list; the login shows it, as
    // a branch has no other way to see the post waiting at it.
    w.gateRows.push_back({gates::Step::B, {QStringLiteral("PostatBranch1")}, [](const gates::Context&) { return true; },
                          gates::Effect::Show});
}

}  // namespace members
