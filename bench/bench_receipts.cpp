// Issuing premium receipts against the generated database: one cashier from
// "Save" to the slip on the recording canvas, and eight cashiers of one branch
// saving at the same time.
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>

#include "BenchSupport.h"
#include "Generator.h"
#include "core/LoginPanel.h"
#include "shell/MainWindow.h"
#include "shell/WelcomePanel.h"
#include "members/MembersPanel.h"
#include "payments/ReceiptsPanel.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/print/Printers.h"
#include "platform/sysinfo/SysInfo.h"


// Times saving a receipt in two ways on the same generated database. First a logged-in window
// opens a member and fills in the receipt outside the timing, so that only the save is timed, with
// a recorder taking the printed output. Then eight connections save for one branch together, and
// their rate and failures are printed. The login marks, the branch row and the printer list must
// be ready before the window logs in.
int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    bench::unattended();
    const QString name = QStringLiteral("hvxbench_members");   // the members benchmark's database
    auto c = bench::database(name, false);
    const bench::Scale scale;
    bench::generateMembers(*c, scale);
    c->exec(QStringLiteral("update users set Expire = '2099/01/01', LoggedOn = 'N'"));
    if (c->query(QStringLiteral("select tranid from branch where branchname = 'Head Office'")).empty())
        c->exec(QStringLiteral("insert into branch (branchname) values ('Head Office')"));
    const QString folder = bench::folder(name);
    sysinfo::setAdapterAddress(QStringLiteral("AA-BB-CC-DD-EE-01"));
    print::setPrinterListForTests(QStringList{QStringLiteral("Receipt")}, QStringLiteral("Receipt"));
    print::Recorder recorder(QSize(576, 3000), 203);

    // Members in force with a premium, opened in turn.
    QStringList members;
    // The fixed seed keeps the choice repeatable while the table's rows stay the same.
    for (const db::Row& r : c->query(QStringLiteral("select lidno from lededata where status in (3, 8) and initialpayment > 0 "
                                                    "order by rand(7) limit 400")))
        members << r.str(u"lidno");

    auto window = bench::loggedIn(folder, name);
    if (!window) return 1;
    MainWindow& w = *window;
    w.welcome->BitBtn1->click();
    MembersPanel& m = *w.get<MembersPanel>();
    ReceiptsPanel& r = *w.get<ReceiptsPanel>();
    w.session.PrinterOn = QStringLiteral("Y");
    int next = 0;
    auto issue = bench::measure(
        300,
        [&] {
            // A line edit signals a change only when its text differs, so the 0 makes the next
            // line open the member even if it was the one already shown.
            m.EditFind->setText(QStringLiteral("0"));
            // The index wraps round, so fewer members than samples are enough, but the list must
            // not be empty.
            m.EditFind->setText(members[next++ % members.size()]);
            m.Pages->setCurrentWidget(m.Receipts);
            r.NewRecClick();
            r.Payment->setText(m.AllPremie->text());
            // Emptied for each sample, so the check after the save can't be met by an earlier
            // receipt's output.
            recorder.jobs.clear();
            recorder.raw.clear();
        },
        [&] {
            r.SaveRecClick();
            if (recorder.jobs.empty() || recorder.raw.empty()) std::abort();
        });
    bench::print("receipt: Save to slip and drawer", issue);

    // Eight cashiers of one branch, each on its own connection.
    constexpr int cashiers = 8, each = 250;
    std::vector<std::unique_ptr<db::Connection>> conns;
    db::Settings st = bench::server();
    st.database = name;
    for (int t = 0; t < cashiers; ++t) conns.push_back(db::Connection::open(st));
    // The branch function ignores the cashier's number, so all 8 * 250 = 2 000 receipts asked for
    // fall on one branch.
    const bench::CashierRun run = bench::cashiers(conns, members, each, [](int) { return QStringLiteral("Head Office"); });
    std::printf("%-40s %10.1f receipts/s (%d receipts, %d refused or failed)\n", "receipt: eight cashiers at once",
                run.perSecond, run.receipts, run.failed);
    c->exec(QStringLiteral("update users set LoggedOn = 'N'"));
    return 0;
}
