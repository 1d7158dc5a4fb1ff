// Vehicle bookings by hand and the daily odometer checks.
#include "fleet/VehBook.h"

#include <QtCore/QSignalBlocker>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

#include "fleet/Checks.h"
#include "fleet/PanelParts.h"
#include "fleet/Registers.h"
#include "funerals/Api.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/sysinfo/SysInfo.h"
#include "shared/Session.h"
#include "shared/UserLists.h"
#include "shell/Allow.h"
#include "shell/Shell.h"

using namespace fleet::parts;

namespace {
constexpr int kManualTrips = 74;   // "Manual trips"
}

// The panel works in three layers: the day's list in sg14, the new-booking box Panel82 and the
// delete question Panel83, both hidden until asked for. The date picker drives listDay(), and a
// save or a deletion runs the same listDay() again, so the grid is filled from the database and
// not patched by hand. Column 0 has no heading and no width because it carries the booking's key
// for sg14SelectCell.
VehBookPanel::VehBookPanel(Shell& shell) : QFrame(shell.client), w(shell) {
    ui::initPanel(this, "vehbook", 4, 8, 787, 495);
    hide();
    ui::title(this, "vehbookTitle", QStringLiteral("Vehicle Bookings"), 16, 6, 11);
    dt29 = dateField(this, "dt29", QStringLiteral("Select Date :"), 110, 40);
    QObject::connect(dt29, &QDateEdit::dateChanged, this, [this](QDate) { dt29Change(); });
    sg14 = fleet::regs::grid(this, "sg14", {QString(), QStringLiteral("Veh Reg"), QStringLiteral("Branch"), QStringLiteral("User"), QStringLiteral("Date Booked")},
                             {0, 85, 110, 138, 136}, 16, 72, 520, 380, 0);
    sg14->onSelectCell([this](int c, int r) { sg14SelectCell(c, r); });
    Button173 = ui::button(this, "Button173", QStringLiteral("New"), 16, 460);
    Button172 = ui::button(this, "Button172", QStringLiteral("Close"), 461, 460);
    ui::onClick(Button173, [this] { Button173Click(); });
    ui::onClick(Button172, [this] { Button172Click(); });

    Panel82 = ui::hiddenPanel(this, "Panel82", 300, 100, 340, 190);
    ui::title(Panel82, "Panel82Title", QStringLiteral("New Vehicle Booking"), 8, 4);
    ComboBox73 = comboField(Panel82, "ComboBox73", QStringLiteral("Vehicle :"), 100, 32, 180, {}, false);
    ComboBox74 = comboField(Panel82, "ComboBox74", QStringLiteral("Branch :"), 100, 60, 180, {}, false);
    ComboBox75 = comboField(Panel82, "ComboBox75", QStringLiteral("Booked By :"), 100, 88, 180, {}, false);
    dt26 = dateField(Panel82, "dt26", QStringLiteral("Date :"), 100, 116);
    Button174 = ui::button(Panel82, "Button174", QStringLiteral("Save"), 170, 152);
    Button175 = ui::button(Panel82, "Button175", QStringLiteral("Cancel"), 255, 152);
    ui::onClick(Button174, [this] { Button174Click(); });
    ui::onClick(Button175, [this] { Button175Click(); });

    Panel83 = ui::hiddenPanel(this, "Panel83", 300, 120, 300, 120);
    ui::title(Panel83, "Panel83Title", QStringLiteral("Delete Booking"), 8, 4);
    ui::label(Panel83, "Panel83Ask", QStringLiteral("Do you want to delete this booking ?"), 8, 36);
    Label1541 = ui::label(Panel83, "Label1541", QString(), 250, 4, 40);
    Label1541->hide();
    Button176 = ui::button(Panel83, "Button176", QStringLiteral("Yes"), 130, 82);
    Button177 = ui::button(Panel83, "Button177", QStringLiteral("No"), 215, 82);
    ui::onClick(Button176, [this] { Button176Click(); });
    ui::onClick(Button177, [this] { Button177Click(); });
}

VehBookPanel::~VehBookPanel() = default;

// Opens with both boxes hidden and without rows of a day looked at earlier: an empty block
// replaces what the grid held. The key column is hidden again after the fill.
void VehBookPanel::VehicleBooking1Click() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        w.openPanel(this);
        Panel82->hide();
        Panel83->hide();
        sg14->fill(sg14->block(), 10);
        sg14->hideColumn(0);
        // The list waits for the operator to choose a day.
        QSignalBlocker b(dt29);
        // With its signals blocked the picker can move to today without dateChanged running
        // dt29Change() and so the query.
        dt29->setDate(sysinfo::today());
    });
}

void VehBookPanel::dt29Change() {
    w.guard(__PRETTY_FUNCTION__, [&] { listDay(); });
}

// Reads the day shown in dt29, whoever calls it. The values go in the order of the grid's columns,
// key first, since sg14SelectCell reads cell 0 back as the booking to delete.
void VehBookPanel::listDay() {
    ui::GridBlock rows = sg14->block();
    for (const VehicleBooking& b : w.get<FuneralsApi>()->vehicleBookings(w.db(), dt29->date())) {
        rows << QString::number(b.tranid) << b.vehicle << b.branch << b.who << fleet::regs::dateTime(b.booked, QStringLiteral("  "));
        rows.endRow();
    }
    sg14->fill(std::move(rows), 10);
}

// The vehicles are read at each opening, because a vehicle's availability can change between
// bookings. The users and branches are read once and kept; they are read again only while their
// lists hold fewer than three and two entries.
void VehBookPanel::Button173Click() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        if (!fleet::allowed(w, fleet::rights::ManualTrips)) return;
        Panel82->show();
        Panel82->raise();
        dt26->setDate(sysinfo::today());
        db::Connection& c = w.db();
        ComboBox73->clear();
        for (const db::Row& r : c.query(QStringLiteral("select regnr from vehicle where available = 'Y' and funeral = 'Y' order by regnr")))
            ComboBox73->addItem(r.str(u"regnr"));
        if (ComboBox75->count() < 3) {
            ComboBox75->clear();
            for (const db::Row& r : c.query(QStringLiteral("select name from users where lidno like '1%' and branch in "
                                                           "('Borelo', 'Castry', 'Fenmar', 'Gorvik', 'Davelo', 'Workshop') order by name")))
                ComboBox75->addItem(r.str(u"name"));
        }
        if (ComboBox74->count() < 2) {
            ComboBox74->clear();
            for (const db::Row& r : c.query(QStringLiteral("select branchname from branch where funbr = 'Y' order by branchname")))
                ComboBox74->addItem(r.str(u"branchname"));
        }
        // A combo box without an edit line selects its first entry when it is filled from empty.
        // Clearing the choice makes the operator pick, and Button174Click relies on it: an empty
        // text there means nothing was chosen.
        for (QComboBox* b : {ComboBox73, ComboBox74, ComboBox75}) b->setCurrentIndex(-1);
    });
}

// Asks the right again, since the box may have stood open for a while, then stores the booking
// through fleet::add with added_ as the memory of an earlier attempt. The box closes only on
// Saved; on any result but NotSaved the list is read again.
void VehBookPanel::Button174Click() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        if (!fleet::allowed(w, fleet::rights::ManualTrips)) return;
        if (ComboBox73->currentText().isEmpty() || ComboBox74->currentText().isEmpty() || ComboBox75->currentText().isEmpty()) {
            dialogs::message(QStringLiteral("Choose the vehicle, the branch and who booked it."));
            return;
        }
        VehicleBooking b;
        b.vehicle = ComboBox73->currentText();
        // One choice fills both fields: the branch that books is also the place of the booking.
        b.branch = b.where = ComboBox74->currentText();
        b.who = ComboBox75->currentText();
        // The form asks for a day only, so a booking gets the fixed hour from 08:00 to 09:00. With
        // 7 May 2009 chosen, start is 2009-05-07 08:00 and end 2009-05-07 09:00.
        b.start = QDateTime(dt26->date(), QTime(8, 0));
        b.end = QDateTime(dt26->date(), QTime(9, 0));
        // The list in braces tells one booking from another by vehicle, branch, person and start.
        // The end is left out because it follows from the start.
        const fleet::Added a = fleet::add(w, added_, QStringLiteral("The booking of %1").arg(b.vehicle),
                                          {b.vehicle, b.branch, b.who, b.start.toString(Qt::ISODate)},
                                          [&](db::Connection& c) { w.get<FuneralsApi>()->bookVehicle(c, b); });
        if (a == fleet::Added::NotSaved) return;
        if (a == fleet::Added::Saved) Panel82->hide();
        // The day's list shows the new booking when it is that day's.
        fleet::afterSave(w, QStringLiteral("The booking of %1 is saved").arg(b.vehicle), QStringLiteral("the list could not be refreshed"),
                         [&] { listDay(); });
    });
}

void VehBookPanel::Button175Click() {
    w.guard(__PRETTY_FUNCTION__, [&] { Panel82->hide(); });
}

// Clicking a row asks for its deletion, whichever column was hit. The key is put in the hidden
// Label1541, so Button176Click deletes the row that was asked about even if the grid's selection
// moves afterwards.
void VehBookPanel::sg14SelectCell(int, int row) {
    w.guard(__PRETTY_FUNCTION__, [&] {
        if (!allow::right(w.session, {kManualTrips, "Manual trips"}).isEmpty()) return dialogs::message(fleet::vehkm::kNoRight);
        Panel83->show();
        Panel83->raise();
        Panel82->hide();
        Label1541->setText(sg14->cell(0, row));
    });
}

void VehBookPanel::Button176Click() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        // The right is asked again at the deletion itself.
        if (!allow::right(w.session, {kManualTrips, "Manual trips"}).isEmpty()) {
            dialogs::message(fleet::vehkm::kNoRight);
            Panel83->hide();
            return;
        }
        // A row without a booking leaves the label empty, and an empty text would turn into key 0;
        // the test keeps that from reaching deleteBooking.
        if (!Label1541->text().isEmpty()) {
            db::Connection& c = w.db();
            db::inSave(c, [&] { w.get<FuneralsApi>()->deleteBooking(c, Label1541->text().toLongLong()); });
        }
        Panel83->hide();
        fleet::afterSave(w, QStringLiteral("The booking is deleted"), QStringLiteral("the list could not be refreshed"), [&] { listDay(); });
    });
}

void VehBookPanel::Button177Click() {
    w.guard(__PRETTY_FUNCTION__, [&] { Panel83->hide(); });
}

void VehBookPanel::Button172Click() {
    w.guard(__PRETTY_FUNCTION__, [&] { w.closePanel(this); });
}

namespace fleet::vehkm {

// A reading counts only when it is later than 00:01 of the day given: one taken at 07:15 removes
// the vehicle from the result, one at 23:50 the evening before does not. Sold vehicles are left
// out. The "vehreg is not null" matters: a single null inside "not in" would make the test true
// for no vehicle, and the list would come back empty.
QStringList unchecked(db::Connection& c, const QDate& today) {
    QStringList out;
    // Today's few readings first (by day), then the vehicles without one.
    for (const db::Row& r : c.query(QStringLiteral("select regnr from vehicle where vehsold is null and regnr not in "
                                                   "(select vehreg from vehkm where kmdate > ? and vehreg is not null) order by regnr"),
                                    {QDateTime(today, QTime(0, 1))}))
        out << r.str(u"regnr");
    return out;
}

}  // namespace fleet::vehkm

// The box offers the vehicles still without a reading today, and each stored reading takes its
// vehicle out of the box, so the list shrinks as the round goes on. Readings go to the vehkm table
// alone, which is what the red notice tells the operator.
VehKmPanel::VehKmPanel(Shell& shell) : QFrame(shell.client), w(shell) {
    ui::initPanel(this, "vehcheckkm", 4, 8, 787, 495);
    hide();
    ui::title(this, "vehcheckkmTitle", QStringLiteral("Update Vehicle Check Km"), 16, 6, 11);
    QLabel* notice = ui::label(this, "vehcheckkmNotice", QStringLiteral("This process does not update vehicle odo meters."), 16, 40);
    ui::setRed(notice, true);
    ComboBox205 = comboField(this, "ComboBox205", QStringLiteral("Select Vehicle :"), 130, 76, 160, {}, false);
    Edit649 = field(this, "Edit649", QStringLiteral("Enter Km :"), 130, 106, 100);
    Button470 = ui::button(this, "Button470", QStringLiteral("Update"), 130, 140);
    Button483 = ui::button(this, "Button483", QStringLiteral("Close"), 215, 140);
    ui::onClick(Button470, [this] { Button470Click(); });
    ui::onClick(Button483, [this] { Button483Click(); });
}

// Shows its own message on refusal, so callers simply return. Either branch is enough by itself; a
// user of another branch passes only when the configuration lists the name as administrator.
bool VehKmPanel::mayCheck() {
    const Session& s = w.session;
    if (s.UserBranch == QLatin1String("Workshop") || s.UserBranch == QLatin1String("Head Office") ||
        userlists::nameListed(s.config, userlists::AdministratorUser, s.UserName))
        return true;
    dialogs::message(QStringLiteral("Only Workshop, Head Office or an administrator may check vehicle km."));
    return false;
}

// The list is built afresh at each opening, so readings entered elsewhere since then are taken
// into account. No vehicle is preselected, which keeps a reading from landing on the first one by
// oversight.
void VehKmPanel::VehicleKm1Click() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        if (!mayCheck()) return;
        w.openPanel(this);
        Edit649->clear();
        ComboBox205->clear();
        ComboBox205->addItems(fleet::vehkm::unchecked(w.db(), sysinfo::today()));
        ComboBox205->setCurrentIndex(-1);
    });
}

void VehKmPanel::Button470Click() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        const int i = ComboBox205->currentIndex();
        // Stops without a message when no vehicle is chosen or the reading has two characters or
        // fewer: "98" ends here, "984" goes on.
        if (i < 0 || Edit649->text().size() <= 2) return;
        if (!mayCheck()) return;
        // Copies are taken before the save, because the lines after it empty the field and remove
        // the entry. The registration comes first in the list handed to fleet::add; the Kept
        // branch reads it back as added_.form.value(0).
        const QString reg = ComboBox205->currentText(), km = Edit649->text();
        const fleet::Added a = fleet::add(w, added_, QStringLiteral("The km reading of %1").arg(reg), {reg, km}, [&](db::Connection& c) {
            // The time is the database's own current_timestamp. This kmdate is what unchecked()
            // tests, so the vehicle stays off the list when the panel is opened again the same
            // day.
            c.exec(QStringLiteral("insert into vehkm (vehreg, kmdate, kmread, `user`) values (?, current_timestamp, ?, ?)"), {reg, km, w.session.UserName});
        });
        if (a == fleet::Added::Kept) {
            // The held reading is on file: its vehicle is done for the day.
            if (const int held = ComboBox205->findText(added_.form.value(0)); held >= 0 && held != i) ComboBox205->removeItem(held);
            // The vehicle now chosen and its typed km stay on the form, as this outcome concerned
            // the held reading; the operator can press Update again for them.
            return;
        }
        // The entry and the typed value stay in place for another try.
        if (a == fleet::Added::NotSaved) return;
        ComboBox205->removeItem(i);
        ComboBox205->setCurrentIndex(-1);
        Edit649->clear();
    });
}

void VehKmPanel::Button483Click() {
    w.guard(__PRETTY_FUNCTION__, [&] { w.closePanel(this); });
}
