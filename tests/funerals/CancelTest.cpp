/*
 * Cancels the authorisation of stored arrangements and checks that the goods go back to stock with
 * movement rows, an audit row and the cancel fields on the funeral. The fixture seeds the stock of
 * one branch, and givenAuthorised writes a funeral whose goods count as already taken, so no test
 * has to walk through the wizard first. openAs logs in and opens the register, select loads a row
 * from its grid, and only then can Button384 show the cancel panel and Button386 confirm it. The
 * later tests race two cancels, lose the answer to a commit, and press without the right branch,
 * an opened row or a stored number.
 */
#include <QtGui/QAction>
#include <QtWidgets/QRadioButton>
#include <atomic>

#include "ArrangeFixture.h"
#include "funerals/AuthCancel.h"
#include "funerals/Register.h"
#include "platform/db/Db.h"
#include "platform/ui/Ui.h"
#include "platform/sysinfo/SysInfo.h"
#include "stock/Api.h"
#include "support/Race.h"

using namespace testing_hvx;

namespace {

class CancelTest : public ArrangeTest {
protected:
    void SetUp() override {
        ArrangeTest::SetUp();
        // Fixes the clock two days before the service of 2 July that givenAuthorised stores, so
        // the results do not depend on the day the tests run.
        sysinfo::setNow(QDateTime(QDate(2024, 6, 30), QTime(10, 15)));
        // The goods an authorised arrangement of Borelo took out of stock.
        const struct { const char* code; const char* description; int onHand; } goods[] = {
            {"CF001", "Pine Casket", 3},   {"CFSP7", "Special Order 7", 0}, {"PR001", "Programmes 100", 10},
            {"W20079", "Wooden Cross", 2}, {"FR001", "Roses", 5},           {"SH001", "Shroud White", 4},
            {"BL001", "BLANKETS", 6}};
        for (const auto& g : goods)
            db().exec(QStringLiteral("insert into stock (StockCode, Branch, Description, OnHand) values (?, 'Borelo', ?, ?)"),
                      {QString::fromLatin1(g.code), QString::fromLatin1(g.description), g.onHand});
        // A special coffin in use is held back from the coffin list by this mark, which the cancel
        // has to clear as well as raise the count.
        db().exec(QStringLiteral("update stock set canuse = 'NO' where StockCode = 'CFSP7'"));
        // The item number is the one givenAuthorised puts in cofitem, so cancelling that funeral
        // must free this very coffin by setting used back to null.
        db().exec(QStringLiteral("insert into stockitem (stockcode, description, itemnr, branch, used) "
                                 "values ('CF001', 'Pine Casket', 'BOR-77', 'Borelo', 'funeral : Thandi Mokoena')"));
    }
    // Writes the row directly, with stockdone 'Y' to say its goods have left stock, without
    // lowering any count. What comes back follows the columns: ProgAmount '50' returns 50
    // programmes and Blanket '1' one blanket, while CrossCost '250.00' is a price and still
    // returns a single cross.
    qlonglong givenAuthorised(const QString& coffin, const QString& authno = QStringLiteral("A100")) {
        db().exec(QStringLiteral("insert into funeral (DecName, LidNo, Branch, ChurchToGrave, FunType, Coffin, cofitem, ProgType, ProgAmount, "
                                 "FlowerDesc, Shroud, Blanket, CrossCost, authno, stockdone) values ('Thandi Mokoena', '00001234', 'Borelo', ?, "
                                 "'Cash Funeral', ?, 'BOR-77', 'Programmes 100', '50', 'Roses', 'Shroud White', '1', '250.00', ?, 'Y')"),
                  {QDateTime(QDate(2024, 7, 2), QTime(10, 0)), coffin, authno});
        return qlonglong(db().lastInsertId());
    }
    // Replaces the window, so a register or panel pointer from an earlier call is dead afterwards;
    // v is set again here and the caller takes the new register. The name Ann Head is what the
    // tests later expect in authcanwho, in the label and in the stock movements.
    FunRegister* openAs(const QString& branch, const QString& code = QStringLiteral("HEAD1")) {
        Operator o;
        o.code = code;
        o.name = QStringLiteral("Ann Head");
        o.branch = branch;
        givenOperator(o);
        win = makeWindow();
        login(*win, o.code, o.password);
        // An EXPECT, because the fatal ASSERT form does not compile in a function that returns a
        // value.
        EXPECT_TRUE(win->session.loggedIn);
        win->action(QStringLiteral("ViewArrangements1"))->trigger();
        v = win->get<ViewArrange>();
        return win->get<FunRegister>();
    }
    // Row 0 holds the headings, so the search starts at 1; column 6 carries the tranid. It calls
    // the grid's handler itself, and a row that is not listed fails the test instead of leaving
    // the previous one open unnoticed.
    void select(FunRegister* r, qlonglong tranid) {
        for (int row = 1; row < r->FunGrid->rowCount(); ++row)
            if (r->FunGrid->cell(6, row) == QString::number(tranid)) return r->FunGridSelectCell(0, row);
        ADD_FAILURE() << "not listed";
    }
    int onHand(const QString& code) {
        return int(db().query(QStringLiteral("select OnHand from stock where StockCode = ?"), {code}).first().toInt(u"OnHand"));
    }
};

TEST_F(CancelTest, TheCancelPutsEveryItemBackOnceWithItsRowsAndAuditRows) {
    const qlonglong id = givenAuthorised(QStringLiteral("Pine Casket"));
    FunRegister* r = openAs(QStringLiteral("Head Office"));
    select(r, id);
    EXPECT_FALSE(v->Button384->isHidden());
    v->Button384->click();
    ASSERT_FALSE(v->Panel20->isHidden());
    v->Memo16->setPlainText(QStringLiteral("Family moved\nto another group"));
    // Counted after the panel is open, so the rows found later come from the OK and not from the
    // login or the opening.
    const size_t audited = audits().size();
    r->Button386->click();

    EXPECT_TRUE(v->Panel20->isHidden());
    EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join(QLatin1Char('\n')).toStdString();
    const db::Row f = db().query(QStringLiteral("select * from funeral where tranid = ?"), {id}).first();
    EXPECT_EQ(f.str(u"authcan"), QStringLiteral("Y"));
    EXPECT_EQ(f.str(u"authcanwho"), QStringLiteral("Ann Head"));
    EXPECT_EQ(f.str(u"authcanres"), QStringLiteral("Family moved\nto another group"));
    EXPECT_TRUE(f.dateTime(u"authcanwhen").isValid());
    // With stockdone empty again the arrangement no longer counts as having taken goods, which is
    // what lets a new authorisation take them below.
    EXPECT_TRUE(f.isNull(u"stockdone"));
    EXPECT_TRUE(v->Label2065->text().startsWith(QStringLiteral("Ann Head ")));
    // Each count is the seeded one plus the amount returned: CF001 goes 3 + 1 = 4, PR001 10 + 50 =
    // 60. CFSP7 is absent because this funeral uses the pine casket.
    const struct { const char* code; int now; const char* amount; } back[] = {
        {"CF001", 4, "1"}, {"PR001", 60, "50"}, {"W20079", 3, "1"}, {"FR001", 6, "1"}, {"SH001", 5, "1"}, {"BL001", 7, "1"}};
    for (const auto& b : back) {
        SCOPED_TRACE(b.code);
        EXPECT_EQ(onHand(QString::fromLatin1(b.code)), b.now);
        const db::Result moves = db().query(QStringLiteral("select * from stockmove where StockCode = ?"), {QString::fromLatin1(b.code)});
        // Exactly one movement for each code: a second would mean the goods were returned twice.
        // StockOnHand in it is the balance after the return, so it must equal the count now in
        // stock.
        ASSERT_EQ(moves.size(), 1u);
        EXPECT_EQ(moves.first().str(u"MoveAmount"), QString::fromLatin1(b.amount));
        EXPECT_EQ(moves.first().toInt(u"StockOnHand"), b.now);
        EXPECT_EQ(moves.first().str(u"Branch"), QStringLiteral("Borelo"));
        EXPECT_EQ(moves.first().str(u"Description"), QStringLiteral("Funeral cancelled : Thandi Mokoena 00001234"));
        EXPECT_EQ(moves.first().str(u"User"), QStringLiteral("Ann Head"));
    }
    EXPECT_TRUE(db().query(QStringLiteral("select used from stockitem where itemnr = 'BOR-77'")).first().isNull(u"used"));
    auto rows = auditsSince(audited);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].description, QStringLiteral("Funeral auth cancelled %1").arg(id));

    // A second OK on the same arrangement writes nothing.
    v->Button384->click();
    r->Button386->click();
    EXPECT_TRUE(v->Panel20->isHidden());
    EXPECT_EQ(onHand(QStringLiteral("CF001")), 4);
    EXPECT_EQ(auditsSince(audited).size(), 1u);
    // Close writes its own row, cancelled or not.
    v->Button384->click();
    r->Button385->click();
    EXPECT_EQ(lastAudit().description, QStringLiteral("Funeral auth cancel closed %1").arg(id));

    // Reopened, it shows the cancel; saved again, nothing leaves stock until a new authorisation.
    select(r, id);
    EXPECT_EQ(v->Memo16->toPlainText(), QStringLiteral("Family moved\nto another group"));
    v->state.oklowerdev = true;
    v->SaveFunArrClick();
    // The save still carries the cancelled number A100, so the casket stays at 4.
    EXPECT_EQ(onHand(QStringLiteral("CF001")), 4);
    select(r, id);
    // A different number is a new authorisation: the save takes the casket out again, 4 to 3,
    // clears authcan and sets stockdone back to 'Y', so this authorisation could be cancelled in
    // its turn.
    v->AuthNo->setText(QStringLiteral("A200"));
    v->state.oklowerdev = true;
    v->SaveFunArrClick();
    EXPECT_EQ(onHand(QStringLiteral("CF001")), 3);
    const db::Row again = db().query(QStringLiteral("select authno, authcan, stockdone from funeral where tranid = ?"), {id}).first();
    EXPECT_EQ(again.str(u"authno"), QStringLiteral("A200"));
    EXPECT_TRUE(again.isNull(u"authcan"));
    EXPECT_EQ(again.str(u"stockdone"), QStringLiteral("Y"));
}

TEST_F(CancelTest, ACancelledSpecialCoffinIsOfferedAgain) {
    const qlonglong id = givenAuthorised(QStringLiteral("Special Order 7"));
    FunRegister* r = openAs(QStringLiteral("Head Office"));
    select(r, id);
    EXPECT_FALSE(items(v->Coffin).contains(QStringLiteral("Special Order 7")));
    v->Button384->click();
    r->Button386->click();
    EXPECT_EQ(onHand(QStringLiteral("CFSP7")), 1);
    EXPECT_TRUE(db().query(QStringLiteral("select canuse from stock where StockCode = 'CFSP7'")).first().isNull(u"canuse"));
    // The coffin is stocked in Borelo and the operator sits at Head Office, so the session's
    // branch is switched before a new arrangement fills the coffin list.
    win->session.UserBranch = QStringLiteral("Borelo");
    v->Arrangements1Click();
    EXPECT_TRUE(items(v->Coffin).contains(QStringLiteral("Special Order 7")));
}

// Two workstations cancel the same arrangement at once: the goods come back once.
TEST_F(CancelTest, TwoCancelsAtOnceReturnTheGoodsOnce) {
    // Not const, and captured by reference: the end of each round puts a fresh arrangement here
    // for both threads to cancel in the next.
    qlonglong id = givenAuthorised(QStringLiteral("Pine Casket"));
    openAs(QStringLiteral("Head Office"));
    StockApi* stock = win->get<StockApi>();
    const auto ws = workstations(2);
    // Atomic because both racing threads count their own outcome.
    std::atomic<int> done{0}, refused{0};
    raceRounds(2, 3, [&](int t, int) {
        // Each thread cancels over its own connection, as two workstations would, so only the
        // database can settle which of them wins.
        const auto o = funerals::authcancel::cancel(*ws[size_t(t)], win->session, *stock, id, QStringLiteral("twice"), QStringLiteral("HVX Policy"));
        (o.result == funerals::authcancel::Result::Done ? done : refused)++;
    }, [&](int r) {
        // exchange reads the count and sets it back to 0 for the next round. One cancel is done
        // and the other refused, whichever thread came first.
        EXPECT_EQ(done.exchange(0), 1);
        EXPECT_EQ(refused.exchange(0), 1);
        // The replacement arrangement takes nothing out of stock, so the returns add up over the
        // rounds: CF001 reads 4, 5, 6 and PR001 60, 110, 160. A double return would show as one
        // step too many.
        EXPECT_EQ(onHand(QStringLiteral("CF001")), 4 + r);
        EXPECT_EQ(onHand(QStringLiteral("PR001")), 60 + 50 * r);
        EXPECT_EQ(db().query(QStringLiteral("select count(*) as n from accesslog where Description like 'Funeral auth cancelled%'")).first().toInt(u"n"),
                  r + 1);
        id = givenAuthorised(QStringLiteral("Pine Casket"));
    });
}

// The answer to the cancel's COMMIT is lost and the server cannot be asked:
// the next OK looks it up first, and the goods go back once either way.
TEST_F(CancelTest, ACancelWhoseOutcomeIsUnknownIsLookedUpByTheNextPress) {
    // Both faults look alike to the operator; they differ in whether the cancel reached the
    // database, so the second press has to find that out for itself.
    for (const CommitFault fault : {CommitFault::Unknown, CommitFault::UnknownNotSent}) {
        const bool committed = fault == CommitFault::Unknown;
        SCOPED_TRACE(committed ? "committed" : "not committed");
        // The round before left CF001 at 4 with a movement row; both are put back so that each
        // round can expect 4 and one movement.
        db().exec(QStringLiteral("update stock set OnHand = 3 where StockCode = 'CF001'"));
        db().exec(QStringLiteral("delete from stockmove"));
        const qlonglong id = givenAuthorised(QStringLiteral("Pine Casket"));
        FunRegister* r = openAs(QStringLiteral("Head Office"));
        select(r, id);
        v->Button384->click();
        const size_t audited = audits().size();
        // Set only once the panel is open, so the first commit it can meet is the one made by the
        // OK.
        injectCommitFault(win->db(), fault);
        r->Button386->click();
        // The connection works again from here, so the next press can look the cancel up.
        win->db().faults = nullptr;
        ASSERT_EQ(dialogs.errors.size(), 1);
        EXPECT_TRUE(dialogs.errors[0].startsWith(QStringLiteral("The authorisation cancel of arrangement %1 may have been saved: ").arg(id)))
            << dialogs.errors[0].toStdString();
        // The panel stays open while the outcome is unknown, which keeps the OK within reach for
        // the second press.
        EXPECT_FALSE(v->Panel20->isHidden());

        // If the first cancel was committed, this press finds it and only reports it; if not, it
        // carries the cancel out now. Both ways end at 4 on hand, one movement and one audit row,
        // and no further error is shown.
        r->Button386->click();
        EXPECT_EQ(dialogs.errors.size(), 1) << dialogs.errors.join(QLatin1Char('\n')).toStdString();
        if (committed) {
            EXPECT_EQ(dialogs.messages.value(0), QStringLiteral("The authorisation cancel of arrangement %1 was saved: it was looked up and found "
                                                                "on file. Nothing was saved again.").arg(id));
        }
        EXPECT_TRUE(v->Panel20->isHidden());
        EXPECT_TRUE(v->Label2065->text().startsWith(QStringLiteral("Ann Head "))) << v->Label2065->text().toStdString();
        EXPECT_EQ(onHand(QStringLiteral("CF001")), 4);
        EXPECT_EQ(db().query(QStringLiteral("select count(*) as n from stockmove where StockCode = 'CF001'")).first().toInt(u"n"), 1);
        EXPECT_EQ(auditsSince(audited).size(), 1u);
        win.reset();
        // The next round counts errors and reads messages from index 0, so neither list may carry
        // over.
        dialogs.errors.clear();
        dialogs.messages.clear();
    }
}

// Three refusals are met one after another: the wrong branch, no opened row, and no number on
// file. None may touch the funeral rows or the stock.
TEST_F(CancelTest, OnlyHeadOfficeCancelsAStoredAuthorisationOfAnOpenedRow) {
    const qlonglong unauthorised = givenAuthorised(QStringLiteral("Pine Casket"), QString());
    // An explicit null makes this a row without a number, however the insert bound the empty
    // string.
    db().exec(QStringLiteral("update funeral set authno = null where tranid = ?"), {unauthorised});
    const qlonglong id = givenAuthorised(QStringLiteral("Pine Casket"));

    // A branch user who reaches the handlers is refused.
    FunRegister* r = openAs(QStringLiteral("Borelo"), QStringLiteral("BOR1"));
    select(r, id);
    EXPECT_TRUE(v->Button384->isHidden());
    // The button is hidden for a branch user, so the handlers are called directly to show that
    // they check the branch themselves.
    r->Button384Click();
    EXPECT_TRUE(v->Panel20->isHidden());
    r->Button386Click();
    // value(0) gives an empty string when no error was shown, so a missing refusal fails the
    // comparison instead of reading past the list.
    EXPECT_EQ(dialogs.errors.value(0), QStringLiteral("Only Head Office cancels an authorisation."));
    win.reset();
    dialogs.errors.clear();

    r = openAs(QStringLiteral("Head Office"));
    // A new arrangement with a number typed has no row of its own.
    v->Arrangements1Click();
    v->AuthNo->setText(QStringLiteral("A999"));
    r->Button386Click();
    EXPECT_EQ(dialogs.errors.value(0), QStringLiteral("Only a saved arrangement opened from the register can have its authorisation cancelled."));
    // A row without a stored number.
    select(r, unauthorised);
    // The typed number must not count: the refusal rests on what the row has on file, and a check
    // of the edit box alone would let this cancel through.
    v->AuthNo->setText(QStringLiteral("A999"));
    r->Button386Click();
    EXPECT_EQ(dialogs.errors.value(1), QStringLiteral("This arrangement has no authorisation number on file: there is nothing to cancel."));
    // After all the refusals no row is marked cancelled and the casket count is still the seeded
    // 3.
    EXPECT_EQ(db().query(QStringLiteral("select count(*) as n from funeral where authcan = 'Y'")).first().toInt(u"n"), 0);
    EXPECT_EQ(onHand(QStringLiteral("CF001")), 3);
}

}  // namespace
