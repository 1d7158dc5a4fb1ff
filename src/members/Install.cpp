// The member and policy records: the member panel with its tabs, the search
// and the new-member form.
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

#include "members/AdditionalsPanel.h"
#include "members/AlertsPanel.h"
#include "members/Documents.h"
#include "members/HistoryPanel.h"
#include "members/ImagesPanel.h"
#include "members/MembersPanel.h"
#include "members/NewMemberPanel.h"
#include "members/NotesTab.h"
#include "members/PostPanels.h"
#include "members/PrintPanels.h"
#include "members/RequestPanels.h"
#include "members/TabsInstall.h"
#include "members/ToolPanels.h"
#include "members/VoicePanel.h"
#include "shared/Tenant.h"
#include "shared/UserLists.h"
#include "shell/Shell.h"

namespace members {

namespace {

void addGates(Shell& w) {
    using namespace gates;
    using E = Effect;
    const Step A = Step::A, B = Step::B;
    std::vector<Gate> rows = {
        {A, {"DelImage"}, listed(userlists::ImageDeleters), E::VisibleIff},
        {B, {"SaveCont"}, refused(1), E::Hide},
        {B, {"AddDep"}, refused(2), E::Hide},
        {B, {"AccSave"}, refused(3), E::Hide},
        {B, {"SaveMem"}, refused(4), E::Hide},
        {B, {"Pages[6]"}, refused(5), E::Hide},
        {B, {"NewClaim"}, refused(6), E::Hide},
        {B, {"PrintMemb"}, granted(56), E::Enable},
        {B, {"ComboBox76"}, granted(76), E::EnabledIff},
        {B, {"NewNote", "SaveNote"}, [refusedNotes = refused(9)](const Context& c) { return !refusedNotes(c); }, E::VisibleIff},
    };
    w.gateRows.insert(w.gateRows.end(), rows.begin(), rows.end());
}

void addLayout(Shell& w) {
    using layout::both;
    using layout::K;
    layout::Rows& r = w.layoutRows;
    r.fullPanels.push_back({QStringLiteral("Members"), false});
    const layout::Place places[] = {
        both("Alert", {K, K, 400, 350}),
        both("Addpoly", {K, K, 400, 400}),
        both("Panel92", {700, 380}),
        both("Pages", {5, 320, 974, 325}),
        both("LookHist", {5, 40, 974, 260}),
        both("AccessDenied", {2, 2, 984, 610}),
        // Close as narrow as Print and Amend, so that it ends inside the working area.
        both("Button9", {915, K, 60}),
        // Side by side at the row's end, "Amend" ending before "Print" starts.
        both("MemPrint", {850, K, 60}),
        both("Button529", {785, K, 60}),
        both("PanNewMem", {5, 42, 974, 610}),
        both("Label426", {130, 8}),
    };
    r.places.insert(r.places.end(), std::begin(places), std::end(places));
    const std::pair<const char*, std::vector<std::pair<int, int>>> widths[] = {
        {"ClaimGrid", {{1, 90}}},
        {"Depen", {{0, 140}, {1, 140}, {2, 90}, {5, 60}, {6, 50}, {7, 110}, {8, 90}}},
        {"ImageGrid", {{1, 160}}},
        {"NoteList", {{1, 140}, {2, 250}}},
    };
    for (const auto& [grid, cols] : widths)
        for (auto [col, width] : cols) r.columns.push_back({QString::fromLatin1(grid), col, width, width});
    for (auto [grid, col] : {std::pair{"ImageGrid", 4}, {"Depen", 9}, {"ClaimGrid", 6}, {"ImageGrid", 0}})
        r.hiddenAlways.push_back({QString::fromLatin1(grid), col, -1, -1});
    r.captions.push_back({QStringLiteral("Label426"), QStringLiteral(" /  Active    :")});
    r.captions.push_back({QStringLiteral("Button20"), QStringLiteral("History")});
    r.maxHeight21 << QStringLiteral("AllPremie") << QStringLiteral("DateJoin") << QStringLiteral("TotPrem")
                  << QStringLiteral("TypeDate") << QStringLiteral("NewDId") << QStringLiteral("NewDIni") << QStringLiteral("NewDSur");
    r.maxHeight19 << QStringLiteral("BenId") << QStringLiteral("BenName") << QStringLiteral("BenRel") << QStringLiteral("Cell")
                  << QStringLiteral("Cover") << QStringLiteral("MAdd1") << QStringLiteral("Madd2") << QStringLiteral("MCode")
                  << QStringLiteral("NrDepen") << QStringLiteral("PAdd1") << QStringLiteral("PAdd2") << QStringLiteral("PAdd3")
                  << QStringLiteral("PCode") << QStringLiteral("TelH") << QStringLiteral("TelW");
    r.heightOnly.push_back({QStringLiteral("madd3"), 19});
    r.readOnly << QStringLiteral("NrDepen") << QStringLiteral("NrADepen");
    r.largerFont << QStringLiteral("Members") << QStringLiteral("Addpoly") << QStringLiteral("Alert") << QStringLiteral("Panel92");
    r.high600Parent = QStringLiteral("LookHist");
    for (const char* f : {"Comp", "PolType", "TypeDate", "CanCode", "Marry", "Langu", "Status", "StatusDay", "Gender",
                          "Recruit", "MTitle", "MemAge", "Id"})
        r.high600 << QString::fromLatin1(f);
    r.large.push_back([&w](bool) {
        if (QWidget* l = w.client->window()->findChild<QLabel*>(QStringLiteral("Label426"))) {
            QFont f = l->font();
            f.setBold(true);
            l->setFont(f);
        }
    });
}

// The member panel with the tabs and panels that lie in its screen.
void buildMembers(Shell& w) {
    auto* members = new MembersPanel(w);
    w.provide(members);
    w.provide<MembersApi>(members);
    w.provide(new NewMemberPanel(w));
    installTabs(w, *members);
    installDocuments(w, *members);
    buildRecordParts(w, *members);

    w.targets.eachAttempt.push_back([&w, members] {
        members->NewClaim->show();
        members->NewRepat->setVisible(w.session.databasename == QLatin1String("qlm"));
    });
    w.targets.startup.push_back([&w, members] {
        const QString company = tenant::settingsFor(w.session.tenant, w.session.config).companyLabel;
        if (!company.isEmpty()) members->Label46->setText(company);
    });
}

}  // namespace

void install(Shell& w) {
    // Built when first opened (or asked for): the login shows without it.
    w.later<MembersPanel, MembersApi, NewMemberPanel, MemberHistory, NotesTab, AlertsPanel, AdditionalsPanel, ImagesPanel,
            VoicePanel, PrintRangePanel, LettersTab, MemberPost, PostApi, CardRequestPanel, DocRequestTab>([&w] { buildMembers(w); });

    w.wire(QStringLiteral("BitBtn1"), [&w] { w.get<MembersPanel>()->BitBtn1Click(); });
    w.wire(QStringLiteral("Add1"), [&w] { w.get<NewMemberPanel>()->MemAddClick(); });
    w.wire(QStringLiteral("RecordAudio1"), [&w] { w.get<VoicePanel>()->RecordAudio1Click(); });
    w.wire(QStringLiteral("Printmultiple1"), [&w] { w.get<PrintRangePanel>()->Printmultiple1Click(); });
    installTabMenus(w);

    // The voice recorder, hidden while it records, comes back to the front.
    w.timer.steps.push_back([&w] {
        MembersPanel* members = w.built<MembersPanel>();
        if (members && members->Label1610->text() == QLatin1String("Recording") && members->Panel92->isHidden()) members->Panel92->show();
    });

    addGates(w);
    addLayout(w);
    installRecords(w);
}

}  // namespace members
