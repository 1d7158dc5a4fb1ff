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
#include "DelayProxy.h"
#include "core/Demo.h"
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
constexpr int kBranches = 20, kClaims = 500000, kNotes = 200000;
const QString kMember = QStringLiteral("00777777");

void generate(db::Connection& c) {
    demo::seedDemo(c);
    c.exec(QStringLiteral("update users set Expire = '2099/01/01', LoggedOn = 'N'"));
    const int have = int(c.query(QStringLiteral("select count(*) as n from branch")).first().toInt(u"n"));
    for (int b = have + 1; b <= kBranches; ++b)
        c.exec(QStringLiteral("insert into branch (branchname, funbr) values (?, 'Y')"), {QStringLiteral("Branch %1").arg(b, 2, 10, QLatin1Char('0'))});
    if (c.query(QStringLiteral("select 1 from lededata where lidno = ?"), {kMember}).empty())
        c.exec(QStringLiteral("insert into lededata (lidno, ini, sur, idno, status, datadr, lidtipe, orgid, premie, initialpayment) "
                              "values (?, 'TJ', 'Mokoena', '8001015009087', 3, '2015-01-01', 1, 1, 100, 100)"),
               {kMember});
    if (c.query(QStringLiteral("select count(*) as n from claims")).first().toInt(u"n") < kClaims) {
        std::printf("Generating %d claims and %d notifications ...\n", kClaims, kNotes);
        std::fflush(stdout);
        c.exec(QStringLiteral("truncate table claims"));
        c.exec(QStringLiteral("truncate table claimnotify"));
        // Numbers run per branch: every branch has its own 1, 2, 3 ...
        c.exec(QStringLiteral("insert into claims (LidNo, ClaimNr, ClaimDate, DateOfDeath, DeceasedIni, DeceasedSur, DeceasedId, ClaimStatus, "
                              "ClaimSettled, cashfuneral, paid, Grocery, ClaimAmount, FuneralAmount, claimuser, claimdone) "
                              "select lpad(s.seq div 3, 8, '0'), s.seq div %2, date(now()) - interval (s.seq % 900) day, "
                              "date(now()) - interval (s.seq % 900) day, 'AB', concat('Deceased ', s.seq), lpad(s.seq, 13, '0'), "
                              "elt(1 + s.seq % 40, 'Waiting', 'Accepted', 'InValid', "
                              "'Completed', 'Completed', 'Completed', 'Completed', 'Completed', 'Completed', 'Completed', "
                              "'Completed', 'Completed', 'Completed', 'Completed', 'Completed', 'Completed', 'Completed', "
                              "'Completed', 'Completed', 'Completed', 'Completed', 'Completed', 'Completed', 'Completed', "
                              "'Completed', 'Completed', 'Completed', 'Completed', 'Completed', 'Completed', 'Completed', "
                              "'Completed', 'Completed', 'Completed', 'Completed', 'Completed', 'Completed', 'Completed', "
                              "'Completed', 'Completed'), if(s.seq % 50 = 0, '1', '0'), '0', 'Y', '0', '5000', '0', 'Bench', now() "
                              "from seq_1_to_%1 s")
                   .arg(kClaims)
                   .arg(kBranches));
        c.exec(QStringLiteral("insert into claimnotify (BranchClaim, DateDeath, LidNo, Deceased, CauseDeath, Relation, CheckList, Accepted, "
                              "`User`, branch, datedone, claimtype) "
                              "select concat('BC', s.seq), date(now()) - interval (s.seq % 900) day, lpad(s.seq div 2, 8, '0'), "
                              "concat('Deceased ', s.seq), 'Natural Causes', '0', '111111111111111111', if(s.seq % 100 = 0, '0', '1'), "
                              "'Bench', concat('Branch ', lpad(1 + s.seq % %2, 2, '0')), now() - interval (s.seq % 900) day, 'Funeral' "
                              "from seq_1_to_%1 s")
                   .arg(kNotes)
                   .arg(kBranches));
        c.exec(QStringLiteral("analyze table claims, claimnotify"));
    }
}

void measure(const bench::Action& a, bench::DelayProxy& proxy, db::Connection& admin, double rtt) {
    bench::ActionBench{kDatabase, 34, true}.measure(a, proxy, admin, rtt);
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    bench::unattended();
    auto admin = bench::database(kDatabase, false);
    generate(*admin);
    admin->exec(QStringLiteral("set global log_output = 'NONE'"));
    admin->exec(QStringLiteral("set global general_log = 1"));
    const db::Settings server = bench::server();
    bench::DelayProxy proxy(server.host.toStdString(), std::uint16_t(server.port));
    const QString folder = bench::folder(kDatabase, proxy.port());
    sysinfo::setAdapterAddress(QStringLiteral("AA-BB-CC-DD-EE-01"));
    auto window = bench::loggedIn(folder, kDatabase);
    if (!window) return 1;
    MainWindow& w = *window;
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
                       [&] { note.SaveNotClick(); }});
    const std::string only = qEnvironmentVariable("HVX_BENCH_ONLY").toStdString();
    for (double rtt : {0.0, 1.0, 20.0})
        for (const bench::Action& a : actions)
            if (only.empty() || a.name.find(only) != std::string::npos) measure(a, proxy, *admin, rtt);
    return 0;
}
