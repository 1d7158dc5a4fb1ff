/*
 * Extends the stock set-up for stocktakes: adds the count markers once the branches exist, logs
 * operators in and keeps pointers to the two panels, and turns query rows into text for
 * comparison.
 */
#include "StocktakeFixture.h"

#include "platform/db/Db.h"
#include "stock/Stocktakes.h"

namespace testing_hvx {

void CountingTest::SetUp() {
    StockTest::SetUp();
    stock::stocktake::addCountMarkers(db());
}

void CountingTest::logIn(const Operator& o) {
    givenOperator(o);
    win = makeWindow();
    login(*win, o.code, o.password);
    // On a failed login this returns from logIn alone, before the panel pointers are set.
    ASSERT_TRUE(win->session.loggedIn);
    take = win->get<StocktakePanel>();
    trans = win->get<StockTransPanel>();
}

Operator CountingTest::at(const QString& branch, const QString& code, const QString& name) {
    Operator o;
    o.branch = branch;
    o.code = code;
    o.name = name;
    return o;
}

QStringList CountingTest::rows(const QString& sql, const db::Params& p) {
    QStringList out;
    for (const db::Row& r : db().query(sql, p)) {
        QStringList cells;
        for (int i = 0; i < r.size(); ++i) cells << r.value(i).toString();
        out << cells.join(QLatin1Char('|'));
    }
    return out;
}

}  // namespace testing_hvx
