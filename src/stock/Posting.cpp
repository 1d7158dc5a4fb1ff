/*
 * Stock changes travel as one JSON array: each line becomes an object, a single call hands the
 * array to a stored procedure, and the answers come back in the order of the lines. The rest looks
 * up stock rows and serial items, marks an item used and adds the row of a special order. These
 * functions work on the caller's connection, and only the special order opens a save of its own.
 * The service at the end offers the same functions through StockApi and passes on the session's
 * user name where a user is recorded.
 */
#include "stock/Posting.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QRegularExpression>
#include <stdexcept>

#include "platform/db/Db.h"
#include "shared/Counters.h"
#include "shared/Session.h"
#include "shared/StockPrices.h"

namespace stock {

namespace {

// Builds the object the procedure reads for one line. Optional parts are left out rather than sent
// empty, so the procedure can tell "not given" from a value.
QJsonObject lineJson(const Line& l) {
    QJsonObject o;
    o.insert(QStringLiteral("by"), l.by == By::Code ? QStringLiteral("c") : l.by == By::Description ? QStringLiteral("d") : QStringLiteral("t"));
    o.insert(QStringLiteral("key"), l.key);
    o.insert(QStringLiteral("branch"), l.branch);
    o.insert(QStringLiteral("change"), l.change);
    if (l.count) o.insert(QStringLiteral("count"), *l.count);
    if (l.journal) {
        const Journal& j = *l.journal;
        // A line with a count and no amount sends no amount key. Without a count the key is sent
        // even when its text is empty.
        if (!l.count || !j.amount.isEmpty()) o.insert(QStringLiteral("amount"), j.amount);
        o.insert(QStringLiteral("reason"), j.reason);
        if (j.date.isValid()) o.insert(QStringLiteral("date"), j.date.toString(QStringLiteral("yyyy-MM-dd")));
        // Absent keys stay NULL in the row, as the writers that do not name them leave them.
        auto optional = [&o](const char* key, const QString& v) {
            if (!v.isEmpty()) o.insert(QString::fromLatin1(key), v);
        };
        optional("receipt", j.receipt);
        optional("ctnr", j.ctnr);
        optional("purord", j.purord);
        optional("pastnr", j.pastnr);
        // The kilometres go along only with a registration; vehkm without vehreg is dropped.
        if (!j.vehreg.isEmpty()) {
            o.insert(QStringLiteral("vehreg"), j.vehreg);
            o.insert(QStringLiteral("vehkm"), j.vehkm);
        }
    }
    if (!l.newItems.isEmpty()) o.insert(QStringLiteral("newItems"), QJsonArray::fromStringList(l.newItems));
    // itemUsed and itemTo describe what happens to the serial item, so they are sent only when an
    // item is named.
    if (!l.item.isEmpty()) {
        o.insert(QStringLiteral("item"), l.item);
        if (l.itemUsed) o.insert(QStringLiteral("itemUsed"), *l.itemUsed);
        if (!l.itemTo.isEmpty()) o.insert(QStringLiteral("itemTo"), l.itemTo);
    }
    // Three cases: no value sends no key, a null string sends JSON null, and any other text, even
    // an empty one, is sent as it is.
    if (l.canuse) o.insert(QStringLiteral("canuse"), l.canuse->isNull() ? QJsonValue() : QJsonValue(*l.canuse));
    return o;
}

// Goes through a variant so that 12 and "12" both give 12. JSON null gives 0, so a caller that
// must tell null from 0 has to test for it first.
qlonglong number(const QJsonValue& v) { return v.toVariant().toLongLong(); }

// Returns the condition and appends its values to p in the order of the question marks, so p must
// hold nothing that belongs after them. An empty branch searches every branch; a search by key
// ignores the branch, as tranid alone names the row.
QString whereOf(const Find& f, db::Params& p) {
    QString where;
    switch (f.by) {
    case By::Code: where = QStringLiteral("StockCode = ?"); break;
    case By::Description: where = QStringLiteral("Description = ?"); break;
    case By::Key: where = QStringLiteral("tranid = ?"); break;
    }
    p << f.key;
    if (!f.branch.isEmpty() && f.by != By::Key) {
        where += QStringLiteral(" and Branch = ?");
        p << f.branch;
    }
    return where;
}

}  // namespace

// With no values of the caller's own, an empty list of lines returns at once without calling the
// procedure.
std::vector<Posted> post(db::Connection& c, const QString& user, const std::vector<Line>& lines) {
    return postAfter(c, user, QStringLiteral("stock_post"), {}, lines);
}

// Calls the procedure with the caller's values first, then the user, then the JSON text. A
// procedure used here must therefore take those two as its last parameters and return a row whose
// "posted" column holds one answer per line.
std::vector<Posted> postAfter(db::Connection& c, const QString& user, const QString& procedure, const db::Params& values,
                              const std::vector<Line>& lines) {
    std::vector<Posted> out;
    // Nothing to post and no row of the caller's to write.
    if (lines.empty() && values.isEmpty()) return out;
    static const QRegularExpression name(QStringLiteral("^[a-z_][a-z0-9_]*$"));
    // A placeholder cannot stand for a procedure name, so the name is joined into the statement
    // and has to match the pattern first.
    if (!name.match(procedure).hasMatch()) throw std::invalid_argument("stock posting: not a procedure name: " + procedure.toStdString());
    QJsonArray all;
    for (const Line& l : lines) all.append(lineJson(l));
    db::Params p = values;
    p << user << QString::fromUtf8(QJsonDocument(all).toJson(QJsonDocument::Compact));
    QString marks;
    // One mark per parameter: three values of the caller's plus user and JSON give "?, ?, ?, ?,
    // ?".
    for (int i = 0; i < p.size(); ++i) marks += i ? QStringLiteral(", ?") : QStringLiteral("?");
    const auto r = c.query(QStringLiteral("call `") + procedure + QStringLiteral("`(") + marks + QStringLiteral(")"), p);
    const QJsonArray answers = r.empty() ? QJsonArray() : QJsonDocument::fromJson(r.first().str(u"posted").toUtf8()).array();
    // Answers are paired with lines by position alone, so a different number cannot be assigned
    // and is thrown as an error. Text that does not parse as a JSON array counts as no answers.
    // With values but no lines, no answers are expected and an empty result passes.
    if (answers.size() != int(lines.size())) throw db::Error(0, QStringLiteral("The database gave no answer for every stock line posted, so nothing was posted."));
    for (int i = 0; i < answers.size(); ++i) {
        const QJsonObject a = answers[i].toObject();
        Posted p;
        // A null tranid is the answer for a line whose row was not found; tranid then reads 0.
        p.found = !a.value(QStringLiteral("tranid")).isNull();
        p.tranid = number(a.value(QStringLiteral("tranid")));
        p.code = a.value(QStringLiteral("code")).toString();
        p.branch = a.value(QStringLiteral("branch")).toString();
        // Null counts as moved, so a line without a serial item does not look like a failed one.
        // An answer of 0 gives false.
        p.itemMoved = a.value(QStringLiteral("itemok")).isNull() || number(a.value(QStringLiteral("itemok"))) == 1;
        p.onHand = int(number(a.value(QStringLiteral("onhand"))));
        p.change = int(number(a.value(QStringLiteral("change"))));
        out.push_back(p);
    }
    return out;
}

// Lists the unused serial items of one code or description, lowest tranid first. Unlike in
// whereOf, the branch is always part of the condition, so an empty one does not widen the search.
QStringList freeItems(db::Connection& c, const Find& f) {
    QStringList out;
    const QString col = f.by == By::Description ? QStringLiteral("description") : QStringLiteral("stockcode");
    for (const db::Row& r : c.query(QStringLiteral("select itemnr from stockitem where ") + col +
                                        QStringLiteral(" = ? and branch = ? and used is null order by tranid"),
                                    {f.key, f.branch}))
        out << r.str(u"itemnr");
    return out;
}

// The test for "used is null" sits in the update itself, so when two users take the same item only
// one changes a row and gets true. The limit keeps a duplicated item number from being used up
// twice in one call.
bool useItem(db::Connection& c, const QString& itemnr, const QString& branch, const QString& used) {
    return c.exec(QStringLiteral("update stockitem set used = ? where itemnr = ? and branch = ? and used is null "
                                 "order by tranid limit 1"),
                  {used, itemnr, branch}) == 1;
}

namespace {
// rowOf reads these columns by name, so a column added there must be added here too.
const QString kRowColumns = QStringLiteral("tranid, StockCode, Branch, Description, OnHand, BuyPrice, SellPrice, specsell, "
                                           "minsell, maxsell, built, canuse, barcode");

// Prices stay the stored texts, because their unit depends on column and code. canuseNull keeps a
// NULL apart from an empty text.
Row rowOf(const db::Row& r) {
    Row o;
    o.tranid = r.toInt(u"tranid");
    o.code = r.str(u"StockCode");
    o.branch = r.str(u"Branch");
    o.description = r.str(u"Description");
    o.onHand = int(r.toInt(u"OnHand"));
    o.buyPrice = r.str(u"BuyPrice");
    o.sellPrice = r.str(u"SellPrice");
    o.specsell = r.str(u"specsell");
    o.minsell = r.str(u"minsell");
    o.maxsell = r.str(u"maxsell");
    o.built = r.str(u"built");
    o.canuse = r.str(u"canuse");
    o.canuseNull = r.isNull(u"canuse");
    o.barcode = r.str(u"barcode");
    return o;
}
}  // namespace

// When several rows match, the one with the lowest tranid is returned, so repeated look-ups agree.
std::optional<Row> find(db::Connection& c, const Find& f) {
    db::Params p;
    const QString where = whereOf(f, p);
    const auto rows = c.query(QStringLiteral("select ") + kRowColumns + QStringLiteral(" from stock where ") + where +
                                  QStringLiteral(" order by tranid limit 1"),
                              p);
    if (rows.empty()) return std::nullopt;
    return rowOf(rows.first());
}

// One statement joins the prefixes with "or", so a row that matches two of them comes back once.
// No prefixes return early, since the condition would be empty. Escaping makes a % or _ in a
// prefix stand for itself.
std::vector<Row> rowsByCodePrefixes(db::Connection& c, const QStringList& prefixes) {
    std::vector<Row> out;
    if (prefixes.isEmpty()) return out;
    QStringList likes;
    db::Params p;
    for (const QString& prefix : prefixes) {
        likes << QStringLiteral("StockCode like ?");
        p << db::likeEscape(prefix) + QLatin1Char('%');
    }
    for (const db::Row& r : c.query(QStringLiteral("select ") + kRowColumns + QStringLiteral(" from stock where ") +
                                        likes.join(QStringLiteral(" or ")) + QStringLiteral(" order by StockCode, tranid"),
                                    p))
        out.push_back(rowOf(r));
    return out;
}

// Taking the number and inserting the row belong to one save. With number 17 and 450000 cents the
// row gets code CFSP17, description "Special Order 17", and 4500.00 as both lower and upper limit.
QString addSpecialOrder(db::Connection& c, const QString& user, const QString& branch, qint64 priceCents) {
    return db::inSave(c, [&] {
        const auto n = counters::takeSystemWide(c, QStringLiteral("specialord"));
        if (!n) throw db::Error(0, QStringLiteral("No branch row holds the special-order counter, so the special order was not added."));
        const QString code = QStringLiteral("CFSP") + QString::number(*n);
        const auto sell = stockprice::stored(stockprice::Column::Sell, code, priceCents);
        // The stored form has no room for odd cents, so such a price is thrown out before the
        // insert.
        if (!sell) throw std::invalid_argument("special order: a coffin's price must be whole rands");
        // The limits are rands with two decimals, as the arrangement reads them.
        const QString limit = QStringLiteral("%1.%2").arg(priceCents / 100).arg(priceCents % 100, 2, 10, QLatin1Char('0'));
        c.exec(QStringLiteral("insert into stock (OnHand, Creator, Branch, built, SellPrice, StockCode, minsell, maxsell, Description) "
                              "values (1, ?, ?, 'N', ?, ?, ?, ?, ?)"),
               {user, branch, *sell, code, limit, limit, QStringLiteral("Special Order ") + QString::number(*n)});
        return code;
    });
}

namespace {
class Service : public StockApi {
public:
    std::vector<Posted> post(db::Connection& c, const Session& s, const std::vector<Line>& lines) override {
        return stock::post(c, s.UserName, lines);
    }
    std::vector<Posted> postAfter(db::Connection& c, const Session& s, const QString& procedure, const QVector<QVariant>& values,
                                  const std::vector<Line>& lines) override {
        return stock::postAfter(c, s.UserName, procedure, values, lines);
    }
    QStringList freeItems(db::Connection& c, const Find& f) override { return stock::freeItems(c, f); }
    bool useItem(db::Connection& c, const QString& itemnr, const QString& branch, const QString& used) override {
        return stock::useItem(c, itemnr, branch, used);
    }
    std::optional<Row> find(db::Connection& c, const Find& f) override { return stock::find(c, f); }
    QString addSpecialOrder(db::Connection& c, const Session& s, const QString& branch, qint64 priceCents) override {
        return stock::addSpecialOrder(c, s.UserName, branch, priceCents);
    }
    bool orderForVehicle(Shell& w, const QString& regnr, qlonglong damage, std::function<void(const VehicleOrder&)> saved) override {
        return stock::orderForVehicle(w, regnr, damage, std::move(saved));
    }
    // Descriptions are not made unique: a code held by several branches gives one entry per row.
    QStringList descriptionsByCode(db::Connection& c, const QString& codePrefix) override {
        QStringList out;
        for (const db::Row& r : c.query(QStringLiteral("select Description from stock where StockCode like ? order by tranid"),
                                        {db::likeEscape(codePrefix) + QLatin1Char('%')}))
            out << r.str(u"Description");
        return out;
    }
    std::vector<Row> rowsByCodePrefixes(db::Connection& c, const QStringList& prefixes) override {
        return stock::rowsByCodePrefixes(c, prefixes);
    }
};
}  // namespace

// Built at the first call and kept until the program ends. It has no fields, so callers share it
// without owning it.
StockApi& api() {
    static Service service;
    return service;
}

}  // namespace stock
