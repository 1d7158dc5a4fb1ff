// The vehicle event log: notes of what must be done about a vehicle, each
// with a reference number counted per vehicle, until marked done.
#include "fleet/VehLog.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>

#include "fleet/Checks.h"
#include "fleet/PanelParts.h"
#include "fleet/Registers.h"
#include "fleet/VehiclePanel.h"
#include "platform/db/NotEditors.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/sysinfo/SysInfo.h"
#include "shared/Fits.h"
#include "shared/Session.h"
#include "shell/Allow.h"
#include "shell/Shell.h"
#include "shell/Shows.h"

using namespace fleet::parts;

namespace fleet::vehlog {

// The reference is built as vehicle/year/number: with nextref at 7, a vehicle "V1" in 2024 gets
// "V1/2024/7" and its counter moves on to 8. The number keeps counting across years because the
// counter knows nothing of the year. Returns an empty string on success and otherwise the text to
// show the user, so callers must test the result before they report a save.
QString add(db::Connection& c, const Session& s, const QString& vehreg, const QString& categ, const QString& desc, const QString& task, int year) {
    return db::inSave(c, [&]() -> QString {
        // The counter row first: two workstations never share a number.
        const db::NotAnEditor counting(db::noteditor::Counter);
        // last_insert_id(expr) stores the new counter value and also remembers it for this
        // connection, so it can be read back without a second select. A null or empty nextref
        // counts as 1 and is stored as 2. No row matches when the vehicle is unknown or its
        // nextref holds anything but digits; the function then returns before an event is
        // inserted.
        if (c.exec(QStringLiteral("update vehicle set nextref = last_insert_id(cast(coalesce(nullif(nextref, ''), '1') as unsigned) + 1) "
                                  "where regnr = ? and (nextref is null or nextref = '' or nextref regexp '^[0-9]+$')"),
                   {vehreg}) == 0)
            return kBadRef;
        // The update left the next free number behind, so this event's own number is one less: a
        // stored 8 gives 7, and a first event gets 1. Read it before the insert below, which can
        // replace the connection's last insert id.
        const qlonglong n = qlonglong(c.lastInsertId()) - 1;
        c.exec(QStringLiteral("insert into vehlog (vehreg, `user`, `date`, categ, desc1, refnr, tmref) values (?, ?, current_timestamp, ?, ?, ?, ?)"),
               {vehreg, s.UserName, categ, desc, QStringLiteral("%1/%2/%3").arg(vehreg).arg(year).arg(n), task});
        return {};
    });
}

// Whether whoconf is null decides between waiting and completed. The columns must stay in the
// order of the headings given to sg209 in the constructor, with tranid at index 5, because
// sg209SelectCell reads the key from there. Saving a change renews `date`, so an edited event
// moves to the top of its list.
void list(db::Connection& c, ui::StringGrid& g, bool done, int minRows) {
    g.fill(c,
           done ? QStringLiteral("select * from vehlog where whoconf is not null order by `date` desc")
                : QStringLiteral("select * from vehlog where whoconf is null order by `date` desc"),
           {},
           {ui::text(QStringLiteral("vehreg")), ui::text(QStringLiteral("user")), ui::dateTime(QStringLiteral("date")), ui::text(QStringLiteral("categ")),
            ui::text(QStringLiteral("refnr")), ui::text(QStringLiteral("tranid")), ui::text(QStringLiteral("tmref"))},
           minRows);
}

}  // namespace fleet::vehlog

namespace {
// Shared by mayComplete() and by the visibility of the Event Done button, so that both test the
// same right.
constexpr allow::Right kCompleteEvents{133, "Complete Events"};
}

VehLogPanel::VehLogPanel(Shell& shell, VehiclePan& v) : QFrame(&v), w(shell) {
    // The opening button is a child of the vehicle panel, not of this one, so it stays reachable
    // while the log is hidden.
    Button600 = ui::button(&v, "Button600", QStringLiteral("Event Log"), 692, 182, 88);
    ui::onClick(Button600, [this] { Button600Click(); });
    ui::initPanel(this, "Panel176", 10, 10, 765, 475);
    hide();
    ui::title(this, "Panel176Title", QStringLiteral("Event Log"), 8, 6);
    RadioButton18 = ui::make<QRadioButton>(this, "RadioButton18", QStringLiteral("Waiting"));
    RadioButton18->setGeometry(200, 8, 90, 18);
    RadioButton19 = ui::make<QRadioButton>(this, "RadioButton19", QStringLiteral("Completed"));
    RadioButton19->setGeometry(300, 8, 100, 18);
    RadioButton18->setChecked(true);
    // clicked fires for the user's clicks but not for setChecked(), so code that switches the
    // buttons itself has to call refill() as well.
    QObject::connect(RadioButton18, &QRadioButton::clicked, this, [this] { RadioButton18Click(); });
    QObject::connect(RadioButton19, &QRadioButton::clicked, this, [this] { RadioButton19Click(); });
    // The column without a heading has width 0 and carries tranid, the key that sg209SelectCell
    // looks up.
    sg209 = fleet::regs::grid(this, "sg209",
                              {QStringLiteral("Vehicle"), QStringLiteral("User"), QStringLiteral("Date"), QStringLiteral("Category"), QStringLiteral("Ref Nr"),
                               QString(), QStringLiteral("Task Nr")},
                              {90, 120, 140, 90, 150, 0, 80}, 8, 32, 749, 400, 5);
    sg209->onSelectCell([this](int c, int r) { sg209SelectCell(c, r); });
    Button599 = ui::button(this, "Button599", QStringLiteral("New"), 8, 442);
    Button598 = ui::button(this, "Button598", QStringLiteral("Close"), 682, 442);
    ui::onClick(Button599, [this] { Button599Click(); });
    ui::onClick(Button598, [this] { Button598Click(); });

    Panel177 = ui::hiddenPanel(this, "Panel177", 150, 60, 460, 330);
    ui::title(Panel177, "Panel177Title", QStringLiteral("New Event"), 8, 4);
    ComboBox290 = comboField(Panel177, "ComboBox290", QStringLiteral("Vehicle"), 110, 30, 160, {});
    ComboBox291 = comboField(Panel177, "ComboBox291", QStringLiteral("Category"), 110, 58, 160,
                             {QStringLiteral("Damage"), QStringLiteral("Netstar"), QStringLiteral("Battery"), QStringLiteral("Tyres"), QStringLiteral("Service"),
                              QStringLiteral("Consumables"), QStringLiteral("Parts")});
    Edit545 = field(Panel177, "Edit545", QStringLiteral("Task Manager"), 110, 86, 120);
    ui::label(Panel177, "Panel177Desc", QStringLiteral("Description"), 8, 114);
    Memo32 = memo(Panel177, "Memo32", 8, 132, 444, 120);
    // Hidden state of the dialog: "0" means a new event, any other text is the tranid of the
    // opened one. Button601Click chooses between insert and update by it.
    Label2669 = ui::label(Panel177, "Label2669", QStringLiteral("0"), 400, 6, 50);
    Label2669->hide();
    Label2670 = ui::label(Panel177, "Label2670", QString(), 8, 258, 444);
    Button601 = ui::button(Panel177, "Button601", QStringLiteral("Save"), 200, 294);
    Button602 = ui::button(Panel177, "Button602", QStringLiteral("Cancel"), 285, 294);
    Button603 = ui::button(Panel177, "Button603", QStringLiteral("Event Done"), 370, 294, 82);
    ui::onClick(Button601, [this] { Button601Click(); });
    ui::onClick(Button602, [this] { Button602Click(); });
    ui::onClick(Button603, [this] { Button603Click(); });
}

VehLogPanel::~VehLogPanel() = default;

bool VehLogPanel::mayComplete() const { return allow::right(w.session, kCompleteEvents).isEmpty(); }

void VehLogPanel::refill(bool done) {
    fleet::vehlog::list(w.db(), *sg209, done, 2);
}

void VehLogPanel::fillVehicles() {
    // A list with three or more entries is taken as loaded and is not queried again, so vehicles
    // added or sold since then do not change it.
    if (ComboBox290->count() >= 3) return;
    for (const db::Row& r : w.db().query(QStringLiteral("select regnr from vehicle where vehsold is null order by regnr"))) ComboBox290->addItem(r.str(u"regnr"));
    // Adding to an empty combo box selects its first entry; without this reset a vehicle would
    // appear chosen that nobody picked.
    ComboBox290->setCurrentIndex(-1);
}

// Each opening starts from the waiting events with the entry dialog closed, whatever was showing
// when the log was last hidden.
void VehLogPanel::Button600Click() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        show();
        raise();
        Panel177->hide();
        RadioButton18->setChecked(true);
        refill(false);
    });
}

void VehLogPanel::RadioButton18Click() {
    w.guard(__PRETTY_FUNCTION__, [&] { refill(false); });
}
void VehLogPanel::RadioButton19Click() {
    w.guard(__PRETTY_FUNCTION__, [&] { refill(true); });
}

void VehLogPanel::Button599Click() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        fillVehicles();
        Panel177->show();
        Panel177->raise();
        ComboBox290->setCurrentIndex(-1);
        ComboBox290->setEditText(QString());
        ComboBox291->setCurrentIndex(-1);
        ComboBox291->setEditText(QString());
        Edit545->clear();
        Memo32->clear();
        Label2670->clear();
        Label2669->setText(QStringLiteral("0"));
        // Drops the event opened before, so that the blank form cannot be saved over it.
        event_.close();
        Button601->setEnabled(true);
        Button603->hide();
    });
}

// Loads the event afresh from the database rather than from the grid, whose row may be out of
// date. The edit state is closed first and opened again once all fields are filled, so the early
// returns leave no event open for saving.
void VehLogPanel::sg209SelectCell(int, int row) {
    w.guard(__PRETTY_FUNCTION__, [&] {
        fillVehicles();
        Memo32->clear();
        // The dialog no longer shows the event it had open: nothing of it is saved from here.
        event_.close();
        // While a new event is being entered Save stays usable. With an earlier event's number
        // still in the label it is switched off until the load below succeeds, since event_ no
        // longer holds that event.
        Button601->setEnabled(Label2669->text() == QLatin1String("0"));
        Button603->setEnabled(false);
        const QString key = sg209->cell(5, row);
        // Rows without an event have no key, so there is nothing to load.
        if (key.isEmpty()) return;
        const db::Result r = w.db().query(QStringLiteral("select * from vehlog where tranid = ?"), {key.toLongLong()});
        if (r.empty()) {
            dialogs::message(QStringLiteral("Event %1 is no longer on file.").arg(key));
            return;
        }
        const db::Row& e = r.first();
        Panel177->show();
        Panel177->raise();
        setText(ComboBox290, e.str(u"vehreg"));
        setText(ComboBox291, e.str(u"categ"));
        Edit545->setText(e.str(u"tmref"));
        Memo32->setPlainText(e.str(u"desc1"));
        Label2669->setText(e.str(u"tranid"));
        // These column names must match the keys that eventForm() returns; the second text of each
        // pair is the caption of the field.
        event_.row = {QStringLiteral("vehlog"),
                      QStringLiteral("tranid"),
                      {{QStringLiteral("vehreg"), QStringLiteral("Vehicle")},
                       {QStringLiteral("categ"), QStringLiteral("Category")},
                       {QStringLiteral("desc1"), QStringLiteral("Description")},
                       {QStringLiteral("tmref"), QStringLiteral("Task Manager")}}};
        // Must follow the filling of the fields: eventForm() reads the widgets, and this reading
        // is the state in which the event was opened.
        event_.opened(e.toInt(u"tranid"), e, eventForm());
        Button601->setEnabled(true);
        Button603->setEnabled(true);
        // Done once someone confirmed it, whatever the length of the name.
        if (e.str(u"whoconf").isEmpty()) {
            Label2670->clear();
            shows::visible(Button603, w.session, kCompleteEvents);
        } else {
            Label2670->setText(QStringLiteral("Completed : ") + e.str(u"whoconf") + QLatin1Char(' ') + fleet::regs::dateTime(e.dateTime(u"whenconf")));
            Button603->hide();
        }
    });
}

void VehLogPanel::Button601Click() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        if (!fleet::allowed(w, fleet::rights::Register)) return;
        const QString desc = Memo32->toPlainText();
        if (Label2669->text() == QLatin1String("0")) {
            // An index below 0 means nothing was picked from the list. The description needs at
            // least two characters, so "x" is refused and "ok" passes.
            if (ComboBox290->currentIndex() < 0 || ComboBox291->currentIndex() < 0 || desc.size() <= 1) {
                dialogs::message(QStringLiteral("Choose the vehicle and the category, and describe the event."));
                return;
            }
            // Checks the two freely typed fields against their columns before add() takes a number
            // from the vehicle's counter.
            if (!fits::formFits(w.db(), QStringLiteral("vehlog"),
                                {{Memo32, QStringLiteral("desc1"), QStringLiteral("Description")},
                                 {Edit545, QStringLiteral("tmref"), QStringLiteral("Task Manager")}},
                                QStringLiteral("The event")))
                return;
            const QString refusal = fleet::vehlog::add(w.db(), w.session, ComboBox290->currentText(), ComboBox291->currentText(), desc, Edit545->text(),
                                                       sysinfo::today().year());
            // The dialog stays open on a refusal, so the typed event is not lost.
            if (!refusal.isEmpty()) {
                dialogs::message(refusal);
                return;
            }
        } else {
            if (desc.size() <= 1) {
                dialogs::message(QStringLiteral("Describe the event."));
                return;
            }
            if (!saveOpened(QStringLiteral("Save"), false)) return;
        }
        Panel177->hide();
        fleet::afterSave(w, QStringLiteral("The event is saved"), QStringLiteral("the event log could not be refreshed"), [&] { refill(false); });
    });
}

// Read once when an event is opened and again when it is saved. The combo boxes give their text,
// not their index, so a vehicle missing from the list, such as a sold one, still has a value.
edits::Values VehLogPanel::eventForm() const {
    return {{QStringLiteral("vehreg"), ComboBox290->currentText()},
            {QStringLiteral("categ"), ComboBox291->currentText()},
            {QStringLiteral("desc1"), Memo32->toPlainText()},
            {QStringLiteral("tmref"), Edit545->text()}};
}

// The opened event's changed fields, with who saved it last; `done` marks it
// done as well (once).
bool VehLogPanel::saveOpened(const QString& button, bool done) {
    // The callback adds the stamps to the save of the fields: `written` names the changed ones,
    // and its return value tells whether the event was marked done as well. False from
    // saveOpened() means not saved, and the callers then leave the dialog open; an unchanged event
    // gives a message but still counts as finished.
    const fleet::Edited r =
        fleet::saveEdit(w, event_, eventForm(), QStringLiteral("Event %1").arg(Label2669->text()), button, [&](db::Connection& c, const QStringList& written) {
            const qlonglong key = event_.key.toLongLong();
            // Who changed the event and who confirmed it.
            const db::NotAnEditor stamp(db::noteditor::Stamp);
            // Marking an event done without editing it leaves its user and date alone.
            if (!written.isEmpty())
                c.exec(QStringLiteral("update vehlog set `user` = ?, `date` = current_timestamp where tranid = ?"), {w.session.UserName, key});
            // The test on whoconf keeps the first confirmation: if somebody else completed the
            // event meanwhile, no row matches and their name and time remain. A plain Save has
            // `done` false and never runs this update.
            return done && c.exec(QStringLiteral("update vehlog set whenconf = current_timestamp, whoconf = ? where tranid = ? and whoconf is null"),
                                  {w.session.UserName, key}) > 0;
        });
    if (r == fleet::Edited::NotSaved) return false;
    if (r == fleet::Edited::Unchanged) dialogs::message(QStringLiteral("Nothing was changed: the event is as it was."));
    return true;
}

// Hides the dialog without touching event_; the next New or row selection closes that state.
void VehLogPanel::Button602Click() {
    w.guard(__PRETTY_FUNCTION__, [&] { Panel177->hide(); });
}

void VehLogPanel::Button603Click() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        if (!fleet::allowed(w, fleet::rights::Register)) return;
        // Tested again here although the button's visibility already depends on this right, so
        // completing does not rest on what the screen shows.
        if (!mayComplete()) {
            dialogs::message(QStringLiteral("You may not do this: the right \"Complete Events\" is not granted."));
            return;
        }
        // Edits still in the form are saved together with the done mark, so the user need not
        // press Save first.
        if (!saveOpened(QStringLiteral("Event Done"), true)) return;
        Panel177->hide();
        fleet::afterSave(w, QStringLiteral("The event is saved"), QStringLiteral("the event log could not be refreshed"), [&] { refill(false); });
    });
}

void VehLogPanel::Button598Click() {
    w.guard(__PRETTY_FUNCTION__, [&] { hide(); });
}
