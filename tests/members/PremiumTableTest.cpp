// The premium table of the policy settings and new plans.
#include "TabsFixture.h"

#include "members/PremiumTable.h"

namespace testing_hvx {
namespace {

// Fixture for the premiums functions. SetUp() fills three code lists, entry() gives an input that
// save() accepts and that the tests then adjust or spoil, and only() reads back the one row a test
// expects in tblpremium.
class PremiumTableTest : public TabsTest {
protected:
    void SetUp() override {
        TabsTest::SetUp();
        // "Brenvale" is code 2 in list 32 and code 3 in list 33, so a lookup in the wrong list
        // gives a different number instead of passing by luck.
        givenCodes(32, {QStringLiteral("HVX"), QStringLiteral("Brenvale")});
        givenCodes(33, {QStringLiteral("Plan A"), QStringLiteral("Plan B"), QStringLiteral("Brenvale")});
        // The last argument starts this list at 0: MAIN MEMBER is 0 and SPOUSE is 1, while the two
        // lists above start at 1.
        givenCodes(14, {QStringLiteral("MAIN MEMBER"), QStringLiteral("SPOUSE"), QStringLiteral("CHILD")}, 0);
    }
    // The amounts look as a masked edit hands them over: "30." is 30 rands with no cents typed,
    // and "." is an empty amount. save() takes the empty commission but refuses an empty insurer
    // amount.
    premiums::Entry entry() {
        premiums::Entry e;
        e.org = QStringLiteral("HVX");
        e.plan = QStringLiteral("Brenvale");
        e.memberType = QStringLiteral("SPOUSE");
        e.ageFrom = QStringLiteral("18");
        e.ageTo = QStringLiteral("65");
        e.premium = QStringLiteral("30.");
        e.months = QStringLiteral("6");
        e.insurer = QStringLiteral("1.25");
        e.cover = QStringLiteral("R 10 000");
        e.commission = QStringLiteral(".");
        return e;
    }
    // EXPECT is used because ASSERT needs a function returning void. A wrong count is reported and
    // the first row is still read.
    db::Row only() {
        auto r = db().query(QStringLiteral("select * from tblpremium"));
        EXPECT_EQ(r.size(), 1u);
        return r.first();
    }
};

TEST_F(PremiumTableTest, CentsAreShownWithAPointAndReadBackFromTheMaskedEdit) {
    // Stored values are bare cents kept as text. Showing needs at least three digits around the
    // point, so "5" becomes "0.05"; masking drops the point and fills up with blanks in front to
    // five characters, which leaves "123456" as it is.
    const struct {
        const char* stored;
        const char* shown;
        const char* masked;
    } cases[] = {{"125", "1.25", "  125"}, {"5", "0.05", "  005"}, {"", "0.00", "  000"}, {"25", "0.25", "  025"}, {"123456", "1234.56", "123456"}};
    for (const auto& c : cases) {
        EXPECT_EQ(premiums::shownCents(QString::fromLatin1(c.stored)), c.shown) << c.stored;
        EXPECT_EQ(premiums::maskedCents(QString::fromLatin1(c.shown)), c.masked) << c.shown;
    }
    // Digits after a point are filled up to two places, so "10." is 1000 cents and "5.5" is 550,
    // while "  125" has no point and is taken as cents already. No digits at all give an empty
    // text, not "0".
    const struct {
        const char* typed;
        const char* cents;
    } typed[] = {{"R  1.25", "125"}, {"1.25", "125"}, {"10.", "1000"}, {"R10 .  ", "1000"}, {"  125", "125"},
                 {"R   .05", "5"},   {"0.05", "5"},   {"5.5", "550"},   {"", ""},              {"R  .  ", ""}};
    for (const auto& t : typed) EXPECT_EQ(premiums::centsOfMasked(QString::fromLatin1(t.typed)), t.cents) << t.typed;
    // A stored value opened and saved unchanged shows as before.
    for (const char* v : {"5", "125"})
        EXPECT_EQ(premiums::centsOfMasked(premiums::maskedCents(premiums::shownCents(QString::fromLatin1(v)))), v);
}

TEST_F(PremiumTableTest, ANewRowTakesEachCodeFromItsOwnList) {
    // An empty id makes save() insert; a filled one, as in the next test, names the row to change.
    ASSERT_EQ(premiums::save(db(), entry(), QString()), premiums::Refusal::None);
    const db::Row r = only();
    EXPECT_EQ(r.toInt(u"OrgID"), 1);
    EXPECT_EQ(r.toInt(u"GroupID"), 3);   // "Brenvale" as a plan, not the company of that name
    EXPECT_EQ(r.toInt(u"MemberTypeID"), 1);
    EXPECT_EQ(r.toInt(u"PremAgeFrom"), 18);
    EXPECT_EQ(r.toInt(u"PremAgeTo"), 65);
    EXPECT_EQ(r.toInt(u"PremPremium"), 30);
    // The entry feeds neither of these two columns, so a new row starts them at 0. Its months go
    // to PremActiveAfterNoM.
    EXPECT_EQ(r.toInt(u"PremInitialPremium"), 0);
    EXPECT_EQ(r.toInt(u"PremNoMPaid"), 0);
    EXPECT_EQ(r.toInt(u"PremActiveAfterNoM"), 6);
    EXPECT_EQ(r.str(u"InsurerContr"), "125");
    EXPECT_EQ(r.str(u"CoverAmount"), "R 10 000");
    EXPECT_EQ(r.str(u"comision"), "");

    const auto lines = premiums::list(db());
    ASSERT_EQ(lines.size(), 1u);
    const premiums::Line& l = lines[0];
    // The empty commission comes back as "0.00". The premium has no point because it is kept in
    // whole rands, unlike the two cent amounts.
    EXPECT_EQ(QStringList({l.org, l.plan, l.memberType, l.ageFrom, l.ageTo, l.premium, l.months, l.insurer, l.cover, l.tranid, l.commission}),
              (QStringList{QStringLiteral("HVX"), QStringLiteral("Brenvale"), QStringLiteral("SPOUSE"), QStringLiteral("18"),
                           QStringLiteral("65"), QStringLiteral("30"), QStringLiteral("6"), QStringLiteral("1.25"),
                           QStringLiteral("R 10 000"), r.str(u"tranid"), QStringLiteral("0.00")}));
}

TEST_F(PremiumTableTest, AChangedRowKeepsItsJoiningFee) {
    // MemberTypeID 0 is a real code and must be listed as MAIN MEMBER, not as a missing value. The
    // 100 and the 3 are what the change below has to leave alone.
    db().exec(QStringLiteral("insert into tblpremium (OrgID, GroupID, MemberTypeID, PremPremium, PremInitialPremium, PremNoMPaid, "
                             "InsurerContr, comision) values (2, 1, 0, 50, 100, 3, '5', '250')"));
    const QString id = QString::number(db().lastInsertId());
    EXPECT_EQ(premiums::list(db())[0].insurer, "0.05");
    EXPECT_EQ(premiums::list(db())[0].commission, "2.50");
    EXPECT_EQ(premiums::list(db())[0].memberType, "MAIN MEMBER");

    premiums::Entry e = entry();
    e.memberType = QStringLiteral("MAIN MEMBER");
    // Masked, "0.05" is "  005"; it must be stored as "5" again, without the zeros.
    e.insurer = premiums::maskedCents(QStringLiteral("0.05"));
    e.commission = QStringLiteral("R 12.00");
    // Taken from the row as listed before the change, and handed to save() together with the id.
    const edits::Memory opened = premiums::opened(db(), premiums::list(db())[0], premiums::Entry{});
    ASSERT_EQ(premiums::save(db(), e, id, opened), premiums::Refusal::None);
    const db::Row r = only();
    EXPECT_EQ(r.toInt(u"MemberTypeID"), 0);
    EXPECT_EQ(r.toInt(u"GroupID"), 3);
    EXPECT_EQ(r.toInt(u"PremInitialPremium"), 100);
    EXPECT_EQ(r.toInt(u"PremNoMPaid"), 3);
    EXPECT_EQ(r.str(u"InsurerContr"), "5");
    EXPECT_EQ(r.str(u"comision"), "1200");
    // An id without a row is refused and does not turn into an insert.
    EXPECT_EQ(premiums::save(db(), e, QStringLiteral("999"), opened), premiums::Refusal::NotFound);
}

TEST_F(PremiumTableTest, RefusalsSayWhatIsWrongAndWriteNothing) {
    using R = premiums::Refusal;
    // Each case spoils one field of a valid entry, so a refusal has a single cause. "R   .50"
    // counts as missing because no rands were typed, while "30.50" has both parts and fails as not
    // whole. "Plan A" and "HVX" do exist, but in the other list, which must not help.
    const struct {
        void (*change)(premiums::Entry&);
        R why;
    } cases[] = {
        {[](premiums::Entry& e) { e.ageTo.clear(); }, R::Missing},
        {[](premiums::Entry& e) { e.insurer = QStringLiteral("R  .  "); }, R::Missing},
        {[](premiums::Entry& e) { e.cover.clear(); }, R::Missing},
        {[](premiums::Entry& e) { e.premium = QStringLiteral("R   .50"); }, R::Missing},
        {[](premiums::Entry& e) { e.org = QStringLiteral("Plan A"); }, R::UnknownCompany},
        {[](premiums::Entry& e) { e.plan = QStringLiteral("HVX"); }, R::UnknownPlan},
        {[](premiums::Entry& e) { e.memberType = QStringLiteral("COUSIN"); }, R::UnknownMemberType},
        {[](premiums::Entry& e) { e.premium = QStringLiteral("30.50"); }, R::NotWholeRands},
        {[](premiums::Entry& e) { e.ageFrom = QStringLiteral("1a"); }, R::NotANumber},
    };
    for (const auto& c : cases) {
        premiums::Entry e = entry();
        c.change(e);
        const R why = premiums::save(db(), e, QString());
        EXPECT_EQ(why, c.why) << int(c.why);
        EXPECT_FALSE(premiums::refusalText(why, e).isEmpty());
    }
    // A refusal comes before any write: after nine tries the table is still empty.
    EXPECT_EQ(count(QStringLiteral("select count(*) from tblpremium")), 0);
    premiums::Entry e = entry();
    e.org = QStringLiteral("Plan A");
    EXPECT_EQ(premiums::refusalText(R::UnknownCompany, e), "Organization \"Plan A\" is not on the list of companies.");
    EXPECT_EQ(premiums::refusalText(R::Missing, e), "All fields are required !");
}

TEST_F(PremiumTableTest, ANewPlanTakesTheNextCodeOfListThirtyThree) {
    auto a = premiums::addPlan(db(), QStringLiteral("Express"));
    ASSERT_EQ(a.refused, premiums::PlanRefusal::None);
    // The seeded plans hold codes 1 to 3, so the next is 4.
    EXPECT_EQ(a.code, 4);
    auto r = db().query(QStringLiteral("select * from generics where GenGroupID = 33 and GenericID = 4"));
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r.first().str(u"GenericDescriptionENG"), "Express");
    EXPECT_EQ(r.first().str(u"GenericDescriptionAFR"), "0");
    // Names are compared without regard to case, and blanks alone count as empty. The two refused
    // tries use up no code, since the next plan gets 5.
    EXPECT_EQ(premiums::addPlan(db(), QStringLiteral("express")).refused, premiums::PlanRefusal::Exists);
    EXPECT_EQ(premiums::addPlan(db(), QStringLiteral("  ")).refused, premiums::PlanRefusal::Empty);
    // A company name is no plan name.
    EXPECT_EQ(premiums::addPlan(db(), QStringLiteral("HVX")).code, 5);

    // The first plan of an empty list is code 1, the first position of the plan list.
    db().exec(QStringLiteral("delete from generics where GenGroupID = 33"));
    EXPECT_EQ(premiums::addPlan(db(), QStringLiteral("Plan A")).code, 1);
}

}  // namespace
}  // namespace testing_hvx
