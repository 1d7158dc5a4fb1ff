#pragma once
// The application row (branchmember) as the sign-up writes it, without
// widgets: the capture's values, the writers of the branch (the plain save,
// the first receipt, the signed application and its mandate, Close) and the
// head office's list and status override. Every writer addresses its row by
// the key its insert returned.
#include <QtCore/QByteArray>
#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <array>
#include <vector>

#include "shared/Edits.h"

namespace db { class Connection; class Row; }
struct Session;

namespace signup {

struct DependantRow {
    QString surname, names, id;
    int relation = -1;        // the position chosen in the row's relation list, -1 for none
    QString gender;
};

// What the capture holds.
struct Application {
    QString surname, names, id;
    QString telHome, telWork, cell;
    QString careOf, box, city, code;
    QString plan;
    QDate join;
    QString premium;
    QString title, payMethod, gender, married;
    QString benName, benRel, benId;
    std::array<DependantRow, 9> deps;
};

enum class Writer {
    Plain,     // the save of a branch that does not sign on the pad: "Waiting", then "Busy"
    Receipt,   // the first receipt: "Busy"
    Signed,    // the signed application: "Waiting" with its document
};

// What a writer adds to the capture.
struct Extras {
    QString receiptNo;          // RecNr: the identity number unless a receipt chose another
    QString amountPaid;         // the premium unless a receipt took another amount
    QString insurer = QStringLiteral("0");
    QString joiningFee = QStringLiteral("N");
    QByteArray document;        // the signed application (memsign)
};

// An application that head office has not taken on yet ("Waiting" or "Busy").
struct OpenApplication {
    qlonglong tranid = 0;    // 0: none
    QString status, branch, operatorName;
    QDateTime changed;
};
// Why a second application for the ID number is not taken, naming the first (one line).
QString openApplicationText(const OpenApplication& o);

// Whether the capture's ID number is a member's in force, and the open
// application of that ID number other than `own` (the capture's own row), in one read.
struct Applicant {
    bool member = false;
    OpenApplication open;
};
Applicant checkApplicant(db::Connection& c, const QString& id, qlonglong own);

// Inserts the row (tranid 0) or updates the row written earlier in this
// capture, with its audit row where the writer has one, in one transaction.
// Returns the row's tranid; 0 when the row was already taken on at head
// office and was left as it is, or when a new row is refused because
// another application of the ID number is open: `open` then names that one.
// `written`: what this capture last wrote into its row, kept up by every
// write; with it, an update writes only the capture's fields changed since,
// each only while the row still holds what the capture wrote, and returns 0
// with `conflict` (nothing written) when somebody else changed one of them.
qlonglong writeApplication(db::Connection& c, const Session& s, qlonglong tranid, Writer w, const Application& a,
                           const Extras& x = {}, OpenApplication* open = nullptr, edits::Memory* written = nullptr,
                           edits::Conflict* conflict = nullptr);

// Close: the application written in this capture goes to head office.
void handOver(db::Connection& c, qlonglong tranid);

// The signed mandate of a debit-order or stop-order applicant.
struct Mandate {
    bool stopOrder = false;
    // Debit order: account holder, bank, bank branch, branch number, account
    // number, account type, deduction day. Stop order: employers 1 and 2,
    // payer's name and identity number, salary number.
    QString holder, bank, bankBranch, branchNr, account, accountType, day;
    QString employer1, employer2, payerName, payerId, salaryNr;
    QDate start;
};
// Writes the mandate's columns and document on the application row; false
// when the row is not there (or already taken on).
bool writeMandate(db::Connection& c, qlonglong tranid, const Mandate& m, const QByteArray& document);

// --- head office ---

struct QueueRow {
    QString surname, names, id, plan;
    QDate join;
    QDateTime changed;
    QString user, status, amountPaid;
    qlonglong tranid = 0;
};
// The rows in "Waiting" or "Busy".
std::vector<QueueRow> openApplications(db::Connection& c);
// The rows of a status; completed ones changed since `since` only.
std::vector<QueueRow> applicationsIn(db::Connection& c, const QString& status, const QDate& since);
// Every row not completed, each plan shown by its description where it names a plan code.
std::vector<QueueRow> unfinishedApplications(db::Connection& c);

// The row's status and rejection note; empty status when there is none.
// With it, another application of its ID number that was taken on already,
// and the member in force it made.
struct StatusRow {
    QString status, note;
    qlonglong takenOn = 0;   // that application; 0: none
    QString member;
};
StatusRow statusOf(db::Connection& c, qlonglong tranid);

enum class Override { Done, Gone, Completed };
// Sets a row's status (with a signed note for "Rejected") and writes the
// audit row, in one transaction. A completed row keeps its status.
Override overrideStatus(db::Connection& c, const Session& s, qlonglong tranid, const QString& status, const QString& note);

}  // namespace signup
