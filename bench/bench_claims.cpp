// What the claims cost over a branch's link: the member's Claims tab, the
// register's five lists, a new claim's save and a notification's save, on
// 500 000 claims and 200 000 notifications of 20 branches. Each action runs
// through a proxy that adds 0, 1 and 20 ms of round trip and prints its
// median, statements and round trips beside the same statements sent bare,
// samples interleaved, and the rows the server read by whole-table scans.
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QRadioButton>
#include <cstdio>
#include <cstdlib>

#include "ActionBench.h"
#include "BenchSupport.h"
#include "Generator.h"
#include "funerals/ClaimNotPanel.h"
#include "funerals/ClaimPanel.h"
#include "funerals/Claims.h"
#include "members/Api.h"
#include "platform/db/Db.h"
#include "platform/sysinfo/SysInfo.h"
#include "platform/ui/Ui.h"
#include "shell/MainWindow.h"

namespace {

const QString kDatabase = QStringLiteral("hvxbench_claims");
constexpr int kBranches = 20;
const int kClaims = bench::scaled(500000), kNotes = bench::scaled(200000);
const QString kMember = QStringLiteral("00777777");

void generate(db::Connection& c) {
    bench::seeded(c);
    bench::branches(c, kBranches, true);
    if (c.query(QStringLiteral("select 1 from lededata where lidno = ?"), {kMember}).empty())
        c.exec(QStringLiteral("insert into lededata (lidno, ini, sur, idno, status, datadr, lidtipe, orgid, premie, initialpayment) "
                              "values (?, 'TJ', 'Mokoena', '8001015009087', 3, '2015-01-01', 1, 1, 100, 100)"),
               {kMember});
    if (!bench::holds(c, {{"claims", kClaims}, {"claimnotify", 0}}, QStringLiteral("%1 claims and %2 notifications").arg(kClaims).arg(kNotes)))
        bench::claims(c, kClaims, kNotes, kBranches);
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    bench::Stage stage = bench::stage(kDatabase, generate);
    if (!stage.window) return 1;
    auto& admin = stage.admin;
    MainWindow& w = *stage.window;
    MembersApi& m = *w.get<MembersApi>();
    m.showPanel();
    m.openMember(kMember);
    ClaimDet& det = *w.get<ClaimDet>();
    ClaimPan& pan = *w.get<ClaimPan>();
    ClaimNot& note = *w.get<ClaimNot>();

    std::vector<bench::Action> actions;
    actions.push_back({"Claims tab (a member)", 20, [&] { m.setClaimsLoaded(false); }, [&] { det.ClaimsEnter(); }});
    pan.Claims1Click();
    QRadioButton* radios[] = {pan.ClaimWait, pan.ClaimAcc, pan.ClaimComp, pan.ClaimSett, pan.ClaimAll};
    const char* names[] = {"register Waiting", "register Accepted", "register Completed", "register Settled", "register All"};
    for (int i = 0; i < 5; ++i) {
        QRadioButton* b = radios[i];
        actions.push_back({names[i], 15, [] {}, [&pan, b] {
                               b->click();
                               if (pan.ClaimsGrid->cell(0, 1).isEmpty()) std::abort();
                           }});
    }
    // The save alone: counter, claim, the policy row with its dependants, movement.
    claims::Claim k;
    k.lidno = kMember;
    k.claimDate = k.dateOfDeath = k.approvalDate = k.effectiveDate = sysinfo::today();
    k.deceasedIni = QStringLiteral("TJ");
    k.deceasedSur = QStringLiteral("Mokoena");
    k.deceasedId = QStringLiteral("8001015009087");
    k.status = QStringLiteral("Accepted");
    k.relate = QStringLiteral("Main Member");
    k.claimAmount = k.funeralAmount = k.grocery = k.settled = QStringLiteral("0");
    claims::Deceased d;
    d.relate = k.relate;
    d.policy = m.currentPolicy();
    d.previousStatus = 3;
    actions.push_back({"new claim (main member)", 20, [] {}, [&] {
                           if (!claims::add(w.db(), w.session, k, d).counted) std::abort();
                       }});
    // A notification picked and saved again (an update; no list in front).
    const QString picked = admin->query(QStringLiteral("select tranid from claimnotify where Accepted = '0' limit 1")).first().str(u"tranid");
    actions.push_back({"notification save", 20,
                       [&] {
                           note.ClaimNotification1Click();
                           if (auto* list = w.get<ClaimNotif>()) list->hide();
                           const db::Result r = w.db().query(QStringLiteral("select * from claimnotify where tranid = ?"), {picked});
                           note.load(r.first());
                       },
                       // Through the shell's guard, as its button runs it: the rights are read once for the press.
                       [&] { w.guard("SaveNotClick", [&] { note.SaveNotClick(); }); }});
    bench::ActionBench{kDatabase, 34}.measureAll(actions, stage);
    return 0;
}
