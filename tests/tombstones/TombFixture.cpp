/*
 * Sets up the database, clock and logged-in window that the tombstone tests start from, and offers
 * helpers to add rows, type an order and read results. SetUp() stops the clock and stores branches
 * and stones; a test then adds its orders and calls open(), which logs in a new operator and
 * returns the panel. Rows are written straight to the database, so a test can start an order at
 * whatever stage it needs. The window is kept in win and is replaced by each open().
 */
#include "TombFixture.h"

#include "platform/sysinfo/SysInfo.h"

namespace testing_hvx {

void TombTest::SetUp() {
    AppTest::SetUp();
    // A fixed clock lets the tests compare stored dates and times with literal values.
    sysinfo::setNow(QDateTime(QDate(2026, 3, 31), QTime(10, 0)));
    givenBranches({QStringLiteral("Head Office"), QStringLiteral("Workshop"), QStringLiteral("Finance"), QStringLiteral("Borelo"),
                   QStringLiteral("Castry")});
    // Stones are priced in cents as the stock panel stores them.
    givenStock(QStringLiteral("ST003"), QStringLiteral("Granite headstone small"), 2, QStringLiteral("450000"));
    // Quantities differ from code to code, down to 0 for ST012, and tests count deductions from
    // them; a change here alters their expected figures.
    givenStock(QStringLiteral("ST010"), QStringLiteral("Granite headstone large"), 1, QStringLiteral("800000"));
    givenStock(QStringLiteral("ST012"), QStringLiteral("Marble book"), 0, QStringLiteral("620000"));
    givenStock(QStringLiteral("BA003"), QStringLiteral("Base 900 mm"), 5, QStringLiteral("80000"));
    givenStock(QStringLiteral("CU001"), QStringLiteral("Curbing granite 2 m"), 7, QStringLiteral("120000"));
    givenStock(QStringLiteral("LE001"), QStringLiteral("Ledger black"), 3, QStringLiteral("150000"));
}

void TombTest::TearDown() {
    // The window goes first, while the clock and whatever the base class set up are still in
    // place.
    win.reset();
    sysinfo::setNow({});
    AppTest::TearDown();
}

// Each call makes an operator of its own, with TOMB1, TOMB2 and so on as code, so a test can log
// in several times with different rights. An empty name becomes "Tomb Clerk" and the same number.
// The returned panel lives until the next open() or TearDown().
TombPan& TombTest::open(const QString& branch, const QString& rights, const QString& name) {
    Operator o;
    o.branch = branch;
    o.rights = rights;
    o.code = QStringLiteral("TOMB%1").arg(++operators_);
    o.name = name.isEmpty() ? QStringLiteral("Tomb Clerk %1").arg(operators_) : name;
    givenOperator(o);
    win = makeWindow();
    login(*win, o.code, o.password);
    EXPECT_TRUE(win->session.loggedIn);
    auto* t = win->get<TombPan>();
    t->TombStClick();
    return *t;
}

// Inserts an order from defaults that describe a claimed order with no later step taken, and
// returns its tranid. The text "<null>" stands for NULL, so it cannot be stored as a value.
qlonglong TombTest::givenOrder(const QHash<QString, QString>& cols) {
    QHash<QString, QString> v = {{QStringLiteral("Deceased"), QStringLiteral("Order %1").arg(operators_)},
                                 {QStringLiteral("Branch"), QStringLiteral("Borelo")},
                                 {QStringLiteral("StoneNr"), QStringLiteral("ST003")},
                                 {QStringLiteral("Destination"), QStringLiteral("Erection")},
                                 {QStringLiteral("Claimed"), QStringLiteral("Clerk One")},
                                 {QStringLiteral("AuthName"), QStringLiteral("None")},
                                 {QStringLiteral("StoneCut"), QStringLiteral("None")},
                                 {QStringLiteral("Stonedone"), QStringLiteral("None")},
                                 {QStringLiteral("transname"), QStringLiteral("None")},
                                 {QStringLiteral("StoneErect"), QStringLiteral("None")},
                                 {QStringLiteral("InvAmount"), QStringLiteral("5200")}};
    // Keys are compared by case, so a column must be spelled as above to replace its default; an
    // unlisted one is added to the insert.
    for (auto it = cols.begin(); it != cols.end(); ++it) v[it.key()] = it.value();
    QStringList names, marks;
    db::Params p;
    // A QHash has no fixed order, so names, marks and values are filled in one pass to keep them
    // matching.
    for (auto it = v.begin(); it != v.end(); ++it) {
        names << QLatin1Char('`') + it.key() + QLatin1Char('`');
        marks << QStringLiteral("?");
        p << (it.value() == QLatin1String("<null>") ? db::Value() : db::Value(it.value()));
    }
    db().exec(QStringLiteral("insert into tombstone (") + names.join(QLatin1Char(',')) + QStringLiteral(") values (") +
                  marks.join(QLatin1Char(',')) + QLatin1Char(')'),
              p);
    return qlonglong(db().lastInsertId());
}

void TombTest::givenStock(const QString& code, const QString& description, int onHand, const QString& sellCents, const QString& branch) {
    db().exec(QStringLiteral("insert into stock (StockCode, Branch, Description, OnHand, SellPrice) values (?, ?, ?, ?, ?)"),
              {code, branch, description, onHand, sellCents});
}

void TombTest::givenAuth(const QString& authno, const QString& used, const QString& comment) {
    db().exec(QStringLiteral("insert into tombauth (authno, username, dateauth, authcomm, used) values (?, 'Manager', now(), ?, ?)"),
              {authno, comment, used});
}

QString TombTest::one(const QString& sql, const db::Params& p) {
    const db::Result r = db().query(sql, p);
    return r.empty() ? QStringLiteral("<none>") : r.first().value(0).toString();
}

// Fills in the form for a new order with the given stone code. The Exit and Change handlers are
// called by hand straight after their fields, as setting a text moves no focus.
void TombTest::typeCashSale(TombPan& t, const QString& stone) {
    t.NewStoneClick();
    t.Deceased->setText(QStringLiteral("Thandi Mokoena"));
    t.DecId->setText(QStringLiteral("5501015800089"));
    t.BranchClaim->setText(QStringLiteral("BC-77"));
    t.BranchRef->setText(QStringLiteral("REF-9"));
    ui::choose(t.StoneBranch, QStringLiteral("Borelo"));
    t.StoneNr->setText(stone);
    t.StoneNrExit();
    ui::choose(t.StoneDest, QStringLiteral("Erection"));
    t.StoneDestChange();
    ui::choose(t.combobox114, QStringLiteral("Private"));
    t.combobox114Change();
    ui::choose(t.GraveClean, QStringLiteral("Family"));
    ui::choose(t.GraveCover, QStringLiteral("Concrete"));
    t.ErectAddr->setText(QStringLiteral("Plot 14, West Park"));
    t.ArrangeName->setText(QStringLiteral("Lerato Mokoena"));
    t.ArrangeTel->setText(QStringLiteral("0115550101"));
    t.Purchaser->setText(QStringLiteral("Sipho Mokoena"));
    t.PurTelW->setText(QStringLiteral("0115550102"));
    t.PurTelH->setText(QStringLiteral("0115550103"));
    t.PurTelC->setText(QStringLiteral("0821234567"));
    ui::choose(t.combobox117, QStringLiteral("Base 900 mm"));
    t.combobox117Exit();
    t.Edit498->setText(QStringLiteral("150"));
    t.RoadAcc->setText(QStringLiteral("Tar road"));
    t.OdoEst->setText(QStringLiteral("42"));
    t.StoneName->setText(QStringLiteral("Thandi Mokoena"));
    t.StoneMess->setText(QStringLiteral("Forever in our hearts"));
    t.StoneMessChange();
    t.Edit494Exit();
}

// Skips the heading row and rows whose first cell is empty, so an entry's place in the result need
// not be its grid row.
QStringList TombTest::column(const ui::StringGrid& g, int col) {
    QStringList out;
    for (int r = 1; r < g.rowCount(); ++r)
        if (!g.cell(0, r).isEmpty()) out << g.cell(col, r);
    return out;
}

}  // namespace testing_hvx
