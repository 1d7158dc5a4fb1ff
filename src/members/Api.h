#pragma once
// What other subsystems may ask of the member records: the open member and
// its policy row, opening and reloading, and the places on the member panel
// where other subsystems keep their own parts (the Receipts tab, the overlay
// panels), with the moments they are told about.
#include <QtCore/QDate>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <array>
#include <functional>
#include <vector>

#include "shell/Shell.h"

class QWidget;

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

    // The member panel itself (other subsystems' overlay panels lie on it) and
    // the named places other subsystems fill: "Receipts" (the tab page) and
    // "LookHist" (the member's details).
    virtual QWidget* panel() = 0;
    virtual QWidget* area(const QString& name) = 0;
    // Runs when the operator enters a tab whose page another subsystem fills.
    virtual void onTabEntered(const QString& tab, std::function<void()> loader) = 0;
    // Runs when an opening starts (overlay panels close) and when it has filled
    // the member's details (or found no member).
    virtual void onOpening(std::function<void()> f) = 0;
    virtual void onOpened(std::function<void(const OpenPolicy&)> f) = 0;
};

namespace db { class Connection; }

namespace members {
// The image-library table that holds a member number's documents (the suffix
// rule), checked against the tables that exist and quoted.
QString imageTable(db::Connection& c, const QString& lidno);

// The member open on the member panel, empty when none; audit rows carry it.
inline QString current(const Shell& w) {
    const MembersApi* m = w.get<MembersApi>();
    return m ? m->currentMember() : QString();
}
}  // namespace members
