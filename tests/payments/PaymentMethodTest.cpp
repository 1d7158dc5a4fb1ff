// The Accounts tab's loads and save: payment method, debit- and stop-order
// details, the paid-until date and the name corrections.
#include "../members/TabsFixture.h"

#include "payments/PaymentMethod.h"
#include "payments/ReceiptSave.h"

namespace testing_hvx {
namespace {

const QString kMember = QStringLiteral("00001234");
const QDate kToday(2024, 6, 15);

// Runs the accounts functions straight against the database, without the tab's widgets. A test
// plants rows with givenDetails, builds the entered fields with changes(), saves, and compares the
// stored row with the expected lists below. changes() reads the rows as they are at that moment,
// so planting or deleting must come before it.
class PaymentMethodTest : public TabsTest {
protected:
    void SetUp() override {
        TabsTest::SetUp();
        tranid = givenPolicy();
    }
    // Debit and stop details are both filled in whatever the method, so a test can tell which part
    // the save left out. The method's text and its betmet number are passed separately and nothing
    // here checks that they belong together.
    accounts::Changes changes(const QString& method, int betmet) {
        accounts::Changes ch;
        ch.tranid = tranid;
        ch.lidno = kMember;
        ch.join = QDate(2019, 4, 1);
        ch.claim = QDate(2019, 10, 1);
        // Equal dates stand for an operator who left the paid-until date alone; a test that wants
        // it changed sets paidTo afterwards and leaves paidToLoaded.
        ch.paidTo = ch.paidToLoaded = QDate(2024, 5, 31);
        ch.betmet = betmet;
        ch.methodText = method;
        ch.benName = QStringLiteral("Lerato Mokoena");
        ch.benId = QStringLiteral("8501010800087");
        ch.benRel = QStringLiteral("Daughter");
        ch.groupSc = QStringLiteral("Group 7");
        ch.canCode = QStringLiteral("03 Account Closed");
        ch.branch = QStringLiteral("Castry");
        ch.payPoint = QStringLiteral("PP 12");
        ch.debit = {QStringLiteral("T Mokoena"), QStringLiteral("123456789"), QStringLiteral("Savings"), QStringLiteral("Capitec"),
                    QStringLiteral("470010"), QStringLiteral("25"), QDate(2024, 7, 1)};
        ch.stop = {QStringLiteral("01 Health"), QStringLiteral("07 Provincial"), QStringLiteral("S-991"), QStringLiteral("Dept Health"),
                   QStringLiteral("7001015009086"), QDate(2024, 8, 1)};
        return reopened(ch);
    }
    // As a tab filled from the rows now, all its fields then entered: every field is written.
    accounts::Changes reopened(accounts::Changes ch) {
        // Only the two records of what was on file are refreshed. The entered fields and
        // paidToLoaded keep the values they came with.
        ch.member.fill(accounts::loadAccount(db(), tranid).onFile, {});
        ch.details.fill(accounts::loadDetails(db(), kMember, true, kToday).onFile, {});
        return ch;
    }
    // With account 555 and the default dates the row equals oldDebit and oldStop. An empty dat1 is
    // stored as null, and so is a null QVariant for startStop.
    void givenDetails(const QString& lidno, const QString& account, const QString& dat1 = QStringLiteral("2020/2/1"),
                      const QVariant& startStop = QStringLiteral("2021/3/1")) {
        db().exec(QStringLiteral("insert into tbldebitorder (lidno, Rek_Naam, Rek_No, Tipe_Rek, BankName, TakKode, Dat1, Kere, EmpName1, "
                                 "EmpName2, SalNr, PayerName, PayerID, StartStop) values (?, 'Old Holder', ?, 'Cheque', 'Old Bank', "
                                 "'111', ?, '1', 'Old Emp 1', 'Old Emp 2', 'OLD-1', 'Old Payer', '1', ?)"),
                  {lidno, account, dat1.isEmpty() ? QVariant() : QVariant(dat1), startStop});
    }
    // The size check also catches a save that inserted a second row instead of updating the first.
    db::Row details() {
        auto r = db().query(QStringLiteral("select * from tbldebitorder where lidno = ?"), {kMember});
        EXPECT_EQ(r.size(), 1u);
        return r.first();
    }
    // The order must match the debit lists below, where the date comes before the day: 2024-07-01,
    // then 25. In changes() the day comes first. A null date turns into an empty string and so
    // matches noDebit.
    QStringList debitPart(const db::Row& r) {
        return {r.str(u"Rek_Naam"), r.str(u"Rek_No"), r.str(u"Tipe_Rek"), r.str(u"BankName"), r.str(u"TakKode"),
                r.date(u"Dat1").toString(Qt::ISODate), r.str(u"Kere")};
    }
    QStringList stopPart(const db::Row& r) {
        return {r.str(u"EmpName1"), r.str(u"EmpName2"), r.str(u"SalNr"), r.str(u"PayerName"), r.str(u"PayerID"),
                r.date(u"StartStop").toString(Qt::ISODate)};
    }
    const QStringList newDebit{QStringLiteral("T Mokoena"), QStringLiteral("123456789"), QStringLiteral("Savings"), QStringLiteral("Capitec"),
                               QStringLiteral("470010"), QStringLiteral("2024-07-01"), QStringLiteral("25")};
    const QStringList newStop{QStringLiteral("01 Health"), QStringLiteral("07 Provincial"), QStringLiteral("S-991"),
                              QStringLiteral("Dept Health"), QStringLiteral("7001015009086"), QStringLiteral("2024-08-01")};
    const QStringList oldDebit{QStringLiteral("Old Holder"), QStringLiteral("555"), QStringLiteral("Cheque"), QStringLiteral("Old Bank"),
                               QStringLiteral("111"), QStringLiteral("2020-02-01"), QStringLiteral("1")};
    const QStringList oldStop{QStringLiteral("Old Emp 1"), QStringLiteral("Old Emp 2"), QStringLiteral("OLD-1"), QStringLiteral("Old Payer"),
                              QStringLiteral("1"), QStringLiteral("2021-03-01")};
    // One entry for each value of debitPart, seven, and of stopPart, six, since lists of different
    // length never compare equal. A null QString equals an empty one.
    const QStringList noDebit{QString(), QString(), QString(), QString(), QString(), QString(), QString()};
    const QStringList noStop{QString(), QString(), QString(), QString(), QString(), QString()};
    QString tranid;
};

// The first two flags tell the debit panel from the stop panel, and the third is set only for the
// combined method.
TEST_F(PaymentMethodTest, OnlyTheThreeExactMethodTextsShowDetailPanels) {
    using D = accounts::Display;
    // The last four rows are texts that must show nothing: another method, a wrong case, the first
    // word alone and no text at all.
    const struct {
        const char* text;
        D shown;
    } cases[] = {
        {"Debit Order", {true, false, false}}, {"Stop Order", {false, true, false}}, {"Debit + Stop Order", {true, false, true}},
        {"Cash", {false, false, false}},       {"debit order", {false, false, false}}, {"Debit", {false, false, false}},
        {"", {false, false, false}},
    };
    for (const auto& c : cases) EXPECT_EQ(accounts::display(QString::fromLatin1(c.text)), c.shown) << c.text;
    const D both = accounts::display(QStringLiteral("Debit + Stop Order"));
    // Swapping exchanges the first two flags and keeps the third: true, false, true becomes false,
    // true, true. A second swap brings back the start.
    EXPECT_EQ(accounts::swapped(both), (D{false, true, true}));
    EXPECT_EQ(accounts::swapped(accounts::swapped(both)), both);
}

TEST_F(PaymentMethodTest, TheAccountLoadGuardsMissingAndAncientDates) {
    // One date is missing and one is too old, because each has its own replacement: the null join
    // date loads as 1901-01-01, the claim date of 1900/5/5 as 1910-01-01. A null bettot loads as
    // 1899-12-30.
    db().exec(QStringLiteral("update lededata set JoinDat = null, EisDat = '1900/5/5', BenefName = 'B', GroupSc = 'Group 7', "
                             "Paypoint = 'PP', betmet = 10, bettot = null where tranid = ?"),
              {tranid});
    accounts::Account a = accounts::loadAccount(db(), tranid);
    ASSERT_TRUE(a.found);
    EXPECT_EQ(a.join, QDate(1901, 1, 1));
    EXPECT_EQ(a.claim, QDate(1910, 1, 1));
    EXPECT_EQ(a.betmet, 10);
    EXPECT_EQ(a.groupSc, "Group 7");
    EXPECT_EQ(a.paidTo, QDate(1899, 12, 30));
    // Ordinary dates must come through the same load unchanged.
    db().exec(QStringLiteral("update lededata set JoinDat = '2019/4/1', EisDat = '2019/10/1' where tranid = ?"), {tranid});
    a = accounts::loadAccount(db(), tranid);
    EXPECT_EQ(a.join, QDate(2019, 4, 1));
    EXPECT_EQ(a.claim, QDate(2019, 10, 1));
    EXPECT_FALSE(accounts::loadAccount(db(), QStringLiteral("999")).found);
}

TEST_F(PaymentMethodTest, DetailsLoadWithOrWithoutTheDateGuardAndWarnOfASharedAccount) {
    // Without a row the texts are empty and both start dates are today's, even though the guard is
    // on; the guard's replacement dates are for a row whose dates are null.
    accounts::Details none = accounts::loadDetails(db(), kMember, true, kToday);
    EXPECT_FALSE(none.found);
    EXPECT_EQ(none.debit.holder, "");
    EXPECT_EQ(none.debit.start, kToday);
    EXPECT_EQ(none.stop.start, kToday);

    // This member's row has null for both dates. Two more members share account 555, and 00000004
    // is alone on 999.
    givenDetails(kMember, QStringLiteral("555"), QString(), QVariant());
    givenDetails(QStringLiteral("00000002"), QStringLiteral("555"));
    givenDetails(QStringLiteral("00000003"), QStringLiteral("555"));
    givenDetails(QStringLiteral("00000004"), QStringLiteral("999"));
    accounts::Details guarded = accounts::loadDetails(db(), kMember, true, kToday);
    ASSERT_TRUE(guarded.found);
    EXPECT_EQ(guarded.debit.holder, "Old Holder");
    EXPECT_EQ(guarded.debit.type, "Cheque");
    EXPECT_EQ(guarded.stop.payer, "Old Payer");
    // The two null dates get different replacements, 1910 for the debit order and 1901 for the
    // stop order, so mixing them up would fail here.
    EXPECT_EQ(guarded.debit.start, QDate(1910, 1, 1));
    EXPECT_EQ(guarded.stop.start, QDate(1901, 1, 1));
    // Two others share the account but only one is named, here the one whose row was inserted
    // last.
    EXPECT_EQ(guarded.sharedWith, "00000003");
    EXPECT_EQ(accounts::sharedText(guarded.sharedWith), "Member 00000003 has the same bank acc nr !");
    // The same row without the guard: null dates now fall back to the day passed in.
    accounts::Details plain = accounts::loadDetails(db(), kMember, false, kToday);
    EXPECT_EQ(plain.debit.start, kToday);
    EXPECT_EQ(plain.stop.start, kToday);
    // The other member sees this one; a member alone on its account sees nobody.
    EXPECT_EQ(accounts::loadDetails(db(), QStringLiteral("00000002"), true, kToday).sharedWith, "00000003");
    EXPECT_EQ(accounts::loadDetails(db(), QStringLiteral("00000004"), true, kToday).sharedWith, "");
    // A date on file survives the guard.
    EXPECT_EQ(accounts::loadDetails(db(), QStringLiteral("00000004"), true, kToday).debit.start, QDate(2020, 2, 1));
}

TEST_F(PaymentMethodTest, TheFirstSaveOfEachDetailMethodInsertsTheRowWithItsParts) {
    const struct {
        const char* method;
        int betmet;
        bool debit, stop;
    } cases[] = {{"Debit Order", 3, true, false}, {"Stop Order", 6, false, true}, {"Debit + Stop Order", 7, true, true}};
    for (const auto& c : cases) {
        // Each method has to start from a member without a row, otherwise the second and third
        // rounds would test an update.
        db().exec(QStringLiteral("delete from tbldebitorder"));
        const accounts::Saved out = accounts::save(db(), s, changes(QString::fromLatin1(c.method), c.betmet));
        ASSERT_TRUE(out.found);
        const db::Row r = details();
        // changes() supplied both parts, so an empty part shows that the save dropped the details
        // its method doesn't use.
        EXPECT_EQ(debitPart(r), c.debit ? newDebit : noDebit) << c.method;
        EXPECT_EQ(stopPart(r), c.stop ? newStop : noStop) << c.method;
        EXPECT_EQ(db().query(QStringLiteral("select betmet from lededata where tranid = ?"), {tranid}).first().toInt(u"betmet"), c.betmet);
    }
    // The loop clears only the details table, so the audits of its three saves add up. There is no
    // paid-until entry among them, as that date was left as loaded.
    EXPECT_EQ(auditsOf(kMember), QStringList(3, QStringLiteral("Account details updated.")));
}

TEST_F(PaymentMethodTest, ALaterSaveUpdatesOnlyThePartItsMethodUses) {
    const struct {
        const char* method;
        int betmet;
        bool debit, stop;
    } cases[] = {{"Debit Order", 3, true, false}, {"Stop Order", 6, false, true}, {"Debit + Stop Order", 7, true, true},
                 {"Cash", 1, false, false},       {"Pensioners", 10, false, false}};
    for (const auto& c : cases) {
        db().exec(QStringLiteral("delete from tbldebitorder"));
        // Planted before changes() runs, so that the save starts from the old row as the one on
        // file.
        givenDetails(kMember, QStringLiteral("555"));
        ASSERT_TRUE(accounts::save(db(), s, changes(QString::fromLatin1(c.method), c.betmet)).found);
        const db::Row r = details();
        // Old values staying in the unused part show that a change of method doesn't clear them:
        // Cash and Pensioners leave the whole row as it was.
        EXPECT_EQ(debitPart(r), c.debit ? newDebit : oldDebit) << c.method;
        EXPECT_EQ(stopPart(r), c.stop ? newStop : oldStop) << c.method;
    }
    // A method without details on a member without a row writes none.
    db().exec(QStringLiteral("delete from tbldebitorder"));
    accounts::save(db(), s, changes(QStringLiteral("Cash"), 1));
    EXPECT_EQ(count(QStringLiteral("select count(*) from tbldebitorder")), 0);

    // The last save was the Cash one, hence betmet 1. The policy's own fields are written even
    // when the method has no details.
    const db::Row m = db().query(QStringLiteral("select * from lededata where tranid = ?"), {tranid}).first();
    EXPECT_EQ(m.date(u"joindat"), QDate(2019, 4, 1));
    EXPECT_EQ(m.date(u"eisdat"), QDate(2019, 10, 1));
    EXPECT_EQ(m.toInt(u"betmet"), 1);
    EXPECT_EQ(m.str(u"benefname"), "Lerato Mokoena");
    EXPECT_EQ(m.str(u"benefid"), "8501010800087");
    EXPECT_EQ(m.str(u"benefrelation"), "Daughter");
    EXPECT_EQ(m.str(u"groupsc"), "Group 7");
    EXPECT_EQ(m.str(u"Cancode"), "03 Account Closed");
    EXPECT_EQ(m.str(u"branch"), "Castry");
    EXPECT_EQ(m.str(u"Paypoint"), "PP 12");
    EXPECT_EQ(m.date(u"bettot"), QDate(2024, 5, 31));
}

TEST_F(PaymentMethodTest, ThePaidUntilDateIsWrittenOnlyWhenTheOperatorChangedIt) {
    accounts::Changes ch = changes(QStringLiteral("Cash"), 1);
    // Only the entered date moves. paidToLoaded stays at 31 May, and that difference marks the
    // operator's change.
    ch.paidTo = QDate(2024, 8, 31);
    const accounts::Saved out = accounts::save(db(), s, ch);
    EXPECT_TRUE(out.paidToWritten);
    EXPECT_FALSE(out.paidToKept);
    EXPECT_EQ(db().query(QStringLiteral("select bettot from lededata where tranid = ?"), {tranid}).first().date(u"bettot"),
              QDate(2024, 8, 31));
    // The paid-until entry comes before the general one, and its dates carry no leading zeros.
    EXPECT_EQ(auditsOf(kMember), (QStringList{QStringLiteral("Paid until date changed from 2024/5/31 to 2024/8/31."),
                                              QStringLiteral("Account details updated.")}));
}

TEST_F(PaymentMethodTest, AReceiptLandingBetweenLoadAndSaveKeepsItsPaidUntilDate) {
    db().exec(QStringLiteral("insert into branch (branchname, nextrec) values ('Borelo', 500)"));
    // Loaded before the receipt is issued, as a tab left open would be.
    const accounts::Account loaded = accounts::loadAccount(db(), tranid);
    ASSERT_EQ(loaded.paidTo, QDate(2024, 5, 31));

    // Another workstation takes two months' premium meanwhile.
    auto other = newConnection();
    receipts::NewReceipt r;
    r.member = kMember;
    // 200 at a premium of 100 pays two months, which takes the date from 31 May to 31 July.
    r.amount = 200;
    r.premium = 100;
    r.description = QStringLiteral("Premium");
    // Everything below relies on the receipt having moved the date, so a refusal ends the test
    // here.
    ASSERT_EQ(receipts::issue(*other, s, r).refused, receipts::Refusal::None);
    const QDate moved(2024, 7, 31);

    // The operator did not touch the date: the receipt's stands.
    accounts::Changes ch = changes(QStringLiteral("Debit Order"), 3);
    // Both dates are the ones from before the receipt. Writing paidTo regardless would put the
    // policy back to 31 May.
    ch.paidTo = ch.paidToLoaded = loaded.paidTo;
    accounts::Saved out = accounts::save(db(), s, ch);
    EXPECT_FALSE(out.paidToWritten);
    EXPECT_FALSE(out.paidToKept);
    EXPECT_EQ(db().query(QStringLiteral("select bettot from lededata where tranid = ?"), {tranid}).first().date(u"bettot"), moved);

    // The operator changed it too: the receipt's stands, the rest is saved and the operator is told.
    ch = reopened(ch);
    // Three dates now differ: 31 May as loaded, 31 July as stored and 31 December as entered.
    // reopened() did not touch paidToLoaded, so the save can still see that the stored date moved.
    ch.paidTo = QDate(2024, 12, 31);
    ch.payPoint = QStringLiteral("PP 99");
    out = accounts::save(db(), s, ch);
    EXPECT_TRUE(out.paidToKept);
    EXPECT_FALSE(out.paidToWritten);
    // The stored date is handed back because keptText shows it to the operator.
    EXPECT_EQ(out.storedPaidTo, moved);
    const db::Row m = db().query(QStringLiteral("select bettot, Paypoint from lededata where tranid = ?"), {tranid}).first();
    EXPECT_EQ(m.date(u"bettot"), moved);
    EXPECT_EQ(m.str(u"Paypoint"), "PP 99");
    EXPECT_EQ(accounts::keptText(out),
              "The paid-until date was not changed: a receipt moved it to 31/Jul/2024 after this member was opened. "
              "The other account details were saved.");
    // A date that was not written must not be audited as changed either.
    EXPECT_EQ(auditsOf(kMember).filter(QStringLiteral("Paid until")).size(), 0);

    // Changed here to the very date the receipt gave: nothing to keep or write.
    ch.paidTo = moved;
    // Entered and stored are both 31 July, so there is no conflict although the loaded date is
    // still 31 May.
    out = accounts::save(db(), s, ch);
    EXPECT_FALSE(out.paidToKept);
    EXPECT_FALSE(out.paidToWritten);
}

TEST_F(PaymentMethodTest, ASaveForAPolicyNoLongerOnFileOrWithoutTheRightWritesNothing) {
    accounts::Changes ch = changes(QStringLiteral("Debit Order"), 3);
    // Set after changes(), which needs the real policy for its load.
    ch.tranid = QStringLiteral("999");
    EXPECT_FALSE(accounts::save(db(), s, ch).found);
    // With the real policy back, the missing right is the one thing left to stop the save. It is
    // reported through allowed, the missing policy through found.
    ch.tranid = tranid;
    refuse(3);
    EXPECT_FALSE(accounts::save(db(), s, ch).allowed);
    EXPECT_EQ(count(QStringLiteral("select count(*) from tbldebitorder")), 0);
    EXPECT_TRUE(auditsOf(kMember).isEmpty());
}

TEST_F(PaymentMethodTest, NameCorrectionsWriteTheNameOfTheFilesKind) {
    givenDetails(kMember, QStringLiteral("555"));
    // This is the tranid of the details row, not the policy's tranid held by the fixture.
    const QString id = details().str(u"tranid");
    // Neither a kind of file without a name to correct nor an empty id may write anything; the
    // check after them confirms the old name.
    EXPECT_FALSE(accounts::correctName(db(), QStringLiteral("Pensioners"), id, QStringLiteral("X")));
    EXPECT_FALSE(accounts::correctName(db(), QStringLiteral("Debit Orders"), QString(), QStringLiteral("X")));
    EXPECT_EQ(details().str(u"Rek_Naam"), "Old Holder");
    // Both corrections go to the same row, so the final checks also show that neither overwrote
    // the other's column. The kinds are plural here, unlike the method texts.
    EXPECT_TRUE(accounts::correctName(db(), QStringLiteral("Debit Orders"), id, QStringLiteral("TJ MOKOENA")));
    EXPECT_TRUE(accounts::correctName(db(), QStringLiteral("Stop Orders"), id, QStringLiteral("DEPT OF HEALTH")));
    EXPECT_EQ(details().str(u"Rek_Naam"), "TJ MOKOENA");
    EXPECT_EQ(details().str(u"PayerName"), "DEPT OF HEALTH");
}

}  // namespace
}  // namespace testing_hvx
