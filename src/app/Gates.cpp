/*
 * Turns a login into the state of the window's controls. Each row built by coreRows joins a test
 * on the session, the typed login code or the config to control names and an effect; apply runs
 * the rows of one step in table order. Most effects go through setShown and setEnabled, which
 * share forTarget to resolve a name to a tab page, a menu action or a widget. Where two rows touch
 * the same property of a control, the later one decides, so an exception has to stand after its
 * general row.
 */
#include "app/Gates.h"

#include <QtCore/QRegularExpression>
#include <QtGui/QAction>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QTabWidget>

#include "app/LoginPanel.h"
#include "app/MainWindow.h"
#include "app/Rights.h"
#include "shared/Session.h"

namespace gates {

bool Context::inList(const char* listKey) const { return rights::codeListed(conf, listKey, loginCode); }

namespace {

using Test = std::function<bool(const Context&)>;

Test granted(int i) { return [i](const Context& c) { return c.s.granted(i); }; }
// A question of its own to the session, not the negation of granted. Rows that test "not refused",
// such as NewNote, should keep that form.
Test refused(int i) { return [i](const Context& c) { return c.s.refused(i); }; }
// The numbers are copied into a vector because the array behind an initializer_list is gone once
// the row is made, long before the test runs. An empty list would never pass.
Test anyGranted(std::initializer_list<int> is) {
    return [v = std::vector<int>(is)](const Context& c) {
        return std::any_of(v.begin(), v.end(), [&](int i) { return c.s.granted(i); });
    };
}
// One right that is not refused makes this fail: with 8, 38 and 39 refused but not 40, the
// Reports1 row changes nothing. An empty list would always pass.
Test allRefused(std::initializer_list<int> is) {
    return [v = std::vector<int>(is)](const Context& c) {
        return std::all_of(v.begin(), v.end(), [&](int i) { return c.s.refused(i); });
    };
}
Test listed(const char* key) { return [key](const Context& c) { return c.inList(key); }; }
// The match is exact, including case, and only the pointers are kept, which suits string literals.
// The Print2 row upper-cases the branch first, so "head office" passes there but not here.
Test branch(std::initializer_list<const char*> names) {
    return [v = std::vector<const char*>(names)](const Context& c) {
        return std::any_of(v.begin(), v.end(), [&](const char* n) { return c.s.UserBranch == QLatin1String(n); });
    };
}

// Vehicles1 is shown or hidden by branch, then shown again for one tenant; Users1 is disabled when
// right 12 is refused, then enabled again if 49 is granted. Swapping either pair would undo the
// exception. Hide, Show, Disable and Enable rows do nothing when their test fails, so the two
// PrintRec rows act as an "or" and never hide the control.
std::vector<Gate> coreRows() {
    using E = Effect;
    const Step A = Step::A, B = Step::B, C = Step::C;
    return {
        // Named users and the branch.
        {A, {"Acquire"}, listed(rights::AdminLogin), E::VisibleIff},
        {A, {"CheckBox392"}, listed(rights::LogbookConfirmers), E::EnabledIff},
        {A, {"PrintRepCard1"}, listed(rights::SpecialReportUsers), E::VisibleIff},
        {A, {"SystemAdmin1"}, listed(rights::SpecialReportUsers), E::VisibleIff},
        {A, {"TabSheet6"}, listed(rights::SpecialReportUsers), E::VisibleIff},
        {A, {"DelImage"}, listed(rights::ImageDeleters), E::VisibleIff},
        {A, {"PrintRec"}, listed(rights::AdminLogin), E::Show},
        {A, {"PrintRec"}, branch({"Head Office"}), E::Show},
        {A, {"AlarmCodes1"},
         [](const Context& c) { return rights::nameListed(c.conf, rights::AlarmCodeViewers, c.s.UserName); },
         E::VisibleIff},
        {A, {"Print2"}, [](const Context& c) { return c.s.UserBranch.toUpper() == QLatin1String("HEAD OFFICE"); },
         E::VisibleIff},
        {A, {"Drivers1", "LoweringDevices1"}, branch({"Head Office", "Workshop"}), E::VisibleIff},
        {A, {"Vehicles1"}, branch({"Head Office", "Workshop"}), E::VisibleIff},
        // The QRT installation shows the vehicle register to everybody.
        {A, {"Vehicles1"}, [](const Context& c) { return c.s.tenant == Tenant::Qrt; }, E::Show},
        {A, {"WrongPayment1"}, branch({"Head Office"}), E::VisibleIff},
        {A, {"Label873", "ComboBox23"}, branch({"Head Office", "Finance", "Workshop"}), E::VisibleIff},

        // Rights.
        {B, {"SaveCont"}, refused(1), E::Hide},
        {B, {"AddDep"}, refused(2), E::Hide},
        {B, {"AccSave"}, refused(3), E::Hide},
        {B, {"SaveMem"}, refused(4), E::Hide},
        {B, {"Pages[6]"}, refused(5), E::Hide},
        {B, {"NewClaim"}, refused(6), E::Hide},
        {B, {"NewRec"}, refused(7), E::Hide},
        {B, {"Sales1"}, refused(47), E::Hide},
        {B, {"BranchAlert1"}, refused(10), E::Hide},
        {B, {"PolicyInformation1"}, refused(44), E::Hide},
        {B, {"PolicyChanges1"}, refused(45), E::Hide},
        {B, {"CancRec"}, refused(15), E::Disable},
        {B, {"Stocktake1"}, refused(112), E::Hide},
        {B, {"Stopdebitorderdates1"}, refused(134), E::Hide},
        {B, {"PrintMemb"}, granted(56), E::Enable},
        {B, {"RadioButton10"}, granted(57), E::VisibleIff},
        {B, {"ripAuth1"}, anyGranted({62, 63}), E::VisibleIff},
        {B, {"Vehicle1"}, granted(65), E::VisibleIff},
        {B, {"Button125"}, granted(66), E::VisibleIff},
        {B, {"askManager1"}, [](const Context& c) { return !(c.s.refused(68) && c.s.refused(69)); }, E::VisibleIff},
        {B, {"Mem1"}, granted(70), E::VisibleIff},
        {B, {"Printmultiple1"}, granted(71), E::VisibleIff},
        {B, {"MailingList1"}, granted(72), E::VisibleIff},
        {B, {"SMS1"}, granted(73), E::VisibleIff},
        {B, {"Button173"}, granted(74), E::EnabledIff},
        {B, {"Button147"}, granted(75), E::EnabledIff},
        {B, {"ComboBox76"}, granted(76), E::EnabledIff},
        {B, {"eleSales1"}, granted(78), E::VisibleIff},
        {B, {"DocumentRequests1"}, granted(79), E::VisibleIff},
        {B, {"Button133"}, granted(81), E::VisibleIff},
        {B, {"Label1919", "Edit436"}, granted(83), E::VisibleIff},
        {B, {"Label2626", "Edit756", "Edit757"}, granted(125), E::VisibleIff},
        {B, {"Edit756", "Edit757"}, granted(125), E::Clear},
        {B, {"Button252", "Button73"}, granted(84), E::EnabledIff},
        {B, {"Button246", "Button74"}, granted(85), E::EnabledIff},
        {B, {"Button271"}, granted(86), E::EnabledIff},
        {B, {"Button122"}, granted(87), E::EnabledIff},
        {B, {"Button232", "Button245"}, granted(88), E::EnabledIff},
        {B, {"Button233"}, granted(89), E::EnabledIff},
        {B, {"Button256", "Button234", "Button254"}, granted(90), E::EnabledIff},
        {B, {"Button235"}, granted(91), E::EnabledIff},
        {B, {"Button261"}, granted(92), E::EnabledIff},
        {B, {"Button266"}, granted(93), E::EnabledIff},
        {B, {"Button260", "Button258", "Button70"}, granted(94), E::EnabledIff},
        {B, {"Button237"}, granted(95), E::EnabledIff},
        {B, {"Button241"}, granted(96), E::EnabledIff},
        {B, {"Button75"}, granted(97), E::EnabledIff},
        {B, {"Button236"}, granted(98), E::EnabledIff},
        {B, {"PrintOfflineLists1"}, granted(102), E::VisibleIff},
        {B, {"BankFeesAuth2"}, granted(103), E::VisibleIff},
        {B, {"raining1"}, granted(111), E::VisibleIff},
        {B, {"Keys1"}, granted(114), E::VisibleIff},
        {B, {"Complaints1"}, anyGranted({60, 61}), E::VisibleIff},
        {B, {"Reports1"}, allRefused({8, 38, 39, 40}), E::Disable},
        {B, {"Users1"}, refused(12), E::Disable},
        // Log-off rights without user administration: the Security panel opens for "Release" only.
        {B, {"Users1"}, [](const Context& c) { return c.s.granted(49) && c.s.refused(12); }, E::Enable},
        {B, {"UserPass", "NewUser", "SaveUser"}, [](const Context& c) { return c.s.granted(49) && c.s.refused(12); },
         E::Disable},
        {B, {"ViewArrangements1", "Arrangements1", "LoweringDevices1"}, allRefused({22, 23, 24, 25, 26}), E::Disable},
        {B, {"NewNote", "SaveNote"}, [](const Context& c) { return !c.s.refused(9); }, E::VisibleIff},
        {B, {"TabMon"}, granted(46), E::EnabledIff},

        // The completed login (the password change applies the rows marked true).
        {C, {"Add1"}, refused(41), E::Hide, true},
        {C, {"NewMembers1"}, refused(41), E::Show, true},
        {C, {"Banking1"}, anyGranted({131, 132}), E::VisibleIff},
        {C, {"ImportDebitOrder1"}, refused(42), E::Hide, true},
        {C, {"Additionals1"}, refused(43), E::Hide, true},
    };
}

// A tab page given as "Tabs[n]": the tab control and the page's index.
std::pair<QTabWidget*, int> tabPage(MainWindow& w, const QString& name) {
    // Compiled once for all calls. "Pages[6]" yields the name Pages and index 6, which needs at
    // least seven pages to be accepted below.
    static const QRegularExpression re(QStringLiteral("^(\\w+)\\[(\\d+)\\]$"));
    auto m = re.match(name);
    if (!m.hasMatch()) return {nullptr, -1};
    auto* tabs = w.findChild<QTabWidget*>(m.captured(1));
    int i = m.captured(2).toInt();
    if (!tabs || i >= tabs->count()) return {nullptr, -1};
    return {tabs, i};
}

// A page found by its own name inside a tab control.
std::pair<QTabWidget*, int> ownTab(QWidget* wd) {
    // QTabWidget keeps its pages in an inner QStackedWidget, so a page's tab control is its
    // grandparent. A widget placed anywhere else gives a null control and -1.
    if (auto* stack = qobject_cast<QStackedWidget*>(wd->parentWidget()))
        if (auto* tabs = qobject_cast<QTabWidget*>(stack->parentWidget())) return {tabs, tabs->indexOf(wd)};
    return {nullptr, -1};
}

// Calls fn at most once, and passes a tab control only together with a usable page index. The
// bracket form is tried first, then actions, then widgets, so an action wins over a widget of the
// same name. A name that matches nothing ends without a call.
template <class F>
void forTarget(MainWindow& w, const QString& name, F&& fn) {
    if (auto [tabs, i] = tabPage(w, name); tabs) return fn(static_cast<QObject*>(tabs), tabs, i);
    if (auto* a = w.findChild<QAction*>(name)) return fn(static_cast<QObject*>(a), nullptr, -1);
    if (auto* wd = w.findChild<QWidget*>(name)) {
        auto [tabs, i] = ownTab(wd);
        return fn(static_cast<QObject*>(wd), i >= 0 ? tabs : nullptr, i);
    }
}

}  // namespace

std::vector<Gate>& table() {
    // Built on first use and handed out by reference, so appended rows stay and run after the core
    // rows of their step. Do not append while apply is looping: growing the vector would
    // invalidate its iteration.
    static std::vector<Gate> rows = coreRows();
    return rows;
}

void setShown(MainWindow& w, const QString& name, bool shown) {
    forTarget(w, name, [&](QObject* o, QTabWidget* tabs, int i) {
        // A page is switched through its tab; hiding just the page widget would leave the tab in
        // the bar.
        if (tabs) return tabs->setTabVisible(i, shown);
        if (auto* a = qobject_cast<QAction*>(o)) return a->setVisible(shown);
        static_cast<QWidget*>(o)->setVisible(shown);
    });
}

void setEnabled(MainWindow& w, const QString& name, bool enabled) {
    forTarget(w, name, [&](QObject* o, QTabWidget* tabs, int i) {
        if (tabs) return tabs->setTabEnabled(i, enabled);
        // Only enabling is held back; disabling goes through. Tab pages have already returned
        // above, so this check does not reach them.
        if (enabled && MainWindow::unwired(o)) return;
        if (auto* a = qobject_cast<QAction*>(o)) return a->setEnabled(enabled);
        static_cast<QWidget*>(o)->setEnabled(enabled);
    });
}

void apply(MainWindow& w, Step step, bool afterPasswordChange) {
    // The login code is read from the login panel at this moment, so the panel must exist and
    // still hold the typed name when the gates run.
    Context c{w.session, w.login->UsersName1->text().toUpper(), w.session.config};
    for (const Gate& gate : table()) {
        // The password change narrows the step rather than replacing it: with step C, the core
        // rows for Add1, NewMembers1, ImportDebitOrder1 and Additionals1 run, and Banking1 is left
        // out.
        if (gate.step != step || (afterPasswordChange && !gate.afterPasswordChange)) continue;
        bool t = gate.test(c);
        for (const QString& name : gate.controls) {
            switch (gate.effect) {
            case Effect::VisibleIff: setShown(w, name, t); break;
            case Effect::EnabledIff: setEnabled(w, name, t); break;
            case Effect::Hide: if (t) setShown(w, name, false); break;
            case Effect::Show: if (t) setShown(w, name, true); break;
            case Effect::Disable: if (t) setEnabled(w, name, false); break;
            case Effect::Enable: if (t) setEnabled(w, name, true); break;
            case Effect::Clear:
                // A failed test gives a null pointer, so nothing is cleared; a control that is not
                // a QLineEdit is skipped too.
                if (auto* e = t ? w.findChild<QLineEdit*>(name) : nullptr) e->clear();
                break;
            }
        }
    }
}

}  // namespace gates
