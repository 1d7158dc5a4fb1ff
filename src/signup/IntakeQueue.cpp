// Head office's queue of branch applications (AccNewMem, "Completed
// Applications"): the lists by status, the hand-over of a waiting application
// to the new-member form, the rejection note and the status override.
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTableWidget>

#include "members/Api.h"
#include "platform/db/Db.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/sysinfo/SysInfo.h"
#include "platform/ui/Ui.h"
#include "shared/Audit.h"
#include "shell/Shell.h"
#include "signup/BranchNewPanel.h"
#include "signup/SignupRules.h"

namespace {

// The order of the columns is shared by the widths in buildQueue, the cells in listQueue and the
// two column numbers below; moving a column means changing them all.
const QStringList kHeadings{QStringLiteral("SurName"),        QStringLiteral("Names"), QStringLiteral("ID Nr"),
                            QStringLiteral("Policy Tipe"),    QStringLiteral("Join Date"),
                            QStringLiteral("Date Completed"), QStringLiteral("User"),  QStringLiteral("Status"),
                            QStringLiteral("ID"),             QStringLiteral("Paid")};
// This column holds the application's tranid, the key for status look-ups and overrides. The
// person's identity number is in column 2.
constexpr int kIdColumn = 8;
constexpr int kStatusColumn = 7;
const QString kHeadOffice = QStringLiteral("Head Office");

}  // namespace

// Builds the queue screen and the override panel, both hidden. NewMembers1Click opens the first;
// OverRideClick, or a click on a rejected row, shows the second.
void BranchNewPanel::buildQueue() {
    AccNewMem = ui::panel(this, "AccNewMem", 4, 2, 789, 513);
    AccNewMem->setProperty("hvxCovers", true);   // the queue is a screen of its own: nothing of the capture shows beside it
    auto* box = new QVBoxLayout(AccNewMem);
    box->addWidget(ui::title(AccNewMem, "", QStringLiteral("Completed Applications"), 0, 0, 10));
    NewMemGrid = new ui::StringGrid(AccNewMem, "NewMemGrid", 10);
    NewMemGrid->setHeadings(kHeadings);
    const int widths[] = {90, 100, 120, 90, 85, 130, 90, 65, 50, 50};
    for (int col = 0; col < 10; ++col) NewMemGrid->setColWidth(col, widths[col]);
    box->addWidget(NewMemGrid->widget(), 1);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(ui::label(AccNewMem, "", QStringLiteral("Status"), 0, 0));
    ComboBox334 = ui::combo(AccNewMem, "ComboBox334", 0, 0, 120, 21, false);
    ComboBox334->addItems(signup::kStatuses);
    ComboBox334->setCurrentIndex(-1);
    bottom->addWidget(ComboBox334);
    RefreshNewMem = ui::button(AccNewMem, "RefreshNewMem", QStringLiteral("Refresh"), 0, 0);
    OverRide = ui::button(AccNewMem, "OverRide", QStringLiteral("OverRide"), 0, 0);
    NewAppClose = ui::button(AccNewMem, "NewAppClose", QStringLiteral("&Close"), 0, 0);
    bottom->addWidget(RefreshNewMem);
    bottom->addWidget(OverRide);
    bottom->addStretch(1);
    bottom->addWidget(NewAppClose);
    box->addLayout(bottom);
    AccNewMem->hide();

    StatOverRide = ui::panel(this, "StatOverRide", 200, 90, 400, 300);
    QWidget* p = StatOverRide;
    ui::title(p, "", QStringLiteral("Status Override"), 16, 8, 10);
    ui::label(p, "", QStringLiteral("Select Entry"), 16, 44);
    ComboBox5 = ui::combo(p, "ComboBox5", 120, 41, 264, 21, false);
    ui::label(p, "", QStringLiteral("Status"), 16, 74);
    ComboBox12 = ui::combo(p, "ComboBox12", 120, 71, 140, 21, false);
    // Both status boxes take their entries from the same list, so a status set by override can
    // also be picked as a filter. ComboBox5 stays empty here because OverRideClick fills it from
    // the grid.
    ComboBox12->addItems(signup::kStatuses);
    ComboBox12->setCurrentIndex(-1);
    ui::label(p, "", QStringLiteral("Note"), 16, 104);
    Memo36 = ui::make<QPlainTextEdit>(p, "Memo36");
    Memo36->setGeometry(120, 102, 264, 150);
    SaveOverride = ui::button(p, "SaveOverride", QStringLiteral("Save"), 206, 264, 85, 25);
    CloseOverride = ui::button(p, "CloseOverride", QStringLiteral("Close"), 299, 264, 85, 25);
    StatOverRide->hide();

    // The activated signal comes from the user's choice only, so setting the index to -1 in code
    // does not start a query.
    QObject::connect(ComboBox334, &QComboBox::activated, this, [this] { w.guard("ComboBox334Change", [this] { ComboBox334Change(); }); });
    ui::onClick(RefreshNewMem, [this] { w.guard("RefreshNewMemClick", [this] { RefreshNewMemClick(); }); });
    ui::onClick(OverRide, [this] { OverRideClick(); });
    ui::onClick(NewAppClose, [this] { NewAppCloseClick(); });
    ui::onClick(SaveOverride, [this] { w.guard("SaveOverrideClick", [this] { SaveOverrideClick(); }); });
    ui::onClick(CloseOverride, [this] { CloseOverrideClick(); });
    NewMemGrid->onSelectCell([this](int col, int row) {
        w.guard("NewMemGridSelectCell", [this, col, row] { NewMemGridSelectCell(col, row); });
    });
}

// Replaces the grid's contents with the given applications. With paid false the last column is
// left blank instead of showing the stored amount.
void BranchNewPanel::listQueue(const std::vector<signup::QueueRow>& list, bool paid) {
    NewMemGrid->setHeadings(kHeadings);
    ui::GridBlock rows = NewMemGrid->block();
    for (const signup::QueueRow& r : list) {
        rows.addRow({r.surname,
                                 r.names,
                                 r.id,
                                 r.plan,
                                 ui::shortDate(r.join),
                                 r.changed.isValid() ? ui::shortDate(r.changed.date()) + QLatin1Char(' ') +
                                                           r.changed.time().toString(QStringLiteral("HH:mm:ss"))
                                                     : QString(),
                                 r.user,
                                 r.status,
                                 QString::number(r.tranid),
                                 paid ? r.amountPaid : QString()});
    }
    NewMemGrid->fill(std::move(rows));
}

// Opens the queue for a head office user. At another branch no list is shown, yet the audit row is
// still written, as it stands outside the branch test.
void BranchNewPanel::NewMembers1Click() {
    Session& s = w.session;
    s.touch();
    w.guard("NewMembers1Click", [&] {
        if (signingUser()) {
            SaveBrNew->setText(QStringLiteral("Member sign page 1"));
            SaveBrNew->setGeometry(420, SaveBrNew->y(), 165, SaveBrNew->height());
        }
        for (QLabel* l : {Label529, Label490}) l->hide();
        if (s.UserBranch == kHeadOffice) {
            Label2811->clear();
            Panel188->hide();
            Panel185->hide();
            Panel187->hide();
            // AccNewMem is a child of this panel, so the panel itself has to be open for the queue
            // to be seen; the capture's own parts are hidden first.
            w.openPanel(this);
            w.openPanel(AccNewMem);
            // No status is chosen for the opening list, which holds the open applications.
            // SaveOverrideClick relies on the -1 to tell that there is no filtered list to fetch
            // again.
            ComboBox334->setCurrentIndex(-1);
            listQueue(signup::openApplications(w.db()), true);
        }
        audit::write(w.db(), s, members::current(w), QStringLiteral("New Member import opened  "));
    });
}

// Lists the applications of the chosen status with a limit date four months back: on 15 June it is
// 15 February. SaveOverrideClick calls it too, to renew the list.
void BranchNewPanel::ComboBox334Change() {
    w.session.touch();
    const QString status = ComboBox334->currentText();
    if (ComboBox334->currentIndex() < 0 || status.isEmpty()) return;
    listQueue(signup::applicationsIn(w.db(), status, sysinfo::today().addMonths(-4)), true);
}

// Fetches the unfinished applications, whatever status is chosen in ComboBox334, and shows them
// without paid amounts.
void BranchNewPanel::RefreshNewMemClick() {
    w.session.touch();
    listQueue(signup::unfinishedApplications(w.db()), false);
}

// Acts on the whole row, whichever column was clicked. The status is read anew from the database
// and decides the step: a rejected application shows its note, a waiting one goes to the member
// form, and another status only leaves an audit row.
void BranchNewPanel::NewMemGridSelectCell(int, int row) {
    Session& s = w.session;
    s.touch();
    const QString id = NewMemGrid->cell(kIdColumn, row);
    bool handedOver = false;
    // A row without a surname counts as blank and starts nothing, though the click is still
    // audited.
    if (!NewMemGrid->cell(0, row).isEmpty()) {
        // The status as it stands now: the list may be older than a take-on at another desk.
        const signup::StatusRow now = signup::statusOf(w.db(), id.toLongLong());
        if (now.status == QLatin1String("Rejected")) {
            // The panel serves here only to show the note. With the entry list and the ids
            // emptied, no entry is selected and SaveOverrideClick returns at its first test.
            overrideIds_.clear();
            ComboBox5->clear();
            ComboBox12->setCurrentIndex(-1);
            Memo36->setPlainText(now.note);
            StatOverRide->show();
            StatOverRide->raise();
        } else if (now.status == QLatin1String("Waiting") && now.takenOn) {
            // The person is a member by an earlier sign-up: a second take-on would insure them twice.
            dialogs::message(QStringLiteral("ID number %1 was taken on already: sign-up %2 became member %3. Sign-up %4 is not "
                                            "taken on; reject it with the status override.")
                                 .arg(NewMemGrid->cell(2, row))
                                 .arg(now.takenOn)
                                 .arg(now.member, id));
        } else if (now.status == QLatin1String("Waiting")) {
            // If the members' part is not available or loadSignup returns false, handedOver stays
            // false and the audit row is written below; a successful load must not be audited
            // twice.
            if (MembersApi* m = w.get<MembersApi>()) {
                m->showAmendByRight();
                // The form writes the audit row of the selection itself.
                handedOver = m->loadSignup(id.toLongLong());
            }
        }
    }
    if (!handedOver) audit::write(w.db(), s, members::current(w), QStringLiteral("New Member select cell ") + id);
}

// Offers the applications now in the grid for an override. Nothing is preselected, so entry and
// status must both be chosen before SaveOverrideClick acts.
void BranchNewPanel::OverRideClick() {
    w.session.touch();
    overrideIds_.clear();
    ComboBox5->clear();
    Memo36->clear();
    // Row 0 holds the headings. Blank rows are skipped, so grid row and entry number can differ:
    // with row 2 blank, row 3 becomes entry 1. overrideIds_ is therefore filled in step with
    // ComboBox5 and has to be cleared together with it.
    for (int row = 1; row < NewMemGrid->rowCount(); ++row) {
        if (NewMemGrid->cell(0, row).isEmpty()) continue;
        ComboBox5->addItem(NewMemGrid->cell(0, row) + QLatin1Char(' ') + NewMemGrid->cell(1, row));
        overrideIds_.push_back(NewMemGrid->cell(kIdColumn, row).toLongLong());
    }
    ComboBox5->setCurrentIndex(-1);
    ComboBox12->setCurrentIndex(-1);
    StatOverRide->show();
    StatOverRide->raise();
}

// Saves the chosen status for the chosen application, then brings the grid into line. A return
// before the switch writes nothing and leaves the panel open with what was typed.
void BranchNewPanel::SaveOverrideClick() {
    Session& s = w.session;
    s.touch();
    const int entry = ComboBox5->currentIndex();
    const QString status = ComboBox12->currentText();
    // The index is checked against overrideIds_ too, because the id is taken from that list by
    // position further down.
    if (entry < 0 || entry >= int(overrideIds_.size()) || ComboBox12->currentIndex() < 0) return;
    // The queue is head office's; so is the override.
    if (s.UserBranch != kHeadOffice) {
        dialogs::message(QStringLiteral("Only head office may change the status of an application."));
        return;
    }
    QString note;
    // Only a rejection carries a note, signed with the user's name and the time. For another
    // status the text in Memo36 is not used and an empty note is passed on.
    if (status == QLatin1String("Rejected")) {
        if (!signup::rejectNoteLongEnough(Memo36->toPlainText())) return;
        note = signup::signedRejectNote(Memo36->toPlainText(), s.UserName, sysinfo::now());
    }
    const qlonglong tranid = overrideIds_[size_t(entry)];
    // The grid may be out of date, so overrideStatus has the last word. A completed or vanished
    // application ends here with a message, and neither the grid nor the panel changes.
    switch (signup::overrideStatus(w.db(), s, tranid, status, note)) {
    case signup::Override::Completed:
        dialogs::message(QStringLiteral("Application %1 was taken on as a member: its status stays \"Completed\".").arg(tranid));
        return;
    case signup::Override::Gone:
        dialogs::message(QStringLiteral("Application %1 is no longer on file.").arg(tranid));
        return;
    case signup::Override::Done:
        break;
    }
    StatOverRide->hide();
    // The row is found by its id, as its position may no longer match the entry's. This is enough
    // for a list that was not chosen by status.
    for (int row = 1; row < NewMemGrid->rowCount(); ++row)
        if (NewMemGrid->cell(kIdColumn, row) == QString::number(tranid)) NewMemGrid->setCell(kStatusColumn, row, status);
    // A list chosen by status is fetched again, since the application may no longer belong in it:
    // one set to "Rejected" should leave the "Waiting" list.
    if (ComboBox334->currentIndex() >= 0) ComboBox334Change();
}

void BranchNewPanel::CloseOverrideClick() {
    w.session.touch();
    StatOverRide->hide();
}

// Undoes both steps of NewMembers1Click: hides the queue, then closes the panel that holds it.
void BranchNewPanel::NewAppCloseClick() {
    w.session.touch();
    AccNewMem->hide();
    w.closePanel(this);
}
