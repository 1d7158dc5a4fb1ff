#pragma once
// Printing the member: the one-page printout (MemPrint), the range panel
// PrintRange of Members > Print Multiple, and the Letters tab's letters with
// their post record.
#include <QtWidgets/QFrame>

class Shell;
class MembersPanel;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class PaymentShownApi;
namespace printout { struct Record; }

// The member screen's values as the printout and the letters print them;
// the debit- and stop-order details as the Accounts tab shows them.
printout::Record screenRecord(MembersPanel& m, const PaymentShownApi* shown);

class PrintRangePanel : public QFrame {
public:
    PrintRangePanel(Shell& w, MembersPanel& m);
    QLabel* Label380;            // "Printing complete."
    QLineEdit *printFrom, *PrintTo;
    QPushButton *Button15, *Button16;   // "&Close", "&Print"

    void MemPrintClick();
    void Printmultiple1Click();
    void Button16Click();
    void Button15Click();
    // Prints the open member; false when the printout could not be made.
    bool printMember();

private:
    Shell& w;
    MembersPanel& m;
};

// The Letters tab's part of the letters; lives as long as the member panel.
class LettersTab : public QObject {
public:
    LettersTab(Shell& w, MembersPanel& m);
    QCheckBox *CheckBox296, *CheckBox445;   // "Membership Card", "Include welcome letter"
    void PrintMembClick();

private:
    Shell& w;
    MembersPanel& m;
    bool welcomeLetter(const printout::Record& r);
};
