#pragma once
// The receipt slip: its lines, gathered from the receipt and the member, and
// how each kind of slip lays them out on the slip printer's canvas.
#include <QtCore/QDate>
#include <QtCore/QStringList>

#include "shared/Slips.h"


namespace receipts {

struct SlipInfo {
    QStringList header, footer;   // the four lines of Rec.Ini each
    QString branch;               // the operator's branch (the copy: the receipt operator's)
    QString ownBranch;            // the operator's own branch (greetings, notices, the company line)
    QString tel, cashier, member, company, policy, number, amount, paidOn, paidUntil;
    QDate today;
    bool postalWrong = false, idWrong = false, cellWrong = false;   // the member's data alerts
    bool checkDependants = false;   // the authorised slip lists dependants only under this alert
    QStringList over21;             // " initials surname" of children no longer covered
    bool printing = true;           // slips are printed on this workstation
    QString shortName;              // the installation's short name
    QString longName;               // the company name printed along the slip
};

// The five branches that see the greetings and notices.
bool greetingBranch(const QString& branch);
// A dependant no longer covered as a child: age (whole years of the age text)
// over 21, relationship CHILD, still on the policy.
bool overTwentyOne(const QString& ageText, const QString& relationship, const QString& status);

QStringList standardSlip(const SlipInfo& s);
QStringList authorisedSlip(const SlipInfo& s);
QStringList copySlip(const SlipInfo& s);
// The R10 bank-fee receipt: the paid-until date as it stands.
QStringList bankFeeSlip(const SlipInfo& s);
// The receipt-system upgrade notice of the turn of 2016, a page of its own.
bool upgradeNoticeDue(const QString& branch, const QDate& today);
QStringList upgradeNotice();

// The layouts are every slip writer's.
using slips::Layout;
using slips::draw;
using slips::opensDrawer;

}  // namespace receipts
