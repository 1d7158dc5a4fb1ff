#pragma once
// The tracked vehicle's kilometres of a saved arrangement: per leg the two
// odometer readings, the departure and arrival times and whether the leg
// was captured, with the home, church and grave coordinates.
#include <QtCore/QString>
#include <array>

#include "shared/Edits.h"

class Shell;
class ViewArrange;
class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimeEdit;
namespace db { class Row; }

namespace funerals::tracked {

// A home coordinate's whole degrees outside 17 to 31 is not in the country;
// nullopt-like -1 when the text starts with no digit (nothing is said).
int outside(const QString& coordinate);   // 1 outside, 0 inside, -1 no judgement

}  // namespace funerals::tracked

class FunTrackedKm {
public:
    FunTrackedKm(Shell& w, ViewArrange& v);

    struct Leg {
        QLineEdit *odo1, *odo2;
        QDateEdit* date;        // the row's own date, or the shared one
        QTimeEdit *left, *arrived;
        QCheckBox* filled;
    };
    std::array<Leg, 9> legs;
    QDateEdit *DateTimePicker4, *DateTimePicker8, *DateTimePicker12, *DateTimePicker15;
    QLineEdit *Edit585, *Edit592, *Edit593, *Edit594;
    QPushButton *Button218, *Button219;

    void Button217Click();
    void Button218Click();
    void Button219Click();
    void Edit336Change();
    void Edit337Change();
    // The reopening's part: the row's readings, times, flags and coordinates.
    void reopened(const db::Row& row);

private:
    Shell& w;
    ViewArrange& v;
    void check(QLineEdit* e, QLabel* warning);
    // The panel's values by column, every leg's whether ticked or not.
    edits::Values values() const;
    edits::Memory memory_;   // what the panel was filled from
};
