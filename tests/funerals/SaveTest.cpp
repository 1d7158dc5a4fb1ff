/*
 * Saves arrangements through the form and checks what each save leaves in the database, on the
 * pages and in the register. A first save inserts the funeral row, takes the branch's mortuary and
 * invoice numbers and books the vehicle. A later save with an Auth No authorises the row and takes
 * its goods out of stock, once. Failures are injected through the faults hook on the window's
 * connection, which has to be set just before the save and cleared afterwards so that the retry
 * runs undisturbed. The race test calls the save function directly instead of going through the
 * form.
 */
#include "SaveFixture.h"
#include "funerals/ArrangeSave.h"
#include "funerals/Register.h"
#include "platform/ui/Ui.h"
#include "platform/db/Db.h"
#include "stock/Api.h"
#include "support/Race.h"

using namespace testing_hvx;

namespace {

// Follows one arrangement from page 2 to its stored row, with the counters compared before and
// after to show when the numbers are really taken.
TEST_F(SaveTest, FirstSaveTakesTheBranchNumbersStoresTheWholeRowAndBooksTheVehicle) {
    arrange();
    v->NextP2Click();
    EXPECT_EQ(v->InvNo->text(), QStringLiteral("815"));   // shown, not taken
    EXPECT_EQ(value(QStringLiteral("select funinv as v from branch where branchname = 'Borelo'")), QStringLiteral("815"));
    // Counted just before the save, so that audit rows written by the login or by opening the form
    // do not count against it.
    const size_t audits = this->audits().size();
    v->SaveFunArrClick();
    EXPECT_EQ(dialogs.errors, QStringList());

    const qlonglong id = onlyFuneral();
    const db::Row r = db().query(QStringLiteral("select * from funeral where tranid = ?"), {id}).first();
    EXPECT_EQ(r.str(u"MortNo"), QStringLiteral("120"));
    EXPECT_EQ(r.str(u"Invoice"), QStringLiteral("815"));
    EXPECT_EQ(r.str(u"Branch"), QStringLiteral("Borelo"));
    EXPECT_EQ(r.str(u"DecName"), QStringLiteral("Thandi Mokoena"));
    EXPECT_EQ(r.str(u"LidNo"), QStringLiteral("00001234"));
    EXPECT_EQ(r.str(u"bodytag"), QStringLiteral("Bo0001234"));
    EXPECT_EQ(r.str(u"CofCost"), QStringLiteral("1850"));
    // 1500 vehicle + 1850 coffin + 350 mortuary + 250 cross = 3950.00. The tax of 553.00 is 14% of
    // that, and together they make the 4503.00 expected as balance, invoice amount and upgrade
    // total.
    EXPECT_EQ(r.str(u"sub"), QStringLiteral("3950.00"));
    EXPECT_EQ(r.str(u"vat"), QStringLiteral("553.00"));
    EXPECT_EQ(r.str(u"Balance"), QStringLiteral("4503.00"));
    // The comparison is exact, including the leading space with which this column is stored.
    EXPECT_EQ(r.str(u"invamount"), QStringLiteral(" 4503.00"));
    EXPECT_EQ(r.str(u"upgradetot"), QStringLiteral("4503.00"));
    // CheckBox2 is the size ticked by arrange, so the group is 2.
    EXPECT_EQ(r.str(u"CofSize"), QStringLiteral("2"));
    EXPECT_EQ(r.str(u"user"), QStringLiteral("John Smith"));
    EXPECT_FALSE(r.isNull(u"datedone"));
    // The lowering was entered for 14:30 and its end is stored 85 minutes later, at 15:55.
    EXPECT_EQ(r.dateTime(u"lowerfin"), QDateTime(QDate(2024, 7, 6), QTime(15, 55)));
    // No Auth No was typed, so the marks that go with authorising and posting are still empty.
    EXPECT_TRUE(r.str(u"authno").isEmpty());
    EXPECT_TRUE(r.str(u"stockdone").isEmpty());
    EXPECT_TRUE(r.str(u"mailagain").isEmpty());

    EXPECT_EQ(value(QStringLiteral("select concat(mortno, '/', funinv) as v from branch where branchname = 'Borelo'")), QStringLiteral("121/816"));
    const db::Result b = db().query(QStringLiteral("select * from bookings"));
    ASSERT_EQ(b.size(), 1u);
    EXPECT_EQ(b.first().str(u"bookwhat"), QStringLiteral("1"));
    EXPECT_EQ(b.first().str(u"whatnr"), QStringLiteral("ABC123GP"));
    // The booking refers to the mortuary number taken by this same save, so the number must be
    // known before the booking is written.
    EXPECT_EQ(b.first().str(u"bookref"), QStringLiteral("120"));
    EXPECT_EQ(b.first().str(u"bookwhere"), QStringLiteral("Funeral"));
    EXPECT_EQ(b.first().str(u"bookwho"), QStringLiteral("John Smith"));
    EXPECT_EQ(b.first().str(u"branch"), QStringLiteral("Borelo"));
    EXPECT_EQ(b.first().str(u"decid"), QStringLiteral("5003120123081"));
    // Start and end both come from the church-to-grave date and the 11:00 in T5.
    EXPECT_EQ(b.first().dateTime(u"starttime"), QDateTime(QDate(2024, 7, 6), QTime(11, 0)));
    EXPECT_EQ(b.first().dateTime(u"endtime"), QDateTime(QDate(2024, 7, 6), QTime(11, 0)));

    // A first save posts no stock and writes no audit row; the pages close on the saved row.
    EXPECT_EQ(onHand(QStringLiteral("CF001")), 5);
    EXPECT_EQ(this->audits().size(), audits);
    for (QWidget* p : {v->FunArr, v->FunArrP2, v->FunArrP3, v->Panel19, v->Panel23}) EXPECT_TRUE(p->isHidden());
    EXPECT_EQ(v->MortNo->text(), QStringLiteral("120"));
    // These two fields make the next Save rewrite the stored row: with NewFun still true it would
    // insert a second funeral and take new numbers.
    EXPECT_FALSE(v->state.NewFun);
    EXPECT_EQ(v->state.FunSel, id);

    // Save once more (as a second click would): the same row, no new numbers or booking.
    v->SaveFunArrClick();
    EXPECT_EQ(onlyFuneral(), id);
    EXPECT_EQ(value(QStringLiteral("select concat(mortno, '/', funinv) as v from branch where branchname = 'Borelo'")), QStringLiteral("121/816"));
    EXPECT_EQ(db().query(QStringLiteral("select * from bookings")).size(), 1u);
}

// An arrangement for a branch name that has no row in the branch table is still saved, with 0 for
// both numbers, and leaves Borelo's counters alone. An empty vehicle registration means no booking
// row.
TEST_F(SaveTest, NoVehicleNoBookingAndABranchWithoutCounters) {
    arrange();
    v->VehReg->setEditText(QString());
    v->FunBranch->setEditText(QStringLiteral("Nowhere"));
    saveFromPageTwo();
    const qlonglong id = onlyFuneral();
    EXPECT_EQ(value(QStringLiteral("select concat(MortNo, '/', Invoice) as v from funeral where tranid = ?"), {id}), QStringLiteral("0/0"));
    EXPECT_TRUE(db().query(QStringLiteral("select * from bookings")).empty());
    EXPECT_EQ(value(QStringLiteral("select concat(mortno, '/', funinv) as v from branch where branchname = 'Borelo'")), QStringLiteral("120/815"));
}

// Two connections save for Borelo at the same time, six arrangements each per round, over three
// rounds. If the reading and raising of a counter were not kept together, two saves could get the
// same number and the distinct counts would fall short.
TEST_F(SaveTest, TwoWorkstationsSavingForOneBranchAtOnceGetDistinctNumbers) {
    arrange();
    StockApi* stock = win->get<StockApi>();
    ASSERT_NE(stock, nullptr);
    // The session is copied once before the threads start, so both stations work from the same
    // unchanging values.
    const Session session = win->session;
    constexpr int kEach = 6;
    const auto ws = workstations(2);
    raceRounds(2, 3, [&](int t, int r) {
        for (int i = 0; i < kEach; ++i) {
            funerals::saving::Input in;
            in.funBranch = QStringLiteral("Borelo");
            // The deceased's name is the only column given; station, round and index make it
            // different for each save.
            in.columns << qMakePair(QStringLiteral("DecName"), QVariant(QStringLiteral("Station %1 round %2 body %3").arg(t).arg(r).arg(i)));
            funerals::saving::save(*ws[size_t(t)], session, *stock, in);
        }
    }, [&](int r) {
        // The number of rows so far: 12, 24 and 36 after the three rounds.
        const int n = 2 * kEach * (r + 1);
        // MortNo + 0 makes the database compare numbers, since as text 99 would sort above 120.
        // After the first round 12 rows must run from 120 to 131 without a gap, because 12
        // distinct numbers fill that range exactly.
        EXPECT_EQ(value(QStringLiteral("select concat(count(distinct MortNo), '/', count(distinct Invoice), '/', min(MortNo + 0), '/', "
                                       "max(MortNo + 0), '/', count(*)) as v from funeral")),
                  QStringLiteral("%1/%1/120/%2/%1").arg(n).arg(119 + n));
        // The counters hold the next free numbers: 132 and 827 after the first round.
        EXPECT_EQ(value(QStringLiteral("select concat(mortno, '/', funinv) as v from branch where branchname = 'Borelo'")),
                  QStringLiteral("%1/%2").arg(120 + n).arg(815 + n));
    });
}

// The save has to be all or nothing: if the booking fails, the funeral row and the raised counters
// must go back with it.
TEST_F(SaveTest, ASaveFailingHalfWayLeavesNoRowNumberOrBooking) {
    arrange();
    v->NextP2Click();
    // The hook is asked before and after each statement. Returning true while after is false makes
    // the booking insert fail before it runs.
    win->db().faults = [](bool after, const QString& sql) { return !after && sql.startsWith(QLatin1String("insert into bookings")); };
    v->SaveFunArrClick();
    win->db().faults = nullptr;
    ASSERT_EQ(dialogs.errors.size(), 1);
    EXPECT_TRUE(dialogs.errors.first().startsWith(QLatin1String("The arrangement was not saved"))) << dialogs.errors.first().toStdString();
    EXPECT_TRUE(db().query(QStringLiteral("select * from funeral")).empty());
    EXPECT_TRUE(db().query(QStringLiteral("select * from bookings")).empty());
    EXPECT_EQ(value(QStringLiteral("select concat(mortno, '/', funinv) as v from branch where branchname = 'Borelo'")), QStringLiteral("120/815"));
    EXPECT_FALSE(v->FunArrP3->isHidden());   // the operator can save again
    // Because the arrangement still counts as new, the second press inserts it and gets 120, the
    // number the failed save gave back.
    EXPECT_TRUE(v->state.NewFun);

    v->SaveFunArrClick();
    EXPECT_EQ(value(QStringLiteral("select MortNo as v from funeral")), QStringLiteral("120"));
    EXPECT_EQ(db().query(QStringLiteral("select * from bookings")).size(), 1u);
}

// Covers the two ways a commit can go wrong when the outcome can still be found out: it took
// effect and only the answer was lost, or it never reached the server.
TEST_F(SaveTest, ALostCommitAnswerIsToldRight) {
    arrange();
    v->NextP2Click();
    injectCommitFault(win->db(), CommitFault::Lost);
    v->SaveFunArrClick();
    win->db().faults = nullptr;
    // The save stood, so the operator gets a message with the numbers taken and no error.
    EXPECT_EQ(dialogs.errors, QStringList());
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(dialogs.messages.first().startsWith(QLatin1String("Arrangement Thandi Mokoena (mortuary number 120, invoice 815) was saved.")))
        << dialogs.messages.first().toStdString();
    onlyFuneral();

    // Not sent: not saved, and the same numbers for the next save.
    db().exec(QStringLiteral("delete from funeral"));
    // The rows are removed but the counters are left at 121 and 816. The failed save below must
    // leave them there, which shows that it took no numbers.
    db().exec(QStringLiteral("delete from bookings"));
    // The window is still open, so this starts a fresh arrangement in it without another login.
    arrange();
    v->NextP2Click();
    injectCommitFault(win->db(), CommitFault::NotSent);
    v->SaveFunArrClick();
    win->db().faults = nullptr;
    ASSERT_EQ(dialogs.errors.size(), 1);
    EXPECT_TRUE(dialogs.errors.first().startsWith(QLatin1String("The arrangement was not saved")));
    EXPECT_TRUE(db().query(QStringLiteral("select * from funeral")).empty());
    EXPECT_EQ(value(QStringLiteral("select concat(mortno, '/', funinv) as v from branch where branchname = 'Borelo'")), QStringLiteral("121/816"));
}

// The connection goes as the register is read again after a save that
// stood, first and authorising alike: the operator reads what was saved and
// that only the register was not read again, and the arrangement stays the
// one saved, so Save again rewrites it and takes no new numbers.
TEST_F(SaveTest, ARegisterThatCannotBeReadAfterTheSaveSaysWhatWasSaved) {
    arrange();
    v->NextP2Click();
    dropAfterCommit(win->db());
    v->SaveFunArrClick();
    win->db().faults = nullptr;
    const qlonglong id = onlyFuneral();
    ASSERT_EQ(dialogs.errors.size(), 1) << dialogs.errors.join(QLatin1Char('\n')).toStdString();
    // The text must begin with what was saved. An operator who read only about the lost connection
    // might enter the same funeral a second time.
    EXPECT_TRUE(dialogs.errors[0].startsWith(QLatin1String("The arrangement of Thandi Mokoena is saved: mortuary number 120, invoice 815, but the "
                                                           "register was not read again: the connection to the database was lost.")))
        << dialogs.errors[0].toStdString();
    EXPECT_FALSE(v->state.NewFun);
    EXPECT_EQ(v->state.FunSel, id);
    EXPECT_TRUE(v->FunArrP3->isHidden());
    v->SaveFunArrClick();   // the same arrangement again: rewritten, no new numbers
    EXPECT_EQ(onlyFuneral(), id);
    EXPECT_EQ(value(QStringLiteral("select concat(mortno, '/', funinv) as v from branch where branchname = 'Borelo'")), QStringLiteral("121/816"));

    dialogs.errors.clear();
    // Now the authorising save, whose message also has to name the Auth No and the goods taken out
    // of stock.
    reopen(id, QStringLiteral("PC-001"), QStringLiteral("A1234"));
    v->ComboBox236->setCurrentIndex(0);
    dropAfterCommit(win->db());
    v->SaveFunArrClick();
    win->db().faults = nullptr;
    ASSERT_EQ(dialogs.errors.size(), 1) << dialogs.errors.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(dialogs.errors[0].startsWith(QLatin1String("The arrangement of Thandi Mokoena is saved. Auth No A1234 is recorded. Its goods are "
                                                           "taken out of stock at Borelo, but the register was not read again: ")))
        << dialogs.errors[0].toStdString();
    EXPECT_FALSE(dialogs.errors[0].startsWith(QLatin1String("The connection")));
    EXPECT_EQ(value(QStringLiteral("select authno as v from funeral where tranid = ?"), {id}), QStringLiteral("A1234"));
}

// The answer to the COMMIT is lost and the server cannot be asked: the pages
// stay as typed, and the next Save looks the save up before anything is
// saved again; found, nothing is saved twice and no new number is taken.
TEST_F(SaveTest, AnArrangementWhoseOutcomeIsUnknownIsLookedUpByTheNextSave) {
    // Both outcomes show the operator the same error at first. What differs is whether the row is
    // really there, and so what the next press has to do.
    for (const CommitFault fault : {CommitFault::Unknown, CommitFault::UnknownNotSent}) {
        const bool committed = fault == CommitFault::Unknown;
        SCOPED_TRACE(committed ? "committed" : "not committed");
        db().exec(QStringLiteral("delete from funeral"));
        db().exec(QStringLiteral("delete from bookings"));
        // Each round starts from the same counters, so that both can expect 121/816 at the end.
        db().exec(QStringLiteral("update branch set mortno = '120', funinv = '815' where branchname = 'Borelo'"));
        dialogs.errors.clear();
        dialogs.messages.clear();
        arrange();
        v->NextP2Click();
        injectCommitFault(win->db(), fault);
        v->SaveFunArr->click();
        win->db().faults = nullptr;
        ASSERT_EQ(dialogs.errors.size(), 1) << dialogs.errors.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(dialogs.errors[0].startsWith(QLatin1String("The arrangement may have been saved: "))) << dialogs.errors[0].toStdString();
        EXPECT_FALSE(v->FunArrP3->isHidden());
        // NewFun stays true while the outcome is unknown, even in the round where the row is
        // already stored. The next press therefore cannot rely on it alone and must look the save
        // up first.
        EXPECT_TRUE(v->state.NewFun);
        EXPECT_EQ(db().query(QStringLiteral("select * from funeral")).size(), committed ? 1u : 0u);

        v->SaveFunArr->click();
        // Still one error, the one from the first press: the second press settled the matter
        // without adding another.
        EXPECT_EQ(dialogs.errors.size(), 1) << dialogs.errors.join(QLatin1Char('\n')).toStdString();
        onlyFuneral();
        // The same figures are right in both rounds. Either the first press took the numbers and
        // the second took none, or the first took none and the second did.
        EXPECT_EQ(value(QStringLiteral("select concat(mortno, '/', funinv) as v from branch where branchname = 'Borelo'")), QStringLiteral("121/816"));
        EXPECT_EQ(db().query(QStringLiteral("select * from bookings")).size(), 1u);
        if (committed) {
            ASSERT_FALSE(dialogs.messages.isEmpty());
            EXPECT_EQ(dialogs.messages.last(), QStringLiteral("The arrangement was saved: it was looked up and found on file. Nothing was saved again."));
            EXPECT_TRUE(v->FunArrP3->isHidden());
        } else {
            EXPECT_FALSE(v->state.NewFun);   // saved now, by the second press
        }
        // With the window gone, arrange opens and logs in a new one for the next round, so no form
        // state is carried over.
        win.reset();
    }
}

// The goods leave stock with the save that records the Auth No, not with the first save, and
// saving once more must not post them again.
TEST_F(SaveTest, ALaterSaveAuthorisesAndPostsTheGoodsOnce) {
    arrange();
    saveFromPageTwo();
    const qlonglong id = onlyFuneral();
    reopen(id, QStringLiteral("PC-001"), QStringLiteral("A1234"));
    // Both serial numbers of the Pine Casket are offered, as neither is used yet.
    EXPECT_EQ(items(v->ComboBox236), (QStringList{QStringLiteral("PC-001"), QStringLiteral("PC-002")}));
    v->ComboBox236->setCurrentIndex(0);
    v->SaveFunArrClick();
    EXPECT_EQ(dialogs.errors, QStringList());

    const db::Row r = db().query(QStringLiteral("select * from funeral where tranid = ?"), {id}).first();
    EXPECT_EQ(r.str(u"authno"), QStringLiteral("A1234"));
    EXPECT_EQ(r.str(u"authby"), QStringLiteral("John Smith"));
    EXPECT_FALSE(r.isNull(u"authdate"));
    EXPECT_EQ(r.str(u"stockdone"), QStringLiteral("Y"));
    EXPECT_EQ(r.str(u"mailagain"), QStringLiteral("Y"));
    // The mortuary number is the one from the first save; authorising takes no new one.
    EXPECT_EQ(r.str(u"MortNo"), QStringLiteral("120"));
    EXPECT_EQ(r.str(u"cofitem"), QStringLiteral("PC-001"));
    struct Left { const char* code; int onHand; };
    // One coffin, 50 programmes, one cross, one bunch of roses, one shroud and one blanket leave
    // stock, so PR001 goes from 120 to 70 and the others drop by one. CF002 was not chosen and
    // stays at 2.
    for (const Left& l : {Left{"CF001", 4}, Left{"CF002", 2}, Left{"PR001", 70}, Left{"W20079", 2}, Left{"FR001", 3}, Left{"SH001", 5},
                          Left{"BL001", 6}})
        EXPECT_EQ(onHand(QString::fromLatin1(l.code)), l.onHand) << l.code;
    // Joining the amounts in the order they were written checks their number, size and order in
    // one go: the coffin first, then the 50 programmes.
    EXPECT_EQ(value(QStringLiteral("select group_concat(MoveAmount order by tranid) as v from stockmove "
                                   "where Description = 'Funeral : Thandi Mokoena 00001234' and Branch = 'Borelo'")),
              QStringLiteral("1,50,1,1,1,1"));
    EXPECT_EQ(value(QStringLiteral("select used as v from stockitem where itemnr = 'PC-001'")), QStringLiteral("funeral : Thandi Mokoena"));
    // The second casket of the same stock code must stay free: only the serial number chosen is
    // marked as used.
    EXPECT_TRUE(db().query(QStringLiteral("select * from stockitem where itemnr = 'PC-002' and used is not null")).empty());
    // The lowering device has served one more funeral: 12 becomes 13.
    EXPECT_EQ(value(QStringLiteral("select lastserv as v from lowerdev")), QStringLiteral("13"));
    EXPECT_TRUE(v->FunArrP3->isHidden());

    // Saved again: nothing leaves stock a second time.
    reopen(id, QStringLiteral("PC-001"), QStringLiteral("A1234"));
    // The row already has stockdone = Y, so this save rewrites the arrangement and leaves stock,
    // movements and the device's count as they are.
    v->SaveFunArrClick();
    EXPECT_EQ(dialogs.errors, QStringList());
    EXPECT_EQ(onHand(QStringLiteral("CF001")), 4);
    EXPECT_EQ(onHand(QStringLiteral("PR001")), 70);
    EXPECT_EQ(value(QStringLiteral("select count(*) as v from stockmove")), QStringLiteral("6"));
    EXPECT_EQ(value(QStringLiteral("select lastserv as v from lowerdev")), QStringLiteral("13"));
}

// The register lies under the pages: each save leaves it listing the row as
// stored, headed, with a word of what was saved (not in a refusal's red).
TEST_F(SaveTest, AfterEachSaveTheRegisterListsTheRowAsStoredAndSaysSo) {
    arrange();
    saveFromPageTwo();
    const qlonglong id = onlyFuneral();
    FunRegister* r = win->get<FunRegister>();
    ui::StringGrid* g = r->FunGrid;
    // The grid takes the column first; row 0 holds the headings. Column 6 carries the key of the
    // funeral and column 7 its Auth No, still empty after the first save.
    EXPECT_EQ(g->cell(0, 0), QStringLiteral("Deceased"));
    EXPECT_EQ(g->cell(7, 0), QStringLiteral("Auth No"));
    EXPECT_EQ(g->cell(0, 1), QStringLiteral("Thandi Mokoena"));
    EXPECT_EQ(g->cell(6, 1), QString::number(id));
    EXPECT_EQ(g->cell(7, 1), QString());
    EXPECT_FALSE(r->FunSaved->isHidden());
    EXPECT_EQ(r->FunSaved->text(), QStringLiteral("The arrangement of Thandi Mokoena is saved: mortuary number 120, invoice 815."));
    EXPECT_FALSE(red(r->FunSaved));

    reopen(id, QStringLiteral("PC-001"), QStringLiteral("A1234"));
    v->SaveFunArrClick();
    // The row keeps its key and now shows the Auth No without the operator asking for a new
    // listing.
    EXPECT_EQ(g->cell(6, 1), QString::number(id));
    EXPECT_EQ(g->cell(7, 1), QStringLiteral("A1234"));
    EXPECT_EQ(r->FunSaved->text(), QStringLiteral("The arrangement of Thandi Mokoena is saved. Auth No A1234 is recorded. Its goods are "
                                                  "taken out of stock at Borelo."));
    // The operator's own choice of period lists without the note.
    r->NextAllClick();
    EXPECT_TRUE(r->FunSaved->isHidden());
    EXPECT_EQ(g->cell(7, 1), QStringLiteral("A1234"));
}

// An operator without a funeral right (the body register's way in) is told
// the save but shown no list of arrangements.
TEST_F(SaveTest, WithoutAFuneralRightASaveListsNoArrangements) {
    Operator o;
    // Rights 22 to 26 are the ones withdrawn. The operator is logged in first, so that arrange
    // finds an open window and does not log in its default operator with full rights.
    for (int i = 22; i <= 26; ++i) o.rights[i] = QLatin1Char('0');
    open(o);
    arrange();   // opened as the body register opens it
    saveFromPageTwo();
    onlyFuneral();
    FunRegister* r = win->get<FunRegister>();
    // Row 1 would hold the arrangement just saved; it stays empty while the note of the save is
    // shown.
    EXPECT_EQ(r->FunGrid->cell(0, 1), QString());
    EXPECT_FALSE(r->FunSaved->isHidden());
}

// The special-order coffin the funeral uses is offered to no other
// arrangement, whichever coffin field named it; one it does not use stays on
// offer, and in stock.
TEST_F(SaveTest, TheSpecialOrderCoffinUsedIsOfferedNoMore) {
    // A special-order coffin with one piece in stock and one serial number, so a single funeral
    // uses it up.
    givenStockQty(QStringLiteral("CFSP7"), QStringLiteral("Borelo"), QStringLiteral("Special Order 7"), 1);
    db().exec(QStringLiteral("insert into stockitem (stockcode, description, itemnr, branch) values ('CFSP7', 'Special Order 7', 'SP-7', 'Borelo')"));
    struct Case { const char* coffin; const char* upgrade; const char* item; bool used; };
    // Columns: the coffin, the upgrade, the serial number picked, and whether the special order is
    // the one used. In the last case the upgrade to the oak casket replaces it, so it must remain
    // available.
    const Case cases[] = {
        {"Special Order 7", "", "SP-7", true},
        {"Pine Casket", "Special Order 7", "SP-7", true},
        {"Special Order 7", "Oak Casket Deluxe", "OK-001", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.coffin) + " / " + c.upgrade);
        db().exec(QStringLiteral("delete from funeral"));
        // Puts back what the round before used up. The serial numbers are released as well, since
        // a used one can no longer be chosen.
        db().exec(QStringLiteral("update stock set OnHand = 1, canuse = null where StockCode = 'CFSP7'"));
        db().exec(QStringLiteral("update stockitem set used = null"));
        arrange();
        v->FunTipe->setEditText(QStringLiteral("HVX Policy"));
        v->PolTipe->setEditText(QStringLiteral("Economy"));
        v->Coffin->setCurrentIndex(v->Coffin->findText(QString::fromLatin1(c.coffin)));
        v->ComboBox105->setCurrentIndex(v->ComboBox105->findText(QString::fromLatin1(c.upgrade)));
        saveFromPageTwo();
        reopen(onlyFuneral(), QString::fromLatin1(c.item), QStringLiteral("A77"));
        v->SaveFunArrClick();
        EXPECT_EQ(dialogs.errors, QStringList());
        EXPECT_EQ(value(QStringLiteral("select stockdone as v from funeral")), QStringLiteral("Y"));
        // Used up, the stock row reads 0/NO. Unused, it keeps its one piece and canuse stays null,
        // shown here as a dash.
        EXPECT_EQ(value(QStringLiteral("select concat(OnHand, '/', coalesce(canuse, '-')) as v from stock where StockCode = 'CFSP7'")),
                  c.used ? QStringLiteral("0/NO") : QStringLiteral("1/-"));
        // A new arrangement is opened so that both coffin lists are filled again from stock before
        // they are read.
        v->Arrangements1Click();
        EXPECT_EQ(items(v->Coffin).contains(QStringLiteral("Special Order 7")), !c.used);
        EXPECT_EQ(items(v->ComboBox105).contains(QStringLiteral("Special Order 7")), !c.used);
    }
}

// Two saves that must not touch stock: one without an Auth No, and one whose coffin stock number
// the branch does not hold.
TEST_F(SaveTest, NoAuthorisationNoPostingsAndARefusedOneWritesNone) {
    arrange();
    saveFromPageTwo();
    const qlonglong id = onlyFuneral();
    // Saved again without an authorisation number: the row, but no postings.
    reopen(id, QStringLiteral("PC-001"), QString());
    // A changed amount shows that the row really was rewritten.
    v->CoffinAm->setText(QStringLiteral("1900"));
    v->SaveFunArrClick();
    // The coalesce is needed because concat gives null as soon as one of its parts is null.
    EXPECT_EQ(value(QStringLiteral("select concat(CofCost, '/', mailagain, '/', coalesce(stockdone, '-')) as v from funeral")),
              QStringLiteral("1900/Y/-"));
    EXPECT_EQ(onHand(QStringLiteral("CF001")), 5);

    // A coffin stock number the branch does not hold: the caption turns red and nothing is authorised or posted.
    reopen(id, QStringLiteral("NO-SUCH"), QStringLiteral("A1234"));
    // Only the authorisation is refused here. The rest of the arrangement is saved, and page 3
    // stays open for the number to be corrected.
    v->SaveFunArrClick();
    ASSERT_EQ(dialogs.errors.size(), 1);
    EXPECT_EQ(dialogs.errors.first(), QStringLiteral("Coffin Stock Nr \"NO-SUCH\" names no coffin of Borelo: Auth No A1234 was not recorded; "
                                                     "the rest of the arrangement was saved."));
    EXPECT_TRUE(red(v->Label2493));
    EXPECT_FALSE(v->FunArrP3->isHidden());
    EXPECT_EQ(value(QStringLiteral("select concat(coalesce(authno, '-'), '/', coalesce(stockdone, '-')) as v from funeral")), QStringLiteral("-/-"));
    EXPECT_EQ(onHand(QStringLiteral("CF001")), 5);
}

// Authorising, stock movements, the serial number's mark and the posted mark belong to one
// transaction: a failure at the last step has to undo the earlier ones.
TEST_F(SaveTest, APostingFailureLeavesEveryItemAndTheAuthorisationForTheNextSave) {
    arrange();
    saveFromPageTwo();
    const qlonglong id = onlyFuneral();
    reopen(id, QStringLiteral("PC-001"), QStringLiteral("A1234"));
    // The connection goes after the goods were posted, before they are marked posted.
    win->db().faults = [](bool after, const QString& sql) { return !after && sql.startsWith(QLatin1String("update funeral f left join")); };
    v->SaveFunArrClick();
    win->db().faults = nullptr;
    ASSERT_EQ(dialogs.errors.size(), 1);
    // Everything is back at its starting figure, including stock that had already been reduced
    // when the fault struck.
    EXPECT_EQ(onHand(QStringLiteral("CF001")), 5);
    EXPECT_EQ(onHand(QStringLiteral("PR001")), 120);
    EXPECT_EQ(value(QStringLiteral("select count(*) as v from stockmove")), QStringLiteral("0"));
    EXPECT_EQ(value(QStringLiteral("select coalesce(authno, '-') as v from funeral")), QStringLiteral("-"));
    EXPECT_TRUE(db().query(QStringLiteral("select * from stockitem where used is not null")).empty());

    // The page still holds what was typed, so pressing Save again is enough. The goods are posted
    // once, with six movements in all.
    v->SaveFunArrClick();
    EXPECT_EQ(onHand(QStringLiteral("CF001")), 4);
    EXPECT_EQ(onHand(QStringLiteral("PR001")), 70);
    EXPECT_EQ(value(QStringLiteral("select count(*) as v from stockmove")), QStringLiteral("6"));

    // A coffin stock number used by another arrangement meanwhile: nothing is saved, and the operator is told.
    db().exec(QStringLiteral("update funeral set stockdone = null, authno = null"));
    // Stands for another workstation that took this casket while the number was still on the
    // operator's page.
    db().exec(QStringLiteral("update stockitem set used = 'funeral : Somebody Else' where itemnr = 'PC-002'"));
    reopen(id, QStringLiteral("PC-002"), QStringLiteral("B5678"));
    v->ComboBox236->setEditText(QStringLiteral("PC-002"));
    dialogs.errors.clear();
    v->SaveFunArrClick();
    ASSERT_EQ(dialogs.errors.size(), 1);
    // Unlike a number the branch never held, which refuses only the authorisation, a casket that
    // has been used since stops the whole save.
    EXPECT_EQ(dialogs.errors.first(), QStringLiteral("Coffin Stock Nr PC-002 is no longer in stock at Borelo: choose another. Nothing was saved."));
    EXPECT_EQ(value(QStringLiteral("select coalesce(authno, '-') as v from funeral")), QStringLiteral("-"));
    // The 4 is left from the posting earlier in this test; the refused save took nothing further.
    EXPECT_EQ(onHand(QStringLiteral("CF001")), 4);
}

// The goods come from the stock of the arrangement's branch, here Castry, although they were
// chosen while the form stood at Borelo. Castry holds only the roses, so the other items cannot be
// posted.
TEST_F(SaveTest, FlowersAndTheRestLeaveTheArrangementBranchAndMissingStockIsNamed) {
    arrange();
    v->FunBranch->setEditText(QStringLiteral("Castry"));
    db().exec(QStringLiteral("update branch set mortno = 7 where branchname = 'Castry'"));
    saveFromPageTwo();
    const qlonglong id = onlyFuneral();
    reopen(id, QString(), QStringLiteral("A1234"));
    // The coffin is cleared too, so that no casket is looked for and the message lists only the
    // other goods.
    v->Coffin->setEditText(QString());
    v->SaveFunArrClick();
    EXPECT_EQ(onHand(QStringLiteral("FR001"), QStringLiteral("Castry")), 3);
    EXPECT_EQ(onHand(QStringLiteral("FR001"), QStringLiteral("Borelo")), 4);
    EXPECT_EQ(onHand(QStringLiteral("SH001")), 6);
    // Missing stock is reported but does not stop the save: the roses are posted and the row ends
    // up authorised and marked as posted. The cross is named by its stock code, the other goods by
    // their description.
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages.first(),
              QStringLiteral("Not in stock at Castry, so not taken out of stock: Programmes 100, W20079, Shroud White, BLANKETS."));
    EXPECT_EQ(value(QStringLiteral("select concat(authno, '/', stockdone) as v from funeral")), QStringLiteral("A1234/Y"));
}

// Takes one arrangement through four operators with different rights or branches. Each change
// closes the window, resets the logged-on marks and opens a new window, so the rights of the
// previous login do not linger.
TEST_F(SaveTest, RightsGuardAuthorisedArrangementsAndNewAuthorisations) {
    arrange();
    saveFromPageTwo();
    const qlonglong id = onlyFuneral();
    win.reset();
    db().exec(QStringLiteral("update users set LoggedOn = 'N'"));
    Operator o;
    o.code = QStringLiteral("JSMITH2");
    o.name = QStringLiteral("Jane Smith");
    o.rights[25] = QLatin1Char('0');   // may not change an authorised arrangement
    open(o);
    reopen(id, QStringLiteral("PC-001"), QStringLiteral("A1234"));
    v->SaveFunArrClick();   // not yet authorised: saved and authorised
    EXPECT_EQ(dialogs.errors, QStringList());
    EXPECT_EQ(value(QStringLiteral("select authno as v from funeral")), QStringLiteral("A1234"));
    // The same operator and the same fields, but the row is authorised now, so the missing right
    // applies. The coffin amount stays at 1850 and the 99 is not written.
    reopen(id, QStringLiteral("PC-001"), QStringLiteral("A1234"));
    v->CoffinAm->setText(QStringLiteral("99"));
    v->SaveFunArrClick();
    ASSERT_EQ(dialogs.errors.size(), 1);
    EXPECT_TRUE(dialogs.errors.first().startsWith(QLatin1String("This arrangement is authorised or its vehicle is booked")));
    EXPECT_EQ(value(QStringLiteral("select CofCost as v from funeral")), QStringLiteral("1850"));

    win.reset();
    db().exec(QStringLiteral("update users set LoggedOn = 'N'"));
    // Makes the arrangement unauthorised again, so that the next refusal can only come from the
    // right to authorise.
    db().exec(QStringLiteral("update funeral set authno = null, stockdone = null"));
    Operator clerk;
    clerk.code = QStringLiteral("CLERK1");
    clerk.name = QStringLiteral("Clerk One");
    clerk.rights[24] = QLatin1Char('0');   // may not authorise
    open(clerk);
    reopen(id, QStringLiteral("PC-001"), QStringLiteral("A9"));
    dialogs.errors.clear();
    v->SaveFunArrClick();
    ASSERT_EQ(dialogs.errors.size(), 1);
    EXPECT_EQ(dialogs.errors.first(), QStringLiteral("Auth No A9 needs the right to authorise an arrangement. Nothing was saved."));
    EXPECT_EQ(value(QStringLiteral("select coalesce(authno, '-') as v from funeral")), QStringLiteral("-"));

    // Finance records its number and nothing else; another branch's clerk does not write it.
    win.reset();
    db().exec(QStringLiteral("update users set LoggedOn = 'N'"));
    Operator finance;
    finance.code = QStringLiteral("FIN1");
    finance.name = QStringLiteral("Fin One");
    finance.branch = QStringLiteral("Finance");
    open(finance);
    // The row is picked in the register and saved from there, without stepping to page 3.
    ASSERT_TRUE(v->FunGridSelectCell(id));
    v->Edit206->setText(QStringLiteral("F-77"));
    v->CoffinAm->setText(QStringLiteral("1"));
    v->SaveFunArrClick();
    // The number is stored but the coffin amount of 1 is dropped: for Finance the save writes its
    // own number alone.
    EXPECT_EQ(value(QStringLiteral("select concat(finauth, '/', CofCost) as v from funeral")), QStringLiteral("F-77/1850"));
    win.reset();
    db().exec(QStringLiteral("update users set LoggedOn = 'N'"));
    Operator other;
    other.code = QStringLiteral("OTHER1");
    other.name = QStringLiteral("Other One");
    open(other);
    ASSERT_TRUE(v->FunGridSelectCell(id));
    v->Edit206->setText(QStringLiteral("X-1"));
    v->SaveFunArrClick();
    // X-1 did not replace the number that Finance recorded.
    EXPECT_EQ(value(QStringLiteral("select concat(finauth, '/', mailagain) as v from funeral")), QStringLiteral("F-77/Y"));
}

TEST_F(SaveTest, TheLoweringDeviceWarningHoldsTheSaveUntilAccepted) {
    // At 30 the device brings up the warning, which it did not at the 12 the fixture sets.
    db().exec(QStringLiteral("update lowerdev set lastserv = 30"));
    arrange();
    saveFromPageTwo();
    // The warning interrupts the save before anything is written. Cancelling closes it and stores
    // nothing, so the next Save asks again. Accepting finishes the pending save without another
    // press of Save.
    EXPECT_FALSE(v->DevProb->isHidden());
    EXPECT_TRUE(db().query(QStringLiteral("select * from funeral")).empty());
    v->LowDevCanClick();
    EXPECT_TRUE(v->DevProb->isHidden());
    EXPECT_TRUE(db().query(QStringLiteral("select * from funeral")).empty());
    v->SaveFunArrClick();
    EXPECT_FALSE(v->DevProb->isHidden());
    v->LowDevOkClick();
    onlyFuneral();
    EXPECT_TRUE(v->DevProb->isHidden());
    EXPECT_FALSE(v->state.oklowerdev);   // the acceptance held for that arrangement only

    // A device the register does not know, for a small child of a plan that waives it: no warning.
    db().exec(QStringLiteral("delete from funeral"));
    // The acceptance was cleared by the save before, so if a warning were due for this arrangement
    // it would show.
    arrange();
    v->LowerDev->setEditText(QStringLiteral("UNKNOWN-9"));
    v->PolTipe->setEditText(QStringLiteral("Golden"));
    v->CheckBox5->setChecked(true);
    saveFromPageTwo();
    EXPECT_TRUE(v->DevProb->isHidden());
    onlyFuneral();
}

}  // namespace

namespace {

// The program folder decides how Save behaves. Under this one a device at 40 raises no warning,
// and the end of the lowering is left empty by the first save and written by the next.
TEST_F(SaveTest, TheSecondTenantSavesWithoutTheWarningAndWritesTheLoweringEndLater) {
    db().exec(QStringLiteral("update lowerdev set lastserv = 40"));
    arrange({}, makeFolder(QStringLiteral("QRT")));
    saveFromPageTwo();
    EXPECT_TRUE(v->DevProb->isHidden());
    const qlonglong id = onlyFuneral();
    EXPECT_EQ(value(QStringLiteral("select coalesce(lowerfin, '-') as v from funeral")), QStringLiteral("-"));
    ASSERT_TRUE(v->FunGridSelectCell(id));
    v->SaveFunArrClick();
    // 14:30 plus 85 minutes, the same end that the default folder stores on the first save.
    EXPECT_EQ(db().query(QStringLiteral("select lowerfin from funeral")).first().dateTime(u"lowerfin"),
              QDateTime(QDate(2024, 7, 6), QTime(15, 55)));

    // Under any other program folder Save does nothing.
    win.reset();
    db().exec(QStringLiteral("update users set LoggedOn = 'N'"));
    db().exec(QStringLiteral("delete from funeral"));
    Operator o;
    o.code = QStringLiteral("JSMITH3");
    // The window was closed above, so arrange opens a new one under the given folder with this
    // operator.
    arrange(o, makeFolder(QStringLiteral("MYCOMP")));
    v->SaveFunArrClick();
    EXPECT_TRUE(db().query(QStringLiteral("select * from funeral")).empty());
}

}  // namespace
