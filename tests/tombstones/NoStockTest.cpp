// No-stock numbers issued, used once, guessing stopped; returned stones put
// back into stock or dumped.
#include <QtCore/QRegularExpression>
#include <set>

#include "TombFixture.h"
#include "platform/sysinfo/SysInfo.h"
#include "shared/Session.h"
#include "stock/Api.h"
#include "support/Screens.h"
#include "tombstones/NoStock.h"

using namespace testing_hvx;
namespace T = tombstones;

namespace {

// Exercises the numbers that let an order go through without stock, from drawing and storing one
// at head office to spending it on a cash sale, and then the desk that decides about returned
// stones. Most steps call the panel's click handlers directly and then compare three things: the
// database rows, the audit trail and the text shown. The tests share no orders or numbers, but
// each relies on the stock and clock its fixture starts with. The commit-fault test uses real
// button clicks, because it checks what a user sees when a save's answer goes missing.
class NoStockTest : public TombTest {};

TEST_F(NoStockTest, NumbersAreIssuedInTheirFormAndEachOnce) {
    static const QRegularExpression form(QStringLiteral("^([0-9]{2})([0-9]{2})([0-9]{2})$"));
    std::set<QString> seen;
    for (int i = 0; i < 300; ++i) {
        const QString nr = T::drawAuthNo();
        const auto m = form.match(nr);
        ASSERT_TRUE(m.hasMatch()) << nr.toStdString();
        // The pattern alone would let a pair reach 99; a drawn pair may be 98 at the highest, so
        // 00 to 98 passes and 99 fails.
        for (int g = 1; g <= 3; ++g) EXPECT_LE(m.captured(g).toInt(), 98);
        seen.insert(nr);
    }
    // Draws are random and may repeat, so the test does not ask for 300 distinct numbers: 291 or
    // more pass, which leaves room for nine repeats.
    EXPECT_GT(seen.size(), 290u);   // drawn, not the same number every time

    TombPan& t = open(QStringLiteral("Head Office"));
    t.Button221Click();
    ASSERT_FALSE(t.Panel102->isHidden());
    // Too short a reason must be refused before anything is stored: the table stays empty and the
    // label says why.
    t.Edit439->setText(QStringLiteral("short"));
    t.Button314Click();
    EXPECT_EQ(one(QStringLiteral("select count(*) from tombauth")), QStringLiteral("0"));
    EXPECT_FALSE(t.Label1924->text().isEmpty());
    t.Edit439->setText(QStringLiteral("Marble book from the quarry"));
    t.Button314Click();
    // Once a number is known to be stored, another press issues a new one. The two rows must
    // therefore differ, and the label must name the second.
    t.Button314Click();
    const db::Result rows = db().query(QStringLiteral("select authno, username, authcomm, used from tombauth order by tranid"));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_NE(rows.first().str(u"authno"), rows[1].str(u"authno"));
    EXPECT_EQ(t.Label1924->text(), QStringLiteral("Please provide branch with auth no : ") + rows[1].str(u"authno"));
    EXPECT_EQ(rows.first().str(u"used"), QStringLiteral("N"));
    EXPECT_EQ(rows.first().str(u"authcomm"), QStringLiteral("Marble book from the quarry"));
    EXPECT_EQ(lastAudit().description, QStringLiteral("Tombstone no stock authorized : "));
    t.Button222Click();
    EXPECT_TRUE(t.Panel102->isHidden());
    EXPECT_EQ(lastAudit().description, QStringLiteral("Tombstone no stock auth closed : "));

    // Used once: the first order takes it, the second is refused.
    const QString nr = rows.first().str(u"authno");
    // The form is typed again in full each time, so the spent number is the only thing that can
    // refuse the second sale.
    for (int i = 0; i < 2; ++i) {
        typeCashSale(t, QStringLiteral("12"));
        t.StoneAuth->setText(nr);
        t.Button8Click();
    }
    EXPECT_EQ(one(QStringLiteral("select count(*) from tombstone where stnostauth = ?"), {nr}), QStringLiteral("1"));
    EXPECT_TRUE(t.StoneSaid->text().contains(QStringLiteral("was used already")));
}

// A number is issued by one call with its save key and its audit row: after
// a lost answer the number that stands is shown, and after an unknown outcome
// the next press shows it instead of drawing a second.
TEST_F(NoStockTest, ALostAnswerIssuesOneNumberAndShowsIt) {
    TombPan& t = open(QStringLiteral("Head Office"));
    t.Button221->click();
    t.Edit439->setText(QStringLiteral("Marble book from the quarry"));
    // The fault is tied to the tombauth_issue save alone. The commit goes through but its answer
    // is lost, so the row exists and the panel has to find that out by itself.
    injectCommitFault(win->db(), CommitFault::Lost, {QStringLiteral("tombauth_issue")});
    t.Button314->click();
    // Taken off before the checks so that later saves run undisturbed.
    win->db().faults = nullptr;
    ASSERT_EQ(one(QStringLiteral("select count(*) from tombauth")), QStringLiteral("1"));
    const QString first = one(QStringLiteral("select authno from tombauth"));
    EXPECT_EQ(t.Label1924->text(), QStringLiteral("Please provide branch with auth no : ") + first);
    ASSERT_FALSE(dialogs.messages.isEmpty());
    EXPECT_TRUE(dialogs.messages.last().contains(first)) << dialogs.messages.last().toStdString();
    // The audit row belongs to the same save as the number, so one number means one audit row,
    // even after a lost answer.
    EXPECT_EQ(one(QStringLiteral("select count(*) from accesslog where Description like 'Tombstone no stock authorized%'")), QStringLiteral("1"));

    injectCommitFault(win->db(), CommitFault::Unknown, {QStringLiteral("tombauth_issue")});
    // The first number was settled, so this press starts a new issue. Its outcome stays unknown,
    // and the user is told it may have been saved instead of being shown a number.
    t.Button314->click();
    win->db().faults = nullptr;
    win->db().settings().outcomeWaitMs = 15000;
    ASSERT_FALSE(dialogs.errors.isEmpty());
    EXPECT_TRUE(dialogs.errors.last().contains(QStringLiteral("may have been saved"))) << dialogs.errors.last().toStdString();
    // With the fault gone, this press must settle the open issue and not start a third one.
    t.Button314->click();
    // One row from the lost answer and one from the unknown outcome. A third row would mean the
    // retry had drawn again.
    ASSERT_EQ(one(QStringLiteral("select count(*) from tombauth")), QStringLiteral("2"));
    const QString second = one(QStringLiteral("select authno from tombauth order by tranid desc limit 1"));
    EXPECT_EQ(t.Label1924->text(), QStringLiteral("Please provide branch with auth no : ") + second);
    EXPECT_EQ(one(QStringLiteral("select count(*) from accesslog where Description like 'Tombstone no stock authorized%'")), QStringLiteral("2"));
}

TEST_F(NoStockTest, GuessingIsStoppedForAWhile) {
    givenAuth(QStringLiteral("123456"));
    TombPan& t = open(QStringLiteral("Borelo"));
    typeCashSale(t, QStringLiteral("12"));
    // Only 123456 was issued, so all three guesses are refused, and the third refusal starts the
    // waiting time.
    for (const char* guess : {"000001", "000002", "000003"}) {
        t.StoneAuth->setText(QString::fromLatin1(guess));
        t.Button8Click();
    }
    EXPECT_TRUE(t.StoneSaid->text().contains(QStringLiteral("taken again after 10:15")));
    bool stopped = false;
    for (const AuditRow& a : audits()) {
        // The three guesses share the run 00000, so this one check shows that no refused number
        // was written to the audit trail.
        EXPECT_FALSE(a.description.contains(QStringLiteral("00000")));
        stopped |= a.description == QLatin1String("Tombstone no stock auth nr refused 3 times, stopped.");
    }
    EXPECT_TRUE(stopped);
    // Even the right number waits.
    t.StoneAuth->setText(QStringLiteral("123456"));
    t.Button8Click();
    // The stop comes before the number is looked at: a valid number stores no order, and the
    // message still names 10:15.
    EXPECT_EQ(one(QStringLiteral("select count(*) from tombstone")), QStringLiteral("0"));
    EXPECT_TRUE(t.StoneSaid->text().contains(QStringLiteral("10:15")));
    // One minute past the stated time. The form and the right number are still filled in, so a
    // press is all it takes to store the order.
    sysinfo::setNow(QDateTime(QDate(2026, 3, 31), QTime(10, 16)));
    t.Button8Click();
    EXPECT_EQ(one(QStringLiteral("select count(*) from tombstone where stnostauth = '123456'")), QStringLiteral("1"));
}

TEST_F(NoStockTest, ReturnedStonesGoBackToStockOrAreDumped) {
    // An order reaches this desk once it has both a transport name and a return name. The fourth
    // order below has neither and must stay off the list.
    const QHash<QString, QString> returned = {{"transname", "T Person"}, {"retname", "R Person"}, {"Destination", "Branch"}};
    QHash<QString, QString> a = returned, b = returned, c = returned;
    a.insert("Deceased", "Stone Back");
    a.insert("StoneNr", "ST003");
    b.insert("Deceased", "Stone Dumped");
    b.insert("StoneNr", "ST010");
    c.insert("Deceased", "Stone Unknown");
    c.insert("StoneNr", "ST077");
    const qlonglong back = givenOrder(a), dumped = givenOrder(b), unknown = givenOrder(c);
    givenOrder({{"Deceased", "Not returned"}});
    TombPan& t = open(QStringLiteral("Head Office"));
    t.Button315Click();
    ASSERT_FALSE(t.Panel128->isHidden());
    EXPECT_EQ(lastAudit().description, QStringLiteral("Tombstone stock return open."));
    EXPECT_EQ(lastAudit().member, QString());
    EXPECT_EQ(column(*t.sg45, 1), (QStringList{"Stone Back", "Stone Dumped", "Stone Unknown"}));

    // Neither box: only the cancel row, and the box stays open.
    t.sg45SelectCell(1, 1);
    ASSERT_FALSE(t.Panel129->isHidden());
    EXPECT_EQ(t.Label1933->text(), QString::number(back));
    EXPECT_EQ(t.Label1934->text(), QStringLiteral("ST003"));
    // The count is compared as well as the text, so a cancel must add exactly one audit row.
    const size_t before = audits().size();
    t.Button318Click();
    EXPECT_EQ(audits().size(), before + 1);
    EXPECT_TRUE(lastAudit().description.startsWith(QStringLiteral("Tombstone back to stock cancel : ")));
    EXPECT_FALSE(t.Panel129->isHidden());

    t.CheckBox442->setChecked(true);
    // Qt's setChecked does not emit clicked, so the handler is called by hand. The two handlers
    // keep the boxes exclusive: ticking 443 clears 442, and 442 is then ticked again to send this
    // stone back to stock.
    t.CheckBox442Click();
    t.CheckBox443->setChecked(true);
    t.CheckBox443Click();
    EXPECT_FALSE(t.CheckBox442->isChecked());
    t.CheckBox442->setChecked(true);
    t.CheckBox442Click();
    t.Button318Click();
    EXPECT_TRUE(t.Panel129->isHidden());
    EXPECT_EQ(one(QStringLiteral("select concat_ws('|', wherestto, wheresttouser) from tombstone where tranid = ?"), {back}),
              QStringLiteral("Stock|") + win->session.UserName);
    // As the cut took it out: the stone and its base.
    EXPECT_EQ(one(QStringLiteral("select OnHand from stock where StockCode = 'ST003'")), QStringLiteral("3"));
    // Both rows rise by one, ST003 from 2 to 3 and its base BA003 from 5 to 6, and each gets a
    // movement row, the stone first.
    EXPECT_EQ(one(QStringLiteral("select OnHand from stock where StockCode = 'BA003'")), QStringLiteral("6"));
    EXPECT_EQ(one(QStringLiteral("select group_concat(StockCode order by tranid) from stockmove where MoveAmount = '1'")),
              QStringLiteral("ST003,BA003"));
    EXPECT_EQ(column(*t.sg45, 1), (QStringList{"Stone Dumped", "Stone Unknown"}));

    // No stock row: refused, nothing stamped.
    t.sg45SelectCell(1, 2);
    // The first stone has left the list, so row 2 now holds the order for ST077.
    t.Button318Click();
    EXPECT_FALSE(t.Label1935->text().isEmpty());
    EXPECT_EQ(one(QStringLiteral("select coalesce(wherestto, '<null>') from tombstone where tranid = ?"), {unknown}), QStringLiteral("<null>"));

    t.sg45SelectCell(1, 1);
    t.CheckBox443->setChecked(true);
    t.CheckBox443Click();
    t.Button318Click();
    EXPECT_EQ(one(QStringLiteral("select wherestto from tombstone where tranid = ?"), {dumped}), QStringLiteral("Dump"));
    // Dumping stamps the order but leaves the stock alone: ST010 stays at the 1 it started with.
    EXPECT_EQ(one(QStringLiteral("select OnHand from stock where StockCode = 'ST010'")), QStringLiteral("1"));
    EXPECT_EQ(column(*t.sg45, 1), (QStringList{"Stone Unknown"}));

    // Decided at another workstation meanwhile: not decided twice.
    db().exec(QStringLiteral("update tombstone set wherestto = 'Dump' where tranid = ?"), {unknown});
    // The row is changed behind the panel, whose list still shows it as open. The decision has to
    // look at the stored state and report AlreadyDecided.
    const T::Decided d = T::decideReturn(db(), win->session, win->get<StockApi>(), unknown, true, QDate(2026, 3, 31));
    EXPECT_EQ(d.outcome, T::Decided::AlreadyDecided);
    t.Button316Click();
    EXPECT_TRUE(t.Panel128->isHidden());
    EXPECT_EQ(lastAudit().description, QStringLiteral("Tombstone back to stock closed : "));
}

TEST_F(NoStockTest, TheDesksLookWholeOnEveryScreen) {
    for (int i = 0; i < 20; ++i)
        givenOrder({{"Deceased", QStringLiteral("Returned Person %1").arg(i)}, {"transname", "T Person"}, {"retname", "R Person"}});
    for (const QSize& screen : checkedScreens()) {
        sysinfo::setScreenSize(screen);
        SCOPED_TRACE(describeScreen());
        TombPan& t = open(QStringLiteral("Head Office"));
        t.Button221Click();
        // Set by hand, so the layout is checked with the message at full length without issuing a
        // number on every pass.
        t.Label1924->setText(QStringLiteral("Please provide branch with auth no : 120934"));
        EXPECT_WHOLE(&t);
        // The first desk is hidden before the second opens, so that each is measured alone.
        t.Panel102->hide();
        t.Button315Click();
        t.sg45SelectCell(1, 1);
        t.Label1935->setText(QStringLiteral("Stone ST077 has no stock row at Head Office, so it cannot go back to stock; nothing was changed."));
        EXPECT_WHOLE(&t);
    }
    sysinfo::setScreenSize({});
}

}  // namespace
