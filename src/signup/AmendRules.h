#pragma once
// The rules of policy amendments without widgets: the change types with their
// names, what the branch may choose, the dates, the add-dependant checks, and
// how head office sees a request (its detail rows and its member note).
#include <QtCore/QDate>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <array>

namespace db { class Row; }

namespace amend {

// The queue's name of a change type and the detail view's heading; empty for a code without one.
QString queueName(int code);
QString detailHeading(int code);

// Rows of the older request forms: their codes mean other changes and no
// step of head office applies them.
bool olderForm(const db::Row& r);
QString olderName(int code);

// Whether vote k of the request was cast by this operator: by login code
// (display names need not be unique), or by display name for a vote cast
// before votes carried the code.
bool castBy(const db::Row& r, int k, const QString& loginCode, const QString& displayName);

// The amendment types offered, from the object names of the member's warnings that show.
QStringList amendmentTypes(const QStringList& warnings);
// The amendments of a type for the member's plan and payment method (as the member panel shows them).
QStringList amendmentChoices(const QString& type, const QString& plan, const QString& payMethod);
extern const QStringList kMainMemberChoices;   // the nine "Change main member …"

// First of this month up to the 15th, else of the next month.
QDate startMonth(const QDate& today);
// The record number that ends a chooser entry ("TJ Mokoena CHILD 812"); 0 when none.
qlonglong entryKey(const QString& entry);

// Birth year from an ID number's first two digits (the 1900s when they are
// above this year's last two digits); 0 when they are not digits.
int birthYear(const QString& idNo, const QDate& today);
// The birth date of a 13-digit ID number by the same century rule; invalid when it is none.
QDate birthDate(const QString& idNo, const QDate& today);

// The premium of a dependant added with this relation; empty for a relation
// that has none. spouseRefused: the plan allows no further spouse.
struct RelationPremium {
    QString premium;
    bool spouseRefused = false;
};
RelationPremium relationPremium(const QString& relation, int activeChildren, int activeSpouses);
constexpr int kMaxSpouses = 2;
inline const QString kSpouseRefused = QStringLiteral("The plan allows no further spouse: this policy has 2 spouses on cover.");

// The relation code head office stores for a relation name (another name: 2).
int relationCodeOf(const QString& name);

// What the detail view shows of a request.
struct DetailRow {
    QString caption, value;
};
struct Detail {
    QString heading;
    std::array<DetailRow, 7> rows;
    QString dateCaption;
    QDate date;
    bool wideCaption = false;     // the first caption is long (code 11): its value stands further right
};
Detail detail(const db::Row& r);
// The member note of a deciding vote: the heading, the values shown, the date and the comments.
QString noteText(const Detail& d, bool accepted, const QString& comments);

// The current payment line of codes 6 to 10 ("Current : Debit Order").
QString currentPayment(int betmet);

}  // namespace amend
