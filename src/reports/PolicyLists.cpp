/*
 * Writes the policy reports as CSV files: member lists, recruiters' commission, debit orders, bank
 * fees, post, notes and scanned images. registerPolicyLists ties a control's name to a function,
 * which takes its inputs from the Context, opens a ReportFile, streams a query and commits the
 * file at the end. Parameters are bound by place, so a query's own values go in first and the
 * session's lock adds its condition and values after them. Most lists write a line as its row
 * arrives; the two commission reports hold lines by recruiter until the reading is over. The date,
 * money and text rules in the lists namespace take today as an argument and touch neither form nor
 * database.
 */
#include "reports/PolicyLists.h"

#include <QtCore/QHash>
#include <QtCore/QLocale>
#include <QtCore/QRegularExpression>
#include <QtCore/QStringBuilder>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/db/Db.h"
#include "platform/sysinfo/SysInfo.h"
#include "platform/ui/Ui.h"
#include "reports/Catalogue.h"
#include "reports/PolicyMovements.h"
#include "shared/ReportFile.h"
#include "shared/Session.h"

namespace reports {
namespace {

const QString kCsv = QStringLiteral(".csv");
const QString kUnd = QStringLiteral("_");
const QString kSep = QStringLiteral(" , ");

// An invalid date gives an empty text, so the column stays in its place with nothing in it.
QString dateOf(const QDate& d) { return d.isValid() ? ui::shortDate(d) : QString(); }
QString dateTimeOf(const QDateTime& t, const QString& gap = QStringLiteral(" ")) {
    return t.isValid() ? ui::shortDate(t.date()) + gap + ui::longTime(t.time()) : QString();
}
QString n(qlonglong v) { return QString::number(v); }
QDateTime at(const QDate& d, int h = 0, int m = 0, int s = 0) { return QDateTime(d, QTime(h, m, s)); }
// Leap years are taken into account: 2024 and 2 give 29, 2023 and 2 give 28.
int lastDay(int year, int month) { return QDate(year, month, 1).daysInMonth(); }


// The texts the member's codes read as in these lists.
QString statusText(const QString& code) {
    static const QHash<QString, QString> t = {{"3", "Active"}, {"4", "Fully Paid Up"}, {"6", "Cancelled"},
                                              {"7", "Deceased"}, {"8", "Re-Joined"}, {"9", "Suspended"}};
    // A code outside the table is shown as it stands, so a new status is still visible in the
    // list.
    return t.value(code, code);
}
QString payText(const QString& code) {
    static const QHash<QString, QString> t = {{"1", "Cash"}, {"2", "Direct Deposit"}, {"3", "Debit Order"},
                                              {"6", "Stop Order"}, {"9", "Staff Payment"}, {"10", "Pensioners"}};
    return t.value(code, code);
}
QString postMop(const QString& code) {
    static const QHash<QString, QString> t = {{"1", "Cash"}, {"3", "Debit Order"}, {"6", "Stop Order"}, {"10", "Pensioners"}};
    // Unlike payText, a code outside this table gives an empty column: "2" reads as nothing here,
    // where payText makes it "Direct Deposit".
    return t.value(code);
}
QString postStatus(const QString& code) {
    static const QHash<QString, QString> t = {{"3", "Active"}, {"6", "Cancelled"}, {"8", "Re-Joined"}, {"9", "Suspended"}, {"7", "Deceased"}};
    // An unlisted code, or the empty text of a post item without a member row, reads as "Unknown".
    return t.value(code, QStringLiteral("Unknown"));
}

// The recruiters, in their lookup order.
QStringList recruiters(db::Connection& c) {
    QStringList out;
    for (const db::Row& r : c.query(QStringLiteral("select GenericDescriptionENG from generics where GenGroupID = 35 order by tranid")))
        out << r.str(0);
    return out;
}
// A recruiter's name as the database compares it (no case, no trailing blanks).
QString nameKey(QString s) {
    while (s.endsWith(QLatin1Char(' '))) s.chop(1);
    // The queries pick rows by comparing names inside the database, while the lines are gathered
    // here in a hash. Both must agree on what is one name: "ABC  " and "Abc" both become "abc", or
    // a recruiter's rows would be held under a key that is not found again.
    return s.toCaseFolded();
}

// The rows of a list name few recruiters: each name as a row carries it is
// made into its key once, and found again by its bytes without a copy.
class NameKeys {
public:
    // The reference is good until the next call. A text's key lives in the map, whose entries stay
    // put as it grows, but the key of any other kind of field is kept in other_ and overwritten by
    // the next such field.
    const QString& of(const db::Row& r, int at) {
        const db::Field f = r.field(at);
        if (f.kind != db::Field::Text) return other_ = nameKey(r.str(at));
        const std::string_view raw(f.bytes.data(), size_t(f.bytes.size()));
        // Looks up with a view into the row's own bytes. Only a name not met before is copied into
        // a std::string, which the map must own because the row's bytes do not last.
        auto it = keys_.find(raw);
        if (it == keys_.end()) it = keys_.emplace(std::string(raw), nameKey(r.str(at))).first;
        return it->second;
    }

private:
    struct Hash {
        using is_transparent = void;
        // Stored names and views go through this one hash, which is what lets a view find a stored
        // std::string.
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    std::unordered_map<std::string, QString, Hash, std::equal_to<>> keys_;
    QString other_;
};

// The member's first policy row gives the lists their member fields.
const QString kFirstRow = QStringLiteral("l.tranid = (select min(x.tranid) from lededata x where x.lidno = %1)");
// The limit keeps this to one value, as a subselect used as a column must be, even when a member
// has several debit orders.
const QString kKere = QStringLiteral("(select d.Kere from tbldebitorder d where d.lidno = %1 order by d.tranid limit 1)");
// The code is SQL text, put in unquoted: callers pass a column such as "l.lidtipe", and a value
// typed by a user must not come in this way.
QString lookup(int group, const QString& code) {
    return QStringLiteral("(select g.GenericDescriptionENG from generics g where g.GenGroupID = %1 and g.GenericID = %2 limit 1)")
        .arg(group).arg(code);
}
// The statuses are written into the SQL as quoted texts, so {"ACTIVE", "SUSPENDED"} becomes in
// ('ACTIVE','SUSPENDED'). They must be fixed texts in capitals, since the column is compared
// through upper(), and the outer query must call its member table l.
QString dependants(const QStringList& statuses) {
    return QStringLiteral("(select count(*) from afhank a where a.lidno = l.lidno and upper(a.status) in ('%1'))").arg(statuses.join("','"));
}

// ---- recruiters' commission

void quarterly(Context& c) {
    const QString q = c.in.text("Edit235").trimmed(), y = c.in.text("Edit236").trimmed();
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,2}$")), year(QStringLiteral("^[0-9]{4}$"));
    if (!q.isEmpty() && !digits.match(q).hasMatch())
        throw Skip(QStringLiteral("the quarter \"%1\" is not a number from 1 to 4.").arg(q));
    if (!y.isEmpty() && !year.match(y).hasMatch()) throw Skip(QStringLiteral("the year \"%1\" is not a year of four digits.").arg(y));
    // The name carries the quarter and year and no time of day, so running the same quarter again
    // gives the same file name.
    ReportFile f(QStringLiteral("Rep_Q_") + q + kUnd + y + kCsv);
    // Either box left empty is no error: the patterns above are tried on filled boxes alone, and
    // the file is committed without lines.
    if (q.isEmpty() || y.isEmpty()) {
        c.commit(f);
        return;
    }
    const int quarter = (q == QLatin1String("2") ? 2 : q == QLatin1String("3") ? 3 : q == QLatin1String("4") ? 4 : 1);
    // Quarter 3 gives months 7 and 9. The last month can be 3, 6, 9 or 12, of which March and
    // December have 31 days and the other two 30, so the next line needs no calendar.
    const int yr = y.toInt(), first = quarter * 3 - 2, last = quarter * 3;
    const QDate from(yr, first, 1), to(yr, last, (last == 3 || last == 12) ? 31 : 30);
    const QStringList names = recruiters(c.db);
    // Lines are made as the rows are read and held by recruiter (the file follows the list's order).
    struct Lines {
        QStringList lines;
        int total = 0, active = 0;
    };
    QHash<QString, Lines> by;
    db::Params qp{at(from), at(to)};
    const QString locked = lockOf(c.session).onBranch(QStringLiteral("branch"), qp);
    // These are indexes into the names given to Positions on the next line, so the two orders must
    // change together. The order of the columns in the select does not matter, for they are found
    // by name.
    enum { Recruiter, Recruitdate, Lidno, Status, Initial };
    const Positions col({u"recruiter", u"recruitdate", u"lidno", u"status", u"initialpayment"});
    NameKeys keys;
    QString line;
    c.db.stream(QStringLiteral("select recruiter, recruitdate, lidno, status, initialpayment from lededata "
                               "where recruitdate > ? and recruitdate < ? and recruiter in "
                               "(select GenericDescriptionENG from generics where GenGroupID = 35)") +
                    locked + QStringLiteral(" order by recruitdate, tranid"),
                qp, {}, [&](const db::Row& r) {
                    c.check();
                    col.find(r);
                    // Inside the row handler `to` is the recruiter's lines and hides the quarter's
                    // end date of that name. The entry is made when a recruiter's first row comes.
                    Lines& to = by[keys.of(r, col[Recruiter])];
                    const QString s = r.str(col[Status]);
                    QLatin1StringView text;
                    // Codes 3, 8 and 4 count as active. Codes 6 and 7 get their text but add to
                    // the total alone, and any other code adds to the total with an empty status
                    // column.
                    if (s == QLatin1String("3") || s == QLatin1String("8") || s == QLatin1String("4")) {
                        text = s == QLatin1String("3") ? QLatin1StringView("Active") : s == QLatin1String("8") ? QLatin1StringView("Re-Joined") : QLatin1StringView("Fully Paid Up");
                        ++to.active;
                    } else if (s == QLatin1String("6")) text = QLatin1StringView("Cancelled");
                    else if (s == QLatin1String("7")) text = QLatin1StringView("Deceased");
                    ++to.total;
                    line.resize(0);
                    col.append(line, r, Lidno);
                    line += QLatin1Char(',');
                    if (const QDate d = col.date(r, Recruitdate); d.isValid()) line += ui::shortDate(d);
                    line += QLatin1Char(',');
                    col.append(line, r, Initial);
                    line += QLatin1Char(',');
                    line += text;
                    // A copy of its own size: the line made here keeps its room for the next row.
                    to.lines << QString(line.constData(), line.size());
                });
    // Goes by the recruiters' list, not by the rows, so a recruiter without policies still gets a
    // heading and a line of zeros.
    for (const QString& name : names) {
        c.check();
        f.line(QStringLiteral(" "));
        f.line(name);
        // This makes an empty entry for a recruiter without rows. The reference must be used
        // before the next by[...], since an insertion may move the hash's entries.
        const Lines& l = by[nameKey(name)];
        for (const QString& line : l.lines) f.line(line);
        f.line(QStringLiteral("Total :%1,Active : %2").arg(l.total).arg(l.active));
    }
    c.commit(f);
}

// Two readings feed one file: the month's new policies and the month's cancellations, both held by
// recruiter. The last loop joins them by name key and pays the commission on the first less the
// commission on the second.
void monthly(Context& c) {
    const QStringList months = monthNames();
    // The position counts from 0, and is -1 when the box holds no month's name; the audit line
    // then ends without a month and the file is committed empty.
    const int item = months.indexOf(c.in.text("ComboBox30"));
    const QTime now = sysinfo::now().time();
    c.audit(QStringLiteral("Report, Policies : Comm Rep 2 : ") + (item < 0 ? QString() : months[item]));
    ReportFile f(fileName(QStringLiteral("commission_"), {now.hour(), now.minute(), now.second()}, kUnd, kCsv));
    if (item < 0) {
        c.commit(f);
        return;
    }
    // The form gives no year, so it follows from today: November asked for in March 2024 means
    // November 2023, with last = 30.
    const int m = item + 1, year = lists::commissionYear(m, sysinfo::today()), last = lastDay(year, m);
    const QDate first(year, m, 1), end(year, m, last);
    const QStringList names = recruiters(c.db);
    // The file lists the recruiters in the list's order, which the server cannot sort by (names match
    // without case and trailing blanks): each row is made into its line as it is read, and the lines
    // are held by recruiter, not the rows.
    struct Lines {
        QStringList lines;
        qlonglong count = 0, amount = 0;
    };
    QHash<QString, Lines> fresh, cancelled;
    NameKeys keys;
    const Lock lock = lockOf(c.session);
    db::Params fp{at(first), at(end, 23, 59)};
    const QString freshLocked = lock.onBranch(QStringLiteral("branch"), fp);
    {
        // The enum lives in this block, so that the cancellations below can use names such as
        // Lidno for their own order of columns.
        enum { Lidno, Status, Betmet, Initial, Recruiter, Recruitdate };
        const Positions col({u"lidno", u"status", u"betmet", u"initialpayment", u"recruiter", u"recruitdate"});
        c.db.stream(QStringLiteral("select lidno, status, betmet, initialpayment, recruiter, recruitdate from lededata "
                                   "where recruiter in (select GenericDescriptionENG from generics where GenGroupID = 35) "
                                   "and recruitdate >= ? and recruitdate < ?") +
                        freshLocked + QStringLiteral(" order by recruiter, lidno"),
                    fp, {}, [&](const db::Row& r) {
                        c.check();
                        col.find(r);
                        Lines& to = fresh[keys.of(r, col[Recruiter])];
                        const QString s = r.str(col[Status]);
                        // A policy already cancelled (6) or ended by death (7) brings no premium
                        // but is still counted, and the count sets the commission rate: 40
                        // policies, five of them cancelled, earn the rate for 40 on the premiums
                        // of 35.
                        const qlonglong premium = (s == QLatin1String("6") || s == QLatin1String("7")) ? 0 : r.toInt(u"initialpayment");
                        to.lines << r.str(col[Lidno]) % kSep % n(premium) % kSep % r.str(col[Recruiter]) % kSep %
                                        dateOf(col.date(r, Recruitdate)) % kSep % statusText(s) % kSep % payText(r.str(col[Betmet]));
                        ++to.count;
                        to.amount += premium;
                    });
    }
    // The month's cancellations with their members, read once for every recruiter.
    db::Params cp{at(first), at(end, 23, 59)};
    const QString cancelLocked = lock.onBranch(QStringLiteral("l.branch"), cp);
    {
        enum { Lidno, Joindat, Recruiter, Betmet, Initial };
        const Positions col({u"Lidno", u"joindat", u"recruiter", u"betmet", u"initialpayment"});
        // Starts from the movements to status 6, so a member with two such movements in the month
        // gives two lines and counts twice. The inner join drops a movement whose member has no
        // row in lededata. Recruiters are not filtered here.
        c.db.stream(QStringLiteral("select b.Lidno, l.joindat, l.recruiter, l.betmet, l.initialpayment from lidbeweeg b "
                                   "join lededata l on ") + kFirstRow.arg(QStringLiteral("b.Lidno")) +
                        QStringLiteral(" where b.`Now` = '6' and b.datestamp >= ? and b.datestamp < ?") + cancelLocked +
                        QStringLiteral(" order by b.datestamp, b.tranid"),
                    cp, {}, [&](const db::Row& r) {
                        c.check();
                        col.find(r);
                        const QDate joined = col.date(r, Joindat);
                        // Keeps cancellations of policies that joined in the report's year, or in
                        // the year before from the same month on. For March 2024 a policy joined
                        // on 1 March 2023 is deducted and one joined on 28 February 2023 is not;
                        // without a valid joining date there is no deduction.
                        if (!joined.isValid() || !(joined.year() == year || (joined.year() == year - 1 && joined.month() >= m))) return;
                        // A recruiter who is not on the list gets an entry too, but the last loop
                        // goes by the list, so it does not reach the file.
                        Lines& to = cancelled[keys.of(r, col[Recruiter])];
                        to.lines << r.str(col[Lidno]) % kSep % dateOf(joined) % kSep % r.str(col[Initial]) % kSep % payText(r.str(col[Betmet]));
                        ++to.count;
                        to.amount += r.toInt(u"initialpayment");
                    });
    }
    // Stands in for a recruiter with nothing in one of the hashes, so the lines below print zeros
    // without a case of their own and without adding entries.
    const Lines none;
    for (const QString& name : names) {
        c.check();
        f.line(QString());
        f.line(name);
        f.line(QStringLiteral("New Policies"));
        const QString key = nameKey(name);
        const auto added = fresh.constFind(key);
        const Lines& a = added == fresh.cend() ? none : *added;
        for (const QString& l : a.lines) f.line(l);
        // The month's commission before deductions: 45 policies with premiums of 3000 fall in the
        // 50 percent band and give 1500.
        const qlonglong comm = lists::commission(a.count, a.amount);
        f.line(QStringLiteral("Policies , %1 , Amount , %2").arg(a.count).arg(a.amount));
        f.line(QStringLiteral("Commission , %1").arg(comm));
        f.line(QStringLiteral("Deductions"));
        const auto taken = cancelled.constFind(key);
        const Lines& d = taken == cancelled.cend() ? none : *taken;
        for (const QString& l : d.lines) f.line(l);
        // The rate comes from the number of cancellations, not from the rate the new policies
        // earned. Ten cancellations worth 1000 are deducted at 40 percent, 400, so with the 1500
        // above the pay amount is 1100.
        const qlonglong dc = lists::commission(d.count, d.amount);
        f.line(QStringLiteral("Deductions"));
        // One arg fills both places, because arg replaces each occurrence of the lowest marker.
        f.line(QStringLiteral("Policies , %1 , Total Policies , %1").arg(d.count));
        f.line(QStringLiteral("Amount , %1").arg(d.amount));
        f.line(QStringLiteral("Deduct Amount , %1").arg(dc));
        // May be negative, when the month's cancellations weigh more than its new policies.
        f.line(QStringLiteral("Pay Amount , %1").arg(comm - dc));
    }
    c.commit(f);
}

// ---- payments and debit orders

void bankFeesPaid(Context& c) {
    const QDate from = c.in.date("dt150"), to = c.in.date("dt151");
    const QTime now = sysinfo::now().time();
    ReportFile f(fileName(QStringLiteral("Bank_Fees_"), {now.minute(), now.second()}, kUnd, kCsv));
    f.line(QStringLiteral("Operator, Date, Amount, Member, Receipt, Pay Meth, Deduction Day, Org, Description, Receipt paid until"));
    // The debit-order day and the organisation are subselects limited to one row rather than
    // joins, so a receipt stays one line however many policies or debit orders its member has.
    const QString sql =
        QStringLiteral("select k.Operator, k.DATUM, k.BEDRAG, k.LIDNO, k.KWITNO, k.BETMET, k.Bettot, ") + kKere.arg(QStringLiteral("k.LIDNO")) +
        QStringLiteral(" as kere, (select g.GenericDescriptionENG from lededata l join generics g on g.GenGroupID = 32 and g.GenericID = l.orgid "
                       "where l.lidno = k.LIDNO order by l.tranid limit 1) as org from lidkwit k "
                       "where k.DESCR in ('Bank Fees', 'Cancelled Bank Fees') and k.DATUM > ? and k.DATUM < ?");
    db::Params p{at(from), at(to, 23, 59)};
    // The outer query reads receipts and has no member table to take a branch from, so the lock
    // goes by the member number.
    const QString locked = lockOf(c.session).onMember(QStringLiteral("k.LIDNO"), p);
    c.db.stream(sql + locked + QStringLiteral(" order by k.DATUM, k.tranid"), p, {}, [&](const db::Row& r) {
        c.check();
        // The month paid until is written without a leading zero, as in 3-2024, and is left empty
        // when the receipt has no such date.
        const QDate paid = r.date(QStringLiteral("Bettot"));
        f.fields({r.str(QStringLiteral("Operator")), dateOf(r.date(QStringLiteral("DATUM"))), r.str(QStringLiteral("BEDRAG")), r.str(QStringLiteral("LIDNO")),
                  r.str(QStringLiteral("KWITNO")), r.toInt(QStringLiteral("BETMET")) == 3 ? QStringLiteral("Debit Order") : QStringLiteral("Cash"),
                  r.str(QStringLiteral("kere")), r.str(QStringLiteral("org")), QStringLiteral("Bank Fees"),
                  paid.isValid() ? QStringLiteral("%1-%2").arg(paid.month()).arg(paid.year()) : QString()});
    });
    c.commit(f);
}

// The grocery column is text and may hold something that is no number. Such a member keeps a line
// with an empty last column, and the numbers are gathered in `odd` for one note at the end instead
// of stopping the list.
void grocery(Context& c) {
    const QTime now = sysinfo::now().time();
    c.audit(QStringLiteral("Report, Policies : Pol with groc "));
    ReportFile f(fileName(QStringLiteral("pol_groc_"), {now.hour(), now.minute(), now.second()}, kUnd, kCsv));
    f.line(QStringLiteral("Policy, Surname, First Name, Paid To, Branch, Grocery, Policy Type, Premie without grocery"));
    QStringList odd;
    // The comparison is of texts, as the column holds text.
    db::Params gp{QStringLiteral("1")};
    const QString locked = lockOf(c.session).onBranch(QStringLiteral("l.branch"), gp);
    // Texts are compared character by character: "0500" and "1" are not above "1", while "15000"
    // is, because it begins the same and is longer.
    c.db.stream(QStringLiteral("select l.lidno, l.sur, l.ini, l.bettot, l.branch, l.grocery, l.initialpayment, ") + lookup(33, "l.lidtipe") +
                    QStringLiteral(" as liddtipe from lededata l where l.grocery > ?") + locked + QStringLiteral(" order by l.tranid"),
                gp, {}, [&](const db::Row& r) {
                    c.check();
                    bool ok = false;
                    const qlonglong g = r.str(QStringLiteral("grocery")).trimmed().toLongLong(&ok);
                    QString rest;
                    // The grocery figure is divided by 1000 with the rest cut off before it comes
                    // off the premium: a premium of 120 with grocery 15000 leaves 105, and 15999
                    // leaves 105 as well.
                    if (ok && !r.isNull(QStringLiteral("initialpayment"))) rest = n(r.toInt(QStringLiteral("initialpayment")) - g / 1000);
                    else odd << r.str(QStringLiteral("lidno"));
                    f.fields({r.str(QStringLiteral("lidno")), r.str(QStringLiteral("sur")), r.str(QStringLiteral("ini")), dateOf(r.date(QStringLiteral("bettot"))),
                              r.str(QStringLiteral("branch")), r.str(QStringLiteral("grocery")), r.str(QStringLiteral("liddtipe")), rest});
                });
    if (!odd.isEmpty())
        c.notes << QStringLiteral("the premium without grocery is left empty for %1: the grocery or premium is not a whole number.")
                       .arg(odd.join(QStringLiteral(", ")));
    c.commit(f);
}

void debitStart(Context& c) {
    const QTime now = sysinfo::now().time();
    c.audit(QStringLiteral("Report, Policies : Debit order start date "));
    ReportFile f(fileName(QStringLiteral("Debit_Date_"), {now.hour(), now.minute(), now.second()}, kUnd, kCsv));
    f.line(QStringLiteral("Policy, Surname, First Name, Paid To, Next Date, Day To Deduct, Acc Holder, Acc Nr, Acc Tipe, Branch , Bank Name"));
    db::Params dp;
    // Every debit-order policy: each column's position found once, each line made in one reused text.
    enum { Lidno, Sur, Ini, Bettot, Dat1, Kere, RekNaam, RekNo, TipeRek, TakKode, BankName };
    // In this function `at` is the columns' positions and hides the helper of that name that makes
    // a date and time.
    const Positions at({u"lidno", u"sur", u"ini", u"bettot", u"Dat1", u"Kere", u"Rek_Naam", u"Rek_No", u"Tipe_Rek", u"TakKode", u"BankName"});
    QString line;
    // The left join keeps a policy whose member has no debit order, with its bank columns empty.
    // The lowest tranid picks one order where there are several, so a policy stays on one line.
    c.db.stream(QStringLiteral("select l.lidno, l.sur, l.ini, l.bettot, d.Dat1, d.Kere, d.Rek_Naam, d.Rek_No, d.Tipe_Rek, d.TakKode, d.BankName "
                               "from lededata l left join tbldebitorder d on d.tranid = "
                               "(select min(t.tranid) from tbldebitorder t where t.lidno = l.lidno) "
                               "where l.betmet = 3 and l.status in (3, 4, 8, 9)") +
                    lockOf(c.session).onBranch(QStringLiteral("l.branch"), dp) + QStringLiteral(" order by l.tranid"),
                dp, {}, [&](const db::Row& r) {
                    c.check();
                    at.find(r);
                    line.resize(0);
                    // Runs through the enum in order, so the enum, the names in `at` and the
                    // header above must keep the same order.
                    for (int k = Lidno; k <= BankName; ++k) {
                        if (k > Lidno) line += QLatin1Char(',');
                        if (k == Bettot || k == Dat1) line += dateOf(at.date(r, k));
                        else at.append(line, r, k);
                    }
                    f.line(line);
                });
    c.commit(f);
}

// The member columns the not-paid and notes lists share.
const QString kMemberCols = QStringLiteral(
    "l.lidno, l.initialpayment, l.opmaak, l.ini, l.sur, l.shortname, l.pobox, l.street, l.city, l.zip, l.bettot, l.branch, l.gebdat, "
    "l.paypoint, l.idno, ");
// The plan, organisation and payment-method codes: their names come from
// the code lists read once (memberNames), not a look-up per member.
QString memberLookups() { return QStringLiteral("l.lidtipe as liddtipe, l.orgid as orgtipe, l.betmet as paymeth"); }
// The groups are payment method (3), organisation (32) and plan (33). memberHead asks for its
// names under these numbers, so a group used there has to be read here.
CodeTexts memberNames(db::Connection& c) { return CodeTexts::names(c, {3, 32, 33}); }
// Their positions, found once for a list's rows: the member columns come
// first, in this order, then the list's own.
enum MemberColumn { mLidno, mIni, mSur, mShortname, mPobox, mStreet, mCity, mZip, mOpmaak, mBettot, mOrgtipe, mLiddtipe, mPaymeth, mBranch,
                    mOwn };
// The shared names must follow MemberColumn exactly, which leaves the first name in `own` at mOwn,
// the second at mOwn + 1 and so on. A new shared column goes into both, before mOwn.
Positions memberColumns(std::initializer_list<QStringView> own) {
    std::vector<QStringView> names{u"lidno", u"ini",    u"sur",    u"shortname", u"pobox",   u"street",  u"city",
                                   u"zip",   u"opmaak", u"bettot", u"orgtipe",   u"liddtipe", u"paymeth", u"branch"};
    names.insert(names.end(), own);
    return Positions(std::move(names));
}
// The member fields of a line, made into the list's reused line.
void memberHead(QString& line, const db::Row& r, const Positions& at, const CodeTexts& names) {
    line.resize(0);   // keeps its room: clear() would free it
    // Relies on the enum's order: the nine columns from mLidno to mOpmaak are written as they are,
    // and those after them need a date format or a name from the code lists.
    for (int k = mLidno; k <= mOpmaak; ++k) {
        at.append(line, r, k);
        line += kSep;
    }
    line += dateOf(at.date(r, mBettot));
    line += kSep;
    line += names.text(32, at.field(r, mOrgtipe));
    line += kSep;
    line += names.text(33, at.field(r, mLiddtipe));
    line += kSep;
    line += names.text(3, at.field(r, mPaymeth));
    line += kSep;
    // No separator follows the branch, so callers put one before each column of their own.
    at.append(line, r, mBranch);
}

// An invalid date gives an empty text, and the file name then simply lacks the month.
QString monthText(const QDate& d) { return d.isValid() ? monthNames().value(d.month() - 1) : QString(); }

void notPaid(Context& c) {
    const QDateTime now = sysinfo::now();
    const QDate chosen = c.in.date("dbmonth");
    c.audit(QStringLiteral("Report, Policies : Policies not paid until."));
    ReportFile f(QStringLiteral("PaidUntil_") + monthText(chosen) +
                     fileName(QString(), {now.date().month(), now.date().day(), now.date().day()}, kUnd, QString()) + kUnd +
                     fileName(QString(), {now.time().hour(), now.time().minute(), now.time().second()}, QStringLiteral("-"), kCsv));
    f.line(QStringLiteral("Member Nr, Initials, Surname, Title, Care Off, P.O. Box, City, Code, Cell Phone, Paid Until, Organization, Member Tipe, "
                          "Payment Method, Branch, Deduct Day, Premium, PayPoint, Id Nr, Nr Depen"));
    // Without a month chosen the file is still committed, with its header alone.
    if (chosen.isValid()) {
        // The cut-off takes the month counted from 0 and finds the year from today. The year of
        // the date picked on the form is not used.
        const QDate cut = lists::notPaidCutOff(chosen.month() - 1, now.date());
        const CodeTexts names = memberNames(c.db);
        // Each column's position found once, and each line made in one reused text.
        const Positions at = memberColumns({u"kere", u"initialpayment", u"paypoint", u"idno", u"deps"});
        QString line;
        db::Params p{cut};
        // A member paid up to the cut-off day itself is not in the list. The cut-off is already
        // the first value in p, and a locked session's branch must follow it, as the question
        // marks do.
        QString where = QStringLiteral("l.status in (3, 8, 9) and l.bettot < ?");
        if (branchLocked(c.session)) {
            where += QStringLiteral(" and l.branch = ?");
            p << lockOf(c.session).branch;
        }
        c.db.stream(QStringLiteral("select ") + kMemberCols + memberLookups() + ", " + kKere.arg("l.lidno") + " as kere, " +
                        dependants({"FULLY PAID UP", "ACTIVE", "RE-JOINED", "SUSPENDED"}) + " as deps from lededata l where " + where +
                        " order by l.lidno, l.tranid",
                    p, {}, [&](const db::Row& r) {
                        c.check();
                        at.find(r);
                        memberHead(line, r, at, names);
                        // The five own columns, in the order given to memberColumns: deduction
                        // day, premium, pay point, identity number and number of dependants.
                        for (int k = mOwn; k <= mOwn + 4; ++k) {
                            line += kSep;
                            at.append(line, r, k);
                        }
                        f.line(line);
                    });
    }
    c.commit(f);
}

// ---- debit-order payments and bank fees

void debit30(Context& c) {
    const QDate today = sysinfo::today();
    c.audit(QStringLiteral("Report, Policies : Debit order payments received."));
    ReportFile f(fileName(QStringLiteral("DebitOrder30_"), {today.month(), today.day()}, kUnd, kCsv));
    f.line(QStringLiteral("Member Nr. , Title, Initials, Surname, Receipt Nr , Receipt Date, Amount , Member Payment Method , Paid Until, "
                          "Organization, Member tipe, Care Off, P.O.Box, City, Code, Cell Nr. , Payment Method , Pay Date, Branch"));
    // Fewer than 32 days between the receipt's day and today.
    db::Params p{at(today.addDays(-31))};
    // On 31 March 2024 the earliest day is 29 February. The branch condition and its value are
    // added together, so the question marks and the values stay equal in number.
    QString where = QStringLiteral("k.DATUM >= ? and k.BETMET = 3");
    if (branchLocked(c.session)) {
        where += QStringLiteral(" and l.branch = ?");
        p << lockOf(c.session).branch;
    }
    c.db.stream(QStringLiteral("select l.lidno, l.ini, l.branch, l.shortname, l.sur, k.KWITNO, k.DATUM, k.BEDRAG, ") + lookup(3, "l.betmet") +
                    " as betmeth, l.bettot, " + lookup(32, "l.orgid") + " as orgtipe, " + lookup(33, "l.lidtipe") +
                    " as liddtipe, l.pobox, l.street, l.city, l.zip, l.opmaak, " + kKere.arg("l.lidno") +
                    " as kere from lidkwit k join lededata l on l.lidno = k.LIDNO where " + where + " order by l.lidno, k.DATUM, k.tranid",
                p, {}, [&](const db::Row& r) {
                    c.check();
                    auto s = [&](const char* k) { return r.str(QString::fromLatin1(k)); };
                    bool ok = false;
                    // An amount that reads as a number is cut to its whole part, 150.75 to 150;
                    // anything else is written as the database gave it.
                    const double amount = s("BEDRAG").trimmed().toDouble(&ok);
                    QString line = s("lidno") + kSep + s("shortname") + "," + s("ini") + kSep + s("sur") + kSep + s("KWITNO") + kSep +
                                   dateOf(r.date(QStringLiteral("DATUM"))) + kSep + (ok ? n(qlonglong(amount)) : s("BEDRAG")) + kSep + s("betmeth") +
                                   kSep + dateOf(r.date(QStringLiteral("bettot")));
                    for (const char* k : {"orgtipe", "liddtipe", "pobox", "street", "city", "zip", "opmaak"}) line += kSep + s(k);
                    line += QStringLiteral(" , Debit Order , ") + s("kere") + kSep + s("branch");
                    f.line(line);
                });
    c.commit(f);
}

void bankFees(Context& c) {
    const QDate today = sysinfo::today(), from = c.in.date("Bankdate");
    c.audit(QStringLiteral("Report, Policies : Bank Fees."));
    ReportFile f(fileName(QStringLiteral("bankfees_"), {today.month(), today.day()}, kUnd, kCsv));
    f.line(QStringLiteral("Member No, Fees Amount , Fees Month, Description, Operator, Organization, Deduction Date"));
    if (from.isValid()) {
        // The list runs from the picked day itself, not from the first of the month: 15 March
        // gives the fees dated 15 to 31 March.
        const QDate to(from.year(), from.month(), lastDay(from.year(), from.month()));
        db::Params p{from, to};
        // The left join keeps fees whose member has no row in lededata. For a locked session the
        // condition on l.branch drops them, since a missing branch equals nothing.
        QString sql = QStringLiteral("select b.lidno, b.feesamount, b.feesmonth, b.description, b.operator, l.branch, ") + lookup(32, "l.orgid") +
                      " as orgtipe, " + kKere.arg("b.lidno") + " as kere from bankfees b left join lededata l on " +
                      kFirstRow.arg("b.lidno") + " where b.feesmonth >= ? and b.feesmonth <= ?";
        if (branchLocked(c.session)) {
            sql += QStringLiteral(" and l.branch = ?");
            p << lockOf(c.session).branch;
        }
        enum { Lidno, Amount, Month, Description, Operator, Orgtipe, Kere };
        const Positions at({u"lidno", u"feesamount", u"feesmonth", u"description", u"operator", u"orgtipe", u"kere"});
        QString line;
        c.db.stream(sql + QStringLiteral(" order by b.lidno, b.tranid"), p, {}, [&](const db::Row& r) {
            c.check();
            at.find(r);
            line.resize(0);
            for (int k = Lidno; k <= Kere; ++k) {
                if (k > Lidno) line += kSep;
                // The month of the fee is written as year and month, 2024/3; an invalid date
                // leaves the column empty between its separators.
                if (k != Month) at.append(line, r, k);
                else if (const QDate m = at.date(r, k); m.isValid()) line += QString::number(m.year()) % QLatin1Char('/') % QString::number(m.month());
            }
            f.line(line);
        });
    }
    c.commit(f);
}

// ---- post

const QString kMemberBranch = QStringLiteral("(select x.branch from lededata x where x.lidno = p.lidno order by x.tranid limit 1)");

void postForDay(Context& c) {
    const QTime now = sysinfo::now().time();
    c.audit(QStringLiteral("Report, Policies : post gen, new "));
    ReportFile f(fileName(QStringLiteral("post_send_"), {now.minute(), now.second()}, kUnd, kCsv));
    f.line(QStringLiteral("Date, Ref Nr, Policy, Branch, , Slip Signed, Sign Date, Received HO, Date Rec HO, Scan, Date Scan"));
    // The list opens at 06:00 on the first day, so an item stamped at 05:30 that day is left out.
    db::Params pp{at(c.in.date("dt3"), 6), at(c.in.date("dt4"), 23, 59)};
    // postsend is the query's sole table and the branch comes from a subselect, so the lock
    // compares the whole subselect; the alias mbranch cannot be used in a where clause.
    const QString locked = lockOf(c.session).onBranch(kMemberBranch, pp);
    enum { Datesend, Tranid, Lidno, Mbranch, Recby, Recdate, Formback, Formbackdate, Scanby, Scandate };
    const Positions col({u"datesend", u"tranid", u"lidno", u"mbranch", u"recby", u"recdate", u"formback", u"formbackdate", u"scanby", u"scandate"});
    // Each line is made in one text kept between rows.
    QString line;
    // Writes nothing for a missing date. The callers write the commas, so the column stays in its
    // place.
    auto stamp = [&](const db::Row& r, int k) {
        const db::Stamp t = col.local(r, k);
        if (!t.date.isValid()) return;
        line += ui::shortDate(t.date);
        line += QLatin1Char(' ');
        line += ui::longTime(t.time);
    };
    c.db.stream(QStringLiteral("select p.*, ") + kMemberBranch + QStringLiteral(" as mbranch from postsend p where p.datesend > ? and p.datesend < ?") +
                    locked + QStringLiteral(" order by p.tranid"),
                pp, {}, [&](const db::Row& r) {
                    c.check();
                    col.find(r);
                    const QString recby = r.str(col[Recby]), back = r.str(col[Formback]), scan = r.str(col[Scanby]);
                    // The name "nobody", in whatever case, marks an item not yet signed for; its
                    // signer and date are both left empty.
                    const bool nobody = recby.toUpper() == QLatin1String("NOBODY");
                    line.resize(0);
                    stamp(r, Datesend);
                    for (int k : {Tranid, Lidno, Mbranch}) {
                        line += QLatin1Char(',');
                        col.append(line, r, k);
                    }
                    // Closes the branch column and fills the unnamed fifth column of the header
                    // with a blank, so that the next text lands under "Slip Signed".
                    line += QLatin1StringView(", , ");
                    if (!nobody) {
                        line += recby;
                        line += QLatin1Char(',');
                        stamp(r, Recdate);
                    } else line += QLatin1Char(',');
                    line += QLatin1Char(',') + back + QLatin1Char(',');
                    // The date is written when the text before it has more than five characters;
                    // with five or fewer, or none, the date column stays empty even if the row
                    // holds a date. The scan column below follows the same rule.
                    if (back.size() > 5) line += dateOf(col.date(r, Formbackdate));
                    line += QLatin1Char(',') + scan + QLatin1Char(',');
                    if (scan.size() > 5) stamp(r, Scandate);
                    f.line(line);
                });
    c.commit(f);
}

// One list with two selections: with `back` it takes items that have a formback value and writes
// two more columns for it, otherwise items whose receiver is still "Nobody". The header, the
// condition and the line all turn on `back` and must be changed together.
void postBranch(Context& c, bool back) {
    const QTime now = sysinfo::now().time();
    c.audit(back ? QStringLiteral("Report, Policies : Post not at branch") : QStringLiteral("Report, Policies : Post at branch "));
    ReportFile f(fileName(QStringLiteral("Mail_Branch_"), {now.hour(), now.minute(), now.second()}, kUnd, kCsv));
    f.line(back ? QStringLiteral("Ref, Member, Date Send, What, To Client, To Client Date, Back To HO, BackDate, Last Rec, Rec Date, Pol MOP, Status")
                : QStringLiteral("Ref, Member, Date Send, What, To Client, To Client Date, Last Rec, Rec Date, Pol MOP, Status"));
    const QString branch = c.in.text("combobox78");
    db::Params p;
    // The member's last receipt is looked up twice, once for its operator and once for its date.
    // Among receipts of the same date the highest tranid gives the operator.
    QString sql = QStringLiteral(
        "select p.tranid, p.lidno, p.datesend, p.whatsend, p.recby, p.recdate, p.formback, p.formbackdate, l.status, l.betmet, "
        "(select k.Operator from lidkwit k where k.LIDNO = p.lidno order by k.DATUM desc, k.tranid desc limit 1) as lastop, "
        "(select max(k.DATUM) from lidkwit k where k.LIDNO = p.lidno) as lastdate "
        "from postsend p left join lededata l on ") + kFirstRow.arg("p.lidno") +
        (back ? QStringLiteral(" where p.formback is not null") : QStringLiteral(" where p.recby = 'Nobody'"));
    // No branch chosen means all branches. Both forms of the query already end in a where clause,
    // so "and" fits here and for the lock, which is added after the choice and can narrow it
    // further.
    if (!branch.isEmpty()) {
        sql += QStringLiteral(" and l.branch = ?");
        p << branch;
    }
    sql += lockOf(c.session).onBranch(QStringLiteral("l.branch"), p);
    enum { Tranid, Lidno, Datesend, Whatsend, Recby, Recdate, Formback, Formbackdate, Lastop, Lastdate, Betmet, Status };
    const Positions col({u"tranid", u"lidno", u"datesend", u"whatsend", u"recby", u"recdate", u"formback", u"formbackdate", u"lastop",
                         u"lastdate", u"betmet", u"status"});
    QString line;
    c.db.stream(sql + QStringLiteral(" order by p.tranid"), p, {}, [&](const db::Row& r) {
        c.check();
        col.find(r);
        line.resize(0);
        for (int k : {Tranid, Lidno}) {
            col.append(line, r, k);
            line += QLatin1Char(',');
        }
        line += dateOf(col.date(r, Datesend)) + QLatin1Char(',');
        for (int k : {Whatsend, Recby}) {
            col.append(line, r, k);
            line += QLatin1Char(',');
        }
        line += dateOf(col.date(r, Recdate));
        if (back) {
            line += QLatin1Char(',');
            col.append(line, r, Formback);
            line += kSep + dateOf(col.date(r, Formbackdate));
        }
        line += QLatin1Char(',');
        col.append(line, r, Lastop);
        const QDate last = col.date(r, Lastdate);
        // A member without receipts gets the program's first date here, so this column is filled
        // on every line.
        line += QLatin1Char(',') + ui::shortDate(last.isValid() ? last : ui::kFirstDate) + QLatin1Char(',') + postMop(r.str(col[Betmet])) +
                QLatin1Char(',') + postStatus(r.str(col[Status]));
        f.line(line);
    });
    c.commit(f);
}

// Turns up to three rows for an item into one line. The line is held back until a row of another
// item arrives, or the rows end, because its length is not known before that.
void postWithReceipts(Context& c) {
    const QTime now = sysinfo::now().time();
    c.audit(QStringLiteral("Report, Policies : All post with rec"));
    ReportFile f(fileName(QStringLiteral("Post_Except_"), {now.hour(), now.minute(), now.second()}, kUnd, kCsv));
    f.line(QStringLiteral("Member , Branch, Send By , Date Send , What Send , Received by , Rec Operator 1, Rec Date 1, Rec Amount 1, Branch 1, "
                          "Rec Operator 2 , Rec Date 2 , Rec Amount 2 , Branch 2, Rec Operator 3, Rec date 3, Rec Amount3, Branch 3"));
    // The first three receipts captured from the sending day on, for each uncollected item.
    const QString sql = QStringLiteral(
        "select x.*, (select u.branch from users u where u.name = x.Operator order by u.tranid limit 1) as opbranch from ("
        "select p.tranid as ptran, p.lidno, p.sendby, p.datesend, p.whatsend, p.recby, ") + kMemberBranch +
        QStringLiteral(" as mbranch, k.Operator, k.datemod, k.BEDRAG, "
                       "row_number() over (partition by p.tranid order by k.tranid) as rn "
                       "from postsend p join lidkwit k on k.LIDNO = p.lidno and k.datemod > cast(p.datesend as date) "
                       "where p.datesend > ? and upper(p.recby) = 'NOBODY') x where x.rn <= 3");
    db::Params wp{at(sysinfo::today().addMonths(-2))};
    const QString locked = lockOf(c.session).onBranch(QStringLiteral("x.mbranch"), wp);
    QString line, current;
    // Does nothing while no line is held, so the first item does not put an empty line in the
    // file.
    auto flush = [&] {
        if (!line.isEmpty()) f.line(line);
        line.resize(0);
    };
    c.db.stream(sql + locked + QStringLiteral(" order by x.ptran, x.rn"), wp, {}, [&](const db::Row& r) {
        c.check();
        const QString key = r.str(QStringLiteral("ptran"));
        // Depends on the order by ptran and rn: it keeps an item's rows together and its receipts
        // in sequence. In another order one item would be split over several lines.
        if (key != current) {
            flush();
            current = key;
            line = r.str(QStringLiteral("lidno")) + "," + r.str(QStringLiteral("mbranch")) + kSep + r.str(QStringLiteral("sendby")) + "," +
                   dateOf(r.date(QStringLiteral("datesend"))) + "," + r.str(QStringLiteral("whatsend")) + "," + r.str(QStringLiteral("recby")) + ",";
        } else {
            line += ",";
        }
        // Four columns for a receipt, so an item with one receipt gives a shorter line than the
        // header.
        line += r.str(QStringLiteral("Operator")) + "," + dateOf(r.date(QStringLiteral("datemod"))) + "," + r.str(QStringLiteral("BEDRAG")) + kSep +
                r.str(QStringLiteral("opbranch"));
    });
    // The last item has no row after it to write it out.
    flush();
    c.commit(f);
}

// ---- notes, addresses and scans

void notesLike(Context& c) {
    const QString text = c.in.text("Edit196");
    // Stops before the audit and the file are made. An empty subject would become the pattern "%"
    // and match every note that has a text.
    if (text.isEmpty()) throw Skip(QStringLiteral("no note subject given."));
    const QDateTime now = sysinfo::now();
    c.audit(QStringLiteral("Report, Policies : Notes like : ") + text);
    ReportFile f(QStringLiteral("Notes_") + monthText(c.in.date("dbmonth")) +
                     fileName(QString(), {now.date().month(), now.date().day(), now.date().day()}, kUnd, QString()) + kUnd +
                     fileName(QString(), {now.time().hour(), now.time().minute(), now.time().second()}, QStringLiteral("-"), kCsv));
    f.line(QStringLiteral("Member Nr, Initials, Surname, Title, Care Off, P.O. Box, City, Code, Cell Phone, Paid Until, Organization, Member Tipe, "
                          "Payment Method, Branch, Premium, PayPoint, Id Nr, Nr Depen, age"));
    const CodeTexts names = memberNames(c.db);
    const Positions at = memberColumns({u"initialpayment", u"paypoint", u"idno", u"deps", u"gebdat"});
    QString line;
    db::Params np{lists::likePrefix(text)};
    const QString locked = lockOf(c.session).onBranch(QStringLiteral("l.branch"), np);
    // Goes by the notes, so a member with three matching notes appears three times. The escape
    // character named in the SQL must be the one likePrefix puts in.
    c.db.stream(QStringLiteral("select ") + kMemberCols + memberLookups() + ", " + dependants({"FULLY PAID UP", "ACTIVE", "RE-JOINED"}) +
                    " as deps from tblcomments n join lededata l on " + kFirstRow.arg("n.lidno") +
                    " where n.TranDescr like ? escape '!'" + locked + " order by n.tranid",
                np, {}, [&](const db::Row& r) {
                    c.check();
                    at.find(r);
                    memberHead(line, r, at, names);
                    // The first four own columns are written as they are. The fifth, at mOwn + 4,
                    // is the date of birth, which the file shows as an age.
                    for (int k = mOwn; k <= mOwn + 3; ++k) {
                        line += kSep;
                        at.append(line, r, k);
                    }
                    line += kSep;
                    line += lists::ageText(at.date(r, mOwn + 4), now.date());
                    f.line(line);
                });
    c.commit(f);
}

void addresses(Context& c) {
    const QString first = c.in.text("Edit164"), last = c.in.text("Edit165");
    const QDateTime now = sysinfo::now();
    c.audit(QStringLiteral("Report, Policies : addresses from : ") + first + QLatin1Char(' ') + last);
    ReportFile f(QStringLiteral("Addresses") + fileName(QString(), {now.date().month(), now.date().day()}, kUnd, QString()) + kUnd +
                     fileName(QString(), {now.time().hour(), now.time().minute(), now.time().second()}, QStringLiteral("-"), kCsv));
    f.line(QStringLiteral("Member Nr , Title , Initials, Surname , Care Off , P.O. Box, City , Code"));
    // A range of texts: both ends are in it.
    db::Params p{first, last};
    QString sql = QStringLiteral("select lidno, shortname, ini, sur, pobox, street, city, zip from lededata where lidno >= ? and lidno <= ?");
    if (branchLocked(c.session)) {
        sql += QStringLiteral(" and branch = ?");
        p << lockOf(c.session).branch;
    }
    c.db.stream(sql + QStringLiteral(" order by lidno, tranid"), p, {}, [&](const db::Row& r) {
        c.check();
        QStringList v;
        // Reads the eight columns by position, so the select and the header must keep the same
        // order.
        for (int i = 0; i < 8; ++i) v << r.str(i);
        f.fields(v, kSep);
    });
    c.commit(f);
}

void imagesScanned(Context& c) {
    const QString text = c.in.text("Edit326");
    const QTime now = sysinfo::now().time();
    c.audit(QStringLiteral("Report, Policies : Images scan ") + text);
    ReportFile f(fileName(QStringLiteral("Images_Scanned_"), {now.hour(), now.minute(), now.second()}, kUnd, kCsv));
    f.line(QStringLiteral("Member , Date, Description"));
    QStringList parts;
    db::Params p;
    // An empty box gives "%", which takes the images of every user who has a name on the row.
    const QString like = lists::likePrefix(text);
    const QDateTime from = at(c.in.date("dt41")), to = at(c.in.date("dt42"), 23, 59);
    // The images lie in a hundred tables, imagelibrary00 to imagelibrary99, read as one union.
    // Each part brings three question marks, so its three values are added in the same turn, 300
    // in all. The table's number goes along as t to keep the file in table order.
    for (int i = 0; i < 100; ++i) {
        // Padded to two digits, as the table names are: 7 becomes "07".
        const QString nn = QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0'));
        parts << QStringLiteral("select %1 as t, tranid, LidNo, Description, Datemod from imagelibrary%2 "
                                "where `user` like ? escape '!' and Datemod >= ? and Datemod <= ?")
                     .arg(i)
                     .arg(nn);
        p << like << from << to;
    }
    // Laid on the union as a whole, so its values follow the 300 above. The "where 1 = 1" below is
    // there for its "and" to follow.
    const QString locked = lockOf(c.session).onMember(QStringLiteral("s.LidNo"), p);
    c.db.stream(QStringLiteral("select t, LidNo, Description, Datemod from (") + parts.join(QStringLiteral(" union all ")) +
                    QStringLiteral(") s where 1 = 1") + locked + QStringLiteral(" order by t, tranid"),
                p, {}, [&](const db::Row& r) {
                    c.check();
                    f.line(r.str(QStringLiteral("LidNo")) + kSep + dateTimeOf(r.dateTime(QStringLiteral("Datemod")), QStringLiteral("  ")) + kSep +
                           r.str(QStringLiteral("Description")));
                });
    c.commit(f);
}

}  // namespace

// The C locale gives English names on any machine. monthly looks the form's choice up among them
// and monthText puts them in file names, so the box's texts must match these. January is at
// position 0.
QStringList monthNames() {
    QStringList m;
    for (int i = 1; i <= 12; ++i) m << QLocale::c().standaloneMonthName(i, QLocale::LongFormat);
    return m;
}

namespace lists {

// The number of policies picks one rate for the whole amount: 40 percent below 40 policies, then
// 50, 55 and 60 percent, and 80 percent from 100 on. An amount of 4000 gives 1600 with 39 policies
// and 2000 with 40. Whole numbers are used and the rest is cut off: 333 at 40 percent gives 133.
qlonglong commission(qlonglong policies, qlonglong amount) {
    const int pct = policies < 40 ? 40 : policies < 60 ? 50 : policies < 80 ? 55 : policies < 100 ? 60 : 80;
    return amount * pct / 100;
}

// A month later than the current one can only mean last year; the current month itself counts as
// this year.
int commissionYear(int m, const QDate& today) { return today.month() < m ? today.year() - 1 : today.year(); }

QDate notPaidCutOff(int i, const QDate& today) {
    // The parameter counts months from 0 and c from 1, so c < i holds from two months ahead. In
    // March, April (3) stays in this year, and May (4) goes to last year. In December, January (0)
    // is the coming month and gets the next year.
    const int m = i + 1, c = today.month();
    int year = today.year();
    if (c < i) year -= 1;
    else if (c == 12 && i == 0) year += 1;
    // February ends on the 28th here, in leap years too; the other months end on their real last
    // day.
    return QDate(year, m, m == 2 ? 28 : lastDay(year, m));
}

// Makes the typed text match as it stands, at the start of the column. The wildcards and the
// escape character itself get a "!" in front, and one open "%" ends the pattern: "5%_a!" becomes
// "5!%!_a!!%". Queries using it must say escape '!'.
QString likePrefix(const QString& typed) {
    QString out;
    for (QChar ch : typed) {
        if (ch == QLatin1Char('!') || ch == QLatin1Char('%') || ch == QLatin1Char('_')) out += QLatin1Char('!');
        out += ch;
    }
    return out + QLatin1Char('%');
}

QString ageText(const QDate& born, const QDate& today) {
    // The program's first date stands for no date of birth, as an invalid date does, and leaves
    // the age empty.
    if (!born.isValid() || born == ui::kFirstDate) return {};
    // Multiplying by 400 and dividing by 1461 keeps this in whole numbers: 7320 days give 2004
    // hundredths, written as " 20.04" with the second part padded to two digits.
    const qlonglong hundredths = born.daysTo(today) * 400 / 1461;   // days / 365.25, cut to two decimals
    return QStringLiteral(" %1.%2").arg(hundredths / 100).arg(hundredths % 100, 2, 10, QLatin1Char('0'));
}

}  // namespace lists

// Each key must be the name of the form's control exactly. Two controls share postBranch, each
// through a lambda that fixes which of the two lists it makes.
void registerPolicyLists() {
    registerReports({
        {"CheckBox58", quarterly},
        {"CheckBox41", monthly},
        {"CheckBox438", bankFeesPaid},
        {"CheckBox343", grocery},
        {"CheckBox337", debitStart},
        {"PolNotPaid", notPaid},
        {"Debit30", debit30},
        {"RepBankFees", bankFees},
        {"CheckBox446", postForDay},
        {"CheckBox349", [](Context& c) { postBranch(c, false); }},
        {"CheckBox350", [](Context& c) { postBranch(c, true); }},
        {"CheckBox67", postWithReceipts},
        {"CheckBox48", notesLike},
        {"CheckBox30", addresses},
        {"CheckBox211", imagesScanned},
    });
}

}  // namespace reports
