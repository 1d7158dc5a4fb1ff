/*
 * Turns a tombstone order into text at fixed places on a print canvas. For the two slips,
 * orderRows and acknowledgementRows only build pairs of row number and text; their draw functions
 * hand these to drawRows, which picks the font size and works out the position from the session's
 * line spacing. The purchase order goes its own way: firm collects the configured texts, and
 * drawPurchaseOrder places boxes and text at absolute dots. purchaseRefusal is not called by
 * drawPurchaseOrder, so the caller has to ask it before drawing. Nothing but constants is kept
 * between calls.
 */
#include "tombstones/Printouts.h"

#include "platform/print/Canvas.h"
#include "platform/ui/Ui.h"
#include "shared/Config.h"
#include "shared/Session.h"

namespace tombstones {

namespace {

// A date that was not filled in becomes empty text, so its label is printed with nothing behind
// it.
QString shortDay(const QDate& d) { return d.isValid() ? ui::shortDate(d) : QString(); }

// Rows in the slip units of the receipt line spacing, with each row's size.
void drawRows(print::Canvas& c, const std::vector<std::pair<int, QString>>& rows, const Session& s, int yOffset,
              const std::vector<std::pair<int, int>>& sizes, const std::vector<int>& headerX) {
    print::Font f;
    f.name = QStringLiteral("Arial");
    // The number in each pair is a position on the paper, not an index: a number left out of the
    // list is a blank line.
    for (const auto& [row, text] : rows) {
        int size = 8;
        // The first limit that reaches the row wins, so the pairs must be in ascending order. With
        // {3, 15}, {5, 12}, row 2 gets 15, row 5 gets 12, and row 7 passes both limits and keeps
        // 8.
        for (const auto& [upTo, sz] : sizes)
            if (row <= upTo) {
                size = sz;
                break;
            }
        f.size = size;
        // The font is set only when it differs from the one the canvas holds, so a run of rows in
        // one size sets it once.
        if (!(c.font() == f)) c.setFont(f);
        int x = 10;
        // Rows 1 to 3 index headerX directly, so the vector must be empty or hold three entries.
        // When it is empty, the header starts at 10 like the other rows.
        if (row <= 3 && row >= 1 && !headerX.empty()) x = headerX[size_t(row - 1)];
        c.text(x, row * s.PrintSpaceRec + yOffset, text);
    }
}

}  // namespace

// Month and day are not padded: 5 March 2025 gives "2025/3/5". An invalid date gives empty text.
QString ymd(const QDate& d) {
    if (!d.isValid()) return {};
    return QStringLiteral("%1/%2/%3").arg(d.year()).arg(d.month()).arg(d.day());
}

// The address key is built from the branch name, as in "TombPoAddrBorelo", and its value is cut at
// each '|'. Only the listed branches are looked up, matched by exact spelling; for another name
// branchLines stays empty and the purchase order leaves that space blank.
Firm firm(const Config& conf, const QString& branch) {
    Firm f;
    f.vat = conf.value(QStringLiteral("TombPoVat"));
    f.box = conf.value(QStringLiteral("TombPoBox"));
    f.town = conf.value(QStringLiteral("TombPoTown"));
    f.tel = conf.value(QStringLiteral("TombPoTel"));
    f.supplier = conf.value(QStringLiteral("TombPoSupplier"));
    static const QStringList named = {QStringLiteral("Borelo"), QStringLiteral("Davelo"), QStringLiteral("Castry"), QStringLiteral("Fenmar"),
                                      QStringLiteral("Gorvik")};
    if (named.contains(branch)) f.branchLines = conf.value(QStringLiteral("TombPoAddr") + branch).split(QLatin1Char('|'));
    return f;
}

// Builds the text without touching the canvas. Rows 4, 6, 16 and 18 are left out on purpose as
// spacing. Row 13 depends on the destination, and the signature block moves down when the layby
// terms are printed.
std::vector<std::pair<int, QString>> orderRows(const Session& s, const PrintedOrder& o) {
    std::vector<std::pair<int, QString>> r = {
        {1, s.RecTline1},
        {2, s.RecTLine2},
        {3, s.RecTLine3},
        {5, QStringLiteral("Tomstone Order")},
        {7, QStringLiteral("Date Received : ") + shortDay(o.received)},
        {8, QStringLiteral("Branch : ") + o.branch},
        {9, QStringLiteral("Stone Nr : ") + o.stoneNr},
        {10, QStringLiteral("Purchaser : ") + o.purchaser},
        {11, QStringLiteral("Tel(W) : ") + o.telW + QStringLiteral("   Tel(H) : ") + o.telH},
        {12, QStringLiteral("Tel(C) : ") + o.telC},
    };
    // Row 13 names the date that fits the destination. Any other destination adds no row 13, which
    // leaves a blank line and does not shift the rows after it.
    if (o.destination == QLatin1String("Erection")) r.push_back({13, QStringLiteral("Requested erection date : ") + shortDay(o.erectDate)});
    else if (o.destination == QLatin1String("Branch"))
        r.push_back({13, QStringLiteral("Requested collection date : ") + shortDay(o.collectDate)});
    const std::pair<int, QString> rest[] = {
        {14, QStringLiteral("Grave cleaned by : ") + o.graveClean},
        {15, QStringLiteral("Grave covered by : ") + o.graveCover},
        {17, QStringLiteral("Destination : ") + o.destination},
        {19, QStringLiteral("       Wording on stone")},
        {20, o.stoneName},
        {21, shortDay(o.birth)},
        {22, shortDay(o.death)},
        {23, o.mess1},
        {24, o.mess2},
        {25, QStringLiteral("This stone must be collected")},
        {26, QStringLiteral("      within 60 days.")},
    };
    for (const auto& x : rest) r.push_back(x);
    // The signature block starts at row 27 and ends at row 35. With the layby terms in rows 28 to
    // 34 it has to start at 36 instead, or the two would be drawn over each other.
    int sign = 27;
    if (o.layby) {
        // The last day to pay is one calendar month before the erection date. Where the earlier
        // month is shorter, Qt takes its last day: 31 March 2025 gives 2025/2/28.
        const QString d = ymd(o.erectDate.addMonths(-1));
        const std::pair<int, QString> lay[] = {
            {28, QStringLiteral("Final payment for this tombstone")},
            {29, QStringLiteral("must be done before : ") + d + QLatin1Char('.')},
            {30, QStringLiteral("If final payment has not been received")},
            {31, QStringLiteral("by ") + d + QStringLiteral(" then this transaction")},
            {32, QStringLiteral("will be cancelled.")},
            {33, QStringLiteral("If this tombstone is cancelled")},
            {34, QStringLiteral("then admin fees will be charged.")},
        };
        for (const auto& x : lay) r.push_back(x);
        sign = 36;
    }
    r.push_back({sign, QStringLiteral("Date : ___________   Time : __________ ")});
    r.push_back({sign + 2, QStringLiteral("Place : ______________________")});
    r.push_back({sign + 4, QStringLiteral("Cashier :  __________________")});
    r.push_back({sign + 6, QStringLiteral("Family member :   __________________")});
    r.push_back({sign + 8, QStringLiteral("*")});
    return r;
}

// The header rows 1 to 3 are printed in size 15 and stepped to the right at 10, 20 and 30; the
// heading in row 5 gets 12 and the rest 8. The whole slip sits 10 units lower than its row numbers
// alone would put it.
void drawOrder(print::Canvas& c, const Session& s, const PrintedOrder& o) {
    drawRows(c, orderRows(s, o), s, 10, {{3, 15}, {5, 12}}, {10, 20, 30});
}

// The time comes in as a parameter, so the caller decides which moment the slip shows. The payment
// limit counts 30 days back from the collection date, not a month: 31 March 2025 gives 2025/3/1.
std::vector<std::pair<int, QString>> acknowledgementRows(const Session& s, const PrintedOrder& o, const QDateTime& now) {
    return {
        {1, s.RecTline1},
        {3, s.RecTLine2},
        {5, s.RecTLine3},
        {7, QStringLiteral("Tombstone Payment")},
        {8, QStringLiteral("Cashier : ") + s.UserName},
        {9, ui::shortDate(now.date()) + QLatin1Char(' ') + now.time().toString(QStringLiteral("HH:mm:ss"))},
        {10, QStringLiteral("Deceased : ") + o.deceased},
        {11, QStringLiteral("The outstanding amount of R ") + o.balance},
        {12, QStringLiteral(" for this tombstone needs to be")},
        {13, QStringLiteral("paid before ") + ymd(o.collectDate.addDays(-30))},
        {14, QStringLiteral("If this amount is not paid before")},
        {15, QStringLiteral("the specified date then this")},
        {16, QStringLiteral("application will be cancelled")},
        {20, QStringLiteral("__________________________")},
        {21, o.arrangeName},
        {24, QStringLiteral("__________________________")},
        {25, s.installName + QStringLiteral(" Representative")},
        {26, s.UserName},
        {29, QStringLiteral("*")},
    };
}

// The header here stands on rows 1, 3 and 5, so the size 15 limit is 5, and the heading in row 7
// gets 10. The empty last argument keeps the header at the same left edge as the rest.
void drawAcknowledgement(print::Canvas& c, const Session& s, const PrintedOrder& o, const QDateTime& now) {
    drawRows(c, acknowledgementRows(s, o, now), s, 0, {{5, 15}, {7, 10}}, {});
}

// Empty text means the order may be printed. The order number is only checked for being filled in.
// The amount must parse as a whole number above zero: " 1500 " passes, while "1500.50", "0" and an
// empty field are refused, with the text as typed quoted in the message.
QString purchaseRefusal(const QString& pastelNr, const QString& amount) {
    if (pastelNr.trimmed().isEmpty()) return QStringLiteral("Type the Pastel order number first; the purchase order was not printed.");
    bool ok = false;
    const qlonglong v = amount.trimmed().toLongLong(&ok);
    if (!ok || v <= 0)
        return QStringLiteral("The amount for order request must be a whole number of rands (it holds \"%1\"); the purchase order was not printed.")
            .arg(amount);
    return {};
}

void drawPurchaseOrder(print::Canvas& c, const Firm& f, const PurchaseOrder& p) {
    print::Font font;
    font.name = QStringLiteral("Arial");
    font.size = 8;
    c.setFont(font);
    // The figures read as left, top, right and bottom in dots: the left column ends at 2700 and
    // the right one begins at 2750. Text positions below are chosen to fall inside these boxes, so
    // moving a box means moving its text too.
    const int boxes[][4] = {{50, 50, 2700, 1100},    {50, 1150, 2700, 2150},  {2750, 50, 4700, 1200},   {2750, 1250, 4700, 2150},
                            {50, 2170, 4700, 2770},  {50, 2770, 4700, 5640},  {50, 5670, 3400, 6300},   {3450, 5670, 4700, 6300}};
    for (const auto& b : boxes) c.rect(b[0], b[1], b[2], b[3]);
    const PrintedOrder& o = p.order;
    // Day first, unlike ymd: 5 March 2025 is printed as "5/3/2025".
    const QString dmy = QStringLiteral("%1/%2/%3").arg(p.today.day()).arg(p.today.month()).arg(p.today.year());
    std::vector<std::tuple<int, int, QString>> t = {
        {500, 100, QStringLiteral("VAT REGISTRATION : ") + f.vat},
        {500, 300, f.box},
        {500, 400, f.town},
        {500, 500, QStringLiteral("TEL : ") + f.tel},
        {100, 700, QStringLiteral("HVX Group ") + o.branch},
    };
    // At most three address lines are drawn, at 800, 900 and 1000. A fourth would land on 1100,
    // the lower edge of the first box.
    for (int i = 0; i < f.branchLines.size() && i < 3; ++i) t.emplace_back(100, 800 + 100 * i, f.branchLines.at(i));
    const std::tuple<int, int, QString> rest[] = {
        {100, 1500, QStringLiteral("     ") + f.supplier},
        {2800, 100, QStringLiteral("Purchase Order  ") + o.orderNr},
        {2800, 300, QStringLiteral("Date                       ") + dmy},
        {2800, 500, QStringLiteral("Page                        1")},
        {2800, 700, QStringLiteral("Document No ")},
        {2800, 1400, QStringLiteral("Deliver To ")},
        {100, 2200, QStringLiteral("Account         Your reference             Tax Exempt               Tax Reference                   Sales Code                  Delivery ")},
        {100, 2300, QStringLiteral("R009                                                   N                                                                  ") + dmy + QStringLiteral("   Exclusive")},
        {100, 2500, QStringLiteral("Code            Description             Quantity Unit            Unit Price           Disc %                 Tax                  Nett Price")},
        {100, 2800, QStringLiteral("2110603")},
        {750, 2800, QStringLiteral("1 X Tombstone")},
        {750, 2900, QStringLiteral("Stone No : ") + o.stoneNr},
        {750, 3000, QStringLiteral("TR No : ") + o.trNr},
        {750, 3100, QStringLiteral("Deceased : ") + o.deceased},
        {750, 3200, QStringLiteral("Purchaser : ") + o.purchaser},
        {3500, 5800, QStringLiteral("Sub Total :           ") + p.amount},
        {3500, 5900, QStringLiteral("Discount @    0.00% :       0.00")},
        {3500, 6000, QStringLiteral("Amount Excl Tax : ") + p.amount},
        {3500, 6100, QStringLiteral("Tax :                     0.00")},
        {3500, 6200, QStringLiteral("Total :               ") + p.amount},
        {100, 6000, QStringLiteral("Received in good order")},
        {100, 6200, QStringLiteral("Signed ___________________             Date ____________________")},
    };
    for (const auto& x : rest) t.push_back(x);
    for (const auto& [x, y, s] : t) c.text(x, y, s);
}

}  // namespace tombstones
