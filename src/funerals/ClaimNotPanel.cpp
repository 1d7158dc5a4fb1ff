/*
 * Takes in reported deaths as claim notifications and lists them. ClaimNot enters, edits and saves
 * one notification and prints its slip; ClaimNotif shows the rows on file and loads the selected
 * one into that same panel. currnoti steers the save: "0" inserts a new row, anything else is the
 * tranid being changed. load() fills the widgets and then memory_, entered() gathers the widgets
 * again, and SaveNotClick has the two compared and written. A saved row therefore has to go
 * through load() before it can be edited, and the slip has to be printed while the widgets still
 * hold the notification.
 */
#include "funerals/ClaimNotPanel.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>

#include "funerals/ClaimNotRules.h"
#include "members/Api.h"
#include "platform/db/Db.h"
#include "shared/HeldSave.h"
#include "platform/db/NotEditors.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/print/Canvas.h"
#include "platform/print/Printers.h"
#include "platform/sysinfo/SysInfo.h"
#include "platform/ui/Ui.h"
#include "shared/Fits.h"
#include "shared/Printing.h"
#include "shared/Session.h"
#include "shell/Allow.h"
#include "shell/Shell.h"
#include "shell/Shows.h"
#include "funerals/FuneralEdits.h"

namespace {
constexpr allow::Right kSubmit{13, "Submit Claim Note"};
constexpr allow::Right kAccept{14, "Accept Claim Note"};
constexpr allow::Right kAuthCash{136, "Auth Cash Claim"};
// allow::right answers with a text, and an empty one means the right is held.
bool has(const Session& s, const allow::Right& r) { return allow::right(s, r).isEmpty(); }

// The position in this list is also the position in claimnot::Ticks, which is read from and turned
// into the CheckList text; moving an entry would give old rows' ticks to other documents. The
// captions below follow the same order.
const char* const kBoxNames[17] = {"ClaimNoti", "ClaimForm", "OrderReq", "IDDec", "IDClaim", "MarryCert", "HVXAff", "PolAff", "MedRep",
                                   "DecPol", "Still", "ApplicForm", "premEnq", "Ammend", "DeathCert", "BI", "FunCheck"};
const char* const kBoxCaptions[17] = {"Claim Notification", "Death Calim Form", "Order Request Form", "Proof Of ID Deceased",
                                      "Proof Of ID Claimant", "Marriage Certicate", "Affidavit", "Police Affidavit", "Medical Report",
                                      "Declaration By Police", "Still Birth Form", "Application Form", "Premium Enquiry", "Amendment",
                                      "Death Certificate", "BI-1663", "Funeral Checklist"};

// The notification's columns the panel edits.
const edits::Row& notificationRow() {
    // The keys have to match those entered() returns; the second text is the column's readable
    // name. A column missing here, such as LidNo, is not changed by an edit.
    static const edits::Row r{QStringLiteral("claimnotify"),
                              QStringLiteral("tranid"),
                              {{QStringLiteral("BranchClaim"), QStringLiteral("Branch Claim Nr")},
                               {QStringLiteral("DateDeath"), QStringLiteral("Date Of Death"), funerals::edit::dateOrNull},
                               {QStringLiteral("Deceased"), QStringLiteral("Deceased")},
                               {QStringLiteral("CauseDeath"), QStringLiteral("Cause Of Death")},
                               {QStringLiteral("CheckList"), QStringLiteral("Document Confirmation")},
                               {QStringLiteral("Notes"), QStringLiteral("Notes")},
                               {QStringLiteral("Accepted"), QStringLiteral("Documents Accepted")},
                               {QStringLiteral("PersonReport"), QStringLiteral("Person Reporting Death")},
                               {QStringLiteral("Claimant"), QStringLiteral("Claimant")},
                               {QStringLiteral("branch"), QStringLiteral("Branch")},
                               {QStringLiteral("telrep"), QStringLiteral("Telephone Nr of the person reporting")},
                               {QStringLiteral("telclaim"), QStringLiteral("Telephone Nr of the claimant")},
                               {QStringLiteral("authnr"), QStringLiteral("Auth Nr")}}};
    return r;
}
}  // namespace

ClaimNot::ClaimNot(Shell& shell) : QFrame(shell.client), w(shell) {
    ui::initPanel(this, "ClaimNot", 10, 10, 777, 477);
    ui::title(this, nullptr, QStringLiteral("Claim Notification"), 10, 8);
    const int x = 175, fw = 170;
    // Row n lies at 40 + 25n, so the date of death in row 4 is at 140.
    auto y = [](int row) { return 40 + row * 25; };
    BClaimNr = ui::captionLeft(this, QStringLiteral("Branch Claim Nr"), ui::edit(this, "BClaimNr", x, y(0), fw));
    Branch = ui::captionLeft(this, QStringLiteral("Branch"), ui::combo(this, "Branch", x, y(1), 140));
    DecNameList = ui::captionLeft(this, QStringLiteral("Deceased"), ui::combo(this, "DecName", x, y(2), fw));
    // DecName is the editable part of the list itself, so a typed name and a picked one are read
    // the same way.
    DecName = DecNameList->lineEdit();
    Cause = ui::captionLeft(this, QStringLiteral("Cause Of Death"), ui::combo(this, "Cause", x, y(3), fw));
    Cause->addItems({QStringLiteral("Natural Causes"), QStringLiteral("UnNatural Causes")});
    DateDeath = ui::captionLeft(this, QStringLiteral("Date Of Death"), ui::dateEdit(this, "DateDeath", x, y(4), 110));
    DPaidTo = ui::captionLeft(this, QStringLiteral("Policy Paid To"), ui::dateEdit(this, "DPaidTo", x, y(5), 110));
    ClamDat = ui::captionLeft(this, QStringLiteral("Policy Claim Date"), ui::dateEdit(this, "ClamDat", x, y(6), 110));
    DPaidTo->setEnabled(false);
    ClamDat->setEnabled(false);
    Reporting = ui::captionLeft(this, QStringLiteral("Person Reporting Death"), ui::edit(this, "Reporting", x, y(7), fw));
    Edit233 = ui::captionLeft(this, QStringLiteral("Telephone Nr :"), ui::edit(this, "Edit233", x, y(8), fw));
    Claimant = ui::captionLeft(this, QStringLiteral("Claimant"), ui::edit(this, "Claimant", x, y(9), fw));
    Edit234 = ui::captionLeft(this, QStringLiteral("Telephone Nr :"), ui::edit(this, "Edit234", x, y(10), fw));
    ClaimType = ui::captionLeft(this, QStringLiteral("Type Of Claim"), ui::combo(this, "ClaimType", x, y(11), fw));
    ClaimType->addItems({QStringLiteral("Cash"), QStringLiteral("Funeral")});
    Edit636 = ui::edit(this, "Edit636", x, y(12), fw);
    Label2218 = ui::placeCaptionLeft(this, QStringLiteral("Auth Nr"), Edit636);
    Label2218->setObjectName(QStringLiteral("Label2218"));
    // Hidden holder of the authorisation number as it is on file; comparing it with Edit636 tells
    // whether the operator changed it.
    Edit638 = ui::edit(this, "Edit638", x, y(12), 10);
    Edit638->hide();
    DeathNote = ui::make<QPlainTextEdit>(this, "DeathNote");
    DeathNote->setGeometry(10, y(13) + 6, 335, 70);

    ui::captionAbove(this, QStringLiteral("Work with another claim notification"), 370, 34);
    ComboBox260 = ui::combo(this, "ComboBox260", 370, 54, 260, 21, false);
    ui::title(this, nullptr, QStringLiteral("Document Confirmation "), 370, 84);
    // Nine boxes fill the first column and eight the second: box 9 starts at x 570, y 106, and box
    // 16 lies at y 274.
    for (int i = 0; i < 17; ++i)
        boxes[size_t(i)] = ui::check(this, kBoxNames[i], QString::fromLatin1(kBoxCaptions[i]), 370 + (i / 9) * 200, 106 + (i % 9) * 24, 190);
    MedRep = boxes[8];
    DecPol = boxes[9];
    Accepted = ui::check(this, "Accepted", QStringLiteral("Documents Accepted"), 370, 330, 190);
    ErrorMess = ui::label(this, "ErrorMess", QString(), 370, 360, 300);
    ui::setRed(ErrorMess);
    Button574 = ui::button(this, "Button574", QStringLiteral("New"), 520, 440);
    SaveNot = ui::button(this, "SaveNot", QStringLiteral("Save"), 605, 440);
    CloseNot = ui::button(this, "CloseNot", QStringLiteral("Close"), 690, 440);

    auto run = [this](const char* name, void (ClaimNot::*h)()) { return [this, name, h] { w.guard(name, [this, h] { (this->*h)(); }); }; };
    ui::onClick(Button574, run("Button574Click", &ClaimNot::Button574Click));
    // A held notification found on file closes as after its save.
    ui::onClick(SaveNot, [this] {
        w.guard("SaveNotClick", [this] { SaveNotClick(); }, {this, [this] {
                    w.closePanel(this);
                    if (auto* list = w.built<ClaimNotif>(); list && !list->isHidden()) ClaimNotification1Click();
                }, QStringLiteral("The claim notification")});
    });
    ui::onClick(CloseNot, run("CloseNotClick", &ClaimNot::CloseNotClick));
    connect(ComboBox260, &QComboBox::activated, this, run("ComboBox260Change", &ClaimNot::ComboBox260Change));
    // activated follows only the operator's choice. load() sets these texts by program, so
    // ClaimTypeChange does not clear the ticks it is about to show.
    connect(Cause, &QComboBox::activated, this, [this] { CauseChange(); });
    connect(ClaimType, &QComboBox::activated, this, [this] { ClaimTypeChange(); });
    hide();
}

ClaimNot::~ClaimNot() = default;

void ClaimNot::fillBranches() {
    if (Branch->count() >= 2) return;
    // clear() would lose the branch shown, so its text is kept and put back.
    const QString text = Branch->currentText();
    Branch->clear();
    for (const db::Row& r : w.db().query(QStringLiteral("select branchname from branch where funbr = 'Y' order by branchname")))
        Branch->addItem(r.str(u"branchname"));
    Branch->setEditText(text);
}

// The rights decide what opens: a submitter gets the panel on the current member's recent
// notifications, an accepter the list, and a user with both gets the list on top.
void ClaimNot::ClaimNotification1Click() {
    Session& s = w.session;
    s.touch();
    // Off until the end, so an error on the way does not leave a half-loaded panel that can be
    // saved.
    SaveNot->setEnabled(false);
    MembersApi* m = w.get<MembersApi>();
    if (has(s, kSubmit)) {
        shows::enabled(Edit636, s, kAuthCash);
        currnoti = QStringLiteral("0");
        memory_.clear();
        Edit636->hide();
        Label2218->hide();
        Edit636->clear();
        Edit638->clear();
        w.openPanel(this);
        raise();
        Accepted->setEnabled(false);
        DeathRepClick();
        Branch->setEditText(s.UserBranch);
        notiMember = m ? m->currentMember() : QString();
        // Saved since the start of the day before yesterday.
        const QDateTime since(sysinfo::today().addDays(-2), QTime(0, 0));
        const db::Result rows = w.db().query(
            QStringLiteral("select * from claimnotify where LidNo = ? and datedone > ? order by tranid"), {notiMember, since});
        // The oldest of them is loaded, which is also the first entry of the chooser; the chooser
        // is open only when there are at least two.
        if (!rows.empty()) {
            load(rows.first());
            ComboBox260->clear();
            for (const db::Row& r : rows) ComboBox260->addItem(r.str(u"Deceased"));
            ComboBox260->setCurrentIndex(0);
            ComboBox260->setEnabled(rows.size() >= 2);
            shows::enabled(Accepted, s, kAccept);
        }
    }
    if (has(s, kAccept)) {
        if (auto* list = w.get<ClaimNotif>()) list->open();
    }
    // Saving is open when the member search holds exactly 8 or 12 characters, or at Head Office.
    // Without the member window the length is 0.
    const int n = m ? int(m->searchText().size()) : 0;
    SaveNot->setEnabled(n == 8 || n == 12 || s.UserBranch == QLatin1String("Head Office"));
    fillBranches();
}

// keepOthers leaves the chooser of other notifications as it is; Button574Click sets it so that
// the operator can still go back to one. Without the submit right the fields are emptied but the
// panel is not opened.
void ClaimNot::clearPanel(bool keepOthers) {
    BClaimNr->clear();
    Cause->setEditText(QString());
    DecNameList->setEditText(QString());
    ClaimType->setEditText(QString());
    for (QLineEdit* e : {Reporting, Claimant, Edit233, Edit234, Edit636, Edit638}) e->clear();
    DeathNote->clear();
    DateDeath->setDate(sysinfo::today());
    for (QCheckBox* b : boxes) b->setChecked(false);
    Edit636->hide();
    Label2218->hide();
    if (!keepOthers) {
        ComboBox260->clear();
        ComboBox260->setEditText(QString());
    }
    Accepted->setChecked(false);
    // Matches the cleared box, so SaveNotClick does not take an untouched box for a change.
    acceptedOnFile_ = QStringLiteral("0");
    shows::enabled(Accepted, w.session, kAccept);
    ErrorMess->clear();
    if (!has(w.session, kSubmit)) return;
    w.openPanel(this);
    raise();
    MembersApi* m = w.get<MembersApi>();
    DecNameList->clear();
    if (m) {
        const OpenPolicy p = m->openPolicy();
        DecNameList->addItem(p.ini + QLatin1Char(' ') + p.sur + QStringLiteral(" MainMember"));
        for (const QStringList& row : m->dependantRows()) {
            // QStringList::value gives an empty text past the end, so a short row is skipped
            // rather than read out of bounds.
            const QString ini = row.value(0);
            if (ini.isEmpty() || ini.startsWith(QLatin1Char(' '))) continue;
            const QString status = row.value(7).toUpper();
            // Compared in capitals, so a dependant marked "Active" can be chosen while one marked
            // "Lapsed" is left out.
            if (status != QLatin1String("ACTIVE") && status != QLatin1String("RE-JOINED")) continue;
            DecNameList->addItem(ini + QLatin1Char(' ') + row.value(1) + QLatin1Char(' ') + row.value(4));
        }
        DPaidTo->setDate(p.paidTo);
    }
    // Adding entries to an empty box selects the first one; without this the main member would
    // stand as the deceased by default.
    DecNameList->setEditText(QString());
    fillBranches();
}

void ClaimNot::DeathRepClick() {
    w.session.touch();
    clearPanel(false);
}

void ClaimNot::Button574Click() {
    w.session.touch();
    currnoti = QStringLiteral("0");
    memory_.clear();
    // A loaded notification may belong to another member, so the member is taken afresh from the
    // member window.
    if (MembersApi* m = w.get<MembersApi>()) notiMember = m->currentMember();
    clearPanel(true);
}

// Expects a whole claimnotify row, which is why its callers select every column. Sets the widgets
// first and memory_ last, since entered() reads the widgets.
void ClaimNot::load(const db::Row& r) {
    currnoti = r.str(u"tranid");
    notiMember = r.str(u"LidNo");
    BClaimNr->setText(r.str(u"BranchClaim"));
    DecNameList->setEditText(r.str(u"Deceased"));
    Cause->setEditText(r.str(u"CauseDeath"));
    DateDeath->setDate(r.date(u"DateDeath"));
    Reporting->setText(r.str(u"PersonReport"));
    Claimant->setText(r.str(u"Claimant"));
    DeathNote->setPlainText(r.str(u"Notes"));
    Edit233->setText(r.str(u"telrep"));
    Edit234->setText(r.str(u"telclaim"));
    const claimnot::Ticks t = claimnot::ticksOf(r.str(u"CheckList"));
    for (size_t i = 0; i < boxes.size(); ++i) boxes[i]->setChecked(t[i]);
    Edit636->setText(r.str(u"authnr"));
    Edit638->setText(r.str(u"authnr"));
    Label2218->setText(QStringLiteral("Auth : ") + r.str(u"authby"));
    ClaimType->setEditText(r.str(u"claimtype"));
    const bool cash = r.str(u"claimtype") == QLatin1String("Cash");
    Edit636->setVisible(cash);
    Label2218->setVisible(cash);
    Branch->setEditText(r.str(u"branch"));
    acceptedOnFile_ = r.str(u"Accepted");
    // Anything but "0" counts as accepted, an empty value too.
    Accepted->setChecked(acceptedOnFile_ != QLatin1String("0"));
    ErrorMess->clear();
    // Asked for the notification's own member, who need not be the one in the member window. With
    // no row the date shown before stays.
    const db::Result paid = w.db().query(QStringLiteral("select bettot from lededata where lidno = ? order by tranid limit 1"), {notiMember});
    if (!paid.empty()) DPaidTo->setDate(paid.first().date(u"bettot"));
    // Keeps both the values on file and the panel's reading of them, as a text may look different
    // once it has passed through a widget.
    memory_.fill(edits::valuesOf(r, notificationRow().fields), entered());
}

edits::Values ClaimNot::entered() const {
    const Session& s = w.session;
    claimnot::Ticks t{};
    for (size_t i = 0; i < boxes.size(); ++i) t[i] = boxes[i]->isChecked();
    const QString type = ClaimType->currentText();
    // Only an accepter changes the acceptance, only a cash-claim authoriser the authorisation number.
    const QString accepted = has(s, kAccept) ? (Accepted->isChecked() ? QStringLiteral("1") : QStringLiteral("0")) : acceptedOnFile_;
    // A user without the right hands back the value on file, so the field counts as unchanged:
    // acceptedOnFile_ for the acceptance, Edit638 for the number.
    return {{QStringLiteral("BranchClaim"), BClaimNr->text()},
            {QStringLiteral("DateDeath"), funerals::edit::storedDate(DateDeath->date())},
            {QStringLiteral("Deceased"), DecName->text()},
            {QStringLiteral("CauseDeath"), Cause->currentText()},
            {QStringLiteral("CheckList"), claimnot::checklist(t, type, Cause->currentText())},
            {QStringLiteral("Notes"), DeathNote->toPlainText()},
            {QStringLiteral("Accepted"), accepted},
            {QStringLiteral("PersonReport"), Reporting->text()},
            {QStringLiteral("Claimant"), Claimant->text()},
            {QStringLiteral("branch"), Branch->currentText()},
            {QStringLiteral("telrep"), Edit233->text()},
            {QStringLiteral("telclaim"), Edit234->text()},
            {QStringLiteral("authnr"), has(s, kAuthCash) ? Edit636->text() : Edit638->text()}};
}

void ClaimNot::ComboBox260Change() {
    w.session.touch();
    MembersApi* m = w.get<MembersApi>();
    const QString member = m ? m->currentMember() : QString();
    // The chooser holds only names, so the row is found by member and name; of two notifications
    // with the same name the oldest is loaded.
    const db::Result r = w.db().query(QStringLiteral("select * from claimnotify where LidNo = ? and Deceased = ? order by tranid limit 1"),
                                      {member, ComboBox260->currentText()});
    if (r.empty()) {
        // The panel still shows another notification than the one chosen: it saves none.
        if (currnoti != QLatin1String("0")) {
            // A new entry (currnoti "0") is kept as typed. For a loaded one the emptied memory
            // makes SaveNotClick refuse, even if the button were enabled again.
            memory_.clear();
            SaveNot->setEnabled(false);
        }
        ErrorMess->setText(QStringLiteral("The notification of %1 is no longer on file.").arg(ComboBox260->currentText()));
        return;
    }
    load(r.first());
    shows::enabled(Accepted, w.session, kAccept);
    shows::enabled(SaveNot, w.session, kAccept);
}

void ClaimNot::CauseChange() {
    w.session.touch();
    // Any other text, an empty one too, counts as unnatural: the police declaration is then open
    // and the medical report closed.
    const bool natural = Cause->currentText() == QLatin1String("Natural Causes");
    MedRep->setEnabled(natural);
    DecPol->setEnabled(!natural);
}

void ClaimNot::ClaimTypeChange() {
    w.session.touch();
    const bool cash = ClaimType->currentText() == QLatin1String("Cash");
    Edit636->setVisible(cash);
    Label2218->setVisible(cash);
    if (cash) shows::enabled(Edit636, w.session, kAuthCash);
    for (QCheckBox* b : boxes) {
        b->setChecked(false);
        // Funeral opens the boxes at once; Cash opens them only if Edit636 already holds three or
        // more characters when the type is chosen: "123" does, "12" does not.
        b->setEnabled(!cash || Edit636->text().size() >= 3);
    }
}

// Asks for the submit right, then the required fields, then changes made without their right, then
// whether the texts fit, and only then inserts or edits. A refusal returns with the entries
// untouched, so nothing typed is lost.
void ClaimNot::SaveNotClick() {
    Session& s = w.session;
    s.touch();
    if (!allow::may(QStringLiteral("save a claim notification"), {allow::right(s, kSubmit)}, ErrorMess)) return;
    ErrorMess->clear();
    // Each test overwrites the message before it, so the last missing field is named: with both
    // branch and cause empty the operator reads "Select Cause Of Death".
    if (BClaimNr->text().isEmpty() || BClaimNr->text() == QLatin1String(" ")) ErrorMess->setText(QStringLiteral("Enter Branch Claim Number."));
    if (Branch->currentText().isEmpty()) ErrorMess->setText(QStringLiteral("Select Branch name"));
    if (DecName->text().isEmpty()) ErrorMess->setText(QStringLiteral("Select Deceased Name"));
    if (Cause->currentText().isEmpty()) ErrorMess->setText(QStringLiteral("Select Cause Of Death"));
    const QString type = ClaimType->currentText();
    if (type != QLatin1String("Cash") && type != QLatin1String("Funeral")) ErrorMess->setText(QStringLiteral("Select Claim Type"));
    if (!ErrorMess->text().isEmpty()) return;

    claimnot::Ticks t{};
    for (size_t i = 0; i < boxes.size(); ++i) t[i] = boxes[i]->isChecked();
    const QString list = claimnot::checklist(t, type, Cause->currentText());
    // The rights are asked again here: only an accepter changes the
    // acceptance, only a cash-claim authoriser the authorisation number. A
    // change made without the right is refused with why, not dropped.
    const bool acceptTouched = Accepted->isChecked() != (acceptedOnFile_ != QLatin1String("0"));
    const bool authTouched = currnoti != QLatin1String("0") && Edit636->text() != Edit638->text();
    if (acceptTouched && !allow::may(QStringLiteral("accept or unaccept a claim notification"), {allow::right(s, kAccept)}, ErrorMess)) return;
    if (authTouched && !allow::may(QStringLiteral("change a cash claim's authorisation number"), {allow::right(s, kAuthCash)}, ErrorMess)) return;
    // Without the right a new notification starts unaccepted and an old one keeps its value on
    // file.
    const QString accepted = has(s, kAccept) ? (Accepted->isChecked() ? QStringLiteral("1") : QStringLiteral("0"))
                                             : (currnoti == QLatin1String("0") ? QStringLiteral("0") : acceptedOnFile_);
    const bool authChanged = currnoti != QLatin1String("0") && Edit636->text() != Edit638->text() && has(s, kAuthCash);
    const bool isNew = currnoti == QLatin1String("0");
    // Tested before the save begins, so a text the table cannot take stops here with nothing
    // written.
    if (!fits::formFits(w.db(), QStringLiteral("claimnotify"),
                        {{BClaimNr, QStringLiteral("BranchClaim")},
                         {DecNameList, QStringLiteral("Deceased")},
                         {Reporting, QStringLiteral("PersonReport")},
                         {Edit233, QStringLiteral("telrep"), QStringLiteral("Telephone Nr of the person reporting")},
                         {Claimant, QStringLiteral("Claimant")},
                         {Edit234, QStringLiteral("telclaim"), QStringLiteral("Telephone Nr of the claimant")},
                         {DeathNote, QStringLiteral("Notes"), QStringLiteral("Notes")}},
                        QStringLiteral("The claim notification")))
        return;
    QString reference;
    if (isNew) {
        MembersApi* m = w.get<MembersApi>();
        // The insert goes to the member open now; the number remembered earlier serves only
        // without the member window.
        notiMember = m ? m->currentMember() : notiMember;
        // lastInsertId belongs to the connection's latest insert, so it is read inside the save,
        // right after its own row.
        reference = db::inSave(w.db(), [&] {
            w.db().exec(QStringLiteral("insert into claimnotify (BranchClaim, DateDeath, LidNo, Deceased, CauseDeath, Relation, CheckList, Notes, "
                                       "Accepted, PersonReport, Claimant, `User`, branch, telrep, telclaim, datedone, claimtype) "
                                       "values (?, ?, ?, ?, ?, '0', ?, ?, ?, ?, ?, ?, ?, ?, ?, current_timestamp, ?)"),
                        {BClaimNr->text(), DateDeath->date(), notiMember, DecName->text(), Cause->currentText(), list, DeathNote->toPlainText(),
                         accepted, Reporting->text(), Claimant->text(), s.UserName, Branch->currentText(), Edit233->text(), Edit234->text(), type});
            return QString::number(w.db().lastInsertId());
        });
    } else {
        // There is nothing to compare against, as after a chosen notification was found to be
        // gone.
        if (!memory_.filled) {
            ErrorMess->setText(funerals::edit::noneOpen(QStringLiteral("claim notification")));
            return;
        }
        const edits::Values now = entered();
        // A save that comes to write nothing (no change, a clash, the row gone) keeps no key.
        const edits::Saved r = held::inSaveIfWritten(
            w.db(),
            [&] {
                const edits::Saved out = edits::write(w.db(), notificationRow(), currnoti, now, memory_);
                // Who authorised, and when, only with a number that went in.
                const db::NotAnEditor stamp(db::noteditor::Stamp);
                // The stamp depends on what was written, not on what was typed: a number that did
                // not go in must not record this user as its authoriser.
                if (out.written.contains(QStringLiteral("authnr")))
                    w.db().exec(QStringLiteral("update claimnotify set authby = ?, authdate = current_timestamp where tranid = ?"),
                                {s.UserName, currnoti});
                return out;
            },
            [](const edits::Saved& out) { return !out.written.isEmpty(); });
        // False leaves the panel open, with the copies below still at their old values.
        if (!funerals::edit::settle(r, memory_, now, QStringLiteral("Claim notification %1").arg(currnoti), QStringLiteral("Save"), ErrorMess))
            return;
        reference = currnoti;
        // From now on these are the values on file, and the next save compares against them.
        acceptedOnFile_ = accepted;
        if (authChanged) Edit638->setText(Edit636->text());
    }
    static const QStringList slipBranches = {QStringLiteral("Borelo"), QStringLiteral("Castry"), QStringLiteral("Davelo"),
                                             QStringLiteral("Fenmar"), QStringLiteral("Gorvik"), QStringLiteral("Head Office")};
    // The row is already saved here, so a failure in this block is reported as a list not read
    // again, not as a failed save.
    w.afterSave(QStringLiteral("Notification %1 is saved, but the list was not read again").arg(reference), [&] {
        // A new notification goes on to the slip at every branch, a changed one only at the
        // branches listed; elsewhere the panel is opened afresh.
        if (!isNew && !slipBranches.contains(s.UserBranch)) {
            ClaimNotification1Click();
            return;
        }
        // A hidden Edit636 means the claim is not a cash claim, and the slip is printed; with the
        // field shown it is printed only when a number stands in it.
        if (Edit636->isHidden() || !Edit636->text().isEmpty()) printSlip(reference, notiMember);
        w.closePanel(this);
        if (auto* list = w.built<ClaimNotif>(); list && !list->isHidden()) ClaimNotification1Click();
    });
}

// Takes the number and the member from the caller but the rest from the widgets, so it has to run
// before the panel is closed or cleared. False means that not every copy was taken by the printer;
// the notification stays saved.
bool ClaimNot::printSlip(const QString& reference, const QString& member) {
    Session& s = w.session;
    claimnot::Ticks t{};
    for (size_t i = 0; i < boxes.size(); ++i) t[i] = boxes[i]->isChecked();
    claimnot::Slip slip;
    slip.header1 = s.RecTline1;
    slip.header2 = s.RecTLine2;
    slip.header3 = s.RecTLine3;
    slip.user = s.UserName;
    slip.reference = reference;
    slip.member = member;
    slip.deceased = DecName->text();
    slip.claimType = ClaimType->currentText();
    slip.reporting = Reporting->text();
    slip.claimant = Claimant->text();
    slip.dateOfDeath = DateDeath->date();
    slip.now = sysinfo::now();
    slip.outstanding = claimnot::outstanding(t, slip.claimType, Cause->currentText());
    const auto lines = claimnot::slipLines(slip);
    // The printer of the login, not the receipt or the report printer.
    QString atLogin = print::printerAt(s.iniprint);
    if (atLogin.isEmpty()) atLogin = print::currentPrinter();
    // Each copy is a job of its own. The first failure ends the loop, so the operator gets one
    // message and not two.
    for (int copy = 0; copy < 2; ++copy) {
        QString why;
        auto job = printing::startJob(s, atLogin, QStringLiteral("Claim Notification"), &why);
        if (!job) {
            dialogs::current().message(QStringLiteral("Notification %1 is saved, but its slip was not printed: %2").arg(reference, why));
            return false;
        }
        for (const auto& [n, text] : lines) {
            print::Font f;
            f.size = (n == 1 || n == 3 || n == 5) ? 22 : 10;
            job->setFont(f);
            job->text(10, n * s.PrintSpaceRec + 10, text);
        }
        if (!job->finish()) {
            dialogs::current().message(QStringLiteral("Notification %1 is saved, but the printer did not take its slip.").arg(reference));
            return false;
        }
    }
    return true;
}

void ClaimNot::CloseNotClick() {
    w.session.touch();
    w.closePanel(this);
}

// --- the list ---------------------------------------------------------------

ClaimNotif::ClaimNotif(Shell& shell, ClaimNot& panel) : QFrame(shell.client), w(shell), panel_(panel) {
    ui::initPanel(this, "claimnotif", 10, 10, 777, 477);
    ui::title(this, nullptr, QStringLiteral("Claim Notification"), 10, 8);
    // Eight columns, which have to agree with the widths here and with the headings and fields in
    // fill().
    St6 = new ui::StringGrid(this, "St6", 8, 2);
    St6->setGeometry(8, 36, 760, 390);
    const int widths[8] = {43, 64, 80, 70, 106, 154, 95, 127};   // "Branch Claim" whole
    for (int c = 0; c < 8; ++c) St6->setColWidth(c, widths[c]);
    CheckBox521 = ui::check(this, "CheckBox521", QStringLiteral("Show All"), 10, 444, 100);
    CloseClNote = ui::button(this, "CloseClNote", QStringLiteral("Close"), 690, 440);
    auto run = [this](const char* name, void (ClaimNotif::*h)()) { return [this, name, h] { w.guard(name, [this, h] { (this->*h)(); }); }; };
    connect(CheckBox521, &QCheckBox::clicked, this, run("CheckBox521Click", &ClaimNotif::CheckBox521Click));
    ui::onClick(CloseClNote, run("CloseClNoteClick", &ClaimNotif::CloseClNoteClick));
    St6->onSelectCell([this](int col, int row) { w.guard("St6SelectCell", [&] { St6SelectCell(col, row); }); });
    hide();
}

// Runs before Qt deletes the frame's children, so the grid goes while its frame still exists.
ClaimNotif::~ClaimNotif() { delete St6; }

// Serves both views with one column list: everything, or only the rows whose Accepted is "0".
// Headings and fields go by position, so they have to change together.
void ClaimNotif::fill(bool all, int minRows) {
    w.openPanel(this);
    raise();
    St6->setHeadings({QStringLiteral("Ref"), QStringLiteral("Member"), QStringLiteral("Branch Claim"), QStringLiteral("Date Death"),
                      QStringLiteral("Cause Death"), QStringLiteral("Deceased"), QStringLiteral("Operator"), QStringLiteral("Date Done")});
    St6->fill(w.db(),
              all ? QStringLiteral("select * from claimnotify order by LidNo, tranid")
                  : QStringLiteral("select * from claimnotify where Accepted = '0' order by LidNo, tranid"),
              {},
              {ui::text(QStringLiteral("tranid")), ui::text(QStringLiteral("LidNo")), ui::text(QStringLiteral("BranchClaim")),
               ui::date(QStringLiteral("DateDeath")), ui::text(QStringLiteral("CauseDeath")), ui::text(QStringLiteral("Deceased")),
               ui::text(QStringLiteral("User")), ui::dateTime(QStringLiteral("datedone"))},
              minRows);
}

void ClaimNotif::open() {
    w.session.touch();
    fill(false, 2);
}

void ClaimNotif::CheckBox521Click() {
    w.session.touch();
    fill(CheckBox521->isChecked(), 12);
}

// The panel opens on any selected cell; a row whose first cell is empty leaves its contents as
// they were.
void ClaimNotif::St6SelectCell(int, int row) {
    w.session.touch();
    shows::enabled(panel_.Edit636, w.session, kAuthCash);
    w.openPanel(&panel_);
    panel_.raise();
    panel_.Branch->setFixedWidth(140);
    const QString ref = St6->cell(0, row);
    if (!ref.isEmpty()) {
        // Read again by tranid, since the grid holds only eight columns and may be older than the
        // row on file.
        const db::Result r = w.db().query(QStringLiteral("select * from claimnotify where tranid = ?"), {ref});
        if (!r.empty()) {
            panel_.load(r.first());
            // Set after load(), which fills the box but does not decide who may use it.
            shows::enabled(panel_.Accepted, w.session, kAccept);
            shows::enabled(panel_.SaveNot, w.session, kAccept);
        }
    }
}

void ClaimNotif::CloseClNoteClick() {
    w.session.touch();
    w.closePanel(this);
}
