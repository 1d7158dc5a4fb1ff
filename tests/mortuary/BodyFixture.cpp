/*
 * Prepares the database rows and the logged-in window that the mortuary tests work on. SetUp pins
 * the clock and creates five branches, and the given helpers then insert rows with plain SQL, past
 * the program's own checks. open() logs an operator in and keeps the window in win and its body
 * register in p. The grid readers row, rowCells and tags go through p and so need open() first,
 * while col reads the table and shows what was really stored.
 */
#include "BodyFixture.h"

#include "platform/db/Db.h"
#include "platform/sysinfo/SysInfo.h"

namespace testing_hvx {

void BodyTest::SetUp() {
    AppTest::SetUp();
    sysinfo::setNow(QDateTime(QDate(2024, 6, 30), QTime(10, 15)));
    givenBranches({QStringLiteral("Head Office"), QStringLiteral("Finance"), QStringLiteral("Borelo"), QStringLiteral("Castry"),
                   QStringLiteral("Gorvik")});
    db().exec(QStringLiteral("update branch set funbr = 'Y' where branchname in ('Borelo', 'Castry', 'Gorvik')"));
}

void BodyTest::TearDown() {
    // The window goes before the clock and the base class are torn down; p is not reset and must
    // not be used after this.
    win.reset();
    sysinfo::setNow({});
    AppTest::TearDown();
}

qlonglong BodyTest::givenBody(const Given& g) {
    db().exec(QStringLiteral("insert into body (bodytag, name, idno, branch, inmort, scan1) values (?, ?, ?, ?, ?, '2024-06-20 08:30:00')"),
              {g.tag, g.name, g.idno, g.branch, g.inmort});
    // Read before the update below, which needs the id to reach this row alone even when its tag
    // is repeated.
    const qlonglong id = qlonglong(db().lastInsertId());
    // The text is pasted in as SQL, so it can also override what the insert wrote, such as "scan1
    // = null".
    if (!g.set.isEmpty()) db().exec(QStringLiteral("update body set ") + g.set + QStringLiteral(" where tranid = ?"), {id});
    return id;
}

void BodyTest::givenReceipt(const QString& tag, const QDate& recdate, const QString& recnr) {
    db().exec(QStringLiteral("insert into funrec (recnr, amount, recdate, datemod, mortno) values (?, '2500', ?, '2024-06-21 11:00:00', ?)"),
              {recnr, recdate, tag});
}

qlonglong BodyTest::givenMember(const QString& lidno, const QString& idno, const QString& status) {
    db().exec(QStringLiteral("insert into lededata (lidno, idno, status, branch) values (?, ?, ?, 'Borelo')"), {lidno, idno, status});
    return qlonglong(db().lastInsertId());
}

void BodyTest::givenDependant(const QString& lidno, const QString& idno, const QString& status) {
    db().exec(QStringLiteral("insert into afhank (lidno, idno, status) values (?, ?, ?)"), {lidno, idno, status});
}

qlonglong BodyTest::givenFuneral(const QString& decid, const QString& authno) {
    db().exec(QStringLiteral("insert into funeral (DecId, AuthNo, DecName, Branch) values (?, ?, 'Jan Smit', 'Borelo')"), {decid, authno});
    return qlonglong(db().lastInsertId());
}

Operator BodyTest::at(const QString& branch) {
    Operator o;
    o.branch = branch;
    // "Borelo" gives the code OPBOR1 and "Head Office" gives OPHEA1.
    o.code = QStringLiteral("OP") + branch.left(3).toUpper() + QLatin1Char('1');
    return o;
}

BodyMan* BodyTest::open(const Operator& o) {
    givenOperator(o);
    win = makeWindow();
    login(*win, o.code, o.password);
    // An ASSERT cannot be used in a function that returns a value, so a failed login is reported
    // and the steps below still run.
    EXPECT_TRUE(win->session.loggedIn);
    p = win->get<BodyMan>();
    p->BitBtn16Click();
    return p;
}

int BodyTest::row(const QString& tag) const {
    // Row 0 is skipped, which leaves 0 free to mean "not listed"; of a repeated tag the first row
    // wins.
    for (int r = 1; r < p->BG1->rowCount(); ++r)
        if (p->BG1->cell(0, r) == tag) return r;
    return 0;
}

QStringList BodyTest::rowCells(const QString& tag) const {
    QStringList out;
    const int r = row(tag);
    // A tag that is not listed gives fifteen empty strings, not an empty list.
    for (int c = 0; c < 15; ++c) out << (r ? p->BG1->cell(c, r) : QString());
    return out;
}

QStringList BodyTest::tags() const {
    QStringList out;
    for (int r = 1; r < p->BG1->rowCount(); ++r)
        if (!p->BG1->cell(0, r).isEmpty()) out << p->BG1->cell(0, r);
    return out;
}

QString BodyTest::col(qlonglong tranid, const QString& column) {
    const db::Result r = db().query(QStringLiteral("select * from body where tranid = ?"), {tranid});
    return r.empty() ? QStringLiteral("<none>") : r.first().str(column);
}

void BodyTest::pick(QComboBox* c, const QString& text) {
    c->setCurrentIndex(c->findText(text));
    // findText gives -1 for a text that is not in the list; an editable box still takes it as
    // typed text.
    if (c->isEditable()) c->setEditText(text);
}

}  // namespace testing_hvx
