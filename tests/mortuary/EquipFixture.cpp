/*
 * Sets up the branches and logs an operator in for the equipment tests, and gives them short
 * database queries and combo box choices. SetUp creates the branches first, then a test logs in,
 * which fills win. TearDown drops the window before it resets the clock and the base.
 */
#include "EquipFixture.h"

#include "platform/sysinfo/SysInfo.h"

namespace testing_hvx {

void EquipTest::SetUp() {
    AppTest::SetUp();
    givenBranches({QStringLiteral("Head Office"), QStringLiteral("Workshop"), QStringLiteral("Borelo"), QStringLiteral("Castry"),
                   QStringLiteral("Finance")});
}

void EquipTest::TearDown() {
    win.reset();
    sysinfo::setNow({});
    AppTest::TearDown();
}

MainWindow& EquipTest::logIn(const QString& branch, const QString& folder) {
    Operator o;
    o.branch = branch;
    o.code = QStringLiteral("OPER%1").arg(++operators_);   // each login its own operator
    givenOperator(o);
    win = makeWindow(folder);
    login(*win, o.code, o.password);
    EXPECT_TRUE(win->session.loggedIn);
    return *win;
}

qlonglong EquipTest::count(const QString& sql, const db::Params& p) { return db().query(sql, p).first().value(0).toLongLong(); }

QString EquipTest::one(const QString& sql, const db::Params& p) {
    const db::Result r = db().query(sql, p);
    return r.empty() ? QStringLiteral("<none>") : r.first().value(0).toString();
}

void EquipTest::pick(QComboBox* c, const QString& text) {
    // A text that is not in the list gives index -1 and clears the choice; an editable box still
    // receives the text.
    c->setCurrentIndex(c->findText(text));
    if (c->isEditable()) c->setEditText(text);
}

}  // namespace testing_hvx
