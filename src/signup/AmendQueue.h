#pragma once
// Head office's amendment queue: "Requested Policy Changes" (HeadChange) lists
// the requests by status, vote stage or waiting list; "Member Request Policy
// Change" (DepenChange) shows one with the member's current and the branch's
// confirmed contact details, and takes the three votes, the third Accept
// applying the change, then the contact-details step.
#include <QtWidgets/QFrame>
#include <array>
#include <memory>

#include "shared/Edits.h"

class Shell;
class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QComboBox;
namespace ui { class StringGrid; }

class AmendQueuePanel : public QFrame {
public:
    explicit AmendQueuePanel(Shell& w);
    ~AmendQueuePanel() override;

    QCheckBox *CheckBox7, *CheckBox8, *CheckBox9;
    QComboBox* ComboBox263;
    QPushButton *Button48, *Button49;
    std::unique_ptr<ui::StringGrid> Changes;
    QLabel *RejectedBy, *RejectedByValue, *RejectReason, *RejectReasonValue;

    void PolicyChanges1Click();
    void Button49Click();
    void ComboBox263Change();
    void CheckBoxClick(QCheckBox* box);
    void Button48Click();
    void ChangesSelectCell(int col, int row);

private:
    Shell& w;
    void fill();
};

class AmendDetailPanel : public QFrame {
public:
    explicit AmendDetailPanel(Shell& w);

    QLabel *ChangeHeading, *MemberNr, *MemberName, *MemberId;
    std::array<QLabel*, 7> rowCaption{}, rowValue{};
    QLabel* DateCaption;
    QDateEdit* ChangeDate;
    std::array<QLineEdit*, 7> current{};   // Address 1 … 4, Tel H, Tel W, Cell on file
    std::array<QLabel*, 7> supplied{};     // as confirmed at the branch
    QLabel *CurrentPayment, *ExtraPolicies, *UserLine, *DetailMessage;
    QPlainTextEdit* Comments;
    std::array<QLabel*, 3> voteResult{}, voteDate{};
    std::array<QLabel*, 3> voteWhy{};   // why an open vote is not this operator's to cast
    std::array<QLineEdit*, 3> voteRef{};
    std::array<QPushButton*, 3> accept{}, reject{};   // Button538/539, 540/541, 542/543
    QLabel* ContactLine;
    QPushButton *Button536, *Button537, *Button544, *CloseDepen;

    QString CChange, cbranch;   // the request shown and its branch

    // Shows the request; false when there is none with that number.
    bool showRequest(qlonglong tranid);
    void vote(int n, bool accepted);
    void Button536Click();
    void Button537Click();
    void Button544Click();
    void CloseDepenClick();

private:
    Shell& w;
    void contactStep(bool update);
    void prepareLetter(const QString& lidno);
    int code_ = 0;
    bool older_ = false;
    edits::Memory notes_;   // what the notes were filled from
};
