// The totals page's extras: the upgrade coffin's price and its limits per
// kind of user, the sleep-out amount, the notes, the after-hours number on a
// fixed clock, and the coffin's stock numbers; the pages these rules change
// look whole on every screen.
#include <QtCore/QElapsedTimer>
#include <QtGui/QAction>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QApplication>

#include "SaveFixture.h"
#include "funerals/RulesExtras.h"
#include "funerals/RulesPolicy.h"
#include "platform/db/Db.h"
#include "platform/sysinfo/SysInfo.h"
#include "platform/ui/Ui.h"
#include "support/Screens.h"

using namespace testing_hvx;

namespace {

// pageThree() must run before the other helper or extras is used: it fills the first pages, moves
// to the totals page and fetches the rules of the present window.
class ExtrasTest : public SaveTest {
protected:
    // The pinned clock and the screen size are given up after each test, whether or not it set
    // them.
    void TearDown() override {
        sysinfo::setNow(QDateTime());
        sysinfo::setScreenSize({});
        SaveTest::TearDown();
    }
    // The policy, its value and an empty CrossAm are set before NextP2Click, which leads to the
    // totals page; the upgrade price field being shown proves that the step was taken.
    void pageThree() {
        arrange();
        v->FunTipe->setEditText(QStringLiteral("HVX Policy"));
        v->PolTipe->setEditText(QStringLiteral("Economy"));
        v->FunValue->setText(QStringLiteral("12000"));
        v->CrossAm->clear();
        v->NextP2Click();
        // isHidden() is asked, not isVisible(), because a widget counts as invisible while its
        // window has not been shown, even when nobody hid it.
        ASSERT_FALSE(v->Edit406->isHidden());
        extras = win->get<funerals::ExtrasRules>();
        ASSERT_TRUE(extras);
    }
    // The change handler is called directly after the choice. A description that is not in the
    // list gives index -1 and so clears the choice instead of failing.
    void upgradeCoffin(const QString& description) {
        v->ComboBox105->setCurrentIndex(v->ComboBox105->findText(description));
        v->combobox105Change();
    }
    funerals::ExtrasRules* extras = nullptr;
};

// The limits are tried with the same five amounts for each user, so what differs between the rows
// of users is who is held to them.
TEST_F(ExtrasTest, TheUpgradeCoffinIsHeldToItsPricesUnlessTheUserMayOverride) {
    // This update names no branch, so it must run before the Castry row is added; run later it
    // would overwrite the prices that tell the two branches apart.
    db().exec(QStringLiteral("update stock set SellPrice = '4200', minsell = '3000.00', maxsell = '5000.00' where StockCode = 'CF002'"));
    // Another branch's row of the same coffin does not price this branch's.
    givenStockQty(QStringLiteral("CF002"), QStringLiteral("Castry"), QStringLiteral("Oak Casket Deluxe"), 1);
    db().exec(QStringLiteral("update stock set SellPrice = '1', minsell = '1.00', maxsell = '2.00' where StockCode = 'CF002' and Branch = 'Castry'"));
    pageThree();
    // Choosing the coffin must replace this earlier amount as well as fill the price field.
    v->OldCoffinam->setText(QStringLiteral("1850"));
    upgradeCoffin(QStringLiteral("Oak Casket Deluxe"));
    EXPECT_EQ(v->Edit406->text(), QStringLiteral("4200.00"));
    EXPECT_EQ(v->OldCoffinam->text(), QStringLiteral("4200.00"));

    // A null list leaves the setting alone, so the users without one must come first: once set,
    // the list stays. The last user was free without a list and is held when the list names
    // someone else, so a list replaces the built-in users.
    struct User { const char* name; const char* listed; bool held; };
    struct Amount { const char* typed; const char* held; const char* free; };
    // For a held user 2500 rises to the minimum 3000.00 and 9000.00 falls to the maximum 5000.00,
    // while 4100 lies between and only gains its decimals. An empty field becomes .00 for both
    // kinds and is not raised to the minimum.
    const Amount amounts[] = {{"2500", "3000.00", "2500.00"}, {"9000.00", "5000.00", "9000.00"}, {"4100", "4100.00", "4100.00"},
                              {"", ".00", ".00"}, {"R 2 999.99", "3000.00", "R 2 999.99"}};
    for (const User& u : {User{"John Smith", nullptr, true}, User{"Orin Halvest", nullptr, false}, User{"Silas Varnell", nullptr, false},
                          User{"Tobi Varnell", nullptr, false}, User{"Naledi Khumalo", "Naledi Khumalo", false},
                          User{"Orin Halvest", "Naledi Khumalo", true}}) {
        win->session.UserName = QString::fromLatin1(u.name);
        if (u.listed) win->session.config.set(QString::fromLatin1(funerals::extras::kUpgradePriceUsers), QString::fromLatin1(u.listed));
        for (const Amount& a : amounts) {
            v->Edit406->setText(QString::fromLatin1(a.typed));
            v->Edit406Exit();
            EXPECT_EQ(v->Edit406->text(), QString::fromLatin1(u.held ? a.held : a.free)) << u.name << " typed " << a.typed;
        }
    }
    // A limit that holds no amount limits nothing.
    db().exec(QStringLiteral("update stock set minsell = 'none' where StockCode = 'CF002'"));
    // The user left from the loop is a held one, so 100 would rise to 3000.00 if the minimum still
    // counted.
    v->Edit406->setText(QStringLiteral("100"));
    v->Edit406Exit();
    EXPECT_EQ(v->Edit406->text(), QStringLiteral("100.00"));
}

TEST_F(ExtrasTest, SleepOutNotesAndStockNumbers) {
    pageThree();
    struct Case { const char* typed; const char* kept; };
    // Blanks, the R and the comma are dropped before the amount is read, so the comma is no
    // decimal point here: R1 200,50 gives 120050.00. An empty field becomes 0.00, not .00 as in
    // the upgrade price.
    for (const Case& c : {Case{"R 150", "150.00"}, Case{"150.50", "150.50"}, Case{"", "0.00"}, Case{"R1 200,50", "120050.00"}}) {
        v->Edit411->setText(QString::fromLatin1(c.typed));
        v->Edit411Exit();
        EXPECT_EQ(v->Edit411->text(), QString::fromLatin1(c.kept)) << c.typed;
    }

    v->RichEdit5->setPlainText(QStringLiteral("Family asks for a second hearse."));
    v->CheckBox61->setChecked(true);
    EXPECT_FALSE(v->RichEdit5->isHidden());
    // click() takes off the tick set above. The notes are hidden by that, but their text must
    // survive.
    v->CheckBox61->click();
    EXPECT_TRUE(v->RichEdit5->isHidden());
    EXPECT_EQ(v->RichEdit5->toPlainText(), QStringLiteral("Family asks for a second hearse."));

    // The stock numbers: the upgrade coffin's when one is chosen (each item once), the field's text as it was.
    db().exec(QStringLiteral("insert into stockitem (stockcode, description, itemnr, branch) values "
                             "('CF002', 'Oak Casket Deluxe', 'OK-001', 'Borelo'), ('CF002', 'Oak Casket Deluxe', 'OK-002', 'Borelo'), "
                             "('CF002', 'Oak Casket Deluxe', 'OK-009', 'Castry'), ('CF002', 'Oak Casket Deluxe', 'OK-003', 'Borelo')"));
    // Of the four numbers OK-003 is now used and OK-009 stands at Castry, which leaves OK-001 and
    // OK-002 for Borelo.
    db().exec(QStringLiteral("update stockitem set used = 'Y' where itemnr = 'OK-003'"));
    // Entering the field fills its list anew; the typed text must outlast that, though it matches
    // no number in the list.
    v->ComboBox236->setEditText(QStringLiteral("typed"));
    extras->ComboBox236Enter();
    EXPECT_EQ(items(v->ComboBox236), (QStringList{QStringLiteral("PC-001"), QStringLiteral("PC-002")}));
    EXPECT_EQ(v->ComboBox236->currentText(), QStringLiteral("typed"));
    upgradeCoffin(QStringLiteral("Oak Casket Deluxe"));
    extras->ComboBox236Enter();
    EXPECT_EQ(items(v->ComboBox236), (QStringList{QStringLiteral("OK-001"), QStringLiteral("OK-002")}));
    // A hidden upgrade list gives way to the package coffin chosen on page 2.
    v->ComboBox105->hide();
    v->ComboBox189->addItem(QStringLiteral("Pine Casket"));
    v->ComboBox189->setCurrentIndex(0);
    extras->ComboBox236Enter();
    EXPECT_EQ(items(v->ComboBox236), (QStringList{QStringLiteral("PC-001"), QStringLiteral("PC-002")}));
}

// A stock number picked from the drop-down with the mouse stays picked: the
// list fills as the field is entered, not again as its drop-down closes.
TEST_F(ExtrasTest, ACoffinStockNumberPickedWithTheMouseStays) {
    pageThree();
    win->show();
    // Keyboard focus is given to a widget in the active window, so the window must be active
    // before the field can be entered in earnest.
    win->activateWindow();
    ui::pump();
    ASSERT_TRUE(win->isActiveWindow());
    QComboBox* box = v->ComboBox236;
    // The list is emptied first, so the two numbers seen next can only have come from entering the
    // field.
    box->clear();
    box->setFocus(Qt::MouseFocusReason);
    ui::pump();
    ASSERT_EQ(items(box), (QStringList{QStringLiteral("PC-001"), QStringLiteral("PC-002")}));
    box->showPopup();
    QAbstractItemView* list = box->view();
    // The drop-down takes no release until a double click's time has passed.
    QElapsedTimer opened;
    opened.start();
    while (opened.elapsed() < QApplication::doubleClickInterval() + 100) ui::pump();
    const QModelIndex second = list->model()->index(1, 0);
    // Setting the view's current row does not choose it in the combo box yet; the release sent
    // below does that and closes the drop-down.
    list->setCurrentIndex(second);
    const QPointF at = list->visualRect(second).center();
    QMouseEvent release(QEvent::MouseButtonRelease, at, list->viewport()->mapToGlobal(at), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(list->viewport(), &release);
    ui::pump();
    EXPECT_FALSE(list->isVisible());
    // The index is checked with the text because filling the list again keeps the field's text, as
    // the test before shows, so the text alone would not prove that the choice held.
    EXPECT_EQ(box->currentText(), QStringLiteral("PC-002"));
    EXPECT_EQ(box->currentIndex(), 1);
}

// On weekdays a number is given from 18:00 on, and at weekends at each hour tried. Outside those
// hours the click changes nothing and leaves no audit row.
TEST_F(ExtrasTest, TheAfterHoursNumberOnAFixedClockIsAudited) {
    pageThree();
    struct Case { QDateTime now; const char* number; };
    // The number is AH with day, month, year, hour and minute, none of them padded: 14 March 2026
    // at 9:07 gives 14, 3, 2026, 9, 7, so AH143202697. Midnight gives two single zeros.
    const Case cases[] = {
        {QDateTime(QDate(2026, 3, 11), QTime(17, 59)), nullptr},            // a Wednesday before six
        {QDateTime(QDate(2026, 3, 11), QTime(18, 0)), "AH1132026180"},
        {QDateTime(QDate(2016, 3, 11), QTime(18, 5)), "AH1132016185"},
        {QDateTime(QDate(2026, 3, 14), QTime(9, 7)), "AH143202697"},        // a Saturday morning
        {QDateTime(QDate(2026, 3, 15), QTime(0, 0)), "AH153202600"},        // a Sunday at midnight
        {QDateTime(QDate(2026, 3, 16), QTime(7, 30)), nullptr},             // a Monday morning
    };
    for (const Case& c : cases) {
        v->AuthNo->setText(QStringLiteral("before"));
        sysinfo::setNow(c.now);
        // Earlier steps may have written audit rows too, so only those added after this count are
        // looked at.
        const size_t before = audits().size();
        extras->FunauthAftClick();
        const auto rows = auditsSince(before);
        if (!c.number) {
            EXPECT_EQ(v->AuthNo->text(), QStringLiteral("before"));
            EXPECT_TRUE(rows.empty());
            continue;
        }
        EXPECT_EQ(v->AuthNo->text(), QString::fromLatin1(c.number));
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0].user, QStringLiteral("John Smith"));
        EXPECT_EQ(rows[0].description, QStringLiteral("Funeral after hours auth %1 arrangement new Thandi Mokoena").arg(QString::fromLatin1(c.number)));
    }
}

TEST_F(ExtrasTest, ThePagesTheRulesChangeLookWholeOnEveryScreen) {
    Operator o;
    givenOperator(o);
    for (const QSize& screen : checkedScreens()) {
        // The size is set before the window is made, so that the pages are laid out for it from
        // the start.
        sysinfo::setScreenSize(screen);
        SCOPED_TRACE(describeScreen());
        win.reset();
        // The window was dropped without a logout, so the mark of the earlier login is taken off
        // before the same operator logs in again.
        db().exec(QStringLiteral("update users set LoggedOn = 'N'"));
        win = makeWindow();
        login(*win, o.code, o.password);
        ASSERT_TRUE(win->session.loggedIn);
        // The old view went with its window; the pointer is fetched again before the shared
        // helpers use it.
        v = win->get<ViewArrange>();
        win->action(QStringLiteral("Arrangements1"))->trigger();
        auto* policy = win->get<funerals::PolicyRules>();
        v->FunTipe->setCurrentIndex(0);
        policy->FunTipeChange();
        v->ComboBox259->setCurrentIndex(v->ComboBox259->findText(QStringLiteral("Child Painted Coffin 3,6ft")));
        v->Edit755->setText(QStringLiteral("00001234"));
        v->FunLidno->setText(QStringLiteral("00001234"));
        v->PolTipe->setCurrentIndex(v->PolTipe->findText(QStringLiteral("Luxury")));
        v->CheckBox4->setChecked(true);
        EXPECT_WHOLE(v->FunArr);
        pageThree();
        v->CheckBox61->setChecked(true);
        // A Saturday one minute before midnight gives AH14320262359, a number with two digits for
        // both hour and minute, so the label is checked with a long text.
        sysinfo::setNow(QDateTime(QDate(2026, 3, 14), QTime(23, 59)));
        extras->FunauthAftClick();
        v->FunauthAft->show();
        EXPECT_WHOLE(v->FunArrP3);
        screenshot(v, QStringLiteral("extras-%1").arg(screen.width()));
    }
}

}  // namespace
