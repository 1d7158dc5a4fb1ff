/*
 * Reads and writes the stock tables for lists, new items, bookings, transfers, bills, prices and
 * the inventory import. The writing functions check the operator's right first or after simple
 * input checks, then do their work inside db::inSave. Changes of quantity by booking, transfer and
 * import are described as Line values and go through post, which reports a Posted for each. A
 * Refused thrown in a save undoes it and returns as the refusal text, so results count only when
 * that text is empty. Bills and prices also go through edits, which weighs what was loaded and
 * entered against what is on file.
 */
#include "stock/Saves.h"

#include <QtCore/QFileInfo>
#include <QtCore/QHash>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <algorithm>

#include "platform/db/Db.h"
#include "platform/db/NotEditors.h"
#include "platform/ui/Ui.h"
#include "shared/Session.h"
#include "stock/Posting.h"

namespace stock {

QString text::itemGone(const QString& item, const QString& branch) {
    return QStringLiteral("Item Nr %1 is no longer in stock at %2 !").arg(item, branch);
}

namespace {

// Leaves a save's transaction with its refusal: nothing it wrote stays.
struct Refused {
    QString why;
};

// An empty text means the save went through, so a Refused must carry words or it would read as
// success. Other exceptions pass on to the caller. Values that fn set through its captures before
// throwing are not taken back.
template <class F>
QString refusable(db::Connection& c, F&& fn) {
    try {
        db::inSave(c, std::forward<F>(fn));
        return {};
    } catch (const Refused& r) {
        return r.why;
    }
}

// Ends with a space because each list appends its own where or order by clause.
const QString kListColumns = QStringLiteral("select StockCode, Description, OnHand, minstock, Branch, BuyPrice, SellPrice, minfloor from stock ");

// The list's rows as they arrive; a row without a code is left out.
void streamList(db::Connection& c, ui::StringGrid& g, const QString& sql, const db::Params& p, bool withFloor, int minRows) {
    using stockprice::Column;
    // A price cannot be shown from its column alone: the unit depends on the row's stock code, so
    // both are read together.
    const auto price = [](Column column, const char16_t* name) {
        return ui::computed([column, name](const db::Row& r) { return showStored(column, r.str(u"StockCode"), r.str(name)); });
    };
    std::vector<ui::Show> shows = {ui::text(QStringLiteral("StockCode")), ui::text(QStringLiteral("Description")), ui::text(QStringLiteral("OnHand")),
                                   ui::text(QStringLiteral("minstock")), ui::text(QStringLiteral("Branch")), price(Column::Buy, u"BuyPrice"),
                                   price(Column::Sell, u"SellPrice"), ui::blank()};
    if (withFloor) {
        shows.push_back(ui::text(QStringLiteral("minfloor")));
        // What is held above the floor quantity: 12 on hand with a minfloor of 5 shows 7. At or
        // below the floor, or with none set, the cell stays empty.
        shows.push_back(ui::computed([](const db::Row& r) {
            if (r.isNull(u"minfloor") || r.toInt(u"OnHand") <= r.toInt(u"minfloor")) return QString();
            return QString::number(r.toInt(u"OnHand") - r.toInt(u"minfloor"));
        }));
    }
    ui::ListRows rows(g.block(), std::move(shows));
    int code = -1;
    c.stream(
        sql, p,
        [&](const db::Columns& cols) {
            rows.columns(cols);
            // The position is looked up once, when the columns arrive, and then used for every
            // row.
            code = cols.find(u"StockCode");
        },
        [&](const db::Row& r) {
            const db::Field f = r.field(code);
            // Tested on the raw field; a code of one single space counts as no code.
            if (f.kind == db::Field::Null || f.bytes.isEmpty() || f.bytes == " ") return;
            rows.add(r);
        });
    g.fill(rows.take(), minRows);
}

// Both prices, converted by the entry rule (cents), as the code's row stores
// them; the refusal when one cannot be stored.
QString storedPrices(const QString& code, const QString& buyCents, const QString& sellCents, QString* buy, QString* sell) {
    // The output prices are set only when both can be stored, so a caller must not use them after
    // a refusal.
    if (!isCents(buyCents) || !isCents(sellCents)) return text::kPriceNotAmount;
    const auto b = stockprice::stored(stockprice::Column::Buy, code, buyCents.toLongLong());
    const auto s = stockprice::stored(stockprice::Column::Sell, code, sellCents.toLongLong());
    // Checked before the general refusal so that the operator learns the real reason. For a code
    // priced in whole rands, 125050 cents leaves 50 over and is refused here, while 125000 has no
    // remainder.
    if (!s && stockprice::inRands(stockprice::Column::Sell, code) && sellCents.toLongLong() % 100 != 0) return text::kCoffinRands;
    if (!b || !s) return text::kPriceNotAmount;
    *buy = *b;
    *sell = *s;
    return {};
}

}  // namespace

// --- the list ---

void listForOperator(db::Connection& c, const Session& s, ui::StringGrid& g, int minRows) {
    // Operators for whom headOfficeLike holds see every branch, ordered by branch; others see only
    // their own.
    if (s.headOfficeLike()) streamList(c, g, kListColumns + QStringLiteral("order by Branch, StockCode"), {}, true, minRows);
    else streamList(c, g, kListColumns + QStringLiteral("where Branch = ? order by StockCode"), {s.UserBranch}, true, minRows);
}

void listForBranch(db::Connection& c, const QString& branch, ui::StringGrid& g, int minRows) {
    // An empty branch and "All" both mean no filter.
    if (branch.isEmpty() || branch == QLatin1String("All")) streamList(c, g, kListColumns + QStringLiteral("order by Description"), {}, false, minRows);
    else streamList(c, g, kListColumns + QStringLiteral("where Branch = ? order by Description"), {branch}, false, minRows);
}

// Newest first; movements with the same MoveDate are put in order by tranid, the later row on top.
void movements(db::Connection& c, const QString& code, const QString& branch, ui::StringGrid& g, int minRows) {
    g.fill(c,
           QStringLiteral("select `User`, MoveDate, MoveAmount, Description from stockmove "
                          "where StockCode = ? and Branch = ? order by MoveDate desc, tranid desc"),
           {code, branch},
           {ui::text(QStringLiteral("User")), ui::date(QStringLiteral("MoveDate")), ui::text(QStringLiteral("MoveAmount")),
            ui::text(QStringLiteral("Description"))},
           minRows);
}

// Returns one Stats for each given pair, in the same order, and a pair without movements or free
// items keeps its place with zero counts.
std::vector<Stats> statistics(db::Connection& c, const std::vector<std::pair<QString, QString>>& rows, const QDate& today) {
    std::vector<Stats> out(rows.size());
    if (rows.empty()) return out;
    QJsonArray pairs;
    // The pairs travel as one JSON parameter such as [["A1","B1"],["A2","B1"]], so a list of any
    // length takes a single statement.
    for (const auto& [code, branch] : rows) pairs.append(QJsonArray{code, branch});
    const QString json = QString::fromUtf8(QJsonDocument(pairs).toJson(QJsonDocument::Compact));
    // This fragment appears twice in the statement and each use has its own placeholder, so json
    // is bound twice, in between the two dates. The ordinality column numbers the pairs and is
    // what leads a result row back to its pair.
    const QString list = QStringLiteral("json_table(?, '$[*]' columns (n for ordinality, c varchar(255) path '$[0]', "
                                        "b varchar(255) path '$[1]')) j");
    // One row of counts a list row (the twelve months' movements read once
    // from the code's index, the last six counted among them), then one row a
    // free item, in one statement.
    const auto result = c.query(
        QStringLiteral("select j.n, null as itemnr, 0 as k, coalesce(sum(m.MoveDate > ?), 0) as six, count(m.MoveDate) as twelve "
                       "from ") + list +
            QStringLiteral(" left join stockmove m on m.StockCode = j.c and m.Branch = j.b and m.MoveDate > ? group by j.n"
                           " union all select j.n, i.itemnr, i.tranid, 0, 0 from ") + list +
            QStringLiteral(" join stockitem i on i.stockcode = j.c and i.branch = j.b and i.used is null order by 1, 3"),
        {sixMonthsBefore(today), json, twelveMonthsBefore(today), json});
    for (const db::Row& r : result) {
        // Ordinality starts at 1 and the vector at 0, so n of 1 fills out[0].
        const qlonglong n = r.toInt(u"n") - 1;
        if (n < 0 || n >= qlonglong(out.size())) continue;
        Stats& st = out[size_t(n)];
        // The counts row is selected with a null itemnr, which tells it from the rows of free
        // items.
        if (r.isNull(u"itemnr")) {
            st.sixMonths = int(r.toInt(u"six"));
            st.twelveMonths = int(r.toInt(u"twelve"));
        } else {
            // Each number is put behind a space, so items 101 and 102 give " 101 102" with a
            // leading space.
            st.items += QLatin1Char(' ') + r.str(u"itemnr");
        }
    }
    return out;
}

// --- adding and deleting rows ---

Added addItem(db::Connection& c, const Session& s, const NewItem& n) {
    Added out;
    if (!grantedNow(s, kEditStock)) {
        out.refusal = text::kNoEditRight;
        return out;
    }
    // The shortest input accepted is a code of three characters and a description of six.
    if (n.code.size() < 3 || n.description.size() <= 5) {
        out.refusal = text::kAddTooShort;
        return out;
    }
    if (n.branch != s.UserBranch && s.UserBranch != QLatin1String("Finance") && s.UserBranch != QLatin1String("Head Office") &&
        s.UserBranch != QLatin1String("WorkShop")) {
        out.refusal = text::kAddNotThisBranch;
        return out;
    }
    QString buy, sell;
    if (const QString why = storedPrices(n.code, n.buyPrice, n.sellPrice, &buy, &sell); !why.isEmpty()) {
        out.refusal = why;
        return out;
    }
    // Only the digits of the typed quantity are kept: "12 pcs" becomes "12", and text without
    // digits becomes "0". The result goes back in out.onHand so the caller knows the quantity
    // used.
    QString digits;
    for (QChar ch : n.onHand)
        if (ch.isDigit()) digits += ch;
    out.onHand = digits.isEmpty() ? QStringLiteral("0") : digits;
    // A code is added by hand only while no branch holds it: looked for and
    // written in one statement, so two workstations cannot both add it (the
    // unique key on code and branch stands behind it).
    try {
        // In a save of its own: a lost answer is looked up, never told "not saved" while it stands.
        if (db::inSave(c, [&] {
                // The count of inserted rows is the answer: 0 means the select found the code at
                // some branch and nothing was added.
                return c.exec(QStringLiteral("insert into stock (StockCode, Description, OnHand, Creator, Branch, BuyPrice, SellPrice) "
                                             "select ?, ?, ?, ?, ?, ?, ? from dual where not exists (select 1 from stock where StockCode = ?)"),
                              {n.code, n.description, out.onHand.toInt(), s.UserName, s.UserBranch, buy, sell, n.code});
            }) == 0)
            out.refusal = text::kCodeExists;
    } catch (const db::Error& e) {
        // 1062 is MySQL's duplicate key error, raised when another workstation's insert came
        // first. It gets the same refusal; other errors go on up.
        if (e.code() != 1062) throw;
        out.refusal = text::kCodeExists;
    }
    return out;
}

// The question of being sure comes after the checks of right, row and quantity, so kNotSure is
// returned only for a row that could be deleted at that moment.
QString deleteItem(db::Connection& c, const Session& s, const QString& code, const QString& branch, bool sure) {
    if (!grantedNow(s, kEditStock)) return text::kNoEditRight;
    const auto held = c.query(QStringLiteral("select OnHand from stock where StockCode = ? and Branch = ? order by tranid limit 1"),
                              {code, branch});
    if (held.empty()) return text::kNotHeld;
    if (held.first().toInt(u"OnHand") != 0) return text::kOnHandNotZero;
    if (!sure) return text::kNotSure;
    // Only while nothing is on hand, however the quantity moved since it was read.
    if (db::inSave(c, [&] {
            // The condition on OnHand is repeated in the delete itself, because a booking may come
            // between the read above and this statement. No row deleted then reads as stock on
            // hand.
            return c.exec(QStringLiteral("delete from stock where StockCode = ? and Branch = ? and OnHand = 0"), {code, branch});
        }) == 0)
        return text::kOnHandNotZero;
    return {};
}

// --- booking in and out, transfers ---

Booked bookIn(db::Connection& c, const Session& s, const Booking& b) {
    Booked out;
    auto refuse = [&](const QString& why) {
        out.refusal = why;
        return out;
    };
    if (!grantedNow(s, kEditStock)) return refuse(text::kNoEditRight);
    if (!mayBookFor(s.UserBranch, b.branch)) return refuse(text::kNotThisBranch);
    if (blank(b.quantity)) return refuse(text::kNoAmount);
    if (blank(b.description)) return refuse(text::kNoDescription);
    // Qualified because the variable being declared already hides the function's name in its own
    // initializer.
    const auto quantity = stock::quantity(b.quantity);
    if (!quantity) return refuse(text::kNotWhole);
    Line l;
    l.key = b.code;
    l.branch = b.branch;
    // A booking in adds to the quantity on hand, and the journal keeps the same number as text.
    l.change = *quantity;
    l.journal = Journal{QString::number(*quantity), b.description, b.date, {}, {}, {}, {}, {}, {}};
    // Empty entries are skipped, so they do not become items.
    for (const QString& item : b.items)
        if (!item.isEmpty()) l.newItems << item;
    out.refusal = refusable(c, [&] {
        // One line is posted, so front() is its result. Without a stock row the save is refused
        // and nothing of the booking stays.
        const Posted p = post(c, s.UserName, {l}).front();
        if (!p.found) throw Refused{text::kStockNumberWrong};
        out.onHand = p.onHand;
    });
    return out;
}

Booked bookOut(db::Connection& c, const Session& s, const Booking& b) {
    Booked out;
    auto refuse = [&](const QString& why) {
        out.refusal = why;
        return out;
    };
    if (!grantedNow(s, kEditStock)) return refuse(text::kNoEditRight);
    if (b.item.isEmpty()) return refuse(text::kNotThisBranch);
    if (!mayBookFor(s.UserBranch, b.branch)) return refuse(text::kNotThisBranch);
    if (blank(b.quantity)) return refuse(text::kNoAmount);
    if (blank(b.description)) return refuse(text::kNoDescription);
    const auto quantity = stock::quantity(b.quantity);
    if (!quantity) return refuse(text::kNotWhole);
    Line l;
    l.key = b.code;
    l.branch = b.branch;
    // The change and the journal text carry the same sign: booking out 3 posts -3 and writes "-3".
    l.change = -*quantity;
    l.journal = Journal{QStringLiteral("-") + QString::number(*quantity), b.description, b.date, {}, {}, {}, {}, {}, {}};
    l.item = b.item;
    // The text that goes with the item contains the operator's description, the same one the
    // journal row holds.
    l.itemUsed = QStringLiteral("Stock out :") + b.description;
    out.refusal = refusable(c, [&] {
        const Posted p = post(c, s.UserName, {l}).front();
        if (!p.found) throw Refused{text::kStockNumberWrong};
        // Thrown after post has run, so the reduced quantity and the journal row are undone
        // together with the item.
        if (!p.itemMoved) throw Refused{text::itemGone(b.item, b.branch)};
        out.onHand = p.onHand;
    });
    return out;
}

Transferred transfer(db::Connection& c, const Session& s, const Transfer& t, const QDate& today) {
    Transferred out;
    auto refuse = [&](const QString& why) {
        out.refusal = why;
        return out;
    };
    // Checked before the right, so an incomplete form is reported as such to any operator.
    if (t.item.isEmpty() || t.code.isEmpty() || t.from.isEmpty() || t.to.isEmpty() || t.amount.isEmpty() ||
        t.amount == QLatin1String("0"))
        return refuse(text::kTransferIncomplete);
    if (!grantedNow(s, kTransferStock)) return refuse(text::kNoTransferRight);
    if (t.from == t.to) return refuse(text::kSameBranch);
    const auto quantity = stock::quantity(t.amount);
    if (!quantity) return refuse(text::kNotWhole);
    const int amount = *quantity;
    Line from;
    from.key = t.code;
    from.branch = t.from;
    from.change = -amount;
    from.journal = Journal{QStringLiteral("-") + QString::number(amount),
                           QStringLiteral("Transferred to ") + t.to + QStringLiteral(" branch by ") + s.UserName,
                           today, QStringLiteral("999"), t.ctnr, t.purord, t.pastnr, {}, {}};
    from.item = t.item;
    // The item moves with the sending line, which names both the item and the branch it goes to.
    from.itemTo = t.to;
    // Copied so that both journal rows share the date and reference fields; only branch, sign and
    // reason are then changed. Moving 4 gives -4 with "-4" on the sending side and 4 with "4" on
    // the receiving side.
    Line to = from;
    to.branch = t.to;
    to.change = amount;
    to.journal->amount = QString::number(amount);
    to.journal->reason = QStringLiteral("Transferred from ") + t.from + QStringLiteral(" branch by ") + s.UserName;
    // Cleared because the item is moved once, by the sending line; the receiving line posts
    // quantity only.
    to.item.clear();
    to.itemTo.clear();
    out.refusal = refusable(c, [&] {
        // Both sides go through one save, so stock cannot leave one branch without reaching the
        // other. The result keeps the order given: p[0] sends and p[1] receives.
        const auto p = post(c, s.UserName, {from, to});
        // The receiving branch must already hold a row for the code, as a transfer does not create
        // one.
        if (!p[0].found || !p[1].found) throw Refused{text::kStockCodeError};
        if (!p[0].itemMoved) throw Refused{text::itemGone(t.item, t.from)};
        out.fromOnHand = p[0].onHand;
        out.toOnHand = p[1].onHand;
    });
    return out;
}

// --- built items ---

std::vector<BillLine> loadBill(db::Connection& c, const QString& code, const QString& branch) {
    // The result has ten entries whether or not there is a bill, so the caller can address each
    // slot without checking the size.
    std::vector<BillLine> out(10);
    const auto rows = c.query(QStringLiteral("select * from stockbuilt where stockcode = ? and branch = ? order by tranid limit 1"),
                              {code, branch});
    if (rows.empty()) return out;
    for (int n = 1; n <= 10; ++n)
        out[size_t(n - 1)] = {rows.first().str(QStringLiteral("item%1").arg(n)), rows.first().str(QStringLiteral("amount%1").arg(n))};
    return out;
}

// Fills all twenty keys even for a short list, so that slots no longer used are written as empty.
// An amount without a code is dropped, and lines past the tenth are ignored.
edits::Values billValues(const std::vector<BillLine>& lines) {
    edits::Values v;
    for (int n = 1; n <= 10; ++n) {
        const BillLine l = size_t(n) <= lines.size() ? lines[size_t(n - 1)] : BillLine{};
        v.insert(QStringLiteral("item%1").arg(n), l.code);
        v.insert(QStringLiteral("amount%1").arg(n), l.code.isEmpty() ? QString() : l.amount);
    }
    return v;
}

namespace {
// Describes the bill row to edits, built once on first use. The field keys are column names and
// must match the keys that billValues makes, since saveBill looks values up by them.
const edits::Row& billRow() {
    static const edits::Row row = [] {
        edits::Row r{QStringLiteral("stockbuilt"), QStringLiteral("stockcode"), {}};
        for (int n = 1; n <= 10; ++n) {
            r.fields.push_back({QStringLiteral("item%1").arg(n), QStringLiteral("Item %1").arg(n)});
            r.fields.push_back({QStringLiteral("amount%1").arg(n), QStringLiteral("Amount %1").arg(n)});
        }
        return r;
    }();
    return row;
}
}  // namespace

// A code without a bill gives ten empty slots, so the caller can compare against it like any other
// bill.
edits::Values billOnFile(db::Connection& c, const QString& code) {
    const auto found = edits::read(c, billRow(), code);
    return found ? *found : billValues({});
}

Saved saveBill(db::Connection& c, const Session& s, const QString& code, const QString& branch, const std::vector<BillLine>& lines,
               const edits::Memory& m) {
    Saved out;
    if (!grantedNow(s, kEditStock)) {
        out.refusal = text::kNoEditRight;
        return out;
    }
    std::vector<BillLine> used;
    for (const BillLine& l : lines)
        if (!l.code.isEmpty()) used.push_back(l);
    // Counted over the filled lines only; empty lines in between do not use up a slot.
    if (used.size() > 10) {
        out.refusal = text::kTooManyLines;
        return out;
    }
    // Line n in slot n, as the panel shows a bill; lines beyond the tenth close up.
    const bool inPlace = std::none_of(lines.begin() + std::min<size_t>(lines.size(), 10), lines.end(),
                                      [](const BillLine& l) { return !l.code.isEmpty(); });
    const edits::Values entered = billValues(inPlace ? lines : used);
    out.refusal = refusable(c, [&] {
        // The item's mark follows whether it has a bill.
        const db::NotAnEditor mark(db::noteditor::Derived);
        // Saving without any filled line removes the bill. The delete goes by code alone, while
        // the mark is changed on the row of this branch.
        if (used.empty()) {
            c.exec(QStringLiteral("delete from stockbuilt where stockcode = ?"), {code});
            c.exec(QStringLiteral("update stock set built = 'N' where StockCode = ? and Branch = ?"), {code, branch});
            return;
        }
        // One bill a code, whichever branch saves it: looked for under a lock
        // (a gap lock when there is none), so two first saves make one bill.
        const bool exists = !c.query(QStringLiteral("select tranid from stockbuilt where stockcode = ? for update"), {code}).empty();
        if (exists) {
            out.saved = edits::write(c, billRow(), code, entered, m);
            // Nothing was written to the bill, so the mark on the stock row is left as it is.
            if (out.saved.written.isEmpty()) return;
        } else {
            // The column list and its values are built in one loop, so they cannot get out of
            // step. Stock code and branch come before them, in the statement as in the parameters.
            QString set;
            db::Params slots;
            for (const edits::Field& f : billRow().fields) {
                set += QStringLiteral(", %1 = ?").arg(f.key);
                slots << entered.value(f.key);
            }
            c.exec(QStringLiteral("insert into stockbuilt set stockcode = ?, branch = ?") + set, db::Params{code, branch} + slots);
            // The memory keeps the new row, every slot: text columns read back what went in.
            out.saved.now = entered;
        }
        c.exec(QStringLiteral("update stock set built = 'Y' where StockCode = ? and Branch = ?"), {code, branch});
    });
    return out;
}

// --- prices ---

edits::Values shownPrices(const QString& code, const QString& buyStored, const QString& sellStored) {
    // Turns stored prices into the text the panel shows, which is the form setPrices compares in.
    return {{QStringLiteral("BuyPrice"), showStored(stockprice::Column::Buy, code, buyStored)},
            {QStringLiteral("SellPrice"), showStored(stockprice::Column::Sell, code, sellStored)}};
}

Saved setPrices(db::Connection& c, const Session& s, const QString& code, const edits::Values& entered, const edits::Memory& m) {
    static const std::vector<edits::Field> fields = {{QStringLiteral("BuyPrice"), QStringLiteral("Stock Price")},
                                                     {QStringLiteral("SellPrice"), QStringLiteral("Sales Price")}};
    Saved out;
    if (!grantedNow(s, kEditStock)) {
        out.refusal = text::kNoEditRight;
        return out;
    }
    QString buy, sell;
    // Both prices are converted before the transaction opens, and both must be valid even when the
    // operator changed only one.
    out.refusal = storedPrices(code, enterPrice(entered.value(QStringLiteral("BuyPrice"))), enterPrice(entered.value(QStringLiteral("SellPrice"))),
                               &buy, &sell);
    if (!out.refusal.isEmpty()) return out;
    // Keyed by column name, so that each column chosen for writing finds its stored text.
    const QHash<QString, QString> stored{{QStringLiteral("BuyPrice"), buy}, {QStringLiteral("SellPrice"), sell}};
    out.refusal = refusable(c, [&] {
        // Compared as the panel shows them; the first row is the one the panel read.
        const db::Result rows =
            c.query(QStringLiteral("select BuyPrice, SellPrice from stock where StockCode = ? order by tranid for update"), {code});
        // The code has gone from every branch since the panel read it.
        if (rows.empty()) throw Refused{text::kSelectItem};
        const edits::Values current = shownPrices(code, rows.first().str(u"BuyPrice"), rows.first().str(u"SellPrice"));
        const edits::Plan p = edits::plan(fields, m.loaded, entered, m.opened, current);
        // A settled plan already holds the whole answer, so nothing is written and its result goes
        // back as it is.
        if (const auto settled = p.settled()) {
            out.saved = *settled;
            return;
        }
        // Set before the early return, so the caller gets the current prices even when there is
        // nothing to write.
        out.saved.now = edits::after(p, current, {});
        if (p.writes.isEmpty()) return;
        QStringList set;
        db::Params v;
        for (const QString& k : p.writes) {
            set << k + QStringLiteral(" = ?");
            v << stored.value(k);
        }
        // Appended last because its placeholder stands in the where clause, after those of the
        // columns.
        v << code;
        // What edits::plan chose, under the row's lock.
        const db::EditorWrite planned;
        // The where clause names only the code, so a new price reaches the row of every branch
        // that holds it. The select for update above has locked those rows.
        c.exec(QStringLiteral("update stock set %1 where StockCode = ?").arg(set.join(QStringLiteral(", "))), v);
        out.saved.written = p.writes;
        // Remembered as the panel compares them: the stored text (a text
        // column reads back what went in) shown as a price, "1000" as "1000.00".
        out.saved.now = edits::after(p, current, shownPrices(code, stored.value(QStringLiteral("BuyPrice")), stored.value(QStringLiteral("SellPrice"))));
    });
    return out;
}

// --- the inventory import ---

Imported importInventory(db::Connection& c, const Session& s, const QString& branch, const Inventory& inv, const QString& file,
                         const std::function<bool(int, int)>& goOn) {
    Imported out;
    if (!grantedNow(s, kEditStock)) {
        out.refusal = text::kNoEditRight;
        return out;
    }
    if (blank(branch)) {
        out.refusal = text::kNoImportBranch;
        return out;
    }
    auto badLine = [&](int line, const QString& why) {
        out.refusal = QStringLiteral("Line %1 of %2: %3. Nothing was imported.").arg(line).arg(file, why);
        return out;
    };
    // A non-zero number means the file could not be read in full, and the import ends before
    // anything is written.
    if (inv.badLine) return badLine(inv.badLine, inv.why);
    const auto& lengths = c.textLengths(QStringLiteral("stock"));
    std::vector<InventoryRecord> codes;
    QHash<QString, size_t> at;
    // All records are checked before the first portion is written, which is what makes "Nothing
    // was imported" true for a bad line.
    for (const InventoryRecord& r : inv.records) {
        if (r.code.size() > lengths.value(QStringLiteral("stockcode"))) return badLine(r.line, QStringLiteral("its stock code is too long"));
        if (r.description.size() > lengths.value(QStringLiteral("description")))
            return badLine(r.line + 1, QStringLiteral("its description is too long"));
        // Codes that differ only in case are one code. If "ab1" is counted as 4 and "AB1" later as
        // 7, one record remains with the first spelling and description and a count of 7: the
        // later count replaces the earlier and is not added to it.
        const QString key = r.code.toLower();
        if (at.contains(key)) {
            InventoryRecord& first = codes[at.value(key)];
            first.onHand = r.onHand;
            first.line = r.line;
            continue;
        }
        // The size before push_back is the index the new record is about to get.
        at.insert(key, codes.size());
        codes.push_back(r);
    }
    out.codes = int(codes.size());
    const QString reason = QStringLiteral("Stock count imported from ") + QFileInfo(file).fileName();
    const QString table = QStringLiteral("json_table(?, '$[*]' columns (c varchar(255) path '$.c', d varchar(255) path '$.d')) j");
    // Each portion is a save of its own. A refusal or a cancel later on leaves the finished
    // portions in place, and out.done tells how many codes they covered.
    for (size_t from = 0; from < codes.size(); from += kImportPortion) {
        // Asked between portions, when no save of this import is open. An empty goOn means the
        // import runs to its end.
        if (goOn && !goOn(out.done, out.codes)) {
            out.cancelled = true;
            return out;
        }
        // The last portion may be shorter: five codes in portions of two would run 0 to 2, 2 to 4
        // and 4 to 5.
        const size_t to = std::min(codes.size(), from + kImportPortion);
        QJsonArray fresh;
        std::vector<Line> lines;
        for (size_t k = from; k < to; ++k) {
            const InventoryRecord& r = codes[k];
            fresh.append(QJsonObject{{QStringLiteral("c"), r.code}, {QStringLiteral("d"), r.description}});
            Line l;
            l.key = r.code;
            l.branch = branch;
            // Gives the counted quantity and not a change. The difference is not known here, so
            // the journal's amount is left empty.
            l.count = r.onHand;
            l.journal = Journal{{}, reason, {}, {}, {}, {}, {}, {}, {}};
            lines.push_back(l);
        }
        const QString json = QString::fromUtf8(QJsonDocument(fresh).toJson(QJsonDocument::Compact));
        // Held outside the save and added to the totals only after it succeeded, so a refused
        // portion is not counted.
        int added = 0, changed = 0;
        out.refusal = refusable(c, [&] {
            // A new row holds nothing until its count is posted.
            added = int(c.exec(QStringLiteral("insert into stock (StockCode, Description, OnHand, Creator, Branch, built, SellPrice, BuyPrice) "
                                              "select j.c, j.d, 0, ?, ?, 'N', '1', '1' from ") +
                                   table + QStringLiteral(" where not exists (select 1 from stock s where s.StockCode = j.c and s.Branch = ?)"),
                               {s.UserName, branch, json, branch}));
            // Set back at the start of the body, so the count covers this run of it only.
            changed = 0;
            for (const Posted& p : post(c, s.UserName, lines)) {
                if (!p.found) throw Refused{QStringLiteral("A stock row of %1 went while it was counted. Start the import again.").arg(branch)};
                // A count equal to what was already on hand gives a change of 0 and does not raise
                // the number of changed codes.
                if (p.change != 0) ++changed;
            }
        });
        if (!out.refusal.isEmpty()) return out;
        out.added += added;
        out.changed += changed;
        out.done = int(to);
        out.lastLine = codes[to - 1].line;
    }
    return out;
}

}  // namespace stock
