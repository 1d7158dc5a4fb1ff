// The damage register: a vehicle's damage events, management's repair
// decision, the repair's order and the salary deduction.
#include "fleet/Damage.h"

#include <QtCore/QEvent>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

#include "fleet/Checks.h"
#include "fleet/PanelParts.h"
#include "fleet/Records.h"
#include "fleet/Registers.h"
#include "fleet/VehiclePanel.h"
#include "platform/db/NotEditors.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/sysinfo/SysInfo.h"
#include "shared/Audit.h"
#include "shared/Session.h"
#include "shared/UserLists.h"
#include "shell/Shell.h"
#include "stock/Api.h"

using namespace fleet::parts;

namespace fleet::damage {

namespace {
// Flags are stored in vehhist as these one-letter texts; list() filters fixed against them and
// sgd6SelectCell ticks a box only on an exact "Y".
QString yn(bool b) { return b ? QStringLiteral("Y") : QStringLiteral("N"); }
}

// Runs edits::fit and the insert inside one inSave, so anything fit throws ends the save before a
// row exists. Validation of what the user must fill in is done earlier, in
// DamagePanel::Button121Click.
Saved save(db::Connection& c, const Session& s, const Event& e) {
    return db::inSave(c, [&] {
        edits::fit(c, row(), values(e));
        Saved out;
        // The key returned here becomes the tranid that the success message names. A new row
        // starts with saldone "N", which is what lets afterEdit mark the deduction on a later
        // save.
        out.tranid = fleet::insert(
            c, "vehhist",
            {{"vehreg", e.vehreg}, {"refnr", e.refnr}, {"reqnr", e.reqnr}, {"reqdate", fleet::date(e.reqdate)}, {"amount", e.amount},
             {"ordnr", e.ordnr}, {"repaired", e.repaired}, {"kmread", e.kmread}, {"detail", e.detail}, {"compl", e.completion},
             {"updateby", s.UserName}, {"reporter", e.reporter}, {"driver", e.driver}, {"whatwrong", e.whatwrong},
             {"branchcomm", e.branchcomm}, {"fixed", yn(e.fixed)}, {"saldeduc", yn(e.saldeduc)}, {"saldone", QStringLiteral("N")},
             {"salwho", QStringLiteral("N")}, {"salwhen", QDate(2005, 1, 1)}, {"whenrep", fleet::date(e.whenrep)}, {"reprefnr", e.reprefnr},
             {"daterep", {}, true}, {"irnr", e.irnr}});
        return out;
    });
}

// Built once, on the first call, and shared by every later caller as a const reference. The keys
// listed here must match the keys values() produces: a column added to one has to be added to the
// other.
const edits::Row& row() {
    static const edits::Row r = [] {
        edits::Row x{QStringLiteral("vehhist"), QStringLiteral("tranid"), {}};
        const std::pair<const char*, const char*> fields[] = {
            {"refnr", "Reference Nr"}, {"reqnr", "Req Nr"},          {"reqdate", "Date"},           {"amount", "Amount"},
            {"ordnr", "Order Nr"},     {"repaired", "Repaired At"},  {"kmread", "Km Reading"},      {"detail", "Detail"},
            {"compl", "Compl"},        {"fixed", "Already Fixed"},   {"whatwrong", "Report Summary"}, {"reporter", "Reported By"},
            {"driver", "Driver"},      {"branchcomm", "Description"}, {"saldeduc", "Salary Deduction"}, {"whenrep", "Repair Date"},
            {"netcheck", "Netstar Checked"}, {"reprefnr", "Repair ref nr"}, {"irnr", "Ir Nr"}};
        for (const auto& [col, caption] : fields) {
            edits::Field f{QString::fromLatin1(col), QString::fromLatin1(caption)};
            // The two day columns get dayValue as their binder because values() supplies them as
            // text through dayText. Another date column would need both halves.
            if (f.key == QLatin1String("reqdate") || f.key == QLatin1String("whenrep")) f.bind = fleet::dayValue;
            x.fields.push_back(f);
        }
        return x;
    }();
    return r;
}

// Turns an event into text keyed by column, flags as "Y" or "N" and dates through dayText. Both
// the baseline taken when a row is opened and the values sent on Save come from here, so an
// untouched field gives the same text both times. Note that completion goes under the key compl.
edits::Values values(const Event& e) {
    return {{QStringLiteral("refnr"), e.refnr},           {QStringLiteral("reqnr"), e.reqnr},
            {QStringLiteral("reqdate"), fleet::dayText(e.reqdate)}, {QStringLiteral("amount"), e.amount},
            {QStringLiteral("ordnr"), e.ordnr},           {QStringLiteral("repaired"), e.repaired},
            {QStringLiteral("kmread"), e.kmread},         {QStringLiteral("detail"), e.detail},
            {QStringLiteral("compl"), e.completion},      {QStringLiteral("fixed"), yn(e.fixed)},
            {QStringLiteral("whatwrong"), e.whatwrong},   {QStringLiteral("reporter"), e.reporter},
            {QStringLiteral("driver"), e.driver},         {QStringLiteral("branchcomm"), e.branchcomm},
            {QStringLiteral("saldeduc"), yn(e.saldeduc)}, {QStringLiteral("whenrep"), fleet::dayText(e.whenrep)},
            {QStringLiteral("netcheck"), yn(e.netcheck)}, {QStringLiteral("reprefnr"), e.reprefnr},
            {QStringLiteral("irnr"), e.irnr}};
}

bool afterEdit(db::Connection& c, const Session& s, const Event& e, const QStringList& written) {
    // Who saved the changes, and the deduction marked once.
    const db::NotAnEditor stamp(db::noteditor::Stamp);
    // An empty list of written columns leaves updateby alone, so ticking only the deduction does
    // not change who last saved the row.
    if (!written.isEmpty()) c.exec(QStringLiteral("update vehhist set updateby = ? where tranid = ?"), {s.UserName, e.tranid});
    // deductionDone is set only for a fresh tick, so a row whose deduction was marked before it
    // was opened normally stops here.
    if (!e.deductionDone) return false;
    // Marked once, whoever saves the row again.
    const bool marked = c.exec(QStringLiteral("update vehhist set saldone = 'Y', salwhen = current_timestamp, salwho = ? "
                                              "where tranid = ? and (saldone is null or saldone <> 'Y')"),
                               {s.UserName, e.tranid}) == 1;
    if (marked) {
        // The check as it stands on the row after this save.
        const QString net =
            c.query(QStringLiteral("select coalesce(nullif(netcheck, ''), 'N') as n from vehhist where tranid = ?"), {e.tranid}).first().str(u"n");
        audit::write(c, s, QStringLiteral("Salary deduction done : %1 damage event %2, Netstar checked :%3").arg(e.vehreg).arg(e.tranid).arg(net));
    }
    return marked;
}

// A blank mustrep withdraws the decision: the name is blanked with it, while mustrepwhen is still
// set to the present time. For example "Y" stores the user's name, and " " trims to nothing and
// stores " ".
void decide(db::Connection& c, const Session& s, qlonglong tranid, const QString& mustrep) {
    const QString who = mustrep.trimmed().isEmpty() ? QStringLiteral(" ") : s.UserName;
    const db::NotAnEditor step(db::noteditor::StatusStep);
    db::inSave(c, [&] {
        c.exec(QStringLiteral("update vehhist set mustrep = ?, mustrepwho = ?, mustrepwhen = current_timestamp where tranid = ?"), {mustrep, who, tranid});
    });
}

void list(db::Connection& c, ui::StringGrid& g, const QString& vehreg, const QString& fixed, int minRows) {
    // tranid must stay the first column: sgd6SelectCell reads cell 0 of the clicked row as the key
    // of the event to open.
    const std::vector<ui::Show> shows = {ui::text(QStringLiteral("tranid")), ui::date(QStringLiteral("daterep")), ui::text(QStringLiteral("kmread")),
                                         ui::text(QStringLiteral("repaired")), ui::text(QStringLiteral("amount")), ui::text(QStringLiteral("detail"))};
    // An empty filter means no condition on fixed at all. That differs from "N" and "Y" together,
    // since a row whose fixed is null or blank is matched by neither of them.
    if (fixed.isEmpty())
        g.fill(c, QStringLiteral("select tranid, daterep, kmread, repaired, amount, detail from vehhist where vehreg = ? order by tranid"), {vehreg},
               shows, minRows);
    else
        g.fill(c, QStringLiteral("select tranid, daterep, kmread, repaired, amount, detail from vehhist where vehreg = ? and fixed = ? order by tranid"),
               {vehreg, fixed}, shows, minRows);
}

}  // namespace fleet::damage

namespace {

// A double click on a field runs the handler.
class DoubleClick : public QObject {
public:
    // The watched widget is also the parent, so Qt deletes this object together with it and the
    // caller need not keep the pointer.
    DoubleClick(QObject* on, std::function<void()> fn) : QObject(on), fn_(std::move(fn)) { on->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::MouseButtonDblClick) fn_();
        // Returning false passes the event on, so the field still gets its ordinary double click
        // behaviour after the handler has run.
        return false;
    }
private:
    std::function<void()> fn_;
};

}  // namespace

// Builds two sets of widgets: the button and filters go on the tab that holds the grid sgd6, while
// the dialog's own fields are children of this frame. The grid must therefore exist, and have its
// parent, before this constructor runs.
DamagePanel::DamagePanel(Shell& shell, VehiclePan& veh) : QFrame(&veh), w(shell), v(veh) {
    // The Damage tab: "New Event" and the three filters over the list.
    QWidget* tab = v.sgd6->widget()->parentWidget();
    // The grid starts at 30 to leave room for the row above it: the button begins at 2 and is 24
    // high, so it ends at 26.
    v.sgd6->setGeometry(4, 30, 755, 258);
    Button122 = ui::button(tab, "Button122", QStringLiteral("New Event"), 4, 2, 90, 24);
    CheckBox134 = ui::check(tab, "CheckBox134", QStringLiteral("Show All"), 120, 6, 90);
    CheckBox200 = ui::check(tab, "CheckBox200", QStringLiteral("Not Repaired"), 220, 6, 110);
    CheckBox201 = ui::check(tab, "CheckBox201", QStringLiteral("Repaired"), 340, 6, 100);
    ui::onClick(Button122, [this] { Button122Click(); });
    // The filters listen to clicked, which setChecked does not emit. That lets filter() untick the
    // other two boxes without each of them running its own handler.
    QObject::connect(CheckBox134, &QCheckBox::clicked, this, [this] { CheckBox134Click(); });
    QObject::connect(CheckBox200, &QCheckBox::clicked, this, [this] { CheckBox200Click(); });
    QObject::connect(CheckBox201, &QCheckBox::clicked, this, [this] { CheckBox201Click(); });
    v.sgd6->onSelectCell([this](int c, int r) { sgd6SelectCell(c, r); });

    ui::initPanel(this, "Panel65", 60, 10, 660, 470);
    hide();
    ui::title(this, "Panel65Title", QStringLiteral("Damage Detail"), 8, 6);
    // Hidden label used as storage: its text is the tranid of the event in the dialog, and empty
    // text means a new event. entered(), decision() and Edit306DblClick all read the key from it.
    Label1406 = ui::label(this, "Label1406", QString(), 600, 8, 40);
    Label1406->hide();
    // Also storage, not display: it keeps the order number the event was opened with or has been
    // given since, apart from what is typed in Edit306.
    Label1447 = ui::label(this, "Label1447", QString(), 600, 24, 40);
    Label1447->hide();
    Edit661 = field(this, "Edit661", QStringLiteral("Ir Nr"), 120, 34, 120);
    Edit303 = field(this, "Edit303", QStringLiteral("Reference Nr :"), 120, 60, 200);
    Edit304 = field(this, "Edit304", QStringLiteral("Req Nr :"), 120, 86, 200);
    dt31 = dateField(this, "dt31", QStringLiteral("Date"), 120, 112);
    Edit323 = field(this, "Edit323", QStringLiteral("Reported By :"), 120, 138, 200);
    Edit324 = field(this, "Edit324", QStringLiteral("Driver :"), 120, 164, 200);
    Edit325 = field(this, "Edit325", QStringLiteral("Report Summary :"), 120, 190, 200);
    Edit308 = field(this, "Edit308", QStringLiteral("Km Reading :"), 120, 216, 120);
    Edit309 = field(this, "Edit309", QStringLiteral("Detail :"), 120, 242, 200);
    Edit310 = field(this, "Edit310", QStringLiteral("Compl"), 120, 268, 200);
    Edit306 = field(this, "Edit306", QStringLiteral("Order Nr :"), 440, 34, 120);
    Edit305 = field(this, "Edit305", QStringLiteral("Amount :"), 440, 60, 120);
    Edit307 = field(this, "Edit307", QStringLiteral("Repaired At :"), 440, 86, 200);
    dt35 = dateField(this, "dt35", QStringLiteral("Repair Date :"), 440, 112);
    Edit554 = field(this, "Edit554", QStringLiteral("Repair ref nr :"), 440, 138, 120);
    CheckBox109 = ui::check(this, "CheckBox109", QStringLiteral("Already Fixed"), 330, 166, 130);
    CheckBox456 = ui::check(this, "CheckBox456", QStringLiteral("Netstar Checked"), 470, 166, 150);
    CheckBox339 = ui::check(this, "CheckBox339", QStringLiteral("Salary Deduction"), 330, 190, 130);
    SalDone = ui::check(this, "SalDone", QStringLiteral("Salary Deduction Done"), 470, 190, 180);
    Label1544 = ui::label(this, "Label1544", QString(), 330, 212, 320);
    CheckBox394 = ui::check(this, "CheckBox394", QStringLiteral("Repair"), 330, 236, 100);
    CheckBox395 = ui::check(this, "CheckBox395", QStringLiteral("Don't Repair"), 470, 236, 130);
    Label1771 = ui::label(this, "Label1771", QString(), 330, 262, 320);
    ui::setRed(Label1771, true);
    ui::label(this, "Panel65Desc", QStringLiteral("Description :"), 8, 296);
    RichEdit16 = memo(this, "RichEdit16", 8, 314, 644, 110);
    Button121 = ui::button(this, "Button121", QStringLiteral("Save"), 490, 436);
    Button120 = ui::button(this, "Button120", QStringLiteral("Cancel"), 575, 436);
    ui::onClick(Button121, [this] { Button121Click(); });
    ui::onClick(Button120, [this] { Button120Click(); });
    // The decision is the user's own click, never a load.
    QObject::connect(CheckBox394, &QCheckBox::clicked, this, [this] { CheckBox394Click(); });
    QObject::connect(CheckBox395, &QCheckBox::clicked, this, [this] { CheckBox395Click(); });
    // No pointer is kept because the filter object belongs to Edit306.
    new DoubleClick(Edit306, [this] { Edit306DblClick(); });
}

// The answer is not stored, so each caller asks again: sgd6SelectCell to show or hide the decision
// boxes, decision() before it writes.
bool DamagePanel::decider() const {
    return userlists::nameListed(w.session.config, userlists::DamageDecisionUsers, w.session.UserName);
}

// Empties the dialog for a new event. Clearing Label1406 is the decisive step, as entered() then
// gives tranid 0 and Save takes the insert path; the right is checked first, so a refused user
// keeps the dialog as it was.
void DamagePanel::Button122Click() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        if (!fleet::allowed(w, fleet::rights::AddDamages)) return;
        show();
        raise();
        Label1406->clear();
        // Lets go of the stored event shown before, so the new form is not tied to that row.
        event_.close();
        // Needed because sgd6SelectCell disables the report summary, which a new event must have
        // filled in.
        Edit325->setEnabled(true);
        for (QLineEdit* e : {Edit661, Edit303, Edit304, Edit305, Edit306, Edit307, Edit308, Edit554, Edit309, Edit310, Edit323, Edit324, Edit325})
            e->clear();
        RichEdit16->clear();
        dt31->setDate(sysinfo::today());
        dt35->setDate(sysinfo::today());
        // A decision can only be recorded against a stored row, so the two boxes and their text
        // stay out of sight until the event is opened from the list.
        CheckBox394->hide();
        CheckBox395->hide();
        Label1771->hide();
        CheckBox339->setChecked(false);
        CheckBox109->setChecked(false);
        SalDone->hide();
        Label1544->hide();
        // A new event has no order yet: the order request may start from it.
        Label1447->clear();
    });
}

// Loads the clicked event into the dialog. The row is read from the database again, so values
// changed since the list was filled are shown as they now stand. The text fields, ticks and labels
// are all set before event_ is opened at the end.
void DamagePanel::sgd6SelectCell(int, int row) {
    w.guard(__PRETTY_FUNCTION__, [&] {
        show();
        raise();
        const QString key = v.sgd6->cell(0, row);
        // A row without a key in its first cell holds no event, so nothing is loaded.
        if (key.isEmpty()) return;
        const db::Result r = w.db().query(QStringLiteral("select * from vehhist where tranid = ?"), {key.toLongLong()});
        if (r.empty()) {
            // What the dialog shows is no longer a whole stored event.
            if (!Label1406->text().isEmpty()) event_.close();
            dialogs::message(QStringLiteral("Damage event %1 is no longer on file.").arg(key));
            return;
        }
        const db::Row& h = r.first();
        Label1406->setText(h.str(u"tranid"));
        Edit303->setText(h.str(u"refnr"));
        Edit304->setText(h.str(u"reqnr"));
        Edit305->setText(h.str(u"amount"));
        Edit306->setText(h.str(u"ordnr"));
        Edit307->setText(h.str(u"repaired"));
        Edit554->setText(h.str(u"reprefnr"));
        Edit308->setText(h.str(u"kmread"));
        Edit309->setText(h.str(u"detail"));
        Edit310->setText(h.str(u"compl"));
        setDate(dt31, h.date(u"reqdate"));
        Edit323->setText(h.str(u"reporter"));
        Edit324->setText(h.str(u"driver"));
        Edit325->setText(h.str(u"whatwrong"));
        setDate(dt35, h.date(u"whenrep"));
        Edit661->setText(h.str(u"irnr"));
        CheckBox456->setChecked(h.str(u"netcheck") == QLatin1String("Y"));
        const bool d = decider();
        CheckBox394->setVisible(d);
        CheckBox395->setVisible(d);
        const QString must = h.str(u"mustrep");
        // Any value other than "Y" or "N", such as the " " that a withdrawal stores, leaves both
        // boxes unticked. Setting them here does not call decision(), which hangs on clicked.
        CheckBox394->setChecked(must == QLatin1String("Y"));
        CheckBox395->setChecked(must == QLatin1String("N"));
        const QString when = ui::shortDate(h.date(u"mustrepwhen"));
        if (must == QLatin1String("Y")) {
            Label1771->show();
            Label1771->setText(QStringLiteral("This damage must be repaired : ") + h.str(u"mustrepwho") + QLatin1Char(' ') + when);
        } else if (must == QLatin1String("N")) {
            Label1771->show();
            Label1771->setText(QStringLiteral("This damage may not be repaired : ") + h.str(u"mustrepwho") + QLatin1Char(' ') + when);
        } else {
            Label1771->setText(d ? QStringLiteral("Do you want to repair this ?") : QStringLiteral("Please wait for management decision !"));
        }
        // Three states follow. No deduction hides SalDone; a deduction still open shows it
        // unticked with Label1544 hidden; one already done shows it ticked with the name and time
        // in Label1544. entered() relies on that label's hidden state to tell the last case from a
        // fresh tick.
        if (h.str(u"saldeduc") == QLatin1String("Y")) {
            CheckBox339->setChecked(true);
            SalDone->show();
            if (h.str(u"saldone") == QLatin1String("Y")) {
                SalDone->setChecked(true);
                const QDateTime at = h.dateTime(u"salwhen");
                Label1544->setText(h.str(u"salwho") + QStringLiteral("  ") + fleet::regs::dateTime(at));
                Label1544->show();
            } else {
                SalDone->setChecked(false);
                Label1544->hide();
            }
        } else {
            CheckBox339->setChecked(false);
            SalDone->setChecked(false);
            SalDone->hide();
            Label1544->hide();
        }
        // The report summary can't be edited once the event is stored. It still goes into
        // values(), where it matches what was loaded.
        Edit325->setEnabled(false);
        CheckBox109->setChecked(h.str(u"fixed") == QLatin1String("Y"));
        RichEdit16->setPlainText(h.str(u"branchcomm"));
        // Keeps the order number apart from the editable field. If the user erases order 7 from
        // Edit306, the label still reads 7 and a double click does not ask for another order.
        Label1447->setText(Edit306->text());
        event_.row = fleet::damage::row();
        // Must stay last: entered() reads the widgets back, so a field filled after this call
        // would have the previous event's content in the baseline and look like an edit on Save.
        event_.opened(h.toInt(u"tranid"), h, fleet::damage::values(entered()));
    });
}

// Reads the whole form without changing it, for the load, for both save paths and for nothing
// stored elsewhere. The registration comes from the vehicle panel, not from the event's row.
fleet::damage::Event DamagePanel::entered() const {
    fleet::damage::Event e;
    // Empty text converts to 0, which is the mark of a new event.
    e.tranid = Label1406->text().toLongLong();
    e.vehreg = v.NewReg->text();
    e.refnr = Edit303->text();
    e.whatwrong = Edit325->text();
    e.reqnr = Edit304->text();
    e.amount = Edit305->text();
    e.ordnr = Edit306->text();
    e.repaired = Edit307->text();
    e.kmread = Edit308->text();
    e.detail = Edit309->text();
    e.completion = Edit310->text();
    e.reporter = Edit323->text();
    e.driver = Edit324->text();
    e.branchcomm = RichEdit16->toPlainText();
    e.reprefnr = Edit554->text();
    e.irnr = Edit661->text();
    e.reqdate = dateOf(dt31);
    e.whenrep = dateOf(dt35);
    e.fixed = CheckBox109->isChecked();
    e.saldeduc = CheckBox339->isChecked();
    e.netcheck = CheckBox456->isChecked();
    // True only for a tick made since the row was loaded: when the deduction was done already,
    // Label1544 is showing. isHidden() looks at the label's own flag, whereas isVisible() would
    // also be false whenever the dialog itself is hidden.
    e.deductionDone = SalDone->isChecked() && Label1544->isHidden();
    return e;
}

// One button serves both cases, split on tranid: 0 inserts through save(), anything else goes
// through saveEdit with afterEdit as its extra step. Both stay in the dialog when the outcome is
// NotSaved, so the user's input is kept, and both share the refresh at the end.
void DamagePanel::Button121Click() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        const fleet::damage::Event e = entered();
        // A new event needs "Add Damages", as its button does.
        if (!fleet::allowed(w, e.tranid == 0 ? fleet::rights::AddDamages : fleet::rights::Register)) return;
        // Registrations of up to three characters count as no open vehicle: "ABC" is refused,
        // "ABCD" passes.
        if (e.vehreg.size() <= 3) {
            dialogs::message(QStringLiteral("Open a vehicle first: the event is recorded against it."));
            return;
        }
        // Only a new event is held to these two fields; a stored event may be saved with an empty
        // reference.
        if (e.tranid == 0 && (e.refnr.isEmpty() || e.whatwrong.isEmpty())) {
            dialogs::message(QStringLiteral("Fill in the Reference Nr and the Report Summary."));
            return;
        }
        QString stood;
        if (e.tranid) {
            const auto more = [&](db::Connection& c, const QStringList& written) { return fleet::damage::afterEdit(c, w.session, e, written); };
            const fleet::Edited r =
                fleet::saveEdit(w, event_, fleet::damage::values(e), QStringLiteral("Damage event %1").arg(e.tranid), QStringLiteral("Save"), more);
            // The dialog stays open here, while the unchanged case below closes it and skips the
            // refresh, since the list has nothing new to show.
            if (r == fleet::Edited::NotSaved) return;
            if (r == fleet::Edited::Unchanged) {
                hide();
                dialogs::message(QStringLiteral("Nothing was changed: damage event %1 is as it was.").arg(e.tranid));
                return;
            }
            stood = QStringLiteral("Damage event %1 is saved").arg(e.tranid);
        } else {
            fleet::damage::Saved saved;
            // Describes the entry completely, so that it can be compared with another attempt; a
            // field added to Event belongs here too. The four flags share one number as bits 1, 2,
            // 4 and 8: fixed and netcheck ticked give 1 + 4 = 5. tranid is left out because it is
            // 0 on this path.
            const QStringList form{e.vehreg, e.refnr, e.reqnr, e.amount, e.ordnr, e.repaired, e.kmread, e.detail, e.completion, e.reporter,
                                   e.driver, e.whatwrong, e.branchcomm, e.reprefnr, e.irnr, e.reqdate.toString(Qt::ISODate),
                                   e.whenrep.toString(Qt::ISODate), QString::number(int(e.fixed) | int(e.saldeduc) << 1 | int(e.netcheck) << 2 |
                                                                                    int(e.deductionDone) << 3)};
            // saved is filled by the lambda, so its tranid is used only when the result is Saved.
            // Any other result that gets past the NotSaved check names the event by its reference
            // number instead.
            const SaveHold::Ran ran = fleet::held(w, hold_, QStringLiteral("The damage event %1").arg(e.refnr), form,
                                                  [&] { saved = fleet::damage::save(w.db(), w.session, e); });
            if (ran == SaveHold::Ran::NotSaved) return;
            stood = ran == SaveHold::Ran::Saved ? QStringLiteral("Damage event %1 is saved").arg(saved.tranid)
                                                : QStringLiteral("The damage event %1 is saved").arg(e.refnr);
        }
        hide();
        fleet::afterSave(w, stood, QStringLiteral("the damage list could not be refreshed"), [&] {
            // The list as it was shown: filtered, or the vehicle's history.
            for (QCheckBox* box : {CheckBox134, CheckBox200, CheckBox201})
                if (box->isChecked()) return listDamage(box == CheckBox134 ? QString() : box == CheckBox200 ? QStringLiteral("N") : QStringLiteral("Y"));
            v.refresh(e.vehreg, fleet::Damage);
        });
    });
}

void DamagePanel::Button120Click() {
    w.guard(__PRETTY_FUNCTION__, [&] { hide(); });
}

// Stores a decision at once, without waiting for Save. The box has already changed when clicked
// arrives, so each refusal flips it back, which does not emit clicked and so does not come in here
// again.
void DamagePanel::decision(QCheckBox* box, const char* value) {
    w.guard(__PRETTY_FUNCTION__, [&] {
        const qlonglong key = Label1406->text().toLongLong();
        if (!fleet::allowed(w, fleet::rights::Register)) {
            box->setChecked(!box->isChecked());
            return;
        }
        // The list of deciders may have changed since the row was opened.
        const QString refusal = !decider()            ? fleet::damage::kNotDecider
                                : key == 0              ? fleet::damage::kNotSaved
                                : !event_.isOpen()      ? QStringLiteral("Open the damage event again from the list: the dialog no longer shows it whole.")
                                                        : QString();
        if (!refusal.isEmpty()) {
            box->setChecked(!box->isChecked());
            dialogs::message(refusal);
            return;
        }
        // One decision at a time: ticking one takes the other back.
        if (box->isChecked()) (box == CheckBox394 ? CheckBox395 : CheckBox394)->setChecked(false);
        db::Connection& c = w.db();
        // The box's new state picks the value: ticked writes its "Y" or "N", unticked writes " ",
        // which decide() treats as withdrawing.
        db::inSave(c, [&] { fleet::damage::decide(c, w.session, key, box->isChecked() ? QString::fromLatin1(value) : QStringLiteral(" ")); });
    });
}

void DamagePanel::CheckBox394Click() { decision(CheckBox394, "Y"); }
void DamagePanel::CheckBox395Click() { decision(CheckBox395, "N"); }

// Keeps at most one filter ticked and lists with it. Unticking the active box returns early, so
// the grid keeps the rows it has.
void DamagePanel::filter(QCheckBox* box, const QString& fixed) {
    w.guard(__PRETTY_FUNCTION__, [&] {
        if (!box->isChecked()) return;
        for (QCheckBox* o : {CheckBox134, CheckBox200, CheckBox201})
            if (o != box) o->setChecked(false);
        listDamage(fixed);
    });
}

// Asks for at least 9 grid rows and always uses the registration now in the vehicle panel.
void DamagePanel::listDamage(const QString& fixed) {
    fleet::damage::list(w.db(), *v.sgd6, v.NewReg->text(), fixed, 9);
}

void DamagePanel::CheckBox134Click() { filter(CheckBox134, {}); }
void DamagePanel::CheckBox200Click() { filter(CheckBox200, QStringLiteral("N")); }
void DamagePanel::CheckBox201Click() { filter(CheckBox201, QStringLiteral("Y")); }

// Starts an order for the repair, but only if neither the field nor Label1447 holds an order
// number.
void DamagePanel::Edit306DblClick() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        // Any order number, one digit too, means the repair is ordered already.
        if (!Edit306->text().trimmed().isEmpty() || !Label1447->text().trimmed().isEmpty()) return;
        // Without a stock interface the double click does nothing.
        StockApi* stock = w.get<StockApi>();
        if (!stock) return;
        const qlonglong key = Label1406->text().toLongLong();
        // The answer fills the form's order, amount and repairer. Label1447 gets the number as
        // well, so a second double click stops at the check above even if the field is cleared.
        // For a new event the key passed is 0.
        stock->orderForVehicle(w, v.NewReg->text(), key, [this](const StockApi::VehicleOrder& o) {
            Edit306->setText(QString::number(o.key));
            Label1447->setText(QString::number(o.key));
            Edit305->setText(o.amount);
            Edit307->setText(o.supplier);
        });
    });
}
