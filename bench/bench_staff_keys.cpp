// What the key register and the procedure and instruction registers cost
// over a branch's link, on 300 users, 2 000 keys, 50 000 key issues, 200 000
// inventory checks, 2 000 procedures and instructions and 10 000 000 audit
// rows: the register's grids, a holder's keys, giving and receiving a key,
// the inventory, the reports, a procedure index entry, a document, a search,
// the read-and-sign log, signing and the log view of a day. Each action runs
// through a proxy that adds 0, 1 and 20 ms of round trip and prints its
// median, statements and round trips beside the same statements sent bare.
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <cstdio>
#include <cstdlib>

#include "ActionBench.h"
#include "BenchSupport.h"
#include "Generator.h"
#include "StaffData.h"
#include "core/Demo.h"
#include "platform/db/Db.h"
#include "platform/sysinfo/SysInfo.h"
#include "platform/ui/Ui.h"
#include "shell/MainWindow.h"
#include "staff/DocPanel.h"
#include "staff/KeysPanel.h"
#include "staff/Rtf.h"

namespace {

// Times the key and document panels by calling their click handlers directly on one MainWindow.
// generate fills the database, topping up only tables whose row counts fall short, and main builds
// a list of actions, each with a lambda that sets the scene and one that acts and, for most,
// checks the outcome. Those lambdas run in the closing measureAll, while the panel clicks written
// between them run at once, so the order of the text is not the order of execution. Scene-setting
// statements go through the admin connection and touch one holder, one key and today's checks,
// which keeps the generated rows reusable. A failed check ends the process.
const QString kDatabase = QStringLiteral("hvxbench_staff_keys");
constexpr int kUsers = 300, kKeys = 2000, kIssues = 50000, kDocuments = 2000;
const int kChecks = bench::scaled(200000);
const qlonglong kAudit = bench::scaled(10000000);
const QString kHolder = QStringLiteral("Staff User 007");

// The table name is spliced into the text because SQL takes no bound parameter in that place; the
// callers pass literals.
int rowsOf(db::Connection& c, const char* table) {
    return int(c.query(QStringLiteral("select count(*) as n from %1").arg(QLatin1String(table))).first().toInt(u"n"));
}

// The demo seed comes first because later steps replace parts of what it writes. The guards look
// at row counts alone, so rows already there in sufficient number are kept even if the expressions
// below have since changed.
void generate(db::Connection& c) {
    demo::seedDemo(c);
    c.exec(QStringLiteral("update users set Expire = '2099/01/01', LoggedOn = 'N'"));
    bench::generateStaffUsers(c, kUsers);
    if (rowsOf(c, "pkeys") < kIssues || rowsOf(c, "pkeyinf") < kChecks) {
        std::printf("Generating %d keys, %d issues and %d checks ...\n", kKeys, kIssues, kChecks);
        std::fflush(stdout);
        // Users repeat every 300 rows and keys every 2 000, so a user and key pair recurs only
        // after 6 000 rows, beyond the 3 000 open ones. Staff User 007 gets seq 6, 306 up to 2706,
        // hence ten open keys, K-0007, K-0307 and so on. A return is dated later than its issue:
        // seq 6 000 went out 125 days ago and came back about 83 days ago.
        c.exec(QStringLiteral("truncate table pkeys"));
        // The first 3 000 stay open (ten a user, each pair once); the rest came back.
        c.exec(QStringLiteral("insert into pkeys (`user`, daterec, userrec, keyrec, keydesc, keybranch, dateback, userback) "
                              "select concat('Staff User ', lpad(1 + seq % %1, 3, '0')), now() - interval seq * 30 minute, 'Bench', "
                              "concat('K-', lpad(1 + seq % %2, 4, '0')), concat('Door ', 1 + seq % %2), concat('Branch ', seq % 20), "
                              "if(seq <= 3000, null, now() - interval seq * 20 minute), if(seq <= 3000, null, 'Bench') from seq_1_to_%3")
                   .arg(kUsers)
                   .arg(kKeys)
                   .arg(kIssues));
        c.exec(QStringLiteral("truncate table pkeyinf"));
        // The newest check lies one day and seven minutes back, so none of these rows falls on
        // today; the inventory actions rely on that when they delete today's checks. In the SQL,
        // keep the space after a modulo sign: QString::arg takes a percent sign followed directly
        // by a digit for a place marker.
        c.exec(QStringLiteral("insert into pkeyinf (`user`, infdate, keyhold, holdbranch, key1, key1desc, keycond1, irnr) "
                              "select 'Bench', now() - interval 1 day - interval seq * 7 minute, concat('Staff User ', lpad(1 + seq % %1, 3, '0')), "
                              "concat('Branch ', seq % 20), concat('K-', lpad(1 + seq % %2, 4, '0')), 'Door', 'Key is present and is working', '' "
                              "from seq_1_to_%3")
                   .arg(kUsers)
                   .arg(kKeys)
                   .arg(kChecks));
    }
    // The count of ops decides for all four tables below, which are emptied and refilled together.
    if (rowsOf(c, "ops") < kDocuments) {
        std::printf("Generating %d procedures and instructions ...\n", kDocuments);
        std::fflush(stdout);
        const QString text = staff::rtf::fromLines({QStringLiteral("/.b Purpose"), QStringLiteral("Why the branches do this, in a few lines."),
                                                    QStringLiteral("/.b Steps"), QStringLiteral("First the dials, then the log, then the report.")});
        for (const char* table : {"ops", "instruct"}) {
            c.exec(QStringLiteral("truncate table %1").arg(QLatin1String(table)));
            // The leading number runs from 1 to 20, so 100 documents share each one; seq 45
            // becomes "6.45 Procedure of the branches". The document text is bound rather than
            // spliced in, so its quotes or percent signs could not disturb the statement.
            c.exec(QStringLiteral("insert into %1 (opname, opdesc, branch, branch1, branch2, secure, optext) "
                                  "select concat(1 + seq % 20, '.', seq, ' Procedure of the branches'), 'What each branch does', "
                                  "if(seq % 3 = 0, 'All', concat('Branch ', seq % 20)), '', '', if(seq % 5 = 0, '100', '000'), ? "
                                  "from seq_1_to_%2")
                       .arg(QLatin1String(table))
                       .arg(kDocuments),
                   {text});
        }
        for (const char* table : {"opsread", "insread"}) {
            c.exec(QStringLiteral("truncate table %1").arg(QLatin1String(table)));
            // One row an hour gives about 24 for a past day and 66 or 67 for a user. The
            // descriptions follow the pattern of the document names above. Staff User 007 gets seq
            // 6, 306, 606 and so on, all even, so this holder's rows all start as signed.
            c.exec(QStringLiteral("insert into %1 (name, `date`, description, hsign, signdate) "
                                  "select concat('Staff User ', lpad(1 + seq % %2, 3, '0')), now() - interval seq hour, "
                                  "concat(1 + seq % 20, '.', seq, ' Procedure of the branches'), if(seq % 2 = 0, 'Y', 'N'), "
                                  "if(seq % 2 = 0, curdate() - interval seq day, '1970-01-01') from seq_1_to_20000")
                       .arg(QLatin1String(table))
                       .arg(kUsers));
        }
    }
    // The demo's seed renews the code lists: the catalogue and the index come after it.
    if (c.query(QStringLiteral("select count(*) as n from generics where GenGroupID = 40")).first().toInt(u"n") < kKeys) {
        // Both groups are cleared together, so the inserts below never add to rows the seed left.
        // The key names must keep the four-digit form used in pkeys, K-0001 to K-2000, for the
        // issues to match the catalogue.
        c.exec(QStringLiteral("delete from generics where GenGroupID in (39, 40)"));
        c.exec(QStringLiteral("insert into generics (GenGroupID, GenericID, GenericDescriptionAFR, GenericDescriptionENG, BranchDesc) "
                              "select 40, 0, concat('K-', lpad(seq, 4, '0')), concat('Door ', seq, ', back passage'), concat('Branch ', seq % 20) "
                              "from seq_1_to_%1")
                   .arg(kKeys));
        c.exec(QStringLiteral("insert into generics (GenGroupID, GenericID, GenericDescriptionENG) select 39, 1, concat(seq, ' Index entry ', seq) "
                              "from seq_1_to_20"));
    }
    bench::generateAuditRows(c, kAudit);
    // Fresh statistics after the bulk inserts let the server choose its query plans from the real
    // table sizes. This runs even when nothing was generated.
    c.exec(QStringLiteral("analyze table pkeys, pkeyinf, generics, ops, instruct, opsread, insread, users"));
}

// Aborting at the first wrong outcome keeps a figure from being reported for an action that did
// not do its work. As it never returns, rowOf can end with it instead of a return value.
[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "bench_staff_keys: %s\n", what);
    std::abort();
}

// Cells are addressed as column, then row, and row 0 is skipped as the heading. The first exact
// match wins; no match ends the run.
int rowOf(const ui::StringGrid& g, const QString& first) {
    for (int r = 1; r < g.rowCount(); ++r)
        if (g.cell(0, r) == first) return r;
    fail("check 2");
}

// findText gives -1 for a missing text, which clears the box, so a missing entry is caught here
// instead of the previous choice being used unnoticed.
void pick(QComboBox* c, const QString& text) {
    c->setCurrentIndex(c->findText(text));
    if (c->currentIndex() < 0) fail("check 3");
}

}  // namespace

int main(int argc, char** argv) {
    // Qt picks its platform plugin while QApplication is constructed, so the variable has to be
    // set before that.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The reports and the log files go to a folder of the run's own.
    QTemporaryDir reports;
    // Set before the stage builds the window. The folder is declared ahead of the stage, so it
    // outlives it and is removed last.
    qputenv("HVX_REPORTS", reports.path().toUtf8());
    bench::Stage stage = bench::stage(kDatabase, generate);
    if (!stage.window) return 1;
    MainWindow& w = *stage.window;
    db::Connection& admin = *stage.admin;
    KeysPanel& keys = *w.get<KeysPanel>();
    staff::OpPanel& ops = *w.get<staff::OpPanel>();
    staff::InstructPanel& ins = *w.get<staff::InstructPanel>();
    const QString given = QStringLiteral("K-1999");

    std::vector<bench::Action> actions;
    // An empty first row below the heading means the grid was not filled; the row counts and
    // visibility are printed to tell a missing result from a panel that is not shown.
    actions.push_back({"register grids", 10, [] {}, [&] {
                           keys.Keys1Click();
                           if (keys.sg64->cell(0, 1).isEmpty() || keys.sg65->cell(0, 1).isEmpty()) {
                               std::fprintf(stderr, "people %d rows, keys %d rows, shown %d\n", keys.sg64->rowCount(), keys.sg65->rowCount(),
                                            int(keys.isVisibleTo(&w)));
                               fail("the register's grids are empty");
                           }
                       }});
    actions.push_back({"holder's keys", 15, [] {}, [&] {
                           // The row is looked up on each call, as the grid may have been refilled
                           // since; the lookup only scans cells in memory.
                           keys.sg64SelectCell(0, rowOf(*keys.sg64, kHolder));
                           if (keys.HolderGrid->cell(1, 1).isEmpty()) fail("check 5");
                       }});
    actions.push_back({"give a key", 15,
                       [&] {
                           // Takes back the issue left by an earlier repetition, so the key can be
                           // given again. No generated row is lost: user 007 has seq values ending
                           // in 06 and K-1999 has values ending in 98, so the two never meet. The
                           // key is open with Staff User 199, through seq 1998.
                           admin.exec(QStringLiteral("delete from pkeys where `user` = ? and keyrec = ? and isopen = 1"), {kHolder, given});
                           pick(keys.GiveKey, given);
                       },
                       [&] {
                           keys.Button502Click();
                           if (!keys.HolderStatus->text().contains(QLatin1String("is given"))) fail("check 6");
                       }});
    actions.push_back({"receive a key", 15,
                       [&] {
                           // With "ignore", an issue refused as a duplicate because the key is
                           // already open does not stop the preparation.
                           admin.exec(QStringLiteral("insert ignore into pkeys (`user`, daterec, userrec, keyrec, keydesc, keybranch) "
                                                     "values (?, now(), 'Bench', ?, 'Door', 'Branch 1')"),
                                      {kHolder, given});
                           // The row was inserted behind the panel's back, so its list is extended
                           // by hand. Repeated entries do not matter to pick, since findText
                           // returns the first.
                           keys.ReceiveKey->addItem(given);
                           pick(keys.ReceiveKey, given);
                       },
                       [&] {
                           keys.Button517Click();
                           if (!keys.HolderStatus->text().contains(QLatin1String("received back"))) fail("check 7");
                       },
                       // The key open again, for the bare side's update to close.
                       [&] {
                           // Only the newest issue is reopened: earlier repetitions leave closed
                           // rows for the same pair, and reopening them all would make several
                           // open issues of one key.
                           admin.exec(QStringLiteral("update pkeys set dateback = null, userback = null where `user` = ? and keyrec = ? "
                                                     "order by tranid desc limit 1"),
                                      {kHolder, given});
                       }});
    // These two clicks happen now, once, while the list is being built, so they are not part of
    // any measured action.
    keys.Button518Click();
    keys.Button519Click();
    // Removes only what the bench itself stored today, since the generated checks are at least a
    // day old. Without it a repetition would start from the checks saved by the one before.
    const auto uncheck = [&] { admin.exec(QStringLiteral("delete from pkeyinf where keyhold = ? and infdate >= curdate()"), {kHolder}); };
    actions.push_back({"inventory: a holder's keys", 15,
                       [&] {
                           uncheck();
                           // Clearing the choice makes the pick that follows a real change each
                           // time, even though the holder is the same.
                           keys.ComboBox231->setCurrentIndex(-1);
                       },
                       [&] {
                           pick(keys.ComboBox231, kHolder);
                           keys.ComboBox231Change();
                           if (keys.sg61->cell(0, 1).isEmpty()) fail("check 8");
                       }});
    actions.push_back({"inventory save (10 keys)", 15,
                       [&] {
                           uncheck();
                           pick(keys.ComboBox231, kHolder);
                           keys.ComboBox231Change();
                           // Gives every listed key the first condition on offer, stopping at the
                           // first empty row. All of this is preparation, so the measured part is
                           // the single click that stores the checks.
                           for (int r = 1; r < keys.sg61->rowCount() && !keys.sg61->cell(0, r).isEmpty(); ++r) {
                               keys.sg61SelectCell(0, r);
                               keys.ComboBox232->setCurrentIndex(0);
                               keys.Button521Click();
                           }
                       },
                       [&] {
                           keys.Button522Click();
                           if (!keys.InvStatus->text().contains(QLatin1String("stored"))) fail("check 9");
                       },
                       // The call commits on its own but only inserts, and the
                       // rows it inserted are taken back without an undo.
                       [] {}});
    keys.Button520Click();
    keys.Button524Click();
    // Returns a preparing step for one report. The box is captured by value because the parameter
    // is gone by the time the step runs. Setting all three boxes clears the tick left by the
    // previous report, and yesterday is chosen because the generated checks hold nothing for
    // today.
    const auto report = [&](QCheckBox* which) {
        return [&keys, which] {
            for (QCheckBox* b : {keys.ReportPeople, keys.ReportKeys, keys.ReportInventory}) b->setChecked(b == which);
            keys.ReportDay->setDate(sysinfo::today().addDays(-1));
        };
    };
    const auto run = [&] {
        keys.Button526Click();
        if (!keys.ReportWritten->text().startsWith(QLatin1String("Written"))) fail("check 10");
    };
    actions.push_back({"report: people", 5, report(keys.ReportPeople), run});
    actions.push_back({"report: keys (All)", 5, report(keys.ReportKeys), run});
    actions.push_back({"report: inventory of a day", 5, report(keys.ReportInventory), run});
    keys.Button525Click();

    ops.ReadOP1Click();
    ins.ReadInstruction1Click();
    // The casts give the brace list a single element type, so one body serves both panels. The
    // lambdas copy p, as a reference to the loop variable would dangle by the time they run.
    for (staff::DocPanel* p : {static_cast<staff::DocPanel*>(&ops), static_cast<staff::DocPanel*>(&ins)}) {
        const std::string kind = p == &ops ? "procedures: " : "instructions: ";
        actions.push_back({kind + "index entry", 15, [p] { p->menuClick(); }, [p] {
                               p->gridClick(0, 1);
                               if (p->index->cell(1, 1).isEmpty()) fail("check 11");
                           }});
        actions.push_back({kind + "open a document", 15,
                           [p] {
                               // Goes back to the menu and clicks the first entry, so that column
                               // 1 holds documents again before the measured click opens one.
                               p->menuClick();
                               p->gridClick(0, 1);
                           },
                           [p] {
                               p->gridClick(1, 1);
                               if (p->openId() == 0) fail("check 12");
                           }});
        // The word stands in the generated text, and so in all 2 000 rows of each table.
        actions.push_back({kind + "search", 10, [p] { p->searchOpen(); p->search.text->setText(QStringLiteral("dials")); },
                           [p] { p->searchRun(); }});
        p->searchClose();
        // The log must be open before the next line, because rowOf ends the run if the holder is
        // not in the employees grid. The row found is then reused by the actions below.
        p->log->open();
        const int employee = rowOf(*p->log->employees, kHolder);
        actions.push_back({kind + "an employee's reads", 15, [] {}, [p, employee] {
                               p->log->employeeClick(0, employee);
                               if (p->log->reads->cell(2, 1).isEmpty()) fail("check 13");
                           }});
        // The employee is clicked again before each repetition, so the measured click works on a
        // freshly loaded list.
        actions.push_back({kind + "sign / unsign", 15, [p, employee] { p->log->employeeClick(0, employee); },
                           [p] { p->log->signedClick(3, 1); }});
        actions.push_back({kind + "log view of a day", 10,
                           [p] {
                               p->log->viewOpen();
                               // Both ends are the same day, three days back, which the hourly
                               // generated rows cover.
                               p->log->from->setDate(sysinfo::today().addDays(-3));
                               p->log->to->setDate(sysinfo::today().addDays(-3));
                               // The name box can be null, hence the test. Unlike pick, a missing
                               // "All" here only clears the choice and does not end the run.
                               if (p->log->name) {
                                   p->log->name->setCurrentIndex(p->log->name->findText(QStringLiteral("All")));
                               }
                           },
                           [p] {
                               p->log->viewClick();
                               if (p->log->lines->cell(2, 1).isEmpty()) fail("check 14");
                           }});
    }
    // The pointers are taken only after the last push_back, since a growing vector may move its
    // elements and leave earlier pointers dangling.
    std::vector<const bench::Action*> each;
    for (const bench::Action& a : actions) each.push_back(&a);
    // Every lambda collected above runs inside this call, while the locals they capture by
    // reference are still alive.
    bench::ActionBench{kDatabase, 40}.measureAll(each, stage);
    return 0;
}
