#pragma once
// The signed documents of a policy amendment: the one-page amendment with the
// member's dependants schedule, the notification slip the member takes home,
// the stop-order and debit-order mandates of a payment change, the pages the
// pad shows for them, and the receipt of a post item handed over. All are
// built in memory from the values below; nothing here reads the database.
#include <QtCore/QByteArray>
#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtGui/QImage>
#include <array>
#include <set>
#include <vector>

#include "signature/Documents.h"
#include "signature/Pages.h"

namespace print { class Canvas; }

namespace signature {

// The member as the documents print it.
struct AmendMember {
    QString lidno, title, initials, surname, idNo, cell;
    QDate paidTo;
    QString plan;                 // the plan's name
};

// Who files, where, and the company's names.
struct AmendCompany {
    QString insurer;              // the install row's short name
    QString insurerNames;         // "name / second name" where there are two
    QString longName;             // the company's long name
    QString headOfficeTel;
    QString user, branch;
    QStringList header;           // the receipt header lines 1 to 4
    QString deductionCode, institutionCode;   // payroll codes of the stop-order mandate
};

// One dependant of the schedules.
struct ScheduleRow {
    qlonglong tranid = 0;
    QString initials, surname, idNo;
    int relation = 0;
    QString status;
};

// The amendment as captured and signed; the columns of its row.
struct Amendment {
    QString choice;               // the amendment chosen at the branch
    int code = 0;
    std::array<QString, 9> cv;    // cv1 … cv9
    QDate date;                   // changedate1
    QString premium, amountPaid;
    std::array<QString, 4> address;   // pa1 … pa4
    QString telH, telW, telC;
    bool withContacts = true;     // codes 14 and 17 store no contact details
    // Read by the documents only.
    QString childId;              // the Express-plan child's ID number
    QString confirmedCell;        // the member's cell as confirmed at the branch
    QString headquarters;         // the stop order's tenth field
    QString mandatePremium;       // the premium a mandate quotes
};

// "<title> <initials> <surname>"
QString memberName(const AmendMember& m);
// "Change plan to economy" … : the change-type code, 0 for none.
int amendmentCode(const QString& choice);
// Relation names by code ("1" SPOUSE … "8" CHILD - DISABLED); empty for another code.
QString relationName(int code);
// First of the month the change takes effect: this month up to the 15th, else the next.
QDate effectiveMonth(const QDate& today);
// The digits of a text, in order.
QString digitsOf(const QString& text);
// "2016-3-1" (monthYear in Documents.h gives "March 2016").
QString dashDate(const QDate& d);

// --- the pad pages and window lines ---
struct AmendPageInput {
    Amendment a;
    AmendMember member;
    QString insurer, user;
    QDate today;
    std::vector<ScheduleRow> dependants;   // every dependant of the member, for the count line
};
// "Total Dependents : 3    Spouse : 1  Child : 1  Extra Child : 0"
QString dependantCountLine(const std::vector<ScheduleRow>& all);
Page amendmentPage(const AmendPageInput& in);

struct PostPageInput {
    QString item;                 // the post item handed over
    AmendMember member;
    QString user;
    QDate today;
};
Page postReceivedPage(const PostPageInput& in);

enum class MandateKind { Stop, Debit, Pensioner };
Page amendmentMandatePage(MandateKind kind, const Amendment& a, const AmendMember& m, const QString& premium,
                          const AmendCompany& c);

// --- the documents ---
struct SignedDocument {
    QByteArray pdf;
    QString fileName;             // under the reports folder
    QString description;          // among the member's documents
    QStringList slip;             // line by line; empty when this signature prints none
    QList<PlacedText> layout;     // the document's texts where they stand
};

struct AmendFiling {
    Amendment a;
    qlonglong number = 0;         // the amendment number
    AmendMember member;
    AmendCompany company;
    std::vector<ScheduleRow> schedule;      // active and re-joined dependants (with the re-joining one for 18)
    std::set<qlonglong> pendingCancels;     // dependants with a cancellation waiting (code 4)
    QDateTime now;
    QImage signature;
};
SignedDocument amendmentDocument(const AmendFiling& f);
// The mandate signed after a payment change (stop or debit order); the slip of the change.
SignedDocument amendmentMandate(MandateKind kind, const AmendFiling& f);

// The receipt of the Express-plan child's new policy, line by line.
QStringList expressReceipt(const AmendFiling& f, const QStringList& footer, const QString& branchTel);

// A notification slip on the slip printer's canvas: the company's name twice
// along the slip, header lines large, the rest small; y = line × pitch.
void drawAmendmentSlip(print::Canvas& c, const QStringList& lines, int pitch, const QString& longName);
// A receipt: lines 0 to 3 large, the rest small.
void drawReceipt(print::Canvas& c, const QStringList& lines, int pitch);

struct PostFiling {
    QString item, receivedBy, relation, cell;
    AmendMember member;
    AmendCompany company;
    QDateTime now;
    QImage signature;
};
SignedDocument postReceivedDocument(const PostFiling& p);

}  // namespace signature
