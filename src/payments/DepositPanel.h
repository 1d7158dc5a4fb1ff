#pragma once
// The banking screen: the branch deposits waiting or completed, a new deposit
// with what came in since the last one, its confirmation, notes and scanned
// slips, and head office's bank books.
#include <QtWidgets/QFrame>
#include <functional>
#include <memory>

#include "payments/Deposit.h"
#include "shared/SaveHold.h"

class Shell;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
namespace ui { class StringGrid; }

class DepositPanel : public QFrame {
public:
    explicit DepositPanel(Shell& w);
    ~DepositPanel() override;

    // --- Banking: the list ---
    std::unique_ptr<ui::StringGrid> StringGrid16;
    QRadioButton *RadioButton20, *RadioButton21;   // "Waiting", "Completed"
    QPushButton *Button626, *Button635, *Button625;  // "New", "Bank Books", "Close"
    QLabel* Label2734;                               // the open deposit's Ref, "0" for a new one

    // --- Panel181: a deposit ---
    QFrame* Panel181;
    QLineEdit *Edit777, *Edit778;                    // first and last receipt
    QPushButton* Button629;                          // "Next"
    QLabel* Label2728;                               // the receipt check's message
    QLineEdit *Edit779, *Edit780, *Edit781, *Edit799;   // funeral receipts, new members, cards, amendments
    QLabel *Label2722, *Label2723, *Label2724, *Label2725, *Label2785, *Label2726;   // totals
    QLabel *Label2729, *Label2730, *Label2731, *Label2786, *Label2744;   // hidden: last tranids, slips left
    QComboBox* ComboBox309;                          // status
    QLabel* Label2735;                               // confirmation
    QComboBox* ComboBox311;                          // bank name
    QPlainTextEdit *Memo33, *Memo34;                 // notes, new note
    QPushButton *Button630, *Button631, *Button628, *Button627;   // notes, images, OK, Cancel
    QLabel *StatusCaption, *NotesCaption;

    // --- Panel182: the scanned slips ---
    QFrame* Panel182;
    QLabel *Label2740, *Label2741, *Label2742;       // entries
    QLabel *Label2737, *Label2738, *Label2739;       // their tranids (hidden)
    QLineEdit* Edit783;
    QPushButton *Button632, *Button633, *Button634;  // "?", "Upload", "Close"

    // --- Panel183: bank books ---
    QFrame* Panel183;
    QComboBox* ComboBox310;
    QLineEdit* Edit784;
    QPushButton *Button637, *Button638, *Button636;  // "New Book", "Update", "Close"

    void Banking1Click();
    void RadioButton20Click();
    void RadioButton21Click();
    void Button626Click();
    void Button629Click();
    void Edit778Change();
    void Button628Click();
    void Button627Click();
    void Button625Click();
    void StringGrid16SelectCell(int col, int row);
    void Button630Click();
    void Button631Click();
    void Button632Click();
    void Button633Click();
    void Button634Click();
    void Label2740Click();
    void Label2741Click();
    void Label2742Click();
    void Button635Click();
    void Button637Click();
    void Button638Click();
    void Button636Click();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    Shell& w;
    deposits::Gathered seen_;   // what the new deposit shows
    SaveHold hold_;             // a deposit whose outcome stayed unknown
    SaveHold bookHold_;         // a bank book's save whose outcome stayed unknown

    void buildList();
    void buildDeposit();
    void buildImages();
    void buildBooks();
    void fillList(bool completed);
    // A bank book's save, held when its outcome stayed unknown; false when it did not stand (told).
    bool bookSaved(const QString& branch, const std::function<deposits::Refusal()>& save);
    void showTotals(qlonglong premiumRands);
    void showSlip(QLabel* tranid);
    qlonglong ref() const;
};
