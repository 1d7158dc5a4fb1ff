// The vehicle record's editors: the header's Save and the Update of each tab
// that keeps fields of the vehicle row. Each remembers what its fields were
// filled with and writes only what the operator changed, each field only
// while the row still holds what was read; a vehicle is written only while
// the record shows it whole.
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>

#include "fleet/Checks.h"
#include "fleet/PanelParts.h"
#include "fleet/VehiclePanel.h"
#include "platform/dialogs/Dialogs.h"
#include "shell/Shell.h"
#include "shell/Shows.h"

using namespace fleet::parts;

namespace {

// Ties each form widget to a column of the vehicle row, and turns what the widgets show into text
// that can be compared and saved. One flat list of fields, each tagged with its editor, yields
// both the columns to write and the entered values. Each editor has a memory with two sides: the
// row's values when read, and the form's text at that moment. A save needs that memory filled
// after the widgets were, then passes the open-record check, the held-press check and the write,
// and finally refreshes the memories. Several columns appear in more than one editor, so a write
// through one must update the others too.
QString formText(const QWidget* w, bool trim) {
    if (auto* e = qobject_cast<const QLineEdit*>(w)) return trim ? e->text().trimmed() : e->text();
    if (auto* c = qobject_cast<const QComboBox*>(w)) return trim ? c->currentText().trimmed() : c->currentText();
    if (auto* m = qobject_cast<const QPlainTextEdit*>(w)) return m->toPlainText();
    if (auto* d = qobject_cast<const QDateEdit*>(w)) return fleet::dateText(dateOf(d));
    if (auto* b = qobject_cast<const QCheckBox*>(w)) return b->isChecked() ? QStringLiteral("Y") : QStringLiteral("N");
    return {};
}

// Form values travel as text, so date columns are converted here when bound. Empty text becomes a
// null value, which clears the column. Just the first ten characters are read, so "2024-03-05
// 00:00:00" gives 5 March 2024.
QVariant asDate(const QString& text) {
    if (text.isEmpty()) return {};
    return QDate::fromString(text.left(10), QStringLiteral("yyyy-MM-dd"));
}

}  // namespace

// Fills the field list that every other method here walks. A column listed under two editors, such
// as "nextserv" in the header and the service settings, names the same widget both times, so both
// editors read the same entry. The trailing true asks for the text to be trimmed, so added spaces
// at the ends do not count as a change.
void VehiclePan::buildEditors() {
    auto add = [this](Editor e, std::initializer_list<EditField> fields) {
        for (EditField f : fields) {
            // The braces below give no editor. It is stamped on here, and the later lookups filter
            // the single list by it.
            f.editor = e;
            editFields_.push_back(f);
        }
    };
    add(EdHeader, {{"regnr", "Registration Nr :", NewReg, true},
                   {"available", "Available", NewVehAvail},
                   {"funeral", "Funeral", NewVehFun},
                   {"description", "Description", NewDesc},
                   {"type", "Type", NewVehType, true},
                   {"netsys", "Netstar System :", Edit344},
                   {"netexp", "Contract Expire", dt61},
                   {"nextserv", "Next Service :", Edit445, true},
                   {"assetnr", "Asset Nr", InfoAsset},
                   {"vehyear", "Vehicle Year", InfoYear},
                   {"vehmake", "Vehicle Make", NewMake},
                   {"vehmodel", "Vehicle Model", NewModel},
                   {"chbat", "Battery Check", NewChBat},
                   {"chtyr", "Tyre Check", NewChTyr},
                   {"chnet", "Netstar Test", NewChNet},
                   {"2radio", "2 Way Radio", NewRadio},
                   {"lpoli", "Last Polish", NewPolish},
                   {"chser", "Service", NewChSer},
                   {"vehsold", "This vehicle has been sold !", NewSold}});
    add(EdRegistration, {{"regdate", "New Expiry Date", dt100}, {"regpurord", "Purchase Order", Edit465}});
    add(EdFinance, {{"finhouse", "Finance House", FinHouse},
                    {"accnr", "Account Number", FinAcc},
                    {"bank", "Bank", FinBank},
                    {"finalpay", "Final Payment", FinFinal},
                    {"ownera", "Ownership", FinOwner},
                    {"warrkm", "Warrantee KM", FinWarKm},
                    {"logreq", "Logbook Requested", FinLogReq},
                    {"logrec", "Logbook Received", FinLogRec},
                    {"regcom", "Notes", FinNotes}});
    add(EdLogbook, {{"logbookorig", "Original Logbook", LogOrig},
                    {"logbookcop", "Copy Logbook", LogCopy},
                    {"logbookinfo", "Logbook Info", LogInfo},
                    {"regch", "Registration Changed", LogRegCh},
                    {"lrec", "New Logbook Received", LogNewRec},
                    {"lrecm", "Logbook received by management", CheckBox392},
                    {"regchord", "Order Nr", LogOrdNr},
                    {"preb", "Pre-Budget", LogPreb},
                    {"cor", "COR", LogCor},
                    {"compl", "Completed", LogCompl},
                    {"loghr", "Logbook to HR", LogHr},
                    {"insig", "Index Signed Off", LogIndex},
                    {"tranname", "Company Name", LogCompany}});
    add(EdCor, {{"cortest", "Re-Test Date", dt95}, {"corcom", "Comments", CorComments}});
    add(EdInsurance, {{"insure", "Insured", InsInsured},
                      {"inspol", "Policy Nr", InsPolicy},
                      {"insprem", "Premium", InsPremium},
                      {"insam", "Amount Insured", InsAmount}});
    add(EdInfo, {{"vehwei", "Weight", InfoWeight},
                 {"tyrsize", "Tyre Size", InfoTyre},
                 {"vehload", "Load Capacity", InfoLoad},
                 {"warexkm", "Warantee Expire Km", InfoWarKm},
                 {"warexpdate", "Warrantee Expire Date", InfoWarDate},
                 {"assetnr", "Asset Nr", InfoAsset},
                 {"vehyear", "Vehicle Year", InfoYear}});
    add(EdTracking, {{"netsys", "Netstar System :", Edit344},
                     {"netexp", "Contract Expire", dt61},
                     {"conttype", "Contract Type", ComboBox212},
                     {"contend", "Contract Start", dt66}});
    add(EdBattery, {{"batnr", "Battery Nr", Edit472}, {"batwarex", "Warrantee Expire", dt105}});
    add(EdService, {{"nextserv", "Next Service :", Edit445, true},
                    {"servmon", "Service Interval Months", Edit532},
                    {"servtype", "Type", ComboBox120},
                    {"servint", "Service Interval KM", Edit467},
                    {"brakerep", "Brake Pad Replace", Edit709}});
    add(EdTyreOrder, {{"tyreord", "Order Nr", Edit469}, {"tyreordam", "Number of Tyres", Edit470, true}});
    // The battery test keeps the comments; the tyre check the recommended
    // pressure and the size of the tab "Info".
    add(EdBatteryTest, {{"battcomm", "Comments", Memo5}});
    add(EdTyreCheck, {{"tyrpres", "Recommended tyre pressure", Edit540}, {"tyrsize", "Tyre Size", InfoTyre}});
    add(EdServicePlan, {{"servord", "Order Nr", Edit466},
                        {"servplan", "Planned Date", dt55},
                        {"mechread", "I have read previous mechanical reports.", CheckBox389},
                        {"servtyp", "Type of service", ComboBox211},
                        {"servcom", "Notes", Memo21}});

    // Typing another registration leaves the open vehicle: its tabs wait
    // until it is saved (or the vehicle opened again).
    QObject::connect(NewReg, &QLineEdit::textEdited, this, [this](const QString&) {
        // The opening words also serve as a mark: the message is hidden again only if it starts
        // with them, so another message shown in the same label stays.
        static const QString waiting = QStringLiteral("Save the new registration before working on the tabs of vehicle ");
        updateWriters();
        // With the first two conditions met, recordOpen() can fail only because the typed text
        // differs. With "CA 123" open, typing "CA 1234" shows the message, and deleting the 4
        // hides it again.
        if (recordOpen_ && !NewVehicle && !recordOpen()) {
            NewVehMsg->setText(waiting + loadedReg + QLatin1Char('.'));
            NewVehMsg->show();
        } else if (NewVehMsg->text().startsWith(waiting)) {
            NewVehMsg->hide();
        }
    });
    // Sets the starting state. The handler above runs on the operator's typing, not when code sets
    // the text, so code that changes the open state has to call this itself.
    updateWriters();
}

// Describes the columns of one editor to the code that reads and writes the row. The column names
// must match the keys of formValues(), which walks the same list.
edits::Row VehiclePan::editRow(Editor e) const {
    std::vector<edits::Field> fields;
    for (const EditField& f : editFields_) {
        if (f.editor != e) continue;
        edits::Field field{QString::fromLatin1(f.column), QString::fromLatin1(f.caption)};
        // The widget's type decides the binding, so a new date field needs no extra mark in the
        // list.
        if (qobject_cast<const QDateEdit*>(f.widget)) field.bind = asDate;
        fields.push_back(std::move(field));
    }
    return fleet::vehicleRow(std::move(fields));
}

edits::Values VehiclePan::formValues(Editor e) const {
    edits::Values v;
    for (const EditField& f : editFields_)
        if (f.editor == e) v.insert(QString::fromLatin1(f.column), formText(f.widget, f.trim));
    return v;
}

// The widgets must already show this row when this runs, because their present text becomes the
// mark against which later changes are measured.
void VehiclePan::rememberLoaded(const db::Row& r) {
    for (int e = 0; e < EdCount; ++e) memories_[e].fill(edits::valuesOf(r, editRow(Editor(e)).fields), formValues(Editor(e)));
    // The header's identity is filled from the list's row, which may be older
    // than the row read: that is what the operator saw.
    static const std::pair<const char*, int> listed[] = {{"available", 2}, {"funeral", 3}, {"type", 4}, {"description", 5}};
    // Replaces just the row side, after the fill has set it. The form side stays as filled, so the
    // correction does not make an untouched field look edited. VehRow must still point at the
    // opened vehicle.
    for (const auto& [column, c] : listed) memories_[EdHeader].opened.insert(QString::fromLatin1(column), VehGrid->cell(c, VehRow));
}

// Without the spread to other editors, saving "nextserv" in the service settings would leave the
// header comparing against the old value, and its next Save would take the new one for an
// operator's change. An editor whose memory lacks the column is skipped.
void VehiclePan::remembered(const edits::Values& entered, const edits::Values& now) {
    // What the operator changed is on the row now (written, or made the same
    // elsewhere), as the row reads it back, in every editor that shows that field.
    for (edits::Memory& m : memories_)
        for (auto it = now.begin(); it != now.end(); ++it)
            if (m.loaded.contains(it.key())) {
                // The two sides may differ in form: the entered text is compared with the widget
                // later, the read-back value with the row.
                m.loaded.insert(it.key(), entered.value(it.key()));
                m.opened.insert(it.key(), it.value());
            }
}

// Works out the changes by comparing the held entries with the form side of the memory. If the
// form was filled with bank "A" and account "1", and the held press has bank "B" and account "1",
// only the bank is passed on. Nothing was read back here, so the sent values serve for both sides.
void VehiclePan::remembered(Editor e, const edits::Values& held) {
    // A held press found on file: the fields it changed are on the row as it sent them.
    edits::Values changed;
    for (auto it = held.begin(); it != held.end(); ++it)
        if (it.value() != memories_[e].loaded.value(it.key())) changed.insert(it.key(), it.value());
    remembered(changed, changed);
}

// Takes in row values that reached the file by another way than saveEditor(). The form side is
// read from the widgets, so they must show the new values before this is called.
void VehiclePan::wrote(const edits::Values& row) {
    for (const EditField& f : editFields_) {
        const QString column = QString::fromLatin1(f.column);
        edits::Memory& m = memories_[f.editor];
        // An unfilled memory stays empty, as a few stray columns would not make it a full record
        // of what was read.
        if (!m.filled || !row.contains(column)) continue;
        m.opened.insert(column, row.value(column));
        m.loaded.insert(column, formText(f.widget, f.trim));
    }
}

// Stricter than the flag recordOpen_: the registration in the field must also still be that of the
// loaded vehicle, spaces at the ends aside.
bool VehiclePan::recordOpen() const { return recordOpen_ && !NewVehicle && NewReg->text().trimmed() == loadedReg; }

// Closing drops all memories, so one vehicle's values are never compared with the next one's.
// Opening does not fill them; rememberLoaded() does that. The flag is set first because
// updateWriters() reads it.
void VehiclePan::setRecordOpen(bool open) {
    recordOpen_ = open;
    if (!open)
        for (edits::Memory& m : memories_) m.clear();
    updateWriters();
}

// The tabs follow the strict recordOpen(), while the header's Save looks at the flag alone. A
// retyped registration therefore blocks the tabs but leaves Save as it was, which is how the new
// registration can be stored.
void VehiclePan::updateWriters() {
    const bool tabs = recordOpen();
    PageControl4->setEnabled(tabs);
    for (QWidget* p : {Panel4, Panel108, Panel67, Panel109, Panel159, Panel106, Panel158, Panel105, Panel157, Panel5}) p->setEnabled(tabs);
    shows::enabled(Button75, w.session, fleet::rights::Registration.index, tabs);
    shows::enabled(Button236, w.session, fleet::rights::Odometer.index, tabs);
    // Save of an open vehicle keeps what the sale rights made of it.
    if (!NewVehicle && !recordOpen_) NewVehSave->setEnabled(false);
}

// Returns the reason not to write, or empty text when writing may go on. With tabs false the
// registration may differ from the loaded one, as it must when the header is saving a new
// registration.
QString VehiclePan::notWhole(bool tabs) const {
    if (!recordOpen_ || NewVehicle || Label1711->text().isEmpty())
        return QStringLiteral("No vehicle is open: choose one in the list first. Nothing was saved.");
    if (tabs && !recordOpen())
        return QStringLiteral("The registration shows %1 while vehicle %2 is open: save it with \"Save\" first. Nothing was saved.")
            .arg(NewReg->text().trimmed(), loadedReg);
    return {};
}

QString VehiclePan::editorName(Editor e) const {
    // Indexed by the editor's number, so the order must follow the enum. The header's null entry
    // is never read, because the check below returns first.
    static const char* const names[EdCount] = {nullptr, "registration", "finance", "logbook", "COR", "insurance", "info",
                                               "tracking contract", "battery", "service settings", "tyre order",
                                               "battery comments", "tyre check", "planned service"};
    if (e == EdHeader || e >= EdCount) return QStringLiteral("Vehicle %1").arg(loadedReg);
    return QStringLiteral("The %1 of vehicle %2").arg(QString::fromLatin1(names[e]), loadedReg);
}

// True means the entries are on file, by this press or an earlier held one. False leaves the
// entries in the form.
bool VehiclePan::saveEditor(Editor e, const QString& button, const std::function<void(edits::Values&)>& adjust,
                            const std::function<bool(const edits::Saved&)>& derived) {
    if (const QString why = notWhole(); !why.isEmpty()) {
        dialogs::message(why);
        return false;
    }
    edits::Values entered = formValues(e);
    // Runs before the held-press check, so that check and the write both see the adjusted values.
    if (adjust) adjust(entered);
    edits::Memory& m = memories_[e];
    const QString what = editorName(e);
    fleet::VehicleEdited r;
    // A held press found on file: its entries are what the row holds, in every editor that shows them.
    const auto stood = [&](const edits::Values& held) { remembered(e, held); };
    // The lambda fills r, so r is read only after the Saved case leaves this switch.
    switch (fleet::held(w, holds_[e], key(), entered, what, stood,
                        [&] { r = fleet::editVehicle(w.db(), key(), editRow(e), entered, m, derived); })) {
    case SaveHold::Ran::NotSaved: return false;
    case SaveHold::Ran::WasSaved: return true;
    case SaveHold::Ran::Saved: break;
    }
    switch (r.edit.kind) {
    case edits::Saved::Gone:
        // Also clears the memories and disables the tabs, so a further press stops at notWhole().
        setRecordOpen(false);
        dialogs::message(fleet::text::kGone + QStringLiteral(" Nothing was saved."));
        return false;
    case edits::Saved::Changed:
        // The entries stay; the next press writes over what is on file now.
        m.told(r.edit.conflict);
        // The memories are not refreshed as after a write, so the operator's entries still count
        // as changes on the next press.
        dialogs::message(r.edit.conflict.text(what, button));
        return false;
    case edits::Saved::Unchanged:
        // No field changed, yet the derived step wrote something, so this counts as a save and the
        // message is skipped.
        if (r.derivedWrote) return true;
        dialogs::message(QStringLiteral("%1: nothing was changed, so nothing was saved.").arg(what));
        return false;
    case edits::Saved::Written: break;
    }
    // Reached only after a real write. It makes the saved text the new starting point, so pressing
    // again without edits finds nothing changed.
    remembered(entered, r.edit.now);
    return true;
}
