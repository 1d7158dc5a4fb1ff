#pragma once
// The order's arithmetic and date rules, without widgets: the total of the
// priced items, the inscription's length and charge, the stone number as the
// stock knows it, and the dates the branches may ask for.
#include <QtCore/QDate>
#include <QtCore/QString>
#include <optional>
#include <utility>
#include <vector>

namespace tombstones {

// The order total: every filled amount added as whole rands, typed as the
// digits 0 to 9 alone (at most nine of them, so no sum of fourteen
// overflows). A field that holds anything else (a sign, a point, an
// exponent, letters, other scripts' digits) stops the sum and is named, so
// Amount stays as it was and Save stores nothing.
struct Total {
    std::optional<qint64> sum;
    QString badField;     // the caption of the first field that is not a whole number
    QString badText;
};
// (caption, text) of each amount field, in the order they are added.
Total total(const std::vector<std::pair<QString, QString>>& fields);
// What the operator reads when a field stopped the total.
QString totalRefusal(const Total& t);

// The member an order names in its audit rows: the member number its claim
// left in `ismemb`; none for a cash sale ("N") or the marker "Y".
QString orderMember(const QString& ismemb);

// The inscription: L counts both message lines, the name and 20; M the two
// lines alone.
struct Inscription {
    int L = 0, M = 0;
    bool red = false;                 // longer than the stone holds
    std::optional<qint64> wordCharge; // the additional wording charge, when over the free length
};
// Stone 3 (the small stone) holds fewer characters, however its number is typed.
bool smallStone(const QString& stoneNr);
Inscription inscription(const QString& stoneNr, const QString& line1, const QString& line2, const QString& name);
// Leaving the first line: too long to cut at all.
bool messageTooLong(const QString& stoneNr, const QString& line1, const QString& line2);

// A stone number as typed, made into a stock code: a new order pads it to
// three digits and puts "ST" in front; a stored order only puts "ST" in front.
QString stoneCode(const QString& typed, bool newOrder);
// The cost of upgrading a member's stone: the chosen stone's price less
// eight tenths of the stone the claim entitles to (whole rands, truncated).
qint64 upgradeCost(qint64 chosenRands, qint64 memberStoneRands);

// A stock selling price as the order reads it: whole rands, under the stock's
// own unit rule for the code (0 when it holds no price).
qint64 sellRands(const QString& code, const QString& stored);

// The dates a branch may ask for (Head Office may choose any date).
struct Dates {
    QDate unveil, erect, collect;
    bool erectRed = false, collectRed = false;
};
// The same day of the next month; a day that month lacks becomes its last day.
QDate sameDayNextMonth(const QDate& d);
Dates unveilLeft(const QDate& today, Dates d);
Dates erectLeft(const QDate& today, Dates d);
Dates collectLeft(const QDate& today, Dates d);
// Ticking "layby": the stone is fetched three months after the last payment.
Dates layby(const QDate& lastPayment);

}  // namespace tombstones
