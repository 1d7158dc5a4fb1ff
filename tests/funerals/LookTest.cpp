/*
 * Walks a new arrangement through its pages on every checked screen size, testing that each page
 * looks whole and taking a picture of it. Long names, stock descriptions and notices are put in
 * first, so that the layout is tried with wide texts. Each size gets its own window and login, and
 * the steps are then taken in the order of the arrangement, as a later page is reached through the
 * earlier ones. lookWhole() does the checking and puts back the labels it showed, so one look does
 * not alter the next.
 */
#include "ArrangeFixture.h"
#include "platform/db/Db.h"
#include "platform/sysinfo/SysInfo.h"
#include "support/Screens.h"

using namespace testing_hvx;

namespace {

class ArrangeLookTest : public ArrangeTest {
protected:
    // The screen size is set outside the window and would outlast the test, also after a failed
    // ASSERT, so an empty size replaces it here.
    void TearDown() override {
        sysinfo::setScreenSize({});
        ArrangeTest::TearDown();
    }
    // A page as its move leaves it, every notice it can show shown with a long text.
    void lookWhole(QWidget* page, const QString& name) {
        // Remembers only the labels shown by this call; those already showing must not be hidden
        // afterwards.
        std::vector<QWidget*> shown;
        // Direct children only: labels inside nested panels stay as they are. Labels without text
        // are passed over, as they have nothing to cut off.
        for (QLabel* l : page->findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
            if (l->isHidden() && !l->text().isEmpty()) {
                l->show();
                shown.push_back(l);
            }
        EXPECT_WHOLE(page) << ", " << name.toStdString();
        screenshot(v, name);
        for (QWidget* l : shown) l->hide();
    }
};

TEST_F(ArrangeLookTest, EveryPageLooksWholeOnEveryScreen) {
    // The number is padded to three digits: CF000 to CF011, and likewise SH000 to SH011.
    for (int i = 0; i < 12; ++i) {
        givenStock(QStringLiteral("CF%1").arg(i, 3, 10, QLatin1Char('0')), QStringLiteral("Borelo"),
                   QStringLiteral("Mahogany Casket With Brass Handles %1").arg(i));
        givenStock(QStringLiteral("SH%1").arg(i, 3, 10, QLatin1Char('0')), QStringLiteral("Borelo"), QStringLiteral("Satin Shroud Deluxe %1").arg(i));
    }
    givenCodes(37, {QStringLiteral("Westpark Memorial Cemetery Section B"), QStringLiteral("St Mary's Anglican Church")});
    givenBody(QStringLiteral("Bo0001234"));
    Operator o;
    o.branch = QStringLiteral("Borelo");
    givenOperator(o);
    for (const QSize& screen : checkedScreens()) {
        // Set before makeWindow(), so the window is built under this size.
        sysinfo::setScreenSize(screen);
        SCOPED_TRACE(describeScreen());
        const QString size = QString::number(screen.width());
        win = makeWindow();
        login(*win, o.code, o.password);
        ASSERT_TRUE(win->session.loggedIn);
        // Fetched anew each round, because win.reset() destroys the window that the old pointer
        // belonged to.
        v = win->get<ViewArrange>();
        win->action(QStringLiteral("Arrangements1"))->trigger();
        v->FunName->setText(QStringLiteral("Thandi Nomvula Mokoena-Dlamini"));
        v->FunTipe->setEditText(QStringLiteral("HVX Policy"));
        v->PolTipe->setEditText(QStringLiteral("Executive"));
        v->ComboBox33->setEditText(QStringLiteral("Main Member"));
        v->Label2066->setText(QStringLiteral("This auth cancelled. Please see auth : 123456"));
        // Shown for the two looks at the first page only, and hidden again before the page is
        // filled in and left.
        for (QWidget* cash : std::initializer_list<QWidget*>{v->ComboBox259, v->Label2617, v->Edit755, v->Label2618, v->ComboBox35, v->Edit169})
            cash->show();
        lookWhole(v->FunArr, QStringLiteral("FunArr-") + size);
        lookWhole(v, QStringLiteral("ViewArrange-") + size);
        for (QWidget* cash : std::initializer_list<QWidget*>{v->ComboBox259, v->Label2617, v->Edit755, v->Label2618, v->ComboBox35, v->Edit169})
            cash->hide();
        fillPageOne();
        v->ComboBox34->setEditText(QStringLiteral("Cremation"));
        v->NextP1Click();
        // Stops here if page one refused to move on; the looks below would otherwise judge pages
        // that were never reached.
        ASSERT_FALSE(v->Panel23->isHidden());
        lookWhole(v->Panel23, QStringLiteral("Panel23-") + size);
        v->FunNext23Click();
        v->Label1664->setText(QStringLiteral("Mort to home too small !"));
        lookWhole(v->Panel19, QStringLiteral("Panel19-") + size);
        v->Button382Click();
        lookWhole(v->Panel72, QStringLiteral("Panel72-") + size);
        v->Button383Click();
        v->nextpag2Click();
        for (QWidget* c : std::initializer_list<QWidget*>{v->CheckBox37, v->CheckBox38, v->Edit168, v->CheckBox352, v->CheckBox353,
                                                         v->CheckBox354, v->Edit353})
            c->show();
        lookWhole(v->FunArrP2, QStringLiteral("FunArrP2-") + size);
        v->NextP2Click();
        v->Edit411->show();
        v->RichEdit5->show();
        for (QWidget* b : std::initializer_list<QWidget*>{v->Button353, v->Button62, v->Button384, v->FunauthAft}) b->show();
        lookWhole(v->FunArrP3, QStringLiteral("FunArrP3-") + size);
        // A package deal shows its two options where the upgrade was.
        for (QWidget* u : std::initializer_list<QWidget*>{v->CheckBox441, v->CheckBox449}) u->hide();
        v->CheckBox541->show();
        v->CheckBox542->show();
        v->DevProb->show();
        lookWhole(v->FunArrP3, QStringLiteral("FunArrP3-package-") + size);
        // Raised above its siblings for its own look, then hidden so that it does not cover the
        // next one.
        for (QFrame* side : {v->Panel140, v->Panel20, v->Panel59, v->Panel34}) {
            side->show();
            side->raise();
            lookWhole(side, side->objectName() + QLatin1Char('-') + size);
            side->hide();
        }
        win.reset();
        // The same operator logs in again on the next screen, so the stored flag goes back to
        // logged off.
        db().exec(QStringLiteral("update users set LoggedOn = 'N'"));
    }
}

}  // namespace
