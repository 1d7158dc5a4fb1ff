/*
 * Works out storage days and fees, tells whether an intake falls after hours, and finds the stock
 * items that go with a coffin type or package. The fee runs from the identity number to a birth
 * date, then to an age and a daily rate, and a number that gives no date gives no fee. The coffin
 * lookups walk constant tables in this file. Nothing is kept between calls, and today's date is
 * passed in by the caller.
 */
#include "funerals/RulesPage2.h"

#include <cmath>
#include <cstring>

namespace funerals::page2 {

// Both end days count: the 1st to the 3rd is 3 days, and the same day is 1. A second date before
// the first gives 0 or less.
qint64 storageDays(const QDate& mortOut, const QDate& mortToHome) { return mortOut.daysTo(mortToHome) + 1; }

std::optional<QDate> birthDate(const QString& idNumber, const QDate& today) {
    if (idNumber.size() < 6) return std::nullopt;
    bool okY = false, okM = false, okD = false;
    const int yy = idNumber.mid(0, 2).toInt(&okY), mm = idNumber.mid(2, 2).toInt(&okM), dd = idNumber.mid(4, 2).toInt(&okD);
    // toInt alone would accept a sign, so "+5" could pass as a number; each of the six characters
    // must be a digit.
    for (int i = 0; i < 6; ++i)
        if (!idNumber.at(i).isDigit()) return std::nullopt;
    if (!okY || !okM || !okD) return std::nullopt;
    // In 2024, 24 is read as 2024 and 25 as 1925.
    const int century = yy > today.year() - 2000 ? 1900 : 2000;
    const QDate d(century + yy, mm, dd);
    // Six digits need not make a date: 990231 would be 31 February and gives none.
    if (!d.isValid()) return std::nullopt;
    return d;
}

// The average year can turn an age over a day late: 365 days after birth still counts as 0. floor
// takes a birth date after today to -1, which storageRate charges like a young child.
int ageYears(const QDate& born, const QDate& today) { return int(std::floor(double(born.daysTo(today)) / 365.25)); }

// The steps fall on the birthday years: 7 pays 25, 8 to 14 pay 35, and 15 pays 45.
int storageRate(int age) { return age < 8 ? 25 : age < 15 ? 35 : 45; }

std::optional<QString> storageFee(qint64 days, const QString& idNumber, const QDate& today) {
    if (idNumber.size() <= 5) return std::nullopt;
    const auto born = birthDate(idNumber, today);
    if (!born) return std::nullopt;
    // Days and rate are whole numbers, so the cents can be added as text: 3 days at age 40 is 3 x
    // 45, or "135.00".
    return QString::number(days * storageRate(ageYears(*born, today))) + QStringLiteral(".00");
}

bool afterHoursIntake(const QDateTime& scan) {
    // Must come first, because an invalid time has hour -1 and would pass the test for before
    // seven.
    if (!scan.isValid()) return false;
    const int day = scan.date().dayOfWeek(), hour = scan.time().hour();
    if (day == 7) return true;
    if (hour < 7) return true;
    // Saturday closes at 14:00 and Monday to Friday at 17:00, the closing hour itself counting as
    // after hours; Sunday was settled above.
    return day == 6 ? hour >= 14 : hour >= 17;
}

namespace {

struct Row {
    const char* types[2];     // one type, or two that share the row
    // Places a row does not fill are null, here and in types, and variants() skips them.
    const char* items[4];
    const char* passes;       // "NCA" or "A"
};

// From top to bottom; a type may match more than one row.
constexpr Row kRows[] = {
    {{"PLAIN DEAL COFFIN - 6FT"}, {"Chip - 6ft - Scall - Plain - Rope"}, "A"},
    {{"PAINTED COFFIN - 6FT"},
     {"Chip - 6ft - Flat Lid - Shell - Maluti", "Chip - 6ft - Flat Lid - Shell - Wallnut", "Chip - 6ft - Scall - Shell - Kiaat",
      "Chip - 6ft - Scall - Shell - Ironwood"},
     "NCA"},
    {{"FOIL COFFIN - FLAT LID"},
     {"Mdf - Flat Lid - Foil - Ironwood - Cream Handles", "Mdf - Flat Lid - Foil - Kiaat - Cream Handles",
      "Mdf - Flat Lid - Foil - Oak - Cream Handles", "Mdf - Flat Lid - Foil - Wallnut - Cream Handles"},
     "A"},
    {{"FOIL COFFIN - RAISED OPEN FACED"},
     {"Mdf - Rof - Foil - Ironwood - Cream Handles", "Mdf - Rof - Foil - Kiaat - Cream Handles", "Mdf - Rof - Foil - Oak - Cream Handles",
      "Mdf - Rof - Foil - Wallnut - Cream Handles"},
     "A"},
    {{"FOIL COFFIN - 3TIER", "FOIL COFFIN - CRUCIFIX"},
     {"Mdf - 3Tier - Foil - Ironwood - Cream Handles", "Mdf - 3Tier - Foil - Kiaat - Cream Handles", "Mdf - 3Tier - Foil - Oak - Cream Handles",
      "Mdf - 3Tier - Foil - Wallnut - Cream Handles"},
     "A"},
    {{"PINE QUATRO COFFIN"}, {"Quatro - Pine - Fantacy", "Quatro - Pine - Light Stain"}, "A"},
    {{"DOME CASKET TRANQUILITY"},
     {"Casket - Super Dome - Magnificent - Cathederal", "Casket - Dome - Presidential - Tranquility", "Casket - Dome - Tranquility - Woven Leather"},
     "A"},
    {{"CASKET - SUPER DOME"}, {"Casket - Dome - Magnificent - Tranquility"}, "A"},
    {{"CASKET - DOME"}, {"Casket - Dome - Excellance - Kiaat", "Casket - Dome - Pine - Light Stain", "Casket - Dome - Polished Pine"}, "A"},
    {{"CASKET - 3TIER FOIL"},
     {"Casket - 4Tier - Ironwood - Rs Bronze Handles", "Casket - 4Tier - Kiaat - Rs Bronze Handles", "Casket - 4Tier - Wallnut - Rs Gold Handles"},
     "A"},
    {{"PAINTED COFFIN - O/SIZE"}, {"Chip - O/Size - Scall - Sandlewood - Shell", "Chip - O/Size - Scall - Maluti - Shell"}, "A"},
    {{"PAINTED COFFIN - 5FT"}, {"Scall - 4ft6 - Pine - Light Stain - Shell"}, "NCA"},
    {{"PAINTED COFFIN - 4FT"}, {"Scall - 4ft6 - Pine - Light Stain - Shell"}, "NCA"},
    {{"PAINTED COFFIN - 3FT", "PAINTED COFFIN - 2FT6"}, {"Scall - 3ft - Pine - Light Stain - Shell", "Scall - 3ft - White - Light Stain - Shell"}, "NCA"},
    {{"PAINTED COFFIN - 2FT", "PAINTED COFFIN - 1FT6"}, {"Scall - 1ft9 - Pine - Light Stain - Shell", "Scall - 1ft9 - White - Light Stain - Shell"}, "NCA"},
    {{"CASKET - 6FT PAINTED"}, {"Casket - Maluti - Rs Gold Handles", "Casket - Sandalwood - Rs Bronze Handles"}, "NCA"},
    {{"FOIL RAISED OPEN FACED 6FT (ROF)", "FOIL COFFIN - RAISED OPEN FACED"},
     {"Mdf - Rof - Foil - Kiaat - Cream Handles", "Mdf - Rof - Foil - Ironwood - Cream Handles", "Mdf - Rof - Foil - Wallnut - Cream Handles",
      "Mdf - Rof - Foil - Oak - Cream Handles"},
     "NCA"},
};

// Unlike the coffin types above, package names are compared with their case, so an entry must
// match the package text exactly.
struct PackageRow {
    const char* package;
    const char* item;
};

constexpr PackageRow kPackageItems[] = {
    {"Adult Plain Deal Coffin", "Plain Deal Coffin - 6ft"},   {"Child Plain Deal 1,6ft", "Plain Deal Coffin - 1ft6"},
    {"Child Plain Deal 2,6ft", "Plain Deal Coffin - 2ft6"},   {"Child Plain Deal 3,6ft", "Plain Deal Coffin - 3ft6"},
    {"Child Plain Deal 5ft", "Plain Deal Coffin - 5ft"},
};

constexpr const char* kChildPainted[] = {"Child Painted Coffin 1,6ft", "Child Painted Coffin 2,6ft", "Child Painted Coffin 3,6ft",
                                         "Child Painted Coffin 5ft"};

}  // namespace

Variants variants(const QString& coffinType, char pass) {
    Variants out;
    // The types in kRows are written in capitals, so a new row in small letters would not match.
    const QString type = coffinType.toUpper();
    for (const Row& r : kRows) {
        // pass must be a real letter: strchr also finds the closing '\0', so a zero character
        // would let all rows through.
        if (!std::strchr(r.passes, pass)) continue;
        bool match = false;
        for (const char* t : r.types)
            if (t && type == QLatin1String(t)) match = true;
        if (!match) continue;
        out.applies = true;
        // Repeats are kept: "FOIL COFFIN - RAISED OPEN FACED" matches two rows under A and lists
        // its four items twice, but one row under N or C.
        for (const char* item : r.items)
            if (item) out.items << QString::fromLatin1(item);
    }
    return out;
}

std::optional<QString> packageItem(const QString& package) {
    for (const PackageRow& r : kPackageItems)
        if (package == QLatin1String(r.package)) return QString::fromLatin1(r.item);
    return std::nullopt;
}

bool childPaintedPackage(const QString& package) {
    for (const char* p : kChildPainted)
        if (package == QLatin1String(p)) return true;
    return false;
}

QString prefixPattern(const QString& coffinType, int n) {
    QString out;
    for (QChar c : coffinType.left(n)) {
        // A wildcard in the type must stand for itself in the LIKE pattern, and so must the escape
        // sign. The cut to n comes before escaping, so "50%_A" with n 3 gives "50\%%".
        if (c == QLatin1Char('%') || c == QLatin1Char('_') || c == QLatin1Char('\\')) out += QLatin1Char('\\');
        out += c;
    }
    // An empty type leaves just "%", which matches any text.
    return out + QLatin1Char('%');
}

}  // namespace funerals::page2
