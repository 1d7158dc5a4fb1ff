/*
 * Handles cash sales without widgets: it parses typed amounts, reads an item, saves the sale and
 * produces its slip. Money stays in whole cents as qlonglong, and showAmount turns it into text. A
 * caller gets an Item through byCode or byBarcode, gathers SaleLines and passes them to sell. Only
 * when sell returns without a refusal is there a number for slipLines and printSlip. A Refused
 * thrown inside the transaction ends as text in Sold, while other exceptions go on to the caller.
 */
#include "stock/Sales.h"

#include "platform/db/Db.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/print/Printers.h"
#include "platform/ui/Ui.h"
#include "shared/Counters.h"
#include "shared/Printing.h"
#include "shared/Session.h"
#include "shared/Slips.h"
#include "shared/StockPrices.h"
#include "stock/Posting.h"
#include "stock/Rules.h"

namespace stock::sales {

QString text::noCounter(const QString& branch) {
    return QStringLiteral("Branch %1 has no receipt numbers for cash sales. The sale was not saved.").arg(branch);
}

QString text::lineGone(const QString& code, const QString& branch) {
    return QStringLiteral("Stock code %1 is no longer held at %2. The sale was not saved.").arg(code, branch);
}

QString text::noPrice(const QString& code) {
    return QStringLiteral("Stock code %1 has no sales price that can be sold at.").arg(code);
}

QString text::saved(qlonglong number) { return QStringLiteral("Cash sale %1 is saved.").arg(number); }

QString text::savedNotPrinted(qlonglong number) {
    return QStringLiteral("Cash sale %1 is saved but was not printed.").arg(number);
}

namespace {

// Leaves the sale's transaction with its refusal: nothing it wrote stays.
struct Refused {
    QString why;
};

// Compares with the ASCII digits because QChar::isDigit also accepts digits of other scripts.
// Empty text is false, so receivedCents tests for an empty part before asking.
bool digitsOnly(const QString& t) {
    if (t.isEmpty()) return false;
    for (QChar ch : t)
        if (ch < QLatin1Char('0') || ch > QLatin1Char('9')) return false;
    return true;
}

const QString kItemColumns = QStringLiteral("select StockCode, Description, SellPrice from stock where ");

// The column name in where is joined into the SQL text, so it must be a fixed name from the code;
// key and branch are bound. When several rows match, the lowest tranid wins.
std::optional<Item> item(db::Connection& c, const QString& where, const QString& key, const QString& branch) {
    const auto r = c.query(kItemColumns + where + QStringLiteral(" = ? and Branch = ? order by tranid limit 1"), {key, branch});
    if (r.empty()) return std::nullopt;
    Item i;
    i.code = r.first().str(u"StockCode");
    i.description = r.first().str(u"Description");
    // The stock code takes part because the unit a price is stored in depends on it. A price that
    // cannot be read leaves the item found but without a price.
    i.price = stockprice::cents(stockprice::Column::Sell, i.code, r.first().str(u"SellPrice"));
    return i;
}

}  // namespace

QString showAmount(qlonglong cents) {
    const bool negative = cents < 0;
    // The sign comes off first so that the padding counts digits only: -5 becomes "5", then
    // "0.05", then "-0.05".
    QString digits = QString::number(negative ? -cents : cents);
    if (digits.size() == 1) digits = QStringLiteral("0.0") + digits;
    else if (digits.size() == 2) digits = QStringLiteral("0.") + digits;
    else digits.insert(digits.size() - 2, QLatin1Char('.'));
    return negative ? QLatin1Char('-') + digits : digits;
}

qlonglong lineCents(qlonglong unitCents, qlonglong quantity) { return quantity * unitCents; }

std::optional<qlonglong> quantity(const QString& typed) {
    const QString t = typed.trimmed();
    // Leading zeros count towards the six digits. Zero itself passes, so the caller has to refuse
    // it.
    if (!digitsOnly(t) || t.size() > 6) return std::nullopt;
    return t.toLongLong();
}

std::optional<qlonglong> receivedCents(const QString& typed) {
    const QString t = typed.trimmed();
    const qsizetype point = t.indexOf(QLatin1Char('.'));
    QString whole = point < 0 ? t : t.left(point);
    QString decimals = point < 0 ? QString() : t.mid(point + 1);
    if (whole.isEmpty() && decimals.isEmpty()) return std::nullopt;
    if ((!whole.isEmpty() && !digitsOnly(whole)) || (!decimals.isEmpty() && !digitsOnly(decimals))) return std::nullopt;
    while (decimals.size() > 2 && decimals.endsWith(QLatin1Char('0'))) decimals.chop(1);
    // Fifteen whole digits times 100 give at most seventeen, which still fits a qlonglong.
    if (decimals.size() > 2 || whole.size() > 15) return std::nullopt;
    while (decimals.size() < 2) decimals += QLatin1Char('0');
    // An empty whole part converts to 0, so ".5", padded to "50", gives 50 cents; "12.3400" has
    // lost its spare zeros and gives 1234.
    return whole.toLongLong() * 100 + decimals.toLongLong();
}

std::optional<Item> byCode(db::Connection& c, const QString& branch, const QString& code) {
    return item(c, QStringLiteral("StockCode"), code, branch);
}

std::optional<Item> byBarcode(db::Connection& c, const QString& branch, const QString& barcode) {
    return item(c, QStringLiteral("barcode"), barcode, branch);
}

qlonglong total(const std::vector<SaleLine>& lines) {
    qlonglong sum = 0;
    for (const SaleLine& l : lines) sum += l.cents();
    return sum;
}

// The right and the empty list are checked before the transaction opens, so neither refusal takes
// a receipt number.
Sold sell(db::Connection& c, const Session& s, const std::vector<SaleLine>& lines) {
    Sold out;
    if (!grantedNow(s, kCashSales)) {
        out.refusal = text::kNoRight;
        return out;
    }
    if (lines.empty()) {
        out.refusal = text::kNoLines;
        return out;
    }
    const QString amount = showAmount(total(lines));
    try {
        out.number = db::inSave(c, [&] {
            const auto n = counters::take(c, QStringLiteral("otherrec"), s.UserBranch);
            if (!n) throw Refused{text::noCounter(s.UserBranch)};
            const QString number = QString::number(*n);
            std::vector<Line> posting;
            posting.reserve(lines.size());
            for (const SaleLine& l : lines) {
                Line p;
                p.key = l.code;
                p.branch = s.UserBranch;
                // Stock goes out as a negative change. The cast to int relies on quantities
                // bounded by quantity(), at most 999999.
                p.change = int(-l.quantity);
                // The journal holds the amount as signed text, "-3" for three sold, and the same
                // receipt number as RecNr below, which ties the two together.
                p.journal = Journal{QStringLiteral("-") + QString::number(l.quantity), QStringLiteral("Cash Sale From Branch"), {}, number,
                                    {}, {}, {}, {}, {}};
                posting.push_back(p);
            }
            const std::vector<Posted> posted = post(c, s.UserName, posting);
            // Results are matched to lines by index, so posting must keep the order of lines. The
            // first line without a stock row is named, and the throw also undoes the lines posted
            // before it.
            for (size_t i = 0; i < posted.size(); ++i)
                if (!posted[i].found) throw Refused{text::lineGone(lines[i].code, s.UserBranch)};
            c.exec(QStringLiteral("insert into otherkwit (RecNr, RecDate, RecAmount, PaidFor, Comments, `User`, DateMod, Branch) "
                                  "values (?, current_timestamp, ?, 'Stock : Cash Sales', 'Cash Sales', ?, current_timestamp, ?)"),
                   {number, amount, s.UserName, s.UserBranch});
            return *n;
        });
    } catch (const Refused& r) {
        out.refusal = r.why;
        out.number = 0;
    }
    return out;
}

// The payment printed is the sales total itself, because the panel accepts only an amount equal to
// it. Each item takes two rows: two at 12500 cents print "X 2" and then "Sub : 250.00".
QStringList slipLines(const slips::Who& who, const std::vector<SaleLine>& lines, qlonglong number) {
    const QString sum = showAmount(total(lines));
    QStringList l = who.header;
    l << QStringLiteral(" ") << QStringLiteral("Cash Sales.") << QStringLiteral("Branch :  ") + who.branch
      << QStringLiteral("Tel :  ") + who.tel << QStringLiteral("Cashier :  ") + who.cashier << QStringLiteral("  ");
    for (const SaleLine& s : lines)
        l << s.description + QStringLiteral("  X ") + QString::number(s.quantity) << QStringLiteral("       Sub : ") + showAmount(s.cents());
    l << QStringLiteral("  ") << QStringLiteral(" Total : ") + sum << QStringLiteral("  ")
      << QStringLiteral(" Receipt Nr : ") + QString::number(number) << QStringLiteral(" Payment Received : R") + sum
      << QStringLiteral(" Paid On : ") + ui::shortDate(who.today) << QStringLiteral(" ")
      << QString(32, QLatin1Char(' ')) + QStringLiteral("\u00a4 ") << QStringLiteral("Thank you for your support.  ")
      << QStringLiteral(" ") << who.footer;
    return l;
}

bool printSlip(Session& s, const QStringList& lines, qlonglong number) {
    // The cash-sale slip goes to the printer in use at login, not to the
    // "Receipt" printer. Noting that printer as the last one chosen makes the
    // next receipt slip or report choose its own printer again.
    const QString atLogin = print::printerAt(s.iniprint);
    // With no printer known from login, the current printer and the session's note of it stay as
    // they are.
    if (!atLogin.isEmpty()) {
        if (print::currentPrinter() != atLogin) printing::SetPrinter(s, atLogin);
        s.PrinterSetTo = atLogin;
    }
    auto job = print::startJob(QStringLiteral("Cash Sale"));
    if (!job) {
        dialogs::message(text::savedNotPrinted(number));
        return false;
    }
    // Four large header lines spaced wider, small lines under them, as the
    // document-fee slip; nothing runs along the side.
    slips::draw(*job, lines, slips::Layout::Document, s.PrintSpaceRec, {});
    if (!job->finish()) {
        dialogs::message(QStringLiteral("Cash sale %1 is saved but the printer did not take the slip.").arg(number));
        return false;
    }
    // Reached only after the job has finished, so a failed slip leaves the drawer closed.
    print::openCashDrawer();
    return true;
}

}  // namespace stock::sales
