#pragma once
// Vehicle bookings (panel "vehbook", Funerals > Vehicle Bookings) and the
// daily odometer checks (panel "vehcheckkm", Funerals > Vehicle Km).
#include <QtWidgets/QFrame>
#include <memory>

#include "fleet/Checks.h"
#include "platform/db/Db.h"

class Shell;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
namespace ui { class StringGrid; }

class VehBookPanel : public QFrame {
public:
    explicit VehBookPanel(Shell& w);
    ~VehBookPanel() override;

    QDateEdit* dt29;
    std::unique_ptr<ui::StringGrid> sg14;
    QPushButton *Button173, *Button172;
    QFrame* Panel82;
    QComboBox *ComboBox73, *ComboBox74, *ComboBox75;
    QDateEdit* dt26;
    QPushButton *Button174, *Button175;
    QFrame* Panel83;
    QLabel* Label1541;
    QPushButton *Button176, *Button177;

    void VehicleBooking1Click();
    void dt29Change();
    void Button173Click();
    void Button174Click();
    void Button175Click();
    void sg14SelectCell(int col, int row);
    void Button176Click();
    void Button177Click();
    void Button172Click();

private:
    Shell& w;
    fleet::NewRows added_;   // a booking whose outcome stayed unknown
    void listDay();   // the chosen day's bookings
};

namespace fleet::vehkm {
inline const QString kNoRight = QStringLiteral("You may not delete bookings: the right \"Manual trips\" is not granted.");
// The vehicles in use without a reading since 00:01 today; one query.
QStringList unchecked(db::Connection& c, const QDate& today);
}

class VehKmPanel : public QFrame {
public:
    explicit VehKmPanel(Shell& w);
    QComboBox* ComboBox205;
    QLineEdit* Edit649;
    QPushButton *Button470, *Button483;
    void VehicleKm1Click();
    void Button470Click();
    void Button483Click();

private:
    Shell& w;
    fleet::NewRows added_;   // a reading whose outcome stayed unknown
    bool mayCheck();   // Workshop, Head Office or the administrator, asked at each click
};
