#pragma once
// The trip panel tripauth ("Vehicle movement"): the open-trip and recent-trip
// lists, the trip form Panel60, the vigil list and confirmation, driver km,
// the trip reports and the passenger check.
#include <QtWidgets/QFrame>
#include <array>
#include <memory>

#include "fleet/Checks.h"
#include "shared/Edits.h"
#include "shared/SaveHold.h"

class Shell;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTimeEdit;
namespace ui { class StringGrid; }
namespace fleet::trips { struct Form; }

class TripAuth : public QFrame {
public:
    explicit TripAuth(Shell& w);
    ~TripAuth() override;

    // --- the panel ---
    QLabel* Label1370;   // "Trips Not Completed "
    std::unique_ptr<ui::StringGrid> sg34, sg35;
    QComboBox* ComboBox204;
    QPushButton *Button103, *Button114, *Button182, *Button343, *Button596, *Button106, *Button133, *Button102;

    // --- the trip form ---
    QFrame* Panel60;
    QComboBox *ComboBox52, *ComboBox53, *ComboBox200, *ComboBox54, *ComboBox149, *ComboBox111;
    QLineEdit *Edit293, *Edit294, *Edit503, *Edit536, *Edit580, *Edit688, *Edit686, *Edit687;
    QLineEdit *Edit297, *Edit298, *Edit299;
    std::array<QLineEdit*, 9> pass{};   // Edit311 ... Edit319
    QDateEdit *DT33, *dt34;
    QTimeEdit *dt331, *dt341;
    QLabel *Label2286, *Label2287, *Label1777, *Label2399, *Label2276, *Label2277, *Label2278;
    QPlainTextEdit* RichEdit13;
    QCheckBox *CheckBox78, *CheckBox281, *CheckBox372, *CheckBox282, *CheckBox283, *CheckBox284, *CheckBox505;
    QGroupBox *GroupDeceased, *GroupPassengers;
    QPushButton *Button104, *Button105, *Button113, *Button257, *Button345;
    // The form's own state: its mode ("100" new trip, "010" a stored trip,
    // empty before either) and the stored trip on show.
    QString trips;
    qlonglong Label1373 = 0;

    // --- vigil ---
    QFrame *Panel136, *Panel137;
    std::unique_ptr<ui::StringGrid> sg111;
    QCheckBox *CheckBox460, *CheckBox461;
    QPlainTextEdit* Memo6;
    QLabel *Label2219, *Label2220;
    qlonglong Label1977 = 0;
    QPushButton *Button344, *Button346, *Button347;
    // --- driver km ---
    QFrame* Panel175;
    std::unique_ptr<ui::StringGrid> sg118;
    QPushButton* Button597;
    // --- reports ---
    QFrame* Panel61;
    QComboBox *ComboBox55, *ComboBox56;
    QDateEdit *dt37, *dt38;
    QLabel* Label1379;
    QPushButton *Button107, *Button108;
    // --- passengers ---
    QFrame* Panel100;
    std::unique_ptr<ui::StringGrid> sg110;
    QPushButton* Button136;

    // --- handlers ---
    void ripAuth1Click();
    void Button102Click();
    void Button103Click();
    void ComboBox54Change();
    void passengerChange(int line);   // Edit311Change ... Edit318Change
    void legClick(QCheckBox* box);    // CheckBox281Click ... CheckBox284Click
    void Edit298Exit();
    void Edit536Exit();
    void Button105Click();
    void sg34SelectCell(int col, int row);
    void Button104Click();
    void Button113Click();
    void CheckBox505Click();
    void Button257Click();
    void Button343Click();
    void Button344Click();
    void sg111SelectCell(int col, int row);
    void Button345Click();
    void Button346Click();
    void Button347Click();
    void Button596Click();
    void Button597Click();
    void Button106Click();
    void Button107Click();
    void Button108Click();
    void Button182Click(bool fromFilter = false);
    void sg35SelectCell(int col, int row);
    void Button133Click();
    void sg110SelectCell(int col, int row);
    void Button136Click();

private:
    Shell& w;
    fleet::NewRows hold_;   // a new trip's save whose outcome stayed unknown
    fleet::EditHold edited_;   // the same for a stored trip's save
    edits::Memory filled_;   // what the form was filled from for the trip on show
    bool tagRed_ = false;
    void buildForm();
    void buildViews();
    void emptyForm();
    void fillLists();
    void loadTrip(qlonglong tranid, bool fromVigil);
    void fillOpen();
    void fillRecent();
    // After a save: the lists it changes, a failure said as such.
    void refreshLists(const QString& saved);
    fleet::trips::Form form() const;
    void setRedLine(const QString& text);
    void showFuelFields(bool shown, bool second);
    void showStone(bool shown);
};
