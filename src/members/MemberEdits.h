#pragma once
// The member screen's editors of a stored row: the member's own details,
// the contact details and a dependant. Each names its row's columns as the
// operator knows them and reads each one off the form in the form the
// column's text takes, so that what was loaded, what is entered and what
// the row holds compare like with like.
#include <QtWidgets/QComboBox>
#include <functional>
#include <vector>

#include "shared/Edits.h"

class MembersPanel;

namespace members {

struct Editor {
    edits::Row row;
    // One per field of `row`, in its order: the field's value as the form shows it.
    std::vector<std::function<QString(const MembersPanel&)>> shown;
    edits::Values values(const MembersPanel& m) const;
};

const Editor& personEditor();      // lededata: the member's details above the tabs
const Editor& contactEditor();     // lededata: the Contacts tab
const Editor& dependantEditor();   // afhank: the dependant dialog

// A date as a DATE column's text reads (day zero for none, as the form shows it).
QString dateText(const QDate& d);

}  // namespace members
