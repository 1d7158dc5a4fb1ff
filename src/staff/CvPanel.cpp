// The CV register: a branch records the CVs handed in and its interview's
// result; head office follows each applicant through the telephonic
// interview, the driving test and the final interview.
#include "staff/CvPanel.h"

#include <QtCore/QSignalBlocker>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>

#include "platform/db/Db.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/sysinfo/SysInfo.h"
#include "platform/ui/Ui.h"
#include "shell/Shell.h"
#include "staff/Common.h"
#include "staff/Cv.h"

namespace staff {

namespace {
// Compared letter for letter with the session's UserBranch. Any other text, an empty one too,
// gives the branch view and locks the "Date" picker of the capture panel.
const QString kHeadOffice = QStringLiteral("Head Office");

// The order must match sg71's headings and widths and the columns of cv::branchList(). tranid has
// to stay first, because cell0() reads it back from column 0 when a row is selected.
std::vector<ui::Show> branchShows() { return {ui::text(QStringLiteral("tranid")), ui::text(QStringLiteral("cvname")), ui::text(QStringLiteral("cvid")),
                                              ui::dateTime(QStringLiteral("cvdate")), ui::dateTime(QStringLiteral("brintday"))}; }
// Serves both cv::waitingList() and cv::filtered(), so the two statements must deliver the same
// seven columns. tranid stays first for cell0().
std::vector<ui::Show> officeShows() {
    return {ui::text(QStringLiteral("tranid")), ui::text(QStringLiteral("cvname")), ui::text(QStringLiteral("cvid")), ui::date(QStringLiteral("datedone")),
            ui::text(QStringLiteral("brintres")), ui::text(QStringLiteral("cvcat")), ui::text(QStringLiteral("recbranch"))};
}
// Row 0 holds the headings. For it and for a row outside the grid the result is empty, which
// toLongLong() turns into 0, and the select handlers stop at 0.
QString cell0(const ui::StringGrid& g, int row) { return row >= 1 && row < g.rowCount() ? g.cell(0, row) : QString(); }
}  // namespace

// Builds every widget once and leaves the panel hidden. The inner panels are filled again each
// time they are used, so no values are set here. The handlers are connected last, when every
// widget they touch exists.
CvPanel::CvPanel(Shell& shell) : QFrame(shell.client), w(shell) {
    ui::initPanel(this, "cvreg", 10, 10, 777, 477);
    hide();
    ui::title(this, "CvregTitle", QStringLiteral("CV Register"), 12, 8);
    ComboBox221 = ui::combo(this, "ComboBox221", 70, 34, 170, 21, false);
    PositionCaption = ui::placeCaptionLeft(this, QStringLiteral("Position"), ComboBox221);
    ComboBox221->addItems(cv::positions());
    ComboBox222 = ui::combo(this, "ComboBox222", 310, 34, 220, 21, false);
    StatusCaption = ui::placeCaptionLeft(this, QStringLiteral("Status"), ComboBox222);
    ComboBox222->addItems(cv::statuses());
    // Only head office filters its list; open() decides on each opening whether these four are
    // shown.
    for (QWidget* c : std::initializer_list<QWidget*>{ComboBox221, ComboBox222, PositionCaption, StatusCaption}) c->hide();

    sg71 = std::make_unique<ui::StringGrid>(this, "sg71", 5, 2);
    sg71->setGeometry(8, 62, 761, 366);
    // The branch does not see the tranid, but the grid keeps it, and sg71SelectCell() needs it to
    // load the CV.
    sg71->hideColumn(0);
    // Column 0 is hidden, so its 0 only keeps the index equal to the column number and the loop
    // starts at 1.
    const int branchWidths[] = {0, 220, 130, 150, 150};
    for (int c = 1; c < 5; ++c) sg71->setColWidth(c, branchWidths[c]);
    sg72 = std::make_unique<ui::StringGrid>(this, "sg72", 7, 2);
    sg72->setGeometry(8, 62, 761, 366);
    // The branch view until the opening chooses.
    sg72->setVisible(false);
    // The widths add up to 755, just under the grid's 761. A wider column has to take its room
    // from another one.
    const int officeWidths[] = {55, 190, 115, 95, 110, 110, 80};
    for (int c = 0; c < 7; ++c) sg72->setColWidth(c, officeWidths[c]);
    sg71->setHeadings({QStringLiteral("ID"), QStringLiteral("Name"), QStringLiteral("ID Nr"), QStringLiteral("Date Rec"), QStringLiteral("Branch Interview")});
    sg72->setHeadings({QStringLiteral("CV Id"), QStringLiteral("Name"), QStringLiteral("ID Nr"), QStringLiteral("Date Rec"), QStringLiteral("Branch Result"),
                       QStringLiteral("Position"), QStringLiteral("Branch")});
    Status = statusLine(this, "CvregStatus", 12, 436, 420);
    Button109 = ui::button(this, "Button109", QStringLiteral("New"), 440, 440, 80);
    Button622 = ui::button(this, "Button622", QStringLiteral("Search"), 530, 440, 80);
    Button64 = ui::button(this, "Button64", QStringLiteral("Close"), 694, 440, 75);

    // The capture panel.
    CvCapture = ui::hiddenPanel(this, "CvCapture", 150, 50, 480, 330);
    ui::title(CvCapture, "CvCaptureTitle", QStringLiteral("New CV Received"), 12, 8);
    // This label also tells what OK does: empty means a new CV, a number means the opened CV with
    // that tranid. Text other than the plain number would make captured() read 0, and OK would
    // register a second CV.
    CvNumber = ui::label(CvCapture, "CvNumber", QString(), 380, 10, 88);
    Edit295 = ui::captionLeft(CvCapture, QStringLiteral("Name"), ui::edit(CvCapture, "Edit295", 130, 40, 330));
    CvIdNo = ui::captionLeft(CvCapture, QStringLiteral("ID No"), ui::edit(CvCapture, "CvIdNo", 130, 68, 160));
    CvDate = ui::captionLeft(CvCapture, QStringLiteral("Date"), ui::dateEdit(CvCapture, "CvDate", 130, 96, 120));
    CvInterview = ui::captionLeft(CvCapture, QStringLiteral("Branch Interview"), ui::dateEdit(CvCapture, "CvInterview", 130, 124, 120));
    CvPosition = ui::captionLeft(CvCapture, QStringLiteral("Position"), ui::combo(CvCapture, "CvPosition", 130, 152, 200, 21, false));
    CvPosition->addItems(cv::positions());
    // Shown for an opened CV only; Button109Click() hides the list together with its caption.
    CvResult = ui::combo(CvCapture, "CvResult", 130, 180, 200, 21, false);
    CvResultCaption = ui::placeCaptionLeft(CvCapture, QStringLiteral("Result"), CvResult);
    CvResult->addItems(cv::branchResults());
    CvMessage = statusLine(CvCapture, "CvMessage", 12, 214, 456, 50);
    Button299 = ui::button(CvCapture, "Button299", QStringLiteral("OK"), 296, 290, 80);
    Button304 = ui::button(CvCapture, "Button304", QStringLiteral("Cancel"), 386, 290, 80);
    Edit295->setMaxLength(100);
    // Longer than the 13 digits of an identity number, so an entry with too many digits stays
    // visible as typed and is not cut down to a number that looks right.
    CvIdNo->setMaxLength(20);

    // The details panel with the head-office stages.
    CvDetails = ui::hiddenPanel(this, "CvDetails", 16, 30, 745, 400);
    ui::title(CvDetails, "CvDetailsTitle", QStringLiteral("Edit CV Details"), 12, 8);
    DetNumber = ui::label(CvDetails, "DetNumber", QString(), 200, 10, 120);
    DetName = ui::captionLeft(CvDetails, QStringLiteral("Name"), ui::edit(CvDetails, "DetName", 80, 40, 270));
    DetId = ui::captionLeft(CvDetails, QStringLiteral("ID Nr"), ui::edit(CvDetails, "DetId", 80, 68, 160));
    DetPosition = ui::captionLeft(CvDetails, QStringLiteral("Position"), ui::combo(CvDetails, "DetPosition", 80, 96, 200, 21, false));
    DetPosition->addItems(cv::positions());
    DetName->setMaxLength(100);
    DetId->setMaxLength(20);
    ui::label(CvDetails, "DetReceivedCaption", QStringLiteral("Received By :"), 12, 130);
    DetReceived = ui::label(CvDetails, "DetReceived", QString(), 130, 130, 230);
    ui::label(CvDetails, "DetInterviewCaption", QStringLiteral("Branch Interview :"), 12, 152);
    DetInterview = ui::label(CvDetails, "DetInterview", QString(), 130, 152, 230);
    ui::label(CvDetails, "DetNotesCaption", QStringLiteral("Notes"), 380, 22);
    DetNotes = ui::make<QPlainTextEdit>(CvDetails, "DetNotes");
    DetNotes->setGeometry(380, 40, 350, 132);
    // These six arrays run side by side in the order of cv::kStages. stageClick() turns the same
    // index into the stage to record, so a change of order has to be made in all of them and in
    // kStages.
    const char* stageNames[] = {"Telephonic interview", "Driving test", "Final interview"};
    const char* dates[] = {"TelDate", "DrivDate", "IntDate"};
    const char* results[] = {"TelResult", "DrivResult", "IntResult"};
    const char* boxes[] = {"CheckBox512", "CheckBox513", "CheckBox514"};
    const char* users[] = {"TelUser", "DrivUser", "IntUser"};
    const char* captions[] = {"TelCaption", "DrivCaption", "IntCaption"};
    for (int i = 0; i < 3; ++i) {
        // The rows stand at 190, 222 and 254, which leaves the status line at 292 free. A fourth
        // row would start at 286 and run into it.
        const int y = 190 + 32 * i;
        ui::label(CvDetails, captions[i], QString::fromLatin1(stageNames[i]), 12, y + 2);
        StageRow& s = stages[size_t(i)];
        s.date = ui::dateEdit(CvDetails, dates[i], 160, y, 120);
        s.result = ui::combo(CvDetails, results[i], 290, y, 150, 21, false);
        s.result->addItems(cv::stageResults(cv::kStages[size_t(i)]));
        s.done = ui::check(CvDetails, boxes[i], QStringLiteral("Done"), 452, y + 2, 60);
        s.user = ui::label(CvDetails, users[i], QString(), 520, y + 2, 210);
    }
    // Second pointers to the boxes made in the loop, not further widgets.
    CheckBox512 = stages[0].done;
    CheckBox513 = stages[1].done;
    CheckBox514 = stages[2].done;
    DetStatus = statusLine(CvDetails, "DetStatus", 12, 292, 720, 50);
    Button334 = ui::button(CvDetails, "Button334", QStringLiteral("View"), 12, 360, 80);
    Button313 = ui::button(CvDetails, "Button313", QStringLiteral("Upload"), 100, 360, 80);
    Button311 = ui::button(CvDetails, "Button311", QStringLiteral("Save"), 560, 360, 80);
    Button306 = ui::button(CvDetails, "Button306", QStringLiteral("Close"), 650, 360, 80);

    // The scan's upload, laid over the details.
    CvUpload = ui::hiddenPanel(this, "CvUpload", 170, 120, 440, 180);
    ui::title(CvUpload, "CvUploadTitle", QStringLiteral("Upload CV Image"), 12, 8);
    CvUploadFile = ui::captionLeft(CvUpload, QStringLiteral("File"), ui::edit(CvUpload, "CvUploadFile", 60, 40, 320));
    Button376 = ui::button(CvUpload, "Button376", QStringLiteral("?"), 390, 38, 32);
    CvUploadStatus = statusLine(CvUpload, "CvUploadStatus", 12, 70, 416, 50);
    Button387 = ui::button(CvUpload, "Button387", QStringLiteral("Upload"), 250, 140, 80);
    Button425 = ui::button(CvUpload, "Button425", QStringLiteral("Cancel"), 340, 140, 80);

    // The search.
    CvSearch = ui::hiddenPanel(this, "CvSearch", 200, 100, 380, 210);
    ui::title(CvSearch, "CvSearchTitle", QStringLiteral("CV Search"), 12, 8);
    CvSearchText = ui::captionLeft(CvSearch, QStringLiteral("ID Search"), ui::edit(CvSearch, "CvSearchText", 90, 40, 180));
    const char* foundNames[] = {"CvFound1", "CvFound2", "CvFound3"};
    for (int i = 0; i < 3; ++i) found[size_t(i)] = ui::label(CvSearch, foundNames[i], QString(), 12, 76 + 24 * i, 356);
    Button624 = ui::button(CvSearch, "Button624", QStringLiteral("Search"), 200, 170, 80);
    Button623 = ui::button(CvSearch, "Button623", QStringLiteral("Close"), 290, 170, 80);

    sg71->onSelectCell([this](int c, int r) { sg71SelectCell(c, r); });
    sg72->onSelectCell([this](int c, int r) { sg72SelectCell(c, r); });
    // activated comes only from a choice made by the operator. When open() sets the index to -1,
    // no list is read through these two connections.
    QObject::connect(ComboBox221, &QComboBox::activated, this, [this] { ComboBox221Change(); });
    QObject::connect(ComboBox222, &QComboBox::activated, this, [this] { ComboBox222Change(); });
    QObject::connect(Edit295, &QLineEdit::editingFinished, this, [this] { Edit295Exit(); });
    // The box and the result list lead to the same handler. If Done is ticked before a result is
    // chosen, the later choice of a result records the stage without another tick.
    for (int i = 0; i < 3; ++i) {
        ui::onClick(stages[size_t(i)].done, [this, i] { stageClick(i); });
        QObject::connect(stages[size_t(i)].result, &QComboBox::activated, this, [this, i] { stageClick(i); });
    }
    const std::pair<QPushButton*, void (CvPanel::*)()> clicks[] = {
        {Button109, &CvPanel::Button109Click}, {Button299, &CvPanel::Button299Click}, {Button304, &CvPanel::Button304Click},
        {Button311, &CvPanel::Button311Click}, {Button306, &CvPanel::Button306Click}, {Button334, &CvPanel::Button334Click},
        {Button313, &CvPanel::Button313Click}, {Button376, &CvPanel::Button376Click}, {Button387, &CvPanel::Button387Click},
        {Button425, &CvPanel::Button425Click}, {Button622, &CvPanel::Button622Click}, {Button624, &CvPanel::Button624Click},
        {Button623, &CvPanel::Button623Click}, {Button64, &CvPanel::Button64Click},
    };
    // The member pointer is copied into the lambda, because the array and the loop's binding are
    // gone when the constructor ends while the buttons live on.
    for (const auto& [b, fn] : clicks) ui::onClick(b, [this, fn = fn] { (this->*fn)(); });
}

CvPanel::~CvPanel() = default;

// Brings the register to its opening state and reads the list again. It serves the menu and also a
// stored capture, so after the latter head office is back on the waiting list with its filters
// cleared.
void CvPanel::open() {
    // The inner panels are children of this one and would come back with it, still holding an
    // earlier CV.
    for (QFrame* f : {CvCapture, CvDetails, CvSearch, CvUpload}) f->hide();
    w.openPanel(this);
    // Read from the session at each opening and not once in the constructor, so the view follows
    // the branch of the user working now.
    headOffice_ = w.session.UserBranch == kHeadOffice;
    sg71->setVisible(!headOffice_);
    sg72->setVisible(headOffice_);
    for (QWidget* c : std::initializer_list<QWidget*>{ComboBox221, ComboBox222, PositionCaption, StatusCaption}) c->setVisible(headOffice_);
    if (headOffice_) {
        // Index -1 makes currentText() empty, which cv::filtered() takes as "any". The list read
        // here is still cv::waitingList(); the filters take effect with the first choice in either
        // of them.
        ComboBox221->setCurrentIndex(-1);
        ComboBox222->setCurrentIndex(-1);
        const cv::ListQuery q = cv::waitingList();
        sg72->fill(w.db(), q.sql, q.params, officeShows());
    } else {
        const cv::ListQuery q = cv::branchList(w.session.UserBranch);
        sg71->fill(w.db(), q.sql, q.params, branchShows());
    }
}

void CvPanel::CVRegister1Click() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        if (!allow::may(QStringLiteral("open the CV register"), {allow::right(w.session, rights::RegisterCv)})) return;
        // Cleared here and not in open(), since open() also runs after a save, which reports in
        // the same line.
        Status->clear();
        open();
    });
}

// Prepares an empty form and stores nothing. captureLoaded_ and captureOpened_ may keep the values
// of an earlier CV, because OK does not use them for a new one.
void CvPanel::Button109Click() {
    w.session.touch();
    const QDate today = sysinfo::today();
    CvDate->setDate(today);
    CvInterview->setDate(today);
    for (QLabel* l : {CvNumber, CvMessage}) l->clear();
    Edit295->clear();
    CvIdNo->clear();
    CvPosition->setCurrentIndex(-1);
    CvResult->setCurrentIndex(-1);
    CvResult->hide();
    CvResultCaption->hide();
    // A branch receives a CV now; head office enters the day it came in.
    CvDate->setEnabled(w.session.UserBranch == kHeadOffice);
    CvCapture->show();
    CvCapture->raise();
}

// Opens the selected CV in the capture panel so that the branch can enter its result. The values
// come from a fresh read, not from the grid, which may be older than the row.
void CvPanel::sg71SelectCell(int, int row) {
    w.guard(__PRETTY_FUNCTION__, [&] {
        const qlonglong id = cell0(*sg71, row).toLongLong();
        if (id <= 0) return;
        const std::optional<cv::Details> d = cv::load(w.db(), id);
        if (!d) {
            say(Status, cv::message(cv::Outcome::Gone), false);
            return;
        }
        CvNumber->setText(QString::number(d->tranid));
        CvMessage->clear();
        Edit295->setText(d->name);
        CvIdNo->setText(d->id);
        CvDate->setDate(d->received.date());
        CvDate->setEnabled(w.session.UserBranch == kHeadOffice);
        CvInterview->setDate(d->interview.date());
        ui::choose(CvPosition, d->position);
        ui::choose(CvResult, d->brintres);
        // Must come after every field is filled. It is read back from the widgets with the same
        // captured() that OK uses, so a value which a widget shows differently from the row does
        // not count as a change by the operator.
        captureLoaded_ = captured();
        // The values as stored, against which the save checks whether somebody else changed the
        // row. captureLoaded_ shows what the operator changed, this one what others changed;
        // neither can replace the other.
        captureOpened_ = cv::values(cv::captureOf(*d));
        CvResult->show();
        CvResultCaption->show();
        CvCapture->show();
        CvCapture->raise();
    });
}

// Reads the form as it stands, without checks; those are left to cv::add() and cv::branchResult().
cv::Capture CvPanel::captured() const {
    cv::Capture c;
    // "4711" gives 4711, an opened CV; the empty label gives 0, a new one.
    c.tranid = CvNumber->text().toLongLong();
    c.name = Edit295->text();
    c.id = CvIdNo->text();
    c.position = CvPosition->currentText();
    c.received = CvDate->date();
    c.interview = CvInterview->date();
    c.result = CvResult->currentText();
    return c;
}

// The capture panel stays open with its entries on every refusal and closes only when the CV is
// stored or nothing was changed.
void CvPanel::Button299Click() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        CvMessage->clear();
        const QString what = CvNumber->text().isEmpty() ? QStringLiteral("register a CV") : QStringLiteral("store the branch result");
        if (!allow::may(what, {allow::right(w.session, rights::RegisterCv)})) return;
        const cv::Capture c = captured();
        cv::Outcome o = cv::Outcome::Stored;
        if (c.tranid > 0) {
            // The order is loaded, entered, opened. The first two have the same type, so swapping
            // them compiles and would store the old values.
            const cv::EditSaved r = cv::branchResult(w.db(), w.session, {captureLoaded_, c, captureOpened_});
            o = r.outcome;
            // Say the result was A at opening, another user stored B and the operator chose C. The
            // first OK stores nothing and puts B into captureOpened_. captureLoaded_ keeps A, so C
            // still counts as the operator's change, and the second OK finds B as expected and
            // stores C. A further change in between is reported again.
            if (o == cv::Outcome::Changed) {
                // The entries stay; what the other save left is what a second OK writes over.
                for (auto it = r.conflict.now.begin(); it != r.conflict.now.end(); ++it) captureOpened_.insert(it.key(), it.value());
                dialogs::message(r.conflict.text(QStringLiteral("CV %1").arg(c.tranid), QStringLiteral("OK")));
                say(CvMessage,
                    QStringLiteral("Not stored: this CV was changed by someone else meanwhile. Your entries are kept; press OK again to store them "
                                   "over it."),
                    false);
                return;
            }
            // Nothing was written, so the list needs no new reading.
            if (o == cv::Outcome::Unchanged) {
                CvCapture->hide();
                say(Status, cv::message(o), true);
                return;
            }
        } else {
            o = cv::add(w.db(), w.session, c, sysinfo::now());
        }
        if (o != cv::Outcome::Stored) {
            say(CvMessage, cv::message(o), false);
            return;
        }
        CvCapture->hide();
        // The CV is already stored at this point. The text passed along says so, and keeps a
        // failed reading of the list from looking like a failed save, which would invite entering
        // the CV again.
        w.afterSave(QStringLiteral("The CV of %1 is stored, but the list was not read again").arg(c.name), [&] {
            open();
            say(Status, QStringLiteral("The CV of %1 is stored.").arg(c.name), true);
        });
    });
}

// The handlers that only show, hide or clear panels run without w.guard() and call touch()
// themselves.
void CvPanel::Button304Click() {
    w.session.touch();
    CvCapture->hide();
}

void CvPanel::Edit295Exit() { CvMessage->clear(); }

// Sets one stage row from its stored values, both when a CV is opened and after an attempt to
// record. A user name means the stage is done, the same rule as cv::StageRow::done().
void CvPanel::showStage(int i, const QString& user, const QString& result, const QDate& day) {
    StageRow& s = stages[size_t(i)];
    // Filling the row must not reach stageClick(), which could take the tick set here for one by
    // the operator.
    const QSignalBlocker b1(s.done), b2(s.result);
    const bool done = !user.isEmpty();
    s.user->setText(user);
    // A stage still open proposes today; the operator may pick another day before ticking Done.
    s.date->setDate(done ? day : sysinfo::today());
    if (done) ui::choose(s.result, result);
    else s.result->setCurrentIndex(-1);
    s.done->setChecked(done);
    // A stage is recorded once, so its box and result are locked as soon as it has a user.
    s.done->setEnabled(!done);
    s.result->setEnabled(!done);
}

// Opens the selected CV in the details panel. As on the branch side, the values are read afresh
// and two states are kept for the save: loaded_ and opened_.
void CvPanel::sg72SelectCell(int, int row) {
    w.guard(__PRETTY_FUNCTION__, [&] {
        const qlonglong id = cell0(*sg72, row).toLongLong();
        if (id <= 0) return;
        const std::optional<cv::Details> d = cv::load(w.db(), id);
        if (!d) {
            say(Status, cv::message(cv::Outcome::Gone), false);
            return;
        }
        // Set only after the CV was found. Recording a stage, Save, View and Upload all work on
        // this number and not on the grid's selection.
        details_ = d->tranid;
        DetNumber->setText(QStringLiteral("CV Id : %1").arg(d->tranid));
        DetName->setText(d->name);
        DetId->setText(d->id);
        ui::choose(DetPosition, d->position);
        DetNotes->setPlainText(d->note);
        DetReceived->setText(cv::receivedBy(*d));
        DetInterview->setText(cv::branchInterview(*d));
        for (int i = 0; i < 3; ++i) {
            const cv::StageRow& s = d->stages[size_t(i)];
            showStage(i, s.user, s.result, s.date);
        }
        // Has to follow showStage(), as it reads the lists set there. For a stage not done the
        // stored result replaces the empty text: with "Recommend" stored and nothing shown,
        // loaded_ holds "Recommend" and entered() gives "", so the save sees a difference.
        loaded_ = entered();
        // A stage not done shows no result: a Save stores the list's text over the one stored.
        for (size_t i = 0; i < 3; ++i)
            if (!d->stages[i].done()) loaded_.results[i] = d->stages[i].result;
        opened_ = cv::values(*d);
        DetStatus->clear();
        // An upload panel left open from the previous CV would store its file under the number now
        // in details_.
        CvUpload->hide();
        CvDetails->show();
        CvDetails->raise();
    });
}

// Records a stage at once, without waiting for Save. It runs for a tick and for a choice of
// result, and goes on only when the box is ticked, no user is recorded yet and a CV is open.
void CvPanel::stageClick(int i) {
    w.guard(__PRETTY_FUNCTION__, [&] {
        StageRow& s = stages[size_t(i)];
        if (!s.done->isChecked() || !s.user->text().isEmpty() || details_ <= 0) return;
        // An empty list has length 0 and is refused, as is any text of up to four characters;
        // "Recommend" with nine passes. A result of four letters or fewer added to
        // cv::stageResults() could never be recorded here.
        if (s.result->currentText().size() <= 4) {
            say(DetStatus, QStringLiteral("Choose the result, then tick Done: nothing was recorded yet."), false);
            return;
        }
        if (!allow::may(QStringLiteral("record the stage"), {allow::right(w.session, rights::RegisterCv)})) return;
        cv::StageRow now;
        const bool recorded = cv::recordStage(w.db(), w.session, details_, cv::kStages[size_t(i)], s.result->currentText(), s.date->date(), &now);
        // Shown whether or not this call recorded anything. If another workstation was first, its
        // user, result and day replace the entries and lock the row; if no user comes back, the
        // row is open again with today's date.
        showStage(i, now.user, now.result, now.date);
        if (recorded) DetStatus->clear();
        else if (now.done())
            say(DetStatus, QStringLiteral("%1 recorded this stage already (%2): nothing was recorded again.").arg(now.user, now.result), false);
        else say(DetStatus, cv::message(cv::Outcome::Gone), false);
    });
}

// The stage dates are left out, because they are stored by cv::recordStage() and not by Save.
cv::Edit CvPanel::entered() const {
    cv::Edit e;
    e.name = DetName->text();
    e.id = DetId->text();
    e.position = DetPosition->currentText();
    e.note = DetNotes->toPlainText();
    for (int i = 0; i < 3; ++i) e.results[size_t(i)] = stages[size_t(i)].result->currentText();
    return e;
}

// Saves the fields of the details panel and, like OK on the capture panel, keeps the entries on a
// refusal.
void CvPanel::Button311Click() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        if (details_ <= 0) return;
        if (!allow::may(QStringLiteral("store the CV's details"), {allow::right(w.session, rights::RegisterCv)})) return;
        const cv::Edit e = entered();
        const cv::EditSaved r = cv::saveDetails(w.db(), details_, {loaded_, e, opened_});
        // loaded_ stays as it was while opened_ takes over the other user's values, so a second
        // Save still knows the operator's changes and no longer meets the same conflict.
        if (r.outcome == cv::Outcome::Changed) {
            // The entries stay; what the other save left is what a second Save writes over.
            for (auto it = r.conflict.now.begin(); it != r.conflict.now.end(); ++it) opened_.insert(it.key(), it.value());
            dialogs::message(r.conflict.text(QStringLiteral("CV %1").arg(details_)));
            say(DetStatus, cv::message(r.outcome), false);
            return;
        }
        if (r.outcome == cv::Outcome::Unchanged) {
            CvDetails->hide();
            say(Status, cv::message(r.outcome), true);
            return;
        }
        if (r.outcome != cv::Outcome::Stored) {
            say(DetStatus, cv::message(r.outcome), false);
            return;
        }
        CvDetails->hide();
        w.afterSave(QStringLiteral("The CV of %1 is stored, but the list was not read again").arg(e.name), [&] {
            // Reads the list through the filters instead of calling open(), so the operator keeps
            // the chosen position and status.
            listOffice();
            say(Status, QStringLiteral("The CV of %1 is stored.").arg(e.name), true);
        });
    });
}

void CvPanel::Button306Click() {
    w.session.touch();
    // The upload panel is a child of the register and not of the details, so hiding the details
    // alone would leave it on the screen.
    CvUpload->hide();
    CvDetails->hide();
}

void CvPanel::Button334Click() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        // With no CV open the database is not asked, and the operator gets the same message as for
        // a CV without a scan.
        const std::optional<QByteArray> pdf = details_ > 0 ? cv::scan(w.db(), details_) : std::nullopt;
        if (!pdf) {
            say(DetStatus, QStringLiteral("No scanned CV is stored for this CV: upload one first."), false);
            return;
        }
        showStored(w, *pdf);
    });
}

void CvPanel::Button313Click() {
    w.session.touch();
    // A file name left from an earlier upload could otherwise be stored for the wrong CV.
    CvUploadFile->clear();
    CvUploadStatus->clear();
    CvUpload->show();
    CvUpload->raise();
}

void CvPanel::Button376Click() {
    w.session.touch();
    // This only fills in the file name. The file is taken when Upload is pressed, from the field's
    // text, so a typed path counts like a picked one.
    pickUpload(CvUploadFile, QStringLiteral("Scanned CV"));
}

// Stores the scan directly under details_; the Save button of the details has no part in it. The
// right is checked before anything is written.
void CvPanel::Button387Click() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        if (details_ <= 0) return;
        const std::optional<QByteArray> pdf = takeUpload(CvUploadFile->text(), w.session, CvUploadStatus);
        if (!pdf) return;
        if (!allow::may(QStringLiteral("upload the scanned CV"), {allow::right(w.session, rights::RegisterCv)})) return;
        if (!cv::storeScan(w.db(), details_, *pdf)) {
            say(CvUploadStatus, cv::message(cv::Outcome::Gone), false);
            return;
        }
        CvUpload->hide();
        say(DetStatus, QStringLiteral("The scanned CV is stored."), true);
    });
}

void CvPanel::Button425Click() {
    w.session.touch();
    CvUpload->hide();
}

// Both filters always go into the statement, whichever one was changed. With both empty it asks
// for any position and status, which is not the opening's cv::waitingList().
void CvPanel::listOffice() {
    const cv::ListQuery q = cv::filtered(ComboBox221->currentText(), ComboBox222->currentText());
    sg72->fill(w.db(), q.sql, q.params, officeShows());
}

void CvPanel::ComboBox221Change() {
    w.guard(__PRETTY_FUNCTION__, [&] { listOffice(); });
}

void CvPanel::ComboBox222Change() {
    w.guard(__PRETTY_FUNCTION__, [&] { listOffice(); });
}

void CvPanel::Button622Click() {
    w.session.touch();
    CvSearchText->clear();
    for (QLabel* l : found) l->clear();
    CvSearch->show();
    CvSearch->raise();
}

// Looks up CVs by the start of the identity number and shows them as text only; a hit does not
// open the CV.
void CvPanel::Button624Click() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        // Cleared before the search, so a shorter answer or a failed one leaves no earlier hits on
        // the screen.
        for (QLabel* l : found) l->clear();
        const QStringList hits = cv::search(w.db(), CvSearchText->text());
        // The limit of 3 protects the array of labels, even if cv::search() should one day return
        // more.
        for (int i = 0; i < hits.size() && i < 3; ++i) found[size_t(i)]->setText(hits[i]);
        if (hits.isEmpty()) found[0]->setText(QStringLiteral("No CV's identity number begins with \"%1\".").arg(CvSearchText->text()));
    });
}

void CvPanel::Button623Click() {
    w.session.touch();
    CvSearch->hide();
}

// Leaves the inner panels as they are; the next open() hides them.
void CvPanel::Button64Click() {
    w.session.touch();
    w.closePanel(this);
}

}  // namespace staff
