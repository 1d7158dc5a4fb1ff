/*
 * Shows on the vehicle panel which vehicle serves which funeral in the week ahead or the week just
 * past. The constructor builds two radio buttons and a Run button, and Run reads just the
 * last-week button, so with neither chosen the coming days are shown. The rows go into ScGrid,
 * which belongs to the vehicle panel and takes the place of the vehicle list while it is up. An
 * event filter on that grid brings the list back as soon as the grid is hidden.
 */
#include "fleet/VehSchedule.h"

#include <QtCore/QEvent>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>

#include "fleet/Registers.h"
#include "fleet/VehiclePanel.h"
#include "shell/Shell.h"

namespace fleet::schedule {

// If today is the 10th, the coming range runs from the 11th to the 16th and the past one from the
// 4th to the 9th. Today itself falls in neither.
void funerals(db::Connection& c, ui::StringGrid& g, bool lastWeek, int minRows) {
    // Whole days against the server's date, as ranges the LowerDate index serves.
    g.fill(c,
           lastWeek ? QStringLiteral("select VehReg, LowerDate, LowerPlace, DecName from funeral "
                                     "where LowerDate >= current_date - interval 6 day and LowerDate < current_date")
                    : QStringLiteral("select VehReg, LowerDate, LowerPlace, DecName from funeral "
                                     "where LowerDate >= current_date + interval 1 day and LowerDate < current_date + interval 7 day"),
           {},
           {ui::text(QStringLiteral("VehReg")), ui::date(QStringLiteral("LowerDate")), ui::text(QStringLiteral("LowerPlace")),
            ui::text(QStringLiteral("DecName")), ui::blank()},
           minRows);
}

}  // namespace fleet::schedule

namespace {
// The vehicle list comes back whenever the grid over it is hidden.
class ListBack : public QObject {
public:
    // The watched grid is also the parent, so this object is deleted with it and needs no owner of
    // its own.
    ListBack(QWidget* over, QWidget* list) : QObject(over), list_(list) { over->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Hide) list_->show();
        // False lets the grid handle its own event as usual.
        return false;
    }
private:
    QWidget* list_;
};
}  // namespace

VehSchedule::VehSchedule(Shell& shell, VehiclePan& veh) : QGroupBox(&veh), w(shell), v(veh) {
    new ListBack(v.ScGrid->widget(), v.VehGrid->widget());
    setObjectName(QStringLiteral("GroupBox8"));
    setTitle(QStringLiteral("Show Schedule"));
    setGeometry(686, 212, 98, 86);
    VehNextWeek = ui::make<QRadioButton>(this, "VehNextWeek", QStringLiteral("Next Week"));
    VehNextWeek->setGeometry(6, 18, 88, 18);
    // With auto-exclusion on, Qt would not let a user clear the last checked button; the click
    // handlers keep the two from being checked together instead.
    VehNextWeek->setAutoExclusive(false);
    VehLastWeek = ui::make<QRadioButton>(this, "VehLastWeek", QStringLiteral("Last Week"));
    VehLastWeek->setGeometry(6, 38, 88, 18);
    VehLastWeek->setAutoExclusive(false);
    Button12 = ui::button(this, "Button12", QStringLiteral("Run"), 6, 58, 86, 25);
    QObject::connect(VehNextWeek, &QRadioButton::clicked, this, [this] { VehNextWeekClick(); });
    QObject::connect(VehLastWeek, &QRadioButton::clicked, this, [this] { VehLastWeekClick(); });
    ui::onClick(Button12, [this] { ShowVehScheduleClick(); });
}

void VehSchedule::VehNextWeekClick() {
    if (VehNextWeek->isChecked()) VehLastWeek->setChecked(false);
}
void VehSchedule::VehLastWeekClick() {
    if (VehLastWeek->isChecked()) VehNextWeek->setChecked(false);
}

void VehSchedule::ShowVehScheduleClick() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        ui::StringGrid& g = *v.ScGrid;
        g.setHeadings({QStringLiteral("Vehicle"), QStringLiteral("Date"), QStringLiteral("Place"), QStringLiteral("Deceased"), QStringLiteral("ID")});
        fleet::schedule::funerals(w.db(), g, VehLastWeek->isChecked(), 8);
        g.setVisible(true);
        g.widget()->raise();
        g.widget()->setProperty("hvxShows", QStringLiteral("schedule"));
        v.VehGrid->widget()->hide();
    });
}
