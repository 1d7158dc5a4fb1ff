/*
 * Reads and creates order requests, moves them through their states in the table orders, and draws
 * the printed form. A new order is neither completed nor received; authorising, issuing and
 * receiving each run an update whose where clause names the state the step starts from, so a
 * repeated or early step changes no row. When no row was changed, whyNot reads the order again and
 * words the reason. Refusals go back to the caller as text, and empty text means the step was
 * saved. Prices and quantities stay text in the order and become whole cents and whole numbers
 * just for totals.
 */
#include "stock/Orders.h"

#include <QtCore/QRegularExpression>

#include "platform/db/Db.h"
#include "platform/db/NotEditors.h"
#include "platform/print/Canvas.h"
#include "platform/ui/Ui.h"
#include "shared/Counters.h"
#include "shared/Session.h"
#include "stock/Rules.h"

namespace stock::orders {

namespace {

// Leaves a save's transaction with its refusal: nothing it wrote stays.
struct Refused {
    // Becomes the refusal field of the result that refusable returns.
    QString why;
};

// Ends in an open where, so whoever uses it must append a condition.
const QString kListColumns = QStringLiteral("select tranid, OrdFrom, OrdTo, OrdDate, Status, Completed, Received from orders where ");

// Builds the numbered column names: slot("Item", 3, "Quan") gives Item3Quan, and slot("item", 3,
// "send = ?") gives a whole assignment for an update. k counts from 1, while the arrays of lines
// count from 0.
QString slot(const char* stem, int k, const char* tail = "") {
    return QString::fromLatin1(stem) + QString::number(k) + QString::fromLatin1(tail);
}

enum class Step { Authorise, Reassign, Issue, Receive, Invoice };

// Why a step's guarded statement found no row in the state it starts from.
QString whyNot(db::Connection& c, qlonglong tranid, Step step) {
    // Read after the update found nothing, so the reason rests on the order's state at this
    // moment: still inside the transaction for authorise, after the save has ended for the other
    // steps.
    const auto rows = c.query(QStringLiteral("select authby, Completed, Received, invrecwho from orders where tranid = ?"), {tranid});
    const QString nr = QString::number(tranid);
    if (rows.empty()) return QStringLiteral("Order request %1 no longer exists.").arg(nr);
    const db::Row& r = rows.first();
    const bool issued = r.str(u"Completed") == QLatin1String("Y");
    switch (step) {
    case Step::Authorise:
        if (issued) return QStringLiteral("Order request %1 has been issued already.").arg(nr);
        // The order exists and is not issued, so of the update's two conditions it was authby =
        // 'None' that failed; authby is therefore shown as the one who came first.
        return QStringLiteral("Order request %1 was authorised by %2 already.").arg(nr, r.str(u"authby"));
    case Step::Reassign:
        return QStringLiteral("Order request %1 has been issued already and can no longer be re-assigned.").arg(nr);
    case Step::Issue:
        if (issued) return QStringLiteral("Order request %1 has been issued already.").arg(nr);
        return QStringLiteral("Order request %1 is not authorised yet.").arg(nr);
    case Step::Receive:
        if (!issued) return QStringLiteral("Order request %1 has not been issued yet.").arg(nr);
        return QStringLiteral("Order request %1 has been received already.").arg(nr);
    case Step::Invoice:
        return QStringLiteral("The invoice of order request %1 was marked received by %2 already.").arg(nr, r.str(u"invrecwho"));
    }
    // Each Step returns above; this is for a value outside the enum.
    return {};
}

// Runs fn as one save and turns a thrown Refused into an ordinary result. R must be default
// constructible with a refusal field; exceptions of other types pass through to the caller.
template <class R, class F>
R refusable(db::Connection& c, F&& fn) {
    try {
        return db::inSave(c, std::forward<F>(fn));
    } catch (const Refused& r) {
        R out;
        out.refusal = r.why;
        return out;
    }
}

// Whole cents of a price as the order holds it (digits, a point, two digits;
// empty is nothing); none when it is not such an amount.
std::optional<qint64> priceCents(const QString& price) {
    if (price.isEmpty()) return 0;
    // Fifteen characters with the point are at most 14 digits, which toLongLong can hold.
    if (!isAmount(price) || price.size() > 15) return std::nullopt;
    QString digits = price;
    // The point stands third from the end: in "120.50" it is index 3 of 6 characters, and removing
    // it leaves 12050 cents.
    digits.remove(price.size() - 3, 1);
    return digits.toLongLong();
}

// Takes one to nine digits, so 999999999 is the largest. Empty text gives none here, unlike an
// empty price, which counts as zero; a sign or a decimal point gives none too.
std::optional<qint64> quantityOf(const QString& q) {
    if (!digitsOnly(q) || q.size() > 9) return std::nullopt;
    return q.toLongLong();
}

QString spaces(int n) { return QString(n, QLatin1Char(' ')); }

}  // namespace

// --- the lists ---

void list(db::Connection& c, const Session& s, Filter f, ui::StringGrid& g) {
    QString where;
    db::Params p;
    // Each case sets the condition and its parameters together; the question marks in where must
    // match p in number and order.
    switch (f) {
    case Filter::MineWaiting:
        where = QStringLiteral("OrdFrom = ? and Completed = 'N'");
        p = {s.UserName};
        break;
    case Filter::MineCompleted:
        where = QStringLiteral("OrdFrom = ? and Completed = 'Y' and Received = 'N'");
        p = {s.UserName};
        break;
    case Filter::MineReceived:
        where = QStringLiteral("OrdFrom = ? and Completed = 'Y' and Received = 'Y'");
        p = {s.UserName};
        break;
    // An order may be addressed to a person or to a branch, as addressees offers both, so the
    // user's name and branch are both matched.
    case Filter::ToMeWaiting:
        where = QStringLiteral("OrdTo in (?, ?) and Completed = 'N'");
        p = {s.UserName, s.UserBranch};
        break;
    case Filter::ToMeCompleted:
        where = QStringLiteral("OrdTo in (?, ?) and Completed = 'Y' and Received = 'N'");
        p = {s.UserName, s.UserBranch};
        break;
    case Filter::ToMeReceived:
        where = QStringLiteral("OrdTo in (?, ?) and Completed = 'Y' and Received = 'Y'");
        p = {s.UserName, s.UserBranch};
        break;
    // No parameters: this list does not depend on who is signed in.
    case Filter::WaitingAuthority:
        where = QStringLiteral("authby = 'None' and Completed = 'N'");
        break;
    }
    // The grid's columns follow this list of names rather than the order of the select, and tranid
    // stands last.
    g.fill(c, kListColumns + where + QStringLiteral(" order by tranid"), p,
           {ui::text(QStringLiteral("OrdFrom")), ui::text(QStringLiteral("OrdTo")), ui::date(QStringLiteral("OrdDate")), ui::text(QStringLiteral("Status")),
            ui::blank(), ui::text(QStringLiteral("Completed")), ui::text(QStringLiteral("Received")), ui::text(QStringLiteral("tranid"))});
}

std::optional<Order> read(db::Connection& c, qlonglong tranid) {
    const auto rows = c.query(QStringLiteral("select * from orders where tranid = ?"), {tranid});
    if (rows.empty()) return std::nullopt;
    const db::Row& r = rows.first();
    Order o;
    o.tranid = r.toInt(u"tranid");
    o.from = r.str(u"OrdFrom");
    o.to = r.str(u"OrdTo");
    o.date = r.date(u"OrdDate");
    o.status = r.str(u"Status");
    o.completed = r.str(u"Completed");
    o.compDate = r.date(u"CompDate");
    o.compBy = r.str(u"compby");
    o.received = r.str(u"Received");
    o.recDate = r.date(u"RecDate");
    o.recBy = r.str(u"RecBy");
    o.authBy = r.str(u"authby");
    o.authTime = r.dateTime(u"authtime");
    o.orderNr = r.toInt(u"ordernr");
    o.company = r.str(u"toco");
    o.comment = r.str(u"Comment");
    o.category = r.str(u"ordcat");
    o.isAsset = r.str(u"isasset");
    o.isReplacement = r.str(u"repasset");
    o.irNr = r.str(u"repassir");
    o.oldAssetNr = r.str(u"oldassnr");
    o.newAssetNr = r.str(u"newassnr");
    o.haveStock = r.str(u"havestock");
    o.stockWait = r.str(u"stockwait");
    o.quoteValid = r.date(u"qvalid");
    o.invoiceWho = r.str(u"invrecwho");
    o.invoiceWhen = r.dateTime(u"invrecwhen");
    // Slot k of the table goes to lines[k - 1], so Item3, Item3Quan and item3send all land in
    // lines[2]. A slot left unused by create comes back with item and quantity "0", not empty, so
    // a test for an empty item does not find it.
    for (int k = 1; k <= kSlots; ++k) {
        Line& l = o.lines[size_t(k - 1)];
        l.item = r.str(slot("Item", k));
        l.quantity = r.str(slot("Item", k, "Quan"));
        l.code = r.str(slot("Item", k, "Code"));
        l.otherDesc = r.str(slot("otherdesc", k));
        l.vehicle = r.str(slot("veh", k));
        l.km = r.str(slot("vehkm", k));
        l.price = r.str(slot("pr", k));
        l.sent = r.str(slot("item", k, "send"));
        l.received = r.str(slot("item", k, "rec"));
    }
    return o;
}

// --- creating ---

Created create(db::Connection& c, const Session& s, const NewOrder& n) {
    // The right, the addressee and the first line are checked in that order, and each refusal
    // returns before anything is written.
    Created out;
    if (!grantedNow(s, kNewOrders)) {
        out.refusal = text::kNoNewRight;
        return out;
    }
    if (n.to.isEmpty()) {
        out.refusal = text::kChooseAddressee;
        return out;
    }
    // Just the first line has to be filled; a later line with an empty item is stored as an unused
    // slot.
    if (n.lines.empty() || n.lines.front().item.isEmpty()) {
        out.refusal = text::kNoLines;
        return out;
    }
    // Lines past kSlots have no columns and are cut off here. The total below is taken from this
    // same list, so the amount agrees with the lines stored.
    const std::vector<Line> stored(n.lines.begin(), n.lines.begin() + std::min<size_t>(n.lines.size(), kSlots));
    QStringList cols = {QStringLiteral("OrdFrom"), QStringLiteral("OrdTo"), QStringLiteral("OrdDate"), QStringLiteral("Completed"),
                        QStringLiteral("CompDate"), QStringLiteral("Received"), QStringLiteral("RecDate"), QStringLiteral("compby"),
                        QStringLiteral("RecBy"), QStringLiteral("Status")};
    // cols, marks and p must stay equal in length and order. The first columns are set up by hand
    // here and in p below; the others go through add, which extends all three at once.
    QStringList marks(cols.size(), QStringLiteral("?"));
    // An invalid date is passed as an empty db::Value instead of a date.
    auto date = [](const QDate& d) { return d.isValid() ? db::Value(d) : db::Value(); };
    db::Params p = {s.UserName, n.to, date(n.date), QStringLiteral("N"), kNotYet, QStringLiteral("N"), kNotYet, kNoBody, kNoBody,
                    QStringLiteral("Waiting")};
    // mark may be an SQL expression instead of a plain question mark, but it must hold exactly
    // one, since one value is added with it.
    auto add = [&](const QString& col, const db::Value& v, const QString& mark = QStringLiteral("?")) {
        cols << col;
        marks << mark;
        p << v;
    };
    // Null for a slot past the last line or with an empty item. Such a slot is stored with "0" as
    // item and quantity and with empty text in its other line columns.
    auto lineOf = [&](int k) -> const Line* { return k <= int(stored.size()) && !stored[size_t(k - 1)].item.isEmpty() ? &stored[size_t(k - 1)] : nullptr; };
    for (int k = 1; k <= kSlots; ++k) {
        const Line* l = lineOf(k);
        add(slot("Item", k), l ? l->item : QStringLiteral("0"));
        add(slot("Item", k, "Quan"), l ? l->quantity : QStringLiteral("0"));
        // The code of the first stock row (any branch) described so; "Other" has none.
        const bool lookUp = l && l->item != QLatin1String("Other");
        // The database looks the code up within the insert itself. Where no stock row has the
        // description, coalesce stores empty text instead of null.
        add(slot("Item", k, "Code"), lookUp ? db::Value(l->item) : db::Value(),
            QStringLiteral("coalesce((select StockCode from stock where Description = ? order by tranid limit 1), '')"));
    }
    add(QStringLiteral("Comment"), n.comment);
    for (int k = 1; k <= kSlots; ++k) add(slot("veh", k), lineOf(k) ? lineOf(k)->vehicle : QString());
    for (int k = 1; k <= kSlots; ++k) add(slot("vehkm", k), lineOf(k) ? lineOf(k)->km : QString());
    for (int k = 1; k <= kSlots; ++k) add(slot("otherdesc", k), lineOf(k) ? lineOf(k)->otherDesc : QString());
    for (int k = 1; k <= kSlots; ++k) add(slot("pr", k), lineOf(k) ? lineOf(k)->price : QString());
    add(QStringLiteral("toco"), n.company);
    add(QStringLiteral("authby"), kNone);
    add(QStringLiteral("ordcat"), n.category);
    add(QStringLiteral("isasset"), n.isAsset);
    add(QStringLiteral("repasset"), n.isReplacement);
    add(QStringLiteral("repassir"), n.irNr);
    add(QStringLiteral("oldassnr"), n.oldAssetNr);
    add(QStringLiteral("newassnr"), n.newAssetNr);
    add(QStringLiteral("havestock"), n.haveStock);
    add(QStringLiteral("stockwait"), n.stockWait);
    add(QStringLiteral("qvalid"), date(n.quoteValid));
    const QString insert = QStringLiteral("insert into orders (") + cols.join(QStringLiteral(", ")) + QStringLiteral(") values (") +
                           marks.join(QStringLiteral(", ")) + QLatin1Char(')');
    const QString amount = amountText(linesTotal(stored));
    // The insert and the update of the damage record form one save, so if the damage record is
    // gone the order goes with it.
    return refusable<Created>(c, [&] {
        c.exec(insert, p);
        Created r;
        // Read straight after the insert, because the damage record needs the new key as its
        // ordnr.
        r.key = qlonglong(c.lastInsertId());
        r.amount = amount;
        // The order's number and amount carried to the damage it is for.
        const db::NotAnEditor follows(db::noteditor::Derived);
        // A damage of 0 means the order is for no damage record, and vehhist is left alone.
        if (n.damage > 0 &&
            c.exec(QStringLiteral("update vehhist set ordnr = ?, amount = ?, repaired = ? where tranid = ?"),
                   {QString::number(r.key), amount, n.company, n.damage}) == 0)
            throw Refused{QStringLiteral("The vehicle's damage record no longer exists; the order was not saved.")};
        return r;
    });
}

// --- the steps ---

Authorised authorise(db::Connection& c, const Session& s, qlonglong tranid) {
    if (!grantedNow(s, kAuthOrders)) return {text::kNoAuthRight, 0};
    return refusable<Authorised>(c, [&] {
        // The counter row first: on a cluster two authorisations then meet on it.
        const auto n = counters::take(c, QStringLiteral("nextord"), QStringLiteral("Head Office"));
        // Without the counter row there is no number to give, so the order stays unauthorised.
        if (!n) throw Refused{text::kNoHeadOffice};
        const db::NotAnEditor step(db::noteditor::StatusStep);
        // If another user authorised or issued the order first, no row matches, and the throw also
        // takes back the counter's step, so the number is not used up.
        if (c.exec(QStringLiteral("update orders set authby = ?, authtime = current_timestamp, ordernr = ? "
                                  "where tranid = ? and authby = 'None' and Completed = 'N'"),
                   {s.UserName, *n, tranid}) == 0)
            throw Refused{whyNot(c, tranid, Step::Authorise)};
        // This is the number from the counter, stored as ordernr; it is not the key tranid.
        return Authorised{{}, *n};
    });
}

// One of the two rights is enough: false comes out just when both are refused. It asks refusedNow,
// where create and authorise ask grantedNow.
bool mayUseOrders(const Session& s) { return !(refusedNow(s, kNewOrders) && refusedNow(s, kAcceptOrders)); }

QString reassign(db::Connection& c, const Session& s, qlonglong tranid, const QString& to) {
    if (!mayUseOrders(s)) return text::kNoOrdersRight;
    if (to.isEmpty()) return text::kChooseReassign;
    // Completed = 'N' is the sole state asked for, so an order can change hands before and after
    // it is authorised, until it is issued. Its authorisation stays as it was.
    if (db::inSave(c, [&] {
            // The reassign button's decision, with its own chosen name.
            const db::NotAnEditor step(db::noteditor::StatusStep);
            return c.exec(QStringLiteral("update orders set OrdTo = ? where tranid = ? and Completed = 'N'"), {to, tranid});
        }) == 0)
        return whyNot(c, tranid, Step::Reassign);
    return {};
}

QString issue(db::Connection& c, const Session& s, qlonglong tranid, const std::array<QString, kSlots>& sent, const QDate& today) {
    if (!mayUseOrders(s)) return text::kNoOrdersRight;
    QStringList set;
    db::Params p;
    // sent[0] goes to item1send and so on; all slots are written, including empty ones.
    for (int k = 1; k <= kSlots; ++k) {
        set << slot("item", k, "send = ?");
        p << sent[size_t(k - 1)];
    }
    // These fill the question marks that follow the slots, in the order CompDate, compby, tranid.
    p << today << s.UserName << tranid;
    // An order must be authorised before it can be issued. Setting Completed to 'Y' is what then
    // shuts out a second issue, a re-assignment and a late authorisation, as their updates all ask
    // for 'N'.
    if (db::inSave(c, [&] {
            // Written once, while the order is still open.
            const db::NotAnEditor step(db::noteditor::Conditional);
            return c.exec(QStringLiteral("update orders set ") + set.join(QStringLiteral(", ")) +
                              QStringLiteral(", Completed = 'Y', CompDate = ?, compby = ?, Status = 'Completed' "
                                             "where tranid = ? and authby <> 'None' and Completed = 'N'"),
                          p);
        }) == 0)
        return whyNot(c, tranid, Step::Issue);
    return {};
}

QString receive(db::Connection& c, const Session& s, qlonglong tranid, const std::array<QString, kSlots>& received, const QDate& today) {
    if (!mayUseOrders(s)) return text::kNoOrdersRight;
    QStringList set;
    db::Params p;
    // Built as in issue, but for the columns item1rec onwards, so what was sent stays beside what
    // arrived.
    for (int k = 1; k <= kSlots; ++k) {
        set << slot("item", k, "rec = ?");
        p << received[size_t(k - 1)];
    }
    // In the order of RecDate, RecBy and tranid in the statement below.
    p << today << s.UserName << tranid;
    // Needs an issued order. Status is not touched and keeps the 'Completed' that issue wrote, so
    // a received order is told by Received alone.
    if (db::inSave(c, [&] {
            // Written once, while the order is not yet received.
            const db::NotAnEditor step(db::noteditor::Conditional);
            return c.exec(QStringLiteral("update orders set ") + set.join(QStringLiteral(", ")) +
                              QStringLiteral(", Received = 'Y', RecDate = ?, RecBy = ? where tranid = ? and Completed = 'Y' and Received = 'N'"),
                          p);
        }) == 0)
        return whyNot(c, tranid, Step::Receive);
    return {};
}

bool mayMarkInvoice(const Session& s) {
    const QString admin = s.config.value(QStringLiteral("AdminName"));
    // The test for an empty AdminName matters: without it, a missing setting would match a session
    // whose user name is empty.
    return s.UserBranch == QLatin1String("Finance") || (!admin.isEmpty() && s.UserName == admin);
}

InvoiceMarked invoiceReceived(db::Connection& c, const Session& s, qlonglong tranid) {
    InvoiceMarked out;
    if (!mayMarkInvoice(s)) {
        out.refusal = text::kNoInvoiceRight;
        return out;
    }
    // Completed and Received are not asked for, so an invoice can be marked at any stage of the
    // order. A stamp before 2005 counts as not marked, just like null.
    if (db::inSave(c, [&] {
            const db::NotAnEditor stamp(db::noteditor::Stamp);
            return c.exec(QStringLiteral("update orders set invrecwho = ?, invrecwhen = current_timestamp "
                                         "where tranid = ? and (invrecwhen is null or invrecwhen < '2005-01-01')"),
                          {s.UserName, tranid});
        }) == 0)
        out.refusal = whyNot(c, tranid, Step::Invoice);
    return out;
}

// --- the capture's rules ---

QString normalisePrice(const QString& typed) {
    // Empty text becomes "0.00", "12" becomes "12.00" and "12.5" becomes "12.50". Anything else
    // passes unchanged, so "12." and "12.345" come out as typed and isAmount then turns them down.
    QString p = typed;
    if (p.isEmpty()) p = QStringLiteral("0.00");
    if (p != QLatin1String("0.00") && !p.contains(QLatin1Char('.'))) p += QStringLiteral(".00");
    const int point = int(p.indexOf(QLatin1Char('.')));
    if (point >= 0 && p.size() - point - 1 == 1) p += QLatin1Char('0');
    return p;
}

bool isAmount(const QString& price) {
    // At least one digit must stand before the point and two after it, so ".50", "12.5" and
    // "-1.00" do not match.
    static const QRegularExpression re(QStringLiteral(R"(^[0-9]+\.[0-9]{2}$)"));
    return re.match(price).hasMatch();
}

bool digitsOnly(const QString& t) {
    if (t.isEmpty()) return false;
    // Compared with '0' to '9' directly, because QChar::isDigit would also accept the digits of
    // other scripts.
    for (QChar ch : t)
        if (ch < QLatin1Char('0') || ch > QLatin1Char('9')) return false;
    return true;
}

bool codeInCategory(const QString& code, const QString& category) {
    // True when the code begins with one of the stems.
    auto starts = [&](std::initializer_list<const char*> stems) {
        for (const char* s : stems)
            if (code.startsWith(QLatin1String(s))) return true;   // as written: no case folding
        return false;
    };
    if (category == QLatin1String("Print Cartridge")) return starts({"PCA"});
    if (category == QLatin1String("Hire")) return starts({"HIR"});
    if (category == QLatin1String("Groceries")) return starts({"FOO"});
    if (category == QLatin1String("Colddrinks")) return starts({"CD"});
    if (category == QLatin1String("Cleaning")) return starts({"CLE"});
    if (category == QLatin1String("Stationary")) return starts({"STA"});
    if (category == QLatin1String("Vehicle")) return starts({"VEH"});
    // Codes in ST belong here except those in STA, which are Stationary: "ST01" passes and "STA01"
    // does not.
    if (category == QLatin1String("Funeral"))
        return starts({"CF", "SH", "HA", "PL", "BL", "CM", "FR", "PR", "TC", "TO", "W2", "WR"}) || (starts({"ST"}) && !starts({"STA"}));
    // Defined by what it shuts out, here ST as a whole. PCA, HIR, FOO and CLE are not in the list,
    // so a code such as "CLE01" is found under Cleaning and under Other.
    if (category == QLatin1String("Other"))
        return !starts({"CF", "SH", "HA", "PL", "BL", "CM", "FR", "PR", "ST", "TC", "TO", "W2", "WR", "CD", "VEH"});
    // A category not named above, or spelt differently, takes no code at all.
    return false;
}

QString amountText(qint64 cents) {
    // The sign is taken off first, as division and remainder would otherwise both carry it: -1205
    // gives 12 and 05, then "-12.05". The remainder is padded to two digits.
    const bool negative = cents < 0;
    const qint64 v = negative ? -cents : cents;
    QString t = QString::number(v / 100) + QLatin1Char('.') + QStringLiteral("%1").arg(v % 100, 2, 10, QLatin1Char('0'));
    return negative ? QLatin1Char('-') + t : t;
}

qint64 linesTotal(const std::vector<Line>& lines) {
    qint64 total = 0;
    for (const Line& l : lines) {
        if (l.item.isEmpty()) continue;
        const auto price = priceCents(l.price);
        const auto quantity = quantityOf(l.quantity);
        // A line whose price or quantity cannot be read adds nothing and does not stop the sum.
        // Lines of 3 at "120.50" and 1 at "9.99" give 36150 + 999 = 37149 cents.
        if (price && quantity) total += *price * *quantity;
    }
    return total;
}

QStringList addressees(db::Connection& c) {
    QStringList out;
    // Branches come first by name (k = 0), then users by key (k = 1). The key is padded with zeros
    // because s is sorted as text, where "10" would come before "9".
    for (const db::Row& r : c.query(QStringLiteral("select branchname as n, 0 as k, branchname as s from branch "
                                                   "union all select Name, 1, lpad(tranid, 20, '0') from users "
                                                   "where orders = 'Y' and LidNo like '1%' order by k, s")))
        if (!r.str(u"n").isEmpty()) out << r.str(u"n");
    return out;
}

namespace {
// The rows passed in must carry Description, StockCode and OnHand.
std::vector<StockChoice> choices(const db::Result& rows) {
    std::vector<StockChoice> out;
    out.reserve(rows.size());
    for (const db::Row& r : rows) out.push_back({r.str(u"Description"), r.str(u"StockCode"), int(r.toInt(u"OnHand"))});
    return out;
}
}  // namespace

std::vector<StockChoice> branchStock(db::Connection& c, const QString& branch) {
    return choices(c.query(QStringLiteral("select Description, StockCode, OnHand from stock where Branch = ? order by tranid"), {branch}));
}

std::vector<StockChoice> vehicleParts(db::Connection& c) {
    // There is no condition on the branch, so a part that several branches stock comes back once
    // for each of its rows.
    return choices(c.query(QStringLiteral("select Description, StockCode, OnHand from stock where StockCode like 'Veh%' order by tranid")));
}

QStringList registrations(db::Connection& c) {
    QStringList out;
    // No order is asked for, so callers cannot rely on one.
    for (const db::Row& r : c.query(QStringLiteral("select regnr from vehicle"))) out << r.str(u"regnr");
    return out;
}

QStringList reassignNames(db::Connection& c) {
    // These names are fixed and not read from the table branch as addressees does; a new branch
    // has to be added here by hand before orders can be re-assigned to it from this list.
    QStringList out = {QStringLiteral("Finance"), QStringLiteral("Head Office"), QStringLiteral("Workshop"), QStringLiteral("Borelo"),
                       QStringLiteral("Castry"),  QStringLiteral("Gorvik"),      QStringLiteral("Davelo"),   QStringLiteral("Fenmar")};
    for (const db::Row& r : c.query(QStringLiteral("select Name from users where orders = 'Y' order by tranid"))) out << r.str(u"Name");
    return out;
}

QString lastReplaced(db::Connection& c, const QString& vehicle, const QString& part) {
    // The row with the highest key counts as the last replacement, whatever its partrecwhen says.
    const auto rows = c.query(QStringLiteral("select partrecwhen, partkm, price from vehpart where vehreg = ? and part = ? "
                                             "order by tranid desc limit 1"),
                              {vehicle, part});
    // Empty text tells the caller that no replacement is on record for this vehicle and part.
    if (rows.empty()) return {};
    const db::Row& r = rows.first();
    return QStringLiteral("Last Replaced ") + ui::shortDate(r.date(u"partrecwhen")) + QStringLiteral(" Km ") + r.str(u"partkm") +
           QStringLiteral(" Price ") + r.str(u"price");
}

// --- the printed order form ---

namespace {
// The runs of spaces after the quantity and before the unit price, by line.
constexpr int kGapA[kSlots] = {12, 11, 11, 11, 12, 11, 11, 10, 12, 11};
// Both tables are indexed by line, so they need one entry for each slot; a missing entry would be
// 0 and close the gap.
constexpr int kGapB[kSlots] = {14, 11, 12, 12, 12, 12, 12, 12, 12, 12};

// The first line is printed even when it is empty, the later ones just when they have an item.
// formRefusal and drawForm both ask this, so the lines checked are the lines drawn.
bool printed(const Form& f, int k) { return k == 0 || !f.lines[size_t(k)].item.isEmpty(); }
}  // namespace

QString formRefusal(const Form& f) {
    // Stops at the first line at fault. An empty price passes as zero, but an empty quantity is
    // refused, also on a first line without an item.
    for (int k = 0; k < kSlots; ++k) {
        if (!printed(f, k)) continue;
        const Line& l = f.lines[size_t(k)];
        if (!quantityOf(l.quantity))
            return QStringLiteral("Line %1's quantity \"%2\" is not a whole number; nothing was printed.").arg(k + 1).arg(l.quantity);
        if (!priceCents(l.price))
            return QStringLiteral("Line %1's price \"%2\" is not an amount such as 120.50; nothing was printed.").arg(k + 1).arg(l.price);
    }
    return {};
}

void drawForm(print::Canvas& cv, const Form& f, int pitch) {
    // Rows are placed by number, not one after another: with a pitch of 20, row 4 is drawn at 10 +
    // 80 = 90.
    auto row = [&](int n, const QString& t) { cv.text(10, 10 + n * pitch, t); };
    print::Font big;
    big.name = QStringLiteral("Arial");
    big.size = 14;
    big.bold = true;
    cv.setFont(big);
    row(1, spaces(21) + f.company);
    row(2, spaces(10) + QStringLiteral("Order Request"));
    print::Font normal = big;
    normal.size = 10;
    normal.bold = false;
    cv.setFont(normal);
    row(4, QStringLiteral("  Date : %1/%2/%3").arg(f.date.year()).arg(f.date.month()).arg(f.date.day()));
    row(5, QStringLiteral("  From : ") + f.from);
    row(6, QStringLiteral("  To : ") + f.to);
    row(7, QStringLiteral("  Company : ") + f.supplier);
    row(9, QStringLiteral("  Quantity") + spaces(9) + QStringLiteral("Description") + spaces(25) + QStringLiteral("Unit Price") + spaces(6) +
               QStringLiteral("Total Price"));
    qint64 subtotal = 0;
    for (int k = 0; k < kSlots; ++k) {
        if (!printed(f, k)) continue;
        const Line& l = f.lines[size_t(k)];
        // An unreadable price or quantity counts as 0 here without a word, so formRefusal has to
        // be asked before the form is drawn.
        const qint64 total = priceCents(l.price).value_or(0) * quantityOf(l.quantity).value_or(0);
        subtotal += total;
        // The row follows the slot, so a skipped line leaves its row blank and the totals keep
        // their place below.
        row(10 + k, spaces(2) + l.quantity + spaces(kGapA[k]) + l.item + QLatin1Char(' ') + l.otherDesc + spaces(kGapB[k]) + l.price +
                        spaces(4) + amountText(total));
    }
    // VAT at 14 %, the remainder dropped.
    const qint64 vat = subtotal * 14 / 100;
    // A subtotal of 37149 cents gives 520086 / 100 = 5200 cents of VAT, so the three rows read
    // 371.49, 52.00 and 423.49.
    row(21, QStringLiteral("   Sub Total : ") + amountText(subtotal));
    row(22, QStringLiteral("         Vat : ") + amountText(vat));
    row(23, QStringLiteral("  Total : ") + amountText(subtotal + vat));
    row(25, QStringLiteral("Comments :"));
    row(26, f.comments);
}

}  // namespace stock::orders
