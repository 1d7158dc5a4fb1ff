#pragma once
// The daily schedule over the arrangement register: one branch's transport
// legs of a week, one grid row per leg, for the head office to plan crews.
#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <vector>

class Shell;
class ViewArrange;
class QCheckBox;
class QComboBox;
class QFrame;
class QPainter;
class QPushButton;
class QRect;
namespace ui { class StringGrid; }

namespace funerals::schedule {

// The lowering dates a load reads: from `from` (inclusive) up to `before`
// (exclusive, none for the coming days); funerals without leg estimates
// only after `quietAfter`.
struct Window {
    QDateTime from, quietAfter;
    QDateTime before;   // invalid: no end
};
Window window(bool nextWeek, const QDate& today);

}  // namespace funerals::schedule

class FunSchedule {
public:
    FunSchedule(Shell& w, ViewArrange& v, QPushButton* opener);
    ~FunSchedule();
    FunSchedule(const FunSchedule&) = delete;
    FunSchedule& operator=(const FunSchedule&) = delete;

    QFrame* Panel132;
    QComboBox* ComboBox148;
    QCheckBox *CheckBox450, *CheckBox451;
    ui::StringGrid* sg101;
    QPushButton* Button331;

    void Button330Click();
    void CheckBox450Click();
    void CheckBox451Click();
    void sg101DrawCell(QPainter& p, const QRect& rect, int col, int row);
    void sg101SelectCell(int col, int row);
    void Button331Click();

private:
    Shell& w;
    ViewArrange& v;
    void load();
};
