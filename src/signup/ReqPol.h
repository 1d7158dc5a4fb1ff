#pragma once
// The older change requests without widgets: the request row each kind
// writes, the checks of the forms, the re-join and plan-change dates, prices
// and paid-until text, the paid requests with their premium receipt, and the
// request slip.
#include <QtCore/QDate>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <optional>

#include "shared/Slips.h"

namespace db { class Connection; }
struct Session;

namespace reqpol {

// The request codes of the older forms (branchchanges.changetype).
enum Code { Rejoin = 1, PolicyType = 2, Telephone = 3, Address = 4, AddDependant = 5, CancelDependant = 6,
            ActivateDependant = 7, NameAndId = 8 };

struct Request {
    QString member;          // lidno of the open member
    QString memberTranid;    // the open policy row (MemberTranId)
    int code = 0;
    QStringList values;      // cv1 ... cv4, as many as the kind has
    QDate date1, date2;      // changedate1, changedate2 (invalid: not written)
};
// Writes the request row, status "Waiting" and no branch, and returns its
// number: the reference the slip prints.
qlonglong submit(db::Connection& c, const Session& s, const Request& r);

// --- identity numbers (the member records' rules) ---
// The new dependant's identity number, as the form checks it on leaving the field.
enum class IdCheck { Ok, Wrong, Insured };
// Wrong: not thirteen digits with the right check digit, unless empty or six
// characters. Insured: a member's own number, or a dependant in force on a
// policy in force.
IdCheck checkNewDependantId(db::Connection& c, const QString& id);

// --- dates ---
// Re-join: the first of this month up to the 15th, else of the next month.
QDate rejoinDate(const QDate& today);
// Plan change: from the paid-until date, the first of its month up to the
// 14th, else of the next month.
QDate changeDate(const QDate& paidTo);
// The paid-until text after `months` months paid from d: year/month/last
// day, the month's real last day as the branch's other receipts have it.
QString paidUntil(const QDate& d, int months);

// --- plans and prices ---
// The plans the branches choose from (list 33 with a branch text), in code order.
QStringList plans(db::Connection& c);
struct Price {
    QString shown;           // as the form shows it
    int value = 0;           // a whole number above 0, else 0
    int planCode = 0;        // the chosen plan's code (plan change)
};
// Re-join: the plan's price in the code lists; 9999 when the plan has none.
Price rejoinPrice(db::Connection& c, const QString& plan);
// Plan change: the new plan's monthly premium; 999 when it has none.
Price policyTypePrice(db::Connection& c, const QString& plan);
// The months an amount pays: a whole multiple of the price above 0; none otherwise.
std::optional<int> monthsPaid(const QString& amount, int price);

// --- paid requests ---
struct Paid {
    QString member, memberTranid;
    int code = Rejoin;       // Rejoin or PolicyType
    QString plan;            // the plan chosen
    int amount = 0;          // rands received
    QDate date;              // the re-join or change date
    QString paidUntil;       // the text paidUntil() gives
    int company = 0;         // the member's company code
    int currentPlan = 0;     // the member's present plan code
};
struct PaidDone {
    bool refused = false;    // the operator's branch has no receipt counter
    QString receipt;
    qlonglong reference = 0;
};
// Takes the branch's next receipt number and writes the premium receipt and
// the request row, in one transaction.
PaidDone submitPaid(db::Connection& c, const Session& s, const Paid& p);
QString noCounterText(const QString& branch);

// --- the request slip ---
struct SlipHead : slips::Who {
    QString member, company, policy;
};
// Unpaid kinds: the body after a blank line and "Changes requested on :".
QStringList requestSlip(const SlipHead& h, const QStringList& body, qlonglong reference);
// Paid kinds: the receipt lines instead.
QStringList paidSlip(const SlipHead& h, const Paid& p, const QString& receipt, qlonglong reference);

}  // namespace reqpol
