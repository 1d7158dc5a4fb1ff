#pragma once
// Repatriation claims: the panel RepatClaimPan on the member window, the
// table claimsrepat, and the three-page claim form.
#include <QtWidgets/QFrame>
#include <vector>

#include "shared/Edits.h"

class Shell;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
namespace print { class Canvas; }

class RepatClaimPan : public QFrame {
public:
    explicit RepatClaimPan(Shell& w);

    QLineEdit *Edit70, *Edit71, *Edit72, *Edit73, *Edit9, *Edit74, *Edit75, *Edit76, *Edit77, *Edit78, *Edit79;
    QLineEdit *Edit102, *Edit103, *Edit104, *Edit105, *Edit106, *Edit107;
    QLineEdit *Edit80, *Edit81, *Edit82, *Edit83, *Edit84, *Edit85, *Edit86, *Edit87, *Edit88, *Edit89, *Edit90, *Edit91, *Edit92;
    QLineEdit *Edit93, *Edit94, *Edit95, *Edit96, *Edit97, *Edit98, *Edit99, *Edit100, *Edit101;
    QDateEdit *DateRepat1, *RepatDate2;
    QComboBox* ComboBox18;
    QCheckBox* CheckBox11;
    QLabel *ReceivedDate, *ReceivedTime;
    QPushButton *Button57, *Button55, *SaveRepat, *CanRepatClaim;

    bool NewRepatClaim = false;
    qlonglong CurrRepat = 0;
    QDateTime received;

    void NewRepatClick();
    // Opens the claim `tranid` from the member's claims grid; false when not on file.
    bool openClaim(qlonglong tranid);
    void CheckBox11Click();
    void SaveRepatClick();
    void CanRepatClaimClick();
    void Button57Click();
    // The form's lines as printed: (page, line, text, bold, size).
    struct Line { int page, line; QString text; bool bold; int size; };
    std::vector<Line> formLines() const;

private:
    void emptyFields();
    std::vector<QLineEdit*> family() const;
    // The claim as the panel holds it, by column, as a save writes it.
    edits::Values entered() const;
    edits::Memory memory_;   // what the open claim was filled from
    Shell& w;
};
