#pragma once
// "Debit Order / Stop Order cut off dates": the nine debit-order runs of this
// month and the next two, and the stop-order cut-offs of this month and the
// next four, each with its date.
#include <QtCore/QDate>
#include <QtWidgets/QFrame>
#include <array>

#include "shared/Edits.h"
#include "shared/SaveHold.h"

class Shell;
class QDateEdit;
class QLabel;
class QPushButton;

class CutOffPanel : public QFrame {
public:
    explicit CutOffPanel(Shell& w);

    // In screen order: Label2815..2819, 2840..2843 with dt401..405, dt411..414.
    std::array<QLabel*, 9> debitLabels{};
    std::array<QDateEdit*, 9> debitDates{};
    // Label2820..2824 with dt406..410.
    std::array<QLabel*, 5> stopLabels{};
    std::array<QDateEdit*, 5> stopDates{};
    QPushButton *Button652, *Button653, *Button654;   // "Update" debit, "Update" stop, "Close"

    void Stopdebitorderdates1Click();
    void Button652Click();
    void Button653Click();
    void Button654Click();

private:
    Shell& w;
    QDate opened_;   // the day the rows shown belong to
    SaveHold debitHold_, stopHold_;   // a save whose outcome stayed unknown
    edits::Memory debitMemory_, stopMemory_;   // the dates the pickers were filled from
    // One half's Update: only its changed dates, told when another save changed one meanwhile.
    void update(SaveHold& hold, edits::Memory& m, bool debit);
};
