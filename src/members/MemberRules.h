#pragma once
// Rules of the member record that need no widgets: identity numbers, age
// texts, premiums, in-force tests and what a policy's status allows.
#include <QtCore/QDate>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <optional>
#include <vector>

namespace db {
class Connection;
class Row;
}
class Config;

namespace members {

// --- identity numbers ---------------------------------------------------
// The check digit over the first twelve digits, or -1 when they are not twelve digits.
int idCheckDigit(const QString& first12);
// Thirteen digits whose last is the check digit.
bool idValid(const QString& id);
// The birth date in an identity number, for members and dependants alike:
// 19YY, or 20YY when 19YY lies 100 or more years back. None when the date
// digits are no date.
std::optional<QDate> birthDateFromId(const QString& id, const QDate& today);

// --- ages ------------------------------------------------------------------
// The day a missing birth date counts as.
QDate dayZero();
// Four significant digits of the age in years, truncated: " 45.20", " 4.520",
// " 0.520", " 0.0355"; from 100 years "102.3" without the space.
QString ageText(const QDate& birth, const QDate& today);
// The member's age: whole years and two decimals, truncated ("45.67").
QString memberAgeText(const QDate& birth, const QDate& today);
// The whole years in front of an age text's first ".", 0 when none.
int wholeYears(const QString& ageText);

// --- statuses ----------------------------------------------------------------
// A policy status code in force: Active, Re-Joined, Suspended.
bool policyInForce(int status);
// A dependant status text in force: ACTIVE or RE-JOINED in any case.
bool dependantInForce(const QString& status);

// What the status shown on the member panel allows.
struct StatusRules {
    bool editing;                  // the Save buttons and "Add" of the member's tabs
    std::optional<bool> claims;    // "Add Claim" and the claim's "Save"; none: left as they are
    bool newReceipt;               // "New Rec"
    bool cardRequest;              // "Request Membership Card" shown
};
StatusRules statusRules(const QString& statusText, const QDate& statusDate, const QDate& today,
                        const QString& userBranch);

// --- the dependants' checks on the Home tab ----------------------------------
struct DependantLine {
    QString ini, sur, relationship, age, status, idno;
};
struct DependantWarnings {
    QString over21 = QStringLiteral("Check dependent over 21 : ");
    QString almost21 = QStringLiteral("Check dependent almost 21 : ");
    QString idWrong = QStringLiteral("Dependent id wrong : ");
    bool showOver21 = false, showAlmost21 = false, showIdWrong = false;
};
DependantWarnings dependantWarnings(const std::vector<DependantLine>& rows);

// --- premiums ------------------------------------------------------------------
struct Premium {
    int premium = 0;
    int insurer = 0;
    QString cover = QStringLiteral("0");
    bool found = false;
};
// The first premium-table row of the plan and member type (0 the main member,
// else a relationship code), of the company when one is given.
Premium premiumFor(db::Connection& c, int plan, int memberType, std::optional<int> company = std::nullopt);
// The same read, to be joined into a larger statement: its values are plan,
// member type and (withCompany) the company; premiumFrom reads its row back.
QString premiumSelect(bool withCompany);
Premium premiumFrom(const db::Row& r);

// The postal code of a town from the configured list (TOWN=CODE pairs), or empty.
QString postalCodeFor(const QString& town, const Config& conf);

}  // namespace members
