// The member screen as a newcomer meets it: opened with the mouse and the
// keyboard on each screen the program runs on, every control whole inside
// the window and taking its own click; empty dates shown empty.
#include <QtGui/QImage>
#include <QtTest/QTest>
#include <QtWidgets/QTabBar>
#include <functional>

#include "MembersFixture.h"
#include "platform/sysinfo/SysInfo.h"
#include "shell/WelcomePanel.h"
#include "support/Screens.h"

using namespace testing_hvx;

namespace {

const QString kMember = QStringLiteral("00001234");

class MemberScreenTest : public MembersTest {
protected:
    // Logged in on a shown window, the member opened as an operator opens
    // it: the welcome panel's Members button clicked, the number typed.
    void openByHand(const Operator& o) {
        win = makeWindow();
        login(*win, o.code, o.password);
        ASSERT_TRUE(win->session.loggedIn);
        win->show();
        m = win->get<MembersPanel>();
        QTest::mouseClick(win->welcome->BitBtn1, Qt::LeftButton);
        ASSERT_TRUE(m->isVisible());
        QTest::keyClicks(m->EditFind, kMember);
        ASSERT_EQ(m->CurrentMem->text(), kMember);
    }
    // The tab clicked on its tab bar.
    void clickTab(QWidget* page) {
        QTabBar* bar = m->Pages->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(m->Pages->indexOf(page)).center());
        ASSERT_EQ(m->Pages->currentWidget(), page);
    }
    // The control's place on the window.
    static QRect onWindow(const QWidget* c) { return QRect(c->mapTo(c->window(), QPoint(0, 0)), c->size()); }
    // The widget a press at the control's middle goes to, as the window finds it.
    static QWidget* under(const QWidget* c) { return c->window()->childAt(onWindow(c).center()); }
    static bool takesItsClick(const QWidget* c) {
        const QWidget* at = under(c);
        return at == c || c->isAncestorOf(at);
    }
    // What the window shows where the control lies is the control as it
    // paints itself: nothing lies over it and nothing cuts it off.
    static bool showsWhole(QWidget* c) {
        const QImage shown = c->window()->grab(onWindow(c)).toImage().convertToFormat(QImage::Format_RGB32);
        const QImage own = c->grab().toImage().convertToFormat(QImage::Format_RGB32);
        return shown == own;
    }
    // A press at the control's middle, given to whatever lies there.
    static void clickAt(const QWidget* c) {
        QWidget* at = under(c);
        ASSERT_NE(at, nullptr);
        QTest::mouseClick(at, Qt::LeftButton, {}, at->mapFrom(c->window(), onWindow(c).center()));
    }
};

TEST_F(MemberScreenTest, CloseAndBankFeeTakeTheirClicksOnEachScreen) {
    givenMember({});
    // Post waiting at the operator's own branch: the Receipts tab says to check it first.
    db().exec(QStringLiteral("insert into postsend (lidno, lidbranch, datesend, sendby, whatsend, recby) "
                             "values (?, 'Borelo', '2024/6/1', 'Head', 'Card', 'Nobody')"),
              {kMember});
    const Operator o;
    givenOperator(o);
    for (const QSize& screen : checkedScreens()) {
        sysinfo::setScreenSize(screen);
        SCOPED_TRACE(describeScreen());
        openByHand(o);
        QWidget* window = win->client->window();
        screenshot(window, QStringLiteral("member-screen-%1").arg(screen.width()));

        // Close, at the top right, lies inside the window and clear of the
        // panel's edge and the frame drawn just inside it.
        QPushButton* close = m->Button9;
        const QRect inside = onWindow(m).marginsRemoved(QMargins(4, 4, 4, 4));
        EXPECT_TRUE(inside.contains(onWindow(close))) << "Close ends at " << onWindow(close).right() << ", the panel's inside at "
                                                      << inside.right();
        EXPECT_TRUE(window->rect().contains(onWindow(close)));
        EXPECT_TRUE(takesItsClick(close));
        EXPECT_TRUE(showsWhole(close));

        // The reminder of post waiting and Bank Fee beside it, each whole and taking its own click.
        clickTab(m->Receipts);
        QFrame* notice = m->Panel134;
        auto* bankFee = m->Receipts->findChild<QPushButton*>(QStringLiteral("Button300"));
        ASSERT_NE(bankFee, nullptr);
        ASSERT_TRUE(notice->isVisible());
        ASSERT_TRUE(bankFee->isVisible());
        screenshot(window, QStringLiteral("member-receipts-%1").arg(screen.width()));
        EXPECT_FALSE(onWindow(notice).intersects(onWindow(bankFee)));
        EXPECT_TRUE(takesItsClick(notice));
        EXPECT_TRUE(takesItsClick(bankFee));
        EXPECT_TRUE(showsWhole(notice));
        // Bank Fee looks the same with the reminder shown as without it.
        const QImage withNotice = window->grab(onWindow(bankFee)).toImage();
        notice->hide();
        const QImage without = window->grab(onWindow(bankFee)).toImage();
        notice->show();
        EXPECT_EQ(withNotice, without) << "the reminder covers part of Bank Fee";
        auto* feePanel = m->Receipts->findChild<QFrame*>(QStringLiteral("Panel124"));
        ASSERT_NE(feePanel, nullptr);
        clickAt(bankFee);
        EXPECT_TRUE(feePanel->isVisible()) << "Bank Fee did not open its panel";
        feePanel->hide();
        clickAt(notice);
        EXPECT_FALSE(notice->isVisible()) << "the reminder stays after a click";

        clickAt(close);
        EXPECT_FALSE(m->isVisible()) << "Close did not close the member screen";
        win.reset();
    }
}

// Each place the member screen shows a date: empty where none is on file,
// the date where one is.
TEST_F(MemberScreenTest, AnEmptyDateShowsEmpty) {
    givenMember({});
    givenDependant({});
    db().exec(QStringLiteral("update lededata set bettot = null"));
    db().exec(QStringLiteral("update afhank set gebdat = null"));
    struct Case {
        const char* what;
        const char* store;            // the date put on file
        QWidget* MembersPanel::*tab;  // null: the details above the tabs
        std::function<QString(MembersPanel&)> shown;
    };
    auto field = [](QDateEdit* MembersPanel::*d) { return [d](MembersPanel& p) { return (p.*d)->text(); }; };
    const Case cases[] = {
        {"Contacts Date", "update lededata set postdate = '2024-03-05'", &MembersPanel::Contacts, field(&MembersPanel::dt232)},
        {"Policy Date", "update lededata set aanstdat = '2024-03-05'", nullptr, field(&MembersPanel::TypeDate)},
        {"recruited on", "update lededata set recruitdate = '2024-03-05'", nullptr, field(&MembersPanel::Rdate)},
        {"Paid Up To", "update lededata set bettot = '2024-03-05'", &MembersPanel::Accounts, field(&MembersPanel::PaidTo)},
        {"beneficiary's Date", "update lededata set benefdate = '2024-03-05'", &MembersPanel::Accounts, field(&MembersPanel::dt233)},
        {"dependant's BirthDay", "update afhank set gebdat = '2024-03-05'", &MembersPanel::Dependants,
         [](MembersPanel& p) { return p.Depen->cell(2, 1); }},
    };
    const Operator o;
    givenOperator(o);
    openByHand(o);
    for (const Case& c : cases) {
        if (c.tab) clickTab(m->*c.tab);
        EXPECT_EQ(c.shown(*m).trimmed(), QString()) << c.what;
    }
    for (const Case& c : cases) db().exec(QString::fromLatin1(c.store));
    // Opened again with the keys: the last digit taken back and typed again.
    QTest::keyClick(m->EditFind, Qt::Key_End);
    QTest::keyClick(m->EditFind, Qt::Key_Backspace);
    QTest::keyClicks(m->EditFind, kMember.right(1));
    ASSERT_EQ(m->CurrentMem->text(), kMember);
    for (const Case& c : cases) {
        if (c.tab) clickTab(m->*c.tab);
        EXPECT_EQ(c.shown(*m), QStringLiteral("05/Mar/2024")) << c.what;
    }
}

}  // namespace
