// Additional policies: ten packed slots, added and removed.
#include "TabsFixture.h"

#include "members/ExtraPolicies.h"

namespace testing_hvx {
namespace {

const QString kMain = QStringLiteral("00001234");

// The number is padded to two digits, so num(3) is "00002003" and num(11) is "00002011". None of
// them can equal kMain.
QString num(int i) { return QStringLiteral("000020%1").arg(i, 2, 10, QLatin1Char('0')); }

class ExtraPoliciesTest : public TabsTest {
protected:
    void SetUp() override {
        TabsTest::SetUp();
        givenPolicy();
        // Twelve policies are two more than the slots hold, which leaves num(11) as an existing
        // policy when all ten are full. The premium is ten times the index, so a stored premium
        // tells which policy it came from.
        for (int i = 1; i <= 12; ++i) {
            Policy p;
            p.lidno = num(i);
            p.initialpayment = 10 * i;
            givenPolicy(p);
        }
    }
    // Removes what slot k holds now.
    std::optional<extras::Slots> removeSlot(int k, const QString& mainpol = kMain) {
        // k counts from 0. The number now in the slot is read first because remove takes it along
        // with the index; without a stored row an empty number is passed.
        const auto s = extras::load(db(), mainpol);
        return extras::remove(db(), mainpol, k, s ? (*s)[k].number : QString());
    }
    // The stored slots as "number:premium" texts.
    QStringList stored() {
        // Reads the columns directly instead of through extras::load, so the tests see what was
        // really written. List index k stands for the columns secpol(k+1) and secpol(k+1)premie.
        QStringList out;
        auto r = db().query(QStringLiteral("select * from extrapol where mainpol = ?"), {kMain});
        // Without a row the list is empty, which differs from a row with ten empty slots, where
        // each text is ":".
        if (r.empty()) return out;
        for (int k = 1; k <= 10; ++k)
            out << r.first().str(QStringLiteral("secpol%1").arg(k)) + QLatin1Char(':') + r.first().str(QStringLiteral("secpol%1premie").arg(k));
        return out;
    }
    // Writes a row without extras::add, which makes gaps between slots possible. The premium 7
    // belongs to no policy of the set-up, so slots that were left alone can be told from slots
    // filled by add.
    void givenSlots(const QStringList& numbers) {
        QStringList cols;
        db::Params v{kMain};
        for (int k = 0; k < numbers.size(); ++k) {
            cols << QStringLiteral("secpol%1").arg(k + 1) << QStringLiteral("secpol%1premie").arg(k + 1);
            v << numbers[k] << (numbers[k].isEmpty() ? QString() : QStringLiteral("7"));
        }
        // One question mark stands for mainpol and one for each further column. Four numbers give
        // eight columns, nine question marks and nine values, in the order number, premium,
        // number, premium.
        db().exec(QStringLiteral("insert into extrapol (mainpol, ") + cols.join(QStringLiteral(", ")) + QStringLiteral(") values (?") +
                      QStringLiteral(", ?").repeated(int(cols.size())) + QStringLiteral(")"),
                  v);
    }
};

TEST_F(ExtraPoliciesTest, TheFirstAdditionCreatesTheRowWithSlotOne) {
    const auto a = extras::add(db(), kMain, num(3));
    ASSERT_EQ(a.refused, extras::Refusal::None);
    // filledNow holds indexes from 0, so index 0 is the column secpol1.
    EXPECT_EQ(a.filledNow, QList<int>{0});
    EXPECT_EQ(a.slots[0].number, num(3));
    EXPECT_EQ(a.slots[0].premium, "30");
    EXPECT_EQ(count(QStringLiteral("select count(*) from extrapol")), 1);
    EXPECT_EQ(stored().value(0), num(3) + QStringLiteral(":30"));
    EXPECT_EQ(stored().value(1), ":");
    EXPECT_EQ(extras::load(db(), kMain)->at(0).number, num(3));
}

TEST_F(ExtraPoliciesTest, WrongNumbersAreRefusedAndWriteNothing) {
    // Fills slot 1 first, so that num(1) can be refused below as already added.
    extras::add(db(), kMain, num(1));
    const struct {
        QString number;
        extras::Refusal why;
    } cases[] = {
        {QStringLiteral("0000201"), extras::Refusal::NoSuchPolicy},   {QStringLiteral("000020011"), extras::Refusal::NoSuchPolicy},
        {QStringLiteral("00007777"), extras::Refusal::NoSuchPolicy},  {kMain, extras::Refusal::AlreadyAdded},
        {num(1), extras::Refusal::AlreadyAdded},
    };
    // The cases are a number one digit short, one with a digit too many, one of the right length
    // without a policy, the main policy itself and a number already in a slot.
    for (const auto& c : cases) EXPECT_EQ(extras::add(db(), kMain, c.number).refused, c.why) << c.number.toStdString();
    EXPECT_EQ(extras::refusalText(extras::Refusal::NoSuchPolicy), "No such policy ?");
    EXPECT_EQ(extras::refusalText(extras::Refusal::AlreadyAdded), "Policy allready added !");
    EXPECT_EQ(stored().value(1), ":");
}

TEST_F(ExtraPoliciesTest, TenFullSlotsRefuseAnotherUntilOneIsRemoved) {
    for (int i = 1; i <= 10; ++i) ASSERT_EQ(extras::add(db(), kMain, num(i)).refused, extras::Refusal::None) << i;
    EXPECT_EQ(stored().value(9), num(10) + QStringLiteral(":100"));
    EXPECT_EQ(extras::firstFree(*extras::load(db(), kMain)), -1);
    // num(11) has a policy, so only the full row can be the reason for this refusal.
    EXPECT_EQ(extras::add(db(), kMain, num(11)).refused, extras::Refusal::Full);

    const auto after = removeSlot(0);
    ASSERT_TRUE(after);
    // The nine later entries each move down by one, which empties the last slot; that is where
    // num(11) lands next.
    EXPECT_EQ((*after)[0].number, num(2));
    EXPECT_EQ((*after)[9].number, "");
    const auto a = extras::add(db(), kMain, num(11));
    ASSERT_EQ(a.refused, extras::Refusal::None);
    EXPECT_EQ(a.filledNow, QList<int>{9});
    EXPECT_EQ(stored().value(9), num(11) + QStringLiteral(":110"));
}

TEST_F(ExtraPoliciesTest, RemovingSlotThreeOfFiveMovesTheLaterSlotsDown) {
    for (int i = 1; i <= 5; ++i) extras::add(db(), kMain, num(i));
    ASSERT_TRUE(removeSlot(2));
    const QStringList s = stored();
    // Slot 3 held num(3). The fourth and fifth entries move down together with their premiums, and
    // the fifth place becomes empty.
    EXPECT_EQ(s.mid(0, 5), (QStringList{num(1) + QStringLiteral(":10"), num(2) + QStringLiteral(":20"), num(4) + QStringLiteral(":40"),
                                        num(5) + QStringLiteral(":50"), QStringLiteral(":")}));
    EXPECT_EQ(s.value(9), ":");
    // The last slot removed leaves the row with ten empty slots; the next addition takes slot 1.
    for (int i = 0; i < 4; ++i) removeSlot(0);
    EXPECT_EQ(stored(), QStringList(10, QStringLiteral(":")));
    EXPECT_EQ(extras::add(db(), kMain, num(7)).filledNow, QList<int>{0});
    EXPECT_EQ(count(QStringLiteral("select count(*) from extrapol")), 1);
    // This main policy has no row, so there is nothing to remove from and the result holds no
    // slots.
    EXPECT_FALSE(removeSlot(0, QStringLiteral("00009999")));
}

TEST_F(ExtraPoliciesTest, AGapIsTheFirstFreeSlotAndRemovalClosesGaps) {
    givenSlots({num(1), num(2), QString(), num(4)});
    const auto a = extras::add(db(), kMain, num(6));
    ASSERT_EQ(a.refused, extras::Refusal::None);
    EXPECT_EQ(a.filledNow, QList<int>{2});
    EXPECT_EQ(stored().mid(0, 5), (QStringList{num(1) + QStringLiteral(":7"), num(2) + QStringLiteral(":7"), num(6) + QStringLiteral(":60"),
                                               num(4) + QStringLiteral(":7"), QStringLiteral(":")}));
    // Here withoutSlot works on slots in memory, with entries at 1 and 3 only. Removing index 0
    // shifts them by exactly one place, to 0 and 2; they are not packed side by side.
    extras::Slots gaps;
    gaps[1] = {num(1), QStringLiteral("5")};
    gaps[3] = {num(2), QStringLiteral("6")};
    const extras::Slots out = extras::withoutSlot(gaps, 0);
    EXPECT_EQ(out[0].number, num(1));
    EXPECT_EQ(out[2].number, num(2));
    EXPECT_EQ(out[9].number, "");
}

TEST_F(ExtraPoliciesTest, ANumberWithTwoPoliciesTakesASlotForEach) {
    // num(3) now has two policies, the one of the set-up with premium 30 and this one with 45. One
    // call to add fills two slots, each with its own premium.
    Policy second;
    second.lidno = num(3);
    second.initialpayment = 45;
    givenPolicy(second);
    const auto a = extras::add(db(), kMain, num(3));
    ASSERT_EQ(a.refused, extras::Refusal::None);
    EXPECT_EQ(a.filledNow, (QList<int>{0, 1}));
    EXPECT_EQ(stored().mid(0, 3), (QStringList{num(3) + QStringLiteral(":30"), num(3) + QStringLiteral(":45"), QStringLiteral(":")}));
}

TEST_F(ExtraPoliciesTest, TotalsCountTheOwnPremiumOnlyFromTwoCharacters) {
    // The own premium has three characters and counts: 150 + 30 + 45 = 225.
    EXPECT_EQ(extras::allPremie(QStringLiteral("150"), {QStringLiteral("30"), QStringLiteral("45")}), 225);
    // "9" is a single character and is left out, so the total is 30 and not 39.
    EXPECT_EQ(extras::allPremie(QStringLiteral("9"), {QStringLiteral("30")}), 30);
    EXPECT_EQ(extras::allPremie(QStringLiteral("150"), {}), 150);
    EXPECT_EQ(extras::extraTotal({QStringLiteral("30"), QStringLiteral("45")}), 75);
    EXPECT_EQ(extras::extraTotal({}), 0);
}

}  // namespace
}  // namespace testing_hvx
