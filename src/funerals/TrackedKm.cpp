// Tracked kilometres: a save writes the ticked legs, the coordinates and
// the flags in one statement, so a failed save leaves the row as it was.
#include "funerals/TrackedKm.h"

#include <QtCore/QDateTime>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QFrame>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTimeEdit>

#include "funerals/ArrangePanel.h"
#include "funerals/FuneralEdits.h"
#include "platform/db/Db.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/ui/Ui.h"
#include "shell/Shell.h"

namespace funerals::tracked {

// Reads the whole degrees at the front of a coordinate: -1 when it does not start with a digit, 1
// when out of range, 0 for 17 to 31. So "28.05" gives 0, "16.9" gives 1 because the fraction is
// ignored, and "-26" gives -1.
int outside(const QString& s) {
    int n = 0;
    while (n < s.size() && s.at(n).isDigit()) ++n;
    if (n == 0) return -1;
    // A run too long for a whole number of degrees is out of range.
    if (n > 3) return 1;
    const int degrees = s.left(n).toInt();
    return degrees >= 32 || degrees <= 16 ? 1 : 0;
}

}  // namespace funerals::tracked

namespace {

// One line of the panel: the names of its controls and the columns of the funeral row they are
// stored in. The constructor, trackedRow(), values() and reopened() all work from it.
struct TrackedLegSpec {
    const char* caption;
    const char *odo1, *odo2;
    int ownDate;            // the date picker's number; 0: another row's
    int dateOf;             // the row whose date it uses
    const char *left, *arrived;   // picker names
    const char *col1, *col2, *leftCol, *arrivedCol;
    const char* box;
};
// The position of a leg is also its place in the stored netfilled text, so reordering the table
// would give saved flags to other legs. A leg without its own date must point to an earlier row
// that has one, because the constructor creates the pickers from top to bottom.
const TrackedLegSpec kTrackedLegs[] = {
    {"Take To Mortuary :", "Edit425", "Edit430", 4, 0, "DateTimePicker5", "DateTimePicker7", "netstkm1", "netstkm6", "tomorttime1",
     "tomorttime2", "CheckBox478"},
    {"Mortuary To Home :", "Edit426", "Edit431", 8, 1, "DateTimePicker9", "DateTimePicker6", "netstkm2", "netstkm7", "tohometime1",
     "tohometime2", "CheckBox479"},
    {"Back to branch :", "Edit583", "Edit584", 0, 1, "DateTimePicker10", "DateTimePicker11", "netodobb1", "netodobb2", "branchtime1",
     "branchtime2", "CheckBox480"},
    {"Branch Transfer :", "Edit427", "Edit432", 12, 3, "DateTimePicker13", "DateTimePicker14", "netstkm3", "netstkm8", "tohometime3",
     "tohometime4", "CheckBox481"},
    {"Home To Church :", "Edit428", "Edit433", 15, 4, "DateTimePicker16", "DateTimePicker17", "netstkm4", "netstkm9", "tochutime1",
     "tochutime2", "CheckBox482"},
    {"Back to home :", "Edit586", "Edit587", 0, 4, "DateTimePicker18", "DateTimePicker19", "netodobg1", "netodobg2", "tochutime3",
     "tochutime4", "CheckBox483"},
    {"Home to grave", "Edit588", "Edit589", 0, 4, "DateTimePicker20", "DateTimePicker21", "netodobh1", "netodobh2", "tochutime5",
     "tochutime6", "CheckBox484"},
    {"Church To Grave :", "Edit429", "Edit434", 0, 4, "DateTimePicker22", "DateTimePicker23", "netstkm5", "netstkm10", "togratime1",
     "togratime2", "CheckBox485"},
    {"Grave to church", "Edit590", "Edit591", 0, 4, "DateTimePicker24", "DateTimePicker25", "netodobctoch1", "netodobctoch2",
     "togratime3", "togratime4", "CheckBox486"},
};

// Parallel to the captions in trackedRow() and to the edits listed in values(); a change of order
// has to be made in all three.
const char* const kTrackedPlaces[] = {"gpse", "gpsn", "chugpe", "chugps", "gragpe", "gragps"};

// The funeral row's columns the panel edits: each leg's readings and times,
// the coordinates and the legs' flags.
const edits::Row& trackedRow() {
    // Built on the first call and kept, since the table it comes from is constant.
    static const edits::Row r = [] {
        edits::Row out{QStringLiteral("funeral"), QStringLiteral("tranid"), {}};
        for (const TrackedLegSpec& s : kTrackedLegs) {
            // The caption without its colon names the field: "Take To Mortuary :" gives "Take To
            // Mortuary OdoMeter 1".
            const QString leg = QString::fromLatin1(s.caption).remove(QLatin1Char(':')).trimmed();
            out.fields.push_back({QString::fromLatin1(s.col1), leg + QStringLiteral(" OdoMeter 1")});
            out.fields.push_back({QString::fromLatin1(s.col2), leg + QStringLiteral(" OdoMeter 2")});
            out.fields.push_back({QString::fromLatin1(s.leftCol), leg + QStringLiteral(" Time left"), funerals::edit::textOrNull});
            out.fields.push_back({QString::fromLatin1(s.arrivedCol), leg + QStringLiteral(" Time Arrived"), funerals::edit::textOrNull});
        }
        const char* captions[] = {"Home GPS East", "Home GPS South", "Church GPS East", "Church GPS South", "Grave GPS East", "Grave GPS South"};
        for (size_t i = 0; i < std::size(kTrackedPlaces); ++i)
            out.fields.push_back({QString::fromLatin1(kTrackedPlaces[i]), QString::fromLatin1(captions[i])});
        // One column holds the ticks of all the legs, so it is written even when a single leg
        // changes.
        out.fields.push_back({QStringLiteral("netfilled"), QStringLiteral("The legs captured")});
        return out;
    }();
    return r;
}

QTimeEdit* trackedTimePicker(QWidget* p, const char* name, int x, int y) {
    auto* t = ui::make<QTimeEdit>(p, name);
    t->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    t->setGeometry(x, y, 74, 21);
    return t;
}

}  // namespace

// Lays the controls into the view's own Panel101 and wires the view's button and its two home
// coordinate edits along with the panel's own buttons.
FunTrackedKm::FunTrackedKm(Shell& shell, ViewArrange& view) : w(shell), v(view) {
    QFrame* p = v.Panel101;
    p->setGeometry(4, 4, 775, 252);
    ui::title(p, nullptr, QStringLiteral("Netstar Km"), 8, 4);
    const int xOdo1 = 128, xOdo2 = 194, xDate = 260, xLeft = 362, xArrived = 440, xBox = 520;
    ui::label(p, nullptr, QStringLiteral("OdoMeter 1"), xOdo1, 22);
    ui::label(p, nullptr, QStringLiteral("OdoMeter 2"), xOdo2, 22);
    ui::label(p, nullptr, QStringLiteral("Time left"), xLeft, 22);
    ui::label(p, nullptr, QStringLiteral("Time Arrived"), xArrived, 22);
    // A slot stays null for a leg that borrows its date.
    QDateEdit* dates[10] = {};
    for (int i = 0; i < 9; ++i) {
        const TrackedLegSpec& s = kTrackedLegs[i];
        // Rows are 23 apart, so the ninth starts at 224 and its 21-high time pickers end at 245,
        // inside the panel's 252. A tenth would not fit.
        const int y = 40 + i * 23;
        ui::label(p, nullptr, QString::fromLatin1(s.caption), 8, y + 3);
        Leg& l = legs[size_t(i)];
        l.odo1 = ui::edit(p, s.odo1, xOdo1, y, 62);
        l.odo2 = ui::edit(p, s.odo2, xOdo2, y, 62);
        if (s.ownDate) dates[i] = ui::dateEdit(p, QStringLiteral("DateTimePicker%1").arg(s.ownDate).toLatin1().constData(), xDate, y, 98);
        // Legs share the picker itself, not a copy of its date: changing the date of Home To
        // Church also moves the four legs below it.
        l.date = s.ownDate ? dates[i] : dates[s.dateOf];
        l.left = trackedTimePicker(p, s.left, xLeft, y);
        l.arrived = trackedTimePicker(p, s.arrived, xArrived, y);
        l.filled = ui::check(p, s.box, QString(), xBox, y + 2, 20);
    }
    // The four pickers that exist in their own right, kept by name because reopened() sets their
    // dates.
    DateTimePicker4 = dates[0];
    DateTimePicker8 = dates[1];
    DateTimePicker12 = dates[3];
    DateTimePicker15 = dates[4];

    const int gx = 560;
    ui::label(p, nullptr, QStringLiteral("Church GPS Coordinates"), gx, 40);
    Edit585 = ui::captionLeft(p, QStringLiteral("East :"), ui::edit(p, "Edit585", gx + 50, 58, 150));
    Edit592 = ui::captionLeft(p, QStringLiteral("South :"), ui::edit(p, "Edit592", gx + 50, 82, 150));
    ui::label(p, nullptr, QStringLiteral("Grave GPS Cooredinates"), gx, 112);
    Edit593 = ui::captionLeft(p, QStringLiteral("East :"), ui::edit(p, "Edit593", gx + 50, 130, 150));
    Edit594 = ui::captionLeft(p, QStringLiteral("South :"), ui::edit(p, "Edit594", gx + 50, 154, 150));
    Button218 = ui::button(p, "Button218", QStringLiteral("Save"), 600, 218);
    Button219 = ui::button(p, "Button219", QStringLiteral("Cancel"), 686, 218);

    ui::onClick(v.Button217, [this] { Button217Click(); });
    ui::onClick(Button218, [this] { Button218Click(); });
    ui::onClick(Button219, [this] { Button219Click(); });
    ui::onChange(v.Edit336, [this] { Edit336Change(); });
    ui::onChange(v.Edit337, [this] { Edit337Change(); });
}

void FunTrackedKm::Button217Click() {
    w.session.touch();
    v.Panel101->show();
    v.Panel101->raise();
}

void FunTrackedKm::Button218Click() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        // The save updates an existing funeral row, so a new arrangement or one without a number
        // has nothing to write to.
        if (v.state.NewFun || v.state.FunSel <= 0) {
            dialogs::message(QStringLiteral("Save the arrangement first: its kilometres are kept with the saved arrangement."));
            return;
        }
        // Both the panel's memory and the view must have been filled; otherwise there are no
        // loaded values to put back for unticked legs or to hand to the write.
        if (!memory_.filled || !v.filled.filled) {
            dialogs::message(funerals::edit::noneOpen(QStringLiteral("saved arrangement")));
            return;
        }
        // A leg not ticked is not written: its stored values stay.
        edits::Values entered = values();
        // With only the first leg ticked, its four columns keep what was entered and the other 32
        // go back to their loaded values. The coordinates and netfilled are outside this loop and
        // are taken from the screen whatever is ticked.
        for (int i = 0; i < 9; ++i) {
            if (legs[size_t(i)].filled->isChecked()) continue;
            const TrackedLegSpec& s = kTrackedLegs[i];
            for (const char* c : {s.col1, s.col2, s.leftCol, s.arrivedCol})
                entered.insert(QString::fromLatin1(c), memory_.loaded.value(QString::fromLatin1(c)));
        }
        const edits::Saved r = db::inSave(w.db(), [&] { return edits::write(w.db(), trackedRow(), v.state.FunSel, entered, memory_); });
        // When the result does not settle, the panel stays open with the entries still in it.
        if (!funerals::edit::settle(r, memory_, entered, QStringLiteral("The kilometres of this arrangement"), QStringLiteral("Save"))) return;
        v.Panel101->hide();
    });
}

// Gathers what the controls show, ticked or not; the save replaces the unticked legs afterwards.
// reopened() calls it too, so the loaded picture and the saved one are built in the same way.
edits::Values FunTrackedKm::values() const {
    edits::Values out;
    QString filled;
    for (int i = 0; i < 9; ++i) {
        const Leg& l = legs[size_t(i)];
        const TrackedLegSpec& s = kTrackedLegs[i];
        // One character per leg in table order: the first and third ticked give "101000000".
        filled += l.filled->isChecked() ? QLatin1Char('1') : QLatin1Char('0');
        const QDate day = l.date->date();
        out.insert(QString::fromLatin1(s.col1), l.odo1->text());
        out.insert(QString::fromLatin1(s.col2), l.odo2->text());
        // A time picker has no day of its own, so both times of a leg take the leg's date; a leg
        // that runs past midnight is stored with one day for both.
        out.insert(QString::fromLatin1(s.leftCol), funerals::edit::stored(QDateTime(day, l.left->time())));
        out.insert(QString::fromLatin1(s.arrivedCol), funerals::edit::stored(QDateTime(day, l.arrived->time())));
    }
    // In the order of kTrackedPlaces. The first two are the home coordinates, which live on the
    // view and not on this panel.
    const QLineEdit* places[] = {v.Edit336, v.Edit337, Edit585, Edit592, Edit593, Edit594};
    for (size_t i = 0; i < std::size(kTrackedPlaces); ++i) out.insert(QString::fromLatin1(kTrackedPlaces[i]), places[i]->text());
    out.insert(QStringLiteral("netfilled"), filled);
    return out;
}

void FunTrackedKm::Button219Click() {
    w.session.touch();
    v.Panel101->hide();
}

// Runs on each change of the text, so the warning follows the typing: for "28" it appears at "2",
// which is below 17, and goes at "28".
void FunTrackedKm::check(QLineEdit* e, QLabel* warning) {
    w.session.touch();
    if (e->text().isEmpty()) return;
    const int out = funerals::tracked::outside(e->text());
    if (out < 0) return;
    if (out) {
        warning->setText(QStringLiteral("Not in SA !"));
        ui::setRed(warning);
    }
    // Set in both directions, so a corrected value takes the warning away again.
    warning->setVisible(out == 1);
}

void FunTrackedKm::Edit336Change() { check(v.Edit336, v.Label1530); }
void FunTrackedKm::Edit337Change() { check(v.Edit337, v.Label1531); }

// Fills the panel from the row of a reopened arrangement. The controls come first and the memory
// last, because the memory also records what the controls show.
void FunTrackedKm::reopened(const db::Row& row) {
    for (int i = 0; i < 9; ++i) {
        const Leg& l = legs[size_t(i)];
        const TrackedLegSpec& s = kTrackedLegs[i];
        l.odo1->setText(row.str(QString::fromLatin1(s.col1)));
        l.odo2->setText(row.str(QString::fromLatin1(s.col2)));
        l.left->setTime(row.dateTime(QString::fromLatin1(s.leftCol)).time());
        l.arrived->setTime(row.dateTime(QString::fromLatin1(s.arrivedCol)).time());
    }
    const std::pair<QDateEdit*, const char*> dates[] = {
        {DateTimePicker4, "tomorttime2"}, {DateTimePicker8, "tohometime2"}, {DateTimePicker12, "tohometime4"}, {DateTimePicker15, "togratime4"}};
    for (const auto& [picker, column] : dates) {
        const QDateTime t = row.dateTime(QString::fromLatin1(column));
        // QDateEdit ignores an invalid date, so without the fallback the picker would keep the day
        // of the arrangement opened before.
        picker->setDate(t.isValid() ? t.date() : ui::kFirstDate);
    }
    // Padding makes an empty or short text readable at positions 0 to 8, and legs missing from it
    // come out unticked.
    const QString flags = row.str(u"netfilled").leftJustified(10, QLatin1Char('0'));
    for (int i = 0; i < 9; ++i) legs[size_t(i)].filled->setChecked(flags.at(i) == QLatin1Char('1'));
    Edit585->setText(row.str(u"chugpe"));
    Edit592->setText(row.str(u"chugps"));
    Edit593->setText(row.str(u"gragpe"));
    Edit594->setText(row.str(u"gragps"));
    // Keeps the stored values beside those read back from the controls, for the next save. The
    // home coordinates in values() come from the view's edits, which are not filled here.
    memory_.fill(edits::valuesOf(row, trackedRow().fields), values());
}
