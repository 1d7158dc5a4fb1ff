#pragma once
// The stocktake panel: nineteen rows of a coffin description and its count
// field, "Update" and "Close"; in trial mode three red "DEMO !" labels show.
#include <QtWidgets/QFrame>
#include <array>

#include "shared/SaveHold.h"

class Shell;
class QLabel;
class QLineEdit;
class QPushButton;
namespace stock::stocktake { struct Listing; }

class StocktakePanel : public QFrame {
public:
    explicit StocktakePanel(Shell& w);

    QLabel *Title, *Heading1, *Heading2;
    std::array<QLineEdit*, 19> Counts{};       // Edit471, then Edit605 to Edit622
    std::array<QLabel*, 19> Descriptions{};    // the description of each row
    std::array<QLabel*, 3> DemoMarks{};        // "DEMO !"
    QPushButton *Button419, *Button418;        // "Update", "Close"

    void Stocktake1Click();       // real mode
    void StocktakeDemo1Click();   // trial mode
    void Button419Click();
    void Button418Click();
    // Leaving a count field (row from 0): anything but digits empties it.
    void countExit(int row);

    bool trial() const { return trial_; }

private:
    Shell& w;
    bool trial_ = false;
    // Counts whose outcome stayed unknown stay entered, and are looked up
    // at the next Update before they are recorded again.
    SaveHold hold_;
    void openIn(bool trial);
    void showList(const stock::stocktake::Listing& l);
};
