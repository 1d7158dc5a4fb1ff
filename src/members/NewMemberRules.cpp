/*
 * Stateless conversions between what is captured and what the member rows store: numbers to padded
 * text, ID digits to a birth date, list texts to codes. The save calls them inside its
 * transaction, so unusable input yields a fallback value or an empty optional instead of an error.
 */
#include "members/NewMemberRules.h"

#include "members/ImageLibrary.h"

namespace newmember {

namespace {
bool digitsAt(const QString& s, int from, int count) {
    if (s.size() < from + count) return false;
    // isDigit also accepts digits of other scripts; the upper bound leaves only 0 to 9.
    for (int i = from; i < from + count; ++i)
        if (!s.at(i).isDigit() || s.at(i).unicode() > '9') return false;
    return true;
}
}  // namespace

QString numberText(qlonglong n, const Numbering& how) {
    QString t = QString::number(n);
    if (how.pelcora) {
        t = t.rightJustified(11, QLatin1Char('0'));
        if (how.funeral) t.prepend(QLatin1Char('F'));
    }
    // Pads only outside Pelcora, where 12343 becomes 00012343; longer text is never cut.
    return t.rightJustified(8, QLatin1Char('0'));
}

qlonglong numberValue(const QString& number) {
    QString digits;
    for (QChar ch : number)
        if (ch.isDigit()) digits += ch;
    // Gives 0 when there are no digits or the value overflows.
    return digits.toLongLong();
}

qlonglong firstCandidate(qlonglong counter) { return std::max<qlonglong>(1, counter - 7); }

QString paddedNumber(const QString& typed) { return typed.rightJustified(8, QLatin1Char('0')); }

QString imageSuffix(const QString& number) { return images::tableSuffix(number).value_or(number); }

QDate monthEnd(const QDate& d) { return QDate(d.year(), d.month(), d.daysInMonth()); }

std::optional<QDate> signupBirthDate(const QString& id, const QDate& today) {
    if (!digitsAt(id, 0, 6)) return std::nullopt;
    const int yy = id.left(2).toInt();
    // With today in 2025, 25 gives 2025 and 26 gives 1926.
    const int century = yy > today.year() - 2000 ? 1900 : 2000;
    const QDate d(century + yy, id.mid(2, 2).toInt(), id.mid(4, 2).toInt());
    // Rejects impossible days such as 30 February; the save then stores a null birth date.
    if (!d.isValid()) return std::nullopt;
    return d;
}

int signupSex(const QString& gender) { return gender == QLatin1String("Male") ? 1 : 2; }

int maritalFromText(const QString& text) {
    const QString t = text.toUpper();
    if (t == QLatin1String("MARRIED")) return 1;
    if (t == QLatin1String("WIDOWED")) return 3;
    if (t == QLatin1String("DIVORCED")) return 4;
    // Unrecognised or empty text also ends here.
    return 2;
}

int languageFromText(const QString& text) { return text.toUpper() == QLatin1String("AFRIKAANS") ? 1 : 2; }

}  // namespace newmember
