#pragma once
// The save of a new member, without widgets: the checks, the member number
// from the branch counter and every row written, in one transaction. The
// new-member form gathers a Capture, calls save() and shows the outcome.
#include <QtCore/QDate>
#include <QtCore/QString>
#include <QtCore/QStringList>

namespace db { class Connection; }

namespace newmember {

extern const QString kAutoAllocate;   // "Auto Allocate"

struct DebitDetails {
    QString holder, bank, branchNr, account, accountType, dayToDeduct;
    QDate start;
};
struct StopDetails {
    QString employer1, employer2, salaryNr, payerName, payerId;
    QDate start;
};

// What the form holds when "Save" is pressed.
struct Capture {
    QString memberNumber = kAutoAllocate;   // NMemNo: "Auto Allocate" or a typed number
    bool funeral = false;                   // "Type :" reads "Funeral" (Pelcora)
    QString title, initials, surname, idno, email;
    QDate birth, joinDate;
    int sex = 0;                            // Gend's position, 0 when none
    int company = 0, plan = 0;              // codes: position + 1, 0 when none
    int marital = 0, language = 0;          // codes, for a new member row
    QString maritalText, languageText;      // the texts, for a re-join
    QString telHome, telWork, cell;
    QString postal1, postal2, town, postalCode;
    QString phys1, phys2, phys3, physCode;
    QString benName, benId, benRel;
    QString recruiter, branch;
    int payCode = 0;                        // code list 3: position + 1, 0 when none
    QString payText;
    DebitDetails debit;
    StopDetails stop;
    // A branch sign-up: its row, and the policy it re-joins (tranid 0: none).
    qlonglong signup = 0;
    QString rejoinNumber;
    qlonglong rejoinTranid = 0;
};

// Who saves, where, and where the documents go.
struct Context {
    QString userName, userBranch, mac;
    QString database;        // the database chosen at login; "pelcora" numbers differently
    QString scansShare;      // the share's folder; empty when none is set
};

enum class Refusal {
    None,
    Required,        // initials, surname, company, plan or payment method missing
    IdEmpty,         // no ID number
    NumberInUse,     // the typed number belongs to another ID number
    SignupGone,      // the sign-up row is not there or already completed
    TakenOn,         // another sign-up of the ID number was taken on: takenOnSignup, takenOnMember
    NoMemberCounter, // the operator's branch has no member counter
    NoReceiptCounter,// ... no receipt counter, for a sign-up's first receipt
    RejoinGone,      // the member to re-join is not on file any more
};
// The operator's message for the refusals that have no panel of their own.
QString refusalText(Refusal r, const QString& branch);

struct Outcome {
    Refusal refusal = Refusal::None;
    bool idOnMember = false;      // the ID number is on a member row
    bool idOnDependant = false;   // ... or on an active dependant's row
    bool additional = false;      // the typed number is this person's: a further policy
    bool saved = false;
    QString number;               // the member number saved
    qlonglong tranid = 0;         // the policy row written or re-joined
    int premium = 0;              // the plan's premium from the price list
    int premAll = 0;              // the total premium under the member number
    QStringList filed;            // the share copies written
    QStringList missing;          // Required: the captions of the fields to complete
    qlonglong takenOnSignup = 0;  // a sign-up of the ID number taken on already, whose member is in force
    QString takenOnMember;        // ... that member's number
};

// Checks and, when they pass, writes everything in one transaction with a
// save key, the counter set to the number after an allocated one. A database
// failure throws db::Error, a share failure files::FileError, with nothing
// left behind, unless the error says the outcome is unknown (the share copies
// then stay). A lost answer to COMMIT is looked up: a save that stands returns
// as saved (Connection::savedAfterLostAnswer tells it).
// `left`: when its outcome is unknown (the error thrown says so), the share
// copies it wrote, left in place until the save is found on file or not.
Outcome save(db::Connection& c, const Capture& in, const Context& ctx, QStringList* left = nullptr);

// The image library table of a member number, checked against the tables that exist.
QString imageTable(db::Connection& c, const QString& number);

}  // namespace newmember
