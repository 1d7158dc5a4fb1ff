#pragma once
// Repatriation transport on the vehicle register: the planning dialog
// NewRepatTrip, the "New Trip" button, the status list in ScGrid with its
// group "Repatriation", and the two printouts.
#include <QtWidgets/QFrame>
#include <array>

#include "fleet/Checks.h"

class Shell;
class VehiclePan;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QDateTimeEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

class RepatTrans : public QFrame {
public:
    RepatTrans(Shell& w, VehiclePan& p);

    // on the vehicle panel
    QPushButton* Button53;
    QGroupBox* GroupBox16;
    QRadioButton *Rad1, *Rad2, *Rad3;
    QPushButton* Button54;
    // the dialog
    QLineEdit *Edit123, *Edit124, *Edit125, *Edit126, *Edit127, *Edit128, *Edit129;
    QDateTimeEdit* ColDate;
    std::array<QLineEdit*, 7> km{};   // Edit130 ... Edit136
    QLabel* Label814;
    QCheckBox *CheckBox12, *CheckBox13, *CheckBox14;
    std::array<QFrame*, 3> accom{};   // Accom1 ... Accom3
    std::array<QDateEdit*, 3> stay{};  // Stay1 ... Stay3
    // per stay: town, name, address, contact, cost (Edit108 ... Edit122)
    std::array<std::array<QLineEdit*, 5>, 3> stayText{};
    QComboBox* ComboBox19;
    QPushButton *OkTransport, *CanTransport, *Button58, *Button59;

    bool NewTrip = true;
    qlonglong ThisTrip = 0;

    void Button53Click();
    void overnightClick(int i);   // CheckBox12Click ... CheckBox14Click
    void Button55Click(qlonglong claim);
    void OkTransportClick();
    void CanTransportClick();
    void Button54Click();
    void ScGridSelectCell(int col, int row);
    void Button58Click();
    void Button59Click();

private:
    Shell& w;
    VehiclePan& p_;
    void emptyBoxes();
    bool load(const class QString& where, qlonglong key);   // false: no such trip
    void total();
    void refreshList();   // after a save, when the list shows
    fleet::RowEditor trip_;    // the stored trip the dialog shows
    fleet::NewRows newTrip_;   // a new trip whose outcome stayed unknown
    QString claimShown_;       // its claim number as loaded
    edits::Values tripForm() const;
    void noTrip();             // the dialog shows no stored trip whole
};

namespace fleet {
// The claim screen's "Trip" for the claim with this key.
void repatTripFor(VehiclePan& p, qlonglong claim);
}
