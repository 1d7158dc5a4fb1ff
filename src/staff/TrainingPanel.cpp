// Who is trained for which equipment and duty: the list of active users and
// one account's eleven flags.
#include "staff/TrainingPanel.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

#include "platform/db/Db.h"
#include "platform/ui/Ui.h"
#include "shell/Shell.h"
#include "staff/Common.h"
#include "staff/Keys.h"
#include "staff/Training.h"

namespace staff {

namespace T = training;

namespace {
// Must match the order in which training::users() adds its columns: name, branch, four flags, then
// the key as the seventh, counted from 0.
constexpr int kAccountKeyColumn = 6;   // the account's key, hidden
}

// Builds the widgets once and leaves the panel hidden; no query runs until raining1Click() opens
// it.
TrainingPanel::TrainingPanel(Shell& shell) : QFrame(shell.client), w(shell) {
    ui::initPanel(this, "Training", 10, 10, 777, 477);
    hide();
    ui::title(this, "TrainingTitle", QStringLiteral("Staff Training"), 12, 8);
    sg103 = std::make_unique<ui::StringGrid>(this, "sg103", 7, 2);
    sg103->setGeometry(8, 32, 560, 400);
    sg103->setColWidth(0, 150);
    sg103->setColWidth(1, 90);
    for (int c = 2; c < 6; ++c) sg103->setColWidth(c, 100);
    sg103->hideColumn(kAccountKeyColumn);
    UserLabel = ui::label(this, "UserLabel", QString(), 580, 34, 190);
    Branch = ui::combo(this, "TrainingBranch", 580, 58, 180, 21, true);
    const char* captions[] = {"ExecutiveVehicle", "Gazebo", "Lowering Machine", "Funerals", "Gazebo 2", "Gazebo 3",
                              "Stretcher", "Trolley", "High Stands", "Carpets", "Chairs / Covers"};
    for (int i = 0; i < T::kFlags; ++i) {
        const QByteArray name = "TrainingFlag" + QByteArray::number(i);
        // Boxes stand 24 apart, so the last one (flag 10) starts at 330, just above the status
        // line at 360.
        flags[size_t(i)] = ui::check(this, name.constData(), QString::fromLatin1(captions[i]), 580, 90 + 24 * i, 180);
    }
    Status = statusLine(this, "TrainingStatus", 580, 360, 190, 48);
    Button337 = ui::button(this, "Button337", QStringLiteral("Update"), 580, 412, 80);
    Button338 = ui::button(this, "Button338", QStringLiteral("Close"), 694, 440, 75);
    sg103->onSelectCell([this](int c, int r) { sg103SelectCell(c, r); });
    ui::onClick(Button337, [this] { Button337Click(); });
    ui::onClick(Button338, [this] { Button338Click(); });
}

// Defined here because destroying the grid's unique_ptr needs the full StringGrid type, which the
// header only forward-declares.
TrainingPanel::~TrainingPanel() = default;

void TrainingPanel::raining1Click() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        // Without the right the handler ends before the panel opens or the user list is read.
        if (!allow::may(QStringLiteral("open the staff training"), {allow::right(w.session, rights::TrainUsers)})) return;
        w.openPanel(this);
        sg103->setHeadings({QStringLiteral("User"), QStringLiteral("Branch"), QStringLiteral("Training 1"), QStringLiteral("Training 2"),
                            QStringLiteral("Training 3"), QStringLiteral("Training 4"), QString()});
        UserLabel->clear();
        Status->clear();
        // Reopening drops the earlier choice, so Update refuses to store until a row is clicked
        // again.
        account_ = 0;
        loaded_ = {};
        Branch->setEditText(QString());
        for (int i = 0; i < 4; ++i) flags[size_t(i)]->setChecked(false);
        T::users(w.db(), *sg103);
        // The branch names are read only while the list has fewer than two entries; later openings
        // reuse them.
        if (Branch->count() < 2) {
            Branch->clear();
            Branch->addItems(keys::branchNames(w.db()));
            // Adding items to an empty combo box selects the first one, so the text is blanked
            // again.
            Branch->setEditText(QString());
        }
    });
}

// Loads the clicked account afresh from the database by its key, so the boxes show all eleven
// flags as they stand now, while the grid holds only the first four as they were when listed.
void TrainingPanel::sg103SelectCell(int, int row) {
    w.guard(__PRETTY_FUNCTION__, [&] {
        // Every listed user has the account's key; the empty row has none.
        if (row < 1 || row >= sg103->rowCount() || sg103->cell(kAccountKeyColumn, row).isEmpty()) return;
        const T::Account a = T::account(w.db(), sg103->cell(kAccountKeyColumn, row).toLongLong());
        // account() answers with key 0 when the row no longer exists; returning here leaves the
        // boxes and the account chosen before untouched.
        if (a.tranid == 0) {
            say(Status, QStringLiteral("%1 is no longer on file.").arg(sg103->cell(0, row)), false);
            return;
        }
        account_ = a.tranid;
        UserLabel->setText(a.name);
        Branch->setEditText(sg103->cell(1, row));
        Status->clear();
        // Kept as the baseline against which Update works out which boxes the operator changed.
        loaded_ = a.flags;
        for (int i = 0; i < T::kFlags; ++i) flags[size_t(i)]->setChecked(a.flags[size_t(i)]);
    });
}

// Checks the choice, the branch text and the right in that order, then stores the ticks and shows
// what the row really holds afterwards, which can include flags changed elsewhere since the
// account was loaded.
void TrainingPanel::Button337Click() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        if (account_ == 0 || UserLabel->text().size() <= 3) {
            say(Status, QStringLiteral("Click a user in the list first."), false);
            return;
        }
        // Four characters are refused and five pass; the text only gates the save and is not
        // handed to store().
        if (Branch->currentText().size() <= 4) {
            say(Status, QStringLiteral("The branch needs five characters or more: nothing was stored."), false);
            return;
        }
        // Asked again here, since the panel may have been open for some time since the check at
        // opening.
        if (!allow::may(QStringLiteral("change who is trained"), {allow::right(w.session, rights::TrainUsers)})) return;
        T::Flags chosen{};
        for (int i = 0; i < T::kFlags; ++i) chosen[size_t(i)] = flags[size_t(i)]->isChecked();
        // Both the loaded and the chosen flags go along, because store() writes only the
        // differences between them over the current row.
        const std::optional<T::Flags> stored = T::store(w.db(), w.session, account_, loaded_, chosen);
        if (!stored) {
            say(Status, QStringLiteral("%1 is no longer on file: nothing was stored.").arg(UserLabel->text()), false);
            return;
        }
        const T::Flags& f = *stored;
        // The stored result becomes the new baseline; with the old one, a second Update would
        // count the same ticks as changes again and could overwrite a later change made elsewhere.
        loaded_ = f;
        for (int i = 0; i < T::kFlags; ++i) flags[size_t(i)]->setChecked(f[size_t(i)]);
        // Patches the account's row in place instead of reading the list again. Rows are matched
        // by key, since names can repeat, and an empty key converts to 0, which account_ cannot be
        // at this point. Flag 3 then reads "Funerals" until the next opening refills the grid with
        // "Funeral".
        for (int r = 1; r < sg103->rowCount(); ++r)
            if (sg103->cell(kAccountKeyColumn, r).toLongLong() == account_)
                for (int i = 0; i < 4; ++i) sg103->setCell(2 + i, r, T::shown(f, i, true));
        say(Status, QStringLiteral("Stored for %1.").arg(UserLabel->text()), true);
    });
}

void TrainingPanel::Button338Click() {
    // Closing counts as activity in the session; ticks not yet stored are not written.
    w.session.touch();
    w.closePanel(this);
}

}  // namespace staff
