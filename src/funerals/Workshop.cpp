// The workshop and management panels of a saved arrangement. Each write
// checks again that the operator may make it and touches only the row on
// the pages; the acknowledgement and each authorisation number are written
// once, never over one already stored.
#include "funerals/Workshop.h"

#include <QtCore/QDateTime>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QFrame>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>

#include "funerals/ArrangePanel.h"
#include "funerals/FuneralEdits.h"
#include "funerals/FuneralRecord.h"
#include "platform/db/Db.h"
#include "platform/db/NotEditors.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/sysinfo/SysInfo.h"
#include "platform/ui/Ui.h"
#include "shared/Audit.h"
#include "shared/UserLists.h"
#include "shell/Shell.h"

namespace funerals::workshop {

// Fills the panels from a funeral row in reopened, which has to run before an update because both
// Update buttons compare the entry with the values remembered there. Bookings and comment go
// through edits::write and then settle. The acknowledgement and the authorisation numbers are
// conditional updates instead, which fill an empty column or else show what is stored. The
// operator's branch, sorted into Branch, HeadOffice or Other, steers the workshop panel, while the
// comment goes by the user's name. Label1998 doubles as state: the length of its text tells
// whether an acknowledgement exists.
Who who(const QString& b) {
    for (const char* town : {"Borelo", "Castry", "Fenmar", "Davelo", "Gorvik"})
        if (b == QLatin1String(town)) return Who::Branch;
    // Finance and Workshop count as head office here, so their users neither acknowledge nor are
    // held in the panel.
    for (const char* office : {"Head Office", "Finance", "Workshop"})
        if (b == QLatin1String(office)) return Who::HeadOffice;
    // An unlisted or empty branch is neither: such a user may close the panel freely, as head
    // office may, but may also acknowledge, as a branch may.
    return Who::Other;
}

}  // namespace funerals::workshop

namespace {

using funerals::workshop::Who;

// One booking: the edit and memo that show it, the funeral columns of its number and notes, and
// the caption both columns go by.
struct WorkshopBooking { const char *edit, *memo, *number, *notes, *caption; };
// workshopRow and bookings both walk this table, so a line added here is compared and written
// without further code. Its names must match the view's controls and the table's columns.
const WorkshopBooking kWorkshopBookings[] = {
    {"Edit549", "Memo9", "bnveh", "bnvehcomm", "Vehicle Booking Nr"},
    {"Edit550", "Memo10", "bnlow", "bnlowcomm", "Lowering Booking Nr"},
    {"Edit551", "Memo11", "bntent", "bntentcomm", "Tent Booking Nr"},
    {"Edit552", "Memo12", "bngaz", "bngazcomm", "Gazebo Booking Nr"},
    {"Edit553", "Memo13", "bnhig", "bnhigcomm", "High Stands Booking Nr"},
    {"Edit563", "Memo14", "bncofst", "bncoffcomm", "Coffin Stand Booking Nr"},
    {"Edit564", "Memo15", "bnchu", "bnchtrocomm", "Church Trolley Booking Nr"},
    {"Edit581", "Memo17", "bnchair", "bnchaircomm", "Chairs Booking Nr"},
    {"Edit582", "Memo18", "bncover", "bncovcomm", "Chair Covers Booking Nr"}};

// The funeral row's columns the workshop panel edits: each number and its notes.
const edits::Row& workshopRow() {
    // Built on the first call and shared afterwards. Each booking gives two fields: bnveh is
    // captioned "Vehicle Booking Nr" and bnvehcomm "Vehicle Booking Nr notes".
    static const edits::Row r = [] {
        edits::Row out{QStringLiteral("funeral"), QStringLiteral("tranid"), {}};
        for (const WorkshopBooking& b : kWorkshopBookings) {
            const QString caption = QString::fromLatin1(b.caption);
            out.fields.push_back({QString::fromLatin1(b.number), caption});
            out.fields.push_back({QString::fromLatin1(b.notes), caption + QStringLiteral(" notes")});
        }
        return out;
    }();
    return r;
}

// A row description of its own, so that saving the comment leaves the booking columns out of the
// comparison and the write.
const edits::Row& commentRow() {
    static const edits::Row r{QStringLiteral("funeral"), QStringLiteral("tranid"), {{QStringLiteral("mancomm"), QStringLiteral("Management Comments")}}};
    return r;
}

const char* const kWorkshopManagementUsers = "ManagementUsers";

// Narrower than Who::HeadOffice: Finance is head office for the acknowledgement but may not update
// the bookings.
bool workshopUpdater(const QString& branch) { return branch == QLatin1String("Workshop") || branch == QLatin1String("Head Office"); }

// With a valid time the two blanks and the eight characters of the time already make ten, enough
// to pass the length tests on Label1998 however short the user name is.
QString workshopStamp(const QString& user, const QDateTime& when) {
    return user + QLatin1Char(' ') + ui::shortDate(when.date()) + QLatin1Char(' ') + when.time().toString(QStringLiteral("HH:mm:ss"));
}

}  // namespace

// Adds its controls to panels the view owns, so Panel140, Panel59, FunArrP3, Memo20 and Button353
// must exist before this runs.
FunWorkshop::FunWorkshop(Shell& shell, ViewArrange& view) : w(shell), v(view) {
    QFrame* p = v.Panel140;
    CheckBox465 = ui::check(p, "CheckBox465",
                            QStringLiteral("Branch Manager / HVX Employee acknowledge that he have read and understood these arrangements"), 10,
                            434, 530);
    Label1998 = ui::label(p, "Label1998", QString(), 360, 412, 270);
    Button375 = ui::button(p, "Button375", QStringLiteral("Auth"), 640, 358, 60);
    Button437 = ui::button(p, "Button437", QStringLiteral("Auth"), 640, 384, 60);
    Button355 = ui::button(p, "Button355", QStringLiteral("Update"), 546, 428);
    Button354 = ui::button(p, "Button354", QStringLiteral("Close"), 626, 428);
    Button388 = ui::button(v.FunArrP3, "Button388", QStringLiteral("Management"), 208, 404, 85);
    Button435 = ui::button(v.Panel59, "Button435", QStringLiteral("Update"), 310, 190, 75, 25);
    Button433 = ui::button(v.Panel59, "Button433", QStringLiteral("Close"), 395, 190, 75, 25);
    v.Memo20->setGeometry(10, 34, 460, 150);

    // The handlers hold this, so the object has to live as long as the buttons can be clicked.
    ui::onClick(v.Button353, [this] { Button353Click(); });
    ui::onClick(CheckBox465, [this] { CheckBox465Click(); });
    ui::onClick(Button354, [this] { Button354Click(); });
    ui::onClick(Button355, [this] { Button355Click(); });
    ui::onClick(Button375, [this] { Button375Click(); });
    ui::onClick(Button437, [this] { Button437Click(); });
    ui::onClick(Button388, [this] { Button388Click(); });
    ui::onClick(Button435, [this] { Button435Click(); });
    ui::onClick(Button433, [this] { Button433Click(); });
}

// Opens the workshop panel from what the label and the number edits hold at the moment, without
// reading the funeral row again.
void FunWorkshop::Button353Click() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        const Who who = funerals::workshop::who(w.session.UserBranch);
        v.Panel140->show();
        v.Panel140->raise();
        // Six characters or more in the label mean a stored acknowledgement: the box is then
        // ticked and locked, so it cannot be taken back here.
        const bool present = Label1998->text().size() >= 6;
        CheckBox465->setEnabled(!present);
        CheckBox465->setChecked(present);
        // Only branch staff acknowledge.
        if (CheckBox465->isEnabled() && who == Who::HeadOffice) CheckBox465->setEnabled(false);
        // setChecked emits no clicked signal, so Close is brought into line with the box by this
        // call.
        CheckBox465Click();
        if (who == Who::Branch) {
            Button375->setEnabled(false);
            Button437->setEnabled(false);
        } else {
            // Auth opens only while its edit holds fewer than two characters. The number is typed
            // after that, and authorise accepts it from two characters up.
            Button375->setEnabled(v.controls().get<QLineEdit>("Edit143")->text().size() < 2);
            Button437->setEnabled(v.controls().get<QLineEdit>("Edit639")->text().size() < 2);
        }
        audit::write(w.db(), w.session, QStringLiteral("Funeral workshop clicked") + QString::number(v.state.FunSel));
    });
}

// Ticking stores nothing yet: the write waits for Button354Click. Button353Click calls this too,
// so that Close is right from the moment the panel opens.
void FunWorkshop::CheckBox465Click() {
    w.session.touch();
    // A branch user leaves the panel only once the arrangements are acknowledged.
    Button354->setEnabled(funerals::workshop::who(w.session.UserBranch) != Who::Branch || CheckBox465->isChecked());
}

// Close is also what stores the acknowledgement. A ticked box beside a label of under five
// characters is one just given; with a longer label it is already stored and the panel simply
// closes.
void FunWorkshop::Button354Click() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        if (CheckBox465->isChecked() && Label1998->text().size() < 5) {
            if (funerals::workshop::who(w.session.UserBranch) == Who::HeadOffice) {
                dialogs::message(QStringLiteral("The head office does not acknowledge the workshop's arrangements: the branch does."));
                v.Panel140->hide();
                return;
            }
            // Written once: an acknowledgement already stored stays as it is.
            const qlonglong n = db::inSave(w.db(), [&] {
                // Lives until the lambda returns, so it covers this update and nothing after it.
                const db::NotAnEditor stamp(db::noteditor::Stamp);
                return w.db().exec(QStringLiteral("update funeral set bookackuser = ?, bookackdate = current_timestamp "
                                                  "where tranid = ? and (bookackuser is null or bookackuser = '')"),
                                   {w.session.UserName, v.state.FunSel});
            });
            // The where clause decides, not the label. If two users acknowledge the same
            // arrangement, the first update changes one row; the second finds bookackuser filled,
            // changes none and gets the other branch.
            if (n == 1) {
                // The row has the database's current_timestamp and the label sysinfo::now, so the
                // time shown can differ slightly until the row is read again.
                Label1998->setText(workshopStamp(w.session.UserName, sysinfo::now()));
            } else {
                // No row changed has two causes, the row gone or the acknowledgement already
                // there, and this read tells them apart.
                const db::Result r = w.db().query(QStringLiteral("select bookackuser, bookackdate from funeral where tranid = ?"),
                                                  {v.state.FunSel});
                if (r.empty()) {
                    dialogs::message(QStringLiteral("This arrangement is no longer on file: the acknowledgement was not recorded."));
                    // The panel stays open here, as nothing was stored.
                    return;
                }
                Label1998->setText(workshopStamp(r.first().str(u"bookackuser"), r.first().dateTime(u"bookackdate")));
                dialogs::message(QStringLiteral("These arrangements were already acknowledged by %1.").arg(r.first().str(u"bookackuser")));
            }
        }
        v.Panel140->hide();
    });
}

// The order matters: the right to update, then a filled panel, then the write, then settle. Each
// of the first two refusals returns before the database is touched.
void FunWorkshop::Button355Click() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        if (!workshopUpdater(w.session.UserBranch)) {
            dialogs::message(QStringLiteral("Only the Workshop and Head Office update the bookings: nothing was saved."));
            return;
        }
        // bookings_ is the base that edits::write compares the entry with, so without it there is
        // nothing to judge a change by.
        if (!bookings_.filled || !v.filled.filled) {
            dialogs::message(funerals::edit::noneOpen(QStringLiteral("saved arrangement")));
            return;
        }
        // One save: the numbers and notes changed here stand or fall together.
        const edits::Values entered = bookings();
        const edits::Saved r = db::inSave(w.db(), [&] {
            const edits::Saved out = edits::write(w.db(), workshopRow(), v.state.FunSel, entered, bookings_);
            // The booking mail goes again only for bookings that changed.
            const db::NotAnEditor step(db::noteditor::StatusStep);
            // Runs inside the same save as the numbers. When no field was written, mailagain keeps
            // its value.
            if (!out.written.isEmpty()) w.db().exec(QStringLiteral("update funeral set mailagain = 'Y' where tranid = ?"), {v.state.FunSel});
            return out;
        });
        // settle gets the same entered values that were written, not a second reading of the
        // controls. When it returns false the panel stays open.
        if (!funerals::edit::settle(r, bookings_, entered, QStringLiteral("The bookings of this arrangement"), QStringLiteral("Update")))
            return;
        v.Panel140->hide();
    });
}

// Keyed by column name, the same names workshopRow lists, so that entry and memory can be matched
// field by field. The text is taken as typed, without trimming.
edits::Values FunWorkshop::bookings() const {
    edits::Values out;
    for (const WorkshopBooking& b : kWorkshopBookings) {
        out.insert(QString::fromLatin1(b.number), v.controls().get<QLineEdit>(b.edit)->text());
        out.insert(QString::fromLatin1(b.notes), v.controls().get<QPlainTextEdit>(b.memo)->toPlainText());
    }
    return out;
}

edits::Values FunWorkshop::comment() const { return {{QStringLiteral("mancomm"), v.Memo20->toPlainText()}}; }

// Serves both Auth buttons. exMun picks the edit, the button and the columns together, so a number
// cannot land in the other one's column.
void FunWorkshop::authorise(bool exMun) {
    w.guard(__PRETTY_FUNCTION__, [&] {
        QLineEdit* number = v.controls().get<QLineEdit>(exMun ? "Edit143" : "Edit639");
        QPushButton* button = exMun ? Button375 : Button437;
        // Too short a number ends silently, with the button still enabled for another try.
        if (number->text().size() < 2) return;
        if (funerals::workshop::who(w.session.UserBranch) == Who::Branch) {
            dialogs::message(QStringLiteral("A branch does not record authorisation numbers: nothing was saved."));
            return;
        }
        // Who authorised and when, the number set only where none is.
        const db::NotAnEditor stamp(db::noteditor::Stamp);
        // Column names cannot be bound as parameters, hence two statements. Both take user, number
        // and tranid in that order, so one exec call serves either.
        const QString sql = exMun ? QStringLiteral("update funeral set exmunuser = ?, exmunwhen = current_timestamp, exmunauth = ? "
                                                   "where tranid = ? and (exmunauth is null or exmunauth = '')")
                                  : QStringLiteral("update funeral set ltauser = ?, ltawhen = current_timestamp, ltaauth = ? "
                                                   "where tranid = ? and (ltaauth is null or ltaauth = '')");
        // Anything but one changed row means that a number was already there or the row is gone;
        // the read below finds out which.
        if (db::inSave(w.db(), [&] { return w.db().exec(sql, {w.session.UserName, number->text(), v.state.FunSel}); }) != 1) {
            // The alias a lets the lines below read either column by one name.
            const db::Result r = w.db().query(exMun ? QStringLiteral("select exmunauth as a from funeral where tranid = ?")
                                                    : QStringLiteral("select ltaauth as a from funeral where tranid = ?"),
                                              {v.state.FunSel});
            if (r.empty()) {
                dialogs::message(QStringLiteral("This arrangement is no longer on file: the number was not recorded."));
                return;
            }
            // The stored number replaces the typed one, so the edit shows what is on file.
            number->setText(r.first().str(u"a"));
            dialogs::message(QStringLiteral("An authorisation number was already recorded (%1): it was kept.").arg(r.first().str(u"a")));
        }
        // Reached after a new number and after a kept one alike, since the column is filled in
        // both cases. A missing row has returned earlier and leaves the button enabled.
        button->setEnabled(false);
    });
}

void FunWorkshop::Button375Click() { authorise(true); }
void FunWorkshop::Button437Click() { authorise(false); }

// Goes by the user's name in a configured list, whatever the branch.
bool FunWorkshop::management() const {
    return userlists::nameListed(w.session.config, kWorkshopManagementUsers, w.session.UserName);
}

void FunWorkshop::Button388Click() {
    w.session.touch();
    // The comment belongs to a saved row, so the panel stays shut while NewFun is set.
    if (v.state.NewFun) return;
    v.Panel59->show();
    v.Panel59->raise();
    // Other users can still open the panel and read the comment; they only miss the Update button.
    Button435->setVisible(management());
}

// Takes the same path as Button355Click but with its own row description and memory, so bookings
// typed and not yet saved are left out of this write.
void FunWorkshop::Button435Click() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        if (!management()) {
            dialogs::message(QStringLiteral("Only the management users write this comment: nothing was saved."));
            return;
        }
        if (!comment_.filled || !v.filled.filled) {
            dialogs::message(funerals::edit::noneOpen(QStringLiteral("saved arrangement")));
            return;
        }
        const edits::Values entered = comment();
        const edits::Saved r =
            db::inSave(w.db(), [&] { return edits::write(w.db(), commentRow(), v.state.FunSel, entered, comment_); });
        if (!funerals::edit::settle(r, comment_, entered, QStringLiteral("The management comment"), QStringLiteral("Update"))) return;
        v.Panel59->hide();
    });
}

// Hides the panel without saving. Memo20 is not reset, so text typed there stays in it.
void FunWorkshop::Button433Click() {
    w.session.touch();
    v.Panel59->hide();
}

// Remembers the row's values together with what the controls show at this moment, so the edits and
// Memo20 need to be filled from the same row before this runs.
void FunWorkshop::reopened(const db::Row& row) {
    const QString ackUser = row.str(u"bookackuser");
    const QDateTime ackWhen = row.dateTime(u"bookackdate");
    bookings_.fill(edits::valuesOf(row, workshopRow().fields), bookings());
    comment_.fill(edits::valuesOf(row, commentRow().fields), comment());
    Label1998->setText(ackUser);
    const bool acknowledged = ackUser.size() > 5;
    if (acknowledged) Label1998->setText(workshopStamp(ackUser, ackWhen));
    CheckBox465->setChecked(acknowledged);
    Button355->setVisible(workshopUpdater(w.session.UserBranch));
    // Button353Click sets the box anew on opening and then locks it for Finance as well.
    CheckBox465->setEnabled(!workshopUpdater(w.session.UserBranch));
}
