#pragma once
// Members > Membership Cards (CardPrint): the queue of requested cards and
// printing one side of a member's card on the card printer; Members > Print
// Rep Card (printrepcard): the representative's card.
#include <QtWidgets/QFrame>
#include <memory>

#include "shared/Printing.h"

class Shell;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
namespace ui { class StringGrid; }

class CardPrintPanel : public QFrame {
public:
    explicit CardPrintPanel(Shell& w);
    ~CardPrintPanel() override;

    std::unique_ptr<ui::StringGrid> CardGrid;
    QLabel* Label507;
    QPushButton *RefreshCard, *Button30, *CardClose;
    QGroupBox* GroupBox21;             // "Print One Card"
    QLineEdit* Onecard;
    QCheckBox *PrintFront, *PrintBack;
    QPushButton* PrintOne;
    QLabel* Label788;                  // "Status not active !"
    QLabel* CardPrinted;               // which side of whose card was printed where
    QGroupBox* GroupBox22;             // "Print Multiple Cards": shown, not in use
    QLineEdit *CardFrom, *CardTo;
    QCheckBox *PaperCards, *PlasticCards, *RangeFront, *RangeBack;
    QPushButton* PrintMulti;

    void Mem1Click();
    void RefreshCardClick();
    void Button30Click();
    void PrintFrontClick();
    void PrintBackClick();
    void PrintOneClick();
    void CardCloseClick();

    // The login forgets the printer the panel would restore.
    void loginCompleted();

private:
    Shell& w;
    printing::Choice previous_;        // the printer current before the panel chose the card printer
    QString chosen_;                   // the card printer the panel made current
    void fillGrid();
};

class RepCardPanel : public QFrame {
public:
    explicit RepCardPanel(Shell& w);

    QLineEdit *Edit300, *Edit301, *Edit302;        // Name, Id No, Photo
    QPushButton *Button117, *Button118, *Button119;   // "??", "Close", "Print"
    QCheckBox *CheckBox80, *CheckBox81, *CheckBox82;  // "Card Front", "Card Back", "Under Supervision"

    QString installFax;                // the install row's fax, as the welcome panel shows it

    void PrintRepCard1Click();
    void Button117Click();
    void Button118Click();
    void Button119Click();

private:
    Shell& w;
};
