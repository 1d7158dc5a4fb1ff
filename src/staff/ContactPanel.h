#pragma once
// "My Contacts": the address book of the operator, the branch's shared
// contacts, and the contact panel to add or edit one.
#include <QtWidgets/QFrame>
#include <array>
#include <memory>
#include <vector>

#include "staff/Contacts.h"

class Shell;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
namespace ui { class StringGrid; }

namespace staff {

class ContactPanel : public QFrame {
public:
    explicit ContactPanel(Shell& w);
    ~ContactPanel() override;

    std::unique_ptr<ui::StringGrid> sg99;
    QCheckBox* CheckBox491;   // "Show all"
    QLabel* Status;
    QPushButton *Button422, *Button421;
    QFrame* ContactEdit;
    std::array<QLineEdit*, 7> fields;   // company, person, two numbers, three address lines
    QCheckBox* Shared;
    QLabel* EditStatus;
    QPushButton *Button424, *Button423;

    void MyContacts1Click();
    void CheckBox491Click();
    void Button422Click();
    void sg99SelectCell(int col, int row);
    void Button424Click();
    void Button423Click();
    void Button421Click();

private:
    void listContacts();
    Shell& w;
    qlonglong editing_ = 0;   // 0: a new contact
    QString owner_;           // the open contact's owner
    contacts::Fields loaded_;  // the fields as the panel was filled
    edits::Values opened_;     // the row's values it was filled from
};

}  // namespace staff
