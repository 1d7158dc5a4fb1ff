#pragma once
// The policy history over the member panel (ClientHist): "View History"
// lists the open member's movements; "Print" prints them; a user with the
// "Del Pol Hist" right removes a wrong entry into histrem.
#include <QtCore/QObject>
#include <memory>

class Shell;
class MembersPanel;
class QFrame;
class QPushButton;
namespace ui { class StringGrid; }

class MemberHistory : public QObject {
public:
    MemberHistory(Shell& w, MembersPanel& m);
    ~MemberHistory() override;

    std::unique_ptr<ui::StringGrid> HistGrid;
    QPushButton *PrintHist, *CloseHist;
    QFrame* Panel8;                    // "Remove this entry ?"
    QPushButton *OKRemHist, *CanRemHist;

    void Button20Click();
    void CloseHistClick();
    void PrintHistClick();
    void HistGridSelectCell(int col, int row);
    void OKRemHistClick();
    void CanRemHistClick();

private:
    Shell& w;
    MembersPanel& m;
};
