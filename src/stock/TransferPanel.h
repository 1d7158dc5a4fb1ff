#pragma once
// The stock transfer requests ("Management Stock Transfer"): a filtered list
// of requests and, over it, the detail of a new or an existing request with
// its assignments, comment history and the coffin-inspection panel of the
// dispatch and receipt sign-offs.
#include <QtWidgets/QFrame>
#include <array>
#include <memory>

#include "shared/SaveHold.h"
#include "stock/Transfers.h"

class Shell;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTimeEdit;
namespace ui { class StringGrid; }

class StockTransPanel : public QFrame {
public:
    explicit StockTransPanel(Shell& w);
    ~StockTransPanel() override;

    // --- the list ---
    QLabel *Title, *ListMsg;
    QComboBox *ComboBox248, *ComboBox249;       // branch and status filters
    std::unique_ptr<ui::StringGrid> sg60;
    QPushButton *Button558, *Button557;         // "New", "Close"

    // --- the detail ---
    QFrame* TransDetail;
    QLabel *DetailTitle, *CreatedLine, *FromOnHand, *ToOnHand, *DetailMsg;
    QComboBox *ComboBox251, *TransTo, *ComboBox250;   // from where, to where, what to transfer
    QLineEdit* TransQuantity;
    QDateEdit* BeforeDate;
    QTimeEdit* BeforeTime;
    QComboBox* TransType;
    QPlainTextEdit *TransHistory, *TransNote;
    QPushButton *Button561, *Button560, *Button559;   // "Update Comments", "Save", "Cancel"
    // Shown for an existing request only, with their captions.
    QLabel *ItemCaption, *ItemLine, *DriverCaption, *VehicleCaption, *DepartCaption, *WorkLine;
    QComboBox *TransItem, *TransDriver, *TransVehicle;
    QDateEdit* DepartDate;
    QTimeEdit* DepartTime;
    QPushButton *Button562, *Button563, *Button566;   // dispatch and receipt inspections, "Cancel Transfer"

    // --- Panel167: the coffin inspection ---
    QFrame* Panel167;
    QLabel *InspectTitle, *InspectLine1, *StockLine, *InspectLine2, *CompletedLine, *InspectMsg;
    std::array<QCheckBox*, 7> Checks{};         // CheckBox527 to CheckBox533
    QLineEdit* Edit752;
    QPushButton *Button565, *Button564;         // "Save", "Close"

    void StockTransfer1Click();
    void ComboBox248Change();
    void Button558Click();
    void ComboBox251Exit();
    void ComboBox250Change();
    void Button560Click();
    void Button561Click();
    void sg60SelectCell(int col, int row);
    void Button566Click();
    void Button559Click();
    void Button557Click();

    void Button562Click();
    void Button563Click();
    void Button565Click();
    void Button564Click();

    // The open request's key (0: a new one), and the step the inspection panel shows.
    qlonglong reference() const { return ref_; }
    stock::transfers::Step step() const { return step_; }

private:
    Shell& w;
    qlonglong ref_ = 0;
    QString storedItem_, storedDriver_, storedVehicle_;
    stock::transfers::Step step_ = stock::transfers::Step::Dispatch;
    // A save whose outcome stayed unknown is looked up at its next press.
    SaveHold createHold_, assignHold_, commentHold_, cancelHold_, signHold_;

    void buildList();
    void buildDetail();
    void buildInspection();
    void showExisting(bool shown);
    // The list as its branch and status choose it.
    void readList();
    void say(QLabel* l, const QString& text, bool refusal = true);
    void openStep(stock::transfers::Step step);
};
