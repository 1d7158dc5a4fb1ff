#pragma once
// Members > Tele-Sales (Telesales): the agent's call screen. It checks the
// number phoned against the numbers called before and the prospect's
// identity number against members and dependants, shows the checklist and
// the payment details, and records the call into a wave file on the
// workstation. It stores nothing in the database.
#include <QtWidgets/QFrame>
#include <array>
#include <memory>

class Shell;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
namespace sound { class Recorder; }

class TelesalesPanel : public QFrame {
public:
    explicit TelesalesPanel(Shell& w);
    ~TelesalesPanel() override;

    QLineEdit* Edit357;                 // "Number Phoned :"
    QLabel* Label1586;
    QLineEdit *Edit365, *Edit366;       // "Surname :", "First Name :"
    QLineEdit* Edit367;                 // "ID Nr :"
    QLabel* Label1592;
    QCheckBox* CheckBox356;             // "I want a policy"
    QLineEdit *Edit358, *Edit359, *Edit360;             // Telephone Home, Work, Cell Phone
    QLineEdit *Edit361, *Edit362, *Edit363, *Edit364;   // Care Off, Postal Add, Town, Code
    QComboBox* ComboBox81;              // "Payment Method :"
    QPushButton* Button190;             // "Details"
    struct DependantRow {
        QLineEdit *sur, *name, *id, *relation;
    };
    std::array<DependantRow, 8> dependants{};
    std::array<QCheckBox*, 12> checklist{};   // CheckBox357 ... CheckBox368
    QLabel *Label1606, *Label1607;      // the recording's state, and its file (hidden)
    QPushButton *BitBtn26, *BitBtn27;   // "Start Record", "Stop Record"
    QPushButton *Button188, *Button189; // "Save" (not in use), "Cancel"

    QFrame* Panel91;                    // "Payment Method Details"
    std::array<QLabel*, 7> detailCaptions{};   // two drop-downs, four edits, the start date
    QComboBox *ComboBox82, *ComboBox83;
    QLineEdit *Edit368, *Edit369, *Edit370, *Edit371;   // the last: the day to deduct
    QDateEdit* dt1;
    QPushButton* Button191;             // "OK"

    void eleSales1Click();
    void Edit357Change();
    void Edit367Change();
    void CheckBox357Exit();
    void Button190Click();
    void Button191Click();
    void Button189Click();
    void BitBtn26Click();
    void BitBtn27Click();

private:
    Shell& w;
    std::unique_ptr<sound::Recorder> recorder_;
};
