/*
 * Takes a coffin transfer from request through assignment to the inspections at both branches, on
 * three layers: the list, the detail over it and the inspection over the detail. A row picked in
 * the list loads its request into the detail, and ref_ then names it; zero means a new request,
 * which the first Save inserts. The stored item, driver and vehicle are those last known on file
 * and go along with an assignment, so a change from another desk shows. Writes go through
 * stock::save, each kind with its own hold, and those that can alter the list read it again.
 */
#include "stock/TransferPanel.h"

#include <optional>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTableWidget>
#include <QtWidgets/QTimeEdit>

#include "platform/db/Db.h"
#include "platform/sysinfo/SysInfo.h"
#include "platform/ui/Ui.h"
#include "shell/Shell.h"
#include "shell/Shows.h"
#include "stock/PanelParts.h"
#include "stock/Posting.h"
#include "stock/Saving.h"
#include "stock/Rules.h"

using namespace stock::parts;
namespace tr = stock::transfers;

namespace {

// The position counts: caption i belongs to Checks[i] and to box i of a stored inspection, so
// another order would put new words to boxes already signed. The last caption ends at the field
// Edit752, which takes its number.
const QStringList kCheckCaptions = {
    QStringLiteral("No scratches or damage to external wood finish of coffin."),
    QStringLiteral("The lid was inspected and no damage or scratches were found."),
    QStringLiteral("The lid aligns properly and all thumb screws fit properly."),
    QStringLiteral("All trimmings, satin linings, and handles have no scratches, stains or tare."),
    QStringLiteral("The coffin quality is good and acceptable for sales."),
    QStringLiteral("The stock number is written on the coffin."),
    QStringLiteral("This coffin is damaged. Ir nr :"),
};

// Shows hours and minutes, yet a time set from the clock can still carry seconds. The saves
// therefore build their time from hour and minute alone.
QTimeEdit* timeEdit(QWidget* p, const char* name, int x, int y) {
    auto* t = ui::make<QTimeEdit>(p, name);
    t->setDisplayFormat(QStringLiteral("HH:mm"));
    t->setGeometry(x, y, 70, 21);
    return t;
}

// A stored value shown in a list to choose from, added when the list lacks it.
void showText(QComboBox* c, const QString& text) {
    // Nothing stored means nothing chosen, rather than an empty entry added to the list.
    if (text.isEmpty()) {
        c->setCurrentIndex(-1);
        return;
    }
    // The match is exact, capitals included: a stored text spelled differently from the list's
    // entry is added as its own entry.
    int i = c->findText(text);
    if (i < 0) {
        c->addItem(text);
        i = c->count() - 1;
    }
    c->setCurrentIndex(i);
}

// A date that was never set gives an empty text, so a label does not show a meaningless time.
QString whenText(const QDateTime& t) {
    return t.isValid() ? ui::shortDate(t.date()) + QLatin1Char(' ') + t.time().toString(QStringLiteral("HH:mm:ss")) : QString();
}

// No figure and a figure of zero differ: the first shows nothing, the second "0 at branch".
QString onHandText(const std::optional<int>& n) { return n ? QString::number(*n) + QStringLiteral(" at branch") : QString(); }

// A label's text set from code, the label sized to it at once.
void setLine(QLabel* l, const QString& text) {
    l->setText(text);
    ui::fitText(l);
}

}  // namespace

// The detail must exist before the inspection, which is built inside it. The frame stays hidden
// until StockTransfer1Click opens it.
StockTransPanel::StockTransPanel(Shell& shell) : QFrame(shell.client), w(shell) {
    ui::initPanel(this, "stocktrans", 4, 8, 787, 495);
    hide();
    buildList();
    buildDetail();
    buildInspection();
}

StockTransPanel::~StockTransPanel() = default;

void StockTransPanel::buildList() {
    Title = ui::title(this, "StockTransTitle", QStringLiteral("Management Stock Transfer"), 16, 6, 12);
    ComboBox248 = ui::captionLeft(this, QStringLiteral("Branch"), list(this, "ComboBox248", 70, 40, 140));
    ComboBox249 = ui::captionLeft(this, QStringLiteral("Status"), list(this, "ComboBox249", 290, 40, 140));
    ComboBox249->addItems({QStringLiteral("All"), QStringLiteral("Waiting"), QStringLiteral("Completed"), QStringLiteral("Cancelled"),
                           QStringLiteral("Damaged")});
    // Both filters lead to the same handler, since readList takes branch and status together.
    onPick(ComboBox248, [this] { ComboBox248Change(); });
    onPick(ComboBox249, [this] { ComboBox248Change(); });
    // Starts with the heading and one empty row. Column 4 carries the request's number, by which
    // sg60SelectCell finds the request again.
    sg60 = std::make_unique<ui::StringGrid>(this, "sg60", 5, 2);
    sg60->setGeometry(16, 72, 755, 368);
    for (auto [c, width] : {std::pair{0, 110}, {1, 130}, {2, 150}, {3, 270}, {4, 70}}) sg60->setColWidth(c, width);
    sg60->onSelectCell([this](int col, int row) { sg60SelectCell(col, row); });
    Button558 = ui::button(this, "Button558", QStringLiteral("New"), 16, 455);
    ListMsg = redLabel(this, "StockTransMsg", QString(), 110, 459);
    Button557 = ui::button(this, "Button557", QStringLiteral("Close"), 695, 455);
    ui::onClick(Button558, [this] { Button558Click(); });
    ui::onClick(Button557, [this] { Button557Click(); });
}

// The left half describes the request and is used for new and stored ones. The right half holds
// the assignment and the way to the inspections, which showExisting hides for a new request.
void StockTransPanel::buildDetail() {
    TransDetail = ui::hiddenPanel(this, "TransDetail", 4, 4, 779, 487);
    QWidget* p = TransDetail;
    DetailTitle = ui::title(p, "TransDetailTitle", QStringLiteral("New Stock transfer"), 12, 6, 11);
    CreatedLine = ui::label(p, "TransCreated", QString(), 190, 10);

    // The names come from the configuration, not from the database, and fill both ends of the
    // transfer.
    const QStringList branches = tr::branchNames(w.session.config);
    ComboBox251 = ui::captionLeft(p, QStringLiteral("From where"), list(p, "ComboBox251", 130, 36, 150));
    FromOnHand = ui::label(p, "TransFromOnHand", QString(), 290, 39);
    TransTo = ui::captionLeft(p, QStringLiteral("To where"), list(p, "TransTo", 130, 62, 150));
    ToOnHand = ui::label(p, "TransToOnHand", QString(), 290, 65);
    ComboBox250 = ui::captionLeft(p, QStringLiteral("What to transfer"), list(p, "ComboBox250", 130, 88, 250));
    TransQuantity = ui::captionLeft(p, QStringLiteral("Quantity"), ui::edit(p, "TransQuantity", 130, 114, 60));
    BeforeDate = ui::captionLeft(p, QStringLiteral("Transfer before"), ui::dateEdit(p, "TransBeforeDate", 130, 140, 110));
    BeforeTime = timeEdit(p, "TransBeforeTime", 245, 140);
    // Can be typed in as well as chosen from, so the type is read and set as text and not by its
    // index.
    TransType = ui::captionLeft(p, QStringLiteral("Transfer Type"), ui::combo(p, "TransType", 130, 166, 150));
    TransType->addItems({QStringLiteral("Permanent"), QStringLiteral("Replacement")});
    // The coffins offered depend on the sending branch, so this choice refills them; the two below
    // refresh the quantities at hand.
    onPick(ComboBox251, [this] { ComboBox251Exit(); });
    onPick(ComboBox250, [this] { ComboBox250Change(); });
    onPick(TransTo, [this] { ComboBox250Change(); });

    ui::captionAbove(p, QStringLiteral("Previous Comments"), 16, 214);
    TransHistory = ui::make<QPlainTextEdit>(p, "TransHistory");
    TransHistory->setGeometry(16, 214, 370, 170);
    TransNote = ui::make<QPlainTextEdit>(p, "TransNote");
    // The same rectangle as the history: while a comment is being written it covers the earlier
    // ones, and Button561Click takes it away again.
    TransNote->setGeometry(16, 214, 370, 170);
    TransNote->setProperty("hvxOverlay", true);   // written over the history
    TransNote->hide();
    Button561 = ui::button(p, "Button561", QStringLiteral("Update Comments"), 16, 392, 130);
    DetailMsg = redLabel(p, "TransDetailMsg", QString(), 16, 426);
    Button560 = ui::button(p, "Button560", QStringLiteral("Save"), 600, 455);
    Button559 = ui::button(p, "Button559", QStringLiteral("Cancel"), 690, 455);

    TransItem = list(p, "TransItem", 530, 62, 160);
    ItemCaption = ui::placeCaptionLeft(p, QStringLiteral("Stock Item"), TransItem);
    ItemLine = ui::label(p, "TransItemLine", QString(), 420, 88);
    TransDriver = list(p, "TransDriver", 530, 114, 160);
    DriverCaption = ui::placeCaptionLeft(p, QStringLiteral("Driver"), TransDriver);
    TransVehicle = list(p, "TransVehicle", 530, 140, 160);
    VehicleCaption = ui::placeCaptionLeft(p, QStringLiteral("Vehicle"), TransVehicle);
    DepartDate = ui::dateEdit(p, "TransDepartDate", 530, 166, 110);
    DepartCaption = ui::placeCaptionLeft(p, QStringLiteral("Planned departure"), DepartDate);
    DepartTime = timeEdit(p, "TransDepartTime", 645, 166);
    WorkLine = ui::label(p, "TransWorkLine", QString(), 420, 192);
    // Without captions here, because each names a branch of the request; sg60SelectCell sets them.
    Button562 = ui::button(p, "Button562", QString(), 420, 222, 170);
    Button563 = ui::button(p, "Button563", QString(), 596, 222, 170);
    Button566 = ui::button(p, "Button566", QStringLiteral("Cancel Transfer"), 420, 256, 120);

    fillList(ComboBox251, branches);
    fillList(TransTo, branches);
    // As long as their columns.
    TransQuantity->setMaxLength(20);
    // A list that can not be typed in has no line edit, hence the test.
    if (TransType->lineEdit()) TransType->lineEdit()->setMaxLength(60);

    ui::onClick(Button561, [this] { Button561Click(); });
    ui::onClick(Button560, [this] { Button560Click(); });
    ui::onClick(Button559, [this] { Button559Click(); });
    ui::onClick(Button562, [this] { Button562Click(); });
    ui::onClick(Button563, [this] { Button563Click(); });
    ui::onClick(Button566, [this] { Button566Click(); });
}

// Built as a child of the detail, so hiding the detail takes the inspection off the screen too.
// One panel serves both dispatch and receipt; openStep fills it for the step asked for.
void StockTransPanel::buildInspection() {
    Panel167 = ui::hiddenPanel(TransDetail, "Panel167", 10, 30, 759, 410);
    QWidget* p = Panel167;
    InspectTitle = ui::title(p, "Panel167Title", QStringLiteral("Coffin Inspection"), 12, 8, 11);
    InspectLine1 = ui::label(p, "Panel167Line1", QStringLiteral("I confirm that i dispatched the following stock"), 16, 38);
    StockLine = ui::label(p, "Panel167Stock", QString(), 16, 58);
    QFont bold = StockLine->font();
    bold.setBold(true);
    StockLine->setFont(bold);
    InspectLine2 = ui::label(p, "Panel167Line2", QStringLiteral("I confirm that the following quality control checks were done :"), 16, 86);
    for (int i = 0; i < 7; ++i) {
        // Names run from CheckBox527 for the first box to CheckBox533 for the seventh.
        const QByteArray name = QByteArray("CheckBox") + QByteArray::number(527 + i);
        // Boxes stand 26 pixels apart. The last, at 110 + 6 * 26 = 266, is 220 wide and ends at
        // 236, which leaves room for the field beginning at 240.
        Checks[size_t(i)] = ui::check(p, name.constData(), kCheckCaptions[i], 16, 110 + i * 26, i == 6 ? 220 : 620);
    }
    Edit752 = ui::edit(p, "Edit752", 240, 110 + 6 * 26 - 2, 120);
    Edit752->setMaxLength(60);
    // Doubles as the mark of a signed step: Button565Click refuses to save as long as it holds
    // text.
    CompletedLine = ui::label(p, "Panel167Completed", QString(), 16, 310);
    InspectMsg = redLabel(p, "Panel167Msg", QString(), 16, 334);
    Button565 = ui::button(p, "Button565", QStringLiteral("Save"), 580, 372);
    Button564 = ui::button(p, "Button564", QStringLiteral("Close"), 665, 372);
    ui::onClick(Button565, [this] { Button565Click(); });
    ui::onClick(Button564, [this] { Button564Click(); });
}

// Colour first, then text and size. An empty text hides the label.
void StockTransPanel::say(QLabel* l, const QString& text, bool refusal) {
    if (refusal) ui::setRed(l);
    else ui::setGreen(l);
    setLine(l, text);
    l->setVisible(!text.isEmpty());
}

// Switches the controls that need a request on file. It shows Button566 as well, so the rule for
// cancelling must be applied after this call.
void StockTransPanel::showExisting(bool shown) {
    for (QWidget* c : std::initializer_list<QWidget*>{ItemCaption, TransItem, ItemLine, DriverCaption, TransDriver, VehicleCaption,
                                                      TransVehicle, DepartCaption, DepartDate, DepartTime, CreatedLine, Button562,
                                                      Button563, WorkLine, Button566})
        c->setVisible(shown);
}

// --- the list ---

void StockTransPanel::StockTransfer1Click() {
    // Opens the panel on the waiting requests. Both filters are set first and the list is read at
    // the end, so the rows match what the filters show.
    w.guard(__PRETTY_FUNCTION__, [&] {
        const Session& s = w.session;
        w.openPanel(this);
        TransDetail->hide();
        ListMsg->hide();
        ComboBox249->setCurrentIndex(ComboBox249->findText(QStringLiteral("Waiting")));
        sg60->setRowCount(2);
        sg60->clearRows();
        sg60->setHeadings({QStringLiteral("Branch"), QStringLiteral("Date"), QStringLiteral("User"), QStringLiteral("Stock"),
                           QStringLiteral("Ref")});
        ComboBox248->clear();
        ComboBox248->addItem(QStringLiteral("All"));
        ComboBox248->addItems(tr::branchNames(s.config));
        // Head Office and Finance look at all branches. Others are held to their own branch and to
        // "Waiting", as both filters are locked for them.
        const bool all = s.UserBranch == QLatin1String("Head Office") || s.UserBranch == QLatin1String("Finance");
        // The user's branch is added if the configuration does not list it; otherwise the filter
        // would stay empty and readList would read nothing.
        showText(ComboBox248, all ? QStringLiteral("All") : s.UserBranch);
        ComboBox248->setEnabled(all);
        ComboBox249->setEnabled(all);
        shows::enabled(Button558, s, tr::kManagementTransfer);
        ComboBox248Change();
    });
}

void StockTransPanel::ComboBox248Change() {
    w.guard(__PRETTY_FUNCTION__, [&] { readList(); });
}

// Has no guard of its own: it is called from guarded handlers and as the step after a save. With a
// filter not chosen, the rows stay as they were.
void StockTransPanel::readList() {
    const QString branch = ComboBox248->currentText(), status = ComboBox249->currentText();
    if (branch.isEmpty() || status.isEmpty()) return;
    ui::GridBlock list = sg60->block();
    // The number is written as text and turned back into a number when the row is picked.
    for (const tr::ListRow& l : tr::list(w.db(), branch, status)) list.addRow({l.from, l.date, l.user, l.what, QString::number(l.ref)});
    sg60->fill(std::move(list));
}

void StockTransPanel::Button557Click() {
    w.guard(__PRETTY_FUNCTION__, [&] { w.closePanel(this); });
}

// --- the detail ---

void StockTransPanel::Button558Click() {
    // Clears what the last request left in the detail, so nothing of it is carried into a new one.
    w.guard(__PRETTY_FUNCTION__, [&] {
        ListMsg->hide();
        // Asked at the press as well: the button's state dates from the opening of the panel. The
        // user must both be one who may request and hold the right.
        if (!tr::requestUser(w.session) || !stock::grantedNow(w.session, tr::kManagementTransfer)) return say(ListMsg, tr::text::kNotRequestUser);
        TransDetail->show();
        TransDetail->raise();
        Panel167->hide();
        DetailMsg->hide();
        // Zero makes the next Save insert a request, and Button561Click keep comments in the
        // history field.
        ref_ = 0;
        storedItem_.clear();
        storedDriver_.clear();
        storedVehicle_.clear();
        FromOnHand->clear();
        ToOnHand->clear();
        // Stays empty until a sending branch is picked, as the coffins are those of that branch.
        ComboBox250->clear();
        ComboBox251->setCurrentIndex(-1);
        TransTo->setCurrentIndex(-1);
        TransType->setCurrentIndex(-1);
        TransType->setEditText(QString());
        TransQuantity->clear();
        TransHistory->clear();
        // The first remarks can be typed straight into the history; once the request is stored it
        // is read-only and grows by added comments.
        TransHistory->setReadOnly(false);
        TransNote->hide();
        Button561->setText(QStringLiteral("Update Comments"));
        const QDateTime now = sysinfo::now();
        BeforeDate->setDate(now.date());
        BeforeTime->setTime(now.time());
        showExisting(false);
    });
}

// A new sending branch brings its own coffins. The quantities shown belonged to the old choice and
// are cleared until coffin and branches are complete again.
void StockTransPanel::ComboBox251Exit() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        const QString from = chosen(ComboBox251);
        fillList(ComboBox250, from.isEmpty() ? QStringList() : tr::coffins(w.db(), from));
        FromOnHand->clear();
        ToOnHand->clear();
    });
}

void StockTransPanel::ComboBox250Change() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        const QString what = chosen(ComboBox250), from = chosen(ComboBox251), to = chosen(TransTo);
        FromOnHand->clear();
        ToOnHand->clear();
        // The quantities need the coffin and both ends. Until all three are chosen both labels
        // stay empty, having been cleared just above.
        if (what.isEmpty() || from.isEmpty() || to.isEmpty()) return;
        const tr::OnHand n = tr::onHand(w.db(), what, from, to);
        setLine(FromOnHand, onHandText(n.from));
        setLine(ToOnHand, onHandText(n.to));
    });
}

// One button for two saves: a new request is inserted and the detail stays open with its number;
// for a stored request the assignment is written and the detail closes.
void StockTransPanel::Button560Click() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        DetailMsg->hide();
        const QString what = QStringLiteral("The transfer request");
        if (ref_ == 0) {
            tr::NewRequest n;
            n.what = chosen(ComboBox250);
            n.quantity = TransQuantity->text();
            n.from = chosen(ComboBox251);
            n.to = chosen(TransTo);
            n.history = TransHistory->toPlainText();
            n.type = TransType->currentText();
            // Cut to the full minute, as shown: a field filled at 14:05:37 shows 14:05 and is
            // stored as 14:05:00.
            n.before = QDateTime(BeforeDate->date(), QTime(BeforeTime->time().hour(), BeforeTime->time().minute()));
            tr::Created made;
            // The result comes out through made, which is filled when the action runs. When an
            // earlier press turns out to have been saved, made stays empty and must not be read
            // for a number.
            switch (stock::save(w, createHold_, what, ui::entries(this), [&] { made = tr::create(w.db(), w.session, n, sysinfo::now()); })) {
            case stock::Ran::NotSaved: return;
            case stock::Ran::WasSaved:
                // Found on file by its save key, not by its number: the list shows it.
                TransDetail->hide();
                stock::afterSave(w, what, [&] { readList(); });
                return;
            case stock::Ran::Saved: break;
            }
            // Saved means the action ran through, not that the request was accepted, so the
            // refusal still has to be looked at.
            if (!made.refusal.isEmpty()) return say(DetailMsg, made.refusal, true);
            // The detail keeps the new key: a second Save stores assignments, it inserts nothing.
            ref_ = made.tranid;
            // Shows the history as the save gave it back, and no longer what was typed.
            TransHistory->setPlainText(made.history);
            TransHistory->setReadOnly(true);
            say(DetailMsg, tr::text::saved(made.tranid), false);
            stock::afterSave(w, what, [&] { readList(); });
            return;
        }
        tr::Assignment a;
        a.tranid = ref_;
        a.item = chosen(TransItem);
        // The choice travels together with the value last known on file, so the save can tell
        // whether another desk has assigned something else meanwhile.
        a.storedItem = storedItem_;
        a.driver = chosen(TransDriver);
        a.vehicle = chosen(TransVehicle);
        a.storedDriver = storedDriver_;
        a.storedVehicle = storedVehicle_;
        a.depart = QDateTime(DepartDate->date(), QTime(DepartTime->time().hour(), DepartTime->time().minute()));
        tr::Assigned done;
        switch (stock::save(w, assignHold_, what, ui::entries(this), [&] { done = tr::assign(w.db(), w.session, a); })) {
        case stock::Ran::NotSaved: return;
        // An earlier press has already stored the assignment: no result to look at, so the detail
        // closes as after a save.
        case stock::Ran::WasSaved: break;
        case stock::Ran::Saved:
            if (!done.refusal.isEmpty()) return say(DetailMsg, done.refusal, true);
            if (done.conflict.any()) {
                // The choices stay; a second Save writes them over the assignment told.
                const edits::Values& now = done.conflict.now;
                // Takes over the values the conflict names and leaves the others. If it concerns
                // the driver alone, storedDriver_ changes and storedItem_ stays, and the next Save
                // compares with what the operator has now been told.
                if (now.contains(QStringLiteral("item"))) storedItem_ = now.value(QStringLiteral("item"));
                if (now.contains(QStringLiteral("driver"))) storedDriver_ = now.value(QStringLiteral("driver"));
                if (now.contains(QStringLiteral("vehicle"))) storedVehicle_ = now.value(QStringLiteral("vehicle"));
                return say(DetailMsg, done.conflict.text(QStringLiteral("Request %1").arg(ref_)), true);
            }
            // Remembered only for the part that was written; the other keeps its earlier value.
            if (done.item) storedItem_ = a.item;
            // Driver and vehicle are one assignment: a single flag stands for both.
            if (done.driver) {
                storedDriver_ = a.driver;
                storedVehicle_ = a.vehicle;
            }
            break;
        }
        TransDetail->hide();
        stock::afterSave(w, what, [&] { readList(); });
    });
}

// The first press opens an empty note over the history, the second stores it and closes the note.
// A failed save leaves the note open with its text, so nothing has to be typed again.
void StockTransPanel::Button561Click() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        if (TransNote->isHidden()) {
            TransNote->clear();
            TransNote->show();
            TransNote->raise();
            TransNote->setFocus();
            Button561->setText(QStringLiteral("Save"));
            return;
        }
        const QString note = TransNote->toPlainText();
        // A note of blanks is not stored; the press then just closes the field.
        if (!note.trimmed().isEmpty()) {
            // The text comes first and the line with user and time below it, so each entry in the
            // history ends with its stamp.
            const QString entry = note + QLatin1Char('\n') + tr::stampLine(w.session.UserName, sysinfo::now());
            if (ref_ != 0) {
                // Three outcomes are told apart: read still false when the comment was found
                // already saved, read true without a text when the request is gone, and a text
                // when the new history came back.
                std::optional<QString> stored;
                bool read = false;
                // A comment that stood is not appended again, whatever its read back met.
                if (stock::save(w, commentHold_, QStringLiteral("The comment"), ui::entries(this), [&] {
                        stored = tr::appendComment(w.db(), ref_, entry);
                        read = true;
                    }) == stock::Ran::NotSaved)
                    return;
                if (read && !stored) return say(DetailMsg, tr::text::gone(ref_), true);
                if (stored) TransHistory->setPlainText(*stored);
            } else {
                // Stored with the request by its first Save.
                const QString history = TransHistory->toPlainText();
                // The first entry stands alone; a later one begins on a new line after what is
                // there.
                TransHistory->setPlainText(history.isEmpty() ? entry : history + QLatin1Char('\n') + entry);
            }
        }
        TransNote->clear();
        TransNote->hide();
        Button561->setText(QStringLiteral("Update Comments"));
    });
}

void StockTransPanel::sg60SelectCell(int, int row) {
    // Row 0 is the heading.
    if (row < 1) return;
    // The empty row of a list without requests has no number; its text converts to 0 and the next
    // line ends the click.
    const qlonglong ref = sg60->cell(4, row).toLongLong();
    if (ref <= 0) return;
    w.guard(__PRETTY_FUNCTION__, [&] {
        ListMsg->hide();
        const Session& s = w.session;
        // The request is read anew, because the row may date from before another desk's change.
        const auto q = tr::load(w.db(), ref);
        if (!q) {
            // The request open before does not stay open behind a failed opening.
            TransDetail->hide();
            return say(ListMsg, tr::text::gone(ref));
        }
        const bool headOffice = s.UserBranch == QLatin1String("Head Office");
        // Who assigns what: Head Office and Finance are offered items, Head Office and Workshop
        // drivers and vehicles. For the others the lists stay empty.
        const bool itemsFilled = headOffice || s.UserBranch == QLatin1String("Finance");
        const bool driversFilled = headOffice || s.UserBranch == QLatin1String("Workshop");
        fillList(TransItem, itemsFilled ? stock::freeItems(w.db(), {stock::By::Description, q->what, q->from}) : QStringList());
        fillList(TransDriver, driversFilled ? tr::drivers(w.db(), sysinfo::today()) : QStringList());
        fillList(TransVehicle, driversFilled ? tr::vehicles(w.db()) : QStringList());

        // Stored values are shown even where the lists do not offer them, which is the rule for a
        // driver or item seen by a branch that may not assign it.
        showText(ComboBox251, q->from);
        showText(TransTo, q->to);
        // Holds just the coffin of this request; the branch's other coffins are not offered for a
        // stored one.
        ComboBox250->clear();
        showText(ComboBox250, q->what);
        BeforeDate->setDate(q->before.date());
        BeforeTime->setTime(q->before.time());
        TransQuantity->setText(q->quantity);
        TransType->setEditText(q->type);
        ref_ = q->tranid;
        setLine(CreatedLine, QStringLiteral("Transfer done by : ") + q->user + QStringLiteral(" on : ") + whenText(q->done));

        // Who assigned the item tells whether there is an assignment. The remembered item is set
        // or cleared along with the list, as the next Save compares with it.
        if (tr::made(q->itemwho)) {
            showText(TransItem, q->item);
            storedItem_ = q->item;
            setLine(ItemLine, q->itemwho + QLatin1Char(' ') + whenText(q->itemwhen));
        } else {
            TransItem->setCurrentIndex(-1);
            storedItem_.clear();
            ItemLine->clear();
        }
        // Driver, vehicle and departure were assigned together and are shown or emptied together.
        if (tr::made(q->workwho)) {
            showText(TransDriver, q->driver);
            showText(TransVehicle, q->vehicle);
            storedDriver_ = q->driver;
            storedVehicle_ = q->vehicle;
            setLine(WorkLine, q->workwho + QLatin1Char(' ') + whenText(q->workwhen));
            DepartDate->setDate(q->depart.date());
            DepartTime->setTime(q->depart.time());
        } else {
            TransDriver->setCurrentIndex(-1);
            TransVehicle->setCurrentIndex(-1);
            storedDriver_.clear();
            storedVehicle_.clear();
            WorkLine->clear();
            // A departure not yet planned is proposed as the present time, so the fields do not
            // keep the last request's.
            const QDateTime now = sysinfo::now();
            DepartDate->setDate(now.date());
            DepartTime->setTime(now.time());
        }
        TransHistory->setPlainText(q->comment);
        TransHistory->setReadOnly(true);
        TransNote->hide();
        Button561->setText(QStringLiteral("Update Comments"));
        DetailMsg->hide();

        showExisting(true);
        // After showExisting, which has just made the button visible. It stays for users with the
        // right, and while the request is waiting.
        shows::visible(Button566, s, tr::kCancelTransfer, q->status == QLatin1String("Waiting"));
        TransDetail->show();
        TransDetail->raise();
        Panel167->hide();
        // Read from the list after it was filled above. Until a vehicle is assigned neither
        // inspection can be opened.
        const bool vehicle = !TransVehicle->currentText().isEmpty();
        Button562->setText(q->from + QStringLiteral(" coffin inspection"));
        Button563->setText(q->to + QStringLiteral(" coffin inspection"));
        // Each side has its own test: the sending branch decides about the dispatch, the receiving
        // branch about the receipt.
        Button562->setEnabled(vehicle && tr::mayInspect(s.UserBranch, q->from));
        Button563->setEnabled(vehicle && tr::mayInspect(s.UserBranch, q->to));
        const tr::OnHand n = tr::onHand(w.db(), q->what, q->from, q->to);
        setLine(FromOnHand, onHandText(n.from));
        setLine(ToOnHand, onHandText(n.to));
        // For the inspection panel. It is put together here, after the item was shown, so it names
        // the item on file at opening.
        setLine(StockLine, q->what + QStringLiteral(" , Item : ") + TransItem->currentText());
    });
}

void StockTransPanel::Button566Click() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        const QString what = QStringLiteral("The cancellation");
        QString refused;
        // A cancellation found already saved leaves refused empty and closes the detail like a
        // fresh one.
        if (stock::save(w, cancelHold_, what, ui::entries(this), [&] { refused = tr::cancel(w.db(), w.session, ref_); }) == stock::Ran::NotSaved) return;
        if (!refused.isEmpty()) return say(DetailMsg, refused, true);
        TransDetail->hide();
        stock::afterSave(w, what, [&] { readList(); });
    });
}

// Closes the layer and writes nothing. The next opening, by row or by "New", fills the detail
// again.
void StockTransPanel::Button559Click() {
    w.guard(__PRETTY_FUNCTION__, [&] { TransDetail->hide(); });
}

// --- the coffin inspections ---

void StockTransPanel::Button562Click() {
    w.guard(__PRETTY_FUNCTION__, [&] { openStep(tr::Step::Dispatch); });
}

void StockTransPanel::Button563Click() {
    w.guard(__PRETTY_FUNCTION__, [&] { openStep(tr::Step::Receipt); });
}

// Shows one side's inspection: as signed and locked if somebody completed it, otherwise blank and
// open for signing. Its callers guard it.
void StockTransPanel::openStep(tr::Step step) {
    // Remembered for Button565Click, which signs the step that was opened here.
    step_ = step;
    InspectMsg->hide();
    // Read again and not taken from the detail, so a signature given at another desk since then is
    // seen.
    const auto q = tr::load(w.db(), ref_);
    if (!q) return say(DetailMsg, tr::text::gone(ref_), true);
    const bool dispatch = step == tr::Step::Dispatch;
    const QString signer = dispatch ? q->senduser : q->recuser;
    if (tr::signedBy(signer)) {
        const tr::Boxes b = tr::boxesFrom(dispatch ? q->sendstr : q->recstr);
        for (size_t i = 0; i < Checks.size(); ++i) {
            // Shows what was ticked at signing; the box is locked because a signed inspection can
            // be read but not changed.
            Checks[i]->setChecked(b[i]);
            Checks[i]->setEnabled(false);
        }
        // Any text here makes Button565Click refuse, so filling it closes the step to a second
        // signature.
        setLine(CompletedLine, QStringLiteral("Completed by : ") + signer + QStringLiteral(" on ") +
                               whenText(dispatch ? q->senddate : q->recdate));
        Edit752->setText(dispatch ? q->sendir : q->recir);
    } else {
        // The panel may still show the other step or another request, so ticks and locks are
        // reset.
        for (QCheckBox* c : Checks) {
            c->setChecked(false);
            c->setEnabled(true);
        }
        Edit752->clear();
        // Must be empty for a step not yet signed, or its Save would be refused.
        CompletedLine->clear();
    }
    Panel167->show();
    Panel167->raise();
}

// Signs the opened step with the boxes as ticked. Unticked boxes are not stopped here; signOff
// answers with a refusal or with whether the transfer is now completed.
void StockTransPanel::Button565Click() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        InspectMsg->hide();
        if (!CompletedLine->text().isEmpty()) return say(InspectMsg, tr::text::kStepSigned);
        tr::Boxes b{};
        for (size_t i = 0; i < Checks.size(); ++i) b[i] = Checks[i]->isChecked();
        // Stands when an earlier press had already been saved and no result comes back: a receipt
        // with every box ticked counts as completed, a dispatch does not. After a save that ran,
        // the answer of signOff replaces it.
        bool completed = step_ == tr::Step::Receipt && tr::allChecks(b);
        const QString what = QStringLiteral("The coffin inspection");
        tr::Signed done;
        switch (stock::save(w, signHold_, what, ui::entries(this), [&] { done = tr::signOff(w.db(), w.session, ref_, step_, b, Edit752->text()); })) {
        case stock::Ran::NotSaved: return;   // an unknown outcome is looked up at the next press
        case stock::Ran::WasSaved: break;
        case stock::Ran::Saved:
            if (!done.refusal.isEmpty()) return say(InspectMsg, done.refusal);
            completed = done.completed;
            break;
        }
        Panel167->hide();
        // Marks the step as signed on the screen too, with this desk's user and clock; openStep
        // shows the stored signature when it is opened again.
        setLine(CompletedLine, QStringLiteral("Completed by : ") + w.session.UserName + QStringLiteral(" on ") + whenText(sysinfo::now()));
        for (QCheckBox* c : Checks) c->setEnabled(false);
        // A completed transfer has nothing left to do in the detail. Otherwise it stays open, with
        // the inspection gone from above it.
        if (completed) TransDetail->hide();
        // A completed or damaged request leaves "Waiting".
        stock::afterSave(w, what, [&] { readList(); });
    });
}

void StockTransPanel::Button564Click() {
    // Ticks that were not saved are lost: openStep fills the boxes anew at each opening.
    w.guard(__PRETTY_FUNCTION__, [&] { Panel167->hide(); });
}
