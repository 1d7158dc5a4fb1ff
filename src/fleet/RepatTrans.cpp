// Repatriation transport: one planned trip a repatriation claim, its status
// list over the vehicle grid, the driver's schedule and the confirmation letter.
#include "fleet/RepatTrans.h"

#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QDateTimeEdit>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QTableWidget>

#include "fleet/Checks.h"
#include "fleet/PanelParts.h"
#include "fleet/VehiclePanel.h"
#include "members/Api.h"
#include "platform/db/Db.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/print/Canvas.h"
#include "platform/print/Printers.h"
#include "platform/sysinfo/SysInfo.h"
#include "shared/Printing.h"
#include "shell/Shell.h"

using namespace fleet::parts;

namespace {

// The order is a contract: tripForm and OkTransportClick list their values in it, and other code
// reaches in by index. 0 to 6 are the trip, 7 to 24 three stays of six columns, 25 to 31 the km
// readings, 32 the status. The claim number is left out on purpose of the layout: the insert adds
// it separately.
const char* const kCols[] = {"RegNr", "EstDist", "CollDate", "RouteToColl", "RouteToDest", "RouteToRet", "Driver",
                             "Accom1Date", "Accom1Town", "Accom1Name", "Accom1Address", "Accom1Cont", "Accom1Cost",
                             "Accom2Date", "Accom2Town", "Accom2Name", "Accom2Address", "Accom2Cont", "Accom2Cost",
                             "Accom3Date", "Accom3Town", "Accom3Name", "Accom3Address", "Accom3Cont", "Accom3Cost",
                             "KmDisp", "KmPreColl", "KmColl", "KmOver", "KmDest", "KmRetOver", "KmHome", "Status"};
// Caption i belongs to column kCols[25 + i] and to box km[i], so the three must keep one order.
const char* const kKmCaptions[] = {"Dispatch", "Pre-Collection venue", "Collection Point", "Overnight Venue", "Destination", "Return Venue", "Home Base"};
const char* const kStayCaptions[] = {"Town", "Name", "Address", "Contact person / tel  nr.", "Cost"};
const char* const kStayHeads[] = {"OverNight Accomodation - Pre Collection", "OverNight Accomodation - During Transfer",
                                  "OverNight Accomodation - Return Trip"};
const char* const kLong = "HH:mm:ss";

}  // namespace

// The button and the status group are children of the vehicle panel, not of this frame, so they
// stay in view while the dialog is hidden. The end of the constructor describes the stored row to
// trip_, which load and OkTransportClick need before a trip can be edited.
RepatTrans::RepatTrans(Shell& shell, VehiclePan& p) : QFrame(&p), w(shell), p_(p) {
    // On the vehicle panel, right of the lists.
    Button53 = ui::button(&p, "Button53", QStringLiteral("New Trip"), 692, 300, 88);
    GroupBox16 = ui::make<QGroupBox>(&p, "GroupBox16", QStringLiteral("Repatriation"));
    GroupBox16->setGeometry(692, 332, 90, 118);
    Rad1 = ui::make<QRadioButton>(GroupBox16, "Rad1", QStringLiteral("Waiting"));
    Rad2 = ui::make<QRadioButton>(GroupBox16, "Rad2", QStringLiteral("Busy"));
    Rad3 = ui::make<QRadioButton>(GroupBox16, "Rad3", QStringLiteral("Completed"));
    int y = 18;
    for (QRadioButton* r : {Rad1, Rad2, Rad3}) {
        r->setGeometry(6, y, 80, 18);
        y += 22;
    }
    Button54 = ui::button(GroupBox16, "Button54", QStringLiteral("Run"), 8, 86, 70);

    // The dialog, laid over the vehicle panel.
    ui::initPanel(this, "NewRepatTrip", 6, 6, 775, 484);
    setProperty("hvxOverlay", true);
    hide();
    ui::title(this, "Label800", QStringLiteral("Repatriation Transport"), 10, 6, 11);
    ui::title(this, "Label801", QStringLiteral("Allocated ZKP Vehicle"), 10, 30);
    const int x = 130;
    Edit123 = field(this, "Edit123", QStringLiteral("QLM Claim Nr"), x, 52, 120);
    Edit124 = field(this, "Edit124", QStringLiteral("Reg Nr."), x, 76, 120);
    Edit125 = field(this, "Edit125", QStringLiteral("Estimated Distance"), x, 100, 120);
    ColDate = ui::make<QDateTimeEdit>(this, "ColDate");
    ColDate->setDisplayFormat(QStringLiteral("dd/MMM/yyyy   HH:mm"));
    ColDate->setGeometry(x, 124, 170, 21);
    ui::placeCaptionLeft(this, QStringLiteral("Collection Date"), ColDate);
    ui::captionAbove(this, QStringLiteral("Specified route to collection point"), 10, 168);
    Edit126 = ui::edit(this, "Edit126", 10, 168, 300);
    ui::captionAbove(this, QStringLiteral("Specified route from collection to destination"), 10, 210);
    Edit127 = ui::edit(this, "Edit127", 10, 210, 300);
    ui::captionAbove(this, QStringLiteral("Specified route for return trip"), 10, 252);
    Edit128 = ui::edit(this, "Edit128", 10, 252, 300);
    Edit129 = field(this, "Edit129", QStringLiteral("Allocated Driver"), x, 280, 180);

    ui::title(this, "Label802", QStringLiteral("Trip Details"), 340, 30);
    ui::label(this, "Label803", QStringLiteral("Km Readings :"), 340, 52);
    for (int i = 0; i < 7; ++i) {
        // Kept in a named variable so that the pointer from constData stays valid during the call;
        // the boxes become Edit130 to Edit136.
        const QByteArray name = "Edit" + QByteArray::number(130 + i);
        km[size_t(i)] = field(this, name.constData(), QString::fromLatin1(kKmCaptions[i]), 480, 72 + i * 24, 80);
    }
    Label814 = ui::label(this, "Label814", QStringLiteral("Total"), 480, 75 + 7 * 24, 80);
    ui::placeCaptionLeft(this, QStringLiteral("Km Total"), Label814);
    ComboBox19 = comboField(this, "ComboBox19", QStringLiteral("Status"), 640, 52, 120,
                            {QStringLiteral("Waiting"), QStringLiteral("Busy"), QStringLiteral("Completed")}, false);

    CheckBox12 = ui::check(this, "CheckBox12", QStringLiteral("Overnight Accomodation - Pre Collection"), 340, 266, 300);
    CheckBox13 = ui::check(this, "CheckBox13", QStringLiteral("Overnight Accomodation - During Transfer"), 340, 286, 300);
    CheckBox14 = ui::check(this, "CheckBox14", QStringLiteral("Overnight Accomodation - Return Trip"), 340, 306, 300);
    // Runs on across the three stays: the first gets Edit108 to Edit112, the second Edit113 to
    // Edit117, the third Edit118 to Edit122.
    int edit = 108;
    for (int i = 0; i < 3; ++i) {
        const QByteArray name = "Accom" + QByteArray::number(i + 1);
        // All three frames share one rectangle, so they cover each other; overnightClick sees to
        // it that one at most is shown after a click.
        QFrame* a = ui::panel(this, name.constData(), 10, 332, 620, 110);
        accom[size_t(i)] = a;
        ui::title(a, nullptr, QString::fromLatin1(kStayHeads[i]), 8, 4);
        const QByteArray stayName = "Stay" + QByteArray::number(i + 1);
        stay[size_t(i)] = dateField(a, stayName.constData(), QStringLiteral("Date"), 80, 26, 110);
        for (int k = 0; k < 5; ++k) {
            const QByteArray en = "Edit" + QByteArray::number(edit++);
            // The date holds the first place of a grid of two columns by three rows, hence k + 1.
            // Town (k = 0) lands in column 0, row 1; address (k = 2) in column 1, row 0; cost (k =
            // 4) in column 1, row 2.
            const int col = (k + 1) / 3, row = (k + 1) % 3;
            stayText[size_t(i)][size_t(k)] = field(a, en.constData(), QString::fromLatin1(kStayCaptions[k]), col ? 420 : 80, 26 + row * 26, col ? 190 : 150);
        }
        a->hide();
    }
    OkTransport = ui::button(this, "OkTransport", QStringLiteral("Save"), 430, 450);
    CanTransport = ui::button(this, "CanTransport", QStringLiteral("Cancel"), 515, 450);
    Button58 = ui::button(this, "Button58", QStringLiteral("Driver"), 600, 450);
    Button59 = ui::button(this, "Button59", QStringLiteral("Confirmation"), 685, 450, 84);
    Button58->hide();   // a stored trip only
    Button59->hide();   // a trip opened from its claim only
    p.ScGrid->widget()->setProperty("hvxOverlay", true);   // brought over the vehicle list

    // Wraps a click method in the shell's guard under the method's name, so the buttons below
    // share one way of running their handlers.
    auto run = [this](const char* name, auto fn) { return [this, name, fn] { w.guard(name, [this, fn] { (this->*fn)(); }); }; };
    ui::onClick(Button53, run("Button53Click", &RepatTrans::Button53Click));
    ui::onClick(Button54, run("Button54Click", &RepatTrans::Button54Click));
    ui::onClick(OkTransport, run("OkTransportClick", &RepatTrans::OkTransportClick));
    ui::onClick(CanTransport, run("CanTransportClick", &RepatTrans::CanTransportClick));
    ui::onClick(Button58, run("Button58Click", &RepatTrans::Button58Click));
    ui::onClick(Button59, run("Button59Click", &RepatTrans::Button59Click));
    QCheckBox* boxes[] = {CheckBox12, CheckBox13, CheckBox14};
    // The clicked signal comes from the user and not from setChecked, so overnightClick and
    // emptyBoxes can clear boxes without setting off another round.
    for (int i = 0; i < 3; ++i) QObject::connect(boxes[i], &QCheckBox::clicked, this, [this, i] { overnightClick(i); });
    p.ScGrid->onSelectCell([this](int c, int r) { w.guard("ScGridSelectCell", [&] { ScGridSelectCell(c, r); }); });
    // A stored trip is saved by its claim: another number typed there is not that trip.
    QObject::connect(Edit123, &QLineEdit::textEdited, this, [this] {
        // textEdited fires for typing and not for setText, so load can fill the box without
        // passing here. Typing the loaded number back enables the button again; a new trip may
        // carry any number at this point.
        if (!NewTrip) OkTransport->setEnabled(trip_.isOpen() && Edit123->text().trimmed() == claimShown_);
    });
    const QStringList dayCols = {QStringLiteral("Accom1Date"), QStringLiteral("Accom2Date"), QStringLiteral("Accom3Date")};
    // The row is found by tranid. The columns that may be written follow in the loop below, and
    // claimnr is not one of them.
    trip_.row = {QStringLiteral("repattrip"), QStringLiteral("tranid"), {}};
    const char* const captions[] = {"Reg Nr.", "Estimated Distance", "Collection Date", "Specified route to collection point",
                                    "Specified route from collection to destination", "Specified route for return trip", "Allocated Driver"};
    for (int i = 0; i < int(std::size(kCols)); ++i) {
        const QString col = QString::fromLatin1(kCols[i]);
        QString caption = i < 7 ? QString::fromLatin1(captions[i]) : col;
        if (i >= 7 && i < 25) {
            // Six columns a stay: its date, then town, name, address, contact and cost.
            const int k = (i - 7) % 6;
            // For i = 14, k is 1 and the stay number is 7 / 6 + 1 = 2, so Accom2Town is captioned
            // "Town (stay 2)".
            caption = QStringLiteral("%1 (stay %2)").arg(k == 0 ? QStringLiteral("Date") : QString::fromLatin1(kStayCaptions[k - 1])).arg((i - 7) / 6 + 1);
        }
        if (i >= 25 && i < 32) caption = QStringLiteral("Km reading (%1)").arg(QString::fromLatin1(kKmCaptions[i - 25]));
        if (i == 32) caption = QStringLiteral("Status");
        edits::Field f{col, caption};
        // The form holds text for every column; the collection date and the three stay dates need
        // a binder that turns that text back into a date value.
        if (i == 2) f.bind = fleet::stampValue;
        if (dayCols.contains(col)) f.bind = fleet::dayValue;
        trip_.row.fields.push_back(f);
    }
}

// Gives the boxes as text by column name. load takes this picture as the starting point and
// OkTransportClick takes it again at saving, so both must come from this one method to be
// comparable.
edits::Values RepatTrans::tripForm() const {
    QStringList v = {Edit124->text(), Edit125->text(), fleet::stampText(ColDate->dateTime()), Edit126->text(), Edit127->text(), Edit128->text(),
                     Edit129->text()};
    for (int i = 0; i < 3; ++i) {
        v << fleet::dayText(dateOf(stay[size_t(i)]));
        for (QLineEdit* e : stayText[size_t(i)]) v << e->text();
    }
    for (QLineEdit* e : km) v << e->text();
    // The same default that OkTransportClick selects, so a form without a status reads alike
    // before and after that step.
    v << (ComboBox19->currentIndex() < 0 ? QStringLiteral("Waiting") : ComboBox19->currentText());
    edits::Values out;
    // The values must number exactly as many as kCols: 7 for the trip, 18 for the stays, 7
    // readings and the status make 33. A column added in one place alone shifts the later values
    // or runs past the end of the list.
    for (int i = 0; i < int(std::size(kCols)); ++i) out.insert(QString::fromLatin1(kCols[i]), v[i]);
    return out;
}

// Closes the stored row and blocks saving, but leaves ThisTrip, NewTrip and the boxes as they are;
// the caller sets those.
void RepatTrans::noTrip() {
    trip_.close();
    OkTransport->setEnabled(false);
}

// Claim number, collection date and status are left alone: Button55Click fills them before it
// falls back to Button53Click, and clearing them here would lose the claim.
void RepatTrans::emptyBoxes() {
    for (QLineEdit* e : {Edit124, Edit125, Edit126, Edit127, Edit128, Edit129}) e->clear();
    for (QLineEdit* e : km) e->clear();
    for (auto& s : stayText)
        for (QLineEdit* e : s) e->clear();
    for (QDateEdit* d : stay) d->setDate(sysinfo::today());
    for (QFrame* a : accom) a->hide();
    for (QCheckBox* b : {CheckBox12, CheckBox13, CheckBox14}) b->setChecked(false);
}

// Sets the state that sends OkTransportClick to its insert: NewTrip true, ThisTrip 0 and no stored
// row open. Both print buttons go, since they belong to stored trips.
void RepatTrans::Button53Click() {
    w.session.touch();
    Button59->hide();
    Button58->hide();
    NewTrip = true;
    ThisTrip = 0;
    trip_.close();
    OkTransport->setEnabled(true);
    show();
    raise();
    emptyBoxes();
}

// Makes the three boxes act as a choice of one or none. Ticking the second unticks the first and
// third and shows the second frame; unticking it hides that frame. This governs the view alone:
// the fields of all three stays are saved whichever is shown.
void RepatTrans::overnightClick(int i) {
    w.session.touch();
    QCheckBox* boxes[] = {CheckBox12, CheckBox13, CheckBox14};
    if (boxes[i]->isChecked()) {
        for (int k = 0; k < 3; ++k) {
            if (k != i) boxes[k]->setChecked(false);
            accom[size_t(k)]->setVisible(k == i);
        }
        accom[size_t(i)]->raise();
    } else {
        accom[size_t(i)]->hide();
    }
}

// Fills the dialog from the first matching trip and opens it for editing. The column name goes
// straight into the SQL, so callers must pass a fixed name, as the two here do ("claimnr",
// "tranid"); the key is bound. With several trips on one claim the lowest tranid wins.
bool RepatTrans::load(const QString& where, qlonglong key) {
    const db::Result r = w.db().query(QStringLiteral("select * from repattrip where ") + where + QStringLiteral(" = ? order by tranid limit 1"), {key});
    // Leaves before any box or flag is touched, so the caller still has its own settings to work
    // with.
    if (r.empty()) return false;
    const db::Row& t = r.first();
    ThisTrip = t.toInt(u"tranid");
    NewTrip = false;
    Edit123->setText(t.isNull(u"claimnr") ? QString() : t.str(u"claimnr"));
    QLineEdit* texts[] = {Edit124, Edit125, Edit126, Edit127, Edit128, Edit129};
    const char* textCols[] = {"RegNr", "EstDist", "RouteToColl", "RouteToDest", "RouteToRet", "Driver"};
    for (int i = 0; i < 6; ++i) texts[i]->setText(t.str(QString::fromLatin1(textCols[i])));
    // A trip without a valid collection date shows today at midnight, since the box has to hold
    // some date.
    ColDate->setDateTime(t.dateTime(u"CollDate").isValid() ? t.dateTime(u"CollDate") : QDateTime(sysinfo::today(), QTime(0, 0)));
    const char* stayCols[] = {"Town", "Name", "Address", "Cont", "Cost"};
    for (int i = 0; i < 3; ++i) {
        const QString a = QStringLiteral("Accom%1").arg(i + 1);
        setDate(stay[size_t(i)], t.date(a + QStringLiteral("Date")));
        for (int k = 0; k < 5; ++k) stayText[size_t(i)][size_t(k)]->setText(t.str(a + QString::fromLatin1(stayCols[k])));
    }
    for (int i = 0; i < 7; ++i) km[size_t(i)]->setText(t.str(QString::fromLatin1(kCols[25 + i])));
    // A status outside the three choices gives index -1, which leaves the box without a selection.
    ComboBox19->setCurrentIndex(ComboBox19->findText(t.str(u"Status")));
    total();
    Button58->show();
    // Must come after the last box is filled: tripForm reads the boxes, and an earlier call would
    // record the previous trip's text as the starting point.
    trip_.opened(ThisTrip, t, tripForm());
    // Trimmed, because both later comparisons trim what is in the box.
    claimShown_ = Edit123->text().trimmed();
    OkTransport->setEnabled(true);
    return true;
}

// Shows the distance from dispatch to the last reading that is a number. With dispatch 1000,
// collection 1250 and home 1900 the label is set to 250 and then to 900, which stays.
void RepatTrans::total() {
    if (km[0]->text().trimmed().isEmpty()) return;
    bool ok = false;
    const qlonglong d = km[0]->text().trimmed().toLongLong(&ok);
    if (!ok) {
        // Without a usable start there is no difference to show, so the label goes back to its
        // caption.
        Label814->setText(QStringLiteral("Total"));
        return;
    }
    for (int i = 1; i < 7; ++i) {
        // Gaps are passed over, so a trip still under way shows the distance so far.
        if (km[size_t(i)]->text().trimmed().isEmpty()) continue;
        const qlonglong v = km[size_t(i)]->text().trimmed().toLongLong(&ok);
        if (ok) Label814->setText(QString::number(v - d));
    }
}

// Entry from a claim: shows its trip, or starts a new one with the claim filled in. The vehicle
// panel is opened first because the dialog lies on it and could not be seen otherwise.
void RepatTrans::Button55Click(qlonglong claim) {
    w.session.touch();
    Button59->hide();
    p_.Vehicles1Click();
    // These panels of the vehicle screen are put away so that they do not compete with the dialog.
    // A name that is not found gives null and is passed over.
    for (const char* name : {"Panel176", "Panel3", "Panel161", "Panel112"})
        if (QWidget* x = p_.findChild<QWidget*>(QString::fromLatin1(name))) x->hide();
    show();
    p_.raise();
    raise();
    Button58->hide();
    // Set before load, since a failed load changes nothing and Button53Click keeps these three.
    // The new trip then starts with the claim number, today at midnight and no status.
    Edit123->setText(QString::number(claim));
    ColDate->setDateTime(QDateTime(sysinfo::today(), QTime(0, 0)));
    ComboBox19->setCurrentIndex(-1);
    if (!load(QStringLiteral("claimnr"), claim)) {
        Button53Click();
        return;
    }
    // Reached when the claim has a stored trip; the early return above keeps the confirmation
    // letter away from a new one.
    Button59->show();
}

// Checks the right, the claim number and the state before it writes. A new trip is inserted and
// the dialog closes; a stored trip goes through saveEdit and the dialog stays open.
void RepatTrans::OkTransportClick() {
    w.session.touch();
    if (!fleet::allowed(w, fleet::rights::Register)) return;
    if (ComboBox19->currentIndex() < 0) ComboBox19->setCurrentIndex(ComboBox19->findText(QStringLiteral("Waiting")));
    // Stays a null value when the box is blank, so a trip can be stored without a claim.
    QVariant claim;
    if (!Edit123->text().trimmed().isEmpty()) {
        bool ok = false;
        const qlonglong k = Edit123->text().trimmed().toLongLong(&ok);
        if (!ok) {
            dialogs::message(QStringLiteral("QLM Claim Nr must be the number of a repatriation claim."));
            return;
        }
        claim = k;
    }
    // Typed values for the insert, in the order of kCols; dates go in as dates here, unlike the
    // text in tripForm. An edit does not use this list.
    db::Params v = {Edit124->text(), Edit125->text(), ColDate->dateTime(), Edit126->text(), Edit127->text(), Edit128->text(), Edit129->text()};
    for (int i = 0; i < 3; ++i) {
        v << stay[size_t(i)]->date();
        for (QLineEdit* e : stayText[size_t(i)]) v << e->text();
    }
    for (QLineEdit* e : km) v << e->text();
    v << ComboBox19->currentText();
    QStringList cols;
    for (const char* c : kCols) cols << QString::fromLatin1(c);
    db::Connection& c = w.db();
    // One trip a claim: a new trip never takes over the trip a claim has already.
    const qlonglong target = NewTrip ? 0 : ThisTrip;
    // ThisTrip alone is not proof of an open trip: ScGridSelectCell sets it before the row has
    // been read, so trip_ is asked as well.
    if (!NewTrip && (target == 0 || !trip_.isOpen())) {
        fleet::noneOpen(QStringLiteral("the repatriation trip"));
        return;
    }
    // A blank claim skips this test, so trips without a claim do not get in each other's way.
    if (NewTrip && claim.isValid() && !c.query(QStringLiteral("select tranid from repattrip where claimnr = ? limit 1"), {claim}).empty()) {
        dialogs::message(QStringLiteral("Claim %1 has a trip already; open it from the list to change it.").arg(claim.toLongLong()));
        return;
    }
    if (target == 0) {
        // The claim leads the values as claimnr leads the columns. That makes 34 values for one
        // question mark plus 33 repeated ones.
        v.prepend(claim);
        QStringList form;
        // A text copy of the whole entry, claim included, which add gets together with newTrip_,
        // the keeper of a new trip with unknown outcome.
        for (const db::Value& x : v) form << x.toString();
        qlonglong added = 0;
        switch (fleet::add(w, newTrip_, QStringLiteral("The repatriation trip"), form, [&](db::Connection& s) {
            s.exec(QStringLiteral("insert into repattrip (claimnr, ") + cols.join(QStringLiteral(", ")) + QStringLiteral(") values (?") +
                       QStringLiteral(", ?").repeated(cols.size()) + QStringLiteral(")"),
                   v);
            // Read inside the callback, on the connection that made the insert, because the last
            // id belongs to a connection. If the insert does not get this far, added stays 0.
            added = qlonglong(s.lastInsertId());
        })) {
        // NotSaved and Kept both leave the dialog open with its contents and NewTrip still true;
        // Saved alone goes on to close it.
        case fleet::Added::NotSaved: return;
        case fleet::Added::Kept: return refreshList();
        case fleet::Added::Saved: break;
        }
        // Found on file after a lost answer, its number is not known here: it is opened from the list.
        ThisTrip = added;
        // The stored row is not opened here, so trip_ stays closed and another save is turned away
        // until the trip is loaded.
        NewTrip = false;
        hide();
        refreshList();
        return;
    }
    // The claim number is not among the columns saveEdit writes, so a changed one would be dropped
    // without a word. It is compared again here because the button's state alone covers typing.
    if (Edit123->text().trimmed() != claimShown_) {
        dialogs::message(QStringLiteral("Nothing was saved: the claim number was changed. Open the trip of that claim to change it."));
        return;
    }
    switch (fleet::saveEdit(w, trip_, tripForm(), QStringLiteral("Trip %1").arg(target))) {
    case fleet::Edited::NotSaved: return;
    case fleet::Edited::Unchanged: dialogs::message(QStringLiteral("Nothing was changed: trip %1 is as it was.").arg(target)); return;
    case fleet::Edited::Written: break;
    }
    refreshList();
}

// Called after a save. It repeats Button54Click, so the list follows the status chosen in the
// group at that moment, and a trip whose status changed may leave it.
void RepatTrans::refreshList() {
    // Only when the shared grid shows the repatriation list, not the schedule.
    if (p_.ScGrid->widget()->isHidden() || p_.ScGrid->widget()->property("hvxShows").toString() != QLatin1String("repat")) return;
    // The texts keep the two outcomes apart: the trip is stored even when reading the list again
    // fails.
    fleet::afterSave(w, QStringLiteral("The transport is saved"), QStringLiteral("the list could not be refreshed"), [&] { Button54Click(); });
}

void RepatTrans::CanTransportClick() {
    w.session.touch();
    hide();
}

// Fills the shared grid with the trips of the chosen status. ScGridSelectCell relies on the column
// order: the trip number must stay in the fifth column, index 4. The left join keeps trips that
// have no claim.
void RepatTrans::Button54Click() {
    w.session.touch();
    ui::StringGrid& g = *p_.ScGrid;
    QString status;
    if (Rad1->isChecked()) status = QStringLiteral("Waiting");
    else if (Rad2->isChecked()) status = QStringLiteral("Busy");
    else if (Rad3->isChecked()) status = QStringLiteral("Completed");
    // With no status chosen the grid is filled from an empty block and the database is not asked.
    if (status.isEmpty()) {
        g.fill(g.block(), 8);
    } else {
        // Place and deceased as recorded on the trip, else as on its claim.
        g.fill(w.db(),
               QStringLiteral("select r.tranid, r.RegNr, r.CollDate, coalesce(nullif(r.CollTown, ''), c.TownDeath) as place, "
                              "coalesce(nullif(r.Deceased, ''), c.DecName) as deceased from repattrip r "
                              "left join claimsrepat c on c.tranid = r.claimnr where r.Status = ? order by r.tranid"),
               {status},
               {ui::text(QStringLiteral("RegNr")), ui::date(QStringLiteral("CollDate")), ui::text(QStringLiteral("place")),
                ui::text(QStringLiteral("deceased")), ui::text(QStringLiteral("tranid"))},
               8);
    }
    g.setVisible(true);
    g.widget()->raise();
    // The mark that tells refreshList whose rows the shared grid holds; without it a save would
    // not refresh the list.
    g.widget()->setProperty("hvxShows", QStringLiteral("repat"));
}

void RepatTrans::ScGridSelectCell(int col, int row) {
    w.session.touch();
    ui::StringGrid& g = *p_.ScGrid;
    // Tested before the row, so a click in this column closes the list from any row, even one
    // without a trip.
    if (col == 3) {
        p_.VehGrid->widget()->raise();
        g.setVisible(false);
        return;
    }
    // Trips start at row 1; row 0 and rows past the end hold none.
    if (row < 1 || row >= g.rowCount()) return;
    const qlonglong id = g.cell(4, row).toLongLong();
    ThisTrip = id;
    NewTrip = false;
    // Until the picked trip is read whole, the dialog saves nothing.
    noTrip();
    // A blank row reads as 0. The dialog is not opened for it, and saving stays blocked.
    if (id <= 0) return;
    // The trip may have been deleted since the list was filled.
    if (!load(QStringLiteral("tranid"), id)) {
        dialogs::message(QStringLiteral("Trip %1 is no longer on file.").arg(id));
        return;
    }
    show();
    raise();
}

namespace {

// One print job at a time: start, then lines, then end. line and end use job without a test, so
// they may follow only a start that returned true. A further start replaces the finished job,
// which the schedule uses for its second part.
struct Doc {
    Session& s;
    std::unique_ptr<print::Canvas> job;
    bool start(const QString& title) {
        QString why;
        const QString current = print::currentPrinter();
        // Falls back to the report printer when no current printer is set.
        job = printing::startJob(s, current.isEmpty() ? printing::Report : current, title, &why);
        if (!job) dialogs::message(QStringLiteral("The %1 was not printed: %2").arg(title, why));
        return job != nullptr;
    }
    void line(int n, const QString& text, bool bold = false) {
        // A fresh font for each line, so bold does not carry over to the next.
        print::Font f;
        f.bold = bold;
        job->setFont(f);
        job->text(30, n * s.PrintSpaceRec, text);
    }
    bool end(const QString& title) {
        if (job->finish()) return true;
        dialogs::message(QStringLiteral("The printer did not take the %1.").arg(title));
        return false;
    }
};

QString longName(Shell& w) {
    MembersApi* m = w.get<MembersApi>();
    // Without a members service the heading line is printed with an empty name.
    return m ? m->openPolicy().longName : QString();
}

}  // namespace

// Prints what the boxes show, so changes not yet saved appear on paper. The schedule is two jobs,
// and the split falls inside the return stay: its town ends the first, its name opens the second.
void RepatTrans::Button58Click() {
    w.session.touch();
    const QString title = QStringLiteral("Repatriation Schedule");
    Doc d{w.session, nullptr};
    if (!d.start(title)) return;
    // Text starts at the same left position on each line, so leading blanks push the headings
    // towards the middle.
    d.line(5, QString(54, QLatin1Char(' ')) + w.session.installName, true);
    d.line(6, QString(38, QLatin1Char(' ')) + longName(w), true);
    d.line(8, QString(19, QLatin1Char(' ')) + QStringLiteral("Internal Repatriation Transport / Overnight Schedule"), true);
    d.line(10, QStringLiteral("Allocated ZKP vehicle"), true);
    d.line(11, QStringLiteral("QLM Claim number : ") + Edit123->text());
    d.line(12, QStringLiteral("Reg. nr : ") + Edit124->text());
    d.line(13, QStringLiteral("Estimated tranfer distance (km) : ") + Edit125->text());
    d.line(14, QStringLiteral("Collection date : ") + ui::shortDate(ColDate->date()));
    d.line(15, QStringLiteral("Collection time : ") + ColDate->time().toString(QString::fromLatin1(kLong)));
    d.line(16, QStringLiteral("Specified route to collection point - town names : "));
    d.line(17, Edit126->text());
    d.line(18, QStringLiteral("Specified route from collection point to destination - town names :"));
    d.line(19, Edit127->text());
    d.line(20, QStringLiteral("Specified route for return trip - town names :"));
    d.line(21, Edit128->text());
    d.line(23, QStringLiteral("Allocated Driver"), true);
    d.line(24, QStringLiteral("Name : ") + Edit129->text());
    const char* heads[] = {"Overnight Accommodation - Pre Collection (if applicable)", "Overnight Accommodation - During transfer (if applicable)",
                           "Overnight Accommodation - Return Trip (if applicable)"};
    const QString labels[] = {QStringLiteral("Town : "), QStringLiteral("Name : "), QStringLiteral("Address : "),
                              QStringLiteral("Contact person and tel nr.:"), QStringLiteral("Accomodation cost : ")};
    for (int i = 0; i < 3; ++i) {
        const int b = 26 + i * 8;
        d.line(b, QString::fromLatin1(heads[i]), true);
        d.line(b + 1, QStringLiteral("Date : ") + ui::shortDate(stay[size_t(i)]->date()));
        d.line(b + 2, QStringLiteral("Venue Details :"));
        const int lines = i < 2 ? 5 : 1;
        for (int k = 0; k < lines; ++k) d.line(b + 3 + k, labels[k] + stayText[size_t(i)][size_t(k)]->text());
    }
    // When the first part fails the second is not started, so no half schedule comes out by
    // itself.
    if (!d.end(title)) return;
    if (!d.start(title)) return;
    for (int k = 1; k < 5; ++k) d.line(5 + k, labels[k] + stayText[2][size_t(k)]->text());
    d.line(10, QStringLiteral("In trip details"), true);
    const char* what[] = {"(Dispatch)", "(Pre-collection Point)", "(Collection Point)", "(Overnight venue)", "(Destination)", "(Return Venue)", "(Home Base)"};
    for (int i = 0; i < 7; ++i) d.line(11 + i, QStringLiteral("Km reading : ") + km[size_t(i)]->text() + QString(18, QLatin1Char(' ')) + QString::fromLatin1(what[i]));
    d.line(19, QStringLiteral("Km reading : ") + Label814->text() + QString(18, QLatin1Char(' ')) + QStringLiteral("(Total)"));
    d.end(title);
}

// Mixes two sources: names, id and burial town come from the claim on file, the rest from the
// boxes. A number that cannot be read or found leaves the four texts empty, and the letter is
// printed all the same.
void RepatTrans::Button59Click() {
    w.session.touch();
    QString decname, decid, famname, burial;
    bool ok = false;
    const qlonglong claim = Edit123->text().trimmed().toLongLong(&ok);
    if (ok) {
        const db::Result r = w.db().query(QStringLiteral("select DecName, DecId, FamName, TownBurial from claimsrepat where tranid = ?"), {claim});
        if (!r.empty()) {
            decname = r.first().str(u"DecName");
            decid = r.first().str(u"DecId");
            famname = r.first().str(u"FamName");
            burial = r.first().str(u"TownBurial");
        }
    }
    const QString title = QStringLiteral("Arrangement confirmation letter");
    Doc d{w.session, nullptr};
    if (!d.start(title)) return;
    d.line(5, QString(50, QLatin1Char(' ')) + w.session.installName, true);
    d.line(6, QString(33, QLatin1Char(' ')) + longName(w), true);
    d.line(8, QString(31, QLatin1Char(' ')) + QStringLiteral("Arrangement confirmation letter"), true);
    d.line(10, QStringLiteral("The following information serves as confirmation of the final repatriation arrangements"));
    d.line(11, QStringLiteral("in respect of the human remains of : "));
    d.line(12, QStringLiteral("Full Names : ") + decname);
    d.line(13, QStringLiteral("ID nr : ") + decid);
    d.line(14, QStringLiteral("QLM claim nr : ") + Edit123->text());
    d.line(16, QStringLiteral("Collection Details"), true);
    d.line(17, QStringLiteral("QLM has scheduled to collect the cadaver on : "));
    d.line(18, QStringLiteral("Date : ") + ui::shortDate(ColDate->date()));
    d.line(19, QStringLiteral("Time : ") + ColDate->time().toString(QString::fromLatin1(kLong)));
    d.line(21, QStringLiteral("Passenger Details - if applicable"), true);
    // Fewer than two characters counts as no passenger, so an empty text or a lone mark prints
    // "None".
    d.line(22, famname.size() < 2 ? QStringLiteral("None") : famname);
    d.line(23, QStringLiteral("Supplied overnight venue (if applicable)"));
    // Stay 0 is the one before collection; index 1 is its name, and index 4 further down its cost.
    d.line(24, stayText[0][1]->text());
    d.line(25, QStringLiteral("Destination ") + burial, true);
    d.line(26, QStringLiteral("QLM has scheduled the arrival destination on :"));
    d.line(27, QStringLiteral("Date : ") + ui::shortDate(stay[0]->date()));
    d.line(29, QStringLiteral("Accommodation fee - if applicable"), true);
    d.line(30, stayText[0][4]->text());
    d.end(title);
}

namespace fleet {

// Finds the dialog by the object name set in its constructor, as a QFrame, because the class has
// no Q_OBJECT of its own to search by. The cast holds as long as no other frame there bears that
// name; without a match nothing happens.
void repatTripFor(VehiclePan& p, qlonglong claim) {
    if (auto* r = static_cast<RepatTrans*>(p.findChild<QFrame*>(QStringLiteral("NewRepatTrip")))) r->Button55Click(claim);
}

}  // namespace fleet
