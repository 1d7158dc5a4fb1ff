#pragma once
// The one-page member printout: the member screen's values gathered into
// text lines and printed one under the other on the report printer. No widgets.
#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <optional>
#include <vector>

namespace db { class Connection; }
namespace print { class Canvas; }

namespace printout {

// A row of the dependants grid, cell by cell.
struct Dependant {
    QString initials, surname, birth, gender, relation, age, premium, status, statusDate, id;
};
// A shown additional-policy slot.
struct Slot {
    QString number, premium;
};
// The member screen's values, as texts where the screen holds texts.
struct Record {
    QString member, title, initials, surname, id, gender, language, company, policy, cover;
    QDate policyDate;
    QString status;
    QDate statusDate;
    QString email, recruiter, marriage, age;
    QString physical1, physical2, physical3, physicalCode;
    QString postal1, postal2, postal3, postalCode;
    QString cell, home, work;
    QDate recruitDate, joinDate, claimDate, paidTo;
    QString totalPremium, payMethod;
    QString benName, benId, benRel;
    QString accName, bankName, branchNr, accNr, accType, bankDay;
    QDate debitStart;
    QString employer1, employer2, salaryNr, payer, payerId;
    QDate stopStart;
    std::vector<Dependant> dependants;
    std::vector<Slot> slots;   // empty when slot 1 is hidden
};
struct Note {
    QString user, date, description, comment;
};

// The additional policies' status texts (lookup group 10), by policy number;
// an empty text for a number without a policy row. One query.
QStringList slotStatuses(db::Connection& c, const std::vector<Slot>& slots);
// Every note of the member.
std::vector<Note> notes(db::Connection& c, const QString& member, const QString& shortDateFormat);

// A dependant's line, each cell padded to its column.
QString dependantLine(const Dependant& d);

struct Lines {
    QStringList lines;
    QString error;   // why nothing can be printed
};
// The printout's lines in order, before wrapping.
Lines lines(const Record& r, const QStringList& slotStatus, const std::vector<Note>& notes, const QString& operatorName,
            const QDateTime& now, const QString& shortDateFormat);
// Lines wider than the line buffer (777 pixels of Arial 12) broken at a space.
QStringList wrap(const QStringList& lines);
// Prints the lines at x 30: the first four spaced by the receipt pitch, the
// rest by the report pitch; lines that fall below the page go on a new page.
void draw(print::Canvas& c, const QStringList& lines, int receiptPitch, int reportPitch);

// The member numbers of a typed range, eight digits with leading zeros; none
// when a field is empty or not digits, or "To" lies below "From".
std::optional<QStringList> range(const QString& from, const QString& to);

}  // namespace printout
