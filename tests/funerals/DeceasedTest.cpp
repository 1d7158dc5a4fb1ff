// Page 1's identification: the deceased by identity number per status, the
// body tag, and the referring member taken from a card scan only.
#include <QtCore/QCoreApplication>
#include <QtGui/QKeyEvent>

#include "ArrangeFixture.h"
#include "funerals/RulesDeceased.h"
#include "platform/db/Db.h"
#include "platform/sysinfo/SysInfo.h"

using namespace testing_hvx;

namespace {

// Thirteen characters, the length that is looked up; the length test adds a digit to it and cuts
// one off to show that fourteen and twelve are passed over.
const QString kId = QStringLiteral("8001015009087");

// The rows a test needs go straight into the tables, then the exit handlers of the rules object
// are called by hand and the fields of the page are read back. The rules pointer belongs to the
// window, so it is fetched after the window is open.
class DeceasedTest : public ArrangeTest {
protected:
    void SetUp() override {
        ArrangeTest::SetUp();
        // The clock is pinned because the children's bands are worked out from birth dates counted
        // back from this day. It is set after the base SetUp and given up before the base
        // TearDown.
        sysinfo::setNow(QDateTime(QDate(2026, 3, 11), QTime(10, 0)));
    }
    void TearDown() override {
        sysinfo::setNow(QDateTime());
        ArrangeTest::TearDown();
    }
    void opened() {
        open();
        rules = win->get<funerals::DeceasedRules>();
        ASSERT_TRUE(rules);
    }
    // The name and sex are fixed: sex 1 must come back as Male and the name as T Mokoena. A test
    // varies the status, the plan number lidtipe, and betmet, where 1 is the value a usable policy
    // has here and 9 makes the referrer test refuse one.
    void member(const QString& lidno, const QString& idno, int status, int lidtipe, int betmet = 1) {
        db().exec(QStringLiteral("insert into lededata (lidno, ini, sur, idno, sex, status, lidtipe, betmet) values (?, 'T', 'Mokoena', ?, '1', ?, ?, ?)"),
                  {lidno, idno, status, lidtipe, betmet});
    }
    // The row hangs on its main member through lidno, which is how the plan is found. Sex 2 must
    // come back as Female.
    void dependant(const QString& lidno, const QString& idno, const QString& status, int verwskap, const QDate& born) {
        db().exec(QStringLiteral("insert into afhank (lidno, ini, sur, idno, sex, status, verwskap, gebdat) values (?, 'N', 'Dlamini', ?, 2, ?, ?, ?)"),
                  {lidno, idno, status, verwskap, born});
    }
    // setText does not send editingFinished, so the exit handler is called directly, as if the
    // operator had left the field.
    void lookUp(const QString& id = kId) {
        v->FunId->setText(id);
        rules->FunIdExit();
    }
    funerals::DeceasedRules* rules = nullptr;
};

// Statuses 3, 7, 8 and 9 qualify a main member as the deceased, 4 and 6 do not. Status 9 counts
// here although the referrer test below refuses it, so the two checks must not be merged.
TEST_F(DeceasedTest, AMainMemberIsFoundByStatus) {
    struct Case { int status; bool found; };
    opened();
    for (const Case& c : {Case{3, true}, Case{7, true}, Case{8, true}, Case{9, true}, Case{4, false}, Case{6, false}}) {
        // The table is emptied for each status because the lookup judges the first row with the
        // number; a row left from the case before would decide the result.
        db().exec(QStringLiteral("delete from lededata"));
        member(QStringLiteral("00002001"), kId, c.status, 39);
        // A new arrangement is begun before each lookup. Status 4 comes right after the found
        // status 9, and its name must read empty, not the one shown before.
        v->Arrangements1Click();
        lookUp();
        EXPECT_EQ(v->FunName->text(), c.found ? QStringLiteral("T Mokoena") : QString()) << c.status;
        if (!c.found) continue;
        EXPECT_EQ(v->FunGend->currentText(), QStringLiteral("Male"));
        EXPECT_EQ(v->FunLidno->text(), QStringLiteral("00002001"));
        EXPECT_EQ(v->FunTipe->currentText(), QStringLiteral("HVX Policy"));
        EXPECT_EQ(v->PolTipe->currentText(), QStringLiteral("Golden"));
        EXPECT_EQ(v->VehTipe->currentText(), QStringLiteral("Executive"));
        EXPECT_EQ(v->ComboBox33->currentText(), QStringLiteral("Main Member"));
        EXPECT_EQ(v->ComboBox34->currentText(), QStringLiteral("Funeral"));
        EXPECT_TRUE(v->CheckBox2->isChecked());
        // The tick priced the goods; the relationship priced the benefit.
        EXPECT_EQ(v->FunValue->text(), QStringLiteral("24500"));
        EXPECT_EQ(v->CoffinAm->text(), QStringLiteral("4313.23"));
        // The adult row sets its own vehicle amount after the plan's preset.
        EXPECT_EQ(v->VehCost->text(), QStringLiteral("3300.00"));
    }
}

// The main member has another identity number, so kId can only be met in afhank. The plan Golden
// is then read through the shared lidno, while the vehicle type stays empty, unlike for a main
// member.
TEST_F(DeceasedTest, ADependantIsFoundByStatusWithTheMainPolicysPlan) {
    member(QStringLiteral("00003001"), QStringLiteral("7001015009081"), 3, 39);
    opened();
    // A null type means the row must not be taken; an empty type means it is taken but no kind of
    // member is chosen. The box is a pointer to member, null where no tick is expected.
    struct Case { const char* status; int relation; QDate born; const char* type; QCheckBox* ViewArrange::*box; };
    const QDate today = sysinfo::today();
    // The status is matched whatever its case: "active" and "Deceased" are taken like the
    // capitals. A child born six years and one day ago falls in 6-13, and one of twenty-five still
    // lands in the highest band, 14-21.
    const Case cases[] = {
        {"ACTIVE", 1, QDate(1970, 1, 1), "Spouse", nullptr},
        {"active", 4, QDate(1970, 1, 1), "Spouse", nullptr},
        {"RE-JOINED", 2, today.addYears(-6).addDays(-1), "Child 6-13", &ViewArrange::CheckBox4},
        {"SUSPENDED", 8, today.addYears(-25), "Child 14-21", &ViewArrange::CheckBox3},
        {"DECEASED", 6, today.addYears(-3), "Child 0-5", &ViewArrange::CheckBox5},
        {"Deceased", 5, QDate(1950, 1, 1), "", nullptr},
        {"CANCELLED", 1, QDate(1970, 1, 1), nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        db().exec(QStringLiteral("delete from afhank"));
        dependant(QStringLiteral("00003001"), kId, QString::fromLatin1(c.status), c.relation, c.born);
        v->Arrangements1Click();
        lookUp();
        if (!c.type) {
            EXPECT_TRUE(v->FunName->text().isEmpty());
            EXPECT_EQ(v->FunBranch->currentText(), QStringLiteral("Borelo"));
            continue;
        }
        EXPECT_EQ(v->FunName->text(), QStringLiteral("N Dlamini"));
        EXPECT_EQ(v->FunGend->currentText(), QStringLiteral("Female"));
        EXPECT_EQ(v->FunLidno->text(), QStringLiteral("00003001"));
        EXPECT_EQ(v->PolTipe->currentText(), QStringLiteral("Golden"));
        EXPECT_TRUE(v->VehTipe->currentText().isEmpty());
        EXPECT_EQ(v->ComboBox33->currentText(), QString::fromLatin1(c.type));
        // With a box named, that one must be ticked and the other five clear; with a null box all
        // six must be clear.
        for (QCheckBox* b : {v->CheckBox1, v->CheckBox2, v->CheckBox3, v->CheckBox4, v->CheckBox5, v->CheckBox39})
            EXPECT_EQ(b->isChecked(), c.box && b == v->*c.box) << b->objectName().toStdString();
    }
    // The child's benefit comes with it.
    db().exec(QStringLiteral("delete from afhank"));
    // Born exactly six years before the pinned day, one day later than the child in the table
    // above, and so still in the lower band.
    dependant(QStringLiteral("00003001"), kId, QStringLiteral("ACTIVE"), 2, today.addYears(-6));
    v->Arrangements1Click();
    lookUp();
    EXPECT_EQ(v->ComboBox33->currentText(), QStringLiteral("Child 0-5"));   // the sixth birthday is still five
    EXPECT_EQ(v->FunValue->text(), QStringLiteral("2500"));
}

// Two policies and one body carry the same number. The test first shows which lengths are ignored,
// then that the body is used when the first policy fails, and last that a saved arrangement is
// left alone.
TEST_F(DeceasedTest, OnlyTheFirstRowCountsAndOnlyThirteenCharacters) {
    member(QStringLiteral("00004001"), kId, 4, 17);
    member(QStringLiteral("00004002"), kId, 3, 17);
    givenBody(QStringLiteral("Bo0000555"));
    db().exec(QStringLiteral("update body set idno = ?"), {kId});
    opened();
    // Castry serves as a marker: a lookup that ran would turn the branch to Borelo, as the full
    // number does further down.
    v->FunBranch->setEditText(QStringLiteral("Castry"));
    lookUp(kId + QLatin1Char('1'));
    lookUp(kId.left(12));
    EXPECT_EQ(v->FunBranch->currentText(), QStringLiteral("Castry"));
    EXPECT_TRUE(v->Edit338->text().isEmpty());
    lookUp();
    // The first policy's status does not qualify and the second is not tried; the body at the branch is.
    EXPECT_TRUE(v->FunName->text().isEmpty());
    EXPECT_EQ(v->FunBranch->currentText(), QStringLiteral("Borelo"));
    EXPECT_EQ(v->Edit338->text(), QStringLiteral("Bo0000555"));
    // A saved arrangement on the pages is not looked up.
    v->state.NewFun = false;
    // The tag found before is cleared, so that a lookup running in spite of NewFun being false
    // would show by filling it again.
    v->Edit338->clear();
    lookUp();
    EXPECT_TRUE(v->Edit338->text().isEmpty());
}

// The tag is the first two letters of the branch and the number padded to seven digits, and it
// turns red when the register has no such body.
TEST_F(DeceasedTest, TheBodyTagTakesTheBranchFormAndShowsWhetherTheRegisterKnowsIt) {
    givenBody(QStringLiteral("Bo0000123"));
    opened();
    v->FunBranch->setEditText(QStringLiteral("Borelo"));
    struct Case { const char* typed; const char* stored; bool red; };
    // 123 becomes Bo0000123, which is in the register. An empty field is padded too, giving
    // Bo0000000. Eight digits do not fit the form, so 12345678 stays as typed and shows red.
    for (const Case& c : {Case{"123", "Bo0000123", false}, Case{"", "Bo0000000", true}, Case{"Bo0000123", "Bo0000123", false},
                          Case{"4567", "Bo0004567", true}, Case{"12345678", "12345678", true}}) {
        v->Edit338->setText(QString::fromLatin1(c.typed));
        rules->Edit338Exit();
        EXPECT_EQ(v->Edit338->text(), QString::fromLatin1(c.stored));
        EXPECT_EQ(red(v->Edit338), c.red) << c.typed;
    }
    // A branch of fewer than two characters: the operator's.
    v->FunBranch->setEditText(QStringLiteral("X"));
    v->Edit338->setText(QStringLiteral("9"));
    rules->Edit338Exit();
    EXPECT_EQ(v->Edit338->text(), QStringLiteral("Bo0000009"));
}

// The window is opened on the second folder here, so opened() is not used. The same 123 that is
// rewritten above must keep its text and its colour.
TEST_F(DeceasedTest, TheBodyTagIsLeftAloneOnTheSecondTenant) {
    open({}, makeFolder(QStringLiteral("QRT")));
    rules = win->get<funerals::DeceasedRules>();
    v->Edit338->setText(QStringLiteral("123"));
    rules->Edit338Exit();
    EXPECT_EQ(v->Edit338->text(), QStringLiteral("123"));
    EXPECT_FALSE(red(v->Edit338));
}

// The referrer's card is told from typing by its keystrokes, so these tests send real key events
// to the field instead of setting its text.
class ReferrerTest : public DeceasedTest {
protected:
    // Keys as a scanner or a hand sends them to the field.
    void type(const QString& keys) {
        // Letters are mapped from their capital, so p and P give the same key code while the
        // event's text keeps the case. Characters other than Latin letters, digits and the blank
        // have no mapping here.
        for (QChar ch : keys) {
            const int key = ch == QLatin1Char(' ') ? int(Qt::Key_Space) : ch.isLetter() ? int(Qt::Key_A) + (ch.toUpper().unicode() - 'A')
                                                                                          : int(Qt::Key_0) + (ch.unicode() - '0');
            QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(ch));
            QCoreApplication::sendEvent(v->Edit755, &press);
        }
    }
    // clear() sends no key events, so the keystrokes counted for an entry are those of type()
    // alone.
    void enter(const QString& keys) {
        v->Edit755->clear();
        type(keys);
        rules->Edit755Exit();
    }
};

TEST_F(ReferrerTest, OnlyAScannedCardOfAPolicyInForceIsTaken) {
    // Two policies that qualify, statuses 3 and 8, then two that do not: status 9, and status 3
    // with betmet 9.
    member(QStringLiteral("00005003"), QString(), 3, 17);
    member(QStringLiteral("00005008"), QString(), 8, 17);
    member(QStringLiteral("00005009"), QString(), 9, 17);
    member(QStringLiteral("00005099"), QString(), 3, 17, 9);
    opened();
    v->ComboBox259->show();
    v->Edit755->show();
    v->ComboBox259->setCurrentIndex(v->ComboBox259->findText(QStringLiteral("Pine Quatro Coffin")));
    struct Case { const char* keys; const char* kept; };
    for (const Case& c : {Case{"P00005003", "00005003"}, Case{"p00005008", "00005008"}, Case{"00005003", ""},
                          Case{"P00005009", ""}, Case{"P00005099", ""}, Case{"P00009999", ""}, Case{"P0000500", ""},
                          Case{"P 00005003", ""}}) {   // the blank counts as a keystroke
        // The count is left at a stale 50 before each case, and the scanned P00005003 must still
        // be kept.
        win->session.cardcount = 50;
        enter(QString::fromLatin1(c.keys));
        EXPECT_EQ(v->Edit755->text(), QString::fromLatin1(c.kept)) << c.keys;
    }
    // Without a package the field takes nothing.
    v->ComboBox259->setCurrentIndex(-1);
    // The keys are sent without leaving the field, so it is the typing itself that is refused and
    // not the check on exit.
    type(QStringLiteral("P00005003"));
    EXPECT_TRUE(v->Edit755->text().isEmpty());
}

}  // namespace
