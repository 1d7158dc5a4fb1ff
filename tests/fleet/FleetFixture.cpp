/*
 * Puts the branches into the database, then logs an operator in on a new window and opens the
 * vehicle register for the tests built on it. SetUp has to run before open(), and open() before
 * load(), which works on the panel that open() left in p. The vehicle helpers go straight to the
 * database, so they show what is stored and not what a form displays.
 */
#include "FleetFixture.h"

#include "platform/db/Db.h"

namespace testing_hvx {

void FleetTest::SetUp() {
    AppTest::SetUp();
    givenBranches({QStringLiteral("Head Office"), QStringLiteral("Finance"), QStringLiteral("Workshop"), QStringLiteral("Borelo"),
                   QStringLiteral("Castry")});
}

void FleetTest::TearDown() {
    // The window goes first, while what the base fixture set up for it still exists.
    win.reset();
    AppTest::TearDown();
}

qlonglong FleetTest::givenVehicle(const QString& regnr, const QString& branch, const QString& set) {
    db().exec(QStringLiteral("insert into vehicle (regnr, branch, available, funeral, type, description, odometer, nextserv, tyreord, servord) "
                             "values (?, ?, 'Y', 'Y', '2 X 4', 'Hearse', '10000', '15000', ' ', ' ')"),
              {regnr, branch});
    const qlonglong id = qlonglong(db().lastInsertId());
    // set is joined into the statement as SQL, so it must be a valid list of assignments.
    if (!set.isEmpty()) db().exec(QStringLiteral("update vehicle set ") + set + QStringLiteral(" where tranid = ?"), {id});
    return id;
}

Operator FleetTest::headOffice() {
    Operator o;
    o.branch = QStringLiteral("Head Office");
    return o;
}

VehiclePan* FleetTest::open(Operator o) {
    givenOperator(o);
    win = makeWindow();
    login(*win, o.code, o.password);
    EXPECT_TRUE(win->session.loggedIn);
    p = win->get<VehiclePan>();
    p->Vehicles1Click();
    return p;
}

void FleetTest::load(const QString& regnr) {
    for (int r = 1; r < p->VehGrid->rowCount(); ++r)
        if (p->VehGrid->cell(0, r) == regnr) {
            p->VehGridSelectCell(0, r);
            return;
        }
    ADD_FAILURE() << "not listed: " << regnr.toStdString();
}

QString FleetTest::col(const QString& regnr, const QString& column) {
    const db::Result r = db().query(QStringLiteral("select * from vehicle where regnr = ?"), {regnr});
    return r.empty() ? QStringLiteral("<none>") : r.first().str(column);
}

QDate FleetTest::day(const QString& regnr, const QString& column) {
    const db::Result r = db().query(QStringLiteral("select * from vehicle where regnr = ?"), {regnr});
    return r.empty() ? QDate() : r.first().date(column);
}

qlonglong FleetTest::count(const QString& sql, const db::Params& p) { return db().query(sql, p).first().value(0).toLongLong(); }

void FleetTest::pick(QComboBox* c, const QString& text) {
    // findText gives -1 for a text not listed, which clears the selection; an editable box still
    // takes the text itself.
    c->setCurrentIndex(c->findText(text));
    if (c->isEditable()) c->setEditText(text);
}

}  // namespace testing_hvx
