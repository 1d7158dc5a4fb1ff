// The core: start-up, login and password change, operators and rights, the
// two-minute timer, printer settings, program updates, help and the version
// history.
#include <QtGui/QAction>
#include <QtGui/QFont>
#include <QtWidgets/QLabel>
#include <QtWidgets/QTabWidget>

#include "core/ChangePassPanel.h"
#include "core/HelpPanel.h"
#include "core/LoginPanel.h"
#include "core/PrinterSettings.h"
#include "core/Security.h"
#include "core/Timer.h"
#include "core/UpdatePanel.h"
#include "core/VersionPanel.h"
#include "platform/db/Db.h"
#include "shared/Tenant.h"
#include "shared/UserLists.h"
#include "shell/Shell.h"

namespace core {

void addWaitingRows(Shell& w);

namespace {

using namespace gates;
using E = Effect;

// The rights on the main menu, the welcome buttons and the core's own panels.
void addGates(Shell& w) {
    const Step A = Step::A, B = Step::B, C = Step::C;
    const Test logOffOnly = [may = gates::granted(49), create = gates::refused(12)](const Context& c) { return may(c) && create(c); };
    std::vector<Gate> rows = {
        // Named users and the branch.
        {A, {"PrintRepCard1"}, listed(userlists::SpecialReportUsers), E::VisibleIff},
        {A, {"SystemAdmin1"}, listed(userlists::SpecialReportUsers), E::VisibleIff},
        {A, {"AlarmCodes1"},
         [](const Context& c) { return userlists::nameListed(c.conf, userlists::AlarmCodeViewers, c.s.UserName); },
         E::VisibleIff},
        {A, {"Print2"}, [](const Context& c) { return c.s.UserBranch.toUpper() == QLatin1String("HEAD OFFICE"); },
         E::VisibleIff},
        {A, {"Drivers1", "LoweringDevices1"}, branch({"Head Office", "Workshop"}), E::VisibleIff},
        {A, {"Vehicles1"}, branch({"Head Office", "Workshop"}), E::VisibleIff},
        // The QRT installation shows the vehicle register to everybody.
        {A, {"Vehicles1"}, [](const Context& c) { return c.s.tenant == Tenant::Qrt; }, E::Show},
        {A, {"WrongPayment1"}, branch({"Head Office"}), E::VisibleIff},

        // Rights.
        {B, {"BranchAlert1"}, refused(10), E::Hide},
        {B, {"PolicyInformation1"}, refused(44), E::Hide},
        {B, {"PolicyChanges1"}, refused(45), E::Hide},
        {B, {"Stopdebitorderdates1"}, refused(134), E::Hide},
        {B, {"ripAuth1"}, anyGranted({62, 63}), E::VisibleIff},
        {B, {"Vehicle1"}, granted(65), E::VisibleIff},
        {B, {"askManager1"}, [both = allRefused({68, 69})](const Context& c) { return !both(c); }, E::VisibleIff},
        {B, {"Mem1"}, granted(70), E::VisibleIff},
        {B, {"Printmultiple1"}, granted(71), E::VisibleIff},
        {B, {"MailingList1"}, granted(72), E::VisibleIff},
        {B, {"SMS1"}, granted(73), E::VisibleIff},
        {B, {"eleSales1"}, granted(78), E::VisibleIff},
        {B, {"DocumentRequests1"}, granted(79), E::VisibleIff},
        {B, {"Label1919", "Edit436"}, granted(83), E::VisibleIff},
        {B, {"Label2626", "Edit756", "Edit757"}, granted(125), E::VisibleIff},
        {B, {"Edit756", "Edit757"}, granted(125), E::Clear},
        {B, {"PrintOfflineLists1"}, granted(102), E::VisibleIff},
        {B, {"BankFeesAuth2"}, granted(103), E::VisibleIff},
        {B, {"raining1"}, granted(111), E::VisibleIff},
        {B, {"Keys1"}, granted(114), E::VisibleIff},
        {B, {"Complaints1"}, anyGranted({60, 61}), E::VisibleIff},
        {B, {"Reports1"}, allRefused({8, 38, 39, 40}), E::Disable},
        {B, {"Users1"}, refused(12), E::Disable},
        // Log-off rights without user administration: the Security panel opens for "Release" only.
        {B, {"Users1"}, logOffOnly, E::Enable},
        {B, {"UserPass", "NewUser", "SaveUser"}, logOffOnly, E::Disable},
        {B, {"ViewArrangements1", "Arrangements1", "LoweringDevices1"}, allRefused({22, 23, 24, 25, 26}), E::Disable},

        // The completed login (the password change applies the rows marked true).
        {C, {"Add1"}, refused(41), E::Hide, true},
        {C, {"NewMembers1"}, refused(41), E::Show, true},
        {C, {"Banking1"}, anyGranted({131, 132}), E::VisibleIff, true},
        {C, {"ImportDebitOrder1"}, refused(42), E::Hide, true},
        {C, {"Additionals1"}, refused(43), E::Hide, true},
    };
    w.gateRows.insert(w.gateRows.end(), rows.begin(), rows.end());
}

void addLayout(Shell& w) {
    using layout::both;
    using layout::K;
    layout::Rows& r = w.layoutRows;
    for (const char* p : {"ChangePass", "ghelp", "PanSett", "Security"}) r.fullPanels.push_back({QString::fromLatin1(p), false});
    for (const layout::Place& p : {both("Verpan", {K, K, 500, 450}), both("Label1900", {27}), both("UserGrid", {K, K, 501, 240}),
                                   both("PageControl2", {K, 320, 770, 320}), both("ExitUser", {920, 610})})
        r.places.push_back(p);
    for (int col : {0, 2, 3}) r.columns.push_back({QStringLiteral("UserGrid"), col, col == 0 ? 120 : 100, col == 0 ? 120 : 100});
    r.largerFont << QStringLiteral("Security") << QStringLiteral("ghelp");
    r.large.push_back([&w](bool) {
        QWidget* top = w.client->window();
        if (auto* l = top->findChild<QLabel*>(QStringLiteral("Label1900"))) {
            QFont f = l->font();
            f.setPointSize(9);
            l->setFont(f);
        }
        // Set once: setting it again on a polished tab control gives it its
        // pages' larger font, so a second layout would differ from the first.
        const QString tabWidth = QStringLiteral("QTabBar::tab { width: 140px; }");
        if (auto* tabs = top->findChild<QTabWidget*>(QStringLiteral("PageControl2")); tabs && tabs->styleSheet() != tabWidth)
            tabs->setStyleSheet(tabWidth);
    });
}

}  // namespace

void install(Shell& w) {
    // The login is built at once; the other panels when first opened.
    w.later<AlarmCodePanel>([&w] { w.provide(new AlarmCodePanel(w)); });
    w.later<ChangePassPanel>([&w] { w.provide(new ChangePassPanel(w)); });
    w.later<UpdatePanel>([&w] { w.provide(new UpdatePanel(w)); });
    w.later<HelpPanel>([&w] { w.provide(new HelpPanel(w)); });
    w.later<VersionPanel>([&w] { w.provide(new VersionPanel(w)); });
    w.later<SecurityPanel>([&w] { w.provide(new SecurityPanel(w)); });
    PrinterSettingsPanel::install(w);
    auto* login = new LoginPanel(w);
    auto* timer = new CoreTimer(w);
    QObject::connect(login, &QObject::destroyed, [timer] { delete timer; });
    w.provide(login);
    w.provide(timer);
    // The server's largest packet, for the uploads' check before a file is sent; read with the login's own lists.
    w.targets.reads.push_back({QStringLiteral("select @@max_allowed_packet as packet"),
                               [&w](const db::Result& r) { w.session.maxPacket = r.empty() ? 0 : r.first().toInt(u"packet"); }});

    w.wire(QStringLiteral("AlarmCodes1"), [&w] { w.get<AlarmCodePanel>()->AlarmCodes1Click(); });
    w.wire(QStringLiteral("VersionInformation2"), [&w] { w.get<VersionPanel>()->VersionInformation1Click(); });
    w.wire(QStringLiteral("Reminders1"), [timer] { timer->Reminders1Click(); });
    w.wire(QStringLiteral("BitBtn20"), [&w] { w.get<HelpPanel>()->Index1Click(); });
    w.wire(QStringLiteral("Index1"), [&w] { w.get<HelpPanel>()->Index1Click(); });
    w.wire(QStringLiteral("BitBtn11"), [&w] { w.get<UpdatePanel>()->BitBtn11Click(); });
    w.wire(QStringLiteral("CheckforUpdates1"), [&w] { w.get<UpdatePanel>()->CheckforUpdates1Click(); });
    w.wire(QStringLiteral("BitBtn9"), [&w] { w.get<SecurityPanel>()->SecureClick(); });
    w.wire(QStringLiteral("Users1"), [&w] { w.get<SecurityPanel>()->SecureClick(); });
    timer->onUpdateWatch = [&w] { w.get<UpdatePanel>()->updateWatch(); };

    w.timer.steps.push_back([timer] { timer->tick(); });
    // Reading the help keeps the operator logged on.
    w.timer.keepAwake.push_back([&w] {
        HelpPanel* help = w.built<HelpPanel>();
        return help && !help->isHidden();
    });
    w.onStart.push_back([login] { login->FormCreate(); });

    addGates(w);
    addLayout(w);
    addWaitingRows(w);
}

}  // namespace core
