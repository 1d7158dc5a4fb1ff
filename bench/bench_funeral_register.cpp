// What the arrangement register costs over a branch's link: the six period
// lists (head office and a branch), reopening an arrangement, cancelling an
// authorisation with its returns, and a special-order coffin, on a million
// arrangements of 20 branches over two years (one back, one ahead). Each
// action runs through a proxy that adds 0, 1 and 20 ms of round trip and
// prints its median, statements and round trips beside the same statements
// sent bare, samples interleaved, and the rows the server read by scanning
// whole tables (a full scan of the arrangements would show a million).
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QRadioButton>
#include <cstdio>
#include <cstdlib>

#include "ActionBench.h"
#include "BenchSupport.h"
#include "DelayProxy.h"
#include "ListBench.h"
#include "core/Demo.h"
#include "funerals/ArrangePanel.h"
#include "funerals/Register.h"
#include "funerals/Schedule.h"
#include "platform/sysinfo/SysInfo.h"
#include "platform/ui/Ui.h"
#include "shell/MainWindow.h"

namespace {

const QString kDatabase = QStringLiteral("hvxbench_register");
constexpr int kBranches = 20, kFunerals = 1000000;

void generate(db::Connection& c) {
    demo::seedDemo(c);
    c.exec(QStringLiteral("update users set Expire = '2099/01/01', LoggedOn = 'N'"));
    if (c.query(QStringLiteral("select count(*) as n from funeral")).first().toInt(u"n") >= kFunerals) return;
    std::printf("Generating %d arrangements ...\n", kFunerals);
    std::fflush(stdout);
    c.exec(QStringLiteral("truncate table funeral"));
    const int have = int(c.query(QStringLiteral("select count(*) as n from branch")).first().toInt(u"n"));
    for (int b = have + 1; b <= kBranches; ++b)
        c.exec(QStringLiteral("insert into branch (branchname, nextrec) values (?, 1)"), {QStringLiteral("Branch %1").arg(b, 2, 10, QLatin1Char('0'))});
    // Two years of funerals, a year back and a year ahead, about 1 370 a day.
    c.exec(QStringLiteral("insert into funeral (MortNo, Branch, bodytag, DateRec, DecName, DecId, FunType, MemType, ReportName, ReportPhone, "
                          "ChurchToGrave, LowerDate, Coffin, CofCost, AuthNo, `user`, datedone) "
                          "select s.seq, b.branchname, concat(left(b.branchname, 2), lpad(s.seq, 7, '0')), "
                          "date(now()) - interval 365 day + interval (s.seq div 20 % 730) day, concat('Deceased ', s.seq), lpad(s.seq, 13, '0'), "
                          "'Cash Funeral', 'Economy', 'Reporter', '0825550000', "
                          "date(now()) - interval 365 day + interval (s.seq div 20 % 730) day + interval (s.seq % 660) minute + interval 7 hour, "
                          "date(now()) - interval 365 day + interval (s.seq div 20 % 730) day, 'Pine Casket', '1850.00', "
                          "if(s.seq % 3 = 0, concat('A', s.seq), null), 'Bench', now() "
                          "from seq_1_to_%1 s join (select branchname, row_number() over (order by tranid) - 1 as n from branch "
                          "order by tranid limit %2) b on b.n = s.seq % %2")
               .arg(kFunerals)
               .arg(kBranches));
    c.exec(QStringLiteral("analyze table funeral"));
}

// The goods a cancel puts back, at every branch.
void generateStock(db::Connection& c) {
    if (!c.query(QStringLiteral("select 1 from stock where StockCode = 'CF900' limit 1")).empty()) return;
    const QString branches = QStringLiteral("(select branchname from branch order by tranid limit %1) b").arg(kBranches);
    c.exec(QStringLiteral("insert into stock (StockCode, Branch, Description, OnHand, SellPrice, Creator) "
                          "select concat('ST', lpad(k.seq, 4, '0')), b.branchname, concat('Stock model ', k.seq), 1000, '4500', 'Bench' "
                          "from seq_1_to_300 k cross join ") + branches);
    c.exec(QStringLiteral("insert into stock (StockCode, Branch, Description, OnHand, SellPrice, Creator) "
                          "select g.code, b.branchname, g.d, 1000000, '4500', 'Bench' from (select 'CF900' as code, 'Bench Casket' as d "
                          "union all select 'PR900', 'Programmes 100' union all select 'W20079', 'Wooden Cross' "
                          "union all select 'FR900', 'Roses' union all select 'SH900', 'Shroud White' union all select 'BL900', 'BLANKETS') g "
                          "cross join ") + branches);
    c.exec(QStringLiteral("analyze table stock"));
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
    generateStock(*admin);
    admin->exec(QStringLiteral("set global log_output = 'NONE'"));
    admin->exec(QStringLiteral("set global general_log = 1"));
    const db::Settings server = bench::server();
    bench::DelayProxy proxy(server.host.toStdString(), std::uint16_t(server.port));
    const QString folder = bench::folder(kDatabase, proxy.port());
    sysinfo::setAdapterAddress(QStringLiteral("AA-BB-CC-DD-EE-01"));
    auto window = bench::loggedIn(folder, kDatabase);
    if (!window) return 1;
    MainWindow& w = *window;
    w.get<FunRegister>()->ViewArrangements1Click();
    FunRegister& r = *w.get<FunRegister>();
    ViewArrange& v = *w.get<ViewArrange>();
    const QString headOffice = w.session.UserBranch;
    const QString branch = admin->query(QStringLiteral("select branchname from branch order by tranid limit 4, 1")).first().str(u"branchname");

    std::vector<bench::Action> actions;
    QRadioButton* radios[] = {r.Pastweek, r.PastMonth, r.AllPast, r.NextWeek, r.NextMonth, r.NextAll};
    const char* names[] = {"Last Week", "Last Month", "All Past", "Next Week", "Next Month", "All Future"};
    for (const bool all : {true, false})
        for (int i = 0; i < 6; ++i) {
            QRadioButton* b = radios[i];
            const QString who = all ? headOffice : branch;
            actions.push_back({std::string(names[i]) + (all ? " (all branches)" : " (a branch)"), 15,
                               [&w, who] { w.session.UserBranch = who; },
                               [&r, b] {
                                   b->click();
                                   if (r.FunGrid->cell(0, 1).isEmpty()) std::abort();
                               }});
        }

    // A row of the branch, authorised and posted, with the goods it took.
    auto authorised = [&] {
        admin->exec(QStringLiteral("insert into funeral (DecName, LidNo, Branch, ChurchToGrave, FunType, Coffin, ProgType, ProgAmount, FlowerDesc, "
                                   "Shroud, Blanket, CrossCost, authno, stockdone) values ('Bench Deceased', '00000001', ?, now(), 'Cash Funeral', "
                                   "'Bench Casket', 'Programmes 100', '50', 'Roses', 'Shroud White', '1', '250.00', 'A1', 'Y')"),
                    {branch});
        return qlonglong(admin->lastInsertId());
    };
    const qlonglong shown = authorised();
    actions.push_back({"reopening an arrangement", 20, [&] { w.session.UserBranch = headOffice; }, [&] {
                           if (!v.FunGridSelectCell(shown)) std::abort();
                       }});
    actions.push_back({"authorisation cancel (6 returns)", 20,
                       [&] {
                           w.session.UserBranch = QStringLiteral("Head Office");
                           if (!v.FunGridSelectCell(authorised())) std::abort();
                           r.Button384Click();
                           v.Memo16->setPlainText(QStringLiteral("Bench"));
                       },
                       [&] {
                           r.Button386Click();
                           if (v.Label2065->text().isEmpty()) std::abort();
                       }});
    actions.push_back({"special-order coffin", 20,
                       [&] {
                           w.session.UserBranch = QStringLiteral("Head Office");
                           r.Button389Click();
                           r.Edit595->setText(QStringLiteral("Oak casket, brass handles"));
                           r.Edit596->setText(QStringLiteral("4500.00"));
                           r.ComboBox168->setCurrentText(QStringLiteral("Castry"));
                       },
                       [&] {
                           r.Button390Click();
                           if (!r.Label2086->text().startsWith(QStringLiteral("Special order "))) std::abort();
                       }});
    // HVX_BENCH_ONLY: only the actions whose name holds this text.
    const std::string only = qEnvironmentVariable("HVX_BENCH_ONLY").toStdString();
    for (double rtt : {0.0, 1.0, 20.0})
        for (const bench::Action& a : actions)
            if (only.empty() || a.name.find(only) != std::string::npos) measure(a, proxy, *admin, rtt);
    // The daily schedule's "Next Week": every funeral of a branch from today on.
    FunSchedule& schedule = *w.get<FunSchedule>();
    bench::measureLists({{"list: schedule Next Week (a branch's future)", 5,
                          [&] {
                              w.session.UserBranch = headOffice;
                              schedule.Panel132->show();
                              for (auto [box, on] : {std::pair{schedule.CheckBox450, true}, std::pair{schedule.CheckBox451, false}}) {
                                  const QSignalBlocker quiet(box);
                                  box->setChecked(on);
                              }
                              schedule.ComboBox148->setCurrentIndex(schedule.ComboBox148->findText(QStringLiteral("Borelo")));
                          },
                          [&] { schedule.Button330Click(); }}},
                        w, proxy, *admin, kDatabase);
    return 0;
}
