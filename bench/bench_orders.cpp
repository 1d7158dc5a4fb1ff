// What the order requests and the asset register cost over a branch's link:
// 200,000 orders among 20 branches and 5,000 assets. Each action runs through
// a proxy that adds 0, 1 and 20 ms of round trip and prints its median,
// statements and round trips beside the same statements sent bare over a
// plain connection through the proxy, the samples of both interleaved
// (program, bare, program, bare ...), and the rows the server read by
// scanning whole tables (a list that scanned the orders would show 200,000).
// With HVX_BENCH_STATEMENTS set, each action's statements are printed once.
#include <mysql.h>

#include <QtCore/QElapsedTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QRadioButton>
#include <algorithm>
#include <cstdio>

#include "ActionBench.h"
#include "BenchSupport.h"
#include "DelayProxy.h"
#include "Generator.h"
#include "platform/sysinfo/SysInfo.h"
#include "platform/ui/Ui.h"
#include "shell/MainWindow.h"
#include "stock/AssetPanel.h"
#include "stock/OrderPanel.h"

namespace {

const QString kDatabase = QStringLiteral("hvxbench_orders");
constexpr int kBranches = 20, kAssets = 5000;
// The scale is read when the program starts, so this is a plain const, and the same value sizes
// both the insert and the test that decides whether old rows are kept.
const int kOrders = bench::scaled(200000);

// Orders from 400 clerks and the administrator to the branches, head office
// and the administrator, 4 % of them waiting (half of those unauthorised);
// kept between runs once it holds this scale.
void generate(db::Connection& c) {
    bench::seeded(c);
    if (bench::holds(c, {{"orders", kOrders}, {"asset", kAssets}, {"assetmove", 0}},
                    QStringLiteral("%1 orders and %2 assets").arg(kOrders).arg(kAssets)))
        return;
    bench::branches(c, kBranches);
    QStringList slots, zeros;
    for (int k = 2; k <= 10; ++k) {
        slots << QStringLiteral("Item%1, Item%1Quan, Item%1Code, pr%1").arg(k);
        zeros << QStringLiteral("'0', '0', '', ''");
    }
    // The remainder of seq by 50 fixes an order's state: 0 is waiting and unauthorised, with no
    // ordernr; 1 is waiting but authorised; 2 and 3 are completed but not received; the rest are
    // received. Order 100 is thus unauthorised and order 101 authorised. The space after each SQL
    // % matters: QString::arg would read "%101" as a place marker.
    c.exec(QStringLiteral(
               "insert into orders (OrdFrom, OrdTo, OrdDate, Status, Completed, CompDate, compby, Received, RecDate, RecBy, authby, "
               "authtime, ordernr, toco, Comment, ordcat, isasset, havestock, qvalid, Item1, Item1Quan, Item1Code, pr1, %1) "
               "select if(s.seq % 101 = 0, 'Administrator', concat('Clerk ', lpad(s.seq % 400, 3, '0'))), "
               "case when s.seq % 97 = 0 then 'Administrator' when s.seq % 20 = 1 then 'Head Office' "
               "else concat('Branch ', lpad(1 + s.seq % 20, 2, '0')) end, "
               "current_date - interval (s.seq % 2000) day, if(s.seq % 50 < 2, 'Waiting', 'Completed'), if(s.seq % 50 < 2, 'N', 'Y'), "
               "if(s.seq % 50 < 2, '2005/01/01', current_date), if(s.seq % 50 < 2, 'NoBody', 'Head Office Clerk'), "
               "if(s.seq % 50 < 4, 'N', 'Y'), if(s.seq % 50 < 4, '2005/01/01', current_date), if(s.seq % 50 < 4, 'NoBody', 'Clerk'), "
               "if(s.seq % 50 = 0, 'None', 'Administrator'), if(s.seq % 50 = 0, null, now()), if(s.seq % 50 = 0, null, s.seq), "
               "'Acme Supplies', 'Bench order', 'Stationary', 'No', 'Yes', current_date, 'Printer Paper', '3', 'STA001', '245.00', %2 "
               "from seq_1_to_%3 s")
               .arg(slots.join(QStringLiteral(", ")), zeros.join(QStringLiteral(", ")))
               .arg(kOrders));
    // This sets Head Office's counter above the generated ordernr values, which equal seq and
    // reach 200,000 at full scale.
    c.exec(QStringLiteral("update branch set nextord = 1000000 where branchname = 'Head Office'"));
    // Assets are dealt out evenly, 5,000 over 20 branches, so each has 250. Branch 02 gets those
    // where seq % 20 is 1, and the asset save below picks its rows from that branch.
    c.exec(QStringLiteral("insert into asset (AssetNr, Branch, AssetDesc, SerialNr, Part1, Part2, asscond, asserv, asservdate) "
                          "select concat('A', lpad(s.seq, 6, '0')), concat('Branch ', lpad(1 + s.seq % 20, 2, '0')), 'Desktop computer', "
                          "concat('SN', s.seq), 'Monitor', 'Keyboard', 'Good', 'N', current_date from seq_1_to_%1 s")
               .arg(kAssets));
    // Fresh index statistics after the bulk inserts let the server choose its plans by the real
    // row counts.
    c.exec(QStringLiteral("analyze table orders, asset"));
}

using bench::Action;

}  // namespace

int main(int argc, char** argv) {
    // Qt reads the platform when QApplication is built, so this must come first. A value already
    // set by the caller is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    bench::Stage stage = bench::stage(kDatabase, generate);
    if (!stage.window) return 1;
    auto& admin = stage.admin;
    MainWindow& w = *stage.window;
    OrderPan& p = *w.get<OrderPan>();
    AssetMan& a = *w.get<AssetMan>();
    p.BitBtn17Click();

    std::vector<Action> actions;
    // Each button is paired with its handler because setChecked does not emit clicked; the
    // measured step calls the handler itself.
    const std::pair<QRadioButton*, void (OrderPan::*)()> filters[] = {
        {p.RadioButton4, &OrderPan::RadioButton4Click}, {p.RadioButton5, &OrderPan::RadioButton5Click},
        {p.RadioButton8, &OrderPan::RadioButton8Click}, {p.RadioButton6, &OrderPan::RadioButton6Click},
        {p.RadioButton7, &OrderPan::RadioButton7Click}, {p.RadioButton9, &OrderPan::RadioButton9Click},
        {p.RadioButton10, &OrderPan::RadioButton10Click}};
    for (auto [button, handler] : filters) {
        QString caption = button->text().trimmed();
        // The captures are written as button = button and handler = handler because C++17 does not
        // let a lambda capture a structured binding by its bare name.
        actions.push_back({"list \"" + caption.toStdString() + "\"", 10, [button = button] { button->setChecked(true); },
                           [&p, handler = handler] {
                               (p.*handler)();
                               // An empty list would give a flattering time, so a filter that
                               // leaves this cell blank ends the program.
                               if (p.SG5->cell(7, 1).isEmpty()) std::abort();
                           }});
    }

    // Each authorisation takes an unauthorised order of its own.
    std::vector<qlonglong> waiting;
    // Rows come highest tranid first and are taken from the back, so the lowest of the 400 goes
    // first. At full scale a fresh database has 4,000 such orders, one in 50.
    for (const db::Row& r : admin->query(QStringLiteral("select tranid from orders where authby = 'None' and Completed = 'N' "
                                                         "order by tranid desc limit 400")))
        waiting.push_back(r.toInt(u"tranid"));
    actions.push_back({"authorise", 60,
                       [&] {
                           // The stock of orders is shared by all the delays and is never
                           // refilled; pop_back on an empty vector would be undefined, so running
                           // out stops the program.
                           if (waiting.empty()) std::abort();
                           p.currord = QString::number(waiting.back());
                           waiting.pop_back();
                       },
                       [&] {
                           // The message is the only sign of success checked here. A refused
                           // authorisation would otherwise be timed as if it had done its work.
                           p.AuthOrdNowClick();
                           if (!p.AssMsg->text().contains(QLatin1String("was authorised"))) std::abort();
                       },
                       // The bare side's update must find the order waiting, as the program did.
                       [&] {
                           // These are the values generate gives an unauthorised order. The
                           // statement finds its row through p.currord, so that must still hold
                           // the order just authorised.
                           admin->exec(QStringLiteral("update orders set authby = 'None', authtime = null, ordernr = null where tranid = ?"),
                                       {p.currord});
                       }});
    actions.push_back({"capture save (2 lines)", 60,
                       [&] {
                           p.But76Click();
                           // findText gives -1 when the name is missing, and setCurrentIndex(-1)
                           // would leave nothing selected, so Head Office must be among the
                           // entries.
                           p.ComboBox36->setCurrentIndex(p.ComboBox36->findText(QStringLiteral("Head Office")));
                           const QString rows[2][6] = {{QStringLiteral("Printer Paper"), QStringLiteral("3"), QString(), QString(), QString(), QStringLiteral("245.00")},
                                                       {QStringLiteral("Other"), QStringLiteral("1"), QStringLiteral("Toner"), QString(), QString(), QStringLiteral("89.90")}};
                           // Lines go in from grid row 1, leaving row 0 alone: rows[0] lands in
                           // row 1 and rows[1] in row 2.
                           for (int r = 0; r < 2; ++r)
                               for (int c = 0; c < 6; ++c) p.StringGrid5->setCell(c, r + 1, rows[r][c]);
                       },
                       [&] {
                           p.OkOrdClick();
                           // A panel still open is taken as a save that did not go through.
                           // isHidden looks at the panel's own state, so a hidden parent does not
                           // count as success.
                           if (!p.Panel25->isHidden()) std::abort();
                       }});
    // The counter lives outside the action and runs on from one delay to the next.
    int nextAsset = 0;
    actions.push_back({"asset save with its move", 60,
                       [&] {
                           p.hide();
                           a.BitBtn15Click();
                           a.ComboBox22->setEditText(QStringLiteral("Branch 02"));
                           // setEditText does not emit activated, so the handler is called by
                           // hand, before a row is picked from the grid.
                           a.combobox22Change();
                           // Rows 1 to 200 are used in turn: counter 0 picks row 1, 199 picks row
                           // 200 and 200 starts again at row 1. That stays within the 250 assets
                           // generated for Branch 02.
                           a.StringGrid3SelectCell(1, 1 + nextAsset++ % 200);
                           a.ComboBox21->setEditText(QStringLiteral("Branch 02"));
                           a.Label2159->setText(QStringLiteral("Branch 01"));
                       },
                       [&] {
                           a.Button77Click();
                           if (!a.Panel7->isHidden()) std::abort();
                       }});

    // The actions hold references to the panels, waiting and nextAsset, so they must be measured
    // before main returns.
    bench::ActionBench{kDatabase, 32}.measureAll(actions, stage);
    return 0;
}
