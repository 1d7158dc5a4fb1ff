#pragma once
// The vehicle schedule ("Show Schedule", GroupBox8 on the vehicle panel):
// which vehicle serves which funeral in the six days after or before today,
// shown in the grid that lies over the vehicle list.
#include <QtWidgets/QGroupBox>

#include "platform/db/Db.h"

class Shell;
class VehiclePan;
class QPushButton;
class QRadioButton;

namespace ui { class StringGrid; }

namespace fleet::schedule {
// The funerals buried one to six days after (or before) the server's today,
// in the order the server returns them, streamed into the grid; one query.
void funerals(db::Connection& c, ui::StringGrid& g, bool lastWeek, int minRows);
}

class VehSchedule : public QGroupBox {
public:
    VehSchedule(Shell& w, VehiclePan& v);
    QRadioButton *VehNextWeek, *VehLastWeek;
    QPushButton* Button12;
    void VehNextWeekClick();
    void VehLastWeekClick();
    void ShowVehScheduleClick();

private:
    Shell& w;
    VehiclePan& v;
};
