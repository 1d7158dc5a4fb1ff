#pragma once
// Operator administration: the list of enabled operators, one operator's
// details and rights, creating and deleting operators, setting a password,
// clearing a logged-on mark, and the holders of the alarm and safe codes.
#include <QtWidgets/QFrame>
#include <vector>

#include "platform/ui/Ui.h"
#include "shared/Edits.h"

class Shell;
class QLabel;
class QLineEdit;
class QPushButton;
class QComboBox;
class QCheckBox;
class QDateEdit;
class QTabWidget;

namespace security {
// The right that guards creating, deleting and changing operators.
inline constexpr int createUsers = 12;
// The right that lets an operator clear another's logged-on mark.
inline constexpr int logOffUsers = 49;
// The rights string of the editor's boxes: "1" ticked, "0" not, in index order.
QString rightsString(const std::vector<bool>& ticked);
// A stored rights string read for the boxes; missing positions read as "0".
std::vector<bool> rightsOf(const QString& stored, int count);
// The login code proposed for a display name: up to its first blank.
QString proposedLogin(const QString& name);
}

class SecurityPanel : public QFrame {
public:
    explicit SecurityPanel(Shell& w);

    ui::StringGrid* UserGrid;
    QLineEdit* Newname;
    QLineEdit* NewLogin;
    QDateEdit* NewDate;
    QComboBox* UBranch;
    QComboBox* ComboBox79;
    QComboBox* ComboBox80;
    QTabWidget* PageControl2;
    QComboBox* ComboBox29;     // branch lock, tab "Misc"
    QLabel* Label268;          // "You must select a branch."
    QPushButton *UserPass, *ReleaseUser, *SaveUser, *ExitUser, *NewUser;
    std::vector<QCheckBox*> rights;   // by rights index

    // UserRel: "Release" and "Password"
    QFrame* UserRel;
    QLabel* RelTitle;
    QLabel* RelPrompt;
    QComboBox* ComboBox13;
    QLineEdit* Edit10;
    QPushButton *RelNow, *okpass, *CloseRel;
    QLabel* Label825;          // "Done !"
    QLabel* Label826;          // "Not logged on !"

    // Panel84: create and delete
    QFrame* Panel84;
    QLineEdit *Edit766, *Edit767, *Edit768;
    QComboBox* ComboBox308;
    QLabel* Label2701;         // "Too short !"
    QLabel* Label2702;         // "Select branch !"
    QPushButton* Button620;
    QComboBox* ComboBox336;
    QPushButton* Button34;
    QPushButton* Button621;

    // tab "Codes"
    ui::StringGrid* sg203;
    QPushButton* Button608;

    QString CUser;             // tranid of the operator shown; empty while none is open
    int URow = 0;

    QCheckBox* box(int index) const { return rights.at(size_t(index)); }

    void SecureClick();        // welcome "Security", Security > "Users"
    void UserGridSelectCell(int col, int row);
    void SaveUserClick();
    void ExitUserClick();
    void NewUserClick();
    void Edit766Exit();
    void Edit767Change();
    void Button620Click();
    void Button34Click();
    void Button621Click();
    void ReleaseUserClick();
    void RelNowClick();
    void UserPassClick();
    void okpassClick();
    void CloseRelClick();
    void AccClaimClick();
    void SubClaimClick();
    void Button608Click();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    Shell& w;
    bool allowed(bool logOffToo = false) const;
    void openUserRel(const QString& title, const QString& prompt, bool password);
    void fillDeleteList();
    // The shown operator's details as the users row holds them (dates and
    // the rights string in the row's own form).
    edits::Values userShown() const;
    // No operator open: the details empty, and Save off until one is.
    void closeUser();
    edits::Memory opened_;     // what the details were filled from
};
