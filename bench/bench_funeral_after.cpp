// What follows an arrangement costs over a branch's link: the daily schedule
// of a branch for the coming and the past week, the workshop's update, the
// branch's acknowledgement, an authorisation number, the management
// comment, the tracked kilometres and the two printouts, on a million
// arrangements of 20 branches over two years (one back, one ahead), each leg
// estimated on most of them. Each action runs through a proxy that adds 0, 1
// and 20 ms of round trip and prints its median, statements and round trips
// beside the same statements sent bare, samples interleaved, and the rows the
// server read by scanning whole tables.
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <cstdio>
#include <cstdlib>

#include "ActionBench.h"
#include "BenchSupport.h"
#include "Generator.h"
#include "funerals/ArrangePanel.h"
#include "funerals/Confirmation.h"
#include "funerals/Register.h"
#include "funerals/Schedule.h"
#include "funerals/TrackedKm.h"
#include "funerals/Workshop.h"
#include "platform/print/Printers.h"
#include "platform/sysinfo/SysInfo.h"
#include "platform/ui/Ui.h"
#include "shell/MainWindow.h"

namespace {

const QString kDatabase = QStringLiteral("hvxbench_after");
constexpr int kBranches = 20;
const int kFunerals = bench::scaled(1000000);

void generate(db::Connection& c) {
    bench::seeded(c);
    bench::branches(c, kBranches);
    if (!bench::holds(c, {{"funeral", kFunerals}}, QStringLiteral("%1 arrangements").arg(kFunerals))) bench::arrangements(c, {.count = kFunerals, .aroundToday = true});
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
    ViewArrange& v = *w.get<ViewArrange>();
    FunSchedule& s = *w.get<FunSchedule>();
    FunWorkshop& k = *w.get<FunWorkshop>();
    FunTrackedKm& t = *w.get<FunTrackedKm>();
    FunPrintouts& p = *w.get<FunPrintouts>();
    // The printouts draw into recordings: the bench counts the database's share.
    print::setPrinterListForTests(QStringList{QStringLiteral("Receipt"), QStringLiteral("Report")}, QStringLiteral("Report"));
    print::Recorder recorder;
    const QString branch = QStringLiteral("Borelo");
    const qlonglong row = admin->query(QStringLiteral("select max(tranid) as t from funeral where Branch = ?"), {branch}).first().toInt(u"t");
    if (!v.FunGridSelectCell(row)) return 1;

    std::vector<bench::Action> actions;
    for (const bool next : {true, false})
        actions.push_back({next ? "schedule, a branch's next week" : "schedule, a branch's past week", 15,
                           [&, next] {
                               s.Panel132->show();
                               s.ComboBox148->setCurrentText(branch);
                               s.CheckBox450->setChecked(next);
                           },
                           [&] {
                               s.Button330Click();
                               if (s.sg101->cell(0, 1).isEmpty()) std::abort();
                           }});
    auto as = [&w](const char* b) { w.session.UserBranch = QString::fromLatin1(b); };
    // A write that is made once only finds its row unwritten again, before
    // the program's run and before the bare side sends what that run sent.
    auto unwritten = [&, row](const char* columns) {
        return [&, row, columns] { admin->exec(QStringLiteral("update funeral set %1 where tranid = ?").arg(QLatin1String(columns)), {row}); };
    };
    const auto unacknowledged = unwritten("bookackuser = null, bookackdate = null");
    const auto noExMun = unwritten("exmunuser = null, exmunwhen = null, exmunauth = null");
    // The funeral as it stood before the workshop's save, put back before the
    // bare side sends that save's statements; the next save opens it again.
    bench::KeptRows beforeWorkshop;
    actions.push_back({"workshop update", 20,
                       [&] {
                           as("Workshop");
                           if (!v.FunGridSelectCell(row)) std::abort();   // opened as it stands, the last save put back
                           v.findChild<QLineEdit*>(QStringLiteral("Edit549"))->setText(QString::number(std::rand()));
                           beforeWorkshop = bench::KeptRows(*admin, QStringLiteral("funeral"), QStringLiteral("tranid = ?"), {row});
                       },
                       [&] { k.Button355Click(); }, [&] { beforeWorkshop.putBack(*admin); }});
    actions.push_back({"acknowledgement", 20,
                       [&] {
                           as("Borelo");
                           unacknowledged();
                           k.Label1998->clear();
                           k.CheckBox465->setChecked(true);
                       },
                       [&] {
                           k.Button354Click();
                           if (k.Label1998->text().isEmpty()) std::abort();
                       },
                       unacknowledged});
    actions.push_back({"Ex Mun authorisation", 20,
                       [&] {
                           as("Workshop");
                           noExMun();
                           v.findChild<QLineEdit*>(QStringLiteral("Edit143"))->setText(QStringLiteral("EX77"));
                       },
                       [&] { k.Button375Click(); },
                       noExMun});
    // A management user (hvx.conf's default list) writes the comment.
    actions.push_back({"management comment", 20,
                       [&] {
                           w.session.UserName = QStringLiteral("Tobi Varnell");
                           v.Memo20->setPlainText(QString::number(std::rand()));
                       },
                       [&] { k.Button435Click(); }});
    actions.push_back({"tracked kilometres (3 legs)", 20,
                       [&] {
                           for (int i : {0, 1, 6}) {
                               t.legs[size_t(i)].filled->setChecked(true);
                               t.legs[size_t(i)].odo1->setText(QString::number(std::rand()));
                           }
                       },
                       [&] { t.Button218Click(); }});
    actions.push_back({"confirmation (two copies)", 20, [&] { recorder.jobs.clear(); },
                       [&] {
                           p.Button62Click();
                           if (recorder.jobs.size() != 2) std::abort();
                       }});
    actions.push_back({"quote (two pages)", 20, [&] { recorder.jobs.clear(); },
                       [&] {
                           p.QuoteClick();
                           if (recorder.jobs.size() != 2) std::abort();
                       }});
    bench::ActionBench{kDatabase, 34}.measureAll(actions, stage);
    return 0;
}
