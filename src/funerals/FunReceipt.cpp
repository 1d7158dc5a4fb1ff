/*
 * Issues funeral receipts, either on an arrangement, which holds up to three, or at the desk for a
 * funeral, a tombstone or goods, and lays out their printed slips. Both ways take the branch's
 * counter, read what they need under a lock in one statement, and insert into funrec under the
 * first free number, all inside one save. A refusal is thrown as Refused within the save and comes
 * back as a Result, so callers check result before using the number. The slip functions touch no
 * database and only turn values into lines of text.
 */
#include "funerals/FunReceipt.h"

#include "funerals/Api.h"

#include <QtCore/QRegularExpression>

#include "mortuary/Api.h"
#include "platform/db/Db.h"
#include "platform/db/NotEditors.h"
#include "platform/sysinfo/SysInfo.h"
#include "platform/ui/Ui.h"
#include "shared/Counters.h"
#include "shared/Session.h"
#include "shared/Slips.h"
#include "stock/Api.h"

namespace funerals::funrec {

namespace {

// Thrown inside a save rather than returned, so that the counter and any row already written are
// undone with it. The issuing functions catch it outside the save and turn it into their result.
struct Refused {
    Result why;
};

// The first number from a bound value on that no funrec row holds in recnr,
// whatever its branch: one subquery walking the recnr index while the numbers
// are taken. The server stops a walk after so many steps (1000 on MariaDB):
// then it answers the last number it saw taken, negated, to go on from.
const QString kFirstFree = QStringLiteral(
    "(with recursive c (n, taken) as (select cast(? as signed) - 1, 1 union all "
    "select n + 1, exists (select 1 from funrec where recnr = cast(n + 1 as char)) from c where taken) "
    "select if(taken, -n, n) from c order by n desc limit 1)");

// The number a row's kFirstFree column answered, the walk taken further when
// it was cut short.
qlonglong freeNumber(db::Connection& c, const db::Row& r, const QString& column) {
    // A negative answer is the last taken number: -1500 means 1500 is taken, and the walk goes on
    // from 1 - (-1500) = 1501.
    const qlonglong n = r.toInt(column);
    return n >= 0 ? n : firstFree(c, 1 - n);
}

// Inserts the row under the first number from `n` on: a number another
// branch's workstation took meanwhile meets the unique key, and the next free
// one is tried. Returns the number the row holds.
template <class Insert>
qlonglong numbered(db::Connection& c, qlonglong n, Insert&& insert) {
    // insert may run several times, each time with another number, so it must use the number
    // handed to it and leave nothing behind from a failed try.
    for (;;) {
        try {
            insert(QString::number(n));
            return n;
        } catch (const db::Error& e) {
            // 1062 is the server's duplicate key error. The index name is tested too, because a
            // clash on another unique key would not go away with a new number and would loop for
            // ever. Refused is not a db::Error and passes straight through.
            if (e.code() != 1062 || !e.message().contains(QLatin1String("funrec_recnrkey"))) throw;
        }
        // Going on from n + 1 moves forward even if this transaction's reads do not yet show the
        // row that caused the clash.
        n = firstFree(c, n + 1);
    }
}

}  // namespace

// Cents as text with two decimals: 123456 gives "1234.56". The sign is put in front separately,
// because -5 / 100 is 0 in whole numbers and would lose it; -5 gives "-0.05".
QString balanceText(qlonglong cents) {
    const qlonglong a = cents < 0 ? -cents : cents;
    return (cents < 0 ? QStringLiteral("-") : QString()) + QString::number(a / 100) + QLatin1Char('.') +
           QStringLiteral("%1").arg(a % 100, 2, 10, QLatin1Char('0'));
}

// Drops everything but the digits, so the text must carry two decimals: "R 1 234.50" gives 123450
// cents, while "4500" would count as 45 rand. It reads back what balanceText writes.
std::optional<qlonglong> centsOf(const QString& text) {
    QString digits;
    for (QChar ch : text)
        if (ch >= QLatin1Char('0') && ch <= QLatin1Char('9')) digits += ch;
    // No digits means no amount, which is kept apart from zero. Fifteen digits fit a qlonglong
    // with room to spare.
    if (digits.isEmpty() || digits.size() > 15) return std::nullopt;
    const qlonglong v = digits.toLongLong();
    // The minus counts only as the first character after trimming; "-0.05" becomes -5.
    return text.trimmed().startsWith(QLatin1Char('-')) ? -v : v;
}

// Accepts 1 to 9999999 without sign, decimals or separators. Seven digits fit an int, but the
// amount in cents is worked out in qlonglong by the caller.
std::optional<int> wholeRands(const QString& typed) {
    static const QRegularExpression whole(QStringLiteral("^[0-9]{1,7}$"));
    const QString t = typed.trimmed();
    if (!whole.match(t).hasMatch()) return std::nullopt;
    const int v = t.toInt();
    if (v <= 0) return std::nullopt;
    return v;
}

// A comma with exactly two characters after it is a decimal comma, otherwise a thousands
// separator: "1500,50" becomes "1500.50" and "1,500" becomes "1500". Only the first comma is
// treated, so "1,500,00" keeps its second one, which deskAmount does not accept.
QString commaRule(const QString& typed) {
    const int comma = typed.indexOf(QLatin1Char(','));
    if (comma < 0) return typed;
    QString out = typed;
    if (typed.size() - comma - 1 == 2) out[comma] = QLatin1Char('.');
    else out.remove(comma, 1);
    return out;
}

// Expects a point as decimal sign, so commaRule belongs before it. "12.5" passes; "12." and "1
// 200" fail on the form, and "0.00" on the value.
bool deskAmount(const QString& amount) {
    static const QRegularExpression form(QStringLiteral("^[0-9]{1,9}(\\.[0-9]{1,2})?$"));
    if (!form.match(amount).hasMatch()) return false;
    return amount.toDouble() > 0;
}

// Answers `from` itself when it is free. With 500 and 501 taken, a walk from 500 answers 502; a
// walk cut short at 1499 answers -1499 and the loop resumes at 1500. Nothing is reserved: the
// number is held once a row is inserted under it.
qlonglong firstFree(db::Connection& c, qlonglong from) {
    for (;;) {
        const auto r = c.query(QStringLiteral("select ") + kFirstFree + QStringLiteral(" as n"), {from});
        const qlonglong n = r.empty() ? from : r.first().toInt(u"n");
        if (n >= 0) return n;
        from = 1 - n;
    }
}

// Reads the three receipt groups of an arrangement without locking, so the answer suits display;
// issueOnArrangement reads the slots again under its lock. Empty when the arrangement is gone.
std::optional<std::array<Slot, 3>> slots(db::Connection& c, qlonglong tranid) {
    const auto r = c.query(QStringLiteral("select Rec1Nr, Rec1Am, Rec1Date, RecOperator1, Rec2Nr, Rec2Am, Rec2Date, RecOperator2, "
                                          "Rec3Nr, Rec3Am, Rec3Date, RecOperator3 from funeral where tranid = ?"),
                           {tranid});
    if (r.empty()) return std::nullopt;
    std::array<Slot, 3> out;
    for (int i = 0; i < 3; ++i) {
        const QString n = QString::number(i + 1);
        out[size_t(i)].number = r.first().str(QStringLiteral("Rec%1Nr").arg(n));
        out[size_t(i)].amount = r.first().str(QStringLiteral("Rec%1Am").arg(n));
        out[size_t(i)].date = r.first().date(QStringLiteral("Rec%1Date").arg(n));
        out[size_t(i)].operatorName = r.first().str(QStringLiteral("RecOperator%1").arg(n));
    }
    return out;
}

// Counts from 0, while the columns count from 1. The first blank number wins, even between two
// filled ones, and -1 means all three are taken.
int freeSlot(const std::array<Slot, 3>& s) {
    for (int i = 0; i < 3; ++i)
        if (s[size_t(i)].number.trimmed().isEmpty()) return i;
    return -1;
}

// Issues a receipt in the arrangement's next free slot and lowers its balance. `attempted` is
// optional: it is cleared when the work starts and filled just before the save ends, so if the
// save itself then throws, the caller still knows which number was being stored.
Issued issueOnArrangement(db::Connection& c, const Session& s, const OnArrangement& in, Issued* attempted) {
    try {
        return db::inSave(c, [&] {
            if (attempted) *attempted = {};
            Issued o;
            // The counter first (written, then read), then the row with the
            // first number above it that funrec does not hold, in one statement.
            const auto taken = counters::take(c, QStringLiteral("funrec"), s.UserBranch);
            // A branch without a counter cannot issue; the demo receipts meet this on a smaller
            // database.
            if (!taken) throw Refused{Result::NoCounter};
            const qlonglong from = *taken + 1;
            // The row lock makes a second workstation wait, so two receipts cannot land in the
            // same slot or start from the same balance. The parameters follow the question marks:
            // the start number in the select list, then the branch, then the arrangement.
            const auto r = c.query(QStringLiteral("select f.Rec1Nr, f.Rec2Nr, f.Rec3Nr, f.Balance, ") + kFirstFree +
                                       QStringLiteral(" as free, (select BranchTel from branch where branchname = ? order by tranid limit 1) "
                                                      "as tel from funeral f where f.tranid = ? for update"),
                                   {from, s.UserBranch, in.tranid});
            if (r.empty()) throw Refused{Result::Gone};
            const db::Row& f = r.first();
            int slot = -1;
            // The same rule as freeSlot, repeated on the locked row because the slots on the
            // caller's screen may be out of date.
            for (int i = 0; i < 3 && slot < 0; ++i)
                if (f.str(QStringLiteral("Rec%1Nr").arg(i + 1)).trimmed().isEmpty()) slot = i;
            if (slot < 0) throw Refused{Result::SlotsFull};
            // The first receipt counts down from the totals page; a later one
            // from what the last receipt left on file (the page shows the total again after a reopening).
            const auto balance = centsOf(slot == 0 ? in.shownBalance : f.str(u"Balance"));
            // Unreadable or empty text is refused instead of being taken as zero, which would
            // store a false balance.
            if (!balance) throw Refused{Result::NoBalance};
            const qlonglong amount = qlonglong(in.rands) * 100;
            // All in cents: "4650.00" is 465000, a receipt of 1000 rand takes off 100000, and
            // 365000 remains. Paying more than the balance is not refused and leaves it negative.
            o.balance = *balance - amount;
            o.slot = slot;
            o.tel = f.str(u"tel");
            // funrec gets amount and balance as plain cents ("100000", "365000"), and datemod
            // stays null. The desk receipts below store the amount as their caller wrote it and
            // stamp datemod, so the two kinds of row cannot be summed alike.
            o.number = QString::number(numbered(c, freeNumber(c, f, QStringLiteral("free")), [&](const QString& nr) {
                c.exec(QStringLiteral("insert into funrec (recnr, recnrkey, payer, amount, recdate, balance, `user`, comments, datemod) "
                                      "values (?, ?, ?, ?, ?, ?, ?, ?, null)"),
                       {nr, nr, in.payer, QString::number(amount), db::sqlDate(in.date), QString::number(o.balance), s.UserName,
                        in.comments});
            }));
            const QString k = QString::number(slot + 1);
            // The next free slot and the balance less the receipt, as the row stands under its lock.
            const db::NotAnEditor next(db::noteditor::Counter);
            // arg(k) replaces every %1 at once, so k = 2 fills Rec2Nr, Rec2Am, Rec2Date and
            // RecOperator2. The amount is again in cents, but Balance goes in as balanceText,
            // since the next receipt reads it through centsOf.
            c.exec(QStringLiteral("update funeral set Rec%1Nr = ?, Rec%1Am = ?, Rec%1Date = ?, RecOperator%1 = ?, Balance = ? "
                                  "where tranid = ?")
                       .arg(k),
                   {o.number, QString::number(amount), db::sqlDate(in.date), s.UserName, balanceText(o.balance), in.tranid});
            o.result = Result::Issued;
            if (attempted) *attempted = o;
            return o;
        });
    } catch (const Refused& r) {
        // Only refusals end here; database errors go on to the caller. The result carries the
        // reason and no number.
        Issued o;
        o.result = r.why;
        return o;
    }
}

// The words for every Result of both issuing functions, empty for Issued. The branch is used in
// the NoCounter text alone. There is no default case, so the compiler can warn when a new Result
// has no text.
QString refusalText(Result r, const QString& branch) {
    switch (r) {
    case Result::Issued: return {};
    case Result::Gone: return QStringLiteral("This arrangement is no longer on file: no receipt was issued.");
    case Result::SlotsFull:
        return QStringLiteral("This arrangement already holds three receipts, the most it can hold: no receipt was issued.");
    case Result::NoBalance:
        return QStringLiteral("The arrangement shows no balance: open the totals page again before issuing a receipt. No receipt was issued.");
    case Result::NoCounter:
        return QStringLiteral("Branch %1 has no funeral receipt numbers: no receipt was issued.").arg(branch);
    case Result::NoBody: return QStringLiteral("No such Body !");
    case Result::NoPolicy: return QStringLiteral("No such policy");
    case Result::PolicyInactive: return QStringLiteral("Policy not active");
    case Result::NoStock: return QStringLiteral("This Coffin No Stock !");
    }
    return {};
}

// rands is whole rand, not cents, and is printed with a fixed ".00". Unlike the desk slips, this
// one ends with who.footer.
QStringList arrangementSlip(const slips::Who& who, const QString& lidno, const QString& policy, const QString& number, int rands,
                            const QDate& paid, const QTime& at, const QString& payer, const QString& deceased) {
    QStringList l = who.header;
    l << QStringLiteral(" ") << QStringLiteral("Branch :  ") + who.branch << QStringLiteral("Tel :  ") + who.tel
      << QStringLiteral("Cashier :  ") + who.cashier << QStringLiteral(" Member Nr : ") + lidno << QStringLiteral(" Policy : ") + policy
      << QStringLiteral(" Receipt Nr : ") + number << QStringLiteral(" Payment Received : R") + QString::number(rands) + QStringLiteral(".00")
      << QStringLiteral(" Paid On : ") + ui::shortDate(paid) + QStringLiteral("  ") + at.toString(QStringLiteral("HH:mm:ss"))
      << QStringLiteral(" Paid By : ") + payer << QStringLiteral(" ") << QStringLiteral(" Payment received for funeral : ")
      << QStringLiteral("    ") + deceased << QString(32, QLatin1Char(' ')) + QStringLiteral("\u00a4 ");
    l << QStringLiteral(" ") << QStringLiteral(" ") << QStringLiteral(" ") << QStringLiteral(" __________________")
      << QStringLiteral("   Payer Signature ") << QStringLiteral(" ") << QStringLiteral(" ") << QStringLiteral(" __________________")
      << QStringLiteral("   Cashier Signature ") << QStringLiteral(" ") << who.footer << QString(33, QLatin1Char(' ')) + QStringLiteral("\u256c")
      << QStringLiteral(" ") << QStringLiteral(" ") << QStringLiteral(" ");
    return l;
}

// --- the desk ---

QString whatOf(Kind k) {
    // This text is stored in funrec.what, and the demo receipts write the same words by hand.
    // Changing it would separate new rows from those on file.
    switch (k) {
    case Kind::Funeral: return QStringLiteral("Funeral");
    case Kind::Tombstone: return QStringLiteral("Tombstone");
    case Kind::Goods: return QStringLiteral("Coffin / Flower");
    }
    return {};
}

// The match is exact, capitals included. The list decides two things: the letters before a body
// tag and the complaint lines on desk slips and reprints.
bool complaintBranch(const QString& branch) {
    static const QStringList those = {QStringLiteral("Borelo"), QStringLiteral("Castry"), QStringLiteral("Davelo"),
                                      QStringLiteral("Fenmar"), QStringLiteral("Gorvik")};
    return those.contains(branch);
}

// Pads to seven places: "1234" becomes "BO0001234" at Borelo and "0001234" at a branch outside the
// list. A longer entry is not cut.
QString bodyTag(const QString& branch, const QString& typed) {
    QString letters;
    if (complaintBranch(branch)) letters = branch.left(2).toUpper();
    return letters + typed.trimmed().rightJustified(7, QLatin1Char('0'));
}

// Issues a desk receipt. Branch, body, policy and free number are checked in one locked read, then
// one insert is made for the kind of receipt. A referral is only found and returned here for the
// caller to credit. stock may be null, and then goods are sold without a stock check.
DeskIssued issueDesk(db::Connection& c, const Session& s, const DeskReceipt& d, StockApi* stock) {
    try {
        return db::inSave(c, [&] {
            DeskIssued o;
            const auto taken = counters::take(c, QStringLiteral("funrec"), s.UserBranch);
            if (!taken) throw Refused{Result::NoCounter};
            const qlonglong start = *taken;
            // The statement is put together in pieces, so the parameters must be added in the
            // order their question marks stand in the finished text: start number, body query,
            // joins, and the branch last.
            db::Params p{start};
            // The body, the referring arrangement and the member to credit
            // ride along, locked, so that a credit is given once.
            const bool referral = d.referralSince && d.decid.size() == 13;
            const bool card = d.kind == Kind::Goods && !d.card.isEmpty();
            QString cols = QStringLiteral("select b.BranchTel as tel, ") + kFirstFree + QStringLiteral(" as free");
            QString from = QStringLiteral(" from branch b"), order = QStringLiteral(" order by b.tranid");
            if (d.bodyOnFile) {
                // Without the mortuary's interface the tag cannot be checked, so the receipt is
                // refused rather than issued unchecked.
                if (!d.bodies) throw Refused{Result::NoBody};
                const MortuaryApi::Query q = d.bodies->tagKnownQuery(d.mortno);
                cols += QStringLiteral(", ") + q.sql + QStringLiteral(" as bodyknown");
                p << q.params;
            }
            if (referral) {
                cols += QStringLiteral(", f.tranid as reftranid, f.membpack as refmember");
                // A left join, so the branch row with its telephone and free number still comes
                // back when there is no referral. membacc must be null, which leaves out
                // arrangements that already have a value there, and the order by f.tranid picks
                // the oldest one left.
                from += QStringLiteral(" left join funeral f force index (funeral_decid) on f.DecId = ? and f.daterec > ? and f.membacc is null");
                order += QStringLiteral(", f.tranid");
                p << d.decid << db::sqlDate(*d.referralSince);
            }
            if (referral || card) {
                // PaymentsApi::memberRow is given this row further down, so the column list has to
                // stay in step with what it reads.
                cols += QStringLiteral(", l.tranid, l.bettot, l.initialpayment, l.orgid, l.lidtipe, l.mndagter, l.status, l.betmet");
                from += referral ? QStringLiteral(" left join lededata l force index (lededata_lidno) on l.lidno = f.membpack")
                                 : QStringLiteral(" left join lededata l force index (lededata_lidno) on l.lidno = ?");
                order += QStringLiteral(", l.tranid");
                if (card) p << d.card;
            }
            p << s.UserBranch;
            // Read once the branch row is ours: it sees every receipt of the
            // branch committed before; another branch's meets the unique key.
            const auto r = c.query(cols + from + QStringLiteral(" where b.branchname = ?") + order + QStringLiteral(" limit 1 for update"), p);
            // No row means the branch is not on file; the tag then cannot be confirmed and counts
            // as unknown.
            if (d.bodyOnFile && (r.empty() || r.first().toInt(u"bodyknown") == 0)) throw Refused{Result::NoBody};
            if (card) {
                // The left join gives a row even for an unknown card, so an empty l.tranid is what
                // tells that no policy has that number.
                if (r.empty() || r.first().str(u"tranid").isEmpty()) throw Refused{Result::NoPolicy};
                const QString status = r.first().str(u"status");
                // Both conditions must hold: status 3 or 8, and betmet other than 9. Status 3 with
                // betmet 9 is refused as inactive.
                if ((status != QLatin1String("3") && status != QLatin1String("8")) || r.first().str(u"betmet") == QLatin1String("9"))
                    throw Refused{Result::PolicyInactive};
            }
            o.tel = r.empty() ? QString() : r.first().str(u"tel");
            if (referral && !r.empty()) {
                o.referralTranid = r.first().str(u"reftranid");
                o.referralMember = r.first().str(u"refmember");
            }
            if ((referral || card) && !r.empty()) o.member = PaymentsApi::memberRow(r.first());
            const QString what = whatOf(d.kind);
            // With no branch row there is no free column either, so the number is looked up by a
            // query of its own.
            const qlonglong first = r.empty() ? firstFree(c, start) : freeNumber(c, r.first(), QStringLiteral("free"));
            switch (d.kind) {
            case Kind::Funeral:
                // The balance is a fixed '0' here; a tombstone receipt stores the balance its
                // caller hands over.
                o.number = QString::number(numbered(c, first, [&](const QString& nr) {
                    c.exec(QStringLiteral("insert into funrec (recnr, recnrkey, payer, amount, recdate, balance, `user`, comments, datemod, "
                                          "decid, deceased, mortno, payercont, branch, what) "
                                          "values (?, ?, ?, ?, ?, '0', ?, ?, current_timestamp, ?, ?, ?, ?, ?, ?)"),
                           {nr, nr, d.payer, d.amount, db::sqlDate(sysinfo::today()), s.UserName, d.comments, d.decid, d.deceased,
                            d.mortno, d.payerCont, s.UserBranch, what});
                }));
                break;
            case Kind::Tombstone:
                o.number = QString::number(numbered(c, first, [&](const QString& nr) {
                    c.exec(QStringLiteral("insert into funrec (recnr, recnrkey, payer, amount, recdate, balance, `user`, comments, datemod, "
                                          "stonenr, jobnr, branch, what, stonetel, decid) "
                                          "values (?, ?, ?, ?, ?, ?, ?, ?, current_timestamp, ?, ?, ?, ?, ?, ?)"),
                           {nr, nr, d.payer, d.amount, db::sqlDate(sysinfo::today()), d.balance, s.UserName, d.comments, d.stonenr,
                            d.jobnr, s.UserBranch, what, d.stonetel, d.decid});
                }));
                break;
            case Kind::Goods: {
                // Length decides what is posted: a serial number of more than 3 characters marks
                // that one item, and a description of more than 5 lowers the quantity by one. A
                // shorter description is still checked against stock but changes no count.
                const bool serial = d.itemnr.size() > 3, counted = d.cofname.size() > 5;
                o.number = QString::number(numbered(c, first, [&](const QString& nr) {
                    // The order matters twice: these values feed the funrec_sale statement and the
                    // plain insert below, which adds the number once more at the end for recnrkey.
                    const db::Params row{nr, d.payer, d.amount, db::sqlDate(sysinfo::today()), s.UserName, d.comments, d.item,
                                         s.UserBranch, d.mortno, d.cofname, d.itemnr, what};
                    // An item named is sold only from a stock row of that
                    // description at the branch with some on hand; the posting
                    // tells (a line that changes nothing when there is nothing
                    // else to post), and the whole receipt goes back when not.
                    if (!d.cofname.isEmpty() && stock) {
                        stock::Line l;
                        l.by = stock::By::Description;
                        l.key = d.cofname;
                        l.branch = s.UserBranch;
                        // The journal entry goes with the change in quantity and carries the
                        // receipt number, so it must be built inside this callback, where a retry
                        // brings a new number.
                        if (counted) {
                            l.change = -1;
                            l.journal = stock::Journal{};
                            l.journal->amount = QStringLiteral("-1");
                            l.journal->reason = QStringLiteral("Sales from branch");
                            l.journal->receipt = nr;
                        }
                        if (serial) {
                            l.item = d.itemnr;
                            l.itemUsed = s.UserName + QStringLiteral(" cash sale , ") + d.payer;
                        }
                        // The row and its sale in one round trip.
                        const auto posted = stock->postAfter(c, s, QStringLiteral("funrec_sale"), row, {l});
                        if (!posted.empty()) {
                            // onHand is the quantity after the posting, so the change is taken off
                            // again: 0 left after selling one gives 0 - (-1) = 1 and passes, while
                            // -1 gives 0 and is refused. The throw undoes the receipt as well.
                            const stock::Posted& p = posted.front();
                            // The quantity before the line (a line whose serial did
                            // not move changed nothing).
                            if (!p.found || p.onHand - (p.itemMoved ? l.change : 0) < 1) throw Refused{Result::NoStock};
                            o.stockFound = p.found;
                            o.itemMarked = p.itemMoved;
                        }
                    } else {
                        // Reached when no description was given or no stock interface was passed;
                        // nothing is checked or taken out of stock.
                        c.exec(QStringLiteral("insert into funrec (recnr, payer, amount, recdate, balance, `user`, comments, datemod, item, "
                                              "branch, mortno, cofname, itemnr, what, recnrkey) "
                                              "values (?, ?, ?, ?, '0', ?, ?, current_timestamp, ?, ?, ?, ?, ?, ?, ?)"),
                               db::Params(row) << nr);
                    }
                }));
                break;
            }
            }
            o.result = Result::Issued;
            return o;
        });
    } catch (const Refused& r) {
        // As on an arrangement, a refusal carries the reason alone; telephone, member and referral
        // found before it are dropped.
        DeskIssued o;
        o.result = r.why;
        return o;
    }
}

namespace {

// Shared by the desk slip and the reprint, so that both show the same wording and hours.
QStringList complaintLines(const QString& headOfficeTel) {
    return {QStringLiteral("If queries or complaints please contact"), QStringLiteral("Head Office at ") + headOfficeTel,
            QStringLiteral("on weekdays between 08h00 and 16h30")};
}

QString forLine(Kind k) {
    switch (k) {
    case Kind::Funeral: return QStringLiteral(" Payment received for funeral : ");
    case Kind::Tombstone: return QStringLiteral(" Payment received for TombStone : ");
    case Kind::Goods: return QStringLiteral(" Payment received for Items : ");
    }
    return {};
}

// The indent differs by kind and is part of the printed layout. Only a tombstone gets a label in
// front of its detail.
QString detailLine(Kind k, const QString& detail) {
    switch (k) {
    case Kind::Funeral: return QStringLiteral("    ") + detail;
    case Kind::Tombstone: return QStringLiteral("    Stone Nr : ") + detail;
    case Kind::Goods: return QStringLiteral("      ") + detail;
    }
    return {};
}

}  // namespace

// The slip printed as the receipt is issued, with the time of payment. amount is printed as handed
// over, without adding decimals, and who.footer is not used.
QStringList deskSlip(Kind k, const slips::Who& who, const QString& number, const QString& amount, const QDate& day, const QTime& at,
                     const QString& payer, const QString& detail, const QString& headOfficeTel) {
    QStringList l = who.header;
    l << QStringLiteral(" ") << QStringLiteral(" Branch :  ") + who.branch << QStringLiteral(" Tel :  ") + who.tel
      << QStringLiteral(" Cashier :  ") + who.cashier << QStringLiteral("  Receipt Nr : ") + number
      << QStringLiteral("  Payment Received : R") + amount
      << QStringLiteral("  Paid On : ") + ui::shortDate(day) + QStringLiteral("  ") + at.toString(QStringLiteral("HH:mm:ss"))
      << QStringLiteral("  Paid By : ") + payer << QStringLiteral(" ") << forLine(k)
      << detailLine(k, k == Kind::Goods ? QStringLiteral("Item Sold :") : detail) << QString(32, QLatin1Char(' ')) + QStringLiteral("\u00a4 ");
    // The blank lines differ by kind, some being empty strings and others spaces; they set the
    // distance to the first signature.
    if (k == Kind::Funeral) l << QString() << QStringLiteral(" ") << QString();
    else if (k == Kind::Tombstone) l << QStringLiteral("  ") << QStringLiteral(" ") << QString();
    else l << QStringLiteral("  ") << QStringLiteral(" ") << QStringLiteral(" ");
    l << QStringLiteral(" __________________") << QStringLiteral("   Payer Signature ") << QStringLiteral(" ") << QStringLiteral(" ")
      << QStringLiteral(" __________________") << QStringLiteral("   Cashier Signature ") << QStringLiteral(" ");
    const QString sign = QString(33, QLatin1Char(' ')) + QStringLiteral("\u256c");
    // The sign line is printed once for a funeral at every branch, by the block below. For a
    // tombstone or goods it appears only at a complaint branch, right after the complaint lines.
    if (complaintBranch(who.branch)) {
        l << complaintLines(headOfficeTel);
        if (k != Kind::Funeral) l << sign;
    }
    if (k == Kind::Funeral) l << sign << QStringLiteral(" ") << QStringLiteral(" ") << QStringLiteral(" ");
    else l << QStringLiteral(" ") << QStringLiteral(" ") << QStringLiteral(" ");
    return l;
}

// Prints a receipt already on file: cashier and date come from the arguments, not from who, and no
// time is shown. Goods show the branch passed in, the other kinds that of who. There is no sign
// line, and goods show their real detail where the desk slip prints "Item Sold :".
QStringList reprintSlip(Kind k, const slips::Who& who, const QString& branch, const QString& cashier, const QString& number,
                        const QString& amount, const QDate& recDate, const QString& payer, const QString& detail,
                        const QString& headOfficeTel) {
    QStringList l = who.header;
    l << QStringLiteral(" ") << QStringLiteral(" Branch :  ") + (k == Kind::Goods ? branch : who.branch)
      << QStringLiteral(" Tel :  ") + who.tel << QStringLiteral(" Cashier :  ") + cashier << QStringLiteral("  Receipt Nr : ") + number
      << QStringLiteral("  Payment Received : R") + amount << QStringLiteral("  Paid On : ") + ui::shortDate(recDate)
      << QStringLiteral("  Paid By : ") + payer << QStringLiteral(" ") << forLine(k) << detailLine(k, detail)
      << QString(32, QLatin1Char(' ')) + QStringLiteral("\u00a4 ");
    // Follows the branch in who, even for goods whose slip is headed with another branch.
    const bool complain = complaintBranch(who.branch);
    const QString sp = QStringLiteral(" "), line = QStringLiteral(" __________________");
    const QString payerSig = QStringLiteral("   Payer Signature "), cashierSig = QStringLiteral("   Cashier Signature ");
    // Each kind has its own spacing around the signatures, so a change to one layout does not
    // carry over to the others.
    switch (k) {
    case Kind::Tombstone:
        l << sp << sp << sp << line << payerSig << sp << line << cashierSig << sp;
        if (complain) l << complaintLines(headOfficeTel) << sp;
        l << sp << sp;
        break;
    case Kind::Funeral:
        l << QStringLiteral("  ") << sp << sp << line << payerSig << sp << QString() << line << cashierSig << sp << sp;
        if (complain) l << complaintLines(headOfficeTel) << sp;
        l << sp << sp;
        break;
    case Kind::Goods:
        l << QStringLiteral("   ") << sp << sp << line << payerSig << sp << sp << line << cashierSig << sp << sp;
        if (complain) l << complaintLines(headOfficeTel);
        l << sp << sp << sp;
        break;
    }
    return l;
}

}  // namespace funerals::funrec

// Issues a tombstone receipt through issueDesk. No decid is set, so no referral is looked up, and
// the null stock is never reached for this kind. Every refusal comes back as an empty string
// without its reason, so the caller must take empty as not issued; database errors are still
// thrown.
QString FuneralsApi::tombstoneReceipt(db::Connection& c, const Session& s, const TombstoneReceipt& r) {
    funerals::funrec::DeskReceipt d;
    d.kind = funerals::funrec::Kind::Tombstone;
    d.payer = r.payer;
    d.amount = QString::number(r.amount);
    d.balance = QString::number(r.balance);
    // Comments that are blank or only spaces are stored as "None"; others go in untrimmed.
    d.comments = r.comments.trimmed().isEmpty() ? QStringLiteral("None") : r.comments;
    d.stonenr = r.stonenr;
    d.jobnr = r.jobnr;
    d.stonetel = r.stonetel;
    const auto o = funerals::funrec::issueDesk(c, s, d, nullptr);
    return o.result == funerals::funrec::Result::Issued ? o.number : QString();
}
