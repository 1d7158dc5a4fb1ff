/*
 * Prepares a database, a recording printer and a logged-in window for tests of order requests and
 * assets. SetUp puts known values in place on top of the stock fixture, and TearDown undoes the
 * process-wide ones. openOrders and openAssets drive the real panels, while givenOrder goes
 * straight to stock::orders with a session built by sessionOf. The panel pointers p and a belong
 * to the window in win, so they hold good only until the next openOrders or win.reset().
 */
#include "OrdersFixture.h"

#include <QtGui/QAction>

#include "platform/db/Db.h"
#include "platform/sysinfo/SysInfo.h"

namespace testing_hvx {

void OrdersTest::SetUp() {
    StockTest::SetUp();
    // The fleet's vehicle register, as far as the capture reads it.
    db().exec(QStringLiteral("create table if not exists vehicle (tranid bigint not null auto_increment, regnr varchar(20) null, "
                             "available varchar(2) null, primary key (tranid))"));
    db().exec(QStringLiteral("delete from vehicle"));
    // A fixed counter lets tests expect exact numbers: the first order authorised gets 41.
    db().exec(QStringLiteral("update branch set nextord = 41 where branchname = 'Head Office'"));
    oldReports_ = qgetenv("HVX_REPORTS");
    reports_ = std::make_unique<QTemporaryDir>();
    qputenv("HVX_REPORTS", reports_->path().toLocal8Bit());
    print::setPrinterListForTests(QStringList{QStringLiteral("Receipt"), QStringLiteral("Report")}, QStringLiteral("Receipt"));
    print::forgetChosenPrinter();
    rec = std::make_unique<print::Recorder>();
}

void OrdersTest::TearDown() {
    rec.reset();
    win.reset();
    print::forgetChosenPrinter();
    print::setPrinterListForTests(std::nullopt);
    // qgetenv returns an empty array for an unset variable, so an empty value and an unset one are
    // both restored as unset.
    if (oldReports_.isEmpty()) qunsetenv("HVX_REPORTS");
    else qputenv("HVX_REPORTS", oldReports_);
    StockTest::TearDown();
}

Operator OrdersTest::person(const QString& code, const QString& name, const QString& branch) {
    Operator o;
    o.code = code;
    o.name = name;
    o.branch = branch;
    return o;
}

Session OrdersTest::sessionOf(const Operator& o) const {
    Session s;
    s.UserName = o.name;
    s.UserBranch = o.branch;
    // The rights are copied into the closure, so the session may outlive the operator it was made
    // from.
    s.storedRights = [r = o.rights] { return r; };
    return s;
}

OrderPan* OrdersTest::openOrders(const Operator& o) {
    win.reset();
    db().exec(QStringLiteral("update users set LoggedOn = 'N'"));
    // An operator is stored once per code; a second call with the same code but other rights keeps
    // the stored row.
    if (db().query(QStringLiteral("select tranid from users where Code = ?"), {o.code}).empty()) givenOperator(o);
    win = makeWindow();
    login(*win, o.code, o.password);
    EXPECT_TRUE(win->session.loggedIn);
    win->session.PrintSpaceRec = 30;
    p = win->get<OrderPan>();
    a = win->get<AssetMan>();
    p->BitBtn17Click();
    return p;
}

AssetMan* OrdersTest::openAssets(const Operator& o) {
    openOrders(o);
    p->hide();
    a->BitBtn15Click();
    return a;
}

stock::orders::Line OrdersTest::line(const QString& item, const QString& quantity, const QString& price, const QString& vehicle, const QString& km) {
    stock::orders::Line l;
    l.item = item;
    l.quantity = quantity;
    l.price = price;
    l.vehicle = vehicle;
    l.km = km;
    return l;
}

qlonglong OrdersTest::givenOrder(const Operator& from, const QString& to, std::vector<stock::orders::Line> lines, const QString& company) {
    stock::orders::NewOrder n;
    n.to = to;
    n.company = company;
    n.date = sysinfo::today();
    n.quoteValid = sysinfo::today().addDays(30);
    n.lines = std::move(lines);
    const auto made = stock::orders::create(db(), sessionOf(from), n);
    // A refusal marks the test failed but does not stop it, so the key is returned either way.
    EXPECT_TRUE(made.refusal.isEmpty()) << made.refusal.toStdString();
    return made.key;
}

db::Row OrdersTest::orderRow(qlonglong tranid) { return db().query(QStringLiteral("select * from orders where tranid = ?"), {tranid}).first(); }

qlonglong OrdersTest::nextord() {
    return db().query(QStringLiteral("select nextord from branch where branchname = 'Head Office'")).first().toInt(u"nextord");
}

QString OrdersTest::snapshotOrders() {
    QStringList out;
    for (const db::Row& r : db().query(QStringLiteral("select * from orders order by tranid"))) {
        QStringList cells;
        for (int i = 0; i < r.size(); ++i) cells << r.value(i).toString();
        out << cells.join(QLatin1Char('|'));
    }
    return out.join(QLatin1Char('\n')) + QStringLiteral("\nnextord ") + QString::number(nextord());
}

void OrdersTest::choose(qlonglong tranid) {
    // Row 0 is skipped, and cell() takes the column before the row.
    for (int r = 1; r < p->SG5->rowCount(); ++r)
        if (p->SG5->cell(7, r) == QString::number(tranid)) return p->SG5SelectCell(0, r);
    ADD_FAILURE() << "order " << tranid << " is not listed";
}

}  // namespace testing_hvx
