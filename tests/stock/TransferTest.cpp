/*
 * Tests stock transfers between branches at two levels: through the window's widgets and handlers,
 * and by direct calls to the functions in stock::transfers. The fixture pins the clock and fills
 * stock, numbered items, vehicles and drivers. The tests then create or insert stockman rows, sign
 * the dispatch and receipt inspections, and read the tables back as text. A request carries its
 * state in that one row, so a test follows it from status to status, while on-hand counts and item
 * branches show whether stock really moved. Expected numbers build on the fixture's starting
 * quantities and on the earlier steps of the same test.
 */
#include <QtGui/QAction>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QTimeEdit>

#include "StocktakeFixture.h"
#include "platform/db/Db.h"
#include "platform/sysinfo/SysInfo.h"
#include "shared/Config.h"
#include "stock/DemoStock.h"
#include "stock/DemoStocktake.h"
#include "stock/Transfers.h"
#include "support/Race.h"

using namespace testing_hvx;
namespace tr = stock::transfers;

namespace {

// The row is read back as fields joined by a bar: reference, status, then user, ticks and
// reference text for the dispatch and the same three for the receipt. An unsigned step gives three
// empty fields. The order clause stands last so that callers can append a limit and offset to pick
// one request.
const QString kState = QStringLiteral(
    "select tranid, status1, senduser, sendstr, sendir, recuser, recstr, recir from stockman order by tranid");

// The fixture adds transfer data to the counting fixture and offers short ways to insert a
// request, build a session and read results. Sessions from as() go straight to the transfer
// functions, while logIn() drives the window, so rules can be checked with and without the user
// interface.
class TransferTest : public CountingTest {
protected:
    // The base setup runs first because the inserts below need what it prepares. The quantities
    // matter to later sums: Pine Casket starts at 3 in Borelo and 1 in Castry, and Oak Casket has
    // no row at Castry at all.
    void SetUp() override {
        CountingTest::SetUp();
        // The clock is fixed because stamps are compared to the second and because driver expiry
        // and the form's default date are checked against the current day.
        sysinfo::setNow(QDateTime(QDate(2024, 6, 14), QTime(9, 30)));
        Config::write(folder(), {{QStringLiteral("TransferRequestUsers"), QStringLiteral("Hester Head, Finn Finance")}});
        givenStock(QStringLiteral("CF001"), QStringLiteral("Borelo"), QStringLiteral("Pine Casket"), 3);
        givenStock(QStringLiteral("CF001"), QStringLiteral("Castry"), QStringLiteral("Pine Casket"), 1);
        givenStock(QStringLiteral("CF002"), QStringLiteral("Borelo"), QStringLiteral("Oak Casket"), 1);
        givenStock(QStringLiteral("SH001"), QStringLiteral("Borelo"), QStringLiteral("Shroud White"), 5);
        givenItems(QStringLiteral("CF001"), QStringLiteral("Borelo"), {QStringLiteral("P1"), QStringLiteral("P2")});
        givenItems(QStringLiteral("CF001"), QStringLiteral("Castry"), {QStringLiteral("C1")});
        // The vehicles go in out of order and with one unavailable, so the vehicle list has to
        // sort and filter: it must offer two, with HVX 1 first.
        db().exec(QStringLiteral("insert into vehicle (regnr, available) values ('HVX 2', 'Y'), ('HVX 1', 'Y'), ('OLD 9', 'N')"));
        Operator d = at(QStringLiteral("Workshop"), QStringLiteral("DDRIVE"), QStringLiteral("Dan Driver"));
        givenOperator(d);
        Operator e = at(QStringLiteral("Workshop"), QStringLiteral("EDRIVE"), QStringLiteral("Ed Expired"));
        givenOperator(e);
        // Both users become drivers, but one has an expiry equal to the pinned day. The driver
        // list must leave that one out, so a licence has to run beyond today to count.
        db().exec(QStringLiteral("update users set driver = 'Y', driverex = if(Name = 'Dan Driver', '2099-01-01', '2024-06-14')"));
    }
    static Operator head() { return at(QStringLiteral("Head Office"), QStringLiteral("HHEAD"), QStringLiteral("Hester Head")); }
    // Builds a session without a login or a window. Its config is left as constructed, so a test
    // of the request user list has to supply one.
    static Session as(const QString& branch, const QString& name = QStringLiteral("Sam Signer")) {
        Session s;
        s.UserName = name;
        s.UserBranch = branch;
        // Grants each of the 141 rights by position. A test that needs one missing switches it off
        // afterwards with storedRight().
        s.storedRights = [] { return QString(141, QLatin1Char('1')); };
        return s;
    }
    // Inserts a request directly, past the checks of create(), so that a test can start from any
    // status. With assigned false, the driver, vehicle and the two assigning users are bound as
    // null strings, which is what blocks a dispatch. An empty item means that only the quantity is
    // tracked. Returns the new reference, and tests that rely on references 1, 2 and so on depend
    // on the order of these calls.
    qlonglong givenRequest(const QString& from, const QString& to, const QString& what, const QString& item, bool assigned = true,
                           const QString& status = QStringLiteral("Waiting")) {
        db().exec(QStringLiteral("insert into stockman (`user`, datedone, tranwhat, tranquan, frombranch, tobranch, status1, comment, "
                                 "trandate, trantype, stockitem, itemwho, itemwhen, stdriver, stveh, workwho, workwhen, depart) "
                                 "values ('Hester Head', current_timestamp, ?, '1', ?, ?, ?, 'Asked for.', '2024-06-20 14:05', "
                                 "'Permanent', ?, ?, current_timestamp, ?, ?, ?, current_timestamp, '2024-06-19 08:00')"),
                  {what, from, to, status, item, assigned ? QStringLiteral("Hester Head") : QString(),
                   assigned ? QStringLiteral("Dan Driver") : QString(), assigned ? QStringLiteral("HVX 1") : QString(),
                   assigned ? QStringLiteral("Hester Head") : QString()});
        return qlonglong(db().lastInsertId());
    }
    static tr::Boxes boxes(const char* yn) { return tr::boxesFrom(QString::fromLatin1(yn)); }
    // Collects the references the list shows, in display order. Row 0 is the heading, and the grid
    // keeps a blank row 1 when nothing matches, so empty cells are skipped and an empty list gives
    // an empty result.
    QStringList refs() {
        QStringList out;
        for (int r = 1; r < trans->sg60->rowCount(); ++r)
            if (!trans->sg60->cell(4, r).isEmpty()) out << trans->sg60->cell(4, r);
        return out;
    }
    QString itemAt(const QString& itemnr) {
        // The coalesce is needed because concat gives null as soon as one argument is null. An
        // unused item therefore reads as its branch followed by a bare bar, for example "Castry|".
        return db().query(QStringLiteral("select concat(branch, '|', coalesce(used, '')) as b from stockitem where itemnr = ?"), {itemnr})
            .first()
            .str(u"b");
    }
    // Sets the seven inspection boxes from a string of Y and N. The string must hold at least
    // seven characters, since the loop reads that many without looking at its length. The first
    // six are checks to pass, and the seventh is the damage box.
    void tick(const char* yn) {
        for (size_t i = 0; i < 7; ++i) trans->Checks[i]->setChecked(yn[i] == 'Y');
    }
};

// A request from its creation through item, driver, dispatch and receipt to its completion.
TEST_F(TransferTest, ARequestFromCreationToCompletion) {
    logIn(head());
    win->action(QStringLiteral("StockTransfer1"))->trigger();
    ASSERT_FALSE(trans->isHidden());
    EXPECT_TRUE(trans->TransDetail->isHidden());
    EXPECT_EQ(trans->ComboBox248->currentText(), QStringLiteral("All"));
    EXPECT_TRUE(trans->ComboBox248->isEnabled());
    EXPECT_EQ(trans->ComboBox249->currentText(), QStringLiteral("Waiting"));
    EXPECT_EQ(trans->sg60->cell(3, 0), QStringLiteral("Stock"));
    // An empty list still has two rows, the heading and one blank line.
    EXPECT_EQ(trans->sg60->rowCount(), 2);

    trans->Button558->click();
    ASSERT_FALSE(trans->TransDetail->isHidden());
    EXPECT_TRUE(trans->Button562->isHidden());
    EXPECT_TRUE(trans->TransItem->isHidden());
    EXPECT_EQ(trans->BeforeDate->date(), QDate(2024, 6, 14));
    pick(trans->ComboBox251, QStringLiteral("Borelo"));
    // The exit handler is called directly, since picking a value in code moves no focus. It fills
    // the stock list from the sending branch.
    trans->ComboBox251Exit();
    QStringList what;
    for (int i = 0; i < trans->ComboBox250->count(); ++i) what << trans->ComboBox250->itemText(i);
    // Borelo also holds shrouds, yet the list offers just the two caskets.
    EXPECT_EQ(what, (QStringList{QStringLiteral("Pine Casket"), QStringLiteral("Oak Casket")}));
    pick(trans->TransTo, QStringLiteral("Castry"));
    pick(trans->ComboBox250, QStringLiteral("Oak Casket"));
    trans->ComboBox250Change();
    EXPECT_EQ(trans->FromOnHand->text(), QStringLiteral("1 at branch"));
    // Castry has no stock row for this casket, so the line stays empty instead of showing a zero.
    // Compare the next pick, where both branches have a row.
    EXPECT_EQ(trans->ToOnHand->text(), QString());
    pick(trans->ComboBox250, QStringLiteral("Pine Casket"));
    trans->ComboBox250Change();
    EXPECT_EQ(trans->FromOnHand->text(), QStringLiteral("3 at branch"));
    EXPECT_EQ(trans->ToOnHand->text(), QStringLiteral("1 at branch"));
    // Four is more than the three on hand, and the request is still saved with that quantity.
    trans->TransQuantity->setText(QStringLiteral("4"));
    trans->TransType->setEditText(QStringLiteral("Permanent"));
    trans->BeforeDate->setDate(QDate(2024, 6, 20));
    trans->BeforeTime->setTime(QTime(14, 5));
    trans->TransHistory->setPlainText(QStringLiteral("Castry needs it for Saturday."));
    trans->Button560->click();
    // The stamp is the user and the pinned time. Saving puts it on its own line after the comment,
    // so the stored text is the note, a line break and this.
    const QString stamp = QStringLiteral("Hester Head 14/Jun/2024 09:30:00");
    EXPECT_EQ(rows(QStringLiteral("select tranid, `user`, tranwhat, tranquan, frombranch, tobranch, status1, comment, trandate, trantype, "
                                  "stockitem, stdriver from stockman")),
              QStringList{QStringLiteral("1|Hester Head|Pine Casket|4|Borelo|Castry|Waiting|Castry needs it for Saturday.\n") + stamp +
                          QStringLiteral("|2024-06-20T14:05:00.000|Permanent||")});
    EXPECT_EQ(count(QStringLiteral("select count(*) from stockman where datedone is null")), 0);
    // After the first Save the form holds the new reference and stays open, which is how the
    // second Save below knows that the request exists.
    EXPECT_EQ(trans->reference(), 1);
    EXPECT_EQ(trans->DetailMsg->text(), QStringLiteral("Saved as transfer request 1."));
    EXPECT_EQ(trans->DetailMsg->palette().color(QPalette::WindowText), QColor("green"));
    EXPECT_EQ(refs(), QStringList{QStringLiteral("1")});   // the list behind shows it at once
    EXPECT_EQ(trans->TransHistory->toPlainText(), QStringLiteral("Castry needs it for Saturday.\n") + stamp);
    // A second Save inserts no second request.
    trans->Button560->click();
    EXPECT_EQ(count(QStringLiteral("select count(*) from stockman")), 1);
    EXPECT_EQ(trans->DetailMsg->text(), tr::text::kNothingChanged);
    EXPECT_FALSE(trans->TransDetail->isHidden());

    // The list, then the request opened: head office assigns the item, driver and vehicle.
    trans->ComboBox248Change();
    EXPECT_EQ(trans->sg60->cell(0, 1), QStringLiteral("Borelo"));
    EXPECT_EQ(trans->sg60->cell(1, 1), QStringLiteral("20/Jun/2024 14:05"));
    EXPECT_EQ(trans->sg60->cell(2, 1), QStringLiteral("Hester Head"));
    EXPECT_EQ(trans->sg60->cell(3, 1), QStringLiteral("Pine Casket"));
    EXPECT_EQ(trans->sg60->cell(4, 1), QStringLiteral("1"));
    trans->sg60SelectCell(0, 1);
    ASSERT_FALSE(trans->TransDetail->isHidden());
    // Borelo's two numbered Pine Casket items are offered. The one at Castry is not, because the
    // item has to leave from the sending branch.
    EXPECT_EQ(trans->TransItem->count(), 2);
    EXPECT_EQ(trans->TransDriver->count(), 1);
    EXPECT_EQ(trans->TransDriver->itemText(0), QStringLiteral("Dan Driver"));
    EXPECT_EQ(trans->TransVehicle->count(), 2);
    EXPECT_EQ(trans->TransVehicle->itemText(0), QStringLiteral("HVX 1"));
    EXPECT_TRUE(trans->CreatedLine->text().startsWith(QStringLiteral("Transfer done by : Hester Head on : ")));
    EXPECT_EQ(trans->Button562->text(), QStringLiteral("Borelo coffin inspection"));
    EXPECT_EQ(trans->Button563->text(), QStringLiteral("Castry coffin inspection"));
    EXPECT_FALSE(trans->Button562->isEnabled());   // no vehicle yet
    EXPECT_FALSE(trans->Button566->isHidden());
    EXPECT_EQ(trans->ToOnHand->text(), QStringLiteral("1 at branch"));
    pick(trans->TransItem, QStringLiteral("P2"));
    pick(trans->TransDriver, QStringLiteral("Dan Driver"));
    pick(trans->TransVehicle, QStringLiteral("HVX 2"));
    trans->DepartDate->setDate(QDate(2024, 6, 19));
    trans->DepartTime->setTime(QTime(8, 0));
    trans->Button560->click();
    // Saving an assignment closes the detail panel, unlike the first Save of a new request, which
    // left it open.
    EXPECT_TRUE(trans->TransDetail->isHidden());
    // The users recorded for the item and for the driver and vehicle are set by this Save, and the
    // status stays Waiting, because only sign-offs and cancelling change it here.
    EXPECT_EQ(rows(QStringLiteral("select stockitem, itemwho, stdriver, stveh, workwho, depart, status1 from stockman")),
              QStringList{QStringLiteral("P2|Hester Head|Dan Driver|HVX 2|Hester Head|2024-06-19T08:00:00.000|Waiting")});
    EXPECT_EQ(count(QStringLiteral("select count(*) from stockman where itemwhen is null or workwhen is null")), 0);

    // Dispatch, then receipt: the receipt's full inspection moves one unit and the item.
    trans->sg60SelectCell(0, 1);
    EXPECT_TRUE(trans->Button562->isEnabled());
    EXPECT_TRUE(trans->Button563->isEnabled());
    EXPECT_TRUE(trans->ItemLine->text().startsWith(QStringLiteral("Hester Head ")));
    EXPECT_EQ(trans->StockLine->text(), QStringLiteral("Pine Casket , Item : P2"));
    trans->Button562->click();
    ASSERT_FALSE(trans->Panel167->isHidden());
    EXPECT_EQ(trans->step(), tr::Step::Dispatch);
    // An unsigned step opens with its boxes enabled and empty, so nothing is ticked on the
    // inspector's behalf.
    for (QCheckBox* c : trans->Checks) EXPECT_TRUE(c->isEnabled() && !c->isChecked());
    tick("YYYYYYN");
    trans->Button565->click();
    EXPECT_TRUE(trans->Panel167->isHidden());
    EXPECT_EQ(trans->CompletedLine->text(), QStringLiteral("Completed by : Hester Head on 14/Jun/2024 09:30:00"));
    // A full dispatch fills only its own three fields. The status stays Waiting, and the receipt
    // fields are empty until the other step is signed.
    EXPECT_EQ(rows(kState), QStringList{QStringLiteral("1|Waiting|Hester Head|YYYYYYN||||")});
    trans->Button563->click();
    EXPECT_EQ(trans->step(), tr::Step::Receipt);
    tick("YYYYYYN");
    // The text typed here is stored with the step being signed, so it lands in the last field of
    // the row, the receipt's.
    trans->Edit752->setText(QStringLiteral("IR5"));
    trans->Button565->click();
    // The completing receipt closes the detail panel, while the dispatch closed only the
    // inspection panel.
    EXPECT_TRUE(trans->TransDetail->isHidden());
    EXPECT_EQ(rows(kState), QStringList{QStringLiteral("1|Completed|Hester Head|YYYYYYN||Hester Head|YYYYYYN|IR5")});
    // Completed, it leaves the "Waiting" list at once; it stands under "Completed".
    EXPECT_EQ(refs(), QStringList());
    pick(trans->ComboBox249, QStringLiteral("Completed"));
    trans->ComboBox248Change();
    EXPECT_EQ(refs(), QStringList{QStringLiteral("1")});
    // One unit moves even though the request asked for four: Borelo goes from 3 to 2 and Castry
    // from 1 to 2. Only the chosen item P2 changes branch.
    EXPECT_EQ(onHand(QStringLiteral("CF001"), QStringLiteral("Borelo")), 2);
    EXPECT_EQ(onHand(QStringLiteral("CF001"), QStringLiteral("Castry")), 2);
    EXPECT_EQ(itemAt(QStringLiteral("P2")), QStringLiteral("Castry|"));
    EXPECT_EQ(itemAt(QStringLiteral("P1")), QStringLiteral("Borelo|"));
    // A completed transfer leaves no row in stockmove. The stockman row itself is the record of
    // it.
    EXPECT_EQ(count(QStringLiteral("select count(*) from stockmove")), 0);

    // Opened again: no cancel for a completed request; the dispatch shows read-only and signs no more.
    trans->sg60SelectCell(0, 1);
    EXPECT_TRUE(trans->Button566->isHidden());
    trans->Button562->click();
    // A signed step is shown from its stored ticks. With "YYYYYYN", box 5 comes back ticked and
    // box 6 does not, and none can be changed.
    for (QCheckBox* c : trans->Checks) EXPECT_FALSE(c->isEnabled());
    EXPECT_TRUE(trans->Checks[5]->isChecked());
    EXPECT_FALSE(trans->Checks[6]->isChecked());
    EXPECT_TRUE(trans->CompletedLine->text().startsWith(QStringLiteral("Completed by : Hester Head on ")));
    // The button still responds on a signed step, so the refusal has to come from the sign-off,
    // and the row must read the same as before.
    trans->Button565->click();
    EXPECT_EQ(trans->InspectMsg->text(), tr::text::kStepSigned);
    EXPECT_EQ(rows(kState), QStringList{QStringLiteral("1|Completed|Hester Head|YYYYYYN||Hester Head|YYYYYYN|IR5")});
    trans->Button564->click();
    EXPECT_TRUE(trans->Panel167->isHidden());
}

// The status rules of the two inspections, and what a completion moves.
TEST_F(TransferTest, TheInspectionsSetTheStatus) {
    const Session borelo = as(QStringLiteral("Borelo")), castry = as(QStringLiteral("Castry"));
    // Damaged at dispatch, still completed by a full receipt without the damage tick.
    const qlonglong a = givenRequest(QStringLiteral("Borelo"), QStringLiteral("Castry"), QStringLiteral("Pine Casket"), QStringLiteral("P1"));
    // The third check is left unticked, which alone makes the status Damaged even though the
    // damage box is empty.
    tr::Signed done = tr::signOff(db(), borelo, a, tr::Step::Dispatch, boxes("YYNYYYN"), QStringLiteral("77"));
    EXPECT_EQ(done.refusal, QString());
    EXPECT_EQ(done.status, QStringLiteral("Damaged"));
    // The status Damaged from a dispatch does not block the receipt. A full receipt completes the
    // request and replaces that status, while the dispatch ticks stay on record.
    done = tr::signOff(db(), castry, a, tr::Step::Receipt, boxes("YYYYYYN"), QString());
    EXPECT_TRUE(done.completed);
    EXPECT_EQ(rows(kState + QStringLiteral(" limit 1")), QStringList{QStringLiteral("1|Completed|Sam Signer|YYNYYYN|77|Sam Signer|YYYYYYN|")});
    EXPECT_EQ(onHand(QStringLiteral("CF001"), QStringLiteral("Borelo")), 2);
    EXPECT_EQ(itemAt(QStringLiteral("P1")), QStringLiteral("Castry|"));

    // A full receipt with the damage box: the stock moves and the request ends damaged.
    const qlonglong b = givenRequest(QStringLiteral("Borelo"), QStringLiteral("Castry"), QStringLiteral("Pine Casket"), QString());
    done = tr::signOff(db(), castry, b, tr::Step::Receipt, boxes("YYYYYYY"), QStringLiteral("IR9"));
    // The completed flag and the status are separate: here the flag is true because the stock
    // moved, yet the status is Damaged because of the seventh box.
    EXPECT_TRUE(done.completed);
    EXPECT_EQ(done.status, QStringLiteral("Damaged"));
    EXPECT_EQ(rows(kState + QStringLiteral(" limit 1 offset 1")), QStringList{QStringLiteral("2|Damaged||||Sam Signer|YYYYYYY|IR9")});
    // Counting on from the first request, Borelo goes from 2 to 1 and Castry from 2 to 3.
    EXPECT_EQ(onHand(QStringLiteral("CF001"), QStringLiteral("Borelo")), 1);
    EXPECT_EQ(onHand(QStringLiteral("CF001"), QStringLiteral("Castry")), 3);

    // A receipt with a check failed: damaged, nothing moves, and it is not signed again.
    const qlonglong c = givenRequest(QStringLiteral("Borelo"), QStringLiteral("Castry"), QStringLiteral("Pine Casket"), QStringLiteral("P2"));
    // The sixth check fails, so the receipt is recorded without completing. Its signature still
    // uses up the step, which is why the full receipt that follows is refused with the signer's
    // name.
    done = tr::signOff(db(), castry, c, tr::Step::Receipt, boxes("YYYYYNN"), QString());
    EXPECT_FALSE(done.completed);
    EXPECT_EQ(done.status, QStringLiteral("Damaged"));
    done = tr::signOff(db(), castry, c, tr::Step::Receipt, boxes("YYYYYYN"), QString());
    EXPECT_EQ(done.refusal, tr::text::alreadySigned(QStringLiteral("Sam Signer")));
    EXPECT_EQ(onHand(QStringLiteral("CF001"), QStringLiteral("Borelo")), 1);
    EXPECT_EQ(itemAt(QStringLiteral("P2")), QStringLiteral("Borelo|"));
    EXPECT_EQ(rows(kState + QStringLiteral(" limit 1 offset 2")), QStringList{QStringLiteral("3|Damaged||||Sam Signer|YYYYYNN|")});
    EXPECT_EQ(count(QStringLiteral("select count(*) from stockmove")), 0);
}

// What is refused, with its reason, and leaves every row as it was.
TEST_F(TransferTest, RefusedSignOffsWriteNothing) {
    // Each request here is built to meet one particular refusal. The first is in order and is used
    // by several cases, which works because a refusal must leave it waiting.
    const qlonglong ok = givenRequest(QStringLiteral("Borelo"), QStringLiteral("Castry"), QStringLiteral("Pine Casket"), QStringLiteral("P1"));
    const qlonglong cancelled = givenRequest(QStringLiteral("Borelo"), QStringLiteral("Castry"), QStringLiteral("Pine Casket"),
                                             QStringLiteral("P1"), true, QStringLiteral("Cancelled"));
    const qlonglong noVehicle = givenRequest(QStringLiteral("Borelo"), QStringLiteral("Castry"), QStringLiteral("Pine Casket"), QString(), false);
    // Oak Casket is in stock at Borelo but has no row at Castry, so there is nowhere to add the
    // unit.
    const qlonglong noRow = givenRequest(QStringLiteral("Borelo"), QStringLiteral("Castry"), QStringLiteral("Oak Casket"), QString());
    const qlonglong itemGone = givenRequest(QStringLiteral("Borelo"), QStringLiteral("Castry"), QStringLiteral("Pine Casket"), QStringLiteral("P2"));
    // Marks the item as used after the request has chosen it. The branch is unchanged, so this
    // shows that a used item counts as no longer in stock.
    db().exec(QStringLiteral("update stockitem set used = 'funeral : A Person' where itemnr = 'P2'"));
    struct Case {
        const char* what;
        Session who;
        qlonglong request;
        tr::Step step;
        const char* ticks;
        QString refusal;
    };
    // The sessions have each right, so the refusals come from the request, the ticks or the
    // branch. The receiving branch may not sign the dispatch, and finance may not sign a receipt
    // for another branch. The workshop gets as far as the item check, so its branch is accepted.
    const Case cases[] = {
        {"no box ticked", as(QStringLiteral("Borelo")), ok, tr::Step::Dispatch, "NNNNNNN", tr::text::kNoBoxes},
        {"a cancelled request", as(QStringLiteral("Castry")), cancelled, tr::Step::Receipt, "YYYYYYN", tr::text::kCancelled},
        {"a cancelled dispatch", as(QStringLiteral("Borelo")), cancelled, tr::Step::Dispatch, "YYYYYYN", tr::text::kCancelled},
        {"no driver and vehicle", as(QStringLiteral("Borelo")), noVehicle, tr::Step::Dispatch, "YYYYYYN", tr::text::kNoVehicle},
        {"a third branch", as(QStringLiteral("Castry")), ok, tr::Step::Dispatch, "YYYYYYN", tr::text::notYourBranch(QStringLiteral("Borelo"))},
        {"finance", as(QStringLiteral("Finance")), ok, tr::Step::Receipt, "YYYYYYN", tr::text::notYourBranch(QStringLiteral("Castry"))},
        {"no stock row at the receiving branch", as(QStringLiteral("Castry")), noRow, tr::Step::Receipt, "YYYYYYN",
         tr::text::noStockRow(QStringLiteral("Castry"), QStringLiteral("Oak Casket"))},
        {"the item no longer at the sending branch", as(QStringLiteral("Workshop")), itemGone, tr::Step::Receipt, "YYYYYYN",
         QStringLiteral("Item Nr P2 is no longer in stock at Borelo !")},
        {"a request that is not there", as(QStringLiteral("Head Office")), 999, tr::Step::Receipt, "YYYYYYN", tr::text::gone(999)},
    };
    // The state is taken once, before the loop, and includes each stockman row in full. A case
    // that wrote anything would fail its own comparison and those after it.
    const QString before = snapshot() + rows(QStringLiteral("select * from stockman")).join(QLatin1Char('\n'));
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        const tr::Signed done = tr::signOff(db(), k.who, k.request, k.step, boxes(k.ticks), QStringLiteral("IR"));
        EXPECT_EQ(done.refusal, k.refusal);
        EXPECT_FALSE(done.completed);
        EXPECT_EQ(snapshot() + rows(QStringLiteral("select * from stockman")).join(QLatin1Char('\n')), before);
    }
    // The request was waiting: it is cancelled once, with the right.
    Session noRight = as(QStringLiteral("Head Office"));
    // Takes away the one right under test. The refused attempt must leave the request waiting, or
    // the permitted cancel that follows would fail.
    storedRight(noRight, tr::kCancelTransfer, false);
    EXPECT_EQ(tr::cancel(db(), noRight, ok), tr::text::kNoCancelRight);
    EXPECT_EQ(tr::cancel(db(), as(QStringLiteral("Head Office")), ok), QString());
    // Cancelling works only from Waiting, so a repeat is told the status it found.
    EXPECT_EQ(tr::cancel(db(), as(QStringLiteral("Head Office")), ok), tr::text::notWaiting(QStringLiteral("Cancelled")));
    // Branch, vehicle and ticks all fit here, so the refusal can come only from the cancelled
    // status.
    EXPECT_EQ(tr::signOff(db(), as(QStringLiteral("Borelo")), ok, tr::Step::Dispatch, boxes("YYYYYYN"), QString()).refusal,
              tr::text::kCancelled);
}

// Creating needs a listed user with "Management transfer"; the buttons follow the branch and the vehicle.
TEST_F(TransferTest, WhoMayCreateCancelAndInspect) {
    const qlonglong r = givenRequest(QStringLiteral("Borelo"), QStringLiteral("Head Office"), QStringLiteral("Pine Casket"), QStringLiteral("P1"));
    givenRequest(QStringLiteral("Borelo"), QStringLiteral("Castry"), QStringLiteral("Pine Casket"), QString(), false);

    // A Castry clerk: listed nowhere; a third branch to request 1.
    logIn(at(QStringLiteral("Castry"), QStringLiteral("CCLERK"), QStringLiteral("Cas Clerk")));
    trans->StockTransfer1Click();
    // The button follows the right, not the list of request users. This clerk has the right and
    // can press it, and the click then explains the refusal in the list's message line.
    EXPECT_TRUE(trans->Button558->isEnabled());
    trans->Button558->click();
    EXPECT_TRUE(trans->TransDetail->isHidden());
    EXPECT_EQ(trans->ListMsg->text(), tr::text::kNotRequestUser);
    EXPECT_FALSE(trans->ListMsg->isHidden());
    // Request 1 runs between Borelo and head office, so a Castry clerk sees only the second.
    EXPECT_EQ(refs(), QStringList{QStringLiteral("2")});
    const tr::NewRequest n{QStringLiteral("Pine Casket"), QStringLiteral("1"), QStringLiteral("Borelo"), QStringLiteral("Castry"),
                           QString(), QStringLiteral("Permanent"), QDateTime(QDate(2024, 6, 20), QTime(9, 0))};
    EXPECT_EQ(tr::create(db(), win->session, n, sysinfo::now()).refusal, tr::text::kNotRequestUser);
    Session listedNoRight = as(QStringLiteral("Head Office"), QStringLiteral("Hester Head"));
    // The configuration is copied from the window's session, since as() does not set one. That
    // leaves the missing right as the reason for the refusal below.
    listedNoRight.config = win->session.config;
    storedRight(listedNoRight, tr::kManagementTransfer, false);
    EXPECT_EQ(tr::create(db(), listedNoRight, n, sysinfo::now()).refusal, tr::text::kNotRequestUser);
    Session listed = listedNoRight;
    storedRight(listed, tr::kManagementTransfer, true);
    // With the user listed and the right restored, an empty stock name is reported as incomplete.
    // That answer shows that the permission check was passed.
    tr::NewRequest incomplete = n;
    incomplete.what.clear();
    EXPECT_EQ(tr::create(db(), listed, incomplete, sysinfo::now()).refusal, tr::text::kIncomplete);
    EXPECT_EQ(count(QStringLiteral("select count(*) from stockman")), 2);

    // A Borelo clerk without "Management transfer" or "Cancel Transfer": no New, no Cancel Transfer;
    // the dispatch of a request with a vehicle is the clerk's, the receipt not.
    win.reset();
    Operator b = at(QStringLiteral("Borelo"), QStringLiteral("BCLERK"), QStringLiteral("Bor Clerk"));
    // Rights are a string of flags indexed by constants, so a single character turns one off.
    b.rights[tr::kManagementTransfer] = QLatin1Char('0');
    b.rights[tr::kCancelTransfer] = QLatin1Char('0');
    logIn(b);
    trans->StockTransfer1Click();
    EXPECT_FALSE(trans->Button558->isEnabled());
    EXPECT_EQ(refs(), (QStringList{QStringLiteral("1"), QStringLiteral("2")}));
    trans->sg60SelectCell(0, 1);
    EXPECT_TRUE(trans->Button566->isHidden());
    EXPECT_TRUE(trans->Button562->isEnabled());
    EXPECT_FALSE(trans->Button563->isEnabled());
    EXPECT_EQ(trans->TransItem->count(), 1);   // only the stored item: the list is head office's and finance's
    EXPECT_EQ(trans->TransDriver->count(), 1);
    // The second request was inserted without driver, vehicle or item. Both inspections are
    // therefore closed, even the dispatch from the clerk's own branch.
    trans->sg60SelectCell(0, 2);
    EXPECT_FALSE(trans->Button562->isEnabled());   // no vehicle yet
    EXPECT_FALSE(trans->Button563->isEnabled());
    EXPECT_EQ(trans->TransItem->count(), 0);
    EXPECT_EQ(trans->TransDriver->count(), 0);
    // Refused on the panel with its reason: the receipt is not Borelo's.
    trans->sg60SelectCell(0, 1);
    // The handler is called directly because click() does nothing on a disabled button. This
    // proves that the sign-off checks the branch itself and does not rely on the button state.
    trans->Button563Click();
    tick("YYYYYYN");
    trans->Button565->click();
    EXPECT_EQ(trans->InspectMsg->text(), tr::text::notYourBranch(QStringLiteral("Head Office")));
    EXPECT_FALSE(trans->Panel167->isHidden());
    // A refused receipt leaves the request waiting with both signatures empty.
    EXPECT_EQ(rows(kState + QStringLiteral(" limit 1")), QStringList{QStringLiteral("1|Waiting||||||")});
    Q_UNUSED(r);
}

// Two receipts signed at once from two workstations complete the request once.
TEST_F(TransferTest, TwoReceiptsAtOnceCompleteOnce) {
    // Each racer needs a connection of its own, so that the two sign-offs run as separate
    // transactions in the database.
    const auto ws = workstations(2);
    tr::Signed got[2];
    qlonglong r = 0;
    int from = 0, to = 0;
    // Prepares a fresh request and notes the stock on hand before the race. Only the first round
    // names item P1, because afterwards it stands at Castry and could not leave Borelo again.
    auto next = [&](int round) {
        r = givenRequest(QStringLiteral("Borelo"), QStringLiteral("Castry"), QStringLiteral("Pine Casket"),
                         round == 0 ? QStringLiteral("P1") : QString());
        from = onHand(QStringLiteral("CF001"), QStringLiteral("Borelo"));
        to = onHand(QStringLiteral("CF001"), QStringLiteral("Castry"));
    };
    next(0);
    raceRounds(2, 3, [&](int t, int) {
        // Each racer writes only its own slot and signs under its own name. The shared reference
        // changes only between rounds, in next().
        got[t] = tr::signOff(*ws[size_t(t)], as(QStringLiteral("Castry"), t ? QStringLiteral("Bob Castry") : QStringLiteral("Ann Castry")), r,
                             tr::Step::Receipt, boxes("YYYYYYN"), {});
    }, [&](int round) {
        // The two flags must differ, so exactly one receipt completed. Either racer may win, which
        // is why only the start of the loser's message is compared, without the name.
        EXPECT_NE(got[0].completed, got[1].completed);
        const tr::Signed& lost = got[0].completed ? got[1] : got[0];
        EXPECT_TRUE(lost.refusal.startsWith(QStringLiteral("This inspection was signed off already, by "))) << lost.refusal.toStdString();
        // One unit must have moved, not two. For the first round that means 3 to 2 at Borelo and 1
        // to 2 at Castry.
        EXPECT_EQ(onHand(QStringLiteral("CF001"), QStringLiteral("Borelo")), from - 1);
        EXPECT_EQ(onHand(QStringLiteral("CF001"), QStringLiteral("Castry")), to + 1);
        next(round + 1);
    });
    EXPECT_EQ(itemAt(QStringLiteral("P1")), QStringLiteral("Castry|"));
}

// A branch sees the requests from or to it, waiting; finance and head office every branch and status.
TEST_F(TransferTest, TheListScopes) {
    givenRequest(QStringLiteral("Borelo"), QStringLiteral("Castry"), QStringLiteral("Pine Casket"), QString());
    givenRequest(QStringLiteral("Castry"), QStringLiteral("Borelo"), QStringLiteral("Pine Casket"), QString(), true, QStringLiteral("Completed"));
    givenRequest(QStringLiteral("Head Office"), QStringLiteral("Borelo"), QStringLiteral("Pine Casket"), QString());
    // Sending and receiving branch are the same here. Castry must list the request once, not once
    // for each side.
    givenRequest(QStringLiteral("Castry"), QStringLiteral("Castry"), QStringLiteral("Pine Casket"), QString());
    givenRequest(QStringLiteral("Borelo"), QStringLiteral("Head Office"), QStringLiteral("Pine Casket"), QString(), true, QStringLiteral("Cancelled"));
    struct Case {
        const char* branch;
        const char* shown;   // the branch filter
        bool free;
        QStringList waiting;
    };
    const Case cases[] = {
        {"Castry", "Castry", false, {QStringLiteral("1"), QStringLiteral("4")}},
        {"Workshop", "Workshop", false, {}},
        {"Finance", "All", true, {QStringLiteral("1"), QStringLiteral("3"), QStringLiteral("4")}},
        {"Head Office", "All", true, {QStringLiteral("1"), QStringLiteral("3"), QStringLiteral("4")}},
    };
    int n = 0;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.branch);
        win.reset();
        ++n;
        // Each pass gets its own user code and name, so the logins do not collide in the users
        // table.
        logIn(at(QString::fromLatin1(k.branch), QStringLiteral("U%1").arg(n), QStringLiteral("User Number %1").arg(n)));
        trans->StockTransfer1Click();
        EXPECT_EQ(trans->ComboBox248->currentText(), QString::fromLatin1(k.shown));
        EXPECT_EQ(trans->ComboBox249->currentText(), QStringLiteral("Waiting"));
        EXPECT_EQ(trans->ComboBox248->isEnabled(), k.free);
        EXPECT_EQ(trans->ComboBox249->isEnabled(), k.free);
        EXPECT_EQ(refs(), k.waiting);
        // The grid has one heading row plus one per request, but at least two: three waiting
        // requests give 4 rows, and none gives 2.
        EXPECT_EQ(trans->sg60->rowCount(), std::max<int>(2, int(k.waiting.size()) + 1));
    }
    // Finance chooses every status, then one branch: one round trip each (once the statement is prepared).
    db::Connection& c = win->db();
    // The first refresh lets the statement be prepared and is not counted. Only the second is
    // measured, with the filters unchanged between them.
    auto trips = [&] {
        trans->ComboBox248Change();
        const auto before = c.stats().roundTrips;
        trans->ComboBox248Change();
        return c.stats().roundTrips - before;
    };
    pick(trans->ComboBox249, QStringLiteral("All"));
    EXPECT_EQ(trips(), 1u);
    EXPECT_EQ(refs(), (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4"), QStringLiteral("5")}));
    pick(trans->ComboBox248, QStringLiteral("Borelo"));
    EXPECT_EQ(trips(), 1u);
    // Request 4 drops out because both its ends are Castry. The others have Borelo as sender or
    // receiver.
    EXPECT_EQ(refs(), (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("5")}));
    pick(trans->ComboBox249, QStringLiteral("Cancelled"));
    trans->ComboBox248Change();
    EXPECT_EQ(refs(), QStringList{QStringLiteral("5")});
}

// Notes are appended with their stamp line; two at once are both kept.
TEST_F(TransferTest, CommentsAreAppended) {
    givenRequest(QStringLiteral("Borelo"), QStringLiteral("Castry"), QStringLiteral("Pine Casket"), QString());
    logIn(head());
    trans->StockTransfer1Click();
    trans->sg60SelectCell(0, 1);
    EXPECT_TRUE(trans->TransHistory->isReadOnly());
    // One button does two jobs: the first click opens the note field and renames the button to
    // Save, the second stores the note and restores the name.
    trans->Button561->click();
    EXPECT_FALSE(trans->TransNote->isHidden());
    EXPECT_EQ(trans->Button561->text(), QStringLiteral("Save"));
    trans->TransNote->setPlainText(QStringLiteral("The hearse leaves at eight."));
    // Another workstation's note arrives meanwhile.
    auto other = newConnection();
    ASSERT_TRUE(tr::appendComment(*other, 1, QStringLiteral("Driver phoned.\nOla Other 14/Jun/2024 09:29:00")));
    trans->Button561->click();
    // Notes stand in the order they reached the database, so the other workstation's comes first.
    // The panel must show the merged text too, not just its own addition.
    const QString history = QStringLiteral("Asked for.\nDriver phoned.\nOla Other 14/Jun/2024 09:29:00\nThe hearse leaves at eight.\n"
                                           "Hester Head 14/Jun/2024 09:30:00");
    EXPECT_EQ(trans->TransHistory->toPlainText(), history);
    EXPECT_EQ(rows(QStringLiteral("select comment from stockman")), QStringList{history});
    EXPECT_TRUE(trans->TransNote->isHidden());
    EXPECT_EQ(trans->Button561->text(), QStringLiteral("Update Comments"));

    // Before a new request is saved, the note waits in the history for the first Save.
    trans->Button558->click();
    trans->Button561->click();
    trans->TransNote->setPlainText(QStringLiteral("Urgent."));
    trans->Button561->click();
    EXPECT_EQ(trans->TransHistory->toPlainText(), QStringLiteral("Urgent.\nHester Head 14/Jun/2024 09:30:00"));
    // The note has been stamped in the form, but no row exists for it yet, so the count stays at
    // the one earlier request.
    EXPECT_EQ(count(QStringLiteral("select count(*) from stockman")), 1);
    pick(trans->ComboBox251, QStringLiteral("Borelo"));
    trans->ComboBox251Exit();
    pick(trans->TransTo, QStringLiteral("Castry"));
    pick(trans->ComboBox250, QStringLiteral("Pine Casket"));
    trans->Button560->click();
    // The stamp appears twice: once from adding the note and once from the Save that creates the
    // request, which stamps whatever the history holds.
    EXPECT_EQ(rows(QStringLiteral("select comment from stockman where tranid = 2")),
              QStringList{QStringLiteral("Urgent.\nHester Head 14/Jun/2024 09:30:00\nHester Head 14/Jun/2024 09:30:00")});
}

// A sign-off at most four round trips (its save's key goes with the begin), a completion at most six, COMMIT included.
TEST_F(TransferTest, SignOffsTakeFewRoundTrips) {
    givenRequest(QStringLiteral("Borelo"), QStringLiteral("Castry"), QStringLiteral("Pine Casket"), QStringLiteral("P1"));
    givenRequest(QStringLiteral("Borelo"), QStringLiteral("Castry"), QStringLiteral("Pine Casket"), QStringLiteral("P2"));
    logIn(head());
    db::Connection& c = win->db();
    // Counts what the window's connection sends while the action runs, so any reload the handler
    // makes is part of the figure.
    auto trips = [&](const std::function<void()>& action) {
        const auto before = c.stats().roundTrips;
        action();
        return c.stats().roundTrips - before;
    };
    // The first request prepares the statements; each is the first waiting one when its turn comes.
    for (int round : {1, 2}) {
        trans->StockTransfer1Click();
        trans->sg60SelectCell(0, 1);
        trans->Button562Click();
        tick("YYYYYYN");
        const auto dispatch = trips([&] { trans->Button565Click(); });
        trans->Button563Click();
        tick("YYYYYYN");
        const auto receipt = trips([&] { trans->Button565Click(); });
        // The first round also pays for preparing statements, so the limits apply only to the
        // second.
        if (round == 2) {
            EXPECT_LE(dispatch, 4u);
            EXPECT_LE(receipt, 6u);
        }
    }
    EXPECT_EQ(rows(QStringLiteral("select status1 from stockman")), (QStringList{QStringLiteral("Completed"), QStringLiteral("Completed")}));
    // Two completions take Borelo from 3 to 1.
    EXPECT_EQ(onHand(QStringLiteral("CF001"), QStringLiteral("Borelo")), 1);
}

// The demo's requests can be walked: the administrator inspects the one that is ready.
TEST_F(TransferTest, TheDemoHoldsARequestReadyForItsInspections) {
    // The fixture's rows are removed, since the demo brings its own stock and requests and the
    // references must start from 1 again.
    clearTables();
    givenBranches({QStringLiteral("Head Office"), QStringLiteral("Borelo"), QStringLiteral("Castry"), QStringLiteral("Davelo")});
    // This operator has to exist before the seeding, which makes the clerk available as a driver,
    // as the driver list further down shows.
    givenOperator(at(QStringLiteral("Head Office"), QStringLiteral("CLERK"), QStringLiteral("Head Office Clerk")));
    stock::seedDemoStock(db());
    stock::seedDemoStocktakes(db(), true);
    // Seeding twice must still leave two requests, so the count below also proves that a repeat
    // adds none.
    stock::seedDemoStocktakes(db(), true);   // run again, it adds nothing
    EXPECT_TRUE(db::columnNames(db(), QStringLiteral("stock")).contains(QStringLiteral("Davdemo"), Qt::CaseInsensitive));
    EXPECT_EQ(count(QStringLiteral("select count(*) from stockman")), 2);
    // Written before the login, so that the administrator's session starts with itself as the
    // listed request user.
    Config::write(folder(), {{QStringLiteral("TransferRequestUsers"), QStringLiteral("Administrator")}});
    logIn(at(QStringLiteral("Head Office"), QStringLiteral("ADMIN"), QStringLiteral("Administrator")));
    trans->StockTransfer1Click();
    EXPECT_EQ(refs(), (QStringList{QStringLiteral("1"), QStringLiteral("2")}));
    trans->sg60SelectCell(0, 1);
    EXPECT_TRUE(trans->Button562->isEnabled());
    EXPECT_TRUE(trans->Button563->isEnabled());
    EXPECT_EQ(trans->TransDriver->itemText(0), QStringLiteral("Head Office Clerk"));
    // The receipt is signed without a dispatch. That is enough to complete the request and move
    // the item to Castry.
    trans->Button563Click();
    tick("YYYYYYN");
    trans->Button565Click();
    EXPECT_EQ(rows(QStringLiteral("select status1 from stockman where tranid = 1")), QStringList{QStringLiteral("Completed")});
    EXPECT_EQ(itemAt(QStringLiteral("BO-1001")), QStringLiteral("Castry|"));
    // The same demo data must also serve the stocktake form, which opens with the seeded casket in
    // its first line.
    take->Stocktake1Click();
    EXPECT_FALSE(take->isHidden());
    EXPECT_EQ(take->Descriptions[0]->text(), QStringLiteral("Pine Casket Standard"));
}

}  // namespace
