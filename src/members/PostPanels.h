#pragma once
// Post held at branches on screen: the open member's waiting items and their
// hand-over (Home tab), head office's Send Post with the return and scan
// marks, the move prompt of the Receipts tab, the branch list and the lookup.
#include <QtCore/QObject>
#include <QtWidgets/QFrame>
#include <array>
#include <functional>
#include <memory>

#include "members/Api.h"

class MembersPanel;
class Shell;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
namespace ui { class StringGrid; }

// The controls of the member panel's Panel48, Panel12, Panel47 and the
// Receipts tab's Panel134 and Panel135.
class MemberPost : public QObject, public PostApi {
public:
    MemberPost(Shell& w, MembersPanel& m);
    ~MemberPost() override;

    // Panel48 "Client Post": the first five waiting items.
    std::array<QLabel*, 5> itemLabels;   // Label1274 ... Label1278
    QPushButton* ClosePostRec;
    // Panel12: the item given to the client, and who took it.
    QLabel* Label2019;
    QLineEdit *Edit770, *Edit771, *Edit772, *Edit773, *Edit774, *Edit775, *Edit776;
    QPushButton *Button369, *Button370;
    // Panel47 "Post Send" and its Panel85 "Receive Back Post".
    std::unique_ptr<ui::StringGrid> sg29;
    QPushButton *OkLetSend, *CanLetSend;
    QFrame* Panel85;
    QLabel *Label1554, *Label1555, *Label1556;
    QPushButton *Button181, *Button180;
    // The move prompt on the Receipts tab.
    QPushButton *Button432, *Button431;

    void Label1269Click();
    void ItemLabelClick(int index);   // Label1274Click ... Label1278Click
    void Button369Click();
    void Button370Click();
    void ClosePostRecClick();
    void SendPostNwClick();
    void OkLetSendClick();
    void CanLetSendClick();
    void sg29SelectCell(int col, int row);
    void Button181Click();
    void Button180Click();
    void Button432Click();
    void Button431Click();
    // The Receipts tab entered: the move prompt or the reminder.
    void offerMove();

    void setPostSigning(std::function<void(const PostHandOver&)> sign) override { signing_ = std::move(sign); }
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    Shell& w;
    MembersPanel& m;
    std::function<void(const PostHandOver&)> signing_;
    QString offered_;   // the member the move prompt was offered for in this opening

    void buildWaiting();
    void buildHandOver();
    void buildSend();
    void buildMove();
    void fillHistory();
    bool complete(const PostHandOver& h, const QByteArray& pdf);
    void answerMove(bool move);
};

// "Post At This Branch" (postbook): the items waiting at a branch.
class PostBookPanel : public QFrame {
public:
    explicit PostBookPanel(Shell& w);
    ~PostBookPanel() override;
    std::unique_ptr<ui::StringGrid> sg49;
    QComboBox* ComboBox157;
    QPushButton* Button374 = nullptr;

    void PostatBranch1Click();   // Tasks > Post at Branch
    void ComboBox157Change();
    void Button374Click();

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    Shell& w;
    void list(const QString& branch);
};

// "Post Lookup" (postlook): an item found by its reference.
class PostLookPanel : public QFrame {
public:
    explicit PostLookPanel(Shell& w);
    QLineEdit* Edit403;
    QLabel *Label1630, *Label1632, *Label1634;   // member, what, date sent
    QPushButton *Button206, *Button205;

    void PostLookup1Click();   // Members > Post Lookup
    void Button206Click();
    void Button205Click();

private:
    Shell& w;
};
