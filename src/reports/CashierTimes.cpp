/*
 * Resolves cashier names to users rows and builds two reports on them: a month's receipt counts by
 * day and hour, and the takings of a branch's cashiers with totals. A name can occur at several
 * branches, so the look-ups and list fillers carry a branch or a users key next to the shown text.
 * The reports read the chosen entry back from the combo boxes filled here and rely on the texts
 * and item data stored there. Each report queries the database, writes its lines to a file and
 * commits it at the end.
 */
#include "reports/CashierTimes.h"

#include "platform/db/Db.h"
#include "platform/sysinfo/SysInfo.h"
#include "platform/ui/Ui.h"
#include "reports/Catalogue.h"
#include "reports/PolicyMovements.h"
#include "shared/ReportFile.h"
#include "reports/ReportPanel.h"
#include "shared/CashRegister.h"
#include "shared/Session.h"
#include "shell/Allow.h"
#include "shell/Shell.h"

#include <QtCore/QHash>
#include <QtCore/QStringBuilder>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <algorithm>
#include <array>
#include <functional>
#include <map>
#include <optional>

namespace reports {

// The sign is taken off first and written once, so -5 gives "-0.05" and 1234 gives "12.34".
// Dividing the signed value would lose the minus between -99 and -1, where the whole part is 0.
QString cashierCents(qint64 cents) {
    const qint64 a = cents < 0 ? -cents : cents;
    const int c = int(a % 100);
    // The array has no terminating zero, so the length 2 must be passed along with it below.
    const char two[2] = {char('0' + c / 10), char('0' + c % 10)};
    return (cents < 0 ? QStringLiteral("-") : QString()) % QString::number(a / 100) % QLatin1Char('.') % QLatin1String(two, 2);
}

// Tries the text as a plain name first, then as "<name>-<branch>". An empty result comes with a
// reason in `why`; `shared` is set only for a name found at more than one branch. Both pointers
// may be null.
std::optional<Cashier> findCashier(db::Connection& c, const QString& text, QString* why, bool* shared) {
    if (shared) *shared = false;
    auto none = [why](const QString& reason) -> std::optional<Cashier> {
        if (why) *why = reason;
        return std::nullopt;
    };
    // The plain comparison follows the column's collation and can use an index on name; the binary
    // one then keeps just the rows that match exactly, case included.
    const db::Result named = c.query(
        QStringLiteral("select tranid, name, coalesce(branch, '') branch from users where name = ? and binary name = ? order by tranid"), {text, text});
    // Branches are compared without regard to case, so "Castry" and "castry" count as one. Several
    // rows of a name at one branch are no conflict: the row with the lowest tranid is taken.
    QStringList branches;
    for (const db::Row& r : named)
        if (!branches.contains(r.str(u"branch"), Qt::CaseInsensitive)) branches << r.str(u"branch");
    if (branches.size() > 1 && shared) *shared = true;
    if (branches.size() > 1)
        return none(QStringLiteral("\"%1\" is the name of cashiers at %2: choose the one you mean from the list")
                        .arg(text, branches.join(QStringLiteral(" and "))));
    if (!named.empty()) return Cashier{named.first().str(u"name"), named.first().str(u"branch"), named.first().toInt(u"tranid")};
    // Reached when no user bears the text as a name. Joining name and branch in the query avoids
    // splitting the text at a hyphen, which the name itself may contain.
    const db::Result keyed = c.query(QStringLiteral("select tranid, name, coalesce(branch, '') branch from users "
                                                    "where binary concat(name, '-', coalesce(branch, '')) = ? order by tranid limit 1"),
                                     {text});
    if (!keyed.empty()) return Cashier{keyed.first().str(u"name"), keyed.first().str(u"branch"), keyed.first().toInt(u"tranid")};
    return none(QStringLiteral("no user is named \"%1\"").arg(text));
}

// Works in two passes, because whether a text is unique is known only after each user has been
// given one. Names found at one branch are shown bare, the others as "<name>-<branch>".
void addCashierEntries(QComboBox* list, db::Connection& c) {
    // The inner query looks at users of any lidno, not just those listed. A namesake at another
    // branch therefore forces the long form even when it gets no entry itself, which agrees with
    // findCashier, where such a name is ambiguous too.
    const db::Result rows = c.query(QStringLiteral(
        "select u.tranid, u.name, coalesce(u.branch, '') branch, exists (select 1 from users o where o.name = u.name and binary o.name = u.name "
        "and coalesce(o.branch, '') <> coalesce(u.branch, '')) shared from users u where u.lidno like '1%' order by u.tranid"));
    // `text` is what the list shows, `key` the tranid stored with it, and `bare` tells that the
    // text is the name without a branch.
    struct Entry {
        QString text, name, branch;
        qint64 key;
        bool bare;
    };
    std::vector<Entry> entries;
    QHash<QString, int> reads;
    for (const db::Row& r : rows) {
        const QString name = r.str(u"name"), branch = r.str(u"branch");
        // One entry a cashier: a second row of one name at one branch adds none.
        const bool again = std::any_of(entries.begin(), entries.end(), [&](const Entry& e) { return e.name == name && e.branch == branch; });
        if (again) continue;
        const bool bare = !r.toInt(u"shared");
        entries.push_back({bare ? name : name + QLatin1Char('-') + branch, name, branch, r.toInt(u"tranid"), bare});
        // Counts how many entries show the same text. If a user is named "X-Castry" and the X of
        // Castry needs the long form, both read "X-Castry" and the count is 2; the bare entry is
        // then extended with its own branch.
        ++reads[entries.back().text];
    }
    // A user named like another's "<name>-<branch>" entry gets its own branch too.
    for (Entry& e : entries)
        if (e.bare && reads.value(e.text) > 1) e.text = e.name + QLatin1Char('-') + e.branch;
    // The tranid goes in as item data, where entryKey finds it again. A text already in the list
    // is not added a second time, so entries present before the call keep their place and data.
    for (const Entry& e : entries)
        if (list->findText(e.text, Qt::MatchExactly) < 0) list->addItem(e.text, e.key);
}

// Returns 0 for a text that is not an entry, which cashierOf takes as a request to look the text
// up.
qint64 entryKey(const QComboBox* list, const QString& text) {
    const int i = list->findText(text, Qt::MatchExactly);
    return i < 0 ? 0 : list->itemData(i).toLongLong();
}

// With a key the users row is read by tranid, so two cashiers of one name cannot be confused and
// `shared` stays false. The text then serves only for the message.
std::optional<Cashier> cashierOf(db::Connection& c, const QString& text, qint64 key, QString* why, bool* shared) {
    if (shared) *shared = false;
    if (key <= 0) return findCashier(c, text, why, shared);
    const db::Result u = c.query(QStringLiteral("select tranid, name, coalesce(branch, '') branch from users where tranid = ?"), {key});
    if (!u.empty()) return Cashier{u.first().str(u"name"), u.first().str(u"branch"), u.first().toInt(u"tranid")};
    // There is no second try by name: another user may bear it by now, and the entry meant this
    // one row.
    if (why) *why = QStringLiteral("the user of \"%1\" is no longer on file").arg(text);
    return std::nullopt;
}

namespace {

// Receipt numbers begin with the digit of the branch that issued them.
const std::pair<const char*, const char*> cashTimesBranches[] = {
    {"Borelo", "1"}, {"Castry", "3"}, {"Fenmar", "5"}, {"Davelo", "4"}, {"Gorvik", "2"}};

// The blank first cell stands above the day numbers; eleven labels follow, one for each band
// written. The last covers two hours.
const char* cashTimesHeader =
    " , 07:00 to 08:00 , 08:00 to 09:00 , 09:00 to 10:00 , 10:00 to 11:00 , 11:00 to 12:00 , 12:00 to 13:00 , 13:00 to 14:00 , "
    "14:00 to 15:00 , 15:00 to 16:00 , 16:00 to 17:00, 17:00 to 19:00";

// Receipts of a day from 07:00:01 to 19:59:59 by hour band: band 1 up to
// 07:59:59, one band an hour to 16:59:59, band 11 from 17:00:00 to 18:59:59,
// the last hour in none. One grouped query for the whole month.
void cashierTimes(Context& ctx) {
    const QDate picked = ctx.in.date("dt300");
    if (!picked.isValid()) throw Skip(QStringLiteral("no month given"));
    // Only an entry of the list runs the report; an entry of a user holds the full name.
    QString text, cashier, cashierBranch;
    bool chosen = false;
    // The text can be typed freely, so it counts only if it equals an entry. The entry's text and
    // data are copied out here for use after the callback.
    ctx.onControl<QComboBox>("ComboBox312", [&](QComboBox* c) {
        const int i = c->findText(c->currentText(), Qt::MatchExactly);
        if (i < 0) return;
        chosen = true;
        text = c->itemText(i);
        // Branch entries carry no item data and give an empty list, while user entries carry name
        // and branch. The size therefore decides which form of the report runs.
        const QStringList user = c->itemData(i).toStringList();
        if (user.size() == 2) {
            cashier = user[0];
            cashierBranch = user[1];
            c->setEditText(cashier);
        }
    });
    if (!chosen) throw Skip(QStringLiteral("no branch or cashier is chosen from the list"));

    // Any day of the month may be picked; the report starts at its first day.
    const QDate first(picked.year(), picked.month(), 1);
    const int lastDay = first.daysInMonth();
    QString prefix;
    for (const auto& [name, digit] : cashTimesBranches)
        if (text == QLatin1String(name)) prefix = QString::fromLatin1(digit);
    const bool branchForm = cashier.isEmpty();
    // Catches an entry that is neither form, such as a user with an empty name: no cashier, and no
    // branch digit either.
    if (branchForm && prefix.isEmpty()) throw Skip(QStringLiteral("no branch or cashier is chosen from the list"));
    // A locked operator counts its own branch's receipts, or a cashier of its branch (as the users list holds it now).
    if (branchLocked(ctx.session)) {
        QString belongs = text;
        if (!branchForm) {
            // The list is filled once per program run and may be out of date, so the branch is
            // read again. A user moved or removed since then gives no row and leaves `belongs`
            // empty.
            const db::Result u = ctx.db.query(
                QStringLiteral("select branch from users where name = ? and coalesce(branch, '') = ? order by tranid limit 1"),
                {cashier, cashierBranch});
            belongs = u.empty() ? QString() : u.first().str(u"branch");
        }
        // An empty answer means allowed; otherwise the reason becomes the message of the Skip.
        if (const QString why = allow::branch(ctx.session, belongs); !why.isEmpty())
            throw Skip(QStringLiteral("%1: %2.").arg(branchForm ? text : cashier, why));
    }

    // 07:30 falls in band 1, 08:30 in 8 - 6 = 2, 16:59 in 16 - 6 = 10 and 18:30 in 11. From 19:00
    // on the band is 0, which is read but not written. The first bound is strict, so a receipt at
    // exactly 07:00:00 is not counted.
    const QString sql = QStringLiteral(
        "select dayofmonth(DATUM) d, case when time(DATUM) < '08:00:00' then 1 when time(DATUM) < '17:00:00' then hour(DATUM) - 6 "
        "when time(DATUM) < '19:00:00' then 11 else 0 end band, count(*) n from lidkwit "
        "where %1 and DATUM >= ? and DATUM < ? and time(DATUM) > '07:00:00' and time(DATUM) < '20:00:00' group by d, band");
    // The end is midnight of the next month's first day and is excluded, so the last day counts in
    // full; addMonths also carries December into the next year.
    const db::Params window{QDateTime(first, QTime(0, 0)), QDateTime(first.addMonths(1), QTime(0, 0))};
    db::Params own;
    const QString whose =
        branchForm ? QString() : cashregister::ownRows(cashier, cashierBranch, QStringLiteral("Operator"), cashregister::memberBranchOf(QStringLiteral("lidkwit.LIDNO")), own);
    // The two forms count by different things: a branch by the first digit of the receipt number,
    // for example "3%" for Castry, a cashier by the operator on the row. In both, the value for %1
    // is bound before the two dates, as the placeholders stand in the SQL.
    const db::Result rows =
        branchForm ? ctx.db.query(sql.arg(QStringLiteral("KWITNO like ?")), db::Params{prefix + QLatin1Char('%')} << window)
                   : ctx.db.query(sql.arg(QStringLiteral("1 = 1") + whose), own << window);
    // Indexed directly by day and band. Row 0 stays unused and column 0 takes the hour without a
    // band; days without receipts keep their zeros.
    std::vector<std::array<qint64, 12>> counts(size_t(lastDay) + 1, std::array<qint64, 12>{});
    for (const db::Row& r : rows) {
        const int d = int(r.toInt(u"d")), band = int(r.toInt(u"band"));
        // Day and band come from the query and serve as indexes, so values outside the table are
        // dropped before use.
        if (d >= 1 && d <= lastDay && band >= 0 && band <= 11) counts[size_t(d)][size_t(band)] += r.toInt(u"n");
    }

    const QDateTime now = sysinfo::now();
    ReportFile out(fileName(QStringLiteral("br_"), {now.time().minute(), now.time().second()}, QStringLiteral("_"), QStringLiteral(".csv")));
    const QString month = QStringLiteral("%1-%2").arg(first.year()).arg(first.month());
    out.line(QStringLiteral("Cashier Times"));
    if (branchForm) {
        out.line(text + QStringLiteral(" Branch"));
        out.line(QString::fromLatin1(cashTimesHeader));
        out.line(month);
    } else {
        out.line(cashier + QLatin1Char(' ') + cashierBranch);
        out.line(month);
        out.line(QString::fromLatin1(cashTimesHeader));
    }
    // A line is written for each day of the month, also one without receipts, and starts at band 1
    // so that the cells match the header.
    for (int d = 1; d <= lastDay; ++d) {
        ctx.check();
        QStringList f{QString::number(d)};
        for (int b = 1; b <= 11; ++b) f << QString::number(counts[size_t(d)][size_t(b)]);
        out.line(f.join(QLatin1Char(',')));
    }
    ctx.commit(out);
}

// ---- Cashiers For ------------------------------------------------------------

// A whole number of a text column; an empty text is 0.
std::optional<qint64> cashForWhole(const QString& text) {
    // An empty result means the text is unreadable, which the callers must tell apart from a real
    // 0 in order to make a note of it.
    const QString t = text.trimmed();
    if (t.isEmpty()) return 0;
    bool ok = false;
    const qint64 v = t.toLongLong(&ok);
    return ok ? std::optional<qint64>(v) : std::nullopt;
}

// `contribution` is in cents and printed through cashierCents. The other two are in the unit of
// the stored amounts and printed as they are, so the three must not be added together.
struct CashForTotals {
    qint64 received = 0, discount = 0, contribution = 0;
};

// Lists the takings of one branch's cashiers, or of all, from four sources. Each source is a
// lambda that hands finished lines to a sink, so the same code can write at once or hold lines
// back; the totals are added up as rows pass, whatever the sink does.
void cashiersFor(Context& ctx) {
    const QDate from = ctx.in.date("CashDate1"), to = ctx.in.date("CashDate2");
    if (!from.isValid() || !to.isValid()) throw Skip(QStringLiteral("no dates given"));
    ctx.audit(QStringLiteral("Report, Financial : Cashier Branch."));
    const QString typed = ctx.in.text("WhatBranch");
    const QDateTime now = sysinfo::now();

    // Text that is not an entry of the list is taken as "All"; an operator
    // held to a branch gets that branch's cashiers whatever was chosen.
    const bool locked = branchLocked(ctx.session);
    // Under a lock the branch comes from the session, never from the control, which is then made
    // to show the branch used.
    QString branch = locked ? lockOf(ctx.session).branch : typed;
    ctx.onControl<QComboBox>("WhatBranch", [&](QComboBox* c) {
        if (locked) {
            c->setEditText(branch);
        } else if (c->findText(c->currentText(), Qt::MatchExactly) < 0 || c->currentText().isEmpty()) {
            branch = QStringLiteral("All");
            c->setEditText(branch);
        }
    });
    // `typed` was read before the control was changed, so the note can name what the operator had
    // chosen.
    if (locked && typed != branch)
        ctx.notes << QStringLiteral("made for %1, the branch you are held to, not \"%2\".").arg(branch, typed);
    const bool all = branch == u"All";

    // Named after the branch it holds. Applications are listed by the applicant's ID number: only the owner reads the file.
    ReportFile out(fileName(QStringLiteral("Cashier_") + safePart(branch) + QLatin1Char('_'), {now.date().month(), now.date().day()},
                            QStringLiteral("_"), QString()) +
                       fileName(QStringLiteral("_"), {now.time().hour(), now.time().minute(), now.time().second()}, QStringLiteral("-"),
                                QStringLiteral(".csv")));
    out.line(QStringLiteral("Operator , Amount, Discount , Member Nr , Receipt Date, Date Received, Time Received, Receipt Nr, "
                            "Insurer Contribution, Payer, Payer Relation, Description "));

    CashForTotals t;
    const QString sep = QStringLiteral(" , ");
    // `what` gives the row's name for a note, made only then.
    auto amount = [&](const QString& text, const auto& what, qint64& sum) {
        // An unreadable amount is noted and skipped while its line is still written, so the listed
        // amounts may add up to more or less than the total.
        if (const auto v = cashForWhole(text)) sum += *v;
        else ctx.notes << QStringLiteral("%1: \"%2\" is not a whole number; the totals leave it out.").arg(what(), text);
    };
    // A contribution text in cents; what is not a whole number is written as it is and left out.
    auto contribution = [&](const QString& text, const auto& what) {
        // Does two things at once: returns the cell's text and adds to the total. "1250" gives
        // "12.50", an empty text "0.00", and "12.5" comes back unchanged with a note.
        if (const auto v = cashForWhole(text)) {
            t.contribution += *v;
            return cashierCents(*v);
        }
        ctx.notes << QStringLiteral("%1: its insurer contribution \"%2\" is not a whole number; the totals leave it out.").arg(what(), text);
        return text;
    };

    // Whole days: a receipt or fee taken in the first or last minutes of the period is counted.
    const DayWindow w = days(from, to);
    // Users of the branch by name, each once, in the order the users list holds them. Rows carry the
    // name alone: while another branch has a user of that name, a row is this branch's by `branchOf`.
    auto users = [&](const QString& operatorColumn, const QString& branchOf) {
        if (all) return QString();
        // Grouping by name keeps a user with two rows at the branch from doubling each receipt.
        // The text holds three placeholders, each bound to the branch: the join's own, the test
        // for a namesake elsewhere, and the row's branch compared with it.
        return QStringLiteral("join (select name, min(tranid) uorder from users where lidno like '1%' and branch = ? group by name) u on u.name = ") +
               operatorColumn +
               QStringLiteral(" and (not exists (select 1 from users cu where cu.name = u.name and coalesce(cu.branch, '') <> ?) or %1 = ?)")
                   .arg(branchOf);
    };
    const QString ord = all ? QString() : QStringLiteral("u.uorder, ");
    // A constant 0 keeps the column `uo` in the result for all cashiers, so the readers below need
    // no second form.
    const QString uCol = all ? QStringLiteral("0") : QStringLiteral("u.uorder");
    auto params = [&]() {
        db::Params p;
        // One value for each placeholder of users(), ahead of the dates because the join stands
        // before the where clause. A placeholder added there needs its value here.
        if (!all) p << branch << branch << branch;
        p << w.from << w.until;
        return p;
    };
    // Each source's rows as lines, handed with their user order (0 for all cashiers).
    using Sink = std::function<void(qint64 order, const QString& line)>;
    // Uses the integer as delivered when the field is one, otherwise converts the column by its
    // name.
    auto orderOf = [](const db::Row& r, int at) {
        const db::Field f = r.field(at);
        return f.kind == db::Field::Int ? f.i : r.toInt(u"uo");
    };

    // Premium receipts; in the all-cashier form a receipt without a stored
    // contribution takes its plan's (by premium, else the main member's).
    auto receipts = [&](const Sink& sink) {
        enum { Uo, Operator, Bedrag, Discount, Lidno, Datum, Datemod, Kwitno, InsurerContr, PayerName, PayerRel, Descr, ByPremium, ByMain };
        const Positions at({u"uo", u"Operator", u"BEDRAG", u"discount", u"LIDNO", u"DATUM", u"datemod", u"KWITNO", u"InsurerContr", u"Payer_Name",
                            u"Payer_Rel", u"DESCR", u"byPremium", u"byMain"});
        // Numbering the plan rows and joining number 1 alone keeps a receipt to one line. Without
        // cashRn = 1, three plan rows for a group and premium would write the receipt three times
        // and add its amount three times. The left joins keep receipts without a plan.
        ctx.db.stream(
            QStringLiteral("select %1 uo, k.Operator, k.BEDRAG, k.discount, k.LIDNO, k.DATUM, k.datemod, k.KWITNO, k.InsurerContr, "
                           "k.Payer_Name, k.Payer_Rel, k.DESCR, bp.InsurerContr byPremium, bm.InsurerContr byMain from lidkwit k "
                           // The first plan row of the receipt's premium, and of the main member: joined, not looked up per row.
                           "left join (select GroupID, PremPremium, InsurerContr, row_number() over (partition by GroupID, PremPremium "
                           "order by tranid) cashRn from tblpremium) bp on bp.GroupID = k.GroupID and bp.PremPremium = k.Premium and bp.cashRn = 1 "
                           "left join (select GroupID, InsurerContr, row_number() over (partition by GroupID order by tranid) cashRn "
                           "from tblpremium where MemberTypeID = 0) bm on bm.GroupID = k.GroupID and bm.cashRn = 1 "
                           "%2 where k.datemod >= ? and k.datemod < ? order by %3k.datemod, k.tranid")
                .arg(uCol, users(QStringLiteral("k.Operator"), cashregister::memberBranchOf(QStringLiteral("k.LIDNO"))), ord),
            params(), {}, [&](const db::Row& r) {
                ctx.check();
                at.find(r);
                const QString number = r.str(at[Kwitno]), bedrag = r.str(at[Bedrag]), discount = r.str(at[Discount]);
                auto what = [&] { return QStringLiteral("Receipt %1").arg(number); };
                amount(bedrag, what, t.received);
                amount(discount, [&] { return what() + QStringLiteral(" (discount)"); }, t.discount);
                // A stored contribution is in cents; null counts as 0 and lets the plan's value
                // below stand in.
                const db::Field stored = r.field(at[InsurerContr]);
                qint64 c = stored.kind == db::Field::Int ? stored.i : stored.kind == db::Field::Null ? 0 : r.toInt(u"InsurerContr");
                t.contribution += c;
                // A cancellation keeps its own (stored) contribution: the plan's would count it as paid.
                const auto paid = cashForWhole(bedrag);
                // Applies to all cashiers together, for a positive payment whose stored
                // contribution is below 1. If the premium's plan row is missing and the main
                // member's holds 1250, c becomes 1250, the total grows by 1250 and the cell reads
                // "12.50".
                if (all && c < 1 && paid && *paid > 0) {
                    for (const int look : {ByPremium, ByMain}) {
                        // The main member's value is looked at only while the premium's has given
                        // nothing. Null or unreadable plan values are passed over without a note.
                        if (c >= 1 || r.field(at[look]).kind == db::Field::Null) continue;
                        if (const auto v = cashForWhole(r.str(at[look]))) {
                            c = *v;
                            t.contribution += c;
                        }
                    }
                }
                sink(orderOf(r, at[Uo]), r.str(at[Operator]) % sep % bedrag % QLatin1Char(',') % discount % sep % r.str(at[Lidno]) % sep %
                                             at.shortDate(r, Datum) % sep % at.shortDate(r, Datemod) % sep % at.longTime(r, Datemod) % sep %
                                             number % sep % cashierCents(c) % QLatin1Char(',') % r.str(at[PayerName]) % QLatin1Char(',') %
                                             r.str(at[PayerRel]) % QLatin1Char(',') % r.str(at[Descr]));
            });
    };

    // Branch application payments.
    auto applications = [&](const Sink& sink) {
        enum { Uo, Operator, AmountPaid, IdNo, RecNr, Datemod, Contr };
        const Positions at({u"uo", u"Operator", u"AmountPaid", u"IdNo", u"RecNr", u"datemod", u"insurercontr"});
        ctx.db.stream(
            QStringLiteral("select %1 uo, b.Operator, b.AmountPaid, b.IdNo, b.RecNr, b.datemod, b.insurercontr from branchmember b %2 "
                           "where b.datemod >= ? and b.datemod < ? order by %3b.datemod, b.tranid")
                .arg(uCol, users(QStringLiteral("b.Operator"), QStringLiteral("b.branch")), ord),
            params(), {}, [&](const db::Row& r) {
                ctx.check();
                at.find(r);
                const QString number = r.str(at[RecNr]), paid = r.str(at[AmountPaid]);
                auto what = [&] { return QStringLiteral("Application %1").arg(number); };
                amount(paid, what, t.received);
                const QString date = at.shortDate(r, Datemod);
                // The Discount cell stays empty and one time stamp fills both date cells.
                // contribution() adds to the total as it builds its cell, so it must be called
                // just once a row.
                sink(orderOf(r, at[Uo]), r.str(at[Operator]) % sep % paid % QStringLiteral(", ") % sep % r.str(at[IdNo]) % sep % date % sep %
                                             date % sep % at.longTime(r, Datemod) % sep % number % sep %
                                             contribution(r.str(at[Contr]), what));
            });
    };

    // Card receipts: money taken like any other, in both forms.
    auto cards = [&](const Sink& sink) {
        enum { Uo, Operator, Amount, Number, Date };
        const Positions at({u"uo", u"operator", u"Amount", u"receiptnr", u"Date"});
        ctx.db.stream(
            QStringLiteral("select %1 uo, c.operator, c.Amount, c.receiptnr, c.`Date` from cardreceipt c %2 "
                           "where c.`Date` >= ? and c.`Date` < ? order by %3c.`Date`, c.tranid")
                .arg(uCol, users(QStringLiteral("c.operator"), QStringLiteral("c.branch")), ord),
            params(), {}, [&](const db::Row& r) {
                ctx.check();
                at.find(r);
                const QString paid = r.str(at[Amount]), number = r.str(at[Number]);
                amount(paid, [&] { return QStringLiteral("Card receipt %1").arg(number); }, t.received);
                const QString date = at.shortDate(r, Date);
                // The fixed text leaves the Discount cell empty and writes 0 as member number. The
                // line ends at the receipt number, so it has no contribution cell.
                sink(orderOf(r, at[Uo]), r.str(at[Operator]) % sep % paid % QStringLiteral(", ") % QStringLiteral(" , 0 , ") % date % sep %
                                             date % sep % at.longTime(r, Date) % sep % number);
            });
    };

    // Express-plan fees not yet accepted.
    auto fees = [&](const Sink& sink) {
        enum { Uo, Operator, AmountPaid, Cv1, Datemod };
        const Positions at({u"uo", u"operator", u"amountpaid", u"cv1", u"datemod"});
        // The coalesce matters: a null status compared with <> would be neither true nor false,
        // and fees without a status would drop out of the list and the totals.
        ctx.db.stream(
            QStringLiteral("select %1 uo, f.operator, f.amountpaid, f.cv1, f.datemod from branchchanges f %2 "
                           "where f.changetype = '23' and coalesce(f.status, '') <> 'Accepted' and f.datemod >= ? and f.datemod < ? "
                           "order by %3f.datemod, f.tranid")
                .arg(uCol, users(QStringLiteral("f.operator"), cashregister::memberBranchOf(QStringLiteral("f.lidno"))), ord),
            params(), {}, [&](const db::Row& r) {
                ctx.check();
                at.find(r);
                const QString paid = r.str(at[AmountPaid]), cv1 = r.str(at[Cv1]);
                amount(paid, [&] { return QStringLiteral("Express-plan fee of %1").arg(cv1); }, t.received);
                const QString date = at.shortDate(r, Datemod);
                // cv1 fills both the member and the receipt number cells, and the contribution is
                // a fixed 0 that adds nothing to the total.
                sink(orderOf(r, at[Uo]), r.str(at[Operator]) % sep % paid % QStringLiteral(", ") % sep % cv1 % sep % date % sep % date % sep %
                                             at.longTime(r, Datemod) % sep % cv1 % sep % QLatin1Char('0'));
            });
    };

    // Lines by user order, then by source (receipts, applications, card receipts, fees).
    const Sink write = [&](qint64, const QString& line) { out.line(line); };
    if (all) {
        // One order for all cashiers: each source is written as it is read.
        receipts(write);
        applications(write);
        cards(write);
        fees(write);
    } else {
        // A user's receipts come before its other takings: those (the smaller sources) are read
        // first and held as lines, the receipts written as they are read. The notes keep the sources' order.
        std::map<qint64, QStringList> held;
        // Marks where this part's notes begin, so that notes made earlier, such as the one on the
        // held branch, stay where they are.
        const qsizetype notesBefore = ctx.notes.size();
        // The map sorts users by their order. Within one user the lines keep the order of the
        // calls below: applications, card receipts, fees.
        const Sink hold = [&](qint64 order, const QString& line) { held[order] << line; };
        applications(hold);
        cards(hold);
        fees(hold);
        const QStringList otherNotes = ctx.notes.mid(notesBefore);
        // The notes of the three sources read first are taken out and appended again after those
        // of the receipts, which gives the same note order as in the form for all cashiers.
        ctx.notes.erase(ctx.notes.begin() + notesBefore, ctx.notes.end());
        auto flushBefore = [&](std::optional<qint64> order) {
            // Writes and drops the held lines of users that come before `order`, or of all
            // remaining users when there is none. With lines held for users 4, 7 and 9 and
            // receipts of 7 and 12, the first receipt of 7 releases 4, and the first of 12
            // releases 7 and 9.
            while (!held.empty() && (!order || held.begin()->first < *order)) {
                for (const QString& l : held.begin()->second) out.line(l);
                held.erase(held.begin());
            }
        };
        std::optional<qint64> current;
        // Depends on the receipts arriving sorted by user order, which `ord` puts first in the
        // query. In another order, a user's held lines could come out before its last receipt.
        receipts([&](qint64 order, const QString& line) {
            // `current` starts empty and so differs from any order; the first receipt already
            // releases the users ahead of it.
            if (current != order) flushBefore(order);
            current = order;
            out.line(line);
        });
        // Releases the last user with receipts and those after it; when the branch has no receipts
        // at all, it writes everything held.
        flushBefore(std::nullopt);
        ctx.notes << otherNotes;
    }

    if (all)
        out.line(QStringLiteral("Total , %1 , Discount ,%2, Insurer Contribution , %3")
                     .arg(t.received)
                     .arg(t.discount)
                     .arg(cashierCents(t.contribution)));
    else
        out.line(QStringLiteral("Total , %1, Discount, %2 , Insurer Contribution , %3")
                     .arg(t.received)
                     .arg(t.discount)
                     .arg(cashierCents(t.contribution)));
    // The insurer contribution is information only and does not enter the amount to bank: 600
    // received with 20 discount gives 580.
    out.line(QStringLiteral("Bank , %1").arg(t.received - t.discount));
    ctx.commit(out);
}

}  // namespace

void addCashierTimesList(ReportPanel& p, Shell& w) {
    QComboBox* list = p.combo("ComboBox312");
    // These entries get no item data, which is how cashierTimes knows a branch from a user.
    for (const auto& [name, digit] : cashTimesBranches) list->addItem(QString::fromLatin1(name));
    // Clears the choice that adding the first item may have made, so the report cannot run on a
    // branch nobody picked.
    list->setCurrentIndex(-1);
    list->setEditText(QString());
    // The users once per program run (a failed look-up tries again at the next click).
    QObject::connect(p.box("CheckBox559"), &QCheckBox::clicked, list, [list, &w] {
        // The mark is kept on the combo box itself. It is set after the last entry is added, so an
        // exception from the query leaves it unset.
        if (list->property("usersListed").toBool()) return;
        w.guard(__PRETTY_FUNCTION__, [&] {
            const db::Result users =
                w.db().query(QStringLiteral("select name, branch from users where lidno like '1%' order by name, tranid"));
            // The text is saved and put back, so filling the list does not change what the
            // operator had typed or chosen.
            const QString text = list->currentText();
            for (const db::Row& r : users)
                list->addItem(r.str(u"name") + QLatin1Char('-') + r.str(u"branch"), QStringList{r.str(u"name"), r.str(u"branch")});
            list->setEditText(text);
            list->setProperty("usersListed", true);
        });
    });
}

// Fills the list cashiersFor checks against: a text that is not among these entries is taken there
// as "All", so a branch missing here cannot be reported on by an unlocked operator.
void fillCashiersForBranches(ReportPanel& p, db::Connection& c) {
    QComboBox* list = p.combo("WhatBranch");
    const db::Result rows = c.query(
        QStringLiteral("select distinct branch from users where lidno like '1%' and coalesce(branch, '') <> '' order by branch"));
    // clear() also empties the edit text, so it is read before and restored after. The restored
    // text may name a branch no longer listed.
    const QString text = list->currentText();
    list->clear();
    list->addItem(QStringLiteral("All"));
    for (const db::Row& r : rows) list->addItem(r.str(u"branch"));
    list->setEditText(text);
}

void registerCashierTimes() {
    const std::pair<const char*, ReportFn> rows[] = {{"CheckBox559", cashierTimes}, {"CashBranch", cashiersFor}};
    // Names that already have a report are passed over, so a repeated call changes nothing.
    for (const auto& [name, fn] : rows)
        if (!reportFor(QString::fromLatin1(name))) registerReports({{name, fn}});
}

}  // namespace reports
