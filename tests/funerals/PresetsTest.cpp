// The tenants' preset tables, row by row through page 1's Next.
#include "ArrangeFixture.h"
#include "funerals/ArrangeRules.h"
#include "platform/sysinfo/SysInfo.h"

using namespace testing_hvx;
namespace presets = funerals::presets;

namespace {

// The mark has to differ both from the preset values and from an empty text. A row can write an
// empty string into a field, so a field that started out empty could not show whether Next had
// cleared it or passed it by.
const QString kUntouched = QStringLiteral("#");

// What a field a row leaves alone holds after Next: the mark, but the hidden
// repatriation amount, which page 1 empties before the presets.
QString untouched(const char* field) { return qstrcmp(field, "Edit169") == 0 ? QString() : kUntouched; }

// Turns a table row into the list that presets::benefits returns, so the two can be compared with
// ==. A null cell means the row leaves that field alone and is dropped, while an empty string is a
// real write and is kept. The pairs follow the order of kFields, which the comparison depends on.
presets::Writes writesOf(const presets::BenefitRow& r) {
    presets::Writes out;
    for (size_t i = 0; i < presets::kFields.size(); ++i)
        if (r.cells[i]) out.emplace_back(QString::fromLatin1(presets::kFields[i]), QString::fromUtf8(r.cells[i]));
    return out;
}

// Drives the real page: policyFuneral fills page 1 and marks the preset fields, the test presses
// Next, and text reads back what each field then holds. The two member rows made in SetUp supply
// the payment methods that the benefit lookup distinguishes.
class PresetsTest : public ArrangeTest {
protected:
    void SetUp() override {
        ArrangeTest::SetUp();
        givenBody(QStringLiteral("Bo0001234"));
        // The second argument is the payment method: this member selects the rows for "10", the
        // next one the rows for "other". The tests use 00009999 and 00012345 as numbers that have
        // no member row here.
        givenMember(QStringLiteral("00000010"), 10);
        givenMember(QStringLiteral("00000003"), 3);
    }
    // Looks a field up by name, trying a line edit first and then a combo box. The name must
    // belong to one of these two kinds, because the second cast is used without a null check.
    QString text(const char* field) {
        QWidget* w = v->controls().find(field);
        if (auto* e = qobject_cast<QLineEdit*>(w)) return e->text();
        return qobject_cast<QComboBox*>(w)->currentText();
    }
    // Page 1 of a new policy funeral, every preset field holding a mark.
    void policyFuneral(const QString& plan, const QString& member, const QString& lidno, const QString& type = QStringLiteral("HVX Policy")) {
        v->Arrangements1Click();
        fillPageOne();
        v->FunTipe->setEditText(type);
        v->PolTipe->setEditText(plan);
        v->ComboBox33->setEditText(member);
        v->FunLidno->setText(lidno);
        // The marks go in last, so whatever fillPageOne or the choices above put into a preset
        // field is overwritten. After Next, a field that no longer holds the mark was therefore
        // changed by Next.
        for (const char* f : presets::kFields) {
            QWidget* w = v->controls().find(f);
            if (auto* e = qobject_cast<QLineEdit*>(w)) e->setText(kUntouched);
            else qobject_cast<QComboBox*>(w)->setEditText(kUntouched);
        }
    }
};

// Takes its expectations from the table itself, so it proves that Next carries the rows onto the
// page, not that the figures in them are right. The literal values are checked in the next test.
TEST_F(PresetsTest, EveryBenefitRowPresetsItsFieldsAndLeavesTheOthers) {
    open();
    const presets::Tables& t = presets::tablesFor(Tenant::Korvel6);
    ASSERT_EQ(t.benefits.size(), 29u);
    int checked = 0;
    for (const presets::BenefitRow& row : t.benefits) {
        // A row for "Adult" serves two choices on the page, so it is tried with both. Other rows
        // name the member text directly.
        const QStringList members = qstrcmp(row.member, "Adult") == 0 ? QStringList{QStringLiteral("Main Member"), QStringLiteral("Spouse")}
                                                                       : QStringList{QString::fromLatin1(row.member)};
        QStringList numbers;   // "other" also covers a number without a member row
        // Picks the member numbers a row could apply to: a "10" row gets only 00000010, an "other"
        // row gets the two numbers that are not on method 10, and a row for either gets all three.
        if (qstrcmp(row.payMethod, "10") != 0) numbers << QStringLiteral("00000003") << QStringLiteral("00009999");
        if (qstrcmp(row.payMethod, "other") != 0) numbers << QStringLiteral("00000010");
        for (const QString& member : members)
            for (const QString& lidno : numbers) {
                // An "any" row gives way where a row for one method comes first.
                const QString method = lidno == QLatin1String("00000010") ? QStringLiteral("10")
                                       : lidno == QLatin1String("00000003") ? QStringLiteral("3")
                                                                             : QStringLiteral("0");
                // Keeps only the combinations for which the lookup yields this row's values. The
                // comparison is by content, so a second row with identical cells would pass too.
                if (presets::benefits(t, QString::fromLatin1(row.plan), member, method) != writesOf(row)) continue;
                SCOPED_TRACE(std::string(row.plan) + " / " + member.toStdString() + " / " + lidno.toStdString());
                policyFuneral(QString::fromLatin1(row.plan), member, lidno);
                v->NextP1Click();
                for (size_t i = 0; i < presets::kFields.size(); ++i)
                    EXPECT_EQ(text(presets::kFields[i]), row.cells[i] ? QString::fromUtf8(row.cells[i]) : untouched(presets::kFields[i]))
                        << presets::kFields[i];
                ++checked;
            }
    }
    // Guards the skip above: if the lookup stopped finding rows, the loop would pass over them
    // silently and only this count would fail. It counts combinations of row, member and number,
    // so it changes when rows are added or their member or payment method is altered.
    EXPECT_EQ(checked, 84);
}

// The same rows read against the values as the price list prints them.
TEST_F(PresetsTest, TheListedCasesPresetTheirValues) {
    open();
    policyFuneral(QStringLiteral("Executive"), QStringLiteral("Spouse"), QStringLiteral("00000010"));
    v->NextP1Click();
    EXPECT_EQ(text("Coffin"), QStringLiteral("PAINTED COFFIN - 6FT"));
    EXPECT_EQ(text("CoffinAm"), QStringLiteral("1200.00"));
    // Empty here means that the row wrote an empty text over the mark. Shroud below still shows
    // the mark because its cell is null.
    EXPECT_EQ(text("MortAm"), QString());
    EXPECT_EQ(text("GraveTentAm"), QString());
    EXPECT_EQ(text("VehCost"), QStringLiteral("375"));
    EXPECT_EQ(text("Edit169"), QStringLiteral("4385.97"));
    EXPECT_EQ(text("Shroud"), kUntouched);

    // This number has no member row, so the payment method is unknown and the "other" row applies.
    policyFuneral(QStringLiteral("Economy"), QStringLiteral("Main Member"), QStringLiteral("00012345"));
    v->NextP1Click();
    EXPECT_EQ(text("CoffinAm"), QStringLiteral("1850"));
    EXPECT_EQ(text("VehCost"), QStringLiteral("2382.16"));
    EXPECT_EQ(text("Stone"), QStringLiteral("003"));
    // Empty whether the row leaves this field alone or clears it, since page 1 has already emptied
    // it.
    EXPECT_EQ(text("Edit169"), QString());

    // The same plan and member are run twice with only the number changed. Method 10 leaves MortAm
    // alone, while method 3 clears it, so the two runs must find different rows.
    policyFuneral(QStringLiteral("Executive"), QStringLiteral("Child 14-21"), QStringLiteral("00000010"));
    v->NextP1Click();
    EXPECT_EQ(text("MortAm"), kUntouched);
    EXPECT_EQ(text("AdminAm"), QStringLiteral("115"));
    policyFuneral(QStringLiteral("Executive"), QStringLiteral("Child 14-21"), QStringLiteral("00000003"));
    v->NextP1Click();
    EXPECT_EQ(text("MortAm"), QString());

    policyFuneral(QStringLiteral("Golden"), QStringLiteral("Child 6-13"), QStringLiteral("00000003"));
    v->NextP1Click();
    EXPECT_EQ(text("Shroud"), QStringLiteral("Satin / Normal"));
    EXPECT_EQ(text("ShroudAm"), QStringLiteral("255"));
    EXPECT_EQ(text("AdminAm"), QStringLiteral("449.26"));

    // No row: the pensioner plan's children, an unknown plan, a cash funeral,
    // the policy type compared exactly.
    for (const auto& [plan, member, type] : {std::tuple{"Pensioner", "Child 6-13", "HVX Policy"}, std::tuple{"Platinum", "Spouse", "HVX Policy"},
                                             std::tuple{"Economy", "Spouse", "Cash Funeral"}, std::tuple{"Economy", "Spouse", "hvx policy"},
                                             std::tuple{"economy", "Spouse", "HVX Policy"}}) {
        SCOPED_TRACE(std::string(plan) + " " + member + " " + type);
        policyFuneral(QString::fromLatin1(plan), QString::fromLatin1(member), QStringLiteral("00000003"), QString::fromLatin1(type));
        v->NextP1Click();
        // Edit169 is expected empty even here, because page 1 empties it whether or not a row is
        // found afterwards.
        for (const char* f : presets::kFields) EXPECT_EQ(text(f), untouched(f)) << f;
    }
}

// Pins the order inside Next: the presets are written before the page is checked, so a refused
// page still shows them. Once page 2 has been done they are not written again, which keeps amounts
// the user has changed since.
TEST_F(PresetsTest, TheDefaultsApplyEvenWhenThePageRefusesButNotOnceItIsPassed) {
    open();
    policyFuneral(QStringLiteral("Luxury"), QStringLiteral("Main Member"), QStringLiteral("00000003"));
    v->ReportName->clear();
    v->NextP1Click();
    EXPECT_TRUE(v->Panel19->isHidden());
    EXPECT_EQ(text("CoffinAm"), QStringLiteral("3243.12"));
    policyFuneral(QStringLiteral("Luxury"), QStringLiteral("Main Member"), QStringLiteral("00000003"));
    // Set after policyFuneral, because that helper starts a new arrangement.
    v->state.page2done = true;
    v->NextP1Click();
    EXPECT_EQ(text("CoffinAm"), kUntouched);
}

// The vehicle cost of a cash funeral follows its own rule, apart from the benefit rows. CoffinAm
// keeps its mark although Economy has a row, since the rows apply only to the policy type.
TEST_F(PresetsTest, ACashFuneralsExecutiveVehicleCostsFifteenHundred) {
    open();
    for (const auto& [vehicle, cost] : {std::pair{"Executive", "1500"}, std::pair{"LDV", "#"}}) {
        policyFuneral(QStringLiteral("Economy"), QStringLiteral("Main Member"), QStringLiteral("00000003"), QStringLiteral("Cash Funeral"));
        // Chosen after policyFuneral, so nothing the helper fills in can replace it.
        v->VehTipe->setEditText(QString::fromLatin1(vehicle));
        v->NextP1Click();
        EXPECT_EQ(text("VehCost"), QString::fromLatin1(cost)) << vehicle;
        EXPECT_EQ(text("CoffinAm"), kUntouched);
    }
}

TEST_F(PresetsTest, EveryPackageDealSetsItsCoffin) {
    open();
    const presets::Tables& t = presets::tablesFor(Tenant::Korvel6);
    ASSERT_EQ(t.packageCoffins.size(), 20u);
    for (const presets::CoffinRow& row : t.packageCoffins) {
        v->Arrangements1Click();
        v->FunTipe->setEditText(QStringLiteral("Cash Funeral"));
        v->ComboBox259->show();
        const int at = v->ComboBox259->findText(QString::fromUtf8(row.key));
        // Stops the test when the list lacks the key: findText would return -1, and selecting -1
        // clears the choice instead of making one.
        ASSERT_GE(at, 0) << row.key;
        v->ComboBox259->setCurrentIndex(at);
        v->NextP1Click();
        EXPECT_EQ(v->Coffin->currentText(), QString::fromUtf8(row.coffin)) << row.key;
    }
    // The key and the coffin need not be the same text: the first deal maps to a name with a size,
    // the second to its own name. Calling front relies on the key being found, as the result would
    // otherwise be empty.
    EXPECT_EQ(presets::coffinFor(t.packageCoffins, QStringLiteral("Adult Plain Deal Coffin")).front().second,
              QStringLiteral("Plain Deal Coffin - 6ft"));
    EXPECT_EQ(presets::coffinFor(t.packageCoffins, QStringLiteral("Pine Quatro Coffin")).front().second, QStringLiteral("Pine Quatro Coffin"));
}

// The tenant comes from the folder passed to open, so both the page and the table lookup have to
// be on the QRT side.
TEST_F(PresetsTest, TheSecondTenantsPackagesSetTheirCoffins) {
    open({}, makeFolder(QStringLiteral("QRT")));
    const presets::Tables& t = presets::tablesFor(Tenant::Qrt);
    ASSERT_EQ(t.policyCoffins.size(), 5u);
    const char* expected[] = {"Flat Lid", "Quarter view", "Raised half view", "Princeton Dome", "Standard Dome"};
    for (int i = 0; i < 5; ++i) {
        // Builds the plan name from the index: 0 gives "Package A" and expects "Flat Lid", 4 gives
        // "Package E" and expects "Standard Dome". The expected list must stay in that order.
        const QString plan = QStringLiteral("Package ") + QLatin1Char(char('A' + i));
        policyFuneral(plan, QStringLiteral("Main Member"), QStringLiteral("00000003"), QStringLiteral("QRT Policy"));
        v->NextP1Click();
        EXPECT_EQ(text("Coffin"), QString::fromLatin1(expected[i])) << plan.toStdString();
        EXPECT_EQ(text("CoffinAm"), kUntouched);   // no benefit defaults for this tenant
    }
    // One letter past the last row: no match, so the coffin keeps its mark.
    policyFuneral(QStringLiteral("Package F"), QStringLiteral("Main Member"), QStringLiteral("00000003"), QStringLiteral("QRT Policy"));
    v->NextP1Click();
    EXPECT_EQ(text("Coffin"), kUntouched);
}

}  // namespace
