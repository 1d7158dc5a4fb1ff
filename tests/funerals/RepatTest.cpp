// Repatriation claims: saved for the open member, listed on the Claims tab,
// reopened by their key, and the three-page form.
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>

#include "../members/MembersFixture.h"
#include "funerals/Repat.h"
#include "platform/db/Db.h"
#include "platform/print/Printers.h"
#include "platform/print/Recording.h"
#include "platform/sysinfo/SysInfo.h"
#include "shell/WelcomePanel.h"
#include "support/Screens.h"

using namespace testing_hvx;

namespace {

// Fixture for both tests. It puts two printers in place, with Report as the default, and stores
// one member before the test body runs. The printer list and the screen size are process-wide test
// settings, so TearDown puts them back even when an ASSERT ends a test early.
class RepatTest : public MembersTest {
protected:
    void SetUp() override {
        MembersTest::SetUp();
        print::setPrinterListForTests(QStringList{QStringLiteral("Receipt"), QStringLiteral("Report")}, QStringLiteral("Report"));
        print::forgetChosenPrinter();   // the form goes to the workstation's default
        givenMember({});
    }
    void TearDown() override {
        print::setPrinterListForTests(std::nullopt);
        sysinfo::setScreenSize({});
        MembersTest::TearDown();
    }
};

TEST_F(RepatTest, AClaimIsSavedListedReopenedAndPrinted) {
    loginAs();
    // The line spacing of the print is fixed at 40 here so that the expected y of 27 * 40 = 1080
    // further down can be computed.
    win->session.PrintSpaceRec = 40;
    open(QStringLiteral("00001234"));
    m->Pages->setCurrentWidget(m->Claims);
    auto* r = win->get<RepatClaimPan>();
    r->NewRepatClick();
    EXPECT_TRUE(r->Button55->isHidden());
    EXPECT_FALSE(r->Edit93->isEnabled());
    r->Edit9->setText(QStringLiteral("Thabo Mokoena"));
    r->Edit104->setText(QStringLiteral("0821234567"));
    r->Edit105->setText(QStringLiteral("031"));
    r->Edit106->setText(QStringLiteral("032"));
    // click() is used rather than setChecked() because only a click emits the clicked signal.
    r->CheckBox11->click();
    EXPECT_TRUE(r->Edit93->isEnabled());
    r->Edit93->setText(QStringLiteral("Lerato"));
    r->ComboBox18->setCurrentIndex(1);
    r->SaveRepat->click();
    EXPECT_TRUE(r->isHidden());
    const db::Row row = db().query(QStringLiteral("select * from claimsrepat")).first();
    EXPECT_EQ(row.str(u"LidNo"), QStringLiteral("00001234"));
    // Four columns are joined into one comparison: 031 + 032 + Lerato + Waiting.
    EXPECT_EQ(row.str(u"ChargeHome") + row.str(u"ChargeWork") + row.str(u"FamName") + row.str(u"ClaimStatus"),
              QStringLiteral("031032LeratoWaiting"));

    // Listed after the tab is entered again, and opened from it.
    m->Pages->setCurrentWidget(m->Home);
    m->Pages->setCurrentWidget(m->Claims);
    const QString key = row.str(u"tranid");
    // The grid takes the column first and the row second. Row 1 is the first claim listed, with
    // its key in column 0 and the name in column 2.
    ASSERT_EQ(m->claimGrid()->cell(6, 1), QStringLiteral("R"));
    EXPECT_EQ(m->claimGrid()->cell(0, 1), key);
    EXPECT_EQ(m->claimGrid()->cell(2, 1), QStringLiteral("Thabo Mokoena"));
    // The name is wiped so that finding it again below proves it was read from the stored claim
    // and is not left over from typing.
    r->Edit9->clear();
    m->claimGrid()->selectRow(1);
    r->openClaim(key.toLongLong());
    EXPECT_FALSE(r->isHidden());
    EXPECT_EQ(r->Edit9->text(), QStringLiteral("Thabo Mokoena"));
    EXPECT_EQ(r->ComboBox18->currentText(), QStringLiteral("Waiting"));
    // CheckBox11 comes back unticked and Edit93 disabled although FamName was stored. The second
    // printed page accordingly answers No.
    EXPECT_FALSE(r->CheckBox11->isChecked());
    EXPECT_FALSE(r->Edit93->isEnabled());
    EXPECT_EQ(r->Edit75->text(), QStringLiteral("00001234"));

    // The recorder has to exist before the print button is pressed. Each of the three pages
    // arrives as its own job, and the ASSERT on the count guards the indexes 0 to 2 used below.
    print::Recorder rec;
    r->Button57->click();
    ASSERT_EQ(rec.jobs.size(), 3u) << dialogs.messages.join(QStringLiteral("; ")).toStdString();
    const print::Call* cell = rec.jobs[0]->findText(QStringLiteral("Contact Tel(Cell) : 0821234567                 Work : 032"));
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->x, 30);
    EXPECT_EQ(cell->y, 27 * 40);
    EXPECT_TRUE(rec.jobs[0]->findText(QStringLiteral("Home : 031")));
    EXPECT_TRUE(rec.jobs[0]->findText(QStringLiteral("Policy Number : 00001234")));
    EXPECT_TRUE(rec.jobs[1]->findText(
        QStringLiteral("     3. Is a family member going to accompany the ZKP during transit : No")));
    EXPECT_TRUE(rec.jobs[2]->findText(QStringLiteral("      Confirmed by :                                 Sign : ")));

    r->Edit77->setText(QStringLiteral("Accident"));
    r->SaveRepat->click();
    EXPECT_EQ(db().query(QStringLiteral("select CauseDeath, ClaimStatus from claimsrepat")).first().str(u"CauseDeath"), QStringLiteral("Accident"));
    // The second save rewrote the open claim, so there is still one row.
    EXPECT_EQ(db().query(QStringLiteral("select count(*) as n from claimsrepat")).first().toInt(u"n"), 1);
}

TEST_F(RepatTest, ThePanelLooksWholeOnEveryScreen) {
    Operator o;
    givenOperator(o);
    for (const QSize& screen : checkedScreens()) {
        // The size is set before makeWindow so that the window is built and logged in on the
        // screen being checked.
        sysinfo::setScreenSize(screen);
        SCOPED_TRACE(describeScreen());
        win = makeWindow();
        login(*win, o.code, o.password);
        ASSERT_TRUE(win->session.loggedIn);
        m = win->get<MembersPanel>();
        win->welcome->BitBtn1->click();
        open(QStringLiteral("00001234"));
        auto* r = win->get<RepatClaimPan>();
        r->NewRepatClick();
        // The label is filled and shown by hand so that the check also covers it while visible.
        r->ReceivedDate->setText(QStringLiteral("Received On : 15/Jun/2024"));
        r->ReceivedDate->show();
        EXPECT_WHOLE(r);
        // The window goes before the next size is tried. Pointers such as m and r die with it,
        // which is why each round fetches them again.
        win.reset();
    }
}

}  // namespace
