/*
 * Maps the columns of a funeral row to the wizard's controls and moves values both ways by that
 * one table. A save goes through read, which takes a field's value from live widgets or from a
 * page of plain values and applies the same conversion to both. Reopening goes through show, which
 * puts a stored value back into the control it came from. The two must stay mirror images: a
 * change to how a form is read needs the matching change in how it is shown. Controls supplies the
 * lookup by object name that both directions depend on.
 */
#include "funerals/FuneralRecord.h"

#include <QtCore/QSet>
#include <optional>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QTimeEdit>

#include "funerals/ArrangeRules.h"
#include "platform/db/Db.h"
#include "platform/ui/Ui.h"

namespace funerals::record {

namespace {

using F = Form;
using S = Saved;
using W = Shown;

// The initialisers are positional, so a row that sets its saving or showing rule must also spell
// out the form and the time control, with nullptr where there is none. Some controls feed several
// columns: the date in MortToHome goes into three, and Edit334 into both decarea and addarea. Of
// such a group one row shows the whole value and the others show just a time or nothing, so that
// reopening does not write the same field twice. The names are plain strings matched at run time;
// the compiler does not notice a misspelt one.
std::vector<Field> build() {
    return {
        // Numbers, identity and the date received.
        {"MortNo", "MortNo", F::Text, nullptr, S::LaterOnly},
        {"Invoice", "InvNo"},
        {"Branch", "FunBranch"},
        {"LidNo", "FunLidno"},
        {"bodytag", "Edit338", F::Text, nullptr, S::FirstOnly},
        {"cofitem", "ComboBox236"},
        {"DateRec", "FunRec", F::Date},
        // The deceased.
        {"DecName", "FunName"},
        {"DecId", "FunId"},
        {"DecGend", "FunGend"},
        {"DeathCause", "FunCause"},
        {"DeathDate", "DeathDate", F::Date},
        {"DeathAddress", "DeathAdres"},
        {"decarea", "Edit334", F::Text, nullptr, S::FirstOnly},
        {"dectown", "Edit335", F::Text, nullptr, S::FirstOnly},
        {"addarea", "Edit334", F::Text, nullptr, S::CremationFirst, W::No},
        {"addtown", "Edit335", F::Text, nullptr, S::CremationFirst, W::No},
        {"depen", "ComboBox33"},
        {"CofSize", "CheckBox1", F::SizeGroup},
        // The person reporting and the person arranging.
        {"ReportName", "ReportName"},
        {"ReportId", "ReportId"},
        {"ReportRel", "ReportRel"},
        {"ReportPhone", "ReportPhone"},
        {"Arrange", "Arrange"},
        {"ArrangeRel", "Arrangerel"},
        // Funeral kind, policy and package.
        {"FunType", "FunTipe"},
        {"MemType", "PolTipe"},
        {"Value", "FunValue"},
        {"cremate", "ComboBox34"},
        {"credit", "ComboBox35"},
        {"quote", "CheckBox47", F::Flag},
        {"package", "ComboBox259"},
        {"membpack", "Edit755"},
        {"finauth", "Edit206"},
        // Goods and services of page 2.
        {"Coffin", "Coffin"},
        {"CofCost", "CoffinAm"},
        {"NameCof", "NameCof"},
        {"CofNameCost", "NameCofAm"},
        {"TentChair", "Tent", F::DateTime, "TT"},
        {"TentChairCost", "TentAm"},
        {"tentplace", "Edit195"},
        {"tentref", "Edit244"},
        {"Public", "PublicAdd", F::Date},
        {"PublicCost", "PublicAddAm"},
        {"Toilet", "Toilet", F::Date},
        {"ToiletCost", "ToiletAm"},
        {"MortDesc", "MortDesc"},
        {"MortCost", "MortAm"},
        {"LowerPlace", "LowerDev"},
        {"LowerDate", "LowerDate", F::DateTime, "T4"},
        {"LowerCost", "LowerAm"},
        {"GraveTentDesc", "GraveTent"},
        {"GraveTentCost", "GraveTentAm"},
        {"ProgType", "ProgTipe"},
        {"ProgAmount", "ProgQuan"},
        {"ProgCost", "ProgAm"},
        {"FlowerDesc", "Flower"},
        {"FlowerCost", "FlowerAm"},
        {"StoneDesc", "Stone"},
        {"StoneCost", "StoneAm"},
        {"Shroud", "Shroud"},
        {"ShroudCost", "ShroudAm"},
        {"Crossy", "Cross"},
        {"CrossCost", "CrossAm"},
        {"BodyBag", "BodyBag"},
        {"BodyBagCost", "BodyBagAm"},
        {"Blanket", "Blanket"},
        {"BlanketCost", "BlanketAm"},
        {"AdminFee", "Admin"},
        {"AdminCost", "AdminAm"},
        {"Handling", "Hand"},
        {"HandlingCost", "HandAm"},
        {"Service", "Serv"},
        {"ServiceCost", "ServAm"},
        {"AHIn", "AhIn", F::Date},
        {"AHInCost", "AhInAm"},
        {"AHOut", "AhOut", F::Date},
        {"AHOutCost", "AhOutAm"},
        {"PrepareBody", "BodPrep"},
        {"PrepareCost", "BodPrepAm"},
        {"Grocery", "GrocMon"},
        {"GroceryCost", "GrocMonAm"},
        {"CofStand", "CofStand"},
        {"CofStandCost", "CofStandAm"},
        {"actcof", "ComboBox189", F::Choice},
        {"funcomm", "Edit168", F::Text, nullptr, S::FirstOnly},
        {"funcomm2", "Edit353"},
        // Member upgrades of page 3.
        {"cofupname", "ComboBox105", F::Choice},
        {"cofupam", "Edit406"},
        {"floupname", "ComboBox106"},
        {"floupam", "Edit407"},
        {"famvehname", "ComboBox107"},
        {"famveham", "Edit409"},
        {"famvehkm", "Edit408"},
        {"shroup", "ComboBox112"},
        {"shroupam", "Edit410"},
        {"crosspam", "Edit437"},
        {"sleepo", "CheckBox371", F::Flag},
        {"sleepam", "Edit411"},
        {"puplow", "CheckBox541", F::Flag},
        {"pupex", "CheckBox542", F::Flag},
        {"notent", "CheckBox441", F::Flag},
        {"nogroc", "CheckBox449", F::Flag},
        {"upgradetot", "FunBal"},
        // Totals and notes.
        {"sub", "Label883"},
        {"vat", "Label886"},
        {"Balance", "Total", F::TotalAmount, nullptr, S::Always, W::No},
        {"invamount", "Total", F::TotalBlank},
        {"Remarks", "FunCom"},
        {"addcomm", "RichEdit5"},
        // The funeral vehicle and the travel page.
        {"VehType", "VehTipe"},
        {"VehReg", "VehReg"},
        {"VehCost", "VehCost"},
        {"subtrip", "CheckBox280", F::Flag10},
        {"MortHomeVeh", "ComboBox45"},
        {"KmIn1", "KmIn1"},
        {"KmIn2", "KmIn2"},
        {"KmInCost", "KmInTot"},
        {"KmOut1", "KmOut1"},
        {"KmOut2", "KmOut2"},
        {"KmOutCost", "KmOutTot"},
        {"TransAmount", "Edit194"},
        {"gpse", "Edit336"},
        {"gpsn", "Edit337"},
        {"fundrv", "ComboBox151", F::Choice},
        {"funass", "ComboBox152", F::Choice},
        // The legs.
        {"MortOut", "MortOut", F::DateTime, "T1"},
        {"tomortest", "Edit191"},
        {"tomortodo1", "Edit182"},
        {"tomortodo2", "Edit183"},
        {"MortToHome", "MortToHome", F::DateTime, "T2"},
        {"morttohomeend", "MortToHome", F::DateTime, "t8", S::Always, W::TimeOnly},
        {"tttimes1", "MortToHome", F::DateTimeSec, "t8", S::Always, W::No},
        {"tohomeest", "Edit190"},
        {"tohomeodo1", "Edit181"},
        {"tohomeodo2", "Edit184"},
        {"travmtoh", "ComboBox108"},
        {"bodtrandt1", "dt51", F::Date},
        {"bodtrandt2", "dt51", F::DateTimeSec, "dt52", S::Always, W::TimeOnly},
        {"bodtrandt3", "dt51", F::DateTimeSec, "dt54", S::Always, W::TimeOnly},
        {"bodtranest", "Edit415"},
        {"bodtranodo1", "Edit413", F::Text, nullptr, S::Never},
        {"bodtranodo2", "Edit414", F::Text, nullptr, S::Never},
        {"HomeToChurch", "HomeToChurch", F::DateTime, "T3"},
        {"tttimes2", "HomeToChurch", F::DateTimeSec, "DateTimePicker2", S::Always, W::TimeOnly},
        {"toShuEst", "Edit189"},
        {"toChuOdo1", "Edit179"},
        {"ToChuOdo2", "Edit185"},
        {"travhtoh", "ComboBox109"},
        {"ChurchToGrave", "ChurchToGrave", F::DateTime, "T5"},
        {"tttimes3", "ChurchToGrave", F::DateTimeSec, "DateTimePicker3", S::Always, W::TimeOnly},
        {"toGraEst", "Edit188"},
        {"ToGraOdo1", "Edit180"},
        {"ToGraOdo2", "Edit186"},
        {"travctog", "ComboBox110"},
        // Branch transfers and ex-municipal trips.
        {"transveh1", "ComboBox163"},
        {"transodo1", "Edit565"},
        {"transodod1", "Edit566"},
        {"transveh2", "ComboBox164"},
        {"transodo2", "Edit568"},
        {"transodod2", "Edit569"},
        {"transveh3", "ComboBox165"},
        {"transodo3", "Edit571"},
        {"transodod3", "Edit572"},
        {"exmunveh1", "ComboBox166"},
        {"exmunodo1", "Edit574"},
        {"exmunodo11", "Edit576"},
        {"exmunveh2", "ComboBox167"},
        {"exmunodo2", "Edit575"},
        {"exmunodo22", "Edit577"},
        // Cremation.
        {"CremDoc1", "Edit197", F::Text, nullptr, S::CremationFirst},
        {"CremDoc2", "Edit198", F::Text, nullptr, S::CremationFirst},
        {"CremDoc3", "Edit199", F::Text, nullptr, S::CremationFirst},
        {"CremFee", "Edit200", F::Text, nullptr, S::CremationFirst},
        {"chapel", "Edit201", F::Text, nullptr, S::CremationFirst},
        {"pianist", "Edit202", F::Text, nullptr, S::CremationFirst},
        {"Attend", "Edit203", F::Text, nullptr, S::CremationFirst},
        {"urn", "Edit204", F::Text, nullptr, S::CremationFirst},
        {"urndesc", "ComboBox174", F::Text, nullptr, S::Always, W::No},
        // Workshop bookings: the save writes the first four; the register keeps the rest.
        {"bnveh", "Edit549"},
        {"bnlow", "Edit550"},
        {"bntent", "Edit551"},
        {"bngaz", "Edit552"},
        {"bnhig", "Edit553", F::Text, nullptr, S::Never},
        {"bncofst", "Edit563", F::Text, nullptr, S::Never},
        {"bnchu", "Edit564", F::Text, nullptr, S::Never},
        {"bnchair", "Edit581", F::Text, nullptr, S::Never},
        {"bncover", "Edit582", F::Text, nullptr, S::Never},
        {"bnvehcomm", "Memo9", F::Text, nullptr, S::Never},
        {"bnlowcomm", "Memo10", F::Text, nullptr, S::Never},
        {"bntentcomm", "Memo11", F::Text, nullptr, S::Never},
        {"bngazcomm", "Memo12", F::Text, nullptr, S::Never},
        {"bnhigcomm", "Memo13", F::Text, nullptr, S::Never},
        {"bncoffcomm", "Memo14", F::Text, nullptr, S::Never},
        {"bnchtrocomm", "Memo15", F::Text, nullptr, S::Never},
        {"bnchaircomm", "Memo17", F::Text, nullptr, S::Never},
        {"bncovcomm", "Memo18", F::Text, nullptr, S::Never},
        {"exmunauth", "Edit143", F::Text, nullptr, S::Never},
        {"ltaauth", "Edit639", F::Text, nullptr, S::Never},
        {"mancomm", "Memo20", F::Text, nullptr, S::Never},
        // The authorisation: written by its own step of a later save.
        {"authno", "AuthNo", F::Text, nullptr, S::Never},
    };
}


// Tries the kinds of control that hold text, the same four that textOf reads. A widget of another
// kind, or a null pointer, is left alone without a message.
void setText(QWidget* w, const QString& v) {
    if (auto* e = qobject_cast<QLineEdit*>(w)) e->setText(v);
    else if (auto* c = qobject_cast<QComboBox*>(w)) {
        // An editable list can show a text that none of its entries holds. A fixed list cannot:
        // findText then gives -1 and the choice is cleared, where choose would leave the old one
        // standing.
        if (c->isEditable()) c->setEditText(v);
        else c->setCurrentIndex(c->findText(v));
    } else if (auto* m = qobject_cast<QPlainTextEdit*>(w)) m->setPlainText(v);
    else if (auto* l = qobject_cast<QLabel*>(w)) l->setText(v);
}

// A list's entry equal to the text is chosen, the last such winning; an
// empty text clears the choice; a text no entry holds leaves it as it is.
void choose(QComboBox* c, const QString& v) {
    if (v.isEmpty()) {
        c->setCurrentIndex(-1);
        return;
    }
    // Searched from the end because the last equal entry has to win: with the text at positions 2
    // and 5, position 5 is chosen.
    for (int i = c->count() - 1; i >= 0; --i)
        if (c->itemText(i) == v) {
            c->setCurrentIndex(i);
            return;
        }
}

// A date edit cannot be blank, so the date ui::kFirstDate stands for "no date". It comes out as an
// invalid QDate, which readFrom turns into NULL; a control that is missing or is no date edit
// gives the same.
QDate dateOf(QWidget* w) {
    auto* d = qobject_cast<QDateEdit*>(w);
    return d && d->date() != ui::kFirstDate ? d->date() : QDate();
}

// Where read() finds a control's value: the widgets, or a page of values.
struct Widgets {
    // Held by reference: the source is built for one read call and must not outlive the controls
    // it looks in.
    const Controls& c;
    QString text(const char* name) const { return textOf(c.find(name)); }
    QDate date(const char* name) const { return dateOf(c.find(name)); }
    // A missing time field gives no value rather than midnight, and readFrom then stores NULL for
    // the whole date and time.
    std::optional<QTime> time(const char* name) const {
        auto* t = c.get<QTimeEdit>(name);
        return t ? std::optional<QTime>(t->time()) : std::nullopt;
    }
    bool checked(const char* name) const {
        auto* b = c.get<QCheckBox>(name);
        return b && b->isChecked();
    }
};

// The same four questions answered from a page of values, so that readFrom needs no widgets. It
// must keep the member names of Widgets, since the template calls them by name.
struct Values {
    const Page& p;
    QVariant at(const char* name) const { return p.value(QString::fromLatin1(name)); }
    QString text(const char* name) const { return at(name).toString(); }
    QDate date(const char* name) const { return at(name).toDate(); }
    // A time the page does not name counts as midnight, so a date given alone still makes a date
    // and time. This differs from Widgets, where a missing time field gives NULL.
    std::optional<QTime> time(const char* name) const { return at(name).isValid() ? at(name).toTime() : QTime(0, 0); }
    // A box the page does not name counts as not ticked and is saved as "N" or "0".
    bool checked(const char* name) const { return at(name).toBool(); }
};

// The one place where a form decides what is stored. Both overloads of read come here, so a save
// from the widgets and one from a page follow the same rules.
template <class Source>
QVariant readFrom(const Field& f, const Source& src) {
    switch (f.form) {
    case Form::Text:
    case Form::Choice:
        return src.text(f.control);
    case Form::Date: {
        const QDate d = src.date(f.control);
        // The date is stored with midnight as its time; no valid date means NULL.
        return d.isValid() ? QVariant(QDateTime(d, QTime(0, 0))) : QVariant();
    }
    case Form::DateTime:
    case Form::DateTimeSec: {
        const QDate d = src.date(f.control);
        const std::optional<QTime> t = src.time(f.timeControl);
        // The date decides whether there is a value: a time entered beside an empty date is not
        // saved.
        if (!d.isValid() || !t) return {};
        // DateTime drops the seconds and DateTimeSec keeps them: 14:05:37 is saved as 14:05:00 by
        // the first and as 14:05:37 by the second. Two columns fed by the same time field can
        // therefore differ by seconds.
        const QTime time = f.form == Form::DateTime ? QTime(t->hour(), t->minute()) : QTime(t->hour(), t->minute(), t->second());
        return QDateTime(d, time);
    }
    case Form::Flag:
    case Form::Flag10: {
        const bool on = src.checked(f.control);
        // A box gives a text in both states, so an unticked one is stored as "N" or "0" and not as
        // NULL.
        return f.form == Form::Flag ? QString::fromLatin1(on ? "Y" : "N") : QString::fromLatin1(on ? "1" : "0");
    }
    case Form::SizeGroup: {
        // The row names just CheckBox1; the other boxes are found by counting. ticked[0] is
        // CheckBox1 and ticked[4] is CheckBox5, and a box that is not found counts as not ticked.
        std::array<bool, 5> ticked{};
        for (int i = 0; i < 5; ++i) ticked[size_t(i)] = src.checked(QStringLiteral("CheckBox%1").arg(i + 1).toLatin1().constData());
        return coffinSize(ticked);
    }
    case Form::TotalAmount:
        // The caption kTotalCaption is 13 characters long, so from "Total      R 1500.00" this
        // takes "1500.00". A label shorter than the caption gives an empty text.
        return src.text(f.control).mid(13);
    case Form::TotalBlank:
        // One character earlier than TotalAmount, which keeps the blank: the same label gives "
        // 1500.00". The stored blank is what show looks for when it puts the caption back.
        return src.text(f.control).mid(12);
    }
    return {};
}

// Its length is tied to the 13 and 12 in readFrom; a change to the caption has to change those as
// well.
const QString kTotalCaption = QStringLiteral("Total      R ");

}  // namespace

// Built at the first call and kept until the program ends, so callers may hold on to the reference
// and to the Field entries in it.
const std::vector<Field>& fields() {
    static const std::vector<Field> all = build();
    return all;
}

// Keeps the order of the table. Of names that differ just in case the first spelling is kept.
QStringList mappedColumns() {
    QStringList out;
    QSet<QString> seen;
    for (const Field& f : fields()) {
        const QString c = QString::fromLatin1(f.column);
        // Compared in lower case because column names in SQL do not depend on case, while a QSet
        // of strings does.
        if (!seen.contains(c.toLower())) {
            seen.insert(c.toLower());
            out << c;
        }
    }
    return out;
}

// Takes in the widgets below root at every depth, but not root itself. It is a snapshot: a widget
// added or renamed later is not found by its new name, and one deleted later leaves a dangling
// pointer, so the pages must exist first and outlive this object.
Controls::Controls(QWidget* root) {
    // Unnamed widgets are passed over, and when a name occurs twice the first one found is kept.
    for (QWidget* w : root->findChildren<QWidget*>())
        if (!w->objectName().isEmpty() && !byName_.contains(w->objectName())) byName_.insert(w->objectName(), w);
}

// The match depends on case: "T2" and "t8" must be written just as the object names are.
QWidget* Controls::find(const char* name) const { return byName_.value(QString::fromLatin1(name)); }

QString dateText(const QDate& d) { return db::sqlDate(d); }

// The parts are joined as plain numbers, so 2 July 2024 at 09:05:00 becomes "2024/7/2 9:5", or
// "2024/7/2 9:5:0" with seconds.
QString dateTimeText(const QDate& d, const QTime& t, bool seconds) {
    QString s = db::sqlDate(d) + QLatin1Char(' ') + QString::number(t.hour()) + QLatin1Char(':') + QString::number(t.minute());
    if (seconds) s += QLatin1Char(':') + QString::number(t.second());
    return s;
}

QString textOf(QWidget* w) {
    if (auto* e = qobject_cast<QLineEdit*>(w)) return e->text();
    if (auto* c = qobject_cast<QComboBox*>(w)) return c->currentText();
    if (auto* m = qobject_cast<QPlainTextEdit*>(w)) return m->toPlainText();
    if (auto* l = qobject_cast<QLabel*>(w)) return l->text();
    return {};
}

QVariant read(const Field& f, const Controls& c) { return readFrom(f, Widgets{c}); }

QVariant read(const Field& f, const Page& p) { return readFrom(f, Values{p}); }

void show(const Field& f, const db::Row& row, const Controls& c) {
    // Leaves the control untouched. For a copy such as addarea the row of the other column has the
    // field to itself.
    if (f.shown == Shown::No) return;
    const QString column = QString::fromLatin1(f.column);
    QWidget* w = c.find(f.control);
    // A column the query did not select leaves its field as it was instead of blanking it. The
    // control is the date field for the date and time forms, so without it the time is not shown
    // either.
    if (!w || !row.has(column)) return;
    switch (f.form) {
    case Form::Text:
        setText(w, row.str(column));
        break;
    case Form::Choice:
        if (auto* box = qobject_cast<QComboBox*>(w)) choose(box, row.str(column));
        break;
    case Form::Date:
        if (auto* d = qobject_cast<QDateEdit*>(w)) {
            const QDate v = row.date(column);
            // An empty date is shown as the first date, which dateOf reads back as none, so NULL
            // survives reopening and saving again.
            d->setDate(v.isValid() ? v : ui::kFirstDate);
        }
        break;
    case Form::DateTime:
    case Form::DateTimeSec: {
        const QDateTime v = row.dateTime(column);
        // A TimeOnly row must not touch the date, since its date field belongs to another column;
        // an empty value here would otherwise wipe the date shown there.
        if (f.shown == Shown::Whole)
            if (auto* d = qobject_cast<QDateEdit*>(w)) d->setDate(v.isValid() ? v.date() : ui::kFirstDate);
        // Runs for Whole and TimeOnly alike. An empty value sets midnight, so no time from a
        // record shown earlier stays behind.
        if (auto* t = c.get<QTimeEdit>(f.timeControl)) t->setTime(v.isValid() ? v.time() : QTime(0, 0));
        break;
    }
    case Form::Flag:
    case Form::Flag10:
        // The comparison is exact: any other text, a lower-case "y" included, clears the tick.
        if (auto* b = qobject_cast<QCheckBox*>(w)) b->setChecked(row.str(column) == QLatin1String(f.form == Form::Flag ? "Y" : "1"));
        break;
    case Form::SizeGroup: {
        // The digit is the number of the box: 3 ticks CheckBox3 and clears the other four. A value
        // outside 1 to 5 clears all five.
        const qlonglong n = row.toInt(column);
        for (int i = 1; i <= 5; ++i)
            if (auto* b = c.get<QCheckBox>(QStringLiteral("CheckBox%1").arg(i).toLatin1().constData())) b->setChecked(i == n);
        break;
    }
    case Form::TotalAmount:
    case Form::TotalBlank: {
        // The total as stored carries the blank before its amount.
        const QString v = row.str(column);
        // Undoes the cut made by TotalBlank. A stored " 1500.00" brings its own blank, so the
        // caption gives up its last one; a stored "1500.00" gets the full caption. Both show
        // "Total      R 1500.00", and the next read cuts at the right place.
        setText(w, (v.startsWith(QLatin1Char(' ')) ? kTotalCaption.chopped(1) : kTotalCaption) + v);
        break;
    }
    }
}

}  // namespace funerals::record
