/*
 * Sets up and drives the arrangements screen for its tests. SetUp() stores the branches and the
 * install row, the given... helpers insert further rows straight into the database, and open()
 * then logs an operator in and shows the screen. fillPageOne() works on the view that open()
 * leaves in v, so it must come after it.
 */
#include "ArrangeFixture.h"

#include <QtGui/QAction>

#include "platform/db/Db.h"

namespace testing_hvx {

void ArrangeTest::SetUp() {
    AppTest::SetUp();
    givenBranches({QStringLiteral("Head Office"), QStringLiteral("Finance"), QStringLiteral("Workshop"), QStringLiteral("Borelo"),
                   QStringLiteral("Castry")});
    givenInstall(QStringLiteral("HVX"));
}

// The window goes first, while what the base class tears down is still there; v dangles from here
// on.
void ArrangeTest::TearDown() {
    win.reset();
    AppTest::TearDown();
}

void ArrangeTest::givenStock(const QString& code, const QString& branch, const QString& description) {
    db().exec(QStringLiteral("insert into stock (StockCode, Branch, Description, OnHand) values (?, ?, ?, 1)"), {code, branch, description});
}

void ArrangeTest::givenMember(const QString& lidno, int betmet) {
    db().exec(QStringLiteral("insert into lededata (lidno, sur, betmet) values (?, 'Member', ?)"), {lidno, betmet});
}

void ArrangeTest::givenBody(const QString& tag) {
    db().exec(QStringLiteral("insert into body (bodytag, name, branch, inmort) values (?, 'Body', 'Borelo', 'Y')"), {tag});
}

// A null authcan is stored as SQL NULL, an empty but non-null one as an empty text. Returns the
// new row's id, read straight after the insert.
qlonglong ArrangeTest::givenFuneral(const QString& tag, const QDate& received, const QString& authcan) {
    db().exec(QStringLiteral("insert into funeral (bodytag, DateRec, DecName, Branch, authcan) values (?, ?, 'Earlier Arrangement', 'Borelo', ?)"),
              {tag, QDateTime(received, QTime(0, 0)), authcan.isNull() ? QVariant() : QVariant(authcan)});
    return qlonglong(db().lastInsertId());
}

// Replaces the row, so a test can call it again to change the name SetUp() stored.
void ArrangeTest::givenInstall(const QString& shortName) {
    db().exec(QStringLiteral("delete from install"));
    db().exec(QStringLiteral("insert into install (LongName, inst_naam) values ('Funeral Services', ?)"), {shortName});
}

ViewArrange* ArrangeTest::open(const Operator& o, const QString& folder) {
    givenOperator(o);
    win = makeWindow(folder);
    login(*win, o.code, o.password);
    // EXPECT rather than ASSERT, which cannot be used in a function that returns a value.
    EXPECT_TRUE(win->session.loggedIn);
    v = win->get<ViewArrange>();
    win->action(QStringLiteral("Arrangements1"))->trigger();
    return v;
}

void ArrangeTest::fillPageOne(const QString& tag) {
    v->Edit338->setText(tag);
    v->ReportName->setText(QStringLiteral("Sipho Dlamini"));
    v->ReportPhone->setText(QStringLiteral("0825550199"));
    v->CheckBox2->setChecked(true);
    v->ComboBox34->setEditText(QStringLiteral("Funeral"));
}

QStringList ArrangeTest::items(QComboBox* c) {
    QStringList out;
    for (int i = 0; i < c->count(); ++i) out << c->itemText(i);
    return out;
}

bool ArrangeTest::red(QWidget* w) {
    // Line edits draw their text in another palette role than labels do.
    return w->palette().color(qobject_cast<QLineEdit*>(w) ? QPalette::Text : QPalette::WindowText) == QColor(Qt::red);
}

}  // namespace testing_hvx
