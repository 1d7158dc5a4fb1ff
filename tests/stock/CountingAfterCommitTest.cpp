// Every save of the stocktake and transfer panels, cut off right after it
// stood or left with an unknown outcome: a save that stood is told as saved
// and a second press writes no second row; one whose outcome is unknown is
// looked up at the next press and not saved again.
#include <QtGui/QAction>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QPlainTextEdit>
#include <functional>

#include "StocktakeFixture.h"
#include "platform/db/Db.h"
#include "platform/sysinfo/SysInfo.h"
#include "shared/Config.h"

using namespace testing_hvx;

namespace {

// Both tests walk the same table of saves: ready() opens a panel and fills it in, the test breaks
// the connection or the commit, presses the button, and compares the count in written with its
// value before. To cover a further save, add an entry to saves().
class CountingAfterCommitTest : public CountingTest {
protected:
    void SetUp() override {
        CountingTest::SetUp();
        // A fixed clock, six days before the date that givenRequest puts on its transfers.
        sysinfo::setNow(QDateTime(QDate(2024, 6, 14), QTime(9, 30)));
        // Lists the operator that head() returns; the two names have to stay the same. It is
        // written before the test logs in.
        Config::write(folder(), {{QStringLiteral("TransferRequestUsers"), QStringLiteral("Hester Head")}});
        givenStock(QStringLiteral("CF001"), QStringLiteral("Borelo"), QStringLiteral("Pine Casket"), 9);
        givenStock(QStringLiteral("CF001"), QStringLiteral("Castry"), QStringLiteral("Pine Casket"), 1);
        givenStock(QStringLiteral("CF010"), QStringLiteral("Head Office"), QStringLiteral("Teak Casket"), 2);
        givenItems(QStringLiteral("CF001"), QStringLiteral("Borelo"), {QStringLiteral("P1"), QStringLiteral("P2")});
        db().exec(QStringLiteral("insert into vehicle (regnr, available) values ('HVX 1', 'Y')"));
        Operator d = at(QStringLiteral("Workshop"), QStringLiteral("DDRIVE"), QStringLiteral("Dan Driver"));
        givenOperator(d);
        // An update, so the operator has to be on file first. The expiry date lies far beyond the
        // fixed clock.
        db().exec(QStringLiteral("update users set driver = 'Y', driverex = '2099-01-01' where Name = 'Dan Driver'"));
    }
    // A request of one casket from Borelo to Castry; `assigned`: its driver
    // and vehicle are set; `dispatched`: Borelo signed it off.
    qlonglong givenRequest(bool assigned, bool dispatched) {
        // The five placeholders are driver, vehicle and assigning user, then sender and inspection
        // result. The sender differs from the operator under test, so the count of the dispatch
        // inspection does not pick up prepared rows. YYYYYYN is the pattern tickAll sets: six
        // ticked, the seventh not.
        db().exec(QStringLiteral("insert into stockman (`user`, datedone, tranwhat, tranquan, frombranch, tobranch, status1, comment, trandate, "
                                 "trantype, stdriver, stveh, workwho, senduser, sendstr) values ('Hester Head', current_timestamp, "
                                 "'Pine Casket', '1', 'Borelo', 'Castry', 'Waiting', 'Asked for.', '2024-06-20 14:05', 'Permanent', ?, ?, ?, ?, ?)"),
                  {assigned ? QStringLiteral("Dan Driver") : QString(), assigned ? QStringLiteral("HVX 1") : QString(),
                   assigned ? QStringLiteral("Hester Head") : QString(), dispatched ? QStringLiteral("Bor Sender") : QString(),
                   dispatched ? QStringLiteral("YYYYYYN") : QString()});
        // Read on the connection that made the insert, before anything else runs on it.
        return qlonglong(db().lastInsertId());
    }
    void openRequest(qlonglong id) {
        win->action(QStringLiteral("StockTransfer1"))->trigger();
        // Row 0 is the heading, so the search starts at 1. Column 4 holds the request's key; a
        // request that is not found fails the test without stopping it.
        for (int r = 1; r < trans->sg60->rowCount(); ++r)
            if (trans->sg60->cell(4, r) == QString::number(id)) return trans->sg60SelectCell(0, r);
        ADD_FAILURE() << "request " << id << " is not listed";
    }
    void tickAll() {
        for (size_t i = 0; i < 7; ++i) trans->Checks[i]->setChecked(i < 6);
    }
    struct Save {
        const char* what;
        // May insert a request of its own, so it has to run before the count in written is taken.
        std::function<void()> ready;   // opens its panel and fills it in
        QPushButton* button;
        QWidget* panel;
        // Compared as a difference, since rows of earlier saves stay in the tables.
        QString written;               // a count the save raises by one
        QString says;                  // how the operator's messages name it
        bool keyed;                    // a save of several statements, with a save key
    };
    // Reads the buttons of take and trans while building the list, so both tests log in before
    // calling it.
    std::vector<Save> saves() {
        return {
            {"stocktake",
             [this] {
                 win->action(QStringLiteral("Stocktake1"))->trigger();
                 take->Counts[0]->setText(QStringLiteral("7"));
             },
             take->Button419, take, QStringLiteral("select count(*) from stocktake"), QStringLiteral("The stocktake"), true},
            {"new transfer request",
             [this] {
                 win->action(QStringLiteral("StockTransfer1"))->trigger();
                 trans->Button558->click();
                 pick(trans->ComboBox251, QStringLiteral("Borelo"));
                 // Leaving the field is what the operator would do next; no focus moves here, so
                 // its handler is called by hand before the rest is filled in.
                 trans->ComboBox251Exit();
                 pick(trans->TransTo, QStringLiteral("Castry"));
                 pick(trans->ComboBox250, QStringLiteral("Pine Casket"));
                 trans->TransQuantity->setText(QStringLiteral("1"));
                 trans->TransHistory->setPlainText(QStringLiteral("Wanted by the new request"));
             },
             trans->Button560, trans->TransDetail, QStringLiteral("select count(*) from stockman where comment like 'Wanted by the new request%'"),
             QStringLiteral("The transfer request"), true},
            {"assignment",
             [this] {
                 // Starts from a request without driver or vehicle. The button is the one that
                 // saves a new request, so the open request decides what it does.
                 openRequest(givenRequest(false, false));
                 pick(trans->TransItem, QStringLiteral("P1"));
                 pick(trans->TransDriver, QStringLiteral("Dan Driver"));
                 pick(trans->TransVehicle, QStringLiteral("HVX 1"));
             },
             trans->Button560, trans->TransDetail, QStringLiteral("select count(*) from stockman where stockitem = 'P1' and stveh = 'HVX 1'"),
             QStringLiteral("The transfer request"), false},
            {"comment",
             [this] {
                 openRequest(givenRequest(false, false));
                 // Button561 has two roles: this press opens the note, and the press made by the
                 // test saves it.
                 trans->Button561->click();
                 trans->TransNote->setPlainText(QStringLiteral("Driver phoned"));
             },
             trans->Button561, trans->TransDetail, QStringLiteral("select count(*) from stockman where comment like '%Driver phoned%'"),
             QStringLiteral("The comment"), true},
            {"dispatch inspection",
             [this] {
                 openRequest(givenRequest(true, false));
                 // Button562 opens the inspection for dispatch and Button563 the one for receipt;
                 // both are saved with Button565.
                 trans->Button562->click();
                 tickAll();
             },
             trans->Button565, trans->Panel167, QStringLiteral("select count(*) from stockman where senduser = 'Hester Head'"),
             QStringLiteral("The coffin inspection"), false},
            {"receipt inspection",
             [this] {
                 // A receipt needs a request that has been signed off, hence both flags.
                 openRequest(givenRequest(true, true));
                 trans->Button563->click();
                 tickAll();
             },
             trans->Button565, trans->Panel167, QStringLiteral("select count(*) from stockman where recuser = 'Hester Head'"),
             QStringLiteral("The coffin inspection"), true},
            {"cancellation",
             [this] { openRequest(givenRequest(false, false)); },
             trans->Button566, trans->TransDetail, QStringLiteral("select count(*) from stockman where status1 = 'Cancelled'"),
             QStringLiteral("The cancellation"), false},
        };
    }
    // Everything the saves write, to see that a press wrote nothing.
    QString state() {
        // Takes whole rows of stockman in key order, so a changed row shows as well as an added
        // one. For stocktake the count is enough to reveal a second save.
        return rows(QStringLiteral("select * from stockman order by tranid")).join(QLatin1Char('\n')) + QLatin1Char('\n') +
               rows(QStringLiteral("select count(*) from stocktake")).join(QString()) + QLatin1Char('\n') + snapshot();
    }
    // A button the operator can reach: shown with every panel it lies on, and enabled.
    static bool offered(QWidget* b) { return b->isVisibleTo(b->window()) && b->isEnabled(); }
    // The dispatch and receipt counts look for this name as sender and receiver.
    static Operator head() { return at(QStringLiteral("Head Office"), QStringLiteral("HHEAD"), QStringLiteral("Hester Head")); }
};

TEST_F(CountingAfterCommitTest, EverySaveThatStoodIsToldSavedAndNotMadeTwice) {
    logIn(head());
    for (const Save& k : saves()) {
        SCOPED_TRACE(k.what);
        dialogs.errors.clear();
        k.ready();
        ASSERT_TRUE(offered(k.button));
        const qlonglong before = count(k.written);
        // Set after ready() and the first count, so that the fault meets the save and not the
        // steps that prepare it.
        dropAfterSave(win->db());
        k.button->click();
        win->db().faults = nullptr;
        win->db().ensureConnected();   // as the next click's guard does
        EXPECT_EQ(count(k.written), before + 1);
        // No error at all is accepted too. If there is one, it has to say that the save stood and
        // only the list was not read again.
        for (const QString& e : dialogs.errors) {
            EXPECT_TRUE(e.startsWith(k.says + QStringLiteral(" is saved, but the list was not read again"))) << e.toStdString();
            EXPECT_FALSE(e.contains(QStringLiteral("not saved")) || e.contains(QStringLiteral("may have been"))) << e.toStdString();
        }
        // A button that is gone or disabled cannot be pressed twice, so there is nothing more to
        // check for this save.
        if (!offered(k.button)) continue;
        // Still offered: a second press writes nothing again.
        const QString saved = state();
        k.button->click();
        EXPECT_EQ(state(), saved) << "pressed again";
    }
}

TEST_F(CountingAfterCommitTest, AnUnknownOutcomeIsLookedUpBeforeAnythingIsSavedAgain) {
    logIn(head());
    for (const Save& k : saves()) {
        // Leaves four of the seven: stocktake, new request, comment and receipt inspection.
        if (!k.keyed) continue;
        SCOPED_TRACE(k.what);
        dialogs.errors.clear();
        dialogs.messages.clear();
        k.ready();
        const qlonglong before = count(k.written);
        injectCommitFault(win->db(), CommitFault::Unknown);
        k.button->click();
        // The fault is lifted before the second press, so the lookup can reach the server.
        win->db().faults = nullptr;
        win->db().settings().outcomeWaitMs = 15000;
        ASSERT_EQ(dialogs.errors.size(), 1) << dialogs.errors.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(dialogs.errors[0].startsWith(k.says + QStringLiteral(" may have been saved"))) << dialogs.errors[0].toStdString();
        // With this fault the commit did reach the database and only its answer was lost, so the
        // row is already there.
        EXPECT_EQ(count(k.written), before + 1);
        // Still offered with what was entered; the press looks it up and saves nothing again.
        ASSERT_TRUE(offered(k.button));
        const QString saved = state();
        k.button->click();
        // The second press reports through a message and not an error, so the count of errors
        // stays at 1.
        EXPECT_EQ(dialogs.errors.size(), 1) << dialogs.errors.join(QLatin1Char('\n')).toStdString();
        ASSERT_FALSE(dialogs.messages.isEmpty());
        EXPECT_EQ(dialogs.messages.last(), k.says + QStringLiteral(" was saved: it was looked up and found on file. Nothing was saved again."));
        EXPECT_EQ(state(), saved);
    }
}

}  // namespace
