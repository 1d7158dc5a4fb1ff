// Gate and layout rows of panels whose subsystems are not built yet. A row
// whose control does not exist does nothing; each subsystem takes its rows
// into its own install when it arrives, and they leave this file.
#include <QtGui/QFont>
#include <QtWidgets/QWidget>

#include "shared/UserLists.h"
#include "shell/Shell.h"

namespace core {

void addWaitingRows(Shell& w) {
    using namespace gates;
    using E = Effect;
    const Step A = Step::A;
    std::vector<Gate> gates = {
        {A, {"Acquire"}, listed(userlists::AdminLogin), E::VisibleIff},
        {A, {"CheckBox392"}, listed(userlists::LogbookConfirmers), E::EnabledIff},
    };
    w.gateRows.insert(w.gateRows.end(), gates.begin(), gates.end());

    using layout::both;
    using layout::each;
    using layout::K;
    layout::Rows& r = w.layoutRows;
    for (const char* p : {"cvreg"})
        r.fullPanels.push_back({QString::fromLatin1(p), true});
    for (const char* p : {
                          "contracts"})
        r.fullPanels.push_back({QString::fromLatin1(p), false});
    const layout::Place places[] = {
        each("mc11", {1094, K, 240}, {754, K, 220}),
        each("Panel77", {K, K, 590, 530}, {K, K, 560, 457}),
        each("Panel80", {K, K, 478}, {K, K, 385}),
        each("RichEdit19", {K, K, 450}, {K, K, 360}),
        each("RichEdit24", {K, K, 450}, {K, K, 360}),
        each("Panel116", {230, 40}, {205, 5}),
        each("Button618", {K, 538}, {K, 528}),
        each("Button164", {}, {450, 420}),
        each("Button165", {}, {360, 420}),
        each("Button307", {}, {480}),
        each("Button170", {}, {305}),
        each("Button171", {}, {250}),
        each("Panel173", {100, 100}, {}),
        each("CheckBox446", {K, 152}, {}),
        each("dt3", {K, 152}, {}),
        each("dt4", {K, 173}, {}),
    };
    r.places.insert(r.places.end(), std::begin(places), std::end(places));
    const layout::Column columns[] = {
        {QStringLiteral("stg6"), 0, 120, 120}, {QStringLiteral("stg6"), 2, 100, 100},
        {QStringLiteral("HistGrid"), 2, 75, 75}, {QStringLiteral("HistGrid"), 3, 105, 105}, {QStringLiteral("HistGrid"), 4, 75, 75},
        {QStringLiteral("SG11"), 0, 120, 120},
    };
    r.columns.insert(r.columns.end(), std::begin(columns), std::end(columns));
    const std::pair<const char*, const char*> captions[] = {
        {"CheckBox40", "Cancelled Rec By Date"}, {"NewMem", "New Members"}, {"StatChange", "Status Changes"},
        {"ActivePol", "Active Policies"}, {"MonthIns", "Insurer Contr Active Pol"}, {"CancelPrintFun", "Close"}};
    for (auto [control, text] : captions) r.captions.push_back({QString::fromLatin1(control), QString::fromLatin1(text)});
    r.maxHeight21 << QStringLiteral("AccHold") << QStringLiteral("AppDate") << QStringLiteral("BankDay")
                  << QStringLiteral("BClaimNr") << QStringLiteral("CauseDeath") << QStringLiteral("CauseDeath2")
                  << QStringLiteral("ClAccNr") << QStringLiteral("ClAccTipe") << QStringLiteral("ClaimAmm")
                  << QStringLiteral("ClaimId") << QStringLiteral("ClaimNr") << QStringLiteral("ClaimRel")
                  << QStringLiteral("Claimrelate") << QStringLiteral("Claimstats") << QStringLiteral("Clbank")
                  << QStringLiteral("ClBrNr") << QStringLiteral("DecID") << QStringLiteral("DecIni")
                  << QStringLiteral("DecSur") << QStringLiteral("DOD") << QStringLiteral("EffDate")
                  << QStringLiteral("EmpPayer") << QStringLiteral("EmpPayerId") << QStringLiteral("EmpSal")
                  << QStringLiteral("FunAmount")
                  << QStringLiteral("Groc") << QStringLiteral("ImportFile") << QStringLiteral("PolDur")
                  << QStringLiteral("Polrel") << QStringLiteral("Polstart") << QStringLiteral("BenefId");
    r.heightOnly.push_back({QStringLiteral("AccTipe"), 21});
    r.heightOnly.push_back({QStringLiteral("GroupSc"), 21});
    r.heightOnly.push_back({QStringLiteral("StartDate"), 21});
    r.minHeight21 << QStringLiteral("PrintTo") << QStringLiteral("printFrom");
    r.broughtToFront << QStringLiteral("Probar1") << QStringLiteral("Label394") << QStringLiteral("Label395")
                     << QStringLiteral("Label396") << QStringLiteral("Label397");
    r.large.push_back([&w](bool) {
        if (QWidget* sd = w.client->window()->findChild<QWidget*>(QStringLiteral("StartDate"))) {
            sd->setMaximumWidth(110);
            QFont f = sd->font();
            f.setFamily(QStringLiteral("Lucida Sans Typewriter"));
            sd->setFont(f);
        }
    });
}

}  // namespace core
