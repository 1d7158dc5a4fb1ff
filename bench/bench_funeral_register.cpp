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
#include <utility>
#include <vector>

#include "ActionBench.h"
#include "BenchSupport.h"
#include "Generator.h"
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
constexpr int kBranches = 20;
const int kFunerals = bench::scaled(1000000);

void generate(db::Connection& c) {
    bench::seeded(c);
    bench::branches(c, kBranches);
    if (!bench::holds(c, {{"funeral", kFunerals}}, QStringLiteral("%1 arrangements").arg(kFunerals))) bench::arrangements(c, {.count = kFunerals, .aroundToday = true});
    // The goods a cancel puts back, at every branch.
    if (c.query(QStringLiteral("select 1 from stock where StockCode = 'CF900' limit 1")).empty()) bench::branchGoods(c, kBranches);
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    bench::Stage stage = bench::stage(kDatabase, generate);
    if (!stage.window) return 1;
    auto& admin = stage.admin;
    MainWindow& w = *stage.window;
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
    // The row a sample cancels, and the cancel undone as the program's run
    // found it: the authorisation standing and posted, the branch's goods
    // as many as before the returns.
    qlonglong cancelled = 0;
    std::vector<std::pair<qlonglong, qlonglong>> onHand;
    auto cancelUndone = [&] {
        admin->exec(QStringLiteral("update funeral set authcan = null, authcanwho = null, authcanwhen = null, authcanres = null, "
                                   "stockdone = 'Y' where tranid = ?"),
                    {cancelled});
        for (const auto& [tranid, n] : onHand) admin->exec(QStringLiteral("update stock set OnHand = ? where tranid = ?"), {n, tranid});
    };
    actions.push_back({"authorisation cancel (6 returns)", 20,
                       [&] {
                           w.session.UserBranch = QStringLiteral("Head Office");
                           cancelled = authorised();
                           onHand.clear();
                           for (const db::Row& g : admin->query(QStringLiteral("select tranid, OnHand from stock where Branch = ? and "
                                                                               "Creator = 'Bench' and StockCode not like 'ST%'"),
                                                                {branch}))
                               onHand.emplace_back(g.toInt(u"tranid"), g.toInt(u"OnHand"));
                           if (!v.FunGridSelectCell(cancelled)) std::abort();
                           r.Button384Click();
                           v.Memo16->setPlainText(QStringLiteral("Bench"));
                       },
                       [&] {
                           r.Button386Click();
                           if (v.Label2065->text().isEmpty()) std::abort();
                       },
                       cancelUndone});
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
    bench::ActionBench{kDatabase, 34}.measureAll(actions, stage);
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
                        w, *stage.proxy, *stage.admin, kDatabase);
    return 0;
}
