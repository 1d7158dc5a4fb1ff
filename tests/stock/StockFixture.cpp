/*
 * Puts test rows straight into the stock tables through the test's own connection, then logs an
 * operator in through a real window and leaves the stock panel open. Branches come first, in
 * SetUp; stock rows have to precede the serial items copied from them. The window and the panel
 * pointer set by open() are shared with the tests derived from it.
 */
#include "StockFixture.h"

#include "platform/db/Db.h"

namespace testing_hvx {

void StockTest::SetUp() {
    AppTest::SetUp();
    givenBranches({QStringLiteral("Head Office"), QStringLiteral("Finance"), QStringLiteral("Workshop"), QStringLiteral("Borelo"),
                   QStringLiteral("Castry")});
}

void StockTest::TearDown() {
    // The window goes before the base class takes down what it was running on.
    win.reset();
    AppTest::TearDown();
}

void StockTest::givenStock(const QString& code, const QString& branch, const QString& description, int onHand, const QString& buy,
                           const QString& sell) {
    db().exec(QStringLiteral("insert into stock (StockCode, Branch, Description, OnHand, BuyPrice, SellPrice) values (?, ?, ?, ?, ?, ?)"),
              {code, branch, description, onHand, buy, sell});
}

void StockTest::givenItems(const QString& code, const QString& branch, const QStringList& numbers) {
    // Each item copies its description and branch from the stock row. If that row is missing, the
    // select is empty and nothing is inserted, without an error.
    for (const QString& n : numbers)
        db().exec(QStringLiteral("insert into stockitem (stockcode, description, itemnr, daterec, branch) "
                                 "select StockCode, Description, ?, current_timestamp, Branch from stock "
                                 "where StockCode = ? and Branch = ? limit 1"),
                  {n, code, branch});
}

StockMain* StockTest::open(const Operator& o) {
    givenOperator(o);
    win = makeWindow();
    login(*win, o.code, o.password);
    EXPECT_TRUE(win->session.loggedIn);
    s = win->get<StockMain>();
    win->action(QStringLiteral("ShowAll1"))->trigger();
    return s;
}

// A text not in the list gives index -1, which clears the choice instead of failing.
void StockTest::pick(QComboBox* c, const QString& text) { c->setCurrentIndex(c->findText(text)); }

int StockTest::onHand(const QString& code, const QString& branch) {
    return int(db().query(QStringLiteral("select OnHand from stock where StockCode = ? and Branch = ?"), {code, branch}).first().toInt(u"OnHand"));
}

qlonglong StockTest::count(const QString& sql, const db::Params& p) { return db().query(sql, p).first().value(0).toLongLong(); }

QString StockTest::snapshot() {
    QStringList out;
    // Ordering by tranid keeps two snapshots of unchanged tables equal, as SQL promises no order
    // otherwise.
    for (const char* t : {"stock", "stockitem", "stockmove", "stockbuilt"})
        for (const db::Row& r : db().query(QStringLiteral("select * from %1 order by tranid").arg(QString::fromLatin1(t)))) {
            QStringList cells;
            for (int i = 0; i < r.size(); ++i) cells << r.value(i).toString();
            out << QString::fromLatin1(t) + QLatin1Char(':') + cells.join(QLatin1Char('|'));
        }
    return out.join(QLatin1Char('\n'));
}

Operator withRights(std::initializer_list<int> positions, const QString& branch) {
    Operator o;
    o.branch = branch;
    // Positions count from 1 and the string from 0, so right 18 is at index 17. The three stock
    // rights are cleared first: {18} leaves 17 and 19 refused, and all other rights keep the
    // operator's default.
    for (int stockRight : {17, 18, 19}) o.rights[stockRight - 1] = QLatin1Char('0');
    for (int p : positions) o.rights[p - 1] = QLatin1Char('1');
    return o;
}

}  // namespace testing_hvx
