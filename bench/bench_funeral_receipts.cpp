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
#include "Generator.h"
#include "funerals/ArrangePanel.h"
#include "funerals/FunReceiptPanel.h"
#include "funerals/ReceiptDesk.h"
#include "platform/db/Db.h"
#include "platform/sysinfo/SysInfo.h"
#include "shell/MainWindow.h"

namespace {

const QString kDatabase = QStringLiteral("hvxbench_funreceipts");
constexpr int kBranches = 20;
const int kReceipts = bench::scaled(2000000);

void generate(db::Connection& c) {
    bench::seeded(c);
    bench::branches(c, kBranches);
    if (!bench::holds(c, {{"funrec", kReceipts}}, QStringLiteral("%1 funeral receipts").arg(kReceipts))) bench::funeralReceipts(c, kReceipts, kBranches);
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    bench::Stage stage = bench::stage(kDatabase, generate);
    if (!stage.window) return 1;
    auto& admin = stage.admin;
    MainWindow& w = *stage.window;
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
    admin->exec(QStringLiteral("delete from body where bodytag = '0000734'"));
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
    // The arrangement referred by the member that a sample credits, and what
    // the credit changes as the program's run found it: the referral, the
    // member's paid-until date and the branch's two receipt counters.
    qlonglong referral = 0;
    db::Row found;
    auto creditUndone = [&] {
        admin->exec(QStringLiteral("update funeral set membacc = null where tranid = ?"), {referral});
        admin->exec(QStringLiteral("update lededata set bettot = ? where lidno = '09990001'"), {found.value(u"bettot")});
        admin->exec(QStringLiteral("update branch set funrec = ?, nextrec = ? where branchname = ?"),
                    {found.value(u"funrec"), found.value(u"nextrec"), branch});
    };
    actions.push_back({"desk funeral receipt with credit", 20,
                       [&] {
                           // One arrangement referred by the member, not credited yet, so each sample credits it.
                           admin->exec(QStringLiteral("delete from funeral where DecId = '8001015009087' and membpack = '09990001'"));
                           admin->exec(QStringLiteral("insert into funeral (DecName, DecId, daterec, membpack, Branch) values ('Bench', "
                                                      "'8001015009087', now(), '09990001', ?)"),
                                       {branch});
                           referral = qlonglong(admin->lastInsertId());
                           found = admin->query(QStringLiteral("select l.bettot, b.funrec, b.nextrec from lededata l join branch b "
                                                               "on b.branchname = ? where l.lidno = '09990001'"),
                                                {branch})
                                       .first();
                           openDesk(QStringLiteral("Funeral"));
                           d->Edit245->setText(QStringLiteral("Bench Deceased"));
                           d->Edit246->setText(QStringLiteral("8001015009087"));
                           d->Edit247->setText(QStringLiteral("734"));
                           d->Edit248->setText(QStringLiteral("Bench Payer"));
                           d->Edit249->setText(QStringLiteral("1500"));
                       },
                       [&] { d->PrintFunRec->click(); },
                       creditUndone});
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
    // The cashier's sixty receipts of the day that the reprint list shows
    // (the samples' own are taken back).
    admin->exec(QStringLiteral("insert into funrec (recnr, branch, datemod, recdate, amount, payer, `user`, what, balance) "
                               "select 900000 + seq, ?, now(), current_date, '1500', concat('Payer ', seq), ?, 'Funeral', '0' from seq_1_to_60"),
                {branch, w.session.UserName});
    actions.push_back({"reprint list", 20, [&] { openDesk(QStringLiteral("Funeral")); },
                       [&] {
                           d->ReprintfunClick();
                           if (d->ComboBox47->count() == 0) std::abort();
                       }});
    bench::ActionBench{kDatabase, 34}.measureAll(actions, stage);
    return 0;
}
