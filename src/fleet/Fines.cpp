// Drivers' fines and points, incident reports with management comments, and
// the branch inspection page.
#include "fleet/Fines.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

#include "fleet/Checks.h"
#include "fleet/PanelParts.h"
#include "fleet/Registers.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/sysinfo/SysInfo.h"
#include "shared/Fits.h"
#include "shared/Session.h"
#include "shell/Allow.h"
#include "shell/Shell.h"

using namespace fleet::parts;

namespace fleet::fines {

// A fine counts through its expiry day, since a dateexp equal to today still passes. Without open
// fines coalesce turns the null sum into 0 and the answer is 15; open fines of 4 and 6 points
// leave 5, and more than 15 points give a negative number, which listFines shows as it is.
qlonglong pointsLeft(db::Connection& c, const QString& driver, const QDate& today) {
    const db::Result r = c.query(QStringLiteral("select coalesce(sum(whatpoint), 0) as n from fines where driver = ? and dateexp >= ?"), {driver, today});
    return 15 - r.first().toInt(u"n");
}

}  // namespace fleet::fines

namespace {
constexpr allow::Right kViewIncidents{109, "View Incidents"};
// Once the outer blanks are trimmed, digits are all that passes: " 12 " and "0" are accepted,
// while an empty text, "-3" and "2.5" are refused. The caller must trim the text itself before
// storing it.
bool whole(const QString& t) {
    if (t.trimmed().isEmpty()) return false;
    for (QChar ch : t.trimmed())
        if (!ch.isDigit()) return false;
    return true;
}
}  // namespace

FinesPanel::FinesPanel(Shell& shell) : QFrame(shell.client), w(shell) {
    ui::initPanel(this, "driverinf", 4, 8, 787, 495);
    hide();
    ui::title(this, "driverinfTitle", QStringLiteral("Driver Information"), 16, 6, 11);
    ComboBox154 = comboField(this, "ComboBox154", QStringLiteral("Select Driver :"), 110, 40, 200, {}, false);
    // Qt sends activated for a choice made by the user and not for an index set from code, so the
    // reset in Drivers1Click does not start a listing.
    QObject::connect(ComboBox154, &QComboBox::activated, this, [this](int) { ComboBox154Change(); });
    Label2011 = ui::label(this, "Label2011", QString(), 340, 42, 200);
    ui::setRed(Label2011, true);
    sg200 = fleet::regs::grid(this, "sg200",
                              {QStringLiteral("Fine"), QStringLiteral("Points"), QStringLiteral("Date"), QStringLiteral("Expire"), QStringLiteral("User"),
                               QStringLiteral("Date On"), QStringLiteral("Comments")},
                              {91, 57, 77, 74, 115, 75, 160}, 16, 72, 760, 240);
    // This combo starts without items and takes free text, so Button362Click reads its text and
    // not its index.
    ComboBox155 = comboField(this, "ComboBox155", QStringLiteral("Add for this driver : "), 160, 324, 250, {});
    Edit558 = field(this, "Edit558", QStringLiteral("Points Lost :"), 160, 352, 60);
    dt200 = dateField(this, "dt200", QStringLiteral("Date Lost :"), 160, 380);
    dt201 = dateField(this, "dt201", QStringLiteral("Expire :"), 380, 380);
    Edit559 = field(this, "Edit559", QStringLiteral("Comments :"), 160, 408, 400);
    Button362 = ui::button(this, "Button362", QStringLiteral("Add"), 160, 444);
    Button361 = ui::button(this, "Button361", QStringLiteral("Close"), 700, 444);
    ui::onClick(Button362, [this] { Button362Click(); });
    ui::onClick(Button361, [this] { Button361Click(); });
}

FinesPanel::~FinesPanel() = default;

// The right is asked before the panel opens, and a refusal ends the click there. The entry fields
// are reset at each opening, so a fine half typed on an earlier visit cannot be added to another
// driver.
void FinesPanel::Drivers1Click() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        if (!fleet::allowedCentral(w, QStringLiteral("keep the drivers' fines"))) return;
        w.openPanel(this);
        if (ComboBox154->count() < 3)
            for (const db::Row& r : w.db().query(QStringLiteral("select name from users where driver = 'Y' and lidno like '1%' order by name")))
                ComboBox154->addItem(r.str(u"name"));
        // No driver is preselected, and until one is chosen Button362Click refuses to add.
        ComboBox154->setCurrentIndex(-1);
        Label2011->clear();
        ComboBox155->setEditText(QString());
        Edit558->clear();
        Edit559->clear();
        dt200->setDate(sysinfo::today());
        dt201->setDate(sysinfo::today());
    });
}

void FinesPanel::ComboBox154Change() {
    w.guard(__PRETTY_FUNCTION__, [&] { listFines(); });
}

// Runs when a driver is chosen and again after a fine is added, and takes the driver from the
// combo each time. With none chosen it clears the points label and reads nothing from the
// database.
void FinesPanel::listFines() {
    sg200->fill(sg200->block());
    if (ComboBox154->currentIndex() < 0) {
        Label2011->clear();
        return;
    }
    const QString driver = ComboBox154->currentText();
    db::Connection& c = w.db();
    // The columns follow the headings given to the grid in the constructor, so a change to one
    // list needs the same change in the other.
    sg200->fill(c, QStringLiteral("select * from fines where driver = ? order by tranid"), {driver},
                {ui::text(QStringLiteral("whatfine")), ui::text(QStringLiteral("whatpoint")), ui::date(QStringLiteral("datelost")),
                 ui::date(QStringLiteral("dateexp")), ui::text(QStringLiteral("user")), ui::date(QStringLiteral("datedone")),
                 ui::text(QStringLiteral("comments"))});
    // The grid lists expired fines as well, while the label leaves them out: with an expired fine
    // of 4 points and an open one of 6, both rows show and the label says 9.
    Label2011->setText(QStringLiteral("Points left : ") + QString::number(fleet::fines::pointsLeft(c, driver, sysinfo::today())));
}

// The right is asked again at the press, because the panel can stay open long after Drivers1Click
// asked it. A check that fails returns before fleet::add, with the form left as typed.
void FinesPanel::Button362Click() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        if (!fleet::allowedCentral(w, QStringLiteral("keep the drivers' fines"))) return;
        const QString fine = ComboBox155->currentText();
        if (fine.isEmpty() || ComboBox154->currentIndex() < 0) {
            dialogs::message(QStringLiteral("Select the driver and the fine to add."));
            return;
        }
        // pointsLeft sums this column, so the text must be a plain whole number; 0 is accepted.
        if (!whole(Edit558->text())) {
            dialogs::message(fleet::fines::kWholePoints);
            return;
        }
        if (!fits::formFits(w.db(), QStringLiteral("fines"),
                            {{ComboBox155, QStringLiteral("whatfine")}, {Edit558, QStringLiteral("whatpoint")}, {Edit559, QStringLiteral("comments")}},
                            QStringLiteral("The fine")))
            return;
        // The values are read once here, so the form list given to fleet::add and the inserted row
        // hold the same ones. The points are trimmed because whole() ignores outer blanks.
        const QString driver = ComboBox154->currentText(), points = Edit558->text().trimmed(), comments = Edit559->text();
        const QDate lost = dt200->date(), expires = dt201->date();
        const fleet::Added a =
            fleet::add(w, added_, QStringLiteral("The fine"), {driver, fine, points, lost.toString(Qt::ISODate), expires.toString(Qt::ISODate), comments},
                       [&](db::Connection& c) {
                           // datedone comes from the database's clock, while datelost and dateexp
                           // are the dates on the form.
                           c.exec(QStringLiteral("insert into fines (driver, whatfine, whatpoint, datelost, dateexp, `user`, datedone, comments) "
                                                 "values (?, ?, ?, ?, ?, ?, current_timestamp, ?)"),
                                  {driver, fine, points, lost, expires, w.session.UserName, comments});
                       });
        if (a == fleet::Added::NotSaved) return;
        // Saved is the one outcome that empties the form; the driver stays chosen, so another fine
        // can follow for the same person. Any other outcome that gets this far keeps the typed
        // fine but still lists the fines again.
        if (a == fleet::Added::Saved) {
            ComboBox155->setEditText(QString());
            Edit558->clear();
            Edit559->clear();
            dt200->setDate(sysinfo::today());
            dt201->setDate(sysinfo::today());
        }
        // The listing comes after the insert and brings its own texts, so a failure here can be
        // told as a listing problem and not as a lost fine.
        fleet::afterSave(w, QStringLiteral("The fine is saved"), QStringLiteral("the driver's fines could not be listed again"), [&] { listFines(); });
    });
}

void FinesPanel::Button361Click() {
    w.guard(__PRETTY_FUNCTION__, [&] { w.closePanel(this); });
}

// Two layers share this panel: the list, and Panel139, which covers nearly all of it and serves
// both for writing a new report and for showing an opened one.
IncidentPanel::IncidentPanel(Shell& shell) : QFrame(shell.client), w(shell) {
    ui::initPanel(this, "accidentrep", 4, 8, 787, 495);
    hide();
    ui::title(this, "accidentrepTitle", QStringLiteral("Incident Reports"), 16, 6, 11);
    // The fifth column has no heading and carries the tranid, which sg47SelectCell reads back from
    // cell 4 to open the report. fillList must therefore keep the tranid last.
    sg47 = fleet::regs::grid(this, "sg47", {QStringLiteral("User"), QStringLiteral("Branch"), QStringLiteral("Start Date"), QStringLiteral("Report date"), QString()},
                             {91, 79, 116, 111, 37}, 16, 40, 470, 400);
    sg47->onSelectCell([this](int c, int r) { sg47SelectCell(c, r); });
    Button352 = ui::button(this, "Button352", QStringLiteral("New"), 16, 450);
    Button351 = ui::button(this, "Button351", QStringLiteral("Close"), 700, 450);
    ui::onClick(Button352, [this] { Button352Click(); });
    ui::onClick(Button351, [this] { Button351Click(); });

    Panel139 = ui::hiddenPanel(this, "Panel139", 2, 2, 783, 491);
    ui::title(Panel139, "Panel139Title", QStringLiteral("New Incident Report"), 8, 4);
    Edit546 = field(Panel139, "Edit546", QStringLiteral("Where did this happen :"), 220, 30, 400);
    Edit547 = field(Panel139, "Edit547", QStringLiteral("Who was present there :"), 220, 58, 400);
    ui::label(Panel139, "Memo7Caption", QStringLiteral("Explain in detail what happened :"), 8, 86);
    Memo7 = memo(Panel139, "Memo7", 8, 104, 766, 110);
    Edit548 = field(Panel139, "Edit548", QStringLiteral("Why Did this incident occur :"), 220, 222, 400);
    dt126 = dateField(Panel139, "dt126", QStringLiteral("Start Time :"), 220, 250);
    dt128 = timeField(Panel139, "dt128", 340, 250);
    dt127 = dateField(Panel139, "dt127", QStringLiteral("End Time :"), 220, 278);
    dt129 = timeField(Panel139, "dt129", 340, 278);
    Label1986 = ui::label(Panel139, "Label1986", QStringLiteral("Management Comments"), 8, 306);
    Memo8 = memo(Panel139, "Memo8", 8, 324, 766, 100);
    Label1987 = ui::label(Panel139, "Label1987", QString(), 8, 432, 600);
    // Hidden store for the tranid of the opened report. An empty text means a new report, and
    // Button349Click chooses between insert and edit by it.
    Label1988 = ui::label(Panel139, "Label1988", QString(), 740, 4, 40);
    Label1988->hide();
    Button349 = ui::button(Panel139, "Button349", QStringLiteral("Save"), 614, 458);
    Button350 = ui::button(Panel139, "Button350", QStringLiteral("Cancel"), 699, 458);
    ui::onClick(Button349, [this] { Button349Click(); });
    ui::onClick(Button350, [this] { Button350Click(); });
}

IncidentPanel::~IncidentPanel() = default;

// Asked of the users row at the press: the list, a report's opening and its comments.
bool IncidentPanel::mayView() const { return allow::right(w.session, kViewIncidents).isEmpty(); }

// Turns Panel139 into a blank new report and shows it. Label1988 and comments_ have to be reset
// together with the fields, for a number left in the label would make Button349Click save comments
// to the earlier report instead of adding a new one.
void IncidentPanel::emptyForm() {
    Label1986->hide();
    Memo8->hide();
    Label1987->hide();
    Panel139->show();
    Panel139->raise();
    for (QLineEdit* e : {Edit546, Edit547, Edit548}) e->clear();
    Memo7->clear();
    Memo8->clear();
    dt126->setDate(sysinfo::today());
    dt127->setDate(sysinfo::today());
    dt128->setTime(sysinfo::now().time());
    dt129->setTime(sysinfo::now().time());
    Label1988->clear();
    comments_.close();
}

// The blank form is put up first, whatever the user's rights. Without the view right the user
// stays on it and can still file a report; with the right the form is hidden again and the list is
// read.
void IncidentPanel::IncidentReport1Click() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        w.openPanel(this);
        emptyForm();
        if (!mayView()) return;
        Panel139->hide();
        fillList();
    });
}

void IncidentPanel::fillList() {
    sg47->fill(w.db(), QStringLiteral("select tranid, `user`, branch, whenst, repdate from incident order by tranid"), {},
               {ui::text(QStringLiteral("user")), ui::text(QStringLiteral("branch")), ui::dateTime(QStringLiteral("whenst")),
                ui::dateTime(QStringLiteral("repdate")), ui::text(QStringLiteral("tranid"))});
}

void IncidentPanel::Button352Click() {
    w.guard(__PRETTY_FUNCTION__, [&] { emptyForm(); });
}

// Without the view right there is no filled list under the form, so cancelling closes the whole
// panel; otherwise the list shows again.
void IncidentPanel::Button350Click() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        Panel139->hide();
        if (!mayView()) w.closePanel(this);
    });
}

void IncidentPanel::Button351Click() {
    w.guard(__PRETTY_FUNCTION__, [&] { w.closePanel(this); });
}

// Opens the chosen row's report in Panel139. It is read afresh by its tranid, since the list may
// be older than the table, and a report deleted meanwhile gives a message and leaves the form
// alone. The right is asked again before anything is read.
void IncidentPanel::sg47SelectCell(int, int row) {
    w.guard(__PRETTY_FUNCTION__, [&] {
        const QString nr = sg47->cell(4, row);
        if (nr.isEmpty() || !mayView()) return;
        const db::Result res = w.db().query(QStringLiteral("select * from incident where tranid = ?"), {nr.toLongLong()});
        if (res.empty()) {
            dialogs::message(QStringLiteral("Incident report %1 is no longer on file.").arg(nr));
            return;
        }
        const db::Row& r = res.first();
        const QDateTime rep = r.dateTime(u"repdate");
        Label1987->setText(QStringLiteral("Reported By : ") + r.str(u"user") + QStringLiteral(" , from ") + r.str(u"branch") + QStringLiteral(" branch, on ") +
                           fleet::regs::dateTime(rep));
        Label1987->show();
        Edit546->setText(r.str(u"repwhere"));
        Edit547->setText(r.str(u"repwho"));
        Edit548->setText(r.str(u"repwhy"));
        Memo7->setPlainText(r.str(u"repwhat"));
        const QDateTime st = r.dateTime(u"whenst"), fi = r.dateTime(u"whenfi");
        // setDate is the helper from PanelParts.h, which shows ui::kFirstDate when the report has
        // no such date.
        setDate(dt126, st.date());
        dt128->setTime(st.time());
        setDate(dt127, fi.date());
        dt129->setTime(fi.time());
        Label1986->show();
        Memo8->show();
        Memo8->setPlainText(r.str(u"repcomm"));
        // From here on Save means an edit of this report's comments, until emptyForm clears the
        // label.
        Label1988->setText(nr);
        comments_.row = {QStringLiteral("incident"), QStringLiteral("tranid"), {{QStringLiteral("repcomm"), QStringLiteral("Management Comments")}}};
        // The starting text is taken back from Memo8 and not from the row, because a text box may
        // change line ends to its own; an untouched comment then matches what Button349Click reads
        // later.
        comments_.opened(nr.toLongLong(), r, {{QStringLiteral("repcomm"), Memo8->toPlainText()}});
        Panel139->show();
        Panel139->raise();
    });
}

// Save has two paths. With a number in Label1988 the management comments of that report are edited
// and the method returns; without one the form is checked and inserted as a new report.
void IncidentPanel::Button349Click() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        if (!Label1988->text().isEmpty()) {
            // Only the comments of an opened report change, and only for those who may read them.
            if (!mayView()) {
                dialogs::message(QStringLiteral("You may not do this: the right \"View Incidents\" is not granted."));
                return;
            }
            const fleet::Edited r = fleet::saveEdit(w, comments_, {{QStringLiteral("repcomm"), Memo8->toPlainText()}},
                                                    QStringLiteral("Incident report %1").arg(Label1988->text()));
            // NotSaved keeps the form open with the typed comments; the other outcomes go on to
            // hide it.
            if (r == fleet::Edited::NotSaved) return;
            if (r == fleet::Edited::Unchanged) dialogs::message(QStringLiteral("Nothing was changed: the management comments are as they were."));
            Panel139->hide();
            return;
        }
        // Each of the four texts needs at least six characters, blanks included: "Depot" is
        // refused and "Garage" passes.
        if (Edit546->text().size() < 6 || Edit547->text().size() < 6 || Edit548->text().size() < 6 || Memo7->toPlainText().size() < 6) {
            dialogs::message(QStringLiteral("Say where the incident happened, who was present, what happened and why."));
            return;
        }
        if (!fits::formFits(w.db(), QStringLiteral("incident"),
                            {{Edit546, QStringLiteral("repwhere")}, {Edit547, QStringLiteral("repwho")},
                             {Memo7, QStringLiteral("repwhat"), QStringLiteral("Explain in detail what happened")}, {Edit548, QStringLiteral("repwhy")}},
                            QStringLiteral("The incident report")))
            return;
        // The time fields show hours and minutes but can hold the seconds emptyForm took from the
        // clock, so the time is rebuilt without them: 14:35:42 is stored as 14:35:00.
        const auto at = [](QDateEdit* d, QTimeEdit* t) { return QDateTime(d->date(), QTime(t->time().hour(), t->time().minute())); };
        const QDateTime start = at(dt126, dt128), end = at(dt127, dt129);
        // The order here is where, who, what, why. The insert below names repwho before repwhere,
        // hence form[1] ahead of form[0]; a change to either order needs the other changed too.
        const QStringList form = {Edit546->text(), Edit547->text(), Memo7->toPlainText(), Edit548->text(), start.toString(Qt::ISODate), end.toString(Qt::ISODate)};
        const fleet::Added a = fleet::add(w, added_, QStringLiteral("The incident report"), form, [&](db::Connection& c) {
            c.exec(QStringLiteral("insert into incident (`user`, branch, repdate, whenst, whenfi, repwho, repwhere, repwhat, repwhy) "
                                  "values (?, ?, current_timestamp, ?, ?, ?, ?, ?, ?)"),
                   {w.session.UserName, w.session.UserBranch, start, end, form[1], form[0], form[2], form[3]});
        });
        if (a == fleet::Added::NotSaved) return;
        // Kept leaves the form open with its text, unlike Saved, and refreshes the list beneath it
        // for a user who may see it.
        if (a == fleet::Added::Kept) {
            if (mayView()) fleet::afterSave(w, QStringLiteral("The incident report is saved"), QStringLiteral("the list could not be refreshed"), [&] { fillList(); });
            return;
        }
        // After Saved the user returns to the list or, lacking the view right, leaves the panel
        // altogether.
        Panel139->hide();
        if (!mayView()) return w.closePanel(this);
        fleet::afterSave(w, QStringLiteral("The incident report is saved"), QStringLiteral("the list could not be refreshed"), [&] { fillList(); });
    });
}

// The page holds its title and a Close button and touches no table.
BranchInspPanel::BranchInspPanel(Shell& shell) : QFrame(shell.client), w(shell) {
    ui::initPanel(this, "branchinsp", 4, 8, 787, 495);
    hide();
    ui::title(this, "branchinspTitle", QStringLiteral("Branch Inspection"), 16, 6, 11);
    CanBrInsp = ui::button(this, "CanBrInsp", QStringLiteral("Close"), 700, 460);
    ui::onClick(CanBrInsp, [this] { CanBrInspClick(); });
}

void BranchInspPanel::BranchInspection1Click() {
    w.guard(__PRETTY_FUNCTION__, [&] { w.openPanel(this); });
}

void BranchInspPanel::CanBrInspClick() {
    w.guard(__PRETTY_FUNCTION__, [&] { w.closePanel(this); });
}
