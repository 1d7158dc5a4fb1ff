#pragma once
// The car wash (panel "carwash", Funerals > Wash Vehicle) with the polish
// confirmation, and the vehicle record's Wash and Fuel tabs with the fuel
// notes (Panel161).
#include <QtCore/QDateTime>
#include <QtWidgets/QFrame>
#include <memory>
#include <optional>

#include "platform/db/Db.h"
#include "fleet/Checks.h"
#include "shared/SaveHold.h"

class Shell;
class StockApi;
class VehiclePan;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTimeEdit;
struct Session;
namespace ui { class StringGrid; }

namespace fleet::wash {

// An amount of liquid: empty is none, otherwise a whole number; none when
// it is not ("2.5" is no 25).
std::optional<int> amount(const QString& typed);
struct Wash {
    QString vehreg, reason, vehkm, param, silam, intclean, vacu, preinsp, posinsp;
    QDateTime washdate;
    bool polish = false;
    int washam = 0, polam = 0;
};
// The wash row, its stock taken out at the user's branch (with movement
// rows) and the odometer by the vehicle record's rule, in one transaction;
// a missing stock row or a reading the rule refuses refuses the whole wash. A first attempt (no reason) stores nothing when the
// vehicle was washed that day already (`second`).
struct Recorded {
    bool second = false;
    QString refusal;
};
Recorded record(db::Connection& c, const Session& s, StockApi& stock, const Wash& w, bool firstAttempt);

// The fuel tab's rows: date, driver, litres, start km, end km, economy.
struct FuelRow {
    QString date, driver, litres, startKm, endKm, econ;
};
QString litres(QString typed);
// Kilometres per litre, hundredths: "10.00"; empty when not computable.
QString economy(const QString& endKm, const QString& nextStartKm, const QString& nextLitres);
std::vector<FuelRow> fuel(db::Connection& c, const QString& vehreg);

inline const QString kNotRecorded = QStringLiteral(" The wash was not recorded.");
inline const QString kWholeWash = QStringLiteral("The amount of washing liquid must be a whole number.");
inline const QString kWholePolish = QStringLiteral("The amount of polish must be a whole number.");

}  // namespace fleet::wash

class WashPanel : public QFrame {
public:
    explicit WashPanel(Shell& w);
    ~WashPanel() override;

    QComboBox* ComboBox153;
    QDateEdit* dt110;
    QTimeEdit* dt135;
    QLineEdit *Edit534, *Edit533, *Edit679, *Edit678, *Edit682, *Edit683, *Edit684, *Edit685;
    QLabel* Label1970;
    QCheckBox* CheckBox495;
    QComboBox *ComboBox216, *ComboBox217;
    QPushButton *Button340, *Button480, *Button341;
    QFrame* Panel152;
    std::unique_ptr<ui::StringGrid> StringGrid15;
    QPushButton* Button481;

    void Wash1Click();
    void Button340Click();
    void Button341Click();
    void Button480Click();
    void StringGrid15SelectCell(int col, int row);
    void Button481Click();

private:
    Shell& w;
    fleet::NewRows hold_;   // a wash whose outcome stayed unknown
};

// The Wash and Fuel tabs of the vehicle record and the fuel notes.
class FuelTabs : public QFrame {
public:
    FuelTabs(Shell& w, VehiclePan& v);
    ~FuelTabs() override;
    QWidget *TabSheet27, *FuelTab;
    std::unique_ptr<ui::StringGrid> sg46, sg102;
    QPushButton *Button339, *Button510;
    // this frame is Panel161
    QPlainTextEdit* Memo25;
    QPushButton *Button512, *Button511;

    void TabSheet27Enter();
    void TabSheet26Enter();
    void listWashes();   // once per vehicle shown, unless marked stale
    void Button510Click();
    void Button512Click();
    void Button511Click();

private:
    Shell& w;
    VehiclePan& v;
    QString washFor_, fuelFor_;   // the vehicle each tab was filled for
    fleet::RowEditor notes_;      // the vehicle whose notes the panel shows
    QString vehicle_;             // its registration
};
