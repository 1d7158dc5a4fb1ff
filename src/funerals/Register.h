#pragma once
// The arrangement register on the arrangements panel: the grid of saved
// arrangements by the date of their church-to-grave leg, its six periods,
// opening a row into the wizard pages, and the two head-office panels laid
// over it (the authorisation cancel and the special-order coffin).
#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtCore/QVariant>
#include <optional>

#include "shared/SaveHold.h"

class Shell;
class ViewArrange;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
namespace db { class Result; }
namespace ui { class StringGrid; }

namespace funerals::reg {

enum class Period { PastWeek, PastMonth, AllPast, NextWeek, NextMonth, NextAll };

// The period's bounds on ChurchToGrave, both exclusive; none where the period is open.
struct Bounds {
    std::optional<QDateTime> after, before;
};
Bounds bounds(Period p, const QDate& today);

// Head Office, Finance and Workshop see every branch's arrangements.
bool allBranches(const QString& userBranch);

// A list shows at most this many arrangements (the nearest to today first).
constexpr int kListCap = 2000;

}  // namespace funerals::reg

class FunRegister {
public:
    FunRegister(Shell& w, ViewArrange& v);
    ~FunRegister();
    FunRegister(const FunRegister&) = delete;
    FunRegister& operator=(const FunRegister&) = delete;

    ui::StringGrid* FunGrid;
    QRadioButton *Pastweek, *PastMonth, *AllPast, *NextWeek, *NextMonth, *NextAll;
    QPushButton *Button330, *Button389;
    QLabel* FunGridMore;                     // says when a list holds more than the grid shows
    QLabel* FunSaved;                        // what the last save stored, under the list it refreshed
    // The authorisation cancel (Panel20).
    QPushButton *Button386, *Button385;
    // The special-order coffin (Panel34).
    QLineEdit *Edit595, *Edit596;
    QComboBox* ComboBox168;
    QLabel* Label2086;
    QPushButton *Button390, *Button391;

    // The saved arrangement last opened from this register (or the body
    // register's entry): only that row's authorisation is cancelled, while
    // the pages still hold it.
    qlonglong opened = 0;

    void ViewArrangements1Click();
    void PastweekClick();
    void PastMonthClick();
    void AllPastClick();
    void NextWeekClick();
    void NextMonthClick();
    void NextAllClick();
    void ShowGrid(const QString& sql, const QList<QVariant>& values);
    // After a save: the period shown is read again (Next Week when none is)
    // and the note says what was stored.
    void saved(const QString& what);
    // A data row of the grid was selected.
    void FunGridSelectCell(int col, int row);
    // The body register's entry: the arrangement `tranid` in front; false
    // (and said) when there is no such arrangement.
    bool openFromBody(qlonglong tranid);
    // The first arrangement of a deceased's identity number, opened as
    // openFromBody opens one; its tranid, or 0 with nothing opened.
    qlonglong openOfDeceased(const QString& decid);
    // The body register's entry for a body without an arrangement: a new
    // one on page 1, the register's buttons as the user's branch allows.
    void newFromBody();

    void Button384Click();
    void Button386Click();
    void Button385Click();
    void Button389Click();
    void Button390Click();
    void Button391Click();

private:
    Shell& w;
    ViewArrange& v;
    // Saves whose outcome stayed unknown: each is looked up at its next press.
    SaveHold cancelHold_, orderHold_;
    qlonglong cancelHeld_ = 0;   // the arrangement of the held cancel
    void build();
    void buildSidePanels();
    void filter(funerals::reg::Period p);
    void periodClick(funerals::reg::Period p);
    bool mayList() const;
    void fillDrivers();
    void applyButtonRules();
};
