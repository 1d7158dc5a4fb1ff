/*
 * Stock rules as plain functions on texts, dates and bytes, without database or widgets. Typed
 * prices become digits of cents through enterPrice and are then tested with isCents; stored ones
 * go the other way through showStored and showPrice. The inventory reader uses the same digit test
 * and gives either all records or the first bad line.
 */
#include "stock/Rules.h"

#include <QtCore/QStringList>

#include "shared/Windows1252.h"

namespace stock {

// Goes by length alone and does not check for digits. The longest text shown has seven characters:
// 1234567 gives 12345.67.
QString showPrice(const QString& cents) {
    const int n = int(cents.size());
    if (n == 0 || n > 7) return {};
    if (n == 1) return QStringLiteral("0.0") + cents;
    if (n == 2) return QStringLiteral("0.") + cents;
    return cents.left(n - 2) + QLatin1Char('.') + cents.right(2);
}

// The comma is tried first and decides if present: 1,234.50 has six characters after it, so it
// returns as typed and isCents then turns it down.
QString enterPrice(const QString& typed) {
    for (QChar mark : {QLatin1Char(','), QLatin1Char('.')}) {
        const int p = int(typed.indexOf(mark));
        if (p < 0) continue;
        const int after = int(typed.size()) - p - 1;
        QString without = typed;
        without.remove(p, 1);
        if (after == 2) return without;
        if (after == 1) return without + QLatin1Char('0');
        return typed;
    }
    return typed + QStringLiteral("00");
}

bool isCents(const QString& price) {
    if (price.isEmpty()) return false;
    // Compares with 0 to 9 because QChar::isDigit also accepts digits of other scripts.
    for (QChar ch : price)
        if (ch < QLatin1Char('0') || ch > QLatin1Char('9')) return false;
    return true;
}

QString showStored(stockprice::Column column, const QString& code, const QString& stored) {
    const auto cents = stockprice::cents(column, code, stored);
    return cents ? showPrice(QString::number(*cents)) : stored;
}

std::optional<int> quantity(const QString& typed) {
    const QString t = typed.trimmed();
    // At most six digits keeps toInt within range. Leading zeros count towards the six.
    if (t.isEmpty() || t.size() > 6 || !isCents(t)) return std::nullopt;
    const int n = t.toInt();
    if (n <= 0) return std::nullopt;
    return n;
}

bool mayBookFor(const QString& userBranch, const QString& branch) {
    return branch == userBranch || userBranch == QLatin1String("Head Office") || userBranch == QLatin1String("Finance") ||
           userBranch == QLatin1String("WorkShop");
}

namespace {
// The day is cut to the month's length, as QDate is invalid for a day such as 31 February.
QDate clamped(int y, int m, int d) { return QDate(y, m, std::min(d, QDate(y, m, 1).daysInMonth())); }
}  // namespace

QDate sixMonthsBefore(const QDate& t) {
    // January to June fall into the year before: 15 March 2024 gives 15 September 2023, and 15
    // July 2024 gives 15 January 2024.
    return t.month() < 7 ? clamped(t.year() - 1, t.month() + 6, t.day()) : clamped(t.year(), t.month() - 6, t.day());
}

QDate twelveMonthsBefore(const QDate& t) { return clamped(t.year() - 1, t.month(), t.day()); }

// Whole-number division: 810 gives 50. Counts above 1620 show more than 100.
QString loadingText(int n) { return QStringLiteral("Please wait ! Loading : %1 %").arg(n * 100 / 1620); }

Inventory readInventory(const QByteArray& file) {
    Inventory out;
    QString text = win1252::decode(file);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QStringList lines = text.split(QLatin1Char('\n'));
    // The file's last line end leaves no record line behind it.
    while (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    // Index 9 is the tenth line, the first after the header. Records are found by position only,
    // so one extra or lacking line shifts all that follow.
    for (int i = 9; i < lines.size(); i += 2) {
        const QString& first = lines[i];
        InventoryRecord r;
        r.line = i + 1;
        const QStringList fields = first.split(QLatin1Char(','));
        // One bad line drops the records already read, so a caller never gets part of a file.
        auto refuse = [&](const QString& why) {
            out.badLine = r.line;
            out.why = why;
            out.records.clear();
            return out;
        };
        if (fields.size() < 6) return refuse(QStringLiteral("it holds fewer than five commas"));
        r.code = fields[0];
        if (r.code.trimmed().isEmpty()) return refuse(QStringLiteral("it has no stock code"));
        // A count: digits only, never below nothing.
        const QString count = fields[4].trimmed();
        // Zero is allowed here, unlike in quantity().
        if (count.isEmpty() || count.size() > 6 || !isCents(count))
            return refuse(QStringLiteral("its quantity \"%1\" is not a whole number of 0 or more").arg(fields[4]));
        r.onHand = count.toInt();
        if (i + 1 < lines.size()) {
            const QString& d = lines[i + 1];
            // Cuts the first and last character, whatever they are: "Oak" in quotes becomes Oak.
            if (d.size() >= 2) r.description = d.mid(1, d.size() - 2);
        }
        out.records.push_back(r);
    }
    return out;
}

}  // namespace stock
