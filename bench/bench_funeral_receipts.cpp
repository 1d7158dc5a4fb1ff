// What the funeral receipts cost over a branch's link: a receipt on an
// arrangement, the desk's funeral receipt with its referral credit, the
// desk's coffin sale with its stock sale and card credit, and the reprint
// list, on two million receipts of 20 branches. Each action runs through a
// proxy that adds 0, 1 and 20 ms of round trip and prints its median,
// statements and round trips beside the same statements sent bare, samples
// interleaved, and the rows the server read by scanning whole tables.
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <cstdio>
#include <cstdlib>

#include "ActionBench.h"
#include "BenchSupport.h"
#include "DelayProxy.h"
#include "core/Demo.h"
#include "funerals/ArrangePanel.h"
#include "funerals/FunReceiptPanel.h"
#include "funerals/ReceiptDesk.h"
#include "platform/db/Db.h"
#include "platform/sysinfo/SysInfo.h"
#include "shell/MainWindow.h"

namespace {

const QString kDatabase = QStringLiteral("hvxbench_funreceipts");
constexpr int kBranches = 20, kReceipts = 2000000;

void generate(db::Connection& c) {
    demo::seedDemo(c);
    c.exec(QStringLiteral("update users set Expire = '2099/01/01', LoggedOn = 'N'"));
    const int have = int(c.query(QStringLiteral("select count(*) as n from branch")).first().toInt(u"n"));
    for (int b = have + 1; b <= kBranches; ++b)
        c.exec(QStringLiteral("insert into branch (branchname, nextrec) values (?, 1)"), {QStringLiteral("Branch %1").arg(b, 2, 10, QLatin1Char('0'))});
    if (c.query(QStringLiteral("select count(*) as n from funrec")).first().toInt(u"n") >= kReceipts) return;
    std::printf("Generating %d funeral receipts ...\n", kReceipts);
    std::fflush(stdout);
    c.exec(QStringLiteral("truncate table funrec"));
    // Two years of receipts, numbered per branch, by 40 cashiers.
    c.exec(QStringLiteral("insert into funrec (recnr, branch, datemod, recdate, amount, payer, `user`, what, balance) "
                          "select s.seq div %2 + 1, b.branchname, now() - interval (s.seq % 730) day - interval 1 hour, "
                          "current_date - interval (s.seq % 730) day, '1500', concat('Payer ', s.seq), concat('Cashier ', s.seq % 40), "
                          "'Funeral', '0' from seq_1_to_%1 s join (select branchname, row_number() over (order by tranid) - 1 as n from branch "
                          "order by tranid limit %2) b on b.n = s.seq % %2")
               .arg(kReceipts)
               .arg(kBranches));
    c.exec(QStringLiteral("update branch set funrec = %1").arg(kReceipts / kBranches + 2));
    c.exec(QStringLiteral("analyze table funrec"));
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
    w.session.PrinterOn = QStringLiteral("N");   // the database's share only
    const QString branch = w.session.UserBranch;
    // The receipts of an earlier run would sit above the counter, which starts again here.
    admin->exec(QStringLiteral("delete from funrec where tranid > ?"), {kReceipts});
    admin->exec(QStringLiteral("update branch set funrec = ?, BranchTel = '011 555 0100' where branchname = ?"), {kReceipts / kBranches + 2, branch});

    // The goods, the member and the body the desk uses.
    admin->exec(QStringLiteral("delete from stock where StockCode in ('CF950', 'PR950') and Branch = ?"), {branch});
    admin->exec(QStringLiteral("insert into stock (StockCode, Branch, Description, OnHand, SellPrice, specsell) values "
                               "('CF950', ?, 'Bench Casket', 1000000, '1850.00', '1650.00'), ('PR950', ?, 'Programme - Doves', 1000000, '20.00', '20.00')"),
                {branch, branch});
    admin->exec(QStringLiteral("delete from lededata where lidno = '09990001'"));
    admin->exec(QStringLiteral("insert into lededata (lidno, sur, status, betmet, bettot, initialpayment, orgid, lidtipe, mndagter) "
                               "values ('09990001', 'Bench', 3, 1, '2016/3/10', 85, 2, 7, 5)"));
    admin->exec(QStringLiteral("insert into body (bodytag, name, branch, inmort) values ('0000734', 'Bench Body', ?, 'Y')"), {branch});

    ViewArrange& v = *w.get<ViewArrange>();
    FunReceipts& r = *w.get<FunReceipts>();
    std::vector<bench::Action> actions;
    actions.push_back({"receipt on an arrangement", 20,
                       [&] {
                           admin->exec(QStringLiteral("insert into funeral (DecName, Branch, LidNo, AuthNo, Balance) values ('Bench', ?, "
                                                      "'09990001', 'A1', '1500.00')"),
                                       {branch});
                           v.state.NewFun = false;
                           v.state.FunSel = qlonglong(admin->lastInsertId());
                           v.FunBal->setText(QStringLiteral("1500.00"));
                           r.IssueFunRecClick();
                           r.FunRecAm->setText(QStringLiteral("500"));
                           r.FunRecPayer->setText(QStringLiteral("Bench Payer"));
                       },
                       [&] {
                           r.FunRecSave->click();
                           if (!r.FunReceipt->isHidden()) std::abort();
                       }});
    RecFune* d = nullptr;
    auto openDesk = [&](const QString& kind) {
        d = w.get<RecFune>();
        d->PrintReceipt1Click();
        d->ComboBox46->setCurrentIndex(d->ComboBox46->findText(kind));
        d->combobox46Change();
    };
    actions.push_back({"desk funeral receipt with credit", 20,
                       [&] {
                           // A fresh arrangement referred by the member, so each sample credits.
                           admin->exec(QStringLiteral("insert into funeral (DecName, DecId, daterec, membpack, Branch) values ('Bench', "
                                                      "'8001015009087', now(), '09990001', ?)"),
                                       {branch});
                           openDesk(QStringLiteral("Funeral"));
                           d->Edit245->setText(QStringLiteral("Bench Deceased"));
                           d->Edit246->setText(QStringLiteral("8001015009087"));
                           d->Edit247->setText(QStringLiteral("734"));
                           d->Edit248->setText(QStringLiteral("Bench Payer"));
                           d->Edit249->setText(QStringLiteral("1500"));
                       },
                       [&] { d->PrintFunRec->click(); }});
    actions.push_back({"desk coffin sale with card credit", 20,
                       [&] {
                           openDesk(QStringLiteral("Coffins / Flower"));
                           d->ComboBox191->setEditText(QStringLiteral("Programme - Doves"));
                           d->CheckBox538->click();
                           d->Edit753->setText(QStringLiteral("09990001"));
                           w.session.cardcount = 9;
                           d->Edit259->setText(QStringLiteral("20"));
                           d->Edit256->setText(QStringLiteral("Bench Payer"));
                           d->Edit257->setText(QStringLiteral("8001015009087"));
                           d->Edit258->setText(QStringLiteral("Programmes"));
                       },
                       [&] { d->PrintFunRec->click(); }});
    actions.push_back({"reprint list", 20, [&] { openDesk(QStringLiteral("Funeral")); },
                       [&] {
                           d->ReprintfunClick();
                           if (d->ComboBox47->count() == 0) std::abort();
                       }});
    const std::string only = qEnvironmentVariable("HVX_BENCH_ONLY").toStdString();
    for (double rtt : {0.0, 1.0, 20.0})
        for (const bench::Action& a : actions)
            if (only.empty() || a.name.find(only) != std::string::npos) measure(a, proxy, *admin, rtt);
    return 0;
}
