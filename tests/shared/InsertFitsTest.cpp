// A value too long for its column, typed into a form that adds a row or a
// note: refused before anything is sent, in the words of the field with its
// limit, and nothing is written.
#include <QtGui/QAction>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <functional>

#include "fleet/VehLog.h"
#include "funerals/ClaimNotPanel.h"
#include "mortuary/BodyPanel.h"
#include "payments/DepositPanel.h"
#include "platform/sysinfo/SysInfo.h"
#include "platform/ui/Ui.h"
#include "staff/KeysPanel.h"
#include "stock/StockPanel.h"
#include "support/Fixture.h"
#include "tasks/TaskNotes.h"
#include "tasks/TaskStatusPanel.h"
#include "tombstones/TombPanel.h"

using namespace testing_hvx;

namespace {

// Drives the real forms through one logged-in window: each case fills a form, presses its save
// button, and compares the dialogs and a figure from the database taken before and after the
// press.
class InsertFitsTest : public AppTest {
protected:
    // First column of the first row, as text. The query must give a row: counts and sums do so
    // even on an empty table, and the queries on banki and tasks read the single row inserted for
    // them.
    QString one(const QString& sql) { return db().query(sql).first().value(0).toString(); }
    // findText gives -1 for a text that is not in the list, which leaves the box with nothing
    // chosen instead of failing here.
    static void pick(QComboBox* c, const QString& text) { c->setCurrentIndex(c->findText(text)); }
};

TEST_F(InsertFitsTest, ATooLongEntryIsRefusedInTheFieldsWordsWithItsLimitAndNothingIsWritten) {
    givenBranches({QStringLiteral("Borelo"), QStringLiteral("Castry")});
    db().exec(QStringLiteral("update branch set funbr = 'Y'"));   // the mortuary's branches
    Operator o;
    o.branch = QStringLiteral("Head Office");
    givenOperator(o);
    db().exec(QStringLiteral("insert into banki (`user`, branch, datedone, status) values ('Ann Dube', 'Borelo', current_timestamp, 'Waiting')"));
    // The date of death is counted back from today, so the funeral is twelve months old whenever
    // the test runs.
    db().exec(QStringLiteral("insert into funeral (DecId, DeathDate, StoneDesc, ReportName, ReportRel, ReportPhone, DecName, Branch) "
                             "values ('6501015800010', ?, '', 'Lerato Dube', 'Daughter', '0825550100', 'Grace Dube', 'Borelo')"),
              {QDateTime(sysinfo::today().addMonths(-12), QTime(8, 0))});
    // The task is addressed to the operator who logs in below, and its dates lie either side of
    // now: begun yesterday, due in five days.
    db().exec(QStringLiteral("insert into tasks (taskfrom, taskto1, description, recur, taskstat, startdate, enddate) "
                             "values ('Mary Jones', ?, 'Call the family', '0', 'In Progress', ?, ?)"),
              {o.name, sysinfo::now().addDays(-1), sysinfo::now().addDays(5)});
    // Read before the next insert, which could replace the last id with its own.
    const QString task = QString::number(db().lastInsertId());
    db().exec(QStringLiteral("insert into vehicle (regnr, branch, description) values ('BOR 1 GP', 'Borelo', 'Hearse')"));
    auto win = makeWindow();
    login(*win, o.code, o.password);
    // Stops the test here, since the forms below are worked as a logged-in operator.
    ASSERT_TRUE(win->session.loggedIn);

    // Text columns count bytes: three-byte letters pass the character count and not the bytes.
    const QString euros = QString(QChar(0x20AC)).repeated(21846);
    // Shared by the two cases that enter the euros: 21846 characters are 65538 bytes, so the
    // refusal must add that symbols lower the limit. Plain letters get the shorter wording.
    const QString symbols = QStringLiteral("is too long: at most 65535 characters, fewer with accented letters or symbols.");
    struct Case {
        const char* form;
        // Kept apart so that the loop can take its reading and clear the dialogs between the
        // filling and the save.
        std::function<void()> fill, press;
        const char* written;   // what the press would have changed
        QString said;
    };
    // The functions run only in the loop below and hold win, euros and task by reference. All
    // cases use the same window, in this order, so a form opens on whatever the earlier ones left.
    const Case cases[] = {
        {"claim notification",
         [&] {
             // The number is one character over its limit of 60, while the other fields are filled
             // with short values, so the one message can only be about the number.
             win->action(QStringLiteral("ClaimNotification1"))->trigger();
             ClaimNot& n = *win->get<ClaimNot>();
             n.BClaimNr->setText(QString(61, QLatin1Char('7')));
             n.DecName->setText(QStringLiteral("Grace Dube"));
             n.Cause->setEditText(QStringLiteral("Natural Causes"));
             n.ClaimType->setEditText(QStringLiteral("Funeral"));
             // setEditText does not emit activated, as a user's choice from the list would, so the
             // handler is called directly.
             n.ClaimTypeChange();
         },
         [&] { win->get<ClaimNot>()->SaveNot->click(); }, "select count(*) from claimnotify",
         QStringLiteral("The claim notification was not saved. Branch Claim Nr is too long: at most 60 characters.")},
        {"staff key",
         [&] {
             KeysPanel& k = *win->get<KeysPanel>();
             k.Keys1Click();
             k.Button427->click();
             k.KeyNr->setText(QString(256, QLatin1Char('9')));
             k.KeyDesc->setText(QStringLiteral("Spare gate"));
             pick(k.KeyBranch, QStringLiteral("Borelo"));
         },
         [&] { win->get<KeysPanel>()->Button434->click(); }, "select count(*) from generics where GenGroupID = 40",
         QStringLiteral("The key was not saved. Company Key Nr is too long: at most 255 characters.")},
        {"stock code",
         [&] {
             StockMain& s = *win->get<StockMain>();
             win->action(QStringLiteral("ShowAll1"))->trigger();
             s.AddItem->click();
             s.NewSCode->setText(QString(31, QLatin1Char('C')));
             s.NewSDes->setText(QStringLiteral("Mahogany Casket"));
             s.NewSOH->setText(QStringLiteral("7"));
             pick(s.ComboBox6, QStringLiteral("Borelo"));
         },
         [&] { win->get<StockMain>()->AddOk->click(); }, "select count(*) from stock",
         QStringLiteral("The stock item was not saved. Item Code is too long: at most 30 characters.")},
        {"deposit note",
         [&] {
             // Button630 is clicked twice: here before the note is entered, and again in press,
             // where the click tries to save it. The figure compared is the note's length in
             // bytes, with null read as 0.
             DepositPanel& d = *win->get<DepositPanel>();
             d.Banking1Click();
             d.StringGrid16SelectCell(0, 1);
             d.Button630->click();
             d.Memo34->setPlainText(QString(65536, QLatin1Char('n')));
         },
         [&] { win->get<DepositPanel>()->Button630->click(); }, "select coalesce(length(notes), 0) from banki",
         QStringLiteral("The note was not saved. Note is too long: at most 65535 characters.")},
        {"new body",
         [&] {
             // The name is what must be refused, by its bytes; the number, ID and branch are
             // filled in beside it.
             BodyMan& b = *win->get<BodyMan>();
             b.BitBtn16Click();
             b.newBod->click();
             b.Edit177->setText(QStringLiteral("PBO0000009"));
             b.Edit175->setText(euros);
             b.Edit176->setText(QStringLiteral("4405125087085"));
             pick(b.ComboBox31, QStringLiteral("Borelo"));
         },
         [&] { win->get<BodyMan>()->OKNewBod->click(); }, "select count(*) from body", QStringLiteral("The body was not saved. Name ") + symbols},
        {"tombstone marketing note",
         [&] {
             // The cell is clicked before the note is typed, so that the note belongs to a chosen
             // row. Summing the lengths over the whole table shows text added to a new row or to
             // an existing one.
             TombPan& t = *win->get<TombPan>();
             t.TombStClick();
             t.Button291->click();
             t.sg31->click(1, 1);
             t.MarkNote->setText(euros);
         },
         [&] { win->get<TombPan>()->Button293->click(); }, "select coalesce(sum(length(trancomm)), 0) from tombmark",
         QStringLiteral("The note was not saved. Marketing info ") + symbols},
        {"task note",
         [&] {
             // Each line is 999 letters and a line feed, so 16778 lines make 16778000 bytes, 785
             // over the limit; 16777 lines would still fit.
             win->get<TaskStatusPanel>()->open(task, QStringLiteral("IR Nr"));
             TaskNotesPanel& n = *win->get<TaskNotesPanel>();
             n.Button169->click();
             n.Button585->click();
             // MEDIUMTEXT: 16777215 bytes, in lines.
             n.RichEdit24->setPlainText((QString(999, QLatin1Char('t')) + QLatin1Char('\n')).repeated(16778));
         },
         [&] { win->get<TaskNotesPanel>()->Button171->click(); }, "select coalesce(length(tasknote), 0) from tasks",
         QStringLiteral("The note was not saved. Note is too long: at most 16777215 characters.")},
        {"vehicle log event",
         [&] {
             // The vehicle picked is the one inserted above, and the description is a single byte
             // over 65535.
             VehLogPanel& l = *win->get<VehLogPanel>();
             l.Button600Click();
             l.Button599Click();
             pick(l.ComboBox290, QStringLiteral("BOR 1 GP"));
             pick(l.ComboBox291, QStringLiteral("Tyres"));
             l.Memo32->setPlainText(QString(65536, QLatin1Char('v')));
         },
         [&] { win->get<VehLogPanel>()->Button601->click(); }, "select count(*) from vehlog",
         QStringLiteral("The event was not saved. Description is too long: at most 65535 characters.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.form);
        c.fill();
        // Read after the form is filled, so that only a change made by the press itself can show.
        const QString before = one(QString::fromLatin1(c.written));
        // Whatever the filling or an earlier case said is dropped, so the lists hold only what the
        // press brings up.
        dialogs.messages.clear();
        dialogs.errors.clear();
        c.press();
        // The whole list is compared: exactly one message, word for word. A second dialog, or the
        // same refusal shown as an error, fails the case.
        EXPECT_EQ(dialogs.messages, QStringList{c.said});
        EXPECT_EQ(dialogs.errors, QStringList{});
        EXPECT_EQ(one(QString::fromLatin1(c.written)), before);
    }
}

}  // namespace
