#pragma once
// The follow-up of a saved arrangement: the workshop's booking numbers with
// the branch's acknowledgement and the two authorisation numbers, and the
// management comment.
#include <QtCore/QString>

#include "shared/Edits.h"

class Shell;
class ViewArrange;
class QCheckBox;
class QLabel;
class QPushButton;
namespace db { class Row; }

namespace funerals::workshop {

enum class Who { Branch, HeadOffice, Other };
// A user of one of the five branch towns, of the head office's three, or elsewhere.
Who who(const QString& userBranch);

}  // namespace funerals::workshop

class FunWorkshop {
public:
    FunWorkshop(Shell& w, ViewArrange& v);

    QCheckBox* CheckBox465;
    QLabel* Label1998;
    QPushButton *Button354, *Button355, *Button375, *Button437;
    QPushButton *Button388, *Button435, *Button433;

    void Button353Click();
    void CheckBox465Click();
    void Button354Click();
    void Button355Click();
    void Button375Click();
    void Button437Click();
    void Button388Click();
    void Button435Click();
    void Button433Click();

    // The reopening's part: who may update the bookings, the acknowledgement
    // shown, the authorisation buttons while their numbers are empty.
    // The bookings and the comment are kept in memory as they were read.
    void reopened(const db::Row& row);

private:
    Shell& w;
    ViewArrange& v;
    void authorise(bool exMun);
    bool management() const;
    edits::Values bookings() const;
    edits::Values comment() const;
    // What the bookings and the comment were filled from.
    edits::Memory bookings_, comment_;
};
