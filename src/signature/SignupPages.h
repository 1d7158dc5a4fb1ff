#pragma once
// The payment mandates a branch applicant signs after the application: the
// pad page, the window's lines and the values of the window's mandate
// panels (Panel1 the stop order, Panel2 the debit order), whose captions are
// laid out here too.
#include <QtCore/QDate>
#include <QtCore/QString>

#include "signature/Pages.h"

class QFrame;

namespace signature {

// The business's names and codes that the mandates print.
struct MandateCompany {
    QString longName;          // the company's long name
    QString shortNames;        // the insurer names, "A / B" where there are two
    QString deductionCode;     // the payroll deduction code
    QString institutionCode;   // the payroll institution code
};

struct MandateValues {
    QString payer, idNo, premium, policyNo;
    QDate date;                // the first deduction month
    // stop order
    QString rank, salaryNr, headquarters, payPoint, department, employer2, payerName, payerId;
    // debit order
    QString bank, bankBranch, account, accountType, branchCode, holder, day;
};

// "February 2016": a date's month name and year.
QString monthYear(const QDate& d);
// The stop order's remittance line.
QString remittanceLine(const MandateCompany& c);

// The pages; branch and today make the signing line.
Page stopOrderPage(const MandateValues& v, const MandateCompany& c, const QString& branch, const QDate& today);
Page debitOrderPage(const MandateValues& v, const MandateCompany& c, const QString& branch, const QDate& today);

// Lays the static captions and the value labels (named as the window names
// them, each showing its own name until filled) into the two mandate panels;
// the stop order's remittance line ("Remittance") names the codes the page gives it.
void buildMandatePanels(QFrame* stopOrder, QFrame* debitOrder);

}  // namespace signature
