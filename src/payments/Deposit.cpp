/*
 * Gathers what a branch took in since its last deposit, saves it as a deposit and keeps the
 * deposit's status, notes and slips, along with the branch's count of bank-book pages in bankleft.
 * The branch row holds markers, the last row already banked of each source and the next receipt
 * number; `gather` reads what lies past them for the form. `save` takes that result back, checks
 * under lock that the markers still stand, reads the same rows again and moves the markers on.
 * Refusals inside the transaction are thrown as `Refused` and come back as ordinary results.
 */
#include "payments/Deposit.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>

#include "payments/Rights.h"
#include "platform/db/Db.h"
#include "platform/db/NotEditors.h"
#include "shared/Audit.h"
#include "shared/HeldSave.h"
#include "shared/Session.h"

namespace deposits {

namespace {
const QString kShortDate = QStringLiteral("dd/MMM/yyyy");
const QString kTime = QStringLiteral("hh:mm:ss");

QString stamp(const QDateTime& t) { return t.date().toString(kShortDate) + QLatin1Char(' ') + t.time().toString(kTime); }

// Accepts 0 to 9 alone, where QChar::isDigit would also take digits of other scripts. An empty
// text is refused.
bool allDigits(const QString& t) {
    if (t.isEmpty()) return false;
    for (QChar ch : t)
        if (ch < QLatin1Char('0') || ch > QLatin1Char('9')) return false;
    return true;
}

// Leaves at least one digit: "0042" gives "42" and "000" gives "0".
QString withoutLeadingZeros(const QString& n) {
    qsizetype i = 0;
    while (i + 1 < n.size() && n[i] == QLatin1Char('0')) ++i;
    return n.mid(i);
}

// a < b for digit strings, as numbers.
bool numericLess(const QString& a, const QString& b) {
    // Without leading zeros the longer number is the greater, and equal lengths compare as text.
    // Plain text order would put "100" before "99". Nothing is converted, so the length can't
    // overflow.
    const QString x = withoutLeadingZeros(a), y = withoutLeadingZeros(b);
    return x.size() != y.size() ? x.size() < y.size() : x < y;
}

// The receipt numbers from first to last as numbers: for each digit count,
// the text range of the numbers of that many digits, so the index serves.
QString rangeCondition(const QString& first, const QString& last, db::Params& p) {
    // From 98 to 1005 this gives 98 to 99, 100 to 999 and 1000 to 1005. First must not be greater
    // than last: with fewer digits in `last` there would be no part at all and the brackets would
    // stay empty, so `premiums` leaves reversed ranges out.
    const QString lo = withoutLeadingZeros(first), hi = withoutLeadingZeros(last);
    QStringList parts;
    for (qsizetype len = lo.size(); len <= hi.size(); ++len) {
        parts << QStringLiteral("(char_length(KWITNO) = ? and KWITNO between ? and ?)");
        p << int(len) << (len == lo.size() ? lo : QStringLiteral("1") + QString(len - 1, QLatin1Char('0')))
          << (len == hi.size() ? hi : QString(len, QLatin1Char('9')));
    }
    // The regexp drops numbers with other characters in them, which could otherwise fall within a
    // text range, as "10A" does between 100 and 999.
    return QStringLiteral("KWITNO not regexp '[^0-9]' and (") + parts.join(QStringLiteral(" or ")) + QLatin1Char(')');
}

// The four sources past the markers, in one statement. `upTo` (when given)
// bounds each source by the last row the panel showed; otherwise the morning
// rule applies.
struct SourceDef {
    const char* table;
    const char* item;
    const char* amount;
    const char* morningDate;   // the column the morning rule tests, or null
    bool recentOnly;           // funeral receipts: only of the last four months
    // Added to the query as it stands, so it must start with a blank and "and".
    const char* extra;
};
// The position in this table is the source's number throughout: `slot`, `marker` and the src
// column of the query rely on the same order, so a source must be added or moved in all of them
// together.
const SourceDef kSources[] = {
    {"funrec", "recnr", "amount", nullptr, true, ""},
    {"branchmember", "IdNo", "AmountPaid", "datemod", false, ""},
    {"cardreceipt", "receiptnr", "Amount", "`Date`", false, ""},
    {"branchchanges", "cv1", "amountpaid", nullptr, false, " and changetype = '23'"},
};

Source& slot(Gathered& g, int i) {
    Source* s[] = {&g.funerals, &g.newMembers, &g.cards, &g.amendments};
    return *s[i];
}
// The cast just lets both versions share one list; the result is const again.
const Source& slot(const Gathered& g, int i) { return slot(const_cast<Gathered&>(g), i); }

qlonglong marker(const Markers& m, int i) {
    const qlonglong v[] = {m.bankfun, m.banknew, m.bankcard, m.bankamend};
    return v[i];
}

// Adds to `g`, whose markers must be set beforehand, as they are the lower bound of each source.
void collect(db::Connection& c, const QString& branch, Gathered& g, const QDateTime& now, const Gathered* upTo) {
    // The morning rule is for gathering. A save is bounded by what the form showed, so a form
    // filled before noon and saved after it isn't judged by a different rule.
    const auto limit = upTo ? std::nullopt : morningLimit(now);
    QStringList parts;
    db::Params p;
    for (int i = 0; i < 4; ++i) {
        const SourceDef& d = kSources[i];
        const qlonglong bound = upTo ? slot(*upTo, i).last : 0;
        // A source that showed nothing has `last` 0. It is skipped, so receipts that came in since
        // then wait for the next deposit.
        if (upTo && bound <= marker(g.markers, i)) continue;   // the panel showed nothing of it
        // Column and table names can't be bound as parameters, so they come from the fixed table
        // above. Each part carries its number as src, which tells the rows apart after the union.
        QString q = QStringLiteral("select %1 as src, tranid, %2 as item, %3 as amount from %4 where branch = ? and tranid > ?")
                        .arg(i)
                        .arg(QLatin1String(d.item), QLatin1String(d.amount), QLatin1String(d.table));
        // The values must be added in the order of the question marks, so each condition below
        // appends its text and its value together.
        p << branch << marker(g.markers, i);
        if (upTo) {
            q += QStringLiteral(" and tranid <= ?");
            p << bound;
        }
        if (d.recentOnly) {
            q += QStringLiteral(" and datemod > ?");
            p << db::sqlDate(oldestDay(now.date()));
        }
        if (d.morningDate && limit) {
            q += QStringLiteral(" and ") + QLatin1String(d.morningDate) + QStringLiteral(" < ?");
            p << *limit;
        }
        q += QLatin1String(d.extra);
        parts << q;
    }
    // With all sources skipped there is no query to send, and the sources stay empty with a sum of
    // 0.
    if (parts.isEmpty()) return;
    // The order matters: as tranid rises within a source, the last row read leaves its highest
    // tranid in `last`, which becomes the new marker.
    const auto rows = c.query(parts.join(QStringLiteral(" union all ")) + QStringLiteral(" order by src, tranid"), p);
    for (const auto& r : rows) {
        Source& s = slot(g, int(r.toInt(u"src")));
        s.items << r.str(u"item");
        s.cents += cents(r.str(u"amount"));
        s.last = r.toInt(u"tranid");
    }
}

// With `lock` the branch row stays locked until the transaction ends, so two deposits of one
// branch can't both move on from the same markers. Where several rows bear the branch's name the
// oldest counts, and its tranid lets the caller update exactly that row.
std::optional<Markers> readMarkers(db::Connection& c, const QString& branch, bool lock, qlonglong* tranid = nullptr) {
    const auto r = c.query(QStringLiteral("select tranid, banklid, bankfun, banknew, bankcard, bankamend, bankleft from branch "
                                          "where branchname = ? order by tranid limit 1") +
                               (lock ? QStringLiteral(" for update") : QString()),
                           {branch});
    if (r.empty()) return std::nullopt;
    const db::Row& b = r.first();
    if (tranid) *tranid = b.toInt(u"tranid");
    // banklid passes through a number, so its text has one spelling whenever two sets of markers
    // are compared.
    return Markers{QString::number(b.toInt(u"banklid")), b.toInt(u"bankfun"), b.toInt(u"banknew"), b.toInt(u"bankcard"),
                   b.toInt(u"bankamend"), int(b.toInt(u"bankleft"))};
}

// Leaves the transaction by exception; `save` throws it before its first write. `check` says more
// just for a refused receipt number.
struct Refused {
    Refusal why;
    Check check = Check::Ok;
};
}  // namespace

// --- rules ---

qint64 cents(const QString& amount) {
    // Reads typed amounts by collecting the digits and noting where the last point or comma stood.
    // "R 1,234.50" gives the digits 123450 with the mark after four, so two decimals and 123450
    // cents.
    QString digits;
    qsizetype mark = -1;   // digits before the decimal mark
    for (QChar ch : amount.trimmed()) {
        if (ch.isDigit()) {
            digits += ch;
        } else if (ch == QLatin1Char('.') || ch == QLatin1Char(',')) {
            mark = digits.size();
        }
    }
    if (digits.isEmpty()) return 0;
    qsizetype decimals = mark < 0 ? 0 : digits.size() - mark;
    if (decimals > 2) decimals = 0;   // "1,234": the mark groups thousands
    // "1,234" has three digits after the mark, so all four count as whole rands: 123400 cents.
    const qint64 whole = digits.left(digits.size() - decimals).toLongLong();
    qint64 frac = digits.right(decimals).toLongLong();
    // A single decimal means tens of cents: "12.5" is 1250.
    if (decimals == 1) frac *= 10;
    const qint64 v = whole * 100 + frac;
    // The sign is put back last, as the whole part of "-0.50" is 0 and couldn't carry it.
    return amount.trimmed().startsWith(QLatin1Char('-')) ? -v : v;
}

// Works on the absolute value because the remainder of a negative number is negative too: -1205
// gives "-12.05" and -50 gives "-0.50".
QString rands(qint64 c) {
    const qint64 a = c < 0 ? -c : c;
    return (c < 0 ? QStringLiteral("-") : QString()) + QString::number(a / 100) + QLatin1Char('.') +
           QStringLiteral("%1").arg(a % 100, 2, 10, QLatin1Char('0'));
}

// 15000 gives "150", while 15050 gives "150.50".
QString wholeRands(qint64 c) { return c % 100 == 0 ? QString::number(c / 100) : rands(c); }

// At 09:30 the limit is 05:00 of the same day, so rows from later that morning are left out. From
// 12:00 on there is no limit.
std::optional<QDateTime> morningLimit(const QDateTime& now) {
    if (now.time().hour() >= 12) return std::nullopt;
    return QDateTime(now.date(), QTime(5, 0));
}

// addMonths clamps to the month's end: 30 June goes back to the last day of February.
QDate oldestDay(const QDate& today) { return today.addMonths(-4); }

// An exact comparison, upper and lower case included; `list` shows operators of these branches
// just their own deposits.
bool ownBranchOnly(const QString& b) {
    for (const char* n : {"Borelo", "Castry", "Davelo", "Fenmar", "Gorvik"})
        if (b == QLatin1String(n)) return true;
    return false;
}

// Goes by content as well as name: the file must begin with the five bytes "%PDF-", so another
// file renamed to pdf is refused. A file shorter than that fails the comparison too.
bool acceptedSlip(const QString& path) {
    if (path.size() < 6 || path.right(3).toUpper() != QLatin1String("PDF")) return false;
    QFile f(path);
    if (!QFileInfo(path).isFile() || !f.open(QIODevice::ReadOnly)) return false;
    return f.read(5) == "%PDF-";
}

// Each item is preceded by a blank, the first too: 101 and 102 give " 101 102". The deposit's row
// stores the list in this form.
QString Source::list() const {
    QString s;
    for (const QString& i : items) s += QLatin1Char(' ') + i;
    return s;
}

// --- gathering ---

Gathered gather(db::Connection& c, const QString& branch, const QDateTime& now) {
    // Read without a lock, for display. An unknown branch returns with `branchFound` false and
    // nothing gathered.
    Gathered g;
    const auto m = readMarkers(c, branch, false);
    if (!m) return g;
    g.branchFound = true;
    g.markers = *m;
    collect(c, branch, g, now, nullptr);
    return g;
}

QString checkText(Check k) {
    switch (k) {
    case Check::Ok: return {};
    case Check::Short: return QStringLiteral("Enter receipt nr !");
    case Check::Unknown: return QStringLiteral("No such receipt !");
    case Check::Reversed: return QStringLiteral("Last receipt before first receipt !");
    }
    return {};
}

Premiums premiums(db::Connection& c, const QString& first, const QString& last, const QDate& today) {
    if (last.size() < 6) return {Check::Short, 0};
    // Eighteen digits fit into a 64-bit number with room for the 1 that `save` adds to the last
    // receipt to get the next one.
    if (!allDigits(last) || !allDigits(first) || withoutLeadingZeros(last).size() > 18) return {Check::Unknown, 0};
    const bool reversed = numericLess(last, first);
    // The first question mark is that of the exists test. The date and then the bounds added by
    // `rangeCondition` follow in the order of the text.
    db::Params p{last};
    QString sql = QStringLiteral("select exists(select 1 from lidkwit where KWITNO = ?) as found");
    if (!reversed) {
        p << db::sqlDate(oldestDay(today));
        sql += QStringLiteral(", (select coalesce(sum(BEDRAG), 0) from lidkwit where DATUM > ? and ") + rangeCondition(first, last, p) +
               QStringLiteral(") as total");
    }
    const auto r = c.query(sql, p);
    // A missing last receipt is told before a reversed range, so a mistyped number is reported as
    // unknown.
    if (!r.first().toInt(u"found")) return {Check::Unknown, 0};
    if (reversed) return {Check::Reversed, 0};
    return {Check::Ok, r.first().toInt(u"total")};
}

// Premiums are whole rands and the other sources are cents: 1250 rands with 5050 cents of funerals
// come to 130050.
qint64 totalCents(qlonglong premiumRands, const Gathered& g) {
    return premiumRands * 100 + g.funerals.cents + g.newMembers.cents + g.cards.cents + g.amendments.cents;
}

// --- saving ---

QString refusalText(Refusal r) {
    switch (r) {
    case Refusal::None: return {};
    case Refusal::NoBranch: return QStringLiteral("Your branch is not on file. No deposit was saved.");
    case Refusal::Incomplete: return QStringLiteral("Enter the last receipt and choose the bank.");
    case Refusal::Moved:
        return QStringLiteral("Another deposit of this branch was saved meanwhile. Nothing was saved: press New to gather again.");
    case Refusal::Receipt: return QStringLiteral("The receipt numbers are not correct. No deposit was saved.");
    case Refusal::NoRight: return QStringLiteral("Access Denied");
    case Refusal::NoBanking:
        return QStringLiteral("You may not save deposits: none of the rights \"Banking\", \"Accept Banking\" is granted. No deposit was saved.");
    case Refusal::NoAccepting:
        return QStringLiteral("You may not change a deposit's status: the right \"Accept Banking\" is not granted. Nothing was changed.");
    case Refusal::NotFound: return QStringLiteral("This deposit is not on file any more.");
    }
    return {};
}

Saved save(db::Connection& c, const Session& s, const NewDeposit& d, const QDateTime& now) {
    Saved out;
    // An empty answer means that the right is granted. This comes first, so a refused operator
    // causes no query here.
    if (!allow::anyRight(s, {payments::rights::Banking, payments::rights::AcceptBanking}).isEmpty()) {
        out.refused = Refusal::NoBanking;
        return out;
    }
    const bool fnb = d.bank == QLatin1String("First National Bank");
    // `gather` fills banklid as soon as it finds the branch, so an empty one means that the form
    // holds nothing gathered. The bank must be one of the two names spelled here.
    if (d.seen.markers.banklid.isEmpty() || d.lastRec.isEmpty() || (!fnb && d.bank != QLatin1String("Standard Bank"))) {
        out.refused = Refusal::Incomplete;
        return out;
    }
    try {
        // A lost answer to its COMMIT is looked up by its key: a deposit that
        // stands returns as saved instead of being refused as moved when saved again.
        return db::inSave(c, [&] {
            Saved o;
            qlonglong branchRow = 0;
            // Reads and locks the branch row before anything else, so the checks and sums below
            // hold until the markers are moved.
            const auto m = readMarkers(c, s.UserBranch, true, &branchRow);
            if (!m) throw Refused{Refusal::NoBranch};
            // Markers that differ mean that the form's figures start from the wrong place. Saving
            // them would bank receipts twice.
            if (!(*m == d.seen.markers)) throw Refused{Refusal::Moved};
            // The first receipt is the branch's own marker, not a number from the form.
            const Premiums p = premiums(c, m->banklid, d.lastRec, now.date());
            if (p.check != Check::Ok) throw Refused{Refusal::Receipt, p.check};
            o.premiumRands = p.rands;
            o.taken.branchFound = true;
            o.taken.markers = *m;
            // The amounts are read again rather than taken from the form, up to the last rows it
            // showed.
            collect(c, s.UserBranch, o.taken, now, &d.seen);
            o.total = totalCents(p.rands, o.taken);
            o.bankleft = m->bankleft - 1;
            const Gathered& t = o.taken;
            c.exec(QStringLiteral("insert into banki (`user`, branch, datedone, firstrec, lastrec, memtot, funrec, funtot, newmem, "
                                  "newmemtot, cards, cardstot, banktot, bankleft, bankname, amenddet, amendam) "
                                  "values (?, ?, current_timestamp, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                   {s.UserName, s.UserBranch, m->banklid, d.lastRec, QString::number(p.rands), t.funerals.list(),
                    rands(t.funerals.cents), t.newMembers.list(), wholeRands(t.newMembers.cents), t.cards.list(),
                    wholeRands(t.cards.cents), rands(o.total), o.bankleft, d.bank, t.amendments.list(),
                    wholeRands(t.amendments.cents)});
            // Taken directly after the insert, before another statement runs on this connection.
            o.ref = qlonglong(c.lastInsertId());
            // A source without rows keeps its old marker. Setting it to 0 would make the next
            // gathering start from the first row again.
            auto moved = [](const Source& src, qlonglong old) { return src.last ? src.last : old; };
            // The markers move on from what was read under the lock (checked against what the form saw).
            const db::NotAnEditor markers(db::noteditor::Counter);
            // The next deposit starts one past the last receipt: "000123" makes banklid 124. The
            // branch's bankleft goes down just for the bank tested in `fnb`.
            c.exec(QStringLiteral("update branch set banklid = ?, bankfun = ?, banknew = ?, bankcard = ?, bankamend = ?, "
                                  "bankleft = ? where tranid = ?"),
                   {withoutLeadingZeros(d.lastRec).toLongLong() + 1, moved(t.funerals, m->bankfun),
                    moved(t.newMembers, m->banknew), moved(t.cards, m->bankcard), moved(t.amendments, m->bankamend),
                    fnb ? m->bankleft - 1 : m->bankleft, branchRow});
            return o;
        });
    } catch (const Refused& r) {
        out.refused = r.why;
        out.check = r.check;
        return out;
    }
}

std::vector<ListRow> list(db::Connection& c, const QString& operatorBranch, bool completed) {
    // Deposits without a status, null or empty, count as waiting.
    QString sql = QStringLiteral("select tranid, datedone, branch, `user`, banktot, bankleft from banki where ") +
                  (completed ? QStringLiteral("status = 'Done'") : QStringLiteral("coalesce(status, '') in ('', 'Waiting')"));
    db::Params p;
    if (ownBranchOnly(operatorBranch)) {
        sql += QStringLiteral(" and branch = ?");
        p << operatorBranch;
    }
    std::vector<ListRow> out;
    for (const auto& r : c.query(sql + QStringLiteral(" order by tranid desc"), p))
        out.push_back({r.str(u"tranid"), stamp(r.dateTime(u"datedone")), r.str(u"branch"), r.str(u"user"), r.str(u"banktot"),
                       r.str(u"bankleft")});
    return out;
}

Refusal setStatus(db::Connection& c, const Session& s, qlonglong ref, const QString& status) {
    if (!allow::right(s, payments::rights::AcceptBanking).isEmpty()) return Refusal::NoAccepting;
    return db::inSave(c, [&] {
        const db::NotAnEditor step(db::noteditor::StatusStep);
        if (c.exec(QStringLiteral("update banki set status = ? where tranid = ?"), {status, ref}) == 0) return Refusal::NotFound;
        // Fills in the name and time just where no name stands yet, so whoever first completed the
        // deposit stays on record when the status is set to Done again.
        if (status == QLatin1String("Done"))
            c.exec(QStringLiteral("update banki set donewho = ?, donedate = current_timestamp "
                                  "where tranid = ? and coalesce(donewho, '') = ''"),
                   {s.UserName, ref});
        return Refusal::None;
    });
}

QStringList addNote(db::Connection& c, const Session& s, qlonglong ref, const QString& text, const QDateTime& now) {
    // A blank note writes nothing and returns an empty list, the same answer as for a deposit that
    // is not found.
    if (text.trimmed().isEmpty()) return {};
    const QString who = s.UserName + QLatin1Char(' ') + stamp(now);
    // Appended, so a second send after a lost answer would add it twice: keyed.
    return held::inSaveIfWritten(
        c,
        [&]() -> QStringList {
            const db::NotAnEditor note(db::noteditor::Appended);
            // The coalesce is needed because concat with a null gives null, which would lose the
            // first note of a deposit. Adding in the database also keeps a note that someone else
            // added meanwhile.
            if (c.exec(QStringLiteral("update banki set notes = concat(coalesce(notes, ''), ?) where tranid = ?"),
                       {QStringLiteral("\r") + text + QStringLiteral("\r") + who, ref}) == 0)
                return {};
            return {text, who};
        },
        [](const QStringList& added) { return !added.isEmpty(); });
}

// The three newest, newest first, without their images; `slipBytes` fetches one by the tranid
// given here.
std::vector<Slip> slips(db::Connection& c, qlonglong ref) {
    std::vector<Slip> out;
    for (const auto& r : c.query(QStringLiteral("select tranid, `user`, datedone from bankimag where banktran = ? "
                                                "order by tranid desc limit 3"),
                                 {ref}))
        out.push_back({r.toInt(u"tranid"), r.str(u"user") + QLatin1Char(' ') + stamp(r.dateTime(u"datedone"))});
    return out;
}

// Adds a row each time, so earlier slips stay stored even when `slips` no longer lists them.
qlonglong attachSlip(db::Connection& c, const Session& s, qlonglong ref, const QByteArray& pdf) {
    return db::inSave(c, [&] {
        c.exec(QStringLiteral("insert into bankimag (`user`, datedone, banktran, imag1) values (?, current_timestamp, ?, ?)"),
               {s.UserName, ref, pdf});
        return qlonglong(c.lastInsertId());
    });
}

// Empty when the slip has no row.
QByteArray slipBytes(db::Connection& c, qlonglong tranid) {
    const auto r = c.query(QStringLiteral("select imag1 from bankimag where tranid = ?"), {tranid});
    return r.empty() ? QByteArray() : r.first().bytes(u"imag1");
}

namespace {
// Shared by both book changes. `sql` must hold one question mark for the branch, preceded by one
// for `v` if that is not null.
Refusal book(db::Connection& c, const Session& s, const QString& branch, const QString& sql, const db::Value& v,
             const QString& description, const QString& member) {
    if (s.UserBranch != QLatin1String("Head Office")) return Refusal::NoRight;
    return db::inSave(c, [&] {
        db::Params p;
        if (!v.isNull()) p << v;
        p << branch;
        // A new book adds to the count; a count set is typed anew into an empty field.
        const db::NotAnEditor count(v.isNull() ? db::noteditor::Counter : db::noteditor::Fresh);
        // No row touched means that there is no such branch, and nothing goes into the audit.
        if (c.exec(sql, p) == 0) return Refusal::NoBranch;
        // Written in the same transaction, so the count and its audit line stand or fall together.
        audit::write(c, s, member, description);
        return Refusal::None;
    });
}
}  // namespace

// The 150 is added by the database to the count as it stands, so a deposit saved in between isn't
// undone.
Refusal newBook(db::Connection& c, const Session& s, const QString& branch, const QString& member) {
    return book(c, s, branch, QStringLiteral("update branch set bankleft = bankleft + 150 where branchname = ?"), {},
                QStringLiteral("Bank book to branch ") + branch, member);
}

// Replaces the count whatever it was; the audit text carries the new number.
Refusal setBook(db::Connection& c, const Session& s, const QString& branch, int count, const QString& member) {
    return book(c, s, branch, QStringLiteral("update branch set bankleft = ? where branchname = ?"), count,
                QStringLiteral("Bank book update ") + branch + QLatin1Char(' ') + QString::number(count), member);
}

}  // namespace deposits
