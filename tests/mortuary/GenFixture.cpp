/*
 * Sets the scene for the generator tests: four branches, generator rows written straight to the
 * database, and a window with an operator logged in and the generator panel loaded. A test inserts
 * its rows, calls open(), which fills win and p, and then pick() on a listed row. p is taken from
 * win, so it must not be used once win is reset, until open() runs again.
 */
#include "GenFixture.h"

#include "platform/db/Db.h"

namespace testing_hvx {

void GenTest::SetUp() {
    AppTest::SetUp();
    givenBranches({QStringLiteral("Head Office"), QStringLiteral("Workshop"), QStringLiteral("Borelo"), QStringLiteral("Castry")});
}

void GenTest::TearDown() {
    win.reset();
    AppTest::TearDown();
}

qlonglong GenTest::givenGenerator(const QString& asset, const QString& branch, const QString& set) {
    db().exec(QStringLiteral("insert into generat (assetnr, branch, laststart) values (?, ?, '1970-01-01')"), {asset, branch});
    const qlonglong id = qlonglong(db().lastInsertId());
    if (!set.isEmpty()) db().exec(QStringLiteral("update generat set ") + set + QStringLiteral(" where tranid = ?"), {id});
    return id;
}

Operator GenTest::user(const QString& name, const QString& branch) {
    Operator o;
    o.name = name;
    o.code = name.left(4).toUpper() + QStringLiteral("1");
    o.branch = branch;
    return o;
}

GenPanel* GenTest::open(Operator o) {
    // Drops a user left by an earlier open(); names with the same first four letters share a code,
    // so the later replaces the earlier.
    db().exec(QStringLiteral("delete from users where Code = ?"), {o.code});
    givenOperator(o);
    win = makeWindow();
    login(*win, o.code, o.password);
    EXPECT_TRUE(win->session.loggedIn);
    p = win->get<GenPanel>();
    p->Messages2Click();
    return p;
}

void GenTest::pick(qlonglong generator) {
    // Row 0 is the heading.
    for (int r = 1; r < p->sg27->rowCount(); ++r)
        if (p->sg27->cell(0, r) == QString::number(generator)) {
            p->sg27SelectCell(1, r);
            return;
        }
    ADD_FAILURE() << "not listed: " << generator;
}

QString GenTest::col(qlonglong generator, const QString& column) {
    const db::Result r = db().query(QStringLiteral("select * from generat where tranid = ?"), {generator});
    return r.empty() ? QStringLiteral("<none>") : r.first().str(column);
}

qlonglong GenTest::count(const QString& sql, const db::Params& p) { return db().query(sql, p).first().value(0).toLongLong(); }

void GenTest::tick(QCheckBox* box, const std::function<void()>& handler) {
    // setChecked() emits no clicked(), so the handler is called by hand.
    box->setChecked(!box->isChecked());
    handler();
}

}  // namespace testing_hvx
