#pragma once
// What other subsystems may ask of the member records: the open member and
// its policy row, opening and reloading, and the places on the member panel
// where other subsystems keep their own parts (the Receipts tab, the overlay
// panels), with the moments they are told about.
#include <QtCore/QByteArray>
#include <QtCore/QDate>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <array>
#include <functional>
#include <optional>
#include <vector>

#include "shell/Shell.h"

class QWidget;
class QPushButton;
namespace ui { class StringGrid; }

// What the member panel shows of the open policy row.
struct OpenPolicy {
    bool found = false;            // a member is shown (false: "No member" or refused)
    QString lidno;                 // the member number (CurrentMem)
    QString tranid;                // lededata.tranid of the row (cmemb)
    QString status;                // the status as shown
    QDate paidTo;                  // the paid-until date as shown
    int allPremium = 0;            // the premium of every policy together (AllPremie)
    int totalPremium = 0;          // the member's own premium (TotPrem)
    QString company, plan, payMethod, memberBranch;   // as shown
    int companyCode = 0, planCode = 0, payMethodCode = 0;
    int insurerPerMonth = 0;       // the insurer's part of the premium
    qlonglong credit = 0;          // krediet as read
    QString longName;              // the company's long name (Label46)
    std::array<bool, 9> alerts{};  // the alert flags shown, by position
    struct Slot { QString lidno; int premium = 0; };
    std::array<Slot, 10> slots;    // the additional-policy slots shown; an empty number is a slot not shown
    bool mayReceipt = false;       // the status rules allow a new receipt
    // The open row's paid-until date as last read or written here (known
    // false when not known).
    QDate paidToOnFile;            // invalid: none on file
    bool paidToKnown = false;
    // The member's own fields as shown (the claims read them).
    QString ini, sur, idno, age;
    QDate statusDay;               // date of the current status
    int statusCode = 0;            // the status list's position + 1
    int premium = 0;               // the open member's premium (currprem)
};

// The member's account fields on the Accounts tab: the opening fills them from
// the policy row; the premium side's Accounts loader completes them and its
// save reads them.
struct AccountFields {
    QDate join, claim, benDate;
    QString benName, benId, benRel, payPoint;
    int payMethodCode = -1;        // read: position + 1, 0 for none; to show: -1 leaves the list as it is
    QString payMethod, cancelCode, branch;   // read only
    QDate paidTo;                  // read only
    QDate paidToLoaded;            // the paid-until date as the panel last read or wrote it
};

class MembersApi {
public:
    virtual ~MembersApi() = default;
    // The number of the member open on the member panel, empty when none.
    virtual QString currentMember() const = 0;
    // The key (lededata.tranid) of the policy row open on the member panel, empty when none.
    virtual QString currentPolicy() const = 0;
    virtual OpenPolicy openPolicy() const = 0;
    // Opens a member by number on the member panel, as typing it in the search field does.
    virtual void openMember(const QString& lidno) = 0;
    // Reads the open policy row again (by its key) into every tab.
    virtual void reopen() = 0;
    // Shows a paid-until date or an own premium that a save has just written.
    virtual void showPaidTo(const QDate& d) = 0;
    virtual void showTotalPremium(int premium) = 0;
    // The dependants grid's rows as shown (read first when the tab was not loaded).
    virtual std::vector<QStringList> dependantRows() = 0;
    // The search field: its text, and whether it takes input (focused when it does).
    virtual QString searchText() const = 0;
    virtual void enableSearch(bool enabled) = 0;
    // Brings the member panel to the front when it is hidden.
    virtual void showPanel() = 0;
    // Shows or hides the panel's "Amend" button by the right "Policy Amend",
    // as a list that opens a member on the panel does.
    virtual void showAmendByRight() = 0;

    // The member panel itself (other subsystems' overlay panels lie on it) and
    // the named places other subsystems fill: "Receipts" (the tab page) and
    // "LookHist" (the member's details).
    virtual QWidget* panel() = 0;
    virtual QWidget* area(const QString& name) = 0;
    // The question of post waiting at another branch is answered before
    // anything opens behind it: true while it stands (brought to the front).
    virtual bool postQuestionStands() = 0;
    // Runs when the operator enters a tab whose page another subsystem fills.
    virtual void onTabEntered(const QString& tab, std::function<void()> loader) = 0;
    // Runs when an opening starts (overlay panels close) and when it has filled
    // the member's details (or found no member).
    virtual void onOpening(std::function<void()> f) = 0;
    virtual void onOpened(std::function<void(const OpenPolicy&)> f) = 0;

    // The Accounts tab (areas "Accounts" and "PanDebit"; its loader, given to
    // onTabEntered, also runs before the member save while the tab is not
    // loaded). Showing the fields marks the tab loaded until the next opening.
    virtual AccountFields accountFields() const = 0;
    virtual void showAccountFields(const AccountFields& f) = 0;
    virtual bool accountsLoaded() const = 0;
    // The tab's read as the member save runs it: false when it did not
    // complete (what it met is told there).
    virtual void onAccountRead(std::function<bool()> read) = 0;
    virtual void onPayMethodChanged(std::function<void()> f) = 0;   // the operator picked another method
    virtual void onAccountSave(std::function<void()> f) = 0;        // the tab's "Save"

    // The object names of the warnings the Home tab shows (alert flags, post
    // waiting, the dependants' checks), for the amendments they hold back.
    virtual QStringList warningsShown() const = 0;
    // The premium with the additional policies' (Label1250) while it shows, else empty.
    virtual QString extraPolicyTotal() const = 0;
    // Ticks the amendment letter of the open member's company for printing, with its number.
    virtual void markAmendmentLetter(const QString& amendmentNo) = 0;
    // Fills the new-member form from a branch sign-up and shows it, for head
    // office to take the applicant on. False when there is no such sign-up.
    virtual bool loadSignup(qlonglong tranid) = 0;

    // The Claims tab (area "Claims"): its grid, its buttons ("NewClaim",
    // "NewRepat", "ClaimSave": the claim detail panel's Save, which the
    // opening enables by the member's status), and its loaded flag, which an
    // opening clears.
    virtual ui::StringGrid* claimGrid() = 0;
    virtual QPushButton* claimButton(const QString& name) = 0;
    virtual bool claimsLoaded() const = 0;
    virtual void setClaimsLoaded(bool loaded) = 0;
    // A main member's claim: the status shown becomes "Deceased" with its date.
    virtual void showDeceased(const QDate& statusDay) = 0;
    // The dependants are read again when next asked for.
    virtual void forgetDependants() = 0;
};

// A post item handed over at a branch: what the receiver signs for.
struct PostHandOver {
    QString member;                // the member number
    QString item;                  // the reference, a blank and what was sent
    QString receivedBy, relation, cell, address, box, town, code;
    // Files the signed page among the member's documents and marks the item
    // handed over; false (the operator told why) when it no longer waits.
    std::function<bool(const QByteArray& signedPdf)> complete;
};

// The post held at branches, for the signing flow of a hand-over.
class PostApi {
public:
    virtual ~PostApi() = default;
    // Takes over "Yes" of a hand-over: shows the page on the pad and, once the
    // receiver has signed, calls complete(). Until one is set the hand-over
    // answers as a workstation without a pad does.
    virtual void setPostSigning(std::function<void(const PostHandOver&)> sign) = 0;
};

namespace db { class Connection; }

// The debit- or stop-order details as the Accounts tab shows them, for the
// member printout and the letters; the premium side provides them.
struct PaymentShown {
    QString accName, bankName, branchNr, accNr, accType, bankDay;
    QDate debitStart;
    QString employer1, employer2, salaryNr, payer, payerId;
    QDate stopStart;
};
class PaymentShownApi {
public:
    virtual ~PaymentShownApi() = default;
    virtual PaymentShown paymentShown() const = 0;
};

namespace members {
// The image-library table that holds a member number's documents (the suffix
// rule), checked against the tables that exist and quoted.
QString imageTable(db::Connection& c, const QString& lidno);

// The identity-number rules every subsystem shares: thirteen digits with the
// check digit; the birth date in the first six (19YY, or 20YY when 19YY lies
// 100 or more years back).
bool idValid(const QString& id);
std::optional<QDate> birthDateFromId(const QString& id, const QDate& today);

// A member's name, identity number, postal address and numbers as another
// register copies them: the first policy row of the number, none when there
// is no such member. "ini sur"; the address "pobox  street  city  zip".
struct Contact {
    QString name, idno, address, telHome, telWork, cell;
};
std::optional<Contact> contact(db::Connection& c, const QString& lidno);

// A note in the member's notes dated now, written in the caller's transaction
// (an empty number is a note of no member). Other subsystems' stored
// procedures write theirs by "call member_note(lidno, description, comment,
// user)", in the same round trip as their own rows.
struct Note {
    QString lidno, description, comment, user;
};
void addNote(db::Connection& c, const Note& n);
// Notes as addNote writes them, all in one round trip.
void addNotes(db::Connection& c, const std::vector<Note>& notes);

// Start dates (firstdate) of policy rows named by their keys, in the caller's
// transaction, all in one round trip.
struct StartDate {
    QString tranid;
    QDate date;
};
void setStartDates(db::Connection& c, const std::vector<StartDate>& rows);

// Notes of a pension authority ("AUTH..." or "PENS...") marked as refused by
// the agency: their subject gets "Failed " in front, in the caller's
// transaction, all in one round trip. A note of another subject is left as it is.
void markPensionNotesFailed(db::Connection& c, const QList<qlonglong>& noteKeys);

// A plan's new main-member premium: the premium table's main-member rows of
// the plan get `base`, and every policy of the plan outside `excluded` gets
// as premie and initialpayment its base (`pensionerBase` for payment method
// "10" when set) plus the premie above 0 of its "ACTIVE", "RE-JOINED" and
// "SUSPENDED" dependants; the additional-policy slots 1 to 6 holding such a
// policy get the same. In the caller's transaction, three statements; returns
// the policies recomputed.
struct PlanPremium {
    int plan = 0;
    int base = 0;
    std::optional<int> pensionerBase;
};
quint64 applyPlanPremium(db::Connection& c, const PlanPremium& p, const QStringList& excluded);

// The member open on the member panel, empty when none; audit rows carry it.
// A member panel not built yet holds none: it is not built to say so.
inline QString current(const Shell& w) {
    const MembersApi* m = w.built<MembersApi>();
    return m ? m->currentMember() : QString();
}
}  // namespace members
