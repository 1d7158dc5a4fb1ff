// What the Policies tab's lists cost over a branch's link, on 1 000 000
// members, 3 000 000 receipts, 1 000 000 notes and 2 000 000 documents over
// the hundred image tables: each list beside the statements its run sent
// sent bare, through a proxy that adds 0, 1 and 20 ms of round trip.
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QLineEdit>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "ActionBench.h"
#include "BenchSupport.h"
#include "DelayProxy.h"
#include "Generator.h"
#include "platform/db/Db.h"
#include "reports/ReportPanel.h"
#include "shell/MainWindow.h"

namespace {

// Adds notes, post, fees, recruiters and documents to a generated database, sets the Report
// panel's inputs, some of them to texts found in those rows, then times fifteen lists in turn.
// Each list becomes an action whose setup leaves one box ticked and whose run presses the same
// button. The extra rows must come after generateMembers, as they are selected from its members.
const QString kDatabase = QStringLiteral("hvxbench_lists");

// Notes, post, bank fees, cancellations, recruiters and documents made by
// the server from the generated members, once.
void extraRows(db::Connection& c, int members) {
    // The counts follow from the filters below: tranid % 5 = 0 gives members / 5 post items and
    // tranid % 10 = 0 gives members / 10 fees. One image table stands for the hundred. When the
    // counts are met nothing is inserted, so later runs don't double the rows.
    if (bench::holds(c, {{"tblcomments", members}, {"postsend", members / 5}, {"imagelibrary07", members / 50}, {"bankfees", members / 10}},
                     QStringLiteral("%1 notes, %2 post items, %3 documents and %4 bank fees")
                         .arg(members)
                         .arg(members / 5)
                         .arg(2 * members)
                         .arg(members / 10)))
        return;
    // The group is emptied first, so filling again leaves thirty recruiters rather than sixty.
    c.exec(QStringLiteral("delete from generics where GenGroupID = 35"));
    for (int i = 1; i <= 30; ++i)
        c.exec(QStringLiteral("insert into generics (GenGroupID, GenericID, GenericDescriptionENG) values (35, ?, ?)"),
               {i, QStringLiteral("Recruiter %1").arg(i)});
    // 1 + tranid % 30 stays within 1 to 30, so the names match those just inserted: tranid 65 gets
    // Recruiter 6, a date 65 days back and no grocery, as 65 % 50 is 15.
    c.exec(QStringLiteral("update lededata set recruiter = concat('Recruiter ', 1 + tranid % 30), "
                          "recruitdate = date_sub(now(), interval tranid % 900 day), grocery = if(tranid % 50 = 0, '5000', null)"));
    // elt counts from 1, hence the 1 +: a remainder of 1 picks 'Payment promised', the note whose
    // opening letters main puts in Edit196.
    c.exec(QStringLiteral("insert into tblcomments (lidno, TranDate, TranDescr) select lidno, now(), "
                          "elt(1 + tranid % 4, 'Post sent', 'Payment promised', 'Address changed', 'Called') from lededata"));
    c.exec(QStringLiteral("insert into postsend (lidno, datesend, sendby, whatsend, recby, formback) select lidno, "
                          "date_sub(now(), interval tranid % 90 day), 'Bench', 'Card', if(tranid % 3 = 0, 'Mary', 'Nobody'), "
                          "if(tranid % 7 = 0, 'Frank Back', null) from lededata where tranid % 5 = 0"));
    c.exec(QStringLiteral("insert into bankfees (lidno, feesmonth, feesamount, description, operator) select lidno, "
                          "date_sub(curdate(), interval tranid % 60 day), '15', 'Fee', 'Bench' from lededata where tranid % 10 = 0"));
    c.exec(QStringLiteral("insert into lidbeweeg (LidBeweegKode, Lidno, `Now`, `Prev`, datestamp) select '3', lidno, '6', '3', "
                          "date_sub(now(), interval tranid % 60 day) from lededata where tranid % 20 = 0"));
    // Tables t and t + 50 take the same members: for 7 and 57, those with tranid % 50 = 7. A
    // hundred tables of members / 50 rows make the 2 * members documents named above. arg() leaves
    // the modulo signs alone because a space, not a digit, follows them.
    for (int t = 0; t < 100; ++t)
        c.exec(QStringLiteral("insert into imagelibrary%1 (LidNo, Description, `user`, Datemod) select lidno, 'ID copy', "
                              "elt(1 + tranid % 3, 'Sue Scan', 'Bob Scan', 'Ann Admin'), date_sub(now(), interval tranid % 400 day) "
                              "from lededata where tranid % 50 = %2 limit %3")
                   .arg(t, 2, 10, QLatin1Char('0'))
                   .arg(t % 50)
                   .arg(members / 50));
}

}  // namespace

int main(int argc, char** argv) {
    // The platform must be chosen before QApplication is built; one already set in the environment
    // is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    bench::unattended();
    QTemporaryDir out;
    qputenv("HVX_REPORTS", out.path().toUtf8());
    const int members = bench::scaledMembers();
    bench::Stage stage = bench::stage(kDatabase, [members](db::Connection& admin) {
        bench::Scale scale;
        scale.members = members;
        scale.dependants = members;
        scale.receipts = 3 * members;
        bench::generateMembers(admin, scale);
        bench::seeded(admin);
        extraRows(admin, members);
    });
    if (!stage.window) return 1;
    ReportPanel& p = *stage.window->get<ReportPanel>();
    p.Reports1Click();
    const QDate today = QDate::currentDate();
    p.textEdit("Edit235")->setText(QStringLiteral("2"));
    p.textEdit("Edit236")->setText(QString::number(today.year()));
    // The combo box counts from 0 and months from 1, so June is index 5.
    p.combo("ComboBox30")->setCurrentIndex(today.month() - 1);
    p.date("dbmonth")->setDate(today.addMonths(-1));
    p.date("Bankdate")->setDate(QDate(today.year(), today.month(), 1));
    for (const char* d : {"dt150", "dt3", "dt41"}) p.date(d)->setDate(today.addDays(-7));
    for (const char* d : {"dt151", "dt4", "dt42"}) p.date(d)->setDate(today);
    p.textEdit("Edit196")->setText(QStringLiteral("Payment pro"));
    p.textEdit("Edit164")->setText(bench::memberNumber(1000));
    p.textEdit("Edit165")->setText(bench::memberNumber(3000));
    // Begins the 'Sue Scan' that extraRows gives to documents whose tranid % 3 is 0.
    p.textEdit("Edit326")->setText(QStringLiteral("Sue"));

    const char* boxes[] = {"CheckBox58", "CheckBox41", "CheckBox438", "CheckBox343", "CheckBox337", "PolNotPaid", "Debit30", "RepBankFees",
                           "CheckBox446", "CheckBox349", "CheckBox350", "CheckBox67", "CheckBox48", "CheckBox30", "CheckBox211"};
    for (QCheckBox* b : p.boxes) b->setChecked(false);
    p.box("CheckBox58")->setChecked(true);
    p.RunRepClick();   // the worker's connection is made here, once
    // Each list beside the statements its run sent (the worker's included) sent bare.
    std::vector<bench::Action> actions;
    // The lambdas run later, so name is captured by value; it points to a string literal and stays
    // valid.
    for (const char* name : boxes)
        actions.push_back({name, 10,
                           [&p, name] {
                               for (QCheckBox* b : p.boxes) b->setChecked(false);
                               p.box(name)->setChecked(true);
                           },
                           [&p] {
                               p.RunRepClick();
                               // A failed run stops the benchmark after printing its messages, so
                               // a list that broke off early can't pass for a fast one.
                               if (p.lastRun().failed) {
                                   std::fprintf(stderr, "%s\n", qPrintable(p.lastRun().lines.join(QLatin1Char('\n'))));
                                   std::abort();
                               }
                           }});
    bench::ActionBench{kDatabase, 14}.measureAll(actions, stage);
    return 0;
}
