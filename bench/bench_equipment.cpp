// What the mortuary's equipment costs over a branch's link: the lowering
// device list, a temperature reading's save, the temperature and water
// charts, and a coffin inspection's load and save, on 1 000 000 readings of
// 20 sites and the coffins of 20 branches. Each action runs through a proxy
// that adds 0, 1 and 20 ms of round trip and prints its median, statements
// and round trips beside the same statements sent bare, samples interleaved.
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <cstdio>
#include <cstdlib>

#include "ActionBench.h"
#include "BenchSupport.h"
#include "Generator.h"
#include "mortuary/CoffinInspPanel.h"
#include "mortuary/LowerPanel.h"
#include "mortuary/MortTempPanel.h"
#include "platform/db/Db.h"
#include "platform/ui/Ui.h"
#include "shell/MainWindow.h"

namespace {

const QString kDatabase = QStringLiteral("hvxbench_equipment");
// Coffin branches, casket codes in each, and unsold items of each code. The arithmetic in
// generate() relies on kCodes * kItems being divisible by 3.
constexpr int kBranches = 20, kCodes = 25, kItems = 6;
const int kReadings = bench::scaled(1000000);

// Pads the number to two digits, so 7 gives "Coffin Branch 07". The deletes in generate() match on
// this prefix, and main picks its branch by the same name.
QString branchName(int b) { return QStringLiteral("Coffin Branch %1").arg(b, 2, 10, QLatin1Char('0')); }

// The count of readings alone decides whether anything is generated: once morttemp holds enough
// rows, the devices, stock and coffins are left as they are too. After a change to any of these
// inserts, morttemp has to be emptied for it to take effect.
void generate(db::Connection& c) {
    bench::seeded(c);
    if (c.query(QStringLiteral("select count(*) as n from morttemp")).first().toInt(u"n") < kReadings) {
        std::printf("Generating %d readings, %d branches' coffins and 200 devices ...\n", kReadings, kBranches);
        std::fflush(stdout);
        // A smaller set from an earlier run is dropped first, so its rows do not mix with the new
        // ones.
        c.exec(QStringLiteral("truncate table morttemp"));
        // Twenty sites, a reading every few minutes of each over the last years; Borelo is the first.
        c.exec(QStringLiteral("insert into morttemp (`user`, `date`, branch, temp, temptime, surgep, waterm, waterm2) "
                              "select 'Bench', t, site, format(-1 + (s.seq % 70) / 10, 1), t, 'All 4 lights are on', 100000 + s.seq div 20, "
                              "5000 + s.seq div 40 from (select seq, now() - interval (s.seq div 20) * 55 minute as t, "
                              "if(s.seq % 20 = 0, 'Borelo', concat('Site ', s.seq % 20)) as site from seq_1_to_%1 s) s")
                   .arg(kReadings));
        c.exec(QStringLiteral("truncate table lowerdev"));
        // Device LD-0001 was serviced yesterday and LD-0200 200 days ago. The previous service
        // lies 180 days before that, as the interval covers the whole sum seq + 180.
        c.exec(QStringLiteral("insert into lowerdev (devid, branch, lastserv, servdate, Prevserv) select concat('LD-', lpad(seq, 4, '0')), "
                              "concat('Site ', seq % 20), seq % 40, curdate() - interval seq day, curdate() - interval seq + 180 day from seq_1_to_200"));
        // Limited to the generated branches, so that other stock in the database stays.
        c.exec(QStringLiteral("delete from stock where StockCode like 'CF%' and Branch like 'Coffin Branch%'"));
        c.exec(QStringLiteral("delete from stockitem where branch like 'Coffin Branch%'"));
        for (int b = 1; b <= kBranches; ++b) {
            // Branches are not deleted above, so a name already present must not be inserted a
            // second time.
            c.exec(QStringLiteral("insert into branch (branchname, funbr) select ?, 'Y' from dual where not exists "
                                  "(select 1 from branch where branchname = ?)"),
                   {branchName(b), branchName(b)});
            // The quantity on hand is kItems + 1 = 7, one more than the six unsold items that the
            // next insert leaves for each code.
            c.exec(QStringLiteral("insert into stock (StockCode, Branch, Description, OnHand) select concat('CF', lpad(seq, 3, '0')), ?, "
                                  "concat('Casket model ', seq), %1 from seq_1_to_%2")
                       .arg(kItems + 1)
                       .arg(kCodes),
                   {branchName(b)});
            // 25 * 6 * 4 / 3 gives 200 items, eight for each code. Every fourth is sold, which
            // takes two of those eight and leaves six. The dash keeps item numbers of different
            // branches apart: B1-11 and B11-1.
            c.exec(QStringLiteral("insert into stockitem (stockcode, branch, itemnr, used) select concat('CF', lpad(1 + seq % %1, 3, '0')), ?, "
                                  "concat(?, '-', seq), if(seq % 4 = 0, 'sold', null) from seq_1_to_%2")
                       .arg(kCodes)
                       .arg(kCodes * kItems * 4 / 3),
                   {branchName(b), QStringLiteral("B%1").arg(b)});
        }
        c.exec(QStringLiteral("analyze table morttemp, lowerdev, stock, stockitem"));
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // generate() runs against this database before the window's panels are used. Without a window
    // there is nothing to measure and the run ends with 1.
    bench::Stage stage = bench::stage(kDatabase, generate);
    if (!stage.window) return 1;
    MainWindow& w = *stage.window;
    LowerPan& lower = *w.get<LowerPan>();
    MortTempPan& temp = *w.get<MortTempPan>();
    CoffinInspPan& coffins = *w.get<CoffinInspPan>();

    std::vector<bench::Action> actions;
    // The set-up is empty because listing the devices changes nothing that the next sample depends
    // on. The check looks at the first row below the heading.
    actions.push_back({"device list (200)", 15, [] {}, [&] {
                           lower.LoweringDevices1Click();
                           if (lower.LowerGrid->cell(0, 1).isEmpty()) std::abort();
                       }});
    // Opens the temperature panel once, outside the measurements, for the reading and chart
    // actions that follow.
    temp.MortuaryTemp1Click();
    actions.push_back({"reading save", 20,
                       [&] {
                           // All entries are filled in again for each sample, whatever the save
                           // before it left in the fields.
                           temp.ComboBox63->setEditText(QStringLiteral("Borelo"));
                           temp.Edit328->setText(QStringLiteral("3.5"));
                           temp.ComboBox156->setEditText(QStringLiteral("All 4 lights are on"));
                           temp.ComboBox156Change();
                           temp.Edit637->setText(QStringLiteral("1 234567"));
                       },
                       [&] {
                           temp.Button141Click();
                           if (temp.Label1671->text() != QLatin1String("Saved")) std::abort();
                       }});
    // Borelo holds one reading in twenty, 50 000 at full scale. Selecting it belongs to the
    // set-up, and the measured step calls the handler directly.
    actions.push_back({"temperature chart ==", 15, [&] { temp.combobox62->setCurrentIndex(temp.combobox62->findText(QStringLiteral("Borelo"))); },
                       [&] { temp.combobox62Change(); }});
    // The set-up draws the chart afresh, so that each step back starts from the same place instead
    // of moving further with each sample. The site is the one that the action before it selected.
    actions.push_back({"temperature chart <<", 15, [&] { temp.combobox62Change(); }, [&] { temp.Button143Click(); }});
    actions.push_back({"water chart ==", 15,
                       [&] {
                           temp.Button475Click();
                           temp.ComboBox202->setCurrentIndex(temp.ComboBox202->findText(QStringLiteral("Borelo")));
                       },
                       [&] { temp.ComboBox202Change(); }});
    coffins.Coffin1Click();
    // The branch is added to the box by hand and selected as its last entry. It is one of those
    // that generate() gave coffins.
    coffins.ComboBox257->addItem(branchName(7));
    coffins.ComboBox257->setCurrentIndex(coffins.ComboBox257->count() - 1);
    actions.push_back({"coffin inspection load", 15, [] {}, [&] {
                           coffins.Button571Click();
                           if (coffins.sg105->cell(0, 1).isEmpty()) std::abort();
                       }});
    actions.push_back({"coffin inspection save (20 lines)", 15,
                       [&] {
                           // The lines are rebuilt for each sample. 21 rows are the heading and 20
                           // lines, filled from row 1 on.
                           coffins.sg105->clearRows();
                           coffins.sg105->setRowCount(21);
                           for (int r = 1; r <= 20; ++r) {
                               coffins.sg105->setCell(0, r, QStringLiteral("X-%1").arg(r));
                               coffins.sg105->setCell(2, r, QStringLiteral("Casket model 1"));
                               coffins.sg105->setCell(3, r, QStringLiteral("Coffin is at branch and in good condition"));
                           }
                       },
                       [&] {
                           coffins.Button572Click();
                           if (coffins.Label2646->text() != QLatin1String("Done.")) std::abort();
                       }});
    // Pointers are taken only after the last push_back, because a growing vector moves its
    // elements and would leave earlier pointers dangling. Nothing may be added to actions from
    // here on.
    std::vector<const bench::Action*> each;
    for (const bench::Action& a : actions) each.push_back(&a);
    bench::ActionBench{kDatabase, 34}.measureAll(each, stage);
    return 0;
}
