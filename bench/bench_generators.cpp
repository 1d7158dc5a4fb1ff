// What the generator panel costs over a branch's link: 50 generators with
// 500,000 events among them (runs and fuel movements, a few plans and
// exchange requests). Each action runs through a proxy that adds 0, 1 and
// 20 ms of round trip and prints its median, statements and round trips
// beside the same statements sent bare over a plain connection through the
// proxy, the samples of both interleaved (program, bare, program, bare ...).
// With HVX_BENCH_STATEMENTS set, each action's statements are printed once.
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QTimeEdit>
#include <cstdio>
#include <cstdlib>

#include "ActionBench.h"
#include "BenchSupport.h"
#include "Generator.h"
#include "ListBench.h"
#include "core/Demo.h"
#include "mortuary/GenPanel.h"
#include "platform/sysinfo/SysInfo.h"
#include "platform/ui/Ui.h"
#include "shell/MainWindow.h"

namespace {

const QString kDatabase = QStringLiteral("hvxbench_generators");
const int kGenerators = 50;
const int kEvents = qEnvironmentVariableIntValue("HVX_BENCH_GEN_EVENTS") > 0 ? qEnvironmentVariableIntValue("HVX_BENCH_GEN_EVENTS") : bench::scaled(500000);

// The generators; kept between runs once they hold this scale.
void generate(db::Connection& c) {
    bench::seeded(c);
    if (bench::holds(c, {{"generat", kGenerators}, {"genevent", kEvents}, {"genserv", 0}, {"geninsp", 0}},
                    QStringLiteral("%1 generators and %2 events").arg(kGenerators).arg(kEvents)))
        return;
    c.exec(QStringLiteral("insert into generat (assetnr, branch, fuelatbr, fuelingen, runmin, laststart, nextauth) "
                          "select concat('GEN-', lpad(seq, 4, '0')), elt(1 + seq mod 5, 'Borelo', 'Castry', 'Gorvik', 'Davelo', 'Head Office'), "
                          "500, 10000, 600000, '1970-01-01', 1 from seq_1_to_%1")
               .arg(kGenerators));
    // Runs and fuel movements in the main, every hundredth a plan or an exchange request.
    c.exec(QStringLiteral("insert into genevent (generat, genwhat, starttime, endtime, curtime, genuser, avrun, quan, gennote) "
                          "select 1 + e.seq mod %1, elt(1 + (e.seq div %1) mod 100, %3), now() - interval e.seq minute, "
                          "now() - interval e.seq minute + interval 90 minute, now(), 'Bench', 60, '20', '' from seq_1_to_%2 e")
               .arg(kGenerators)
               .arg(kEvents)
               .arg([] {
                   QStringList kinds;
                   for (int i = 0; i < 100; ++i)
                       kinds << (i == 98 ? QStringLiteral("'FUEL PLAN'") : i == 99 ? QStringLiteral("'FUEL EXCH'")
                                 : i % 3 == 0 ? QStringLiteral("'RUN'") : i % 3 == 1 ? QStringLiteral("'FUEL GEN'") : QStringLiteral("'FUEL BRA'"));
                   return kinds.join(QLatin1Char(','));
               }()));
    c.exec(QStringLiteral("insert into genserv (servrep, generat, servdate, servby, `user`, donedate, part1, am1, runmin) "
                          "select if(seq mod 2, 'Serv', 'Reps'), 1 + seq mod %1, current_date - interval seq day, 'Bench Motors', 'Bench', now(), "
                          "'Oil filter', '1', 1000 from seq_1_to_5000")
               .arg(kGenerators));
    c.exec(QStringLiteral("analyze table generat, genevent, genserv"));
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    bench::Stage stage = bench::stage(kDatabase, generate);
    if (!stage.window) return 1;
    MainWindow& w = *stage.window;
    GenPanel& p = *w.get<GenPanel>();
    p.Messages2Click();
    int next = 0;
    auto row = [&] { return 1 + (next++ * 7) % kGenerators; };
    int chosen = 1;

    bench::Action pick{"pick a generator", 10, [&] { chosen = row(); }, [&] {
                           p.sg27SelectCell(1, chosen);
                           if (p.Panel117->isHidden()) std::abort();
                       }};
    // The end of a run: the generator picked and the run panel filled untimed.
    bench::Action runEnd{"end of a run", 20,
                         [&] {
                             p.sg27SelectCell(1, 1);
                             p.Button285Click();
                             const QDateTime start = sysinfo::now().addSecs(-3600);
                             p.dt112->setDate(start.date());
                             p.dt113->setTime(start.time());
                             p.Edit650->setText(QStringLiteral("A-%1").arg(next++));
                         },
                         [&] {
                             p.Button284Click();
                             if (p.Label1824->text() != QLatin1String("Start generator ?")) std::abort();
                         }};
    bench::Action fuel{"fuel into the generator", 20,
                       [&] {
                           p.sg27SelectCell(1, 2);
                           p.Button287Click();
                           p.Edit508->setText(QStringLiteral("5"));
                       },
                       [&] {
                           p.Button288Click();
                           if (!p.Panel119->isHidden()) std::abort();
                       }};
    bench::Action auth{"next auth", 30, [&] { p.ComboBox206->setCurrentIndex(row() - 1); }, [&] {
                           p.Button486Click();
                           if (p.Edit654->text().toInt() <= 0) std::abort();
                       }};
    bench::Action services{"service list", 20, [&] { p.sg27SelectCell(1, row()); }, [&] {
                               p.Button489Click();
                               if (p.Panel156->isHidden()) std::abort();
                           }};
    bench::ActionBench{kDatabase, 26}.measureAll({&pick, &runEnd, &fuel, &auth, &services}, stage);
    bench::measureLists({{"list: generator pick (its events)", 10, [&] { chosen = row(); }, [&] { p.sg27SelectCell(1, chosen); }}}, w,
                        *stage.proxy, *stage.admin, kDatabase);
    return 0;
}
