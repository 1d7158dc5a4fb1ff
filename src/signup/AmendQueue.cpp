/*
 * Puts the requested policy changes on two panels: a list narrowed by status and a second filter,
 * and the detail of one request with its three votes, notes and contact step. A click in the list
 * passes the ID of its row to showRequest, which reads the request afresh and sets the vote and
 * contact buttons from it. The vote and contact handlers end by loading the request again, so the
 * panel follows the database and not the click. CChange, code_, older_ and notes_ are set during
 * that load and used by the later handlers, so a request has to be shown before they run. The
 * reading and writing of requests goes through the amend functions.
 */
#include "signup/AmendQueue.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QPlainTextEdit>

#include "members/Api.h"
#include "platform/db/Db.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/sysinfo/SysInfo.h"
#include "platform/ui/Ui.h"
#include "shell/Allow.h"
#include "shell/Shell.h"
#include "signup/AmendRules.h"
#include "signup/AmendStore.h"

namespace {

// Vote n uses entry n - 1. The third right also governs the contact step, so a change to entry 2
// affects both.
constexpr allow::Right kVotes[3] = {{116, "Pol Change Vote1"}, {117, "Pol Change Vote2"}, {118, "Pol Change Vote3"}};
// The grid is built with one row more than this, 13, to leave room for the headings.
constexpr int kDataRows = 12;
// Captions, values and both address columns step down by 22 from here, so row i lies at 96 + i *
// 22 and the date line, after seven rows, at 96 + 154 = 250.
constexpr int kRowTop = 96;   // the detail's first row

// A vote counts as cast when its voter is written.
bool cast(const db::Row& r, int n) { return !r.str(QStringLiteral("vote%1").arg(n)).isEmpty(); }

QString whenText(const QDateTime& t) { return ui::shortDate(t.date()) + QLatin1Char(' ') + t.time().toString(QStringLiteral("HH:mm:ss")); }

}  // namespace

// --- the queue ---

AmendQueuePanel::AmendQueuePanel(Shell& shell) : QFrame(shell.client), w(shell) {
    ui::initPanel(this, "HeadChange", 4, 8, 787, 495);
    hide();
    ui::title(this, "", QStringLiteral("Requested Policy Changes"), 16, 8, 12);
    CheckBox7 = ui::check(this, "CheckBox7", QStringLiteral("Waiting"), 16, 44, 90);
    CheckBox8 = ui::check(this, "CheckBox8", QStringLiteral("Accepted"), 110, 44, 90);
    CheckBox9 = ui::check(this, "CheckBox9", QStringLiteral("Rejected"), 204, 44, 90);
    ComboBox263 = ui::combo(this, "ComboBox263", 310, 42, 200, 21, false);
    ComboBox263->addItems({QStringLiteral("All"), QStringLiteral("Debit Order Waiting List"), QStringLiteral("Stop Order Waiting Lists"),
                           QStringLiteral("First Vote Not Done"), QStringLiteral("Second Vote Not Done"), QStringLiteral("Third Vote Not Done")});
    // Nothing is chosen at first, so currentText() is empty and fill() passes that on until the
    // operator picks an entry. "All" is a choice of its own.
    ComboBox263->setCurrentIndex(-1);
    Button49 = ui::button(this, "Button49", QStringLiteral("Refresh"), 530, 40);
    Button48 = ui::button(this, "Button48", QStringLiteral("Close"), 700, 460);
    Changes = std::make_unique<ui::StringGrid>(this, "Changes", 8, kDataRows + 1);
    Changes->setGeometry(16, 76, 755, 374);
    const int widths[] = {64, 105, 83, 100, 98, 80, 64, 64};
    for (int c = 0; c < 8; ++c) Changes->setColWidth(c, widths[c]);
    RejectedBy = ui::label(this, "RejectedBy", QStringLiteral("Rejected By"), 16, 458);
    RejectedByValue = ui::label(this, "RejectedByValue", QString(), 100, 458, 150, 18);
    RejectReason = ui::label(this, "RejectReason", QStringLiteral("Rejection Reason"), 260, 458);
    RejectReasonValue = ui::label(this, "RejectReasonValue", QString(), 370, 458, 300, 18);
    // Hidden at first, since the list opens on Waiting. CheckBoxClick shows the four when Rejected
    // is ticked and hides them when another box is.
    for (QLabel* l : {RejectedBy, RejectedByValue, RejectReason, RejectReasonValue}) l->hide();

    ui::onClick(Button49, [this] { Button49Click(); });
    ui::onClick(Button48, [this] { Button48Click(); });
    // activated fires only on a choice by the user, and also when the same entry is picked again.
    // Setting the index in code does not reload the list.
    connect(ComboBox263, &QComboBox::activated, this, [this] { ComboBox263Change(); });
    // clicked, unlike toggled, is not emitted by setChecked(). That lets CheckBoxClick and fill()
    // change the boxes without setting off another reload.
    for (QCheckBox* b : {CheckBox7, CheckBox8, CheckBox9}) connect(b, &QCheckBox::clicked, this, [this, b] { CheckBoxClick(b); });
    Changes->onSelectCell([this](int c, int r) { ChangesSelectCell(c, r); });
}

// Defined here, where ui::StringGrid is a complete type, because destroying the grid's owning
// pointer needs that.
AmendQueuePanel::~AmendQueuePanel() = default;

// The one way the list is loaded: the menu entry, Refresh, the filter and the status boxes all end
// here. It reads the filters from the controls, so they must be set before the call.
void AmendQueuePanel::fill() {
    // The detail is hidden first, or it could stay up for a request that the new list no longer
    // holds.
    if (auto* d = w.get<AmendDetailPanel>()) d->hide();
    // With no box ticked the list falls back to Waiting, so the box and the status sent to the
    // query agree.
    if (!CheckBox7->isChecked() && !CheckBox8->isChecked() && !CheckBox9->isChecked()) CheckBox7->setChecked(true);
    ui::StringGrid& g = *Changes;
    g.setHeadings({QStringLiteral("Member Nr"), QStringLiteral("Change Type"), QStringLiteral("Change Date"), QStringLiteral("Value 1"),
                   QStringLiteral("Value 2"), QStringLiteral("Operator"), QString(), QStringLiteral("ID")});
    g.fill(g.block(), kDataRows + 1);
    w.openPanel(this);
    // CheckBoxClick leaves at most one box ticked, so the order of these tests decides nothing as
    // long as that rule holds.
    const QString status = CheckBox8->isChecked() ? QStringLiteral("Accepted") : CheckBox9->isChecked() ? QStringLiteral("Rejected")
                                                                                                        : QStringLiteral("Waiting");
    // The same changetype number is named from a different table on the older form. Ask olderForm
    // before giving any code a meaning.
    auto changeType = [](const db::Row& r) {
        const int code = int(r.toInt(u"changetype"));
        return amend::olderForm(r) ? amend::olderName(code) : amend::queueName(code);
    };
    // The columns go by position and must match the headings above. The request's tranid has to
    // stay in column 7, where ChangesSelectCell looks for it.
    g.fill(amend::queue(w.db(), status, ComboBox263->currentText()),
           {ui::text(QStringLiteral("lidno")), ui::computed(changeType), ui::date(QStringLiteral("changedate1")), ui::text(QStringLiteral("cv1")),
            ui::text(QStringLiteral("cv2")), ui::text(QStringLiteral("operator")), ui::blank(), ui::text(QStringLiteral("tranid"))},
           kDataRows + 1);
}

void AmendQueuePanel::PolicyChanges1Click() { w.guard(__PRETTY_FUNCTION__, [&] { fill(); }); }
void AmendQueuePanel::Button49Click() { w.guard(__PRETTY_FUNCTION__, [&] { fill(); }); }
void AmendQueuePanel::ComboBox263Change() { w.guard(__PRETTY_FUNCTION__, [&] { fill(); }); }

// Makes the three boxes exclude each other, though the ticked one can still be cleared. Clearing
// it returns early and leaves the list as it is; ticking Rejected while Waiting is on clears
// Waiting, shows the rejection labels and reloads.
void AmendQueuePanel::CheckBoxClick(QCheckBox* box) {
    w.session.touch();
    if (!box->isChecked()) return;
    for (QCheckBox* b : {CheckBox7, CheckBox8, CheckBox9})
        if (b != box) b->setChecked(false);
    const bool rejected = box == CheckBox9;
    for (QLabel* l : {RejectedBy, RejectedByValue, RejectReason, RejectReasonValue}) l->setVisible(rejected);
    RejectedByValue->clear();
    RejectReasonValue->clear();
    w.guard(__PRETTY_FUNCTION__, [&] { fill(); });
}

void AmendQueuePanel::Button48Click() {
    w.session.touch();
    w.closePanel(this);
}

void AmendQueuePanel::ChangesSelectCell(int, int row) {
    w.session.touch();
    // The column clicked does not matter. A row without an ID, such as an unused one below the
    // data, opens nothing.
    const QString id = Changes->cell(7, row);
    if (id.isEmpty()) return;
    w.guard(__PRETTY_FUNCTION__, [&] {
        if (auto* d = w.get<AmendDetailPanel>()) d->showRequest(id.toLongLong());
    });
}

// --- one request ---

AmendDetailPanel::AmendDetailPanel(Shell& shell) : QFrame(shell.client), w(shell) {
    ui::initPanel(this, "DepenChange", 4, 8, 787, 495);
    QFrame::hide();
    ui::title(this, "", QStringLiteral("Member Request Policy Change"), 16, 8, 12);
    ui::label(this, "", QStringLiteral("Change requested :"), 16, 34);
    ChangeHeading = ui::title(this, "ChangeHeading", QString(), 130, 34, 9);
    MemberNr = ui::captionLeft(this, QStringLiteral("Member Nr :"), ui::label(this, "MemberNr", QString(), 90, 54, 80, 18));
    MemberName = ui::label(this, "MemberName", QString(), 180, 54, 290, 18);
    MemberId = ui::captionLeft(this, QStringLiteral("Id Nr"), ui::label(this, "MemberId", QString(), 520, 54, 120, 18));
    for (int i = 0; i < 7; ++i) {
        const int y = kRowTop + i * 22;
        // The Latin-1 bytes of the name are a temporary that lives only to the end of this
        // statement, so the pointer is good for the call and no longer. The same holds for the
        // numbered names below.
        rowCaption[size_t(i)] = ui::label(this, QStringLiteral("RowCaption%1").arg(i + 1).toLatin1().constData(), QString(), 16, y, 180, 18);
        rowValue[size_t(i)] = ui::label(this, QStringLiteral("RowValue%1").arg(i + 1).toLatin1().constData(), QString(), 200, y, 250, 18);
    }
    DateCaption = ui::label(this, "DateCaption", QString(), 16, kRowTop + 7 * 22, 180, 18);
    ChangeDate = ui::dateEdit(this, "ChangeDate", 200, kRowTop - 2 + 7 * 22, 110);
    ChangeDate->setReadOnly(true);
    ui::label(this, "", QStringLiteral("Current"), 560, 76);
    ui::label(this, "", QStringLiteral("Supplied"), 680, 76);
    // This order is shared by now[] and given[] in showRequest and by the values contactStep hands
    // over. Index 6 is the cell number in each, so a reordering must be made in all four places.
    const QString captions[] = {QStringLiteral("Address 1"), QStringLiteral("Address 2"), QStringLiteral("Address 3"), QStringLiteral("Address 4"),
                                QStringLiteral("Tel H"),     QStringLiteral("Tel W"),     QStringLiteral("Cell")};
    for (int i = 0; i < 7; ++i) {
        const int y = kRowTop + i * 22;
        // The Current fields can be edited, and what stands in them at the click is what the
        // contact step sends. The Supplied column is for reading only.
        current[size_t(i)] = ui::captionLeft(this, captions[i], ui::edit(this, QStringLiteral("Current%1").arg(i + 1).toLatin1().constData(), 560, y, 110));
        supplied[size_t(i)] = ui::label(this, QStringLiteral("Supplied%1").arg(i + 1).toLatin1().constData(), QString(), 680, y + 2, 100, 18);
    }
    CurrentPayment = ui::label(this, "CurrentPayment", QString(), 490, 254, 290, 18);
    ExtraPolicies = ui::label(this, "ExtraPolicies", QString(), 490, 274, 290, 18);
    UserLine = ui::label(this, "UserLine", QString(), 16, 278, 460, 18);
    Comments = ui::make<QPlainTextEdit>(this, "Comments");
    Comments->setGeometry(16, 298, 755, 70);
    DetailMessage = ui::label(this, "DetailMessage", QString(), 16, 372, 755, 18);
    ui::setRed(DetailMessage, true);
    // Row i holds the accept and reject button numbers of vote i + 1, so vote 2 has Button540 and
    // Button541.
    const int buttons[3][2] = {{538, 539}, {540, 541}, {542, 543}};
    for (int i = 0; i < 3; ++i) {
        // The vote lines start at 394, 419 and 444, which leaves the row at 468 free for the
        // contact step.
        const int y = 394 + i * 25;
        ui::label(this, "", QStringLiteral("Vote %1").arg(i + 1), 16, y + 3);
        voteResult[size_t(i)] = ui::label(this, QStringLiteral("Vote%1Result").arg(i + 1).toLatin1().constData(), QString(), 70, y + 3, 220, 18);
        voteDate[size_t(i)] = ui::label(this, QStringLiteral("Vote%1Date").arg(i + 1).toLatin1().constData(), QString(), 295, y + 3, 150, 18);
        // Lies on the same spot as the vote's date. showRequest makes just one of the two visible:
        // the reason if there is one, otherwise the date.
        voteWhy[size_t(i)] = ui::label(this, QStringLiteral("Vote%1Why").arg(i + 1).toLatin1().constData(), QString(), 295, y + 3, 150, 18);
        ui::setRed(voteWhy[size_t(i)]);
        voteWhy[size_t(i)]->hide();
        voteRef[size_t(i)] = ui::edit(this, QStringLiteral("Vote%1Ref").arg(i + 1).toLatin1().constData(), 450, y, 60);
        voteRef[size_t(i)]->setEnabled(false);
        accept[size_t(i)] = ui::button(this, QStringLiteral("Button%1").arg(buttons[i][0]).toLatin1().constData(), QStringLiteral("Accept"), 520, y, 70, 23);
        reject[size_t(i)] = ui::button(this, QStringLiteral("Button%1").arg(buttons[i][1]).toLatin1().constData(), QStringLiteral("Reject"), 595, y, 70, 23);
        // i is captured by value because the loop variable is gone by the time of a click. The
        // vote number passed on counts from 1.
        ui::onClick(accept[size_t(i)], [this, i] { vote(i + 1, true); });
        ui::onClick(reject[size_t(i)], [this, i] { vote(i + 1, false); });
    }
    ui::label(this, "", QStringLiteral("Contact details"), 16, 472);
    ContactLine = ui::label(this, "ContactLine", QString(), 120, 472, 250, 18);
    Button536 = ui::button(this, "Button536", QStringLiteral("Update "), 380, 468, 70, 23);
    Button537 = ui::button(this, "Button537", QStringLiteral("Reject"), 455, 468, 70, 23);
    Button544 = ui::button(this, "Button544", QStringLiteral("Save"), 620, 468, 70, 23);
    CloseDepen = ui::button(this, "CloseDepen", QStringLiteral("Close"), 700, 468, 70, 23);
    ui::onClick(Button536, [this] { Button536Click(); });
    ui::onClick(Button537, [this] { Button537Click(); });
    ui::onClick(Button544, [this] { Button544Click(); });
    ui::onClick(CloseDepen, [this] { CloseDepenClick(); });
}

// Rebuilds the panel from the stored request. If the request is not found it returns false before
// touching anything, so the fields and the state of the request shown before remain.
bool AmendDetailPanel::showRequest(qlonglong tranid) {
    const auto found = amend::request(w.db(), tranid);
    if (found.empty()) return false;
    // Refers into found, which must therefore live until the end of the method.
    const db::Row& r = found.front();
    CChange = QString::number(tranid);
    cbranch = r.str(u"branch");
    code_ = int(r.toInt(u"changetype"));
    older_ = amend::olderForm(r);
    // Clears the last message, so a caller with something to report must write it after this
    // method returns, as vote and contactStep do.
    ui::tell(DetailMessage, QString(), false);
    // Only a vote already cast fills its reference further down; without this the others would
    // keep the text of the previous request.
    for (QLineEdit* e : voteRef) e->clear();

    const amend::Detail d = amend::detail(r);
    ChangeHeading->setText(d.heading);
    ChangeHeading->adjustSize();
    // The value ends at 450 in both layouts: 200 + 250 normally, 300 + 150 beside a long caption.
    for (size_t i = 0; i < 7; ++i) {
        rowCaption[i]->setText(d.rows[i].caption);
        rowValue[i]->setText(d.rows[i].value);
        // A long caption (a main member change) puts its value further right.
        rowValue[i]->setGeometry(i == 0 && d.wideCaption ? 300 : 200, rowValue[i]->y(), i == 0 && d.wideCaption ? 150 : 250, 18);
        ui::fitLabel(rowCaption[i]);
    }
    DateCaption->setText(d.dateCaption);
    // QDateEdit ignores an invalid date and would go on showing the previous request's, so the
    // minimum date is set instead.
    ChangeDate->setDate(d.date.isValid() ? d.date : ChangeDate->minimumDate());

    const QString lidno = r.str(u"lidno");
    const qlonglong policy = r.toInt(u"poltranid");
    // A request that names its policy gets exactly that row. With a poltranid of 0 the member
    // number decides, and the lowest tranid wins if several rows carry it.
    const auto members = policy ? w.db().query(QStringLiteral("select * from lededata where tranid = ?"), {policy})
                                : w.db().query(QStringLiteral("select * from lededata where lidno = ? order by tranid limit 1"), {lidno});
    CurrentPayment->clear();
    ExtraPolicies->clear();
    // Emptied before the member is looked up, so that a member who is not found does not leave
    // another's details on the panel.
    for (QLineEdit* e : current) e->clear();
    MemberNr->setText(lidno);
    MemberName->clear();
    MemberId->clear();
    if (!members.empty()) {
        const db::Row& m = members.first();
        MemberName->setText(m.str(u"shortname") + QLatin1Char(' ') + m.str(u"ini") + QLatin1Char(' ') + m.str(u"sur"));
        MemberId->setText(m.str(u"idno"));
        // The cell number comes from the column opmaak, despite its name.
        const QString now[] = {m.str(u"pobox"), m.str(u"street"), m.str(u"city"), m.str(u"zip"), m.str(u"telh"), m.str(u"telw"), m.str(u"opmaak")};
        for (size_t i = 0; i < 7; ++i) current[i]->setText(now[i]);
        if (code_ >= 6 && code_ <= 10 && !older_) CurrentPayment->setText(amend::currentPayment(int(m.toInt(u"betmet"))));
    }
    // Codes 6 to 10 count only on the newer form, as the older one numbers its changes
    // differently. The lookup goes by member number, so it works even when no member row was
    // found.
    if (code_ >= 6 && code_ <= 10 && !older_) {
        const auto extra = w.db().query(QStringLiteral("select * from extrapol where mainpol = ? order by tranid limit 1"), {lidno});
        // The line appears only if the first slot holds exactly eight characters. All seven slots
        // are then joined, the empty ones included.
        if (!extra.empty() && extra.first().str(u"secpol1").size() == 8) {
            QStringList slots;
            for (int i = 1; i <= 7; ++i) slots << extra.first().str(QStringLiteral("secpol%1").arg(i));
            ExtraPolicies->setText(QStringLiteral("Extra Policies : ") + slots.join(QLatin1Char(' ')));
        }
    }
    const QString given[] = {r.str(u"pa1"), r.str(u"pa2"), r.str(u"pa3"), r.str(u"pa4"), r.str(u"telh"), r.str(u"telw"), r.str(u"telc")};
    for (size_t i = 0; i < 7; ++i) supplied[i]->setText(given[i]);
    const QDateTime requested = r.dateTime(u"datemod");
    UserLine->setText(QStringLiteral("User : ") + r.str(u"operator") + QLatin1Char(' ') + whenText(requested));
    Comments->setPlainText(r.str(u"notes"));
    // Takes the notes both as stored and as the editor returns them, because the two can differ
    // without any typing: a "\r\n" comes back from the editor as "\n".
    notes_.fill(amend::notesValues(r.str(u"notes")), amend::notesValues(Comments->toPlainText()));

    // A vote is offered while it is open, to an operator with its right (the
    // users row as it stands) who cast no earlier vote.
    const Session& s = w.session;
    const bool waiting = r.str(u"status") == QLatin1String("Waiting");
    // Each vote falls into one of three cases: cast, next in turn, or not yet reached. Vote 2
    // follows vote 1 whatever its result, but vote 3 also needs vote 2 to be "Accept". With vote 1
    // "Reject" and vote 2 open, the second line is offered; once vote 2 is "Reject", the third
    // stays blank.
    for (int n = 1; n <= 3; ++n) {
        const size_t i = size_t(n - 1);
        bool open = false;
        QString why;
        if (cast(r, n)) {
            voteResult[i]->setText(r.str(QStringLiteral("vote%1res").arg(n)) + QLatin1Char(' ') + r.str(QStringLiteral("vote%1").arg(n)));
            voteDate[i]->setText(whenText(r.dateTime(QStringLiteral("vote%1date").arg(n))));
            voteRef[i]->setText(r.str(QStringLiteral("vote%1ref").arg(n)));
        } else if (n == 1 || (cast(r, n - 1) && (n != 3 || r.str(u"vote2res") == QLatin1String("Accept")))) {
            voteResult[i]->setText(QStringLiteral("Accept / Reject Now ?"));
            voteDate[i]->clear();
            bool earlier = false;
            // For vote 3 this looks at votes 1 and 2; for vote 1 the loop does not run. The voter
            // is matched by user code and name.
            for (int k = 1; k < n; ++k) earlier = earlier || amend::castBy(r, k, s.UserCode, s.UserName);
            // The first reason that applies is the one shown. allow::right returns an empty text
            // when the right is held, so text means refusal here.
            why = !waiting                   ? QStringLiteral("The request is not waiting")
                  : !allow::right(s, kVotes[i]).isEmpty() ? QStringLiteral("You have no voting right")
                  : earlier                  ? QStringLiteral("You voted already")
                                             : QString();
            open = why.isEmpty();
        } else {
            voteResult[i]->clear();
            voteDate[i]->clear();
        }
        accept[i]->setEnabled(open);
        reject[i]->setEnabled(open);
        voteWhy[i]->setText(why);
        voteWhy[i]->setVisible(!why.isEmpty());
        voteDate[i]->setVisible(why.isEmpty());
    }
    // The contact step comes due once vote 3 is "Accept" and is done when addup is filled. It does
    // not look at the waiting status, and it needs the right of the third vote.
    const bool stepDone = !r.str(u"addup").isEmpty();
    const bool stepDue = !stepDone && r.str(u"vote3res") == QLatin1String("Accept");
    const bool stepOpen = stepDue && allow::right(s, kVotes[2]).isEmpty();
    ContactLine->setText(stepDone                ? r.str(u"addup") + QLatin1Char(' ') + r.str(u"addupres")
                         : stepDue && !stepOpen ? QStringLiteral("You have no voting right")
                                                : QString());
    Button536->setEnabled(stepOpen);
    Button537->setEnabled(stepOpen);
    w.openPanel(this);
    return true;
}

void AmendDetailPanel::vote(int n, bool accepted) {
    // Counts every character, blanks included: five are refused, six pass. It applies to accepting
    // and rejecting alike.
    if (Comments->toPlainText().size() < 6) {
        DetailMessage->setText(amend::refusalText(amend::Refusal::ShortComment));
        Comments->setFocus();
        return;
    }
    w.guard(__PRETTY_FUNCTION__, [&] {
        // The right is asked again at the click, since the button was enabled by what held when
        // the request was loaded.
        if (!allow::may(QStringLiteral("cast vote %1").arg(n), {allow::right(w.session, kVotes[n - 1])}, DetailMessage)) return;
        const qlonglong id = CChange.toLongLong();
        const amend::VoteResult res = amend::castVote(w.db(), w.session, id, n, accepted, Comments->toPlainText());
        const QString lidno = MemberNr->text();
        // Loaded again even after a refusal, because the request may have moved on since it was
        // shown. It has to come before the refusal text, which it would otherwise wipe.
        showRequest(id);
        if (res.refusal != amend::Refusal::None) {
            DetailMessage->setText((QStringList{amend::refusalText(res.refusal)} + res.notes).join(QLatin1Char(' ')));
            return;
        }
        if (w.db().savedAfterLostAnswer())
            dialogs::message(db::savedAfterLostAnswer(QStringLiteral("Vote %1 (%2) on request %3%4")
                                                          .arg(n)
                                                          .arg(accepted ? QStringLiteral("Accept") : QStringLiteral("Reject"))
                                                          .arg(id)
                                                          .arg(res.applied ? QStringLiteral(", with the change it applies,") : QString())));
        // A letter follows only a vote that applied its change, on the newer form, and not for
        // codes 14, 17, 18 and 23. An accepted first vote that applies nothing leaves the member
        // panel alone.
        if (res.applied && !older_ && code_ != 14 && code_ != 17 && code_ != 18 && code_ != 23) prepareLetter(lidno);
        if (!res.notes.isEmpty()) dialogs::message(res.notes.join(QLatin1Char('\n')));
    });
}

// The member open on the member panel with the amendment letter marked, behind this panel.
void AmendDetailPanel::prepareLetter(const QString& lidno) {
    MembersApi* m = w.get<MembersApi>();
    if (!m) return;
    m->showPanel();
    // A member already open is reopened and not left standing, since the vote has just applied a
    // change to that member's policy.
    if (m->currentMember() == lidno) m->reopen();
    else m->openMember(lidno);
    m->markAmendmentLetter(CChange);
    // Showing the member panel may have put it in front; this brings the request back on top.
    raise();
}

// Serves both Update and Reject, and hands over the seven Current values either way; the flag
// tells amend::contactStep which was pressed.
void AmendDetailPanel::contactStep(bool update) {
    w.guard(__PRETTY_FUNCTION__, [&] {
        if (!allow::may(QStringLiteral("take the contact step"), {allow::right(w.session, kVotes[2])}, DetailMessage)) return;
        std::array<QString, 7> values;
        for (size_t i = 0; i < 7; ++i) values[i] = current[i]->text();
        const qlonglong id = CChange.toLongLong();
        const bool done = amend::contactStep(w.db(), w.session, id, update, values);
        showRequest(id);
        // A false result means the step was taken before this click. The message follows the
        // reload, which by then shows the recorded outcome.
        if (!done) DetailMessage->setText(QStringLiteral("The contact details of this request were dealt with already."));
    });
}

void AmendDetailPanel::Button536Click() { contactStep(true); }
void AmendDetailPanel::Button537Click() { contactStep(false); }

void AmendDetailPanel::Button544Click() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        const qlonglong id = CChange.toLongLong();
        const QString notes = Comments->toPlainText();
        // Saves against the baseline in notes_, so that a change by someone else is noticed. If
        // the notes read "abc" on loading and another operator has since stored "abd", the result
        // is Changed and this text is not written.
        const edits::Saved r = amend::saveNotes(w.db(), id, notes, notes_);
        switch (r.kind) {
        case edits::Saved::Gone:
            ui::tell(DetailMessage, QStringLiteral("Request %1 is no longer on file: the notes were not saved.").arg(id), false);
            return;
        case edits::Saved::Changed:
            // Records that the operator has been told of this conflict, which is what lets a
            // second press of Save go through as the message promises.
            notes_.told(r.conflict);
            dialogs::message(r.conflict.text(QStringLiteral("Request %1").arg(id), Button544->text()));
            ui::tell(DetailMessage, QStringLiteral("Not saved: the notes were changed by someone else meanwhile. Press Save again to save yours over them."),
                     false);
            return;
        case edits::Saved::Unchanged:
            ui::tell(DetailMessage, QStringLiteral("Nothing was changed: the notes are as they were."), true);
            return;
        case edits::Saved::Written: break;
        }
        // Reached only after Written, as the other results return. The baseline moves to the text
        // just stored, so the next Save is not compared with the notes from the loading.
        notes_.saved(amend::notesValues(notes), r.now);
        ui::tell(DetailMessage, QStringLiteral("The notes of request %1 are saved.").arg(id), true);
    });
}

void AmendDetailPanel::CloseDepenClick() {
    w.session.touch();
    w.closePanel(this);
}
