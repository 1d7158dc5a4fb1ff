#pragma once
// The "Additional / Extra Policies" panel (Members > Additionals): the open
// member's ten slots, adding a policy and removing one, and the totals on
// the member panel.
#include <QtWidgets/QFrame>
#include <array>

#include "members/ExtraPolicies.h"

class Shell;
class MembersPanel;
class QLabel;
class QLineEdit;
class QPushButton;

class AdditionalsPanel : public QFrame {
public:
    AdditionalsPanel(Shell& w, MembersPanel& m);

    std::array<QLabel*, extras::kSlots> numbers;    // EaPol1 ... Eapol10
    std::array<QLabel*, extras::kSlots> premiums;   // Eapol1Am ... Eapol10am
    std::array<QPushButton*, extras::kSlots> removes;   // RemAdd1 ... remadd10
    QPushButton *AddAdd, *CloseAdd;
    QFrame* AddPolNow;                               // "Add Additional / Extra Policy"
    QLineEdit* PolToAdd;
    QLabel* Label431;
    QPushButton *AddAddPolNow, *CancAddPol;

    void Additionals1Click();
    void AddAddClick();
    void AddAddPolNowClick();
    void CancAddPolClick();
    void RemAdd1Click(int slot);   // any of the ten Remove buttons, by its slot (from 0)
    void CloseAddClick();

private:
    Shell& w;
    MembersPanel& m;
    // The member panel's slots from the stored ones; the member's own other
    // policy rows keep their places after them.
    void showOnHome(const extras::Slots& s);
    void showOnPanel();
    QStringList shownPremiums() const;
    void recomputeAllPremie();
};
