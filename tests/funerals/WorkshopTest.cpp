/*
 * Checks what different operators may do to a saved arrangement on its follow-up panels, and that
 * what was stored comes back. SetUp writes one funeral row straight into the database and fixes
 * the clock; reopen() logs an operator in and selects that row; the tests then press buttons and
 * compare the row's columns as well as the widgets. Some handlers are also called directly while
 * their button is hidden, because the refusal must not rest on the button alone. Selecting the row
 * again reloads the page from the database.
 */
#include <QtGui/QAction>
#include <QtWidgets/QTableWidget>

#include "ArrangeFixture.h"
#include "funerals/Register.h"
#include "funerals/TrackedKm.h"
#include "funerals/Workshop.h"
#include "platform/db/Db.h"
#include "platform/sysinfo/SysInfo.h"
#include "platform/ui/Ui.h"
#include "support/Screens.h"

using namespace testing_hvx;

namespace {

// The row's id is ready after SetUp, but the panel pointers stay null until reopen() has run. They
// are taken from the current window, so each new window needs a new reopen() before they are used
// again.
class WorkshopTest : public ArrangeTest {
protected:
    void SetUp() override {
        ArrangeTest::SetUp();
        // Fixed so that the acknowledgement stamp, 30 June 2024 10:15:00, can be compared exactly.
        sysinfo::setNow(QDateTime(QDate(2024, 6, 30), QTime(10, 15)));
        db().exec(QStringLiteral("insert into funeral (DecName, DecId, Branch, ChurchToGrave, authno, bnveh, mailagain) "
                                 "values ('Nomsa Khumalo', '5501010001088', 'Borelo', '2024-07-02 10:00', 'A55', 'OLD', 'N')"));
        id = qlonglong(db().lastInsertId());
    }
    void TearDown() override {
        // The screen test changes this size. Clearing it here, which also happens after a failed
        // assertion, keeps it from reaching the tests that follow.
        sysinfo::setScreenSize({});
        ArrangeTest::TearDown();
    }
    // The saved arrangement reopened by an operator of the branch and name given.
    void reopen(const QString& branch, const QString& name = QStringLiteral("John Smith")) {
        Operator o;
        o.branch = branch;
        o.name = name;
        // Any other name gets a code of its own, so the login is a different operator and not the
        // default one renamed.
        if (name != QStringLiteral("John Smith")) o.code = QStringLiteral("MGR1");
        givenOperator(o);
        win = makeWindow();
        login(*win, o.code, o.password);
        ASSERT_TRUE(win->session.loggedIn);
        win->action(QStringLiteral("ViewArrangements1"))->trigger();
        v = win->get<ViewArrange>();
        ASSERT_TRUE(v->FunGridSelectCell(id));
        k = win->get<FunWorkshop>();
        t = win->get<FunTrackedKm>();
    }
    // A column name cannot be bound as a value, so it is put into the statement and only the id is
    // bound. The row is read at each call, so the result is what was stored and not what the page
    // shows.
    QString column(const char* c) {
        return db().query(QStringLiteral("select `%1` as v from funeral where tranid = ?").arg(QString::fromLatin1(c)), {id}).first().str(u"v");
    }
    QLineEdit* edit(const char* name) { return v->findChild<QLineEdit*>(QString::fromLatin1(name)); }
    QPlainTextEdit* memo(const char* name) { return v->findChild<QPlainTextEdit*>(QString::fromLatin1(name)); }

    qlonglong id = 0;
    FunWorkshop* k = nullptr;
    FunTrackedKm* t = nullptr;
};

TEST_F(WorkshopTest, ABranchUserAcknowledgesBeforeClosingAndNeverAuthorises) {
    reopen(QStringLiteral("Borelo"));
    const size_t before = audits().size();
    k->Button353Click();
    EXPECT_FALSE(v->Panel140->isHidden());
    EXPECT_TRUE(k->CheckBox465->isEnabled());
    EXPECT_FALSE(k->CheckBox465->isChecked());
    EXPECT_FALSE(k->Button354->isEnabled());
    EXPECT_FALSE(k->Button375->isEnabled());
    EXPECT_FALSE(k->Button437->isEnabled());
    EXPECT_TRUE(k->Button355->isHidden());
    const auto rows = auditsSince(before);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].description, QStringLiteral("Funeral workshop clicked") + QString::number(id));

    // The branch may not update the bookings, even by calling the handler.
    edit("Edit549")->setText(QStringLiteral("NEW"));
    k->Button355Click();
    EXPECT_EQ(column("bnveh"), QStringLiteral("OLD"));
    EXPECT_FALSE(dialogs.messages.isEmpty());

    k->CheckBox465->click();
    EXPECT_TRUE(k->Button354->isEnabled());
    k->Button354->click();
    EXPECT_TRUE(v->Panel140->isHidden());
    EXPECT_EQ(column("bookackuser"), QStringLiteral("John Smith"));
    EXPECT_FALSE(column("bookackdate").isEmpty());
    EXPECT_EQ(k->Label1998->text(), QStringLiteral("John Smith ") + ui::shortDate(QDate(2024, 6, 30)) + QStringLiteral(" 10:15:00"));

    // Reopened, the acknowledgement shows and the box stays ticked and disabled.
    ASSERT_TRUE(v->FunGridSelectCell(id));
    k->Button353Click();
    EXPECT_TRUE(k->CheckBox465->isChecked());
    EXPECT_FALSE(k->CheckBox465->isEnabled());
    EXPECT_TRUE(k->Button354->isEnabled());
    EXPECT_TRUE(k->Label1998->text().startsWith(QStringLiteral("John Smith ")));
}

TEST_F(WorkshopTest, AnAcknowledgementAlreadyStoredIsKept) {
    reopen(QStringLiteral("Castry"));
    k->Button353Click();
    // Written after the panel was opened, so the page does not know of it. Closing must look at
    // the row itself, or the stale page would replace the name of the first to acknowledge.
    db().exec(QStringLiteral("update funeral set bookackuser = 'Mary Jones', bookackdate = '2024-06-29 09:00' where tranid = ?"), {id});
    k->CheckBox465->click();
    k->Button354->click();
    EXPECT_EQ(column("bookackuser"), QStringLiteral("Mary Jones"));
    EXPECT_TRUE(k->Label1998->text().startsWith(QStringLiteral("Mary Jones ")));
    ASSERT_FALSE(dialogs.messages.isEmpty());
    EXPECT_TRUE(dialogs.messages.last().contains(QStringLiteral("Mary Jones")));
}

TEST_F(WorkshopTest, TheWorkshopUpdatesTheBookingsAndRecordsEachAuthorisationOnce) {
    reopen(QStringLiteral("Workshop"));
    k->Button353Click();
    EXPECT_FALSE(k->CheckBox465->isEnabled());
    EXPECT_TRUE(k->Button354->isEnabled());
    EXPECT_TRUE(k->Button375->isEnabled());
    EXPECT_TRUE(k->Button437->isEnabled());
    EXPECT_FALSE(k->Button355->isHidden());

    // The text holds what would break a statement put together from strings: both kinds of quote,
    // a line break and a comment mark. It must come back unchanged.
    const QString note = QStringLiteral("Gate \"B\", ask for Mr O'Neil\nsecond line; -- not a comment");
    edit("Edit549")->setText(QStringLiteral("V-101"));
    memo("Memo9")->setPlainText(note);
    edit("Edit582")->setText(QStringLiteral("CC-9"));
    memo("Memo18")->setPlainText(QStringLiteral("white"));
    k->Button355->click();
    EXPECT_TRUE(v->Panel140->isHidden());
    EXPECT_EQ(column("bnveh"), QStringLiteral("V-101"));
    EXPECT_EQ(column("bnvehcomm"), note);
    EXPECT_EQ(column("bncover"), QStringLiteral("CC-9"));
    EXPECT_EQ(column("bncovcomm"), QStringLiteral("white"));
    EXPECT_EQ(column("mailagain"), QStringLiteral("Y"));

    // A number of one character is ignored; a number is recorded once.
    edit("Edit143")->setText(QStringLiteral("7"));
    k->Button375->click();
    EXPECT_EQ(column("exmunauth"), QString());
    edit("Edit143")->setText(QStringLiteral("EX77"));
    k->Button375->click();
    EXPECT_EQ(column("exmunauth"), QStringLiteral("EX77"));
    EXPECT_EQ(column("exmunuser"), QStringLiteral("John Smith"));
    EXPECT_FALSE(column("exmunwhen").isEmpty());
    EXPECT_FALSE(k->Button375->isEnabled());
    // L1 reaches the row behind the page's back. The press then neither overwrites it nor leaves
    // L2 in the field, but shows the number that stands.
    db().exec(QStringLiteral("update funeral set ltaauth = 'L1' where tranid = ?"), {id});
    edit("Edit639")->setText(QStringLiteral("L2"));
    k->Button437->click();
    EXPECT_EQ(column("ltaauth"), QStringLiteral("L1"));
    EXPECT_EQ(edit("Edit639")->text(), QStringLiteral("L1"));

    // Reopened: the buttons only while the stored numbers are empty.
    ASSERT_TRUE(v->FunGridSelectCell(id));
    EXPECT_FALSE(k->Button375->isEnabled());
    EXPECT_FALSE(k->Button437->isEnabled());
    EXPECT_EQ(memo("Memo9")->toPlainText(), note);
}

TEST_F(WorkshopTest, HeadOfficeMayNotAcknowledge) {
    reopen(QStringLiteral("Finance"));
    k->Button353Click();
    EXPECT_FALSE(k->CheckBox465->isEnabled());
    EXPECT_TRUE(k->Button354->isEnabled());
    EXPECT_TRUE(k->Button375->isEnabled());
    EXPECT_TRUE(k->Button355->isHidden());
    // click() does nothing on a disabled box, but setChecked() still ticks it. The press that
    // follows therefore runs with a ticked box, and the save itself must refuse to record an
    // acknowledgement.
    k->CheckBox465->setChecked(true);
    k->Button354->click();
    EXPECT_EQ(column("bookackuser"), QString());
}

TEST_F(WorkshopTest, OnlyManagementWritesTheComment) {
    reopen(QStringLiteral("Head Office"), QStringLiteral("Silas Varnell"));
    k->Button388->click();
    EXPECT_FALSE(v->Panel59->isHidden());
    EXPECT_FALSE(k->Button435->isHidden());
    v->Memo20->setPlainText(QStringLiteral("Call the \"family\"\nbefore Friday"));
    k->Button435->click();
    EXPECT_TRUE(v->Panel59->isHidden());
    EXPECT_EQ(column("mancomm"), QStringLiteral("Call the \"family\"\nbefore Friday"));
    win.reset();

    // The same branch with the default operator: it is the operator and not Head Office as such
    // that decides who may write the comment.
    reopen(QStringLiteral("Head Office"));
    k->Button388->click();
    EXPECT_TRUE(k->Button435->isHidden());
    v->Memo20->setPlainText(QStringLiteral("mine"));
    k->Button435Click();
    EXPECT_EQ(column("mancomm"), QStringLiteral("Call the \"family\"\nbefore Friday"));
    k->Button433->click();
    EXPECT_TRUE(v->Panel59->isHidden());
    // A new arrangement has no management panel.
    win->action(QStringLiteral("Arrangements1"))->trigger();
    k->Button388->click();
    EXPECT_TRUE(v->Panel59->isHidden());
}

TEST_F(WorkshopTest, TrackedKilometresSaveTheTickedLegsAndReadBack) {
    // These two columns belong to the second leg, which stays unticked below, and hold values that
    // a save of all the legs would overwrite.
    db().exec(QStringLiteral("update funeral set netstkm2 = 'keep', tohometime1 = '2024-06-01 08:00:00' where tranid = ?"), {id});
    reopen(QStringLiteral("Borelo"));
    EXPECT_TRUE(v->Button217->isEnabled());
    v->Button217->click();
    EXPECT_FALSE(v->Panel101->isHidden());
    auto& legs = t->legs;
    // A leg holds only times; its day comes from a separate date field and the save joins the two:
    // 28 June with 09:03:00 becomes 2024-06-28 09:03:00.
    legs[0].odo1->setText(QStringLiteral("1000"));
    legs[0].odo2->setText(QStringLiteral("1012"));
    t->DateTimePicker4->setDate(QDate(2024, 6, 28));
    legs[0].left->setTime(QTime(9, 3, 0));
    legs[0].arrived->setTime(QTime(9, 40, 5));
    legs[0].filled->setChecked(true);
    legs[1].odo1->setText(QStringLiteral("not ticked"));
    t->DateTimePicker15->setDate(QDate(2024, 7, 2));
    // Readings are stored as typed, so the text with km in it is kept whole and not turned into a
    // number.
    legs[6].odo1->setText(QStringLiteral("2000 km"));
    legs[6].odo2->setText(QStringLiteral("2031"));
    legs[6].left->setTime(QTime(11, 0));
    legs[6].arrived->setTime(QTime(11, 45));
    legs[6].filled->setChecked(true);
    v->Edit336->setText(QStringLiteral("28.7512"));
    v->Edit337->setText(QStringLiteral("26.1"));
    t->Edit585->setText(QStringLiteral("28.1"));
    t->Edit594->setText(QStringLiteral("S25"));
    t->Button218->click();
    EXPECT_TRUE(v->Panel101->isHidden());

    // One digit for each leg in order, 1 for ticked: legs[0] and legs[6] fill the first and the
    // seventh place.
    EXPECT_EQ(column("netfilled"), QStringLiteral("100000100"));
    EXPECT_EQ(column("netstkm1"), QStringLiteral("1000"));
    EXPECT_EQ(column("netstkm6"), QStringLiteral("1012"));
    EXPECT_EQ(column("tomorttime1"), QStringLiteral("2024-06-28 09:03:00"));
    EXPECT_EQ(column("tomorttime2"), QStringLiteral("2024-06-28 09:40:05"));
    EXPECT_EQ(column("netodobh1"), QStringLiteral("2000 km"));
    EXPECT_EQ(column("tochutime5"), QStringLiteral("2024-07-02 11:00:00"));
    EXPECT_EQ(column("tochutime6"), QStringLiteral("2024-07-02 11:45:00"));
    EXPECT_EQ(column("netstkm2"), QStringLiteral("keep"));   // an unticked leg keeps what it held
    EXPECT_EQ(column("tohometime1"), QStringLiteral("2024-06-01 08:00:00"));
    EXPECT_EQ(column("gpse"), QStringLiteral("28.7512"));
    EXPECT_EQ(column("chugpe"), QStringLiteral("28.1"));
    EXPECT_EQ(column("gragps"), QStringLiteral("S25"));

    // Reopened: the flags tick their boxes, the readings and dates come back.
    ASSERT_TRUE(v->FunGridSelectCell(id));
    for (int i = 0; i < 9; ++i) EXPECT_EQ(legs[size_t(i)].filled->isChecked(), i == 0 || i == 6) << i;
    EXPECT_EQ(legs[6].odo1->text(), QStringLiteral("2000 km"));
    EXPECT_EQ(t->DateTimePicker4->date(), QDate(2024, 6, 28));
    EXPECT_EQ(legs[0].arrived->time(), QTime(9, 40, 5));
    EXPECT_EQ(t->Edit594->text(), QStringLiteral("S25"));

    // No box ticked: only the coordinates and nine zeros.
    for (auto& l : legs) l.filled->setChecked(false);
    // Unticking clears the leg's flag but not its stored readings: 9999 is not written and 1000
    // stays from the first save.
    legs[0].odo1->setText(QStringLiteral("9999"));
    t->Button218Click();
    EXPECT_EQ(column("netfilled"), QStringLiteral("000000000"));
    EXPECT_EQ(column("netstkm1"), QStringLiteral("1000"));
}

TEST_F(WorkshopTest, TheHomeCoordinatesWarnOutsideTheCountry) {
    reopen(QStringLiteral("Borelo"));
    struct Case { const char* text; int shown; };   // -1: as it was
    // The warning goes off for 17 and 31.9 and comes on for 5, 16.5 and 32.1, and for a number of
    // thirteen digits. S28 or an empty field leaves it as it was, which is why each case runs with
    // the label both hidden and shown beforehand.
    const Case cases[] = {{"31.9", 0}, {"32.1", 1}, {"16.5", 1}, {"5", 1}, {"S28", -1}, {"", -1}, {"17", 0}, {"1234567890123", 1}};
    for (QLineEdit* e : {v->Edit336, v->Edit337}) {
        QLabel* warning = e == v->Edit336 ? v->Label1530 : v->Label1531;
        for (const Case& c : cases) {
            for (const bool before : {false, true}) {
                warning->setVisible(before);
                // Setting a text the field already holds sends no change signal, and the second
                // pass uses the same text, so x goes in between. Not being a number, it leaves the
                // warning alone.
                e->setText(QStringLiteral("x"));
                e->setText(QString::fromLatin1(c.text));
                SCOPED_TRACE(c.text);
                EXPECT_EQ(!warning->isHidden(), c.shown < 0 ? before : c.shown == 1);
                if (c.shown == 1) {
                    EXPECT_EQ(warning->text(), QStringLiteral("Not in SA !"));
                }
            }
        }
    }
}

TEST_F(WorkshopTest, TheFollowUpPanelsLookWholeOnEveryScreen) {
    for (const QSize& screen : checkedScreens()) {
        sysinfo::setScreenSize(screen);
        SCOPED_TRACE(describeScreen());
        reopen(QStringLiteral("Head Office"), QStringLiteral("Tobi Varnell"));
        // The row has no acknowledgement, so a long name and stamp are put in the label by hand.
        k->Label1998->setText(QStringLiteral("Nomvula Mokoena-Dlamini 30/Jun/2024 10:15:00"));
        k->Button353Click();
        EXPECT_WHOLE(v->Panel140);
        k->Button354->click();
        k->Button388->click();
        EXPECT_WHOLE(v->Panel59);
        k->Button433->click();
        v->Panel19->show();
        v->Panel19->raise();
        v->Button217->click();
        EXPECT_WHOLE(v->Panel101);
        win.reset();
    }
}

}  // namespace
