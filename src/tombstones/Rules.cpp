/*
 * Turns what an order's fields hold into totals, lengths, prices and dates. Nothing is kept
 * between calls: the date rules take their dates by value and return a changed copy, so the caller
 * must put the result back. The two inscription checks ask smallStone which limits apply, and
 * erectLeft and collectLeft move a date on through sameDayNextMonth.
 */
#include "tombstones/Rules.h"

#include <cstdlib>

#include "shared/StockPrices.h"

namespace tombstones {

Total total(const std::vector<std::pair<QString, QString>>& fields) {
    Total t;
    qint64 sum = 0;
    for (const auto& [caption, text] : fields) {
        const QString v = text.trimmed();
        if (v.isEmpty()) continue;
        bool digits = v.size() <= 9;
        for (const QChar ch : v) digits = digits && ch >= QLatin1Char('0') && ch <= QLatin1Char('9');
        if (!digits) {
            t.badField = caption;
            t.badText = text;
            // sum stays unset on this return, which is how a caller tells a refusal from a total
            // of 0.
            return t;
        }
        sum += v.toLongLong();
    }
    t.sum = sum;
    return t;
}

QString totalRefusal(const Total& t) {
    return QStringLiteral("%1 must be a whole number of rands in the digits 0 to 9 (at most nine); \"%2\" is not, so the total was not "
                          "worked out.")
        .arg(t.badField, t.badText);
}

QString orderMember(const QString& ismemb) {
    const QString m = ismemb.trimmed();
    if (m.isEmpty() || m == QLatin1String("N") || m == QLatin1String("Y") || m == QLatin1String("None")) return {};
    return m;
}

bool smallStone(const QString& stoneNr) {
    const QString s = stoneNr.trimmed().toUpper();
    return s == QLatin1String("003") || s == QLatin1String("03") || s == QLatin1String("ST003");
}

Inscription inscription(const QString& stoneNr, const QString& line1, const QString& line2, const QString& name) {
    Inscription i;
    i.M = int(line1.size() + line2.size());
    i.L = i.M + int(name.size()) + 20;
    const bool small = smallStone(stoneNr);
    i.red = small ? i.M > 60 : i.M > 80;
    const int free = small ? 60 : 80;
    // Two lines of 25 and 20 with a name of 10 on the small stone give M 45 and L 75: 15 over 60,
    // so 45 is charged, yet red stays false because it tests M alone.
    if (i.L > free) i.wordCharge = 3 * qint64(i.L - free);
    return i;
}

bool messageTooLong(const QString& stoneNr, const QString& line1, const QString& line2) {
    const int m = int(line1.size() + line2.size());
    return smallStone(stoneNr) ? m > 70 : m > 80;
}

QString stoneCode(const QString& typed, bool newOrder) {
    QString s = typed.trimmed();
    if (s.isEmpty()) return s;
    // A new order turns "3" into "003" and then "ST003"; a stored one turns it into "ST3".
    if (newOrder)
        while (s.size() < 3) s.prepend(QLatin1Char('0'));
    if (!s.startsWith(QLatin1Char('S'), Qt::CaseInsensitive)) s.prepend(QStringLiteral("ST"));
    return s;
}

// Multiplied before dividing: for 5000 against 999, 7992 / 10 gives 799 and the cost is 4201. A
// cheaper chosen stone can give a negative cost.
qint64 upgradeCost(qint64 chosenRands, qint64 memberStoneRands) { return chosenRands - memberStoneRands * 8 / 10; }

qint64 sellRands(const QString& code, const QString& stored) {
    const auto c = stockprice::cents(stockprice::Column::Sell, code, stored.trimmed());
    return c ? *c / 100 : 0;
}

QDate sameDayNextMonth(const QDate& d) { return d.addMonths(1); }

Dates unveilLeft(const QDate& today, Dates d) {
    if (std::abs(today.daysTo(d.unveil)) < 37) {
        d.unveil = today.addDays(37);
        d.collect = today.addDays(30);
        d.erect = today.addDays(30);
    }
    return d;
}

Dates erectLeft(const QDate& today, Dates d) {
    if (today.daysTo(d.erect) < 30) {
        d.erect = sameDayNextMonth(d.erect);
        d.erectRed = true;
    }
    return d;
}

Dates collectLeft(const QDate& today, Dates d) {
    if (today.daysTo(d.collect) < 30) {
        d.collect = sameDayNextMonth(d.collect);
        d.collectRed = true;
    }
    // Collection leads the other two dates, even when it was not moved itself.
    d.erect = d.collect;
    d.unveil = d.collect.addDays(7);
    return d;
}

Dates layby(const QDate& lastPayment) {
    Dates d;
    d.collect = lastPayment.addMonths(3);
    d.erect = d.collect;
    d.unveil = d.collect.addDays(7);
    return d;
}

}  // namespace tombstones
