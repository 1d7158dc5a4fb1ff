#include "payments/ImportPost.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QStringBuilder>
#include <algorithm>
#include <charconv>

#include "payments/ReceiptRules.h"
#include "shared/Session.h"

namespace imports::detail {

namespace {

const QString kHeadOffice = QStringLiteral("Head Office");
// A group's member numbers with the policies their additional policies name
// are read in one statement (the server takes up to 65,535 values; the
// debit orders and additional policies read two values a number).
constexpr int kRowsPerStatement = 20000;
// Stands for a receipt number until the numbers are taken: no text read from
// a file holds it (Windows-1252 never decodes to it).
constexpr QChar kMark(0xFFFF);

// `s` with every marked offset made the receipt number `first` + offset.
QString numberedText(const QString& s, qlonglong first) {
    qsizetype at = s.indexOf(kMark);
    if (at < 0) return s;
    QString out;
    out.reserve(s.size() + 8);
    qsizetype from = 0;
    while (at >= 0) {
        const qsizetype end = s.indexOf(kMark, at + 1);
        out += QStringView(s).mid(from, at - from);
        out += QString::number(first + QStringView(s).mid(at + 1, end - at - 1).toLongLong());
        from = end + 1;
        at = s.indexOf(kMark, from);
    }
    out += QStringView(s).mid(from);
    return out;
}

bool active(int status) { return status == 3 || status == 8 || status == 9; }
bool activeOrFour(int status) { return active(status) || status == 4; }

// Where a result's columns stand, looked up by name once per result and not
// for every value read; a name the result lacks fails as reading it by name does.
class Positions {
public:
    explicit Positions(std::initializer_list<QStringView> names) : names_(names) {}
    const std::vector<int>& of(const db::Row& r) {
        const db::Columns& c = r.columns();
        // The same result, or one of the same columns (another result may
        // have taken the place of one gone).
        if (&c != columns_ || c.names != seen_) {
            columns_ = &c;
            seen_ = c.names;
            at_.clear();
            for (QStringView n : names_) {
                const int i = c.find(n);
                if (i < 0) (void)r.value(n);   // throws
                at_.push_back(i);
            }
        }
        return at_;
    }

private:
    std::vector<QStringView> names_;
    const db::Columns* columns_ = nullptr;
    QVector<QString> seen_;
    std::vector<int> at_;
};

// Keys compare as the server's collation does: without regard to case or trailing blanks.
QString key(const QString& s) {
    QString k = s.toLower();
    while (!k.isEmpty() && k.back() == QLatin1Char(' ')) k.chop(1);
    return k;
}

// One month paid: a paid-until date from `firstDayThatMoves` on moves to the
// end of the next month, an earlier one to the end of its own month.
QDate oneMonth(const QDate& onFile, int firstDayThatMoves) {
    const QDate d = receipts::paidUntilOnFile(onFile);
    return receipts::movedBy(d, d.day() >= firstDayThatMoves ? 1 : 0).date;
}

QString dateText(const QDate& d) { return d.isValid() ? db::sqlDate(d) : QString(); }

QString placeholders(int n) {
    QString s;
    s.reserve(n * 3);
    for (int i = 0; i < n; ++i) s += i ? QStringLiteral(", ?") : QStringLiteral("?");
    return s;
}

// JSON text of program values, written as it goes: lists, numbers, texts, null.
class Json {
public:
    Json() { first_.push_back(true); }
    Json& open() {
        comma();
        out_ += '[';
        first_.push_back(true);
        return *this;
    }
    Json& close() {
        out_ += ']';
        first_.pop_back();
        return *this;
    }
    Json& null() {
        comma();
        out_ += "null";
        return *this;
    }
    Json& operator<<(qlonglong n) {
        comma();
        char text[24];
        out_.append(text, std::to_chars(text, text + sizeof text, n).ptr - text);
        return *this;
    }
    Json& operator<<(int n) { return *this << qlonglong(n); }
    Json& operator<<(const QString& s) {
        comma();
        // Plain ASCII, the common case, goes in as it stands.
        bool plain = true;
        for (const QChar c : s)
            if (c.unicode() < 0x20 || c.unicode() >= 0x80 || c == QLatin1Char('"') || c == QLatin1Char('\\')) {
                plain = false;
                break;
            }
        if (plain) {
            const qsizetype at = out_.size();
            out_.resize(at + s.size() + 2);
            char* d = out_.data() + at;
            *d++ = '"';
            for (const QChar c : s) *d++ = char(c.unicode());
            *d = '"';
            return *this;
        }
        out_ += '"';
        // Runs of characters that need no escape go in whole.
        const QByteArray u = s.toUtf8();
        qsizetype from = 0;
        for (qsizetype i = 0; i < u.size(); ++i) {
            const auto ch = static_cast<unsigned char>(u[i]);
            if (ch >= 0x20 && ch != '"' && ch != '\\') continue;
            out_.append(u.constData() + from, i - from);
            if (ch == '"' || ch == '\\') out_ += '\\', out_ += char(ch);
            else out_ += "\\u00" + QByteArray::number(ch, 16).rightJustified(2, '0');
            from = i + 1;
        }
        out_.append(u.constData() + from, u.size() - from);
        out_ += '"';
        return *this;
    }
    // A date as the server reads it: yyyy-MM-dd with `iso`, else as
    // db::sqlDate writes it; written in place (the Qt texts cost more than
    // the rest of a receipt row).
    Json& date(const QDate& d, bool iso) {
        if (!d.isValid()) return null();
        int y = 0, m = 0, day = 0;
        d.getDate(&y, &m, &day);   // each of year(), month() and day() works the date out anew
        if (y < 1 || y > 9999) return *this << (iso ? d.toString(Qt::ISODate) : db::sqlDate(d));
        comma();
        char text[16];
        char* p = text;
        *p++ = '"';
        if (iso) {
            for (int div = 1000; div; div /= 10) *p++ = char('0' + y / div % 10);
            *p++ = '-';
            *p++ = char('0' + m / 10), *p++ = char('0' + m % 10);
            *p++ = '-';
            *p++ = char('0' + day / 10), *p++ = char('0' + day % 10);
        } else {
            // Without leading zeros; the year has at most four digits here.
            const auto number = [&p](int v) {
                if (v >= 1000) *p++ = char('0' + v / 1000 % 10);
                if (v >= 100) *p++ = char('0' + v / 100 % 10);
                if (v >= 10) *p++ = char('0' + v / 10 % 10);
                *p++ = char('0' + v % 10);
            };
            number(y);
            *p++ = '/';
            number(m);
            *p++ = '/';
            number(day);
        }
        *p++ = '"';
        out_.append(text, p - text);
        return *this;
    }
    Json& operator<<(const QVariant& v) {
        if (v.isNull() || !v.isValid()) return null();
        // The kinds receipt rows hold are read where they lie.
        switch (v.typeId()) {
        case QMetaType::Int: return *this << qlonglong(*static_cast<const int*>(v.constData()));
        case QMetaType::LongLong: return *this << *static_cast<const qlonglong*>(v.constData());
        case QMetaType::QString: return *this << *static_cast<const QString*>(v.constData());
        case QMetaType::UInt: case QMetaType::Long: case QMetaType::Short: return *this << v.toLongLong();
        default: return *this << v.toString();
        }
    }
    QString text() const { return QString::fromUtf8("[" + out_ + "]"); }
    bool empty() const { return out_.isEmpty(); }

private:
    void comma() {
        if (!first_.back()) out_ += ',';
        first_.back() = false;
    }
    QByteArray out_;
    std::vector<bool> first_;
};

// Runs `sql` (with %IN% for the list) over the values, a slice at a time.
template <class F>
void eachSlice(db::Connection& c, const QString& sql, const QStringList& values, F&& onRow) {
    for (qsizetype from = 0; from < values.size(); from += kRowsPerStatement) {
        const QStringList slice = values.mid(from, kRowsPerStatement);
        db::Params p;
        for (const QString& v : slice) p << v;
        QString text = sql;
        text.replace(QStringLiteral("%IN%"), placeholders(int(slice.size())));
        for (const db::Row& r : c.query(text, p)) onRow(r);
    }
}

QString jsonList(const QStringList& values) {
    Json list;
    for (const QString& v : values) list << v;
    return list.text();
}

// Reads and locks the policies whose `column` holds one of the values, a
// slice at a time. The list drives the read through the column's index, so
// that only those rows are locked: an IN list of a thousand values is read
// by the server as a join it may run as a scan of the whole table, which
// locks every row it passes and waits for any row another workstation holds.
template <class F>
void lockEach(db::Connection& c, const QString& columns, const QString& column, const QString& index, const QString& where,
              const QStringList& values, F&& onRow) {
    for (qsizetype from = 0; from < values.size(); from += kRowsPerStatement) {
        const QString sql = QStringLiteral("select straight_join ") + columns +
                            QStringLiteral(" from json_table(?, '$[*]' columns (v varchar(60) character set utf8mb4 path '$')) j "
                                           "join lededata l force index (%1) on l.%2 = j.v")
                                .arg(index, column) +
                            where + QStringLiteral(" for update");
        for (const db::Row& r : c.query(sql, {jsonList(values.mid(from, kRowsPerStatement))})) onRow(r);
    }
}

// A positive premium held as text, or nothing.
std::optional<int> premiumOf(const QString& text) {
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    if (!ok || v <= 0) return std::nullopt;
    return v;
}

}  // namespace

bool takesNumbers(Kind k) { return k != Kind::DebitOrderRejections; }

QString counterBranch(Kind k, const Session& s) {
    return k == Kind::DebitOrders || k == Kind::StopOrders ? s.UserBranch : kHeadOffice;
}

Policy* Batch::first(const QString& lidno) {
    auto it = byNumber_.constFind(key(lidno));
    return it == byNumber_.constEnd() || it->isEmpty() ? nullptr : it->front();
}

const db::Row* Batch::debitRecord(const QString& lidno) const {
    auto it = debitOrders_.constFind(key(lidno));
    return it == debitOrders_.constEnd() ? nullptr : &*it;
}

const db::Row* Batch::extraRow(const QString& lidno) const {
    auto it = extra_.constFind(key(lidno));
    return it == extra_.constEnd() ? nullptr : &*it;
}

namespace {

// The member numbers the lines name (with the further policies they pay), and the group codes.
void namesOf(const std::vector<Line>& lines, QStringList* numbers, QStringList* codes) {
    for (const Line& l : lines) {
        if (!l.error.isEmpty()) continue;
        if (l.group) *codes << l.member;
        else *numbers << l.member << l.others;
    }
    numbers->removeDuplicates();
}

bool readsOrders(Kind k) { return k == Kind::DebitOrders || k == Kind::StopOrders; }
bool readsExtra(Kind k) { return readsOrders(k) || k == Kind::DebitOrderRejections; }

// The additional policies' columns the lines use.
const std::shared_ptr<const db::Columns>& extraColumns() {
    static const std::shared_ptr<const db::Columns> columns = [] {
        auto c = std::make_shared<db::Columns>();
        c->names << QStringLiteral("mainpol");
        for (int i = 1; i <= 10; ++i) c->names << QStringLiteral("secpol%1").arg(i) << QStringLiteral("secpol%1premie").arg(i);
        for (int i = 0; i < c->names.size(); ++i) c->index.insert(c->names[i], i);
        return c;
    }();
    return columns;
}

const QString kNumbers = QStringLiteral(" from json_table(?, '$[*]' columns (v varchar(60) character set utf8mb4 path '$')) j ");

// The union's parts that read the debit orders and the additional policies
// of the numbers (a JSON list, one value each part), through the number's
// index: `k` tells a row's kind ('o' or 'x'); an additional policy comes as
// its main policy (`lidno`) and its policies and premiums as one JSON
// object (`x`). `between`: the columns of other parts after `lidno`, null here.
QStringList asideParts(bool orders, bool extra, const QString& between) {
    QStringList parts;
    if (orders)
        parts << QStringLiteral("select straight_join 'o' as k, d.tranid, d.lidno") + between + QStringLiteral(", d.Rek_Naam, d.PayerName, null as x") +
                     kNumbers + QStringLiteral("join tbldebitorder d force index (tbldebitorder_lidno) on d.lidno = j.v");
    if (extra) {
        QString slots;
        for (int i = 1; i <= 10; ++i) slots += QStringLiteral(", 'secpol%1', x.secpol%1, 'secpol%1premie', x.secpol%1premie").arg(i);
        parts << QStringLiteral("select straight_join 'x' as k, x.tranid, x.mainpol as lidno") + between +
                     QStringLiteral(", null as Rek_Naam, null as PayerName, json_object('mainpol', x.mainpol") + slots + QStringLiteral(") as x") +
                     kNumbers + QStringLiteral("join extrapol x force index (extrapol_mainpol) on x.mainpol = j.v");
    }
    return parts;
}

// Keeps a row of asideParts, the first of each by number. The rows come
// unsorted: sorting the union's rows, an object text among them, costs the
// server a table on disk.
class Aside {
public:
    Aside(QHash<QString, db::Row>& orders, QHash<QString, db::Row>& extra) : orders_(orders), extra_(extra) {}
    void take(const db::Row& r) {
        const std::vector<int>& at = positions_.of(r);
        const bool order = r.str(at[0]) == QLatin1String("o");
        QHash<QString, db::Row>& into = order ? orders_ : extra_;
        QHash<QString, qlonglong>& firstOf = order ? firstOrder_ : firstExtra_;
        const QString k = key(r.str(at[1]));
        const qlonglong id = r.toInt(at[2]);
        // A number of an earlier slice, or a later row of this one.
        if (into.contains(k) && (!firstOf.contains(k) || firstOf.value(k) < id)) return;
        firstOf.insert(k, id);
        if (order) {
            into.insert(k, r);
            return;
        }
        const std::shared_ptr<const db::Columns>& columns = extraColumns();
        const QJsonObject o = QJsonDocument::fromJson(r.str(at[3]).toUtf8()).object();
        QVector<db::Value> values;
        values.reserve(columns->names.size());
        for (const QString& name : columns->names) {
            const QJsonValue v = o.value(name);
            values << (v.isString() ? db::Value(v.toString()) : db::Value());
        }
        into.insert(k, db::Row(columns, std::move(values)));
    }
    // A new slice: its rows of a number of an earlier slice are not kept.
    void nextSlice() {
        firstOrder_.clear();
        firstExtra_.clear();
    }

private:
    QHash<QString, db::Row>& orders_;
    QHash<QString, db::Row>& extra_;
    QHash<QString, qlonglong> firstOrder_, firstExtra_;
    Positions positions_{u"k", u"lidno", u"tranid", u"x"};
};

// The debit orders and the additional policies of the numbers, first of each
// by number, in one statement a slice.
void readAside(db::Connection& c, const QStringList& numbers, bool orders, bool extra, QHash<QString, db::Row>& ordersInto,
               QHash<QString, db::Row>& extraInto) {
    if (!orders && !extra) return;
    Aside aside(ordersInto, extraInto);
    const QStringList parts = asideParts(orders, extra, QString());
    const QString sql = parts.join(QStringLiteral(" union all "));
    for (qsizetype from = 0; from < numbers.size(); from += kRowsPerStatement) {
        const QString json = jsonList(numbers.mid(from, kRowsPerStatement));
        db::Params p;
        for (qsizetype i = 0; i < parts.size(); ++i) p << json;
        aside.nextSlice();
        for (const db::Row& r : c.query(sql, p)) aside.take(r);
    }
}

// readAside with the policies of the numbers and those the first additional
// policy of each names (as Batch::read takes them) read and locked in the
// same statement, a slice at a time. The locked part reads the policies
// through their number's index from the list of numbers the server makes
// (the debit orders and additional policies it reads are not locked); its
// rows come as kind 'p' with `columns` (l.lidno, l.tranid among them).
template <class F>
void readAsideLocking(db::Connection& c, const QString& columns, const QStringList& numbers, bool orders,
                      QHash<QString, db::Row>& ordersInto, QHash<QString, db::Row>& extraInto, F&& onPolicy) {
    Aside aside(ordersInto, extraInto);
    // `columns` begins with l.tranid, l.lidno; the other parts have a null for each column after them.
    QString between;
    for (qsizetype i = columns.count(QLatin1Char(',')) - 1; i > 0; --i) between += QStringLiteral(", null");
    QString named;
    for (int i = 1; i <= 7; ++i) named += (i > 1 ? QStringLiteral(", x.secpol%1") : QStringLiteral("x.secpol%1")).arg(i);
    const QString locked =
        QStringLiteral("(select straight_join 'p' as k, ") + columns + QStringLiteral(", null as Rek_Naam, null as PayerName, null as x from (select j.v") +
        kNumbers + QStringLiteral("union all select s.v") + kNumbers +
        QStringLiteral("join extrapol x force index (extrapol_mainpol) on x.mainpol = j.v "
                       "and x.tranid = (select min(y.tranid) from extrapol y where y.mainpol = j.v) "
                       "join json_table(json_array(") +
        named +
        QStringLiteral("), '$[*]' columns (v varchar(60) character set utf8mb4 path '$')) s where char_length(s.v) > 0) u "
                       "join lededata l force index (lededata_lidno) on l.lidno = u.v for update)");
    QStringList parts{locked};
    for (const QString& part : asideParts(orders, true, between)) parts << QLatin1Char('(') + part + QLatin1Char(')');
    const QString sql = parts.join(QStringLiteral(" union all "));
    for (qsizetype from = 0; from < numbers.size(); from += kRowsPerStatement) {
        const QString json = jsonList(numbers.mid(from, kRowsPerStatement));
        db::Params p{json, json};
        for (qsizetype i = 1; i < parts.size(); ++i) p << json;
        aside.nextSlice();
        for (const db::Row& r : c.query(sql, p)) {
            if (r.str(u"k") == QLatin1String("p")) onPolicy(r);
            else aside.take(r);
        }
    }
}

}  // namespace

bool readsAside(Kind k) { return readsExtra(k); }

Prefetched prefetch(db::Connection& c, Kind kind, const std::vector<Line>& lines) {
    Prefetched out;
    QStringList numbers, codes;
    namesOf(lines, &numbers, &codes);
    readAside(c, numbers, readsOrders(kind), readsExtra(kind), out.debitOrders, out.extra);
    return out;
}

void Batch::read(db::Connection& c, const std::vector<Line>& lines, const Prefetched* given) {
    QStringList numbers, codes;
    namesOf(lines, &numbers, &codes);
    const bool writes = kind_ != Kind::DebitOrderRejections;
    const QString columns = QStringLiteral("l.tranid, l.lidno, l.status, l.initialpayment, l.orgid, l.lidtipe, l.insurercontr, l.bettot");
    Positions positions{u"tranid", u"lidno", u"status", u"initialpayment", u"orgid", u"lidtipe", u"insurercontr"};
    auto keep = [&](const db::Row& r) -> Policy* {
        const std::vector<int>& at = positions.of(r);
        const qlonglong id = r.toInt(at[0]);
        if (Policy* p = byTranid_.value(id)) return p;
        auto p = std::make_unique<Policy>();
        p->tranid = id;
        p->lidno = r.str(at[1]);
        p->status = int(r.toInt(at[2]));
        p->premiumText = r.str(at[3]);
        p->premium = int(r.toInt(at[3]));
        p->org = int(r.toInt(at[4]));
        p->plan = int(r.toInt(at[5]));
        p->insurer = int(r.toInt(at[6]));
        p->paidUntil = r.date(u"bettot");
        Policy* raw = p.get();
        byTranid_.insert(id, raw);
        byNumber_[key(raw->lidno)].append(raw);
        policies_.push_back(std::move(p));
        return raw;
    };
    // The debit orders and additional policies, which the import does not
    // write, may have been read ahead on another connection; when not, they
    // are read with the policies the import writes, in one round trip.
    const bool together = !given && writes && readsExtra(kind_);
    if (together) {
        readAsideLocking(c, columns, numbers, readsOrders(kind_), debitOrders_, extra_, keep);
    } else if (given) {
        if (readsOrders(kind_)) debitOrders_ = given->debitOrders;
        if (readsExtra(kind_)) extra_ = given->extra;
    } else {
        readAside(c, numbers, readsOrders(kind_), readsExtra(kind_), debitOrders_, extra_);
    }
    // The policies with those their additional policies name, in one read.
    QStringList policies = numbers;
    if (!together && readsExtra(kind_) && kind_ != Kind::DebitOrderRejections) {
        for (const QString& n : std::as_const(numbers)) {
            const db::Row* x = extraRow(n);
            if (!x) continue;
            for (int i = 1; i <= 7; ++i) {
                const QString no = x->str(QStringLiteral("secpol%1").arg(i));
                if (!no.isEmpty()) policies << no;
            }
        }
        policies.removeDuplicates();
    }
    if (together) {
        // Read and locked above.
    } else if (writes) {
        lockEach(c, columns, QStringLiteral("lidno"), QStringLiteral("lededata_lidno"), QString(), policies, keep);
    } else {
        eachSlice(c, QStringLiteral("select ") + columns + QStringLiteral(" from lededata l where lidno in (%IN%) order by tranid"), policies,
                  keep);
    }
    if (!codes.isEmpty()) {
        codes.removeDuplicates();
        lockEach(c, columns + QStringLiteral(", l.groupsc"), QStringLiteral("groupsc"), QStringLiteral("lededata_groupsc"),
                 QStringLiteral(" where l.status in (3, 4, 8, 9) and exists "
                                "(select 1 from tbldebitorder d where d.lidno = l.lidno and d.Dat1 < current_date)"),
                 codes, [&](const db::Row& r) { groups_[key(r.str(u"groupsc"))].append(keep(r)); });
    }
    // A member's policies, and a group's, by their keys: the first is the member's own.
    auto byKey = [](const Policy* a, const Policy* b) { return a->tranid < b->tranid; };
    for (QList<Policy*>& l : byNumber_) std::sort(l.begin(), l.end(), byKey);
    for (QList<Policy*>& l : groups_) std::sort(l.begin(), l.end(), byKey);
}

namespace {

// The procedures' own refusals, by their text.
bool refusal(const db::Error& e, const char* text) { return e.code() == 1644 && e.message() == QLatin1String(text); }

}  // namespace

void Batch::claimInWrite(int to, int saved) {
    claimTo_ = to;
    claimSaved_ = saved;
}

void Batch::ending(const QString& resultFile, const QString& audit) {
    ends_ = true;
    resultFile_ = resultFile;
    audit_ = audit;
}

// The lines posted are read with a lock for sharing, so that the read waits
// for another import's lines that are being posted and sees them once
// committed. The lines this import posted count however long ago.
void Batch::claim(db::Connection& c, const std::vector<Line>& lines, int to, int saved) {
    QList<QByteArray> keys;
    for (const Line& l : lines)
        if (!l.key.isEmpty()) keys << l.key;
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    Json hex;
    for (const QByteArray& k : std::as_const(keys)) hex << QString::fromLatin1(k.toHex());
    db::Result r;
    try {
        r = c.query(QStringLiteral("call import_claim(?, ?, ?, ?, ?)"), {importId_, to, saved, hex.text(), kRepeatDays});
    } catch (const db::Error& e) {
        if (refusal(e, "hvx import busy")) throw Busy{};
        throw;
    }
    for (const db::Row& row : r) {
        const QByteArray k = QByteArray::fromHex(row.str(u"linekey").toLatin1());
        if (posted_.contains(k)) continue;
        QString where;
        if (!row.isNull(u"filename"))
            where = QStringLiteral("%1, imported on %2 by %3")
                        .arg(row.str(u"filename"), row.dateTime(u"started").toString(QStringLiteral("dd/MMM/yyyy 'at' hh:mm")),
                             row.str(u"user"));
        posted_.insert(k, {int(row.toInt(u"lineno")), where});
    }
}

bool Batch::repeated(const Line& l) {
    if (l.key.isEmpty()) return false;
    auto it = posted_.constFind(l.key);
    if (it == posted_.constEnd()) return false;
    verdicts << (it->where.isEmpty() ? QStringLiteral("Line %1 not imported : the same payment was posted already by this import, from line %2.")
                                           .arg(l.number)
                                           .arg(it->line)
                                     : QStringLiteral("Line %1 not imported : the same payment was posted already, from line %2 of %3.")
                                           .arg(l.number)
                                           .arg(it->line)
                                           .arg(it->where));
    ++counts.repeated;
    return true;
}

bool Batch::canNumber(const Line& l) {
    if (!noNumbers_) return true;
    verdicts << QStringLiteral("Line %1 not imported : %2")
                    .arg(l.number)
                    .arg(receipts::refusalText(receipts::Refusal::NoCounter, counterBranch(kind_, s_)));
    ++counts.notSaved;
    return false;
}

QString Batch::takeNumber() { return kMark % QString::number(taken_++) % kMark; }

void Batch::numbered(qlonglong first) {
    for (QString& v : verdicts) v = numberedText(v, first);
    for (receipts::ReceiptRow& r : rows_) r.number = numberedText(r.number, first);
}

void Batch::paid(Policy* p, const QString& number, const QVariant& amount, const QVariant& description, int method,
                 const QVariant& premium, const QVariant& insurer, const QDate& paidUntil) {
    const bool full = premium.isValid();   // the forms that name the policy's company and plan
    rows_.push_back({p->lidno, number, amount, description, method, premium, full ? QVariant(p->org) : QVariant(),
                     full ? QVariant(p->plan) : QVariant(), insurer, paidUntil});
    p->paidUntil = paidUntil;
    moved_.insert(p->tranid, paidUntil);
}

receipts::ReceiptRow Batch::unpaid(const Policy& p, const QString& reason, int method) const {
    return {p.lidno, QStringLiteral("00000"), 0, QStringLiteral("UnPaid : ") + reason, method, p.premium, p.org, p.plan, 0,
            receipts::paidUntilOnFile(p.paidUntil)};
}

void Batch::post(const Line& l) {
    if (!l.error.isEmpty()) {
        verdicts << QStringLiteral("Line %1 not read : %2").arg(l.number).arg(l.error);
        ++(l.unread ? counts.notRead : counts.notCorrect);
        return;
    }
    if (repeated(l)) return;
    const size_t rows = rows_.size();
    switch (kind_) {
    case Kind::DebitOrders: l.group ? group(l) : debitOrder(l); break;
    case Kind::StopOrders: stopOrder(l); break;
    case Kind::DebitOrderRejections: rejection(l); break;
    case Kind::Pensioners:
    case Kind::BrenvalePensioners: pensioner(l); break;
    case Kind::Sassa:
    case Kind::NatureConservation: grant(l); break;
    case Kind::StaffPolicies: staff(l); break;
    }
    // A line that wrote rows is a payment posted: the same line again, from
    // this file or another, is refused.
    if (rows_.size() > rows && !l.key.isEmpty()) {
        kept_.push_back({l.key, l.number, l.member.left(20), l.amountText.left(20)});
        posted_.insert(l.key, {l.number, QString()});
    }
}

void Batch::debitOrder(const Line& l) {
    auto verdict = [&](const QString& text, bool failed) {
        verdicts << QString((failed ? QLatin1String("*** ") : QLatin1String()) % l.member % QLatin1Char(' ') % l.amountText %
                            QLatin1Char(' ') % l.name % QLatin1Char(' ') % text);
    };
    Policy* m = first(l.member);
    const db::Row* order = debitRecord(l.member);
    if (!m || !order) {
        verdict(QStringLiteral("Member number not found."), true);
        ++counts.notFound;
        return;
    }
    if (order->str(u"Rek_Naam") != l.name) {
        verdict(QStringLiteral("Account information not correct."), true);
        ++counts.notCorrect;
        return;
    }
    if (l.amount < 1) {
        verdict(QStringLiteral("File corruption detected."), false);
        ++counts.notCorrect;
        return;
    }
    if (m->premium <= 0) {
        verdict(QStringLiteral("Member premium not on file."), true);
        ++counts.notCorrect;
        return;
    }
    const int method = 3;
    if (l.amount == m->premium) {
        if (!active(m->status)) {
            verdict(QStringLiteral("Member Not Active !"), false);
            ++counts.notCorrect;
            return;
        }
        if (!l.paid) {
            rows_.push_back(unpaid(*m, l.reason, method));
            verdict(QStringLiteral("UnPaid : ") + l.reason, false);
            ++counts.unpaid;
            return;
        }
        if (!canNumber(l)) return;
        const QString nr = takeNumber();
        paid(m, nr, l.amountText, QStringLiteral("Imported Payment"), method, m->premium, 0, oneMonth(m->paidUntil, 15));
        verdict(QStringLiteral("Import Receipt Nr : ") + nr, false);
        ++counts.success;
        return;
    }

    // A main policy with its additional policies.
    const db::Row* x = active(m->status) ? extraRow(l.member) : nullptr;
    if (!x) {
        verdict(QStringLiteral("Premie amount not correct. No extra policies."), true);
        ++counts.notCorrect;
        return;
    }
    std::vector<Slot> slots;
    int total = m->premium;
    bool complete = true;
    for (int i = 1; i <= 7; ++i) {
        if (x->str(QStringLiteral("secpol%1premie").arg(i)).isEmpty()) continue;
        const QString no = x->str(QStringLiteral("secpol%1").arg(i));
        Policy* p = first(no);
        if (!p || !active(p->status)) {
            complete = false;   // a policy not in force: the debit cannot be its premium
            continue;
        }
        if (p->premium <= 0) {
            verdict(QStringLiteral("Additional policy %1 premium not on file.").arg(no), true);
            ++counts.notCorrect;
            return;
        }
        total += p->premium;
        slots.emplace_back(p, p->premium);
    }
    if (!complete || l.amount != total) {
        verdict(QStringLiteral("Premie amount not correct. Extra policies amount wrong."), true);
        ++counts.notCorrect;
        return;
    }
    auto slotLine = [&](const Slot& sl, const QDate& d, const QString& text) {
        verdicts << QString(sl.first->lidno % QLatin1Char(' ') % QString::number(sl.second) % QLatin1Char(' ') % dateText(d) % QLatin1Char(' ') %
                            text);
    };
    if (!l.paid) {
        rows_.push_back(unpaid(*m, l.reason, method));
        verdict(QStringLiteral("UnPaid : ") + l.reason, false);
        for (const Slot& sl : slots) {
            rows_.push_back(unpaid(*sl.first, l.reason, method));
            slotLine(sl, receipts::paidUntilOnFile(sl.first->paidUntil), QStringLiteral("UnPaid : ") + l.reason);
        }
        ++counts.unpaid;
        return;
    }
    if (!canNumber(l)) return;
    const QString nr = takeNumber();
    paid(m, nr, m->premiumText, QStringLiteral("Imported Payment Main Policy"), method, m->premium, 0, oneMonth(m->paidUntil, 15));
    verdict(QStringLiteral("Main Policy Import Receipt Nr : ") + nr, false);
    for (const Slot& sl : slots) {
        Policy* p = sl.first;
        const QDate d = oneMonth(p->paidUntil, 15);
        paid(p, nr, sl.second, QStringLiteral("Imported Payment : Additional Policy"), method, p->premium, p->insurer, d);
        slotLine(sl, d, QStringLiteral("Additional Policy Import Receipt Nr : ") + nr);
    }
    ++counts.success;
}

void Batch::group(const Line& l) {
    const QString code = l.member;
    const QList<Policy*> members = groups_.value(key(code));
    if (members.isEmpty()) {
        verdicts << QStringLiteral("Group not found : ") + code + QStringLiteral(" , Paid : ") + l.amountText;
        ++counts.notFound;
        return;
    }
    int total = 0;
    for (Policy* p : members) {
        if (p->premium <= 0) {
            verdicts << QStringLiteral("Group member premium not on file : ") + code + QStringLiteral(" , Member : ") + p->lidno;
            ++counts.notCorrect;
            return;
        }
        total += p->premium;
    }
    if (l.amount != total) {
        verdicts << QStringLiteral("Group payment total incorrect : ") + code + QStringLiteral(" , Paid : ") + l.amountText +
                        QStringLiteral(" Total : ") + QString::number(total);
        ++counts.notCorrect;
        return;
    }
    auto line = [&](const Policy* p, const QString& text) {
        verdicts << QString(QLatin1String("Group : ") % code % QLatin1String(" GroupAmount : ") % l.amountText % QLatin1String(" Member : ") %
                            p->lidno % QLatin1String(" Member Amount : ") % QString::number(p->premium) % text);
    };
    if (!l.paid) {
        for (Policy* p : members) {
            rows_.push_back(unpaid(*p, l.reason, 3));
            line(p, QStringLiteral(" UnPaid : ") + l.reason);
        }
        ++counts.unpaid;
        return;
    }
    if (!canNumber(l)) return;
    for (Policy* p : members) {
        const QString nr = takeNumber();
        // Here the 15th still keeps its month.
        paid(p, nr, p->premium, QStringLiteral("Imported Payment"), 3, p->premium, 0, oneMonth(p->paidUntil, 16));
        line(p, QStringLiteral("Import Receipt Nr : ") + nr);
    }
    ++counts.success;
}

void Batch::stopOrder(const Line& l) {
    auto verdict = [&](const QString& text) {
        verdicts << l.member + QLatin1Char(' ') + l.amountText + QLatin1Char(' ') + l.name + QLatin1Char(' ') + text;
    };
    Policy* m = first(l.member);
    const db::Row* order = debitRecord(l.member);
    if (!m || !order) {
        verdict(QStringLiteral("Member number not correct."));
        ++counts.notFound;
        return;
    }
    if (order->str(u"PayerName") != l.name) {
        verdict(QStringLiteral("Payment method not correct."));
        ++counts.notCorrect;
        return;
    }
    if (l.amount < 1) {
        verdict(QStringLiteral("File corruption detected."));
        ++counts.notCorrect;
        return;
    }
    if (m->premium <= 0) {
        verdict(QStringLiteral("Member premium not on file."));
        ++counts.notCorrect;
        return;
    }
    const int method = 6;
    if (l.amount == m->premium) {
        if (!active(m->status)) {
            verdict(QStringLiteral("Member Not Active !"));
            ++counts.notCorrect;
            return;
        }
        if (!canNumber(l)) return;
        const QString nr = takeNumber();
        paid(m, nr, l.amountText, QStringLiteral("Imported Payment"), method, m->premium, 0, oneMonth(m->paidUntil, 15));
        verdict(QStringLiteral("Import Receipt Nr : ") + nr);
        ++counts.success;
        return;
    }

    const db::Row* x = active(m->status) ? extraRow(l.member) : nullptr;
    if (!x) {
        verdict(QStringLiteral("Premie amount not correct. No extra policies."));
        ++counts.notCorrect;
        return;
    }
    // Policies not in force add nothing to the total and are not receipted.
    std::vector<Slot> slots;
    int total = m->premium;
    for (int i = 1; i <= 7; ++i) {
        const QString premium = x->str(QStringLiteral("secpol%1premie").arg(i));
        if (premium.isEmpty()) continue;
        const QString no = x->str(QStringLiteral("secpol%1").arg(i));
        Policy* p = first(no);
        if (!p || !active(p->status)) continue;
        const auto value = premiumOf(premium);
        if (!value) {
            verdict(QStringLiteral("Additional policy %1 premium not on file.").arg(no));
            ++counts.notCorrect;
            return;
        }
        total += *value;
        slots.emplace_back(p, *value);
    }
    if (l.amount != total) {
        verdict(QStringLiteral("Extra policies amount not correct : ") + QString::number(total));
        ++counts.notCorrect;
        return;
    }
    if (!canNumber(l)) return;
    const QString nr = takeNumber();
    paid(m, nr, m->premiumText, QStringLiteral("Imported Payment Main Policy"), method, m->premium, 0, oneMonth(m->paidUntil, 15));
    verdict(QStringLiteral("Main Policy Import Receipt Nr : ") + nr);
    for (const auto& [p, premium] : slots) {
        const QDate d = oneMonth(p->paidUntil, 15);
        paid(p, nr, premium, QStringLiteral("Imported Payment : Additional Policy"), method, p->premium, p->insurer, d);
        verdicts << p->lidno + QLatin1Char(' ') + QString::number(premium) + QLatin1Char(' ') + dateText(d) +
                        QStringLiteral(" Additional Policy Import Receipt Nr : ") + nr;
    }
    ++counts.success;
}

void Batch::rejection(const Line& l) {
    Policy* m = first(l.member);
    if (!m) {
        verdicts << l.member + QStringLiteral(" Member Not Found !");
        ++counts.notFound;
        return;
    }
    // The rejection is recorded on the policy and on each policy it pays for.
    QStringList numbers{m->lidno};
    if (const db::Row* x = extraRow(l.member))
        for (int i = 1; i <= 8; ++i) {
            const QString no = x->str(QStringLiteral("secpol%1").arg(i));
            if (no.size() == 8) numbers << no;
        }
    const QDate d = receipts::paidUntilOnFile(m->paidUntil);
    for (const QString& no : numbers)
        rows_.push_back({no, QStringLiteral("00000"), 0, l.reason, 3, QVariant(), QVariant(), QVariant(), QVariant(), d});
    verdicts << l.member + QStringLiteral(" Rejection recorded : ") + l.reason;
    ++counts.success;
}

void Batch::pensioner(const Line& l) {
    auto verdict = [&](const QString& text) { verdicts << l.member + QStringLiteral("  ") + l.amountText + text; };
    QList<Policy*> found;
    for (Policy* p : byNumber_.value(key(l.member)))
        if (activeOrFour(p->status)) found << p;
    if (found.isEmpty()) {
        verdict(QStringLiteral("  Member Not Found !"));
        ++counts.notFound;
        return;
    }
    if (found.size() > 1) {
        verdict(QStringLiteral("  More then one policy with this id !"));
        ++counts.notFound;
        return;
    }
    Policy* m = found.front();
    if (m->premium <= 0) {
        verdict(QStringLiteral("  Premium not on file !"));
        ++counts.notCorrect;
        return;
    }
    // The agency deducts in tens: a premium of 65 arrives as 60.
    const int expected = m->premium % 10 ? m->premium - 5 : m->premium;
    if (l.amount != expected) {
        verdict(QStringLiteral("  Pay amount wrong !"));
        ++counts.notCorrect;
        return;
    }
    if (!canNumber(l)) return;
    paid(m, takeNumber(), l.amount, QStringLiteral("Imported Payment"), 10, l.amount, 0, oneMonth(m->paidUntil, 11));
    if (kind_ == Kind::Pensioners) {
        repriced_.insert(m->tranid, expected);
        m->premium = expected;
        m->premiumText = QString::number(expected);
        m->org = 3;
    }
    verdict(QStringLiteral("  Success !"));
    ++counts.success;
}

void Batch::grant(const Line& l) {
    const QString amount = QString::number(l.amount);
    Policy* m = first(l.member);
    if (!m) {
        verdicts << QStringLiteral("Pol not found : ") + l.member + QLatin1Char(' ') + amount;
        ++counts.notFound;
        return;
    }
    if (m->premium <= 0) {
        verdicts << QStringLiteral("Premium not on file : ") + l.member + QLatin1Char(' ') + amount;
        ++counts.notCorrect;
        return;
    }
    if (m->premium != l.amount) {
        verdicts << QStringLiteral("Pay amount wrong : ") + l.member + QLatin1Char(' ') + amount + QLatin1Char(' ') + m->premiumText;
        ++counts.notCorrect;
        return;
    }
    if (!canNumber(l)) return;
    const QString nr = takeNumber();
    const QDate d = oneMonth(m->paidUntil, 15);
    paid(m, nr, l.amount, QVariant(), 6, QVariant(), QVariant(), d);
    verdicts << QStringLiteral("Receipt issued : ") + l.member + QLatin1Char(' ') + nr + QLatin1Char(' ') + amount + QLatin1Char(' ') +
                    dateText(d);
    ++counts.success;
}

void Batch::staff(const Line& l) {
    QList<Policy*> paying;
    int sum = 0;
    for (const QString& no : QStringList{l.member} + l.others) {
        Policy* p = first(no);
        if (!p) {
            verdicts << QStringLiteral("Policy not found, Member : ") + no;
            ++counts.notFound;
            return;
        }
        if (p->premium <= 0) {
            verdicts << QStringLiteral("Premium not on file, Member : ") + no;
            ++counts.notCorrect;
            return;
        }
        sum += p->premium;
        paying << p;
    }
    if (l.amount != sum) {
        verdicts << QStringLiteral("Payment wrong, Member : ") + l.member;
        ++counts.notCorrect;
        return;
    }
    if (!canNumber(l)) return;
    for (Policy* p : paying) {
        const QString nr = takeNumber();
        paid(p, nr, p->premium, QVariant(), 9, QVariant(), QVariant(), oneMonth(p->paidUntil, 2));
        verdicts << QStringLiteral("Receipt Issued : ") + nr + QStringLiteral(" , Member : ") + p->lidno;
    }
    ++counts.success;
}

void Batch::write(db::Connection& c) {
    // Program numbers, dates and texts as JSON lists, every list one value.
    Json moved, repriced, lines, receipts;
    for (auto it = moved_.cbegin(); it != moved_.cend(); ++it) {
        (moved.open() << it.key()).date(it.value(), true).close();
    }
    for (auto it = repriced_.cbegin(); it != repriced_.cend(); ++it) repriced.open() << it.key() << it.value(), repriced.close();
    for (const Kept& k : kept_) lines.open() << QString::fromLatin1(k.key.toHex()) << k.line << k.member << k.amount, lines.close();
    for (const receipts::ReceiptRow& r : rows_) {
        receipts.open() << r.member;
        // A number still to be taken is its offset from the first.
        if (r.number.size() > 2 && r.number.front() == kMark && r.number.back() == kMark)
            receipts.null() << QStringView(r.number).mid(1, r.number.size() - 2).toLongLong();
        else
            (receipts << r.number).null();
        receipts << r.amount << r.description << r.method << r.premium << r.company << r.plan << r.insurer;
        receipts.date(r.paidUntil, false) << r.ii << r.payerName << r.payerRel << r.cardused;
        receipts.close();
    }
    // The end of the run: the result file and the audit row.
    QVariant end;
    if (ends_) {
        QJsonObject o = QJsonDocument::fromJson(audit_.toUtf8()).object();
        o.insert(QStringLiteral("file"), resultFile_);
        end = QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
    }
    db::Result first;
    try {
        const bool claims = claimTo_ >= 0;
        first = c.query(QStringLiteral("call import_write(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                        {importId_, counterBranch(kind_, s_), taken_, moved.empty() ? QVariant() : QVariant(moved.text()),
                         repriced.empty() ? QVariant() : QVariant(repriced.text()), lines.text(), receipts.text(), s_.UserName, s_.mymac,
                         claims ? QVariant(claimTo_) : QVariant(), claims ? QVariant(claimSaved_) : QVariant(),
                         claims ? QVariant(kRepeatDays) : QVariant(), end, keptTo_, keptCounts(counts), keptVerdicts(verdicts)});
    } catch (const db::Error& e) {
        if (refusal(e, "hvx import no counter")) throw NoCounter{};
        if (refusal(e, "hvx import busy")) throw Busy{};
        if (refusal(e, "hvx import moved")) throw Moved{};
        throw;
    }
    if (!first.empty()) groupRow_ = first.first().toInt(u"grouprow");
    if (taken_ > 0) numbered(first.empty() ? 0 : first.first().toInt(u"first"));
}

// The marks of the numbers still to be taken are kept as a character JSON
// writes escaped.
constexpr QChar kKeptMark(0x1);

QString keptVerdicts(const QStringList& verdicts) {
    Json out;
    for (const QString& v : verdicts) out << QString(v).replace(kMark, kKeptMark);
    return out.text();
}

QStringList foundVerdicts(const QString& kept, qlonglong first) {
    QStringList out;
    for (const QJsonValue v : QJsonDocument::fromJson(kept.toUtf8()).array())
        out << numberedText(v.toString().replace(kKeptMark, kMark), first);
    return out;
}

QString keptCounts(const Counts& n) {
    Json out;
    for (int v : {n.success, n.unpaid, n.notFound, n.notCorrect, n.notSaved, n.repeated, n.notRead}) out << v;
    return out.text();
}

Counts foundCounts(const QString& kept) {
    const QJsonArray a = QJsonDocument::fromJson(kept.toUtf8()).array();
    Counts n;
    int* into[] = {&n.success, &n.unpaid, &n.notFound, &n.notCorrect, &n.notSaved, &n.repeated, &n.notRead};
    for (qsizetype i = 0; i < a.size() && i < qsizetype(std::size(into)); ++i) *into[i] = a.at(i).toInt();
    return n;
}

}  // namespace imports::detail
