// The car wash against branch stock, the polish confirmation, and the
// vehicle record's wash list, fuel consumption and fuel notes.
#include "fleet/Wash.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>

#include "fleet/Checks.h"
#include "fleet/PanelParts.h"
#include "fleet/Records.h"
#include "fleet/Registers.h"
#include "fleet/Rules.h"
#include "fleet/VehiclePanel.h"
#include "members/Api.h"
#include "platform/db/NotEditors.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/sysinfo/SysInfo.h"
#include "shared/Audit.h"
#include "shared/Session.h"
#include "shell/Shell.h"
#include "stock/Api.h"

using namespace fleet::parts;

namespace fleet::wash {

namespace {
// Records vehicle washes against branch stock, confirms polishes, and fills the vehicle record's
// wash list, fuel table and fuel notes. WashPanel checks the form and hands it to record(), which
// sets the odometer, inserts the wash and posts stock inside one db::inSave; Refused is thrown to
// abandon that save. A first attempt that meets a wash on the same day reveals the reason field,
// and its visibility makes the next press a second wash. FuelTabs skips refilling a tab already
// loaded for the same registration; a recorded wash clears that flag for the Wash tab.
struct Refused {
    // Empty means the vehicle already has a wash that day, which record() reports as `second`;
    // otherwise this is the text shown to the user.
    QString why;
};
}  // namespace

std::optional<int> amount(const QString& typed) {
    const QString t = typed.trimmed();
    if (t.isEmpty()) return 0;
    bool ok = false;
    const int n = t.toInt(&ok);
    // toInt accepts a sign, so the digit test is what turns away "-3" and "+3". The result is
    // therefore never negative, which record() relies on when it negates it for stock. A number
    // too large for int passes this loop but leaves ok false.
    for (QChar ch : t)
        if (!ch.isDigit()) return std::nullopt;
    return ok ? std::optional<int>(n) : std::nullopt;
}

// Returns a default Recorded on success, `second` when a first attempt finds a wash that day, or a
// refusal text. Only Refused is caught here; other exceptions pass through to the caller.
Recorded record(db::Connection& c, const Session& s, StockApi& stock, const Wash& typed, bool firstAttempt) {
    const auto km = fleet::rules::whole(typed.vehkm);
    if (!km) return {false, fleet::odometerRefusal({fleet::Reading::NotWhole, {}}, typed.vehreg, typed.vehkm) + kNotRecorded};
    Wash w = typed;
    // The odometer is rewritten from the parsed number, so the vehicle record, the wash row and
    // the stock journal all receive the same digits however it was typed.
    w.vehkm = QString::number(*km);
    try {
        db::inSave(c, [&] {
            // The odometer by the vehicle record's rule, against the reading on file now.
            const fleet::OdometerSet odo = fleet::setOdometer(c, w.vehreg, w.vehkm);
            if (odo.result != fleet::Reading::Taken) throw Refused{fleet::odometerRefusal(odo, w.vehreg, w.vehkm) + kNotRecorded};
            // The wash first, on a first attempt only when the vehicle has none that day.
            const QString cols = QStringLiteral("insert into vehwash (vehreg, washdate, `user`, branch, nowdate, reason, vehkm, polish, washam, polam, param, "
                                                "silam, intclean, vacu, preinsp, posinsp) ");
            // Fifteen values for sixteen columns, because nowdate is filled by current_timestamp
            // in the SQL. The order must follow the column list, and both statements below bind
            // the same list.
            const db::Params values = {w.vehreg, w.washdate, s.UserName, s.UserBranch, w.reason, w.vehkm, w.polish ? QStringLiteral("Y") : QStringLiteral("N"),
                                       QString::number(w.washam), QString::number(w.polam), w.param, w.silam, w.intclean, w.vacu, w.preinsp, w.posinsp};
            if (firstAttempt) {
                // The three extra parameters feed the not-exists test: the registration again and
                // the two ends of the wash day. Check and insert are a single statement, so zero
                // affected rows is the sign that a wash was already there. The throw then also
                // abandons the odometer reading set above.
                db::Params p = values;
                p << w.vehreg << QDateTime(w.washdate.date(), QTime(0, 0)) << QDateTime(w.washdate.date(), QTime(23, 59));
                if (c.exec(cols + QStringLiteral("select ?, ?, ?, ?, current_timestamp, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ? from dual where not exists "
                                                 "(select 1 from vehwash where vehreg = ? and washdate > ? and washdate < ?)"),
                           p) == 0)
                    throw Refused{};
            } else {
                c.exec(cols + QStringLiteral("values (?, ?, ?, ?, current_timestamp, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"), values);
            }
            std::vector<stock::Line> lines;
            // Collects one stock movement: a negative change on the user's branch and a journal
            // entry with the positive amount. For 3 units the change is -3 and the journal amount
            // "3". Zero adds no line, so a wash without liquid or polish never reaches stock.post.
            auto take = [&](const char* code, int n) {
                if (n == 0) return;
                stock::Line l;
                l.key = QString::fromLatin1(code);
                l.branch = s.UserBranch;
                l.change = -n;
                stock::Journal j;
                j.amount = QString::number(n);
                j.reason = QStringLiteral("Vehicle wash");
                j.vehreg = w.vehreg;
                j.vehkm = w.vehkm;
                l.journal = j;
                lines.push_back(l);
            };
            take("vehw001", w.washam);
            // Polish leaves stock only when the box was ticked. Paraffin and silicone are stored
            // on the wash row as typed text and move no stock.
            if (w.polish) take("vehst07", w.polam);
            if (!lines.empty()) {
                const auto posted = stock.post(c, s, lines);
                // Results are matched to lines by index, so posted[i] must answer lines[i]. One
                // missing stock row refuses everything, including the wash row already inserted.
                for (size_t i = 0; i < posted.size(); ++i)
                    if (!posted[i].found)
                        throw Refused{QStringLiteral("%1 has no stock row for %2; the wash was not recorded.").arg(s.UserBranch, lines[i].key)};
            }
        });
    } catch (const Refused& r) {
        return {r.why.isEmpty(), r.why};
    }
    return {};
}

QString litres(QString typed) {
    // Each letter is tried once, in this order, so "45.00Lt" loses the t and then the L, leaving
    // "45.00". Text ending in any other character is returned unchanged.
    for (QChar unit : {QLatin1Char('t'), QLatin1Char('T'), QLatin1Char('L'), QLatin1Char('l')})
        if (typed.endsWith(unit)) typed.chop(1);
    return typed;
}

// Distance is nextStartKm minus endKm, divided by the litres of the next refuelling. Blank or
// non-numeric odometers and zero litres give an empty string.
QString economy(const QString& endKm, const QString& nextStartKm, const QString& nextLitres) {
    QString digits;
    for (QChar ch : nextLitres)
        if (ch.isDigit()) digits += ch;
    bool a = false, b = false;
    const qlonglong end = endKm.trimmed().toLongLong(&a), start = nextStartKm.trimmed().toLongLong(&b);
    // Dropping the decimal point makes the digits hundredths of a litre: "45.00" becomes 4500.
    // This reading depends on two decimals being present.
    const qlonglong hundredths = digits.toLongLong();
    if (!a || !b || hundredths == 0) return {};
    // The factor 10000 yields hundredths of a kilometre per litre, cut off rather than rounded.
    // From 1000 to 1450 km on 45.00 litres: 450 * 10000 / 4500 = 1000, shown as "10.00".
    const QString r = QString::number((start - end) * 10000 / hundredths);
    // The point is placed by text length. 40 km on 50.00 litres gives "80" and so "0.80"; a single
    // digit, as for no distance at all, or more than five characters yields an empty result.
    if (r.size() == 2) return QStringLiteral("0.") + r;
    if (r.size() >= 3 && r.size() <= 5) return r.left(r.size() - 2) + QLatin1Char('.') + r.right(2);
    return {};
}

std::vector<FuelRow> fuel(db::Connection& c, const QString& vehreg) {
    std::vector<FuelRow> rows;
    // The order by tranid matters: each trip supplies the end reading of the row before it, and
    // its litres are used for that row's economy. Cancelled trips are left out.
    const db::Result trips = c.query(
        QStringLiteral("select timestart, driver, fuell, startkm, endkm from trip where vehreg = ? and tripcan is null "
                       "and (reason = 'Re-Fuel' or (fuell <> '' and fuell <> 'Edit536') or (`2lit` <> '' and `2lit` is not null)) "
                       "and fuell <> '' order by tranid"),
        {vehreg});
    for (const db::Row& t : trips) {
        // A row covers the stretch between two refuelling trips, not the trip itself. Its start is
        // the trip's endkm, pushed below, and its end is the startkm of the following trip, filled
        // in here once that trip is read.
        if (!rows.empty()) rows.back().endKm = t.str(u"startkm");
        rows.push_back({ui::shortDate(t.date(u"timestart")), t.str(u"driver"), litres(t.str(u"fuell")), t.str(u"endkm"), QString(), QString()});
    }
    // The last row has no following refuelling, so its end and economy stay empty. Writing k + 1 <
    // size keeps an empty list from wrapping around, as size() - 1 would on an unsigned type.
    for (size_t k = 0; k + 1 < rows.size(); ++k)
        if (!rows[k].startKm.isEmpty() && !rows[k].endKm.isEmpty()) rows[k].econ = economy(rows[k].startKm, rows[k].endKm, rows[k + 1].litres);
    return rows;
}

}  // namespace fleet::wash

namespace fw = fleet::wash;

WashPanel::WashPanel(Shell& shell) : QFrame(shell.client), w(shell) {
    ui::initPanel(this, "carwash", 4, 8, 787, 495);
    hide();
    ui::title(this, "carwashTitle", QStringLiteral("Car Wash"), 16, 6, 11);
    ComboBox153 = comboField(this, "ComboBox153", QStringLiteral("Select vehicle to wash :"), 210, 40, 160, {});
    dt110 = dateField(this, "dt110", QStringLiteral("Date washed :"), 210, 68);
    dt135 = timeField(this, "dt135", 330, 68);
    Edit534 = field(this, "Edit534", QStringLiteral("Vehicle Odometer"), 210, 96, 100);
    Label1970 = ui::label(this, "Label1970", QStringLiteral("Reason for second was :"), 390, 98);
    ui::setRed(Label1970);
    Edit533 = ui::edit(this, "Edit533", 560, 96, 200);
    // Hidden means a first attempt. Button340Click reads this label's state to decide whether a
    // reason is required, so label and edit are shown and hidden together.
    Label1970->hide();
    Edit533->hide();
    Edit679 = field(this, "Edit679", QStringLiteral("Amount washing liquid used"), 210, 124, 80);
    CheckBox495 = ui::check(this, "CheckBox495", QStringLiteral("Vehicle has been polished"), 16, 154, 220);
    Edit678 = field(this, "Edit678", QStringLiteral("Amount Polish Used"), 210, 180, 80);
    Edit682 = field(this, "Edit682", QStringLiteral("Amount paraffin used"), 210, 208, 80);
    Edit683 = field(this, "Edit683", QStringLiteral("Amount silicone used"), 210, 236, 80);
    ComboBox216 = comboField(this, "ComboBox216", QStringLiteral("Interior cleaned"), 210, 264, 80, {QStringLiteral("Yes"), QStringLiteral("No")});
    ComboBox217 = comboField(this, "ComboBox217", QStringLiteral("Vacumed"), 210, 292, 80, {QStringLiteral("Yes"), QStringLiteral("No")});
    Edit684 = field(this, "Edit684", QStringLiteral("Pre Inspection"), 210, 320, 300);
    Edit685 = field(this, "Edit685", QStringLiteral("Post Inspection"), 210, 348, 300);
    Button340 = ui::button(this, "Button340", QStringLiteral("Update"), 210, 384);
    Button480 = ui::button(this, "Button480", QStringLiteral("Confirm"), 295, 384);
    Button341 = ui::button(this, "Button341", QStringLiteral("Close"), 380, 384);
    ui::onClick(Button340, [this] { Button340Click(); });
    ui::onClick(Button480, [this] { Button480Click(); });
    ui::onClick(Button341, [this] { Button341Click(); });

    Panel152 = ui::hiddenPanel(this, "Panel152", 40, 30, 700, 420);
    ui::title(Panel152, "Panel152Title", QStringLiteral("Confirm Vehicle Polish."), 8, 4);
    // Column 0 has width 0 and carries the wash's tranid, which StringGrid15SelectCell reads back
    // to know which row to confirm.
    StringGrid15 = fleet::regs::grid(Panel152, "StringGrid15",
                                     {QString(), QStringLiteral("Vehicle"), QStringLiteral("Branch"), QStringLiteral("User"), QStringLiteral("Date"),
                                      QStringLiteral("Confirm")},
                                     {0, 110, 110, 150, 100, 70}, 8, 30, 684, 340, 0);
    StringGrid15->onSelectCell([this](int c, int r) { StringGrid15SelectCell(c, r); });
    Button481 = ui::button(Panel152, "Button481", QStringLiteral("Close"), 617, 384);
    ui::onClick(Button481, [this] { Button481Click(); });
}

WashPanel::~WashPanel() = default;

// Opens the panel with an empty form, today's date and the current time. Hiding the reason field
// puts the form back to a first attempt, whatever the previous use left behind.
void WashPanel::Wash1Click() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        w.openPanel(this);
        Panel152->hide();
        const QString br = w.session.UserBranch;
        Button480->setVisible(br == QLatin1String("Workshop") || br == QLatin1String("Head Office"));
        ComboBox153->setCurrentIndex(-1);
        ComboBox153->setEditText(QString());
        for (QLineEdit* e : {Edit534, Edit533, Edit679, Edit678, Edit682, Edit683, Edit684, Edit685}) e->clear();
        for (QComboBox* c : {ComboBox216, ComboBox217}) {
            c->setCurrentIndex(-1);
            c->setEditText(QString());
        }
        CheckBox495->setChecked(false);
        dt110->setDate(sysinfo::today());
        dt135->setTime(sysinfo::now().time());
        Label1970->hide();
        Edit533->hide();
        db::Connection& c = w.db();
        // The vehicle list is kept between openings once it holds five entries or more; a shorter
        // one is read again.
        if (ComboBox153->count() < 5) {
            ComboBox153->clear();
            for (const db::Row& r : c.query(QStringLiteral("select regnr from vehicle order by regnr"))) ComboBox153->addItem(r.str(u"regnr"));
            // Qt selects the first item added to an empty combo box, so the selection is cleared
            // again to force a deliberate choice.
            ComboBox153->setCurrentIndex(-1);
        }
        audit::write(c, w.session, members::current(w), QStringLiteral("Vehicle wash clicked."));
    });
}

void WashPanel::Button340Click() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        fw::Wash x;
        x.vehreg = ComboBox153->currentText();
        if (x.vehreg.size() <= 3) {
            dialogs::message(QStringLiteral("Select the vehicle to wash."));
            return;
        }
        x.vehkm = Edit534->text();
        // isHidden reports the label's own state, whereas isVisible would also depend on its
        // parents being on screen.
        const bool second = !Label1970->isHidden();
        if (x.vehkm.size() <= 1) {
            dialogs::message(QStringLiteral("Type the vehicle odometer reading."));
            return;
        }
        if (second && (Edit533->text().size() < 6 || Edit679->text().isEmpty())) {
            dialogs::message(QStringLiteral("A second wash needs its reason and the amount of washing liquid used."));
            return;
        }
        // Both amounts are parsed, but a bad polish amount matters only when the box is ticked;
        // otherwise it is ignored and zero is stored.
        const auto wash = fw::amount(Edit679->text()), polish = fw::amount(Edit678->text());
        x.polish = CheckBox495->isChecked();
        if (!wash || (x.polish && !polish)) {
            dialogs::message(!wash ? fw::kWholeWash : fw::kWholePolish);
            return;
        }
        // Seconds are dropped, so the wash time is stored to the minute.
        x.washdate = QDateTime(dt110->date(), QTime(dt135->time().hour(), dt135->time().minute()));
        db::Connection& c = w.db();
        x.washam = *wash;
        x.polam = x.polish ? *polish : 0;
        x.reason = second ? Edit533->text() : QString();
        x.param = Edit682->text();
        x.silam = Edit683->text();
        x.intclean = ComboBox216->currentText();
        x.vacu = ComboBox217->currentText();
        x.preinsp = Edit684->text();
        x.posinsp = Edit685->text();
        fw::Recorded done;
        // Everything the user entered, flattened to text, accompanies the save so that hold_ can
        // relate a repeated press to an earlier wash whose outcome stayed unknown. A new form
        // field belongs in this list too.
        const QStringList form{x.vehreg, x.reason, x.vehkm, x.param, x.silam, x.intclean, x.vacu, x.preinsp, x.posinsp,
                               x.washdate.toString(Qt::ISODate), QString::number(x.polish), QString::number(x.washam), QString::number(x.polam)};
        switch (fleet::held(w, hold_, QStringLiteral("The wash of %1").arg(x.vehreg), form,
                            [&] { done = fw::record(c, w.session, *w.get<StockApi>(), x, !second); })) {
        case SaveHold::Ran::Saved: case SaveHold::Ran::WasSaved: break;   // found on file as pressed: closed as saved
        case SaveHold::Ran::NotSaved: return;
        }
        // Nothing was stored. The panel stays open with its entries, and the next press needs a
        // reason of at least six characters and a liquid amount, then inserts without the same-day
        // test.
        if (done.second) {
            Label1970->show();
            Edit533->show();
            return;
        }
        if (!done.refusal.isEmpty()) {
            dialogs::message(done.refusal);
            return;
        }
        w.closePanel(this);
        // The vehicle's Wash tab, where its record is open, fills again.
        if (auto* v = w.built<VehiclePan>()) {
            // Clearing the flag is enough when the tab is not in front, since listWashes reads
            // again on the next entry. Only a Wash tab currently showing this vehicle is refilled
            // at once.
            v->washloaded = false;
            auto* tabs = w.built<FuelTabs>();
            if (tabs && !v->NewVeh->isHidden() && v->NewReg->text() == x.vehreg && v->PageControl4->currentWidget() == tabs->TabSheet27)
                fleet::afterSave(w, QStringLiteral("The wash of %1 is recorded").arg(x.vehreg), QStringLiteral("the Wash tab could not be refreshed"),
                                 [&] { tabs->listWashes(); });
        }
    });
}

void WashPanel::Button341Click() {
    w.guard(__PRETTY_FUNCTION__, [&] { w.closePanel(this); });
}

void WashPanel::Button480Click() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        if (!fleet::allowedCentral(w, QStringLiteral("confirm polishes"))) return;
        Panel152->show();
        Panel152->raise();
        // Lists polishes nobody has confirmed yet. The fixed "No" in the last column is what
        // StringGrid15SelectCell looks for.
        StringGrid15->fill(w.db(),
                           QStringLiteral("select tranid, vehreg, branch, `user`, washdate from vehwash "
                                          "where polish = 'Y' and conwho is null order by tranid"),
                           {},
                           {ui::text(QStringLiteral("tranid")), ui::text(QStringLiteral("vehreg")), ui::text(QStringLiteral("branch")),
                            ui::text(QStringLiteral("user")), ui::date(QStringLiteral("washdate")), ui::fixed(QStringLiteral("No"))});
    });
}

void WashPanel::StringGrid15SelectCell(int col, int row) {
    w.guard(__PRETTY_FUNCTION__, [&] {
        // The text "No" marks a cell that can be confirmed. Once it reads "Yes", further clicks on
        // it do nothing.
        if (StringGrid15->cell(col, row) != QLatin1String("No")) return;
        if (!fleet::allowedCentral(w, QStringLiteral("confirm polishes"))) return;
        db::Connection& c = w.db();
        db::inSave(c, [&] {
            const db::NotAnEditor stamp(db::noteditor::Stamp);
            // The conwho test keeps the first confirmer's name and time if someone else confirmed
            // the polish after this list was filled.
            c.exec(QStringLiteral("update vehwash set conwho = ?, conwhen = current_timestamp where tranid = ? and conwho is null"),
                   {w.session.UserName, StringGrid15->cell(0, row).toLongLong()});
        });
        // Runs after the save has returned, so an exception there leaves the cell at "No" and the
        // click can be repeated.
        StringGrid15->setCell(col, row, QStringLiteral("Yes"));
    });
}

void WashPanel::Button481Click() {
    w.guard(__PRETTY_FUNCTION__, [&] { Panel152->hide(); });
}

// The frame itself is the fuel notes panel, laid over the vehicle record, while the two tab pages
// are added to the record's own tab control.
FuelTabs::FuelTabs(Shell& shell, VehiclePan& veh) : QFrame(veh.NewVeh), w(shell), v(veh) {
    TabSheet27 = ui::page(v.PageControl4, "TabSheet27", QStringLiteral("Wash"));
    sg46 = fleet::regs::grid(TabSheet27, "sg46", {QStringLiteral("User"), QStringLiteral("Branch"), QStringLiteral("Date"), QStringLiteral("Reason")},
                             {140, 110, 140, 300}, 4, 4, 740, 280);
    FuelTab = ui::page(v.PageControl4, "FuelTab", QStringLiteral("Fuel"));
    ui::label(FuelTab, "FuelUseTitle", QStringLiteral("Fuel Consumption"), 4, 4);
    sg102 = fleet::regs::grid(FuelTab, "sg102",
                              {QStringLiteral("Date"), QStringLiteral("Driver"), QStringLiteral("Litre"), QStringLiteral("Start Km"), QStringLiteral("End Km"),
                               QStringLiteral("Econ")},
                              {90, 140, 70, 80, 80, 70}, 4, 24, 600, 260);
    Button339 = ui::button(FuelTab, "Button339", QStringLiteral("Refresh"), 620, 24);
    Button510 = ui::button(FuelTab, "Button510", QStringLiteral("Notes"), 620, 56);
    ui::onClick(Button339, [this] { TabSheet26Enter(); });
    ui::onClick(Button510, [this] { Button510Click(); });
    // Passing this as the context object ends the connection when the frame is destroyed. The Fuel
    // page is served by TabSheet26Enter.
    QObject::connect(v.PageControl4, &QTabWidget::currentChanged, this, [this](int) {
        if (v.PageControl4->currentWidget() == TabSheet27) TabSheet27Enter();
        if (v.PageControl4->currentWidget() == FuelTab) TabSheet26Enter();
    });

    ui::initPanel(this, "Panel161", 200, 150, 380, 260);
    hide();
    ui::title(this, "Panel161Title", QStringLiteral("Fuel Notes"), 8, 4);
    Memo25 = memo(this, "Memo25", 8, 28, 364, 180);
    Button512 = ui::button(this, "Button512", QStringLiteral("Update"), 212, 222);
    Button511 = ui::button(this, "Button511", QStringLiteral("Close"), 297, 222);
    ui::onClick(Button512, [this] { Button512Click(); });
    ui::onClick(Button511, [this] { Button511Click(); });
}

FuelTabs::~FuelTabs() = default;

void FuelTabs::TabSheet27Enter() {
    w.guard(__PRETTY_FUNCTION__, [&] { listWashes(); });
}

// Has no guard of its own, because both callers provide one: TabSheet27Enter directly, and the
// wash panel through its refresh after a save.
void FuelTabs::listWashes() {
    const QString reg = v.NewReg->text();
    if (v.washloaded && washFor_ == reg) return;
    sg46->fill(w.db(), QStringLiteral("select `user`, branch, washdate, reason from vehwash where vehreg = ? order by tranid"), {reg},
               {ui::text(QStringLiteral("user")), ui::text(QStringLiteral("branch")), ui::dateTime(QStringLiteral("washdate")),
                ui::text(QStringLiteral("reason"))});
    // Set after the fill, so a failed query leaves the tab marked as not loaded and the next entry
    // tries again.
    v.washloaded = true;
    washFor_ = reg;
}

void FuelTabs::TabSheet26Enter() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        const QString reg = v.NewReg->text();
        // Both conditions are needed: the flag can be cleared from outside, and the registration
        // changes when the record shows another vehicle.
        if (v.fuelloaded && fuelFor_ == reg) return;
        ui::GridBlock rows = sg102->block();
        for (const fw::FuelRow& f : fw::fuel(w.db(), reg)) {
            rows << f.date << f.driver << f.litres << f.startKm << f.endKm << f.econ;
            rows.endRow();
        }
        sg102->fill(std::move(rows));
        v.fuelloaded = true;
        fuelFor_ = reg;
    });
}

void FuelTabs::Button510Click() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        // The notes belong to the vehicle read here, whatever the record shows later.
        notes_.row = {QStringLiteral("vehicle"), QStringLiteral("tranid"), {{QStringLiteral("fuelcomm"), QStringLiteral("Fuel Notes")}}};
        // Drops the previous vehicle's edit before the query, so if no vehicle is found the editor
        // stays closed rather than pointing at the old row.
        notes_.close();
        const db::Result r =
            w.db().query(QStringLiteral("select tranid, regnr, fuelcomm from vehicle where regnr = ? order by tranid limit 1"), {v.NewReg->text()});
        Memo25->setPlainText(r.empty() ? QString() : r.first().str(u"fuelcomm"));
        if (!r.empty()) {
            // The starting text is taken back from the memo, not from the database, because
            // QPlainTextEdit normalises line breaks. Button512Click passes the text in that same
            // form, so such a difference is not mistaken for typing.
            notes_.opened(r.first().toInt(u"tranid"), r.first(), {{QStringLiteral("fuelcomm"), Memo25->toPlainText()}});
            vehicle_ = r.first().str(u"regnr");
        }
        // Without a vehicle row the panel still opens, but empty and with Update disabled.
        Button512->setEnabled(!r.empty());
        show();
        raise();
    });
}

void FuelTabs::Button512Click() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        if (!fleet::allowed(w, fleet::rights::Register)) return;
        // Names the vehicle whose notes were opened, since the record behind the panel may have
        // moved to another registration.
        const QString what = QStringLiteral("The fuel notes of %1").arg(notes_.isOpen() ? vehicle_ : v.NewReg->text());
        const fleet::Edited r = fleet::saveEdit(w, notes_, {{QStringLiteral("fuelcomm"), Memo25->toPlainText()}}, what, QStringLiteral("Update"));
        // The panel stays open with the typed text when the save did not go through; an unchanged
        // or saved note closes it.
        if (r == fleet::Edited::NotSaved) return;
        if (r == fleet::Edited::Unchanged) dialogs::message(QStringLiteral("Nothing was changed: the fuel notes are as they were."));
        hide();
    });
}

void FuelTabs::Button511Click() {
    w.guard(__PRETTY_FUNCTION__, [&] { hide(); });
}
