#pragma once
// The body register (panel "bodyman"): the lists, the grid's row click, the
// record with its six scans, the search, and the panels laid over the grid's
// right half that change bodies (new body, name, policy, branch, transfer).
#include <QtCore/QVector>
#include <QtWidgets/QFrame>
#include <memory>

#include "shared/Edits.h"

class Shell;
class QComboBox;
class QDateTimeEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
namespace ui { class StringGrid; class OverlayGroup; }
namespace mortuary { struct Body; enum class List; }

class BodyMan : public QFrame {
public:
    explicit BodyMan(Shell& w);
    ~BodyMan() override;

    std::unique_ptr<ui::StringGrid> BG1;
    QRadioButton *RadioButton1, *RadioButton2;
    QComboBox* ComboBox40;
    QLabel *Label1078, *BG1More;
    QPushButton *newBod, *Something, *BodPrint, *Button157, *Button379, *Button90;
    QLabel* BodMsg;                // why an action did nothing

    // "Mortuary Information"
    QFrame* Panel14;
    QLabel *Label910, *Label921, *Label922, *Label923, *Label920, *Label930, *Label931, *Label932;
    QLabel *ScanCaption[6], *ScanValue[6];   // Label914..919, Label924..929
    QPushButton *ChBod, *ClBodDet;
    // "Body Details"
    QFrame* Panel15;
    QLabel *Label937, *Label938, *Label939, *Label940;
    QLineEdit *Edit173, *Edit174;
    QPushButton *OkName, *CloseName;
    // "New Body"
    QFrame* Panel16;
    QLineEdit *Edit177, *Edit175, *Edit176;
    QComboBox* ComboBox31;
    QDateTimeEdit* BD1;
    QLabel* Label947;
    QPushButton *OKNewBod, *CanNewBod;
    // "Membership"
    QFrame* Panel17;
    QLabel *Label951, *Label952;
    QLineEdit* Edit178;
    QPushButton *OkBodpol, *canBodpol;
    // "Body Transfer": the branch correction
    QFrame* Panel18;
    QLabel* Label954;
    QComboBox* ComboBox32;
    QPushButton *OkTranBod, *CloseTranBod;
    // "Body Transfer": to a body row at another branch
    QFrame* Panel52;
    QComboBox *ComboBox159, *ComboBox160, *ComboBox161, *ComboBox162;
    QLabel* Label955;              // why a transfer did nothing
    QPushButton *Button381, *Button380;
    // "Body Search"
    QFrame* Panel74;
    QLineEdit *Edit331, *Edit332, *Edit333;
    QLabel* Result[11];            // Label1481..1491
    QLabel *Label1492, *Label1665, *Label1666;
    QPushButton *Button158, *Button159;

    // The key of each grid row's body (by grid row; 0: none).
    QVector<qlonglong> rowIds;

    void BitBtn16Click();
    void RadioButton1Click();
    void RadioButton2Click();
    void combobox40Change();
    void BG1SelectCell(int col, int row);
    void ClBodDetClick();
    void Button90Click();
    void Button157Click();
    void Button158Click();
    void Button159Click();

    void ChBodClick();
    void newBodClick();
    void OKNewBodClick();
    void CanNewBodClick();
    void OkNameClick();
    void CloseNameClick();
    void OkBodpolClick();
    void canBodpolClick();
    void OkTranBodClick();
    void CloseTranBodClick();
    void Button379Click();
    void ComboBox159Change();
    void ComboBox161Change();
    void Button381Click();
    void Button380Click();
    void SomethingClick();
    void BodPrintClick();

    // The body the record, details, membership and branch panels are about
    // (0: none open; their writing buttons are off).
    qlonglong shown = 0;

private:
    Shell& w;
    std::unique_ptr<ui::OverlayGroup> overlays_;
    mortuary::List shownList_;
    // What the details panel was filled from, and the branch the branch
    // panel was opened on.
    edits::Memory details_;
    QString branchSeen_;
    // Closes the panels of the body open; none is open after.
    void closeRecord();
    // False, and why said, when no body is open for `what` ("changed").
    bool bodyOpen(const QString& what);
    void buildList();
    void buildRecord();
    void buildEdits();
    void buildTransfer();
    void buildSearch();
    bool allowed();
    // The panel's message line: red for a refusal, green for work done.
    void say(const QString& text, bool done = false);
    void fill(mortuary::List which, const QString& branch);
    void fillBranchLists();
    void showRecord(int row);
    void setRow(int row, const QStringList& cells, qlonglong id);
    int rowOf(qlonglong id) const;
};
