/*
 * Fills the test database with code lists, members, dependants and premiums, and works the window
 * that the member tests look at. SetUp sets the clock and the lists; loginAs then makes the window
 * and sets win and m. The helpers that type into panels use those two, so they come after a login,
 * while the ones that insert or read rows need just the database.
 */
#include "MembersFixture.h"

#include <QtGui/QMouseEvent>
#include <QtWidgets/QApplication>

#include "members/PolicySettingsPanel.h"

#include "shell/WelcomePanel.h"
#include "platform/sysinfo/SysInfo.h"

namespace testing_hvx {

void MembersTest::SetUp() {
    AppTest::SetUp();
    // The clock stands still at 15 June 2024, 10:00, so an age or a default date comes out the
    // same on whatever day the tests run.
    sysinfo::setNow(QDateTime(QDate(2024, 6, 15), QTime(10, 0)));
    givenBranches({QStringLiteral("Borelo"), QStringLiteral("Castry")});
    // The order in each list is the code: ACTIVE is third and RE-JOINED eighth, which the tests
    // expect as status 3 and 8. Moving an entry changes the meaning of the numbers in the tests.
    givenCodes(10, {QStringLiteral("NEW"), QStringLiteral("PENDING"), QStringLiteral("ACTIVE"), QStringLiteral("FULLY PAID UP"),
                    QStringLiteral("LAPSED"), QStringLiteral("CANCELLED"), QStringLiteral("DECEASED"), QStringLiteral("RE-JOINED"),
                    QStringLiteral("SUSPENDED")});
    givenCodes(32, {QStringLiteral("HVX"), QStringLiteral("Brenvale")});
    givenCodes(33, {QStringLiteral("Plan A"), QStringLiteral("Plan B")});
    givenCodes(3, {QStringLiteral("Cash"), QStringLiteral("Direct Deposit"), QStringLiteral("Debit Order"), QStringLiteral("Postal Payment"),
                   QStringLiteral("External Payments"), QStringLiteral("Stop Order"), QStringLiteral("Debit + Stop Order"),
                   QStringLiteral("Debit"), QStringLiteral("Staff Payment"), QStringLiteral("Pensioners")});
    // Relations are inserted by hand because their codes start at 0: MAIN MEMBER is 0, the member
    // type of a main member's premium, and CHILD is 2.
    const char* rel[] = {"MAIN MEMBER", "SPOUSE", "CHILD", "WIFE", "HUSBAND", "PARENT", "STUDENT", "CHILD - EXTRA", "CHILD - DISABLED"};
    for (int i = 0; i < 9; ++i)
        db().exec(QStringLiteral("insert into generics (GenGroupID, GenericID, GenericDescriptionENG) values (14, ?, ?)"),
                  {i, QString::fromLatin1(rel[i])});
}

// The lock is written before the login so that the login meets it. A failed login returns at the
// assertion, before m is set.
void MembersTest::loginAs(const Operator& o, const QString& userLock) {
    givenOperator(o);
    if (!userLock.isEmpty()) db().exec(QStringLiteral("update users set UserLock = ? where Code = ?"), {userLock, o.code});
    win = makeWindow();
    login(*win, o.code, o.password);
    ASSERT_TRUE(win->session.loggedIn);
    m = win->get<MembersPanel>();
    win->welcome->BitBtn1->click();
}

// One member number may be inserted several times, once for each policy, so the returned tranid is
// what tells the rows apart. Sex, marital state and language are fixed at 1, 1 and 2.
QString MembersTest::givenMember(const Member& x) {
    db().exec(QStringLiteral("insert into lededata (lidno, sur, ini, idno, status, datadr, branch, initialpayment, premie, mndagter, "
                             "lidtipe, orgid, gebdat, newprelidno, bettot, grocery, betmet, sex, troustat, taal, cardsprinted) "
                             "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, '1', '1', 2, 0)"),
              {x.lidno, x.sur, x.ini, x.idno, x.status, x.datadr, x.branch, x.initialpayment, x.premie, x.mndagter, x.plan,
               x.company, x.gebdat, x.flags, x.bettot, x.grocery, x.betmet});
    return QString::number(db().lastInsertId());
}

// The dependant hangs on its policy by lidno alone, so that number must match the member's.
QString MembersTest::givenDependant(const Dependant& d) {
    db().exec(QStringLiteral("insert into afhank (lidno, ini, sur, verwskap, status, premie, idno, gebdat, sex) "
                             "values (?, ?, ?, ?, ?, ?, ?, ?, 1)"),
              {d.lidno, d.ini, d.sur, d.rel, d.status, d.premie, d.idno, d.gebdat});
    return QString::number(db().lastInsertId());
}

void MembersTest::givenPremium(int company, int plan, int memberType, int premium, int insurer, const QString& cover) {
    db().exec(QStringLiteral("insert into tblpremium (OrgID, GroupID, MemberTypeID, PremPremium, InsurerContr, CoverAmount) "
                             "values (?, ?, ?, ?, ?, ?)"),
              {company, plan, memberType, premium, QString::number(insurer), cover});
}

// A QLineEdit sends no change signal when it is given the text it already holds, so in that case
// the handler is called directly.
void MembersTest::openOn(MainWindow& desk, const QString& number) {
    desk.welcome->BitBtn1->click();
    MembersPanel& p = *desk.get<MembersPanel>();
    if (p.EditFind->text() == number) p.EditFindChange(p.EditFind);
    else p.EditFind->setText(number);
}

db::Row MembersTest::memberRow(const QString& tranid) {
    return db().query(QStringLiteral("select * from lededata where tranid = ?"), {tranid}).first();
}

// Reads the first column of the first row, so the statement must yield one, as "select count(*)"
// does.
int MembersTest::count(const QString& sql, const db::Params& p) {
    return int(db().query(sql, p).first().value(0).toLongLong());
}

// Leaves the form filled but not saved; the test decides when to save.
void MembersTest::typeDependant(const QString& name) {
    m->AddDepenClick();
    m->NewDIni->setText(name);
    m->NewDSur->setText(QStringLiteral("Mokoena"));
    m->NewDRel->setCurrentIndex(2);
    m->NewDGend->setCurrentIndex(0);
    m->NewDStatus->setCurrentIndex(2);
}

// Sends the mouse release straight to the label, index 6 being the seventh. sendEvent returns
// after delivery, so the panel can be checked at once.
void MembersTest::openAlertComments() {
    QMouseEvent up(QEvent::MouseButtonRelease, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(m->alertLabels[6], &up);
    ASSERT_FALSE(m->Panel43->isHidden());
}

// Amounts are typed as text with their R and blanks, as in "R  1.25". Nothing is saved here.
void MembersTest::typePremiumRow() {
    auto* p = win->get<PolicySettingsPanel>();
    ui::choose(p->PolOrg, QStringLiteral("Brenvale"));
    ui::choose(p->PolGroup, QStringLiteral("Plan A"));
    ui::choose(p->PoloTipe, QStringLiteral("SPOUSE"));
    p->PolAgeFrom->setText(QStringLiteral("1"));
    p->PolAgeTo->setText(QStringLiteral("21"));
    p->PolPrem->setText(QStringLiteral("R 25.00"));
    p->PolActive->setText(QStringLiteral("6"));
    p->PolContr->setText(QStringLiteral("R  1.25"));
    p->PolComm->setText(QStringLiteral("R 10.50"));
    p->PolCover->setText(QStringLiteral("R 3000"));
}

}  // namespace testing_hvx
