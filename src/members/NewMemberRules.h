#pragma once
// Rules of the new-member capture that need no widgets: member numbers, the
// image library's table suffix, paid-until month ends and the sign-up's
// dependant fields.
#include <QtCore/QDate>
#include <QtCore/QString>
#include <optional>

namespace newmember {

// --- member numbers -------------------------------------------------------------
// How an allocated number is written: eight digits at least; in the Pelcora
// database eleven, with a leading "F" for the funeral category.
struct Numbering {
    bool pelcora = false;
    bool funeral = false;
};
QString numberText(qlonglong n, const Numbering& how);
// The whole number inside an allocated number ("F00000012343" -> 12343).
qlonglong numberValue(const QString& number);
// The first candidate of the search: seven below the branch's counter, never below 1.
qlonglong firstCandidate(qlonglong counter);
// A typed number: padded with "0" in front to eight characters.
QString paddedNumber(const QString& typed);
// The forms a typed number may take: one to eight digits; in the Pelcora
// database also eleven digits, with an "F" in front for the funeral category.
bool typedNumberAllowed(const QString& typed, bool pelcora);

// --- image library -----------------------------------------------------------------
// The suffix of a member's image library table: characters 7-8, else 6-7,
// else 5-6 when both are digits; else the whole number.
QString imageSuffix(const QString& number);

// --- dates ---------------------------------------------------------------------------
// The last day of the date's month.
QDate monthEnd(const QDate& d);
// A sign-up dependant's birth date from the ID number's YYMMDD: the 1900s when
// YY lies after this year's two digits, else the 2000s. None without a date.
std::optional<QDate> signupBirthDate(const QString& id, const QDate& today);

// --- codes ---------------------------------------------------------------------------
// A sign-up dependant's sex: "1" for "Male" exactly, else "2".
int signupSex(const QString& gender);
// The re-join's codes from the texts of the marital and language lists.
int maritalFromText(const QString& text);
int languageFromText(const QString& text);

}  // namespace newmember
