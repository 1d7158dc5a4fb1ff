#pragma once
// Membership-card requests and document requests on screen: the request
// panels of the member's Home tab with their receipts and slips, and head
// office's list of document requests.
#include <QtWidgets/QFrame>
#include <memory>

class MembersPanel;
class Shell;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
namespace ui { class StringGrid; }

// "Request New Membership Card" (NewCard) over the Home tab.
class CardRequestPanel : public QFrame {
public:
    CardRequestPanel(Shell& w, MembersPanel& m);
    ~CardRequestPanel() override;

    QLabel* NumberCards;
    std::unique_ptr<ui::StringGrid> st4;
    QLabel *Label510, *Label511, *Label512, *Label513;
    QPushButton *NoPay, *CardPay, *CancelCard;
    QFrame* Confirmed;
    QPushButton* CloseReq;
    QFrame* RecCard;
    QLineEdit* CardAmount;
    QPushButton *Button26, *Button25;

    void ReqCardClick();
    void NoPayClick();
    void CardPayClick();
    void Button26Click();
    void Button25Click();
    void CancelCardClick();
    void CloseReqClick();

private:
    Shell& w;
    MembersPanel& m;
};

// "Request Policy Docs" on the Home tab and its panel Panel93.
class DocRequestTab {
public:
    DocRequestTab(Shell& w, MembersPanel& m);
    QPushButton* Button199;
    QLineEdit* Edit402;
    QPushButton *Button200, *Button201;

    void Button199Click();
    void Button200Click();
    void Button201Click();

private:
    Shell& w;
    MembersPanel& m;
};

// "Document Request" (Panel94): head office marks requests sent.
class DocRequestsPanel : public QFrame {
public:
    explicit DocRequestsPanel(Shell& w);
    ~DocRequestsPanel() override;

    QRadioButton *RadioButton13, *RadioButton14;   // "Waiting", "Completed"
    std::unique_ptr<ui::StringGrid> sg9;
    QPushButton* Button202;
    QFrame* Panel95 = nullptr;
    QLabel* Label1626;
    QPushButton *Button203, *Button204;

    void DocumentRequests1Click();   // Members > Document Requests
    void RadioButton13Click();
    void RadioButton14Click();
    void sg9SelectCell(int col, int row);
    void Button203Click();
    void Button204Click();
    void Button202Click();

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    Shell& w;
    void fill();
};
