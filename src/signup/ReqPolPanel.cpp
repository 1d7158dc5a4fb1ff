/*
 * Builds the request panel that lies over the member screen and carries a change request from
 * choice to printed slip. ReqChangeClick opens it for the policy now shown and lists the kinds its
 * status allows; picking one runs ChangesPolChange, which resets that kind's form and shows it
 * alone. The unpaid kinds end in request(), which stores through reqpol::submit and then prints.
 * Re-join and policy type change share two steps, priceClick and then receiptClick, and the price
 * found by the first is kept in a member for the second. The open policy is asked for again at
 * each step rather than kept here.
 */
#include "signup/ReqPolPanel.h"

#include <QtGui/QRegularExpressionValidator>
#include <algorithm>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include "members/Api.h"
#include "platform/db/Db.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/sysinfo/SysInfo.h"
#include "platform/ui/Ui.h"
#include "shell/Shell.h"
#include "signup/ReqPol.h"

namespace {

// These texts are both the entries put in ChangesPol and the keys ChangesPolChange compares the
// picked text with. Both sides must go on using the constants, or a picked entry would match no
// branch and open nothing.
const QString kRejoinChoice = QStringLiteral("Policy Status to RE-JOIN");
const QString kPolicyTypeChoice = QStringLiteral("Change Policy Type");
const QString kDependantsChoice = QStringLiteral("Add / Remove Dependants");
const QString kTelChoice = QStringLiteral("Telephone Number Change");
const QString kAddressChoice = QStringLiteral("Address Change");
const QString kNameChoice = QStringLiteral("Member Name / Id Nr.");

// Makes numbered object names: stem "ReqDepIni" with 1 gives "ReqDepIni1". The returned byte array
// is a temporary that lives until the end of the full expression it stands in, so a pointer into
// it must not be kept.
QByteArray name(const char* stem, int n) { return QStringLiteral("%1%2").arg(QLatin1String(stem)).arg(n).toLatin1(); }

// The forms share one place below the choice box, so they cover each other and showOnly has to
// hide the rest. With y 76 and the default height of 350 a form ends at 426, inside the panel's
// design height of 436.
QFrame* form(QWidget* parent, const char* objectName, const QString& title, int h = 350) {
    QFrame* f = ui::hiddenPanel(parent, objectName, 10, 76, 600, h);
    ui::title(f, "", title, 12, 8, 10);
    return f;
}

// An entry field with its caption on the left and the current value on the right.
QLineEdit* field(QWidget* parent, const char* objectName, const QString& caption, int y, QLabel** now = nullptr) {
    // The caption is attached to the edit and the edit itself is handed back, so one expression
    // both builds and captions it. The value label is made only when the caller passes a place for
    // its pointer.
    QLineEdit* e = ui::captionLeft(parent, caption, ui::edit(parent, objectName, 150, y, 200));
    if (now) *now = ui::label(parent, "", QString(), 366, y + 3, 220, 16);
    return e;
}

// Made hidden: these are the error texts, which the handlers show when a check fails and hide
// again when the form is reset.
QLabel* redLabel(QWidget* parent, const char* objectName, const QString& text, int x, int y) {
    QLabel* l = ui::label(parent, objectName, text, x, y);
    ui::setRed(l, true);
    l->adjustSize();   // as wide as its text, in bold
    l->hide();
    return l;
}

// Digits only, up to `max` of them.
void digits(QLineEdit* e, int max) {
    // The length limit and the pattern work together, since the pattern alone puts no bound on the
    // number of digits. It also matches empty text and short numbers, and as Qt emits
    // editingFinished only for acceptable input, the exit handlers still get to judge an
    // incomplete number. The validator has the edit as parent and is deleted with it.
    e->setMaxLength(max);
    e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d*")), e));
}

}  // namespace

// Creates the widgets of all the forms once, hidden, and connects them at the end. Later calls
// just refill and show them, so state left from an earlier request has to be cleared by
// ReqChangeClick and ChangesPolChange.
ReqPolPanel::ReqPolPanel(Shell& shell, QWidget* memberPanel) : QFrame(memberPanel), w(shell) {
    // Inside the member panel's design size, so it stays inside as the layout scales that panel.
    ui::initPanel(this, "ReqPol", 160, 40, 620, 436);
    hide();
    ui::title(this, "", QStringLiteral("Request Policy Changes"), 12, 8, 12);
    ui::label(this, "Label533", QStringLiteral("Policy Number :"), 12, 44);
    Label534 = ui::label(this, "Label534", QString(), 110, 44, 100, 16);
    ChangesPol = ui::captionLeft(this, QStringLiteral("Request Change For"), ui::combo(this, "ChangesPol", 350, 40, 180, 22, false));
    CloseReqChange = ui::button(this, "CloseReqChange", QStringLiteral("Close"), 538, 39, 70);

    // --- name and identity number ---
    UpdateMemName = form(this, "UpdateMemName", QStringLiteral("Update Member Details"));
    MaskEdit3 = field(UpdateMemName, "MaskEdit3", QStringLiteral("Id Nr."), 44, &nameNow[0]);
    digits(MaskEdit3, 13);
    Edit65 = field(UpdateMemName, "Edit65", QStringLiteral("Title"), 74, &nameNow[1]);
    Edit66 = field(UpdateMemName, "Edit66", QStringLiteral("Name"), 104, &nameNow[2]);
    Edit67 = field(UpdateMemName, "Edit67", QStringLiteral("Surname"), 134, &nameNow[3]);
    Label703 = redLabel(UpdateMemName, "Label703", QStringLiteral("This id number is wrong !"), 150, 168);
    OkReqName = ui::button(UpdateMemName, "OkReqName", QStringLiteral("OK"), 150, 200);
    CanReqName = ui::button(UpdateMemName, "CanReqName", QStringLiteral("Cancel"), 275, 200);

    // --- telephone numbers ---
    UpdateTel = form(this, "UpdateTel", QStringLiteral("Update Member Details"));
    Edit48 = field(UpdateTel, "Edit48", QStringLiteral("CellPhone"), 44, &telNow[0]);
    Edit49 = field(UpdateTel, "Edit49", QStringLiteral("Tel Work"), 74, &telNow[1]);
    Edit50 = field(UpdateTel, "Edit50", QStringLiteral("Tel Home"), 104, &telNow[2]);
    UpdateTelOk = ui::button(UpdateTel, "UpdateTelOk", QStringLiteral("OK"), 150, 150);
    UpdateTelCan = ui::button(UpdateTel, "UpdateTelCan", QStringLiteral("Cancel"), 275, 150);

    // --- postal address ---
    ChangeAdd = form(this, "ChangeAdd", QStringLiteral("Update Member Details"));
    Edit52 = field(ChangeAdd, "Edit52", QStringLiteral("Postal Address 1"), 44, &addNow[0]);
    Edit53 = field(ChangeAdd, "Edit53", QStringLiteral("Postal Address 2"), 74, &addNow[1]);
    Edit54 = field(ChangeAdd, "Edit54", QStringLiteral("Postal Address 3"), 104, &addNow[2]);
    Edit55 = field(ChangeAdd, "Edit55", QStringLiteral("Postal Code"), 134, &addNow[3]);
    Label629 = redLabel(ChangeAdd, "Label629", QStringLiteral("You must enter a valid address !"), 150, 168);
    OkAdd = ui::button(ChangeAdd, "OkAdd", QStringLiteral("OK"), 150, 200);
    CancelAdd = ui::button(ChangeAdd, "CancelAdd", QStringLiteral("Cancel"), 275, 200);

    // --- dependants ---
    ChangeDepen = form(this, "ChangeDepen", QStringLiteral("Change Dependants"));
    const char* heads[4] = {"Initials", "Surname", "Relation", "Status"};
    // Four column positions for the headings and labels, and a fifth, without a heading, for the
    // row's button.
    const int xs[5] = {12, 132, 282, 402, 500};
    for (int c = 0; c < 4; ++c) ui::title(ChangeDepen, "", QString::fromLatin1(heads[c]), xs[c], 32);
    for (int r = 0; r < 10; ++r) {
        DepRow& d = depRows[size_t(r)];
        // Rows are 26 apart: the first is at 54 and the tenth at 54 + 9 * 26 = 288, where its 24
        // high button ends at 312, just above the buttons at 318. An eleventh row would run into
        // them.
        const int y = 54 + r * 26;
        d.ini = ui::label(ChangeDepen, name("ReqDepIni", r + 1), QString(), xs[0], y + 4, 115, 16);
        d.sur = ui::label(ChangeDepen, name("ReqDepSur", r + 1), QString(), xs[1], y + 4, 145, 16);
        d.relation = ui::label(ChangeDepen, name("ReqDepRel", r + 1), QString(), xs[2], y + 4, 115, 16);
        d.status = ui::label(ChangeDepen, name("ReqDepStatus", r + 1), QString(), xs[3], y + 4, 95, 16);
        d.button = ui::button(ChangeDepen, name("ChangeDepen", r + 1), QString(), xs[4], y, 80, 24);
        d.button->hide();
        // The row is captured by value, because the loop variable is gone when the click comes.
        // Handlers count rows from 0, while the object names count from 1.
        ui::onClick(d.button, [this, r] { ChangeDepen1Click(r); });
    }
    Button45 = ui::button(ChangeDepen, "Button45", QStringLiteral("Add New"), 12, 318);
    Button46 = ui::button(ChangeDepen, "Button46", QStringLiteral("Close"), 505, 318);

    // A child of the dependants form, so it disappears with that form, but it keeps its own shown
    // or hidden state. That is why ChangesPolChange hides it explicitly.
    NewBrDepen = ui::hiddenPanel(ChangeDepen, "NewBrDepen", 60, 20, 480, 320);
    ui::title(NewBrDepen, "", QStringLiteral("Add Dependant"), 12, 8, 10);
    BrNewName = ui::captionLeft(NewBrDepen, QStringLiteral("Name"), ui::edit(NewBrDepen, "BrNewName", 130, 40, 200));
    BrNewSur = ui::captionLeft(NewBrDepen, QStringLiteral("Surname"), ui::edit(NewBrDepen, "BrNewSur", 130, 70, 200));
    BrNewId = ui::captionLeft(NewBrDepen, QStringLiteral("ID Nr. :"), ui::edit(NewBrDepen, "BrNewId", 130, 100, 140));
    digits(BrNewId, 13);
    BrNewDob = ui::captionLeft(NewBrDepen, QStringLiteral("Date Of Birth"), ui::dateEdit(NewBrDepen, "BrNewDob", 130, 130, 120));
    BrNewDepen = ui::captionLeft(NewBrDepen, QStringLiteral("Relation"), ui::combo(NewBrDepen, "BrNewDepen", 130, 160, 200, 22, false));
    NewBrJoin = ui::captionLeft(NewBrDepen, QStringLiteral("Join Date"), ui::dateEdit(NewBrDepen, "NewBrJoin", 130, 192, 120));
    Label663 = redLabel(NewBrDepen, "Label663", QStringLiteral("Id Nr Wrong !"), 280, 103);
    Label662 = redLabel(NewBrDepen, "Label662", QStringLiteral("This member allready has a policy !"), 130, 222);
    Label647 = redLabel(NewBrDepen, "Label647", QStringLiteral("You must complete all the fields !"), 130, 244);
    OkNewDepen = ui::button(NewBrDepen, "OkNewDepen", QStringLiteral("OK"), 130, 276);
    CanNewDepen = ui::button(NewBrDepen, "CanNewDepen", QStringLiteral("Cancel"), 255, 276);

    // --- re-join ---
    RejoinNow = form(this, "RejoinNow", QStringLiteral("Re-Join Member"));
    PolchangeTipe = ui::captionLeft(RejoinNow, QStringLiteral("Policy Type :"), ui::combo(RejoinNow, "PolchangeTipe", 150, 44, 200, 22, false));
    ReJoinDate = ui::captionLeft(RejoinNow, QStringLiteral("Date To Re-Join"), ui::dateEdit(RejoinNow, "ReJoinDate", 150, 76, 120));
    // Read-only stops typing but not setDate, so ChangesPolChange can still fill in the date
    // worked out for the re-join.
    ReJoinDate->setReadOnly(true);
    Label554 = redLabel(RejoinNow, "Label554", QStringLiteral("You must select a policy type  !"), 150, 108);
    OkReJoin = ui::button(RejoinNow, "OkReJoin", QStringLiteral("OK"), 150, 140);
    CancelReJoin = ui::button(RejoinNow, "CancelReJoin", QStringLiteral("Cancel"), 275, 140);
    RejoinRec = ui::hiddenPanel(RejoinNow, "RejoinRec", 80, 60, 440, 220);
    ui::title(RejoinRec, "", QStringLiteral("Issue Receipt"), 12, 8, 10);
    ui::label(RejoinRec, "", QStringLiteral("This member must pay"), 12, 44);
    Label561 = ui::label(RejoinRec, "Label561", QString(), 170, 44, 110, 16);
    ui::label(RejoinRec, "", QStringLiteral("To Re-Join."), 290, 44);
    RejoinAmount = ui::captionLeft(RejoinRec, QStringLiteral(" Amount Received :"), ui::edit(RejoinRec, "RejoinAmount", 170, 80, 80));
    // Four digits bound the amount at 9999, so the conversion to int in receiptClick cannot
    // overflow.
    digits(RejoinAmount, 4);
    Label563 = redLabel(RejoinRec, "Label563", QStringLiteral("Amount Not Correct !"), 170, 112);
    OkReJoinRec = ui::button(RejoinRec, "OkReJoinRec", QStringLiteral("OK"), 120, 170);
    CanReJoinRec = ui::button(RejoinRec, "CanReJoinRec", QStringLiteral("Cancel"), 245, 170);
    RejoinDone = ui::hiddenPanel(RejoinNow, "RejoinDone", 80, 60, 440, 200);
    ui::title(RejoinDone, "", QStringLiteral("Request Completed"), 12, 8, 10);
    ui::label(RejoinDone, "", QStringLiteral("Your Request has been completed."), 12, 50);
    ui::label(RejoinDone, "", QStringLiteral("Click ok to continue."), 12, 76);
    OkDoneReq = ui::button(RejoinDone, "OkDoneReq", QStringLiteral("OK"), 180, 140);

    // --- policy type ---
    ChangePolType = form(this, "ChangePolType", QStringLiteral("Change Policy Type."));
    ComboBox14 = ui::captionLeft(ChangePolType, QStringLiteral("Policy Type :"), ui::combo(ChangePolType, "ComboBox14", 150, 44, 200, 22, false));
    ChDate1 = ui::captionLeft(ChangePolType, QStringLiteral("Change Date :"), ui::dateEdit(ChangePolType, "ChDate1", 150, 76, 120));
    Label588 = redLabel(ChangePolType, "Label588", QStringLiteral("You must select a policy type !"), 150, 108);
    Button37 = ui::button(ChangePolType, "Button37", QStringLiteral("OK"), 150, 140);
    Button35 = ui::button(ChangePolType, "Button35", QStringLiteral("Cancel"), 275, 140);
    ChangeRec1 = ui::hiddenPanel(ChangePolType, "ChangeRec1", 80, 60, 440, 220);
    ui::title(ChangeRec1, "", QStringLiteral("Issue Receipt"), 12, 8, 10);
    ui::label(ChangeRec1, "", QStringLiteral("Next payment for this"), 12, 40);
    // The caption already ends in "R ", so priceClick puts the bare price in Label586, whereas for
    // the re-join it adds the "R" itself.
    ui::label(ChangeRec1, "", QStringLiteral("member is : R "), 12, 60);
    Label586 = ui::label(ChangeRec1, "Label586", QString(), 120, 60, 110, 16);
    MaskEdit1 = ui::captionLeft(ChangeRec1, QStringLiteral("Amount Received"), ui::edit(ChangeRec1, "MaskEdit1", 170, 92, 80));
    digits(MaskEdit1, 4);
    Label587 = redLabel(ChangeRec1, "Label587", QStringLiteral("Amount not correct !"), 170, 124);
    Button40 = ui::button(ChangeRec1, "Button40", QStringLiteral("OK"), 120, 170);
    Button38 = ui::button(ChangeRec1, "Button38", QStringLiteral("Cancel"), 245, 170);
    ChangePolDone = ui::hiddenPanel(ChangePolType, "ChangePolDone", 80, 60, 440, 200);
    ui::label(ChangePolDone, "", QStringLiteral("Your policy change request has been completed."), 12, 40);
    ui::label(ChangePolDone, "", QStringLiteral("Hit OK to continue !"), 12, 70);
    Button41 = ui::button(ChangePolDone, "Button41", QStringLiteral("OK"), 180, 140);

    // Must come after the forms are created, as it copies their pointers. UpdateTel is not in the
    // list, so code that walks forms_ to hide the forms has to hide UpdateTel as well.
    forms_ = {UpdateMemName, ChangeAdd, ChangeDepen, RejoinNow, ChangePolType};

    // The activated signal comes from a choice by the user, not from clear() or setCurrentIndex(),
    // so refilling the list in ReqChangeClick does not open a form. It also comes when the same
    // entry is picked again, which lets a cancelled form be reopened.
    QObject::connect(ChangesPol, &QComboBox::activated, this, [this] { ChangesPolChange(); });
    QObject::connect(MaskEdit3, &QLineEdit::editingFinished, this, [this] { MaskEdit3Exit(); });
    QObject::connect(BrNewId, &QLineEdit::editingFinished, this, [this] { BrNewIdExit(); });
    // Pairs buttons with handlers that take no argument. The dependant row buttons are connected
    // in their own loop because their handler needs the row number.
    const std::pair<QPushButton*, void (ReqPolPanel::*)()> clicks[] = {
        {CloseReqChange, &ReqPolPanel::CloseReqChangeClick}, {OkReqName, &ReqPolPanel::OkReqNameClick},
        {CanReqName, &ReqPolPanel::CanReqNameClick},         {UpdateTelOk, &ReqPolPanel::UpdateTelOkClick},
        {UpdateTelCan, &ReqPolPanel::UpdateTelCanClick},     {OkAdd, &ReqPolPanel::OkAddClick},
        {CancelAdd, &ReqPolPanel::CancelAddClick},           {Button45, &ReqPolPanel::Button45Click},
        {Button46, &ReqPolPanel::Button46Click},             {OkNewDepen, &ReqPolPanel::OkNewDepenClick},
        {CanNewDepen, &ReqPolPanel::CanNewDepenClick},       {OkReJoin, &ReqPolPanel::OkReJoinClick},
        {CancelReJoin, &ReqPolPanel::CancelReJoinClick},     {OkReJoinRec, &ReqPolPanel::OkReJoinRecClick},
        {CanReJoinRec, &ReqPolPanel::CanReJoinRecClick},     {OkDoneReq, &ReqPolPanel::OkDoneReqClick},
        {Button37, &ReqPolPanel::Button37Click},             {Button35, &ReqPolPanel::Button35Click},
        {Button40, &ReqPolPanel::Button40Click},             {Button38, &ReqPolPanel::Button38Click},
        {Button41, &ReqPolPanel::Button41Click},
    };
    // The init-capture copies the member pointer into the lambda; a structured binding cannot be
    // captured by its plain name before C++20. The copy also outlives the local table.
    for (const auto& [b, fn] : clicks) ui::onClick(b, [this, fn = fn] { (this->*fn)(); });
}

// Makes one form the visible one. The telephone form is tested on its own because it is not in
// forms_, and the form to be shown is skipped while hiding, so picking the kind already open does
// not hide it first.
void ReqPolPanel::showOnly(QFrame* shown, bool front) {
    for (QFrame* f : forms_)
        if (f != shown) f->hide();
    if (shown != UpdateTel) UpdateTel->hide();
    shown->show();
    if (front) shown->raise();
}

void ReqPolPanel::fitToParent() {
    // The room is the parent's area less a margin of 2 on each side. For a parent of 500 by 400
    // that is 496 by 396, from 2,2 to 497,397.
    const QRect room = parentWidget()->rect().adjusted(2, 2, -2, -2);
    QRect g = geometry();
    // The size is cut before the position is adjusted. With the room of 496 by 396, a panel at
    // 160,40 of 620 by 436 becomes 496 by 396; its right edge then moves from 655 to 497 and its
    // bottom from 435 to 397, which puts the corner at 2,2. Moving first would work with edges the
    // cut then changes. This step only shrinks: a panel once cut is not widened again here.
    g.setSize(g.size().boundedTo(room.size()));
    g.moveRight(std::min(g.right(), room.right()));
    g.moveBottom(std::min(g.bottom(), room.bottom()));
    // Left and top come last, so they would win if the two sides ever disagreed.
    g.moveLeft(std::max(g.left(), room.left()));
    g.moveTop(std::max(g.top(), room.top()));
    setGeometry(g);
}

void ReqPolPanel::fillPlans(QComboBox* box) {
    box->clear();
    box->addItems(reqpol::plans(w.db()));
    // Filling an empty combo box makes its first entry current. Going back to -1 leaves no plan
    // chosen, which is what priceClick tests to insist on a deliberate choice.
    box->setCurrentIndex(-1);
}

void ReqPolPanel::ReqChangeClick() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        const MembersApi* m = w.get<MembersApi>();
        const OpenPolicy p = m ? m->openPolicy() : OpenPolicy{};
        // Covers both cases without a policy: no MembersApi, where the default OpenPolicy is used,
        // and a MembersApi with nothing open. The panel is not shown then.
        if (!p.found) {
            dialogs::message(QStringLiteral("Open a member first: the requests are for the member shown."));
            return;
        }
        // Done at each opening, because the member panel may have been scaled since the last time.
        fitToParent();
        show();
        raise();
        // Upper case makes the comparison independent of how the status is written. "Cancelled"
        // gets the re-join entry, "Active" or "Re-joined" the policy type entry, each ahead of the
        // four common ones; another status gets just those four.
        const QString status = p.status.toUpper();
        ChangesPol->clear();
        if (status == QLatin1String("CANCELLED")) ChangesPol->addItem(kRejoinChoice);
        if (status == QLatin1String("ACTIVE") || status == QLatin1String("RE-JOINED")) ChangesPol->addItem(kPolicyTypeChoice);
        ChangesPol->addItems({kDependantsChoice, kTelChoice, kAddressChoice, kNameChoice});
        ChangesPol->setCurrentIndex(-1);
        Label534->setText(p.lidno);
        // Closing the panel leaves its open form as it was. Without this, a form filled for one
        // member would come up again for the next.
        for (QFrame* f : forms_) f->hide();
        UpdateTel->hide();
    });
}

void ReqPolPanel::ChangesPolChange() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        // An entry is recognised by its text and not by its index, since the index shifts with the
        // status: the dependants entry is at 1 after a re-join or policy type entry, but at 0
        // without one.
        const QString choice = ChangesPol->currentText();
        MembersApi* m = w.get<MembersApi>();
        const OpenPolicy p = m ? m->openPolicy() : OpenPolicy{};
        // What the member screen shows of the policy row, read once for the form.
        auto current = [&] {
            const auto r = w.db().query(QStringLiteral("select shortname, ini, sur, idno, OpMaak, TelW, TelH, PhysLine1, PhysLine2, "
                                                       "PhysLine3, PhysCode from lededata where tranid = ?"),
                                        {p.tranid});
            // No row for the tranid gives an empty Row, which str below turns into blank labels
            // instead of reading a column that is not there.
            return r.empty() ? db::Row() : r.first();
        };
        auto str = [](const db::Row& r, const char16_t* col) { return r.size() ? r.str(col) : QString(); };
        if (choice == kNameChoice) {
            const db::Row r = current();
            Label703->hide();
            // The edits start blank and the present values go in the labels beside them, so what
            // is typed is the new value and not a corrected copy of the old one.
            for (QLineEdit* e : {MaskEdit3, Edit65, Edit66, Edit67}) e->clear();
            nameNow[0]->setText(str(r, u"idno"));
            nameNow[1]->setText(str(r, u"shortname"));
            nameNow[2]->setText(str(r, u"ini"));
            nameNow[3]->setText(str(r, u"sur"));
            // Until a right identity number is typed.
            OkReqName->setEnabled(false);
            showOnly(UpdateMemName);
        } else if (choice == kDependantsChoice) {
            // Clears the ten rows first, because the next member may have fewer dependants.
            // Resetting the reference also drops the "Done" state of an earlier visit, as the
            // caption is set anew from the status below.
            for (DepRow& d : depRows) {
                for (QLabel* l : {d.ini, d.sur, d.relation, d.status}) l->clear();
                d.button->hide();
                d.reference = 0;
            }
            NewBrDepen->hide();
            const std::vector<QStringList> rows = m ? m->dependantRows() : std::vector<QStringList>{};
            // Stops at the shorter of the two lists: dependants past the tenth are not shown. Row
            // r of the list goes to row r of the form, so an entry with a blank first cell leaves
            // a gap instead of moving the rest up.
            for (size_t r = 0; r < rows.size() && r < depRows.size(); ++r) {
                const QStringList& g = rows[r];
                // A row shorter than expected reads as blank cells, so the column numbers below
                // cannot run past its end.
                auto cell = [&](int c) { return c < g.size() ? g[c] : QString(); };
                if (cell(0).isEmpty()) continue;
                DepRow& d = depRows[r];
                d.ini->setText(cell(0));
                d.sur->setText(cell(1));
                d.relation->setText(cell(4));
                d.status->setText(cell(7));
                const QString st = cell(7).toUpper();
                // The caption names the action offered, not the present status: an active or
                // re-joined dependant gets "Cancel", a cancelled one "Active". ChangeDepen1Click
                // reads this caption to decide what to store, so the two must change together.
                // With another status there is no action and the button stays hidden.
                const QString caption = st == QLatin1String("ACTIVE") || st == QLatin1String("RE-JOINED") ? QStringLiteral("Cancel")
                                        : st == QLatin1String("CANCELLED")                               ? QStringLiteral("Active")
                                                                                                          : QString();
                d.button->setText(caption);
                d.button->setVisible(!caption.isEmpty());
            }
            showOnly(ChangeDepen);
        } else if (choice == kTelChoice) {
            const db::Row r = current();
            for (QLineEdit* e : {Edit48, Edit49, Edit50}) e->clear();
            // The OpMaak column supplies the value shown beside the CellPhone field.
            telNow[0]->setText(str(r, u"OpMaak"));
            telNow[1]->setText(str(r, u"TelW"));
            telNow[2]->setText(str(r, u"TelH"));
            showOnly(UpdateTel);
        } else if (choice == kAddressChoice) {
            const db::Row r = current();
            Label629->hide();
            for (QLineEdit* e : {Edit52, Edit53, Edit54, Edit55}) e->clear();
            addNow[0]->setText(str(r, u"PhysLine1"));
            addNow[1]->setText(str(r, u"PhysLine2"));
            addNow[2]->setText(str(r, u"PhysLine3"));
            addNow[3]->setText(str(r, u"PhysCode"));
            showOnly(ChangeAdd);
        } else if (choice == kRejoinChoice) {
            Label554->hide();
            // The receipt and the completion panel lie over this form and keep their shown state
            // when it is hidden. Closing the whole panel halfway would otherwise bring them back
            // on top of the fresh form.
            RejoinRec->hide();
            RejoinDone->hide();
            fillPlans(PolchangeTipe);
            ReJoinDate->setDate(reqpol::rejoinDate(sysinfo::today()));
            showOnly(RejoinNow);
        } else if (choice == kPolicyTypeChoice) {
            Label588->hide();
            ChangeRec1->hide();
            ChangePolDone->hide();
            fillPlans(ComboBox14);
            ChDate1->setReadOnly(false);
            ChDate1->setDate(reqpol::changeDate(p.paidTo));
            // The constructor leaves this date open to typing; it is locked here, before the form
            // appears, so the date taken is the one worked out from paidTo.
            ChDate1->setReadOnly(true);
            showOnly(ChangePolType);
        }
    });
}

void ReqPolPanel::CloseReqChangeClick() {
    w.session.touch();
    hide();
}

// --- the slips ---

void ReqPolPanel::printSlip(const QStringList& lines, qlonglong reference) {
    Session& s = w.session;
    // Without a printer set to exactly "Y" the slip is skipped without a message. The callers have
    // stored the request by then, so it stands with its reference.
    if (s.PrinterOn != QLatin1String("Y")) return;
    const MembersApi* m = w.get<MembersApi>();
    slips::print(s, lines, slips::Layout::Plain, m ? m->openPolicy().longName : QString(),
                 QStringLiteral("Request %1").arg(reference));
}

namespace {
reqpol::SlipHead slipHead(const Shell& w, const OpenPolicy& p) {
    reqpol::SlipHead h;
    // Assigns just the base part of the head, the fields that come from slips::Who; the member,
    // company and plan are the derived part and are filled in after it.
    static_cast<slips::Who&>(h) = slips::who(w.session, sysinfo::today());
    h.member = p.lidno;
    h.company = p.company;
    h.policy = p.plan;
    return h;
}
OpenPolicy openPolicy(const Shell& w) {
    const MembersApi* m = w.get<MembersApi>();
    // Without a MembersApi the caller gets a default OpenPolicy, so it needs no null test of its
    // own.
    return m ? m->openPolicy() : OpenPolicy{};
}
}  // namespace

qlonglong ReqPolPanel::request(int code, const QStringList& values, const QDate& date1, const QStringList& body, const QDate& date2) {
    const OpenPolicy p = openPolicy(w);
    // Storing comes before printing because the slip carries the reference that submit returns.
    // The order of the values belongs to the code: Telephone sends cell, work, home, and NameAndId
    // sends title, name, surname, number.
    const qlonglong ref = reqpol::submit(w.db(), w.session, {p.lidno, p.tranid, code, values, date1, date2});
    printSlip(reqpol::requestSlip(slipHead(w, p), body, ref), ref);
    return ref;
}

// --- name and identity number ---

void ReqPolPanel::MaskEdit3Exit() {
    w.session.touch();
    // The error text and the OK button are set from the same result, so they stay opposite: a
    // wrong number shows the text and blocks OK, and a right one undoes both.
    const bool ok = members::idValid(MaskEdit3->text());
    Label703->setVisible(!ok);
    OkReqName->setEnabled(ok);
}

void ReqPolPanel::OkReqNameClick() {
    // Off while the request is written; on again at the end unless the number is wrong.
    OkReqName->setEnabled(false);
    bool idOk = true;
    w.guard(__PRETTY_FUNCTION__, [&] {
        const QString id = MaskEdit3->text();
        // Checked again on the text as it is now, since the button state reflects the number as it
        // was when the field was last left.
        if (!members::idValid(id)) {
            idOk = false;
            Label703->show();
            return;
        }
        const QString title = Edit65->text(), first = Edit66->text(), sur = Edit67->text();
        if (title.size() < 3 && first.size() < 5 && sur.size() < 5 && id.size() < 5) {
            dialogs::message(QStringLiteral("Nothing to request: type the new title, name, surname or identity number."));
            return;
        }
        request(reqpol::NameAndId, {title, first, sur, id}, sysinfo::today(),
                {QStringLiteral(" New Member Details : "), QStringLiteral("  ") + title, QStringLiteral("  ") + first,
                 QStringLiteral("  ") + sur, QStringLiteral("  ") + id, QStringLiteral("  ")});
        // Reached after the request has been stored. If request() throws, the form is not hidden
        // and what was typed is still in it.
        UpdateMemName->hide();
    });
    // Stands outside the lambda so that its early returns pass through here too. After a wrong
    // number the button stays off until MaskEdit3Exit finds a valid one.
    OkReqName->setEnabled(idOk);
}

void ReqPolPanel::CanReqNameClick() {
    w.session.touch();
    UpdateMemName->hide();
}

// --- telephone numbers and address ---

void ReqPolPanel::UpdateTelOkClick() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        // No check is made here: blank fields go into the request as blanks. The texts are copied
        // before the form is hidden and the request written.
        const QString cell = Edit48->text(), work = Edit49->text(), home = Edit50->text();
        UpdateTel->hide();
        request(reqpol::Telephone, {cell, work, home}, sysinfo::today(),
                {QStringLiteral(" New Telephone Number : "), QStringLiteral(" CellPhone : ") + cell, QStringLiteral(" Work : ") + work,
                 QStringLiteral("  Home : ") + home, QStringLiteral("  ")});
    });
}

void ReqPolPanel::UpdateTelCanClick() {
    w.session.touch();
    UpdateTel->hide();
}

void ReqPolPanel::OkAddClick() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        const QString l1 = Edit52->text(), l2 = Edit53->text(), l3 = Edit54->text(), code = Edit55->text();
        // One of the first two lines must have more than five characters. "PO Box 12" has nine and
        // passes with the second line blank; "Box 1" has five and is refused. The third line and
        // the code are not tested.
        if (l1.size() <= 5 && l2.size() <= 5) {
            Label629->show();
            return;
        }
        ChangeAdd->hide();
        request(reqpol::Address, {l1, l2, l3, code}, sysinfo::today(),
                {QStringLiteral(" New address details : "), QStringLiteral("  ") + l1, QStringLiteral("  ") + l2,
                 QStringLiteral("  ") + l3, QStringLiteral("  ") + code, QStringLiteral("  ")});
    });
}

void ReqPolPanel::CancelAddClick() {
    w.session.touch();
    ChangeAdd->hide();
}

// --- dependants ---

void ReqPolPanel::ChangeDepen1Click(int row) {
    w.guard(__PRETTY_FUNCTION__, [&] {
        DepRow& d = depRows[size_t(row)];
        // The button's caption is the row's state. "Cancel" and "Active" store a request of the
        // matching kind; after that the caption is "Done", and a further click stores nothing new.
        const QString caption = d.button->text();
        const QString ini = d.ini->text(), sur = d.sur->text(), rel = d.relation->text();
        const QStringList body{QStringLiteral("Dependant changes : "), QStringLiteral(" Name : ") + ini + QLatin1Char(' ') + sur,
                               QStringLiteral(" Relation : ") + rel, QStringLiteral(" New Status : ") + caption};
        if (caption == QLatin1String("Cancel") || caption == QLatin1String("Active")) {
            const int code = caption == QLatin1String("Cancel") ? reqpol::CancelDependant : reqpol::ActivateDependant;
            // The reference is kept in the row for printing again later. The caption changes only
            // after request() has returned, so if it throws, the row still offers the same action.
            d.reference = request(code, {ini, sur, rel, caption}, sysinfo::today(), body);
            d.button->setText(QStringLiteral("Done"));
            return;
        }
        // "Done": the request stands; its slip again.
        const OpenPolicy p = openPolicy(w);
        printSlip(reqpol::requestSlip(slipHead(w, p), body, d.reference), d.reference);
    });
}

void ReqPolPanel::Button45Click() {
    w.session.touch();
    NewBrDepen->show();
    NewBrDepen->raise();
    for (QLabel* l : {Label663, Label662, Label647}) l->hide();
    for (QLineEdit* e : {BrNewName, BrNewSur, BrNewId}) e->clear();
    BrNewDepen->setCurrentIndex(-1);
    // Both dates start at today. The birth date is replaced by BrNewIdExit when the number yields
    // one; the join date is left to the user.
    BrNewDob->setDate(sysinfo::today());
    NewBrJoin->setDate(sysinfo::today());
    // Turned on again because a wrong or insured number in an earlier attempt may have left it
    // off.
    OkNewDepen->setEnabled(true);
    BrNewName->setFocus();
}

void ReqPolPanel::Button46Click() {
    w.session.touch();
    ChangeDepen->hide();
}

void ReqPolPanel::BrNewIdExit() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        Label663->hide();
        Label662->hide();
        const QString id = BrNewId->text();
        const reqpol::IdCheck check = reqpol::checkNewDependantId(w.db(), id);
        // The check has one outcome, so at most one of the two texts is shown, and OK is on only
        // when neither applies.
        Label663->setVisible(check == reqpol::IdCheck::Wrong);
        Label662->setVisible(check == reqpol::IdCheck::Insured);
        OkNewDepen->setEnabled(check == reqpol::IdCheck::Ok);
        // The length test keeps a blank or very short number from touching the birth date, even
        // when the check accepts it. If no date can be read from the number, the date in the field
        // stays.
        if (check == reqpol::IdCheck::Ok && id.size() > 5)
            if (const auto birth = members::birthDateFromId(id, sysinfo::today())) BrNewDob->setDate(*birth);
    });
}

void ReqPolPanel::OkNewDepenClick() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        const QString first = BrNewName->text(), sur = BrNewSur->text(), id = BrNewId->text();
        // The names need at least four characters each and a relation must be picked. The date
        // fields need no test, as a date edit holds a date from the start.
        if (first.size() < 4 || sur.size() < 4 || BrNewDepen->currentIndex() < 0) {
            Label647->show();
            return;
        }
        // The number as it stands now, in case the field was not left.
        const reqpol::IdCheck check = reqpol::checkNewDependantId(w.db(), id);
        if (check != reqpol::IdCheck::Ok) {
            Label663->setVisible(check == reqpol::IdCheck::Wrong);
            Label662->setVisible(check == reqpol::IdCheck::Insured);
            // Stays off until BrNewIdExit accepts another number or the form is opened afresh with
            // "Add New".
            OkNewDepen->setEnabled(false);
            return;
        }
        // Here the first date is the birth date and the second the join date; the other unpaid
        // requests pass today as the first date and leave the second out.
        request(reqpol::AddDependant, {first, sur, id, BrNewDepen->currentText()}, BrNewDob->date(),
                {QStringLiteral("Dependant added : "), QStringLiteral(" Name : ") + first + QLatin1Char(' ') + sur,
                 QStringLiteral(" Id No : ") + id, QStringLiteral("  ")},
                NewBrJoin->date());
        NewBrDepen->hide();
    });
}

void ReqPolPanel::CanNewDepenClick() {
    w.session.touch();
    NewBrDepen->hide();
}

// --- the paid requests: the two kinds share their steps ---

ReqPolPanel::PaidForm ReqPolPanel::paidForm(int code) {
    // The braces fill PaidForm by position, so both lists must keep the order of its members;
    // several neighbours are labels, and swapping two would still compile. The last entry points
    // at the panel's own price member, which is how a price outlives the PaidForm made for a
    // single click. A code other than Rejoin gets the policy type controls.
    if (code == reqpol::Rejoin)
        return {code, PolchangeTipe, Label554, RejoinRec, Label561, RejoinAmount, Label563, RejoinDone, ReJoinDate, &rejoinPrice_};
    return {code, ComboBox14, Label588, ChangeRec1, Label586, MaskEdit1, Label587, ChangePolDone, ChDate1, &changePrice_};
}

void ReqPolPanel::priceClick(const PaidForm& f) {
    if (f.plans->currentIndex() < 0) {
        f.noPlan->show();
        return;
    }
    const bool rejoin = f.code == reqpol::Rejoin;
    const reqpol::Price price = rejoin ? reqpol::rejoinPrice(w.db(), f.plans->currentText())
                                       : reqpol::policyTypePrice(w.db(), f.plans->currentText());
    // The re-join text needs its own "R", because the caption beside the policy type price has one
    // already: a shown price of 120 reads "R120" in the first and "120" after "R " in the second.
    f.price->setText(rejoin ? QStringLiteral("R") + price.shown : price.shown);
    // Only a price above 0 has whole multiples to take.
    if (price.value <= 0) {
        dialogs::message(QStringLiteral("This plan has no price (\"%1\"), so no receipt can be issued for it.").arg(price.shown));
        return;
    }
    *f.value = price.value;
    f.wrong->hide();
    if (rejoin) f.amount->clear();
    // The receipt panel opens only past the price test, so receiptClick is reached with *f.value
    // above 0.
    f.receipt->show();
    f.receipt->raise();
    f.amount->setFocus();
}

void ReqPolPanel::receiptClick(const PaidForm& f) {
    // Uses the price stored by priceClick. No result means the amount does not fit it; the error
    // is shown, nothing is stored and the receipt stays open for another amount.
    const auto months = reqpol::monthsPaid(f.amount->text(), *f.value);
    if (!months) {
        f.wrong->show();
        return;
    }
    const OpenPolicy p = openPolicy(w);
    reqpol::Paid r;
    r.member = p.lidno;
    r.memberTranid = p.tranid;
    r.code = f.code;
    // The plan asked for is the text picked in the list, while currentPlan below is the code of
    // the plan the policy has now.
    r.plan = f.plans->currentText();
    r.amount = f.amount->text().trimmed().toInt();
    r.date = f.date->date();
    // Needs the date set on the line before and the number of months taken from the amount.
    r.paidUntil = reqpol::paidUntil(r.date, *months);
    r.company = p.companyCode;
    r.currentPlan = p.planCode;
    const reqpol::PaidDone done = reqpol::submitPaid(w.db(), w.session, r);
    // On refusal the message is built from the user's branch, no slip is printed, and the receipt
    // panel stays open with the amount in it.
    if (done.refused) {
        dialogs::message(reqpol::noCounterText(w.session.UserBranch));
        return;
    }
    // Printed after the submit, because the receipt and reference numbers on the slip come from
    // its result.
    printSlip(reqpol::paidSlip(slipHead(w, p), r, done.receipt, done.reference), done.reference);
    f.receipt->hide();
    f.done->show();
    f.done->raise();
}

void ReqPolPanel::OkReJoinClick() {
    w.guard(__PRETTY_FUNCTION__, [&] { priceClick(paidForm(reqpol::Rejoin)); });
}

void ReqPolPanel::CancelReJoinClick() {
    w.session.touch();
    RejoinNow->hide();
}

void ReqPolPanel::OkReJoinRecClick() {
    w.guard(__PRETTY_FUNCTION__, [&] { receiptClick(paidForm(reqpol::Rejoin)); });
}

void ReqPolPanel::CanReJoinRecClick() {
    w.session.touch();
    // Takes away just the receipt, so the plan form beneath is there again for another choice.
    RejoinRec->hide();
}

void ReqPolPanel::OkDoneReqClick() {
    w.session.touch();
    // Hides from the inside out: the completion panel, the form and then the whole request panel,
    // since the policy has been dealt with.
    RejoinDone->hide();
    RejoinNow->hide();
    hide();
}

void ReqPolPanel::Button37Click() {
    w.guard(__PRETTY_FUNCTION__, [&] { priceClick(paidForm(reqpol::PolicyType)); });
}

void ReqPolPanel::Button35Click() {
    w.session.touch();
    ChangePolType->hide();
}

void ReqPolPanel::Button40Click() {
    w.guard(__PRETTY_FUNCTION__, [&] { receiptClick(paidForm(reqpol::PolicyType)); });
}

void ReqPolPanel::Button38Click() {
    w.session.touch();
    ChangeRec1->hide();
}

void ReqPolPanel::Button41Click() {
    w.session.touch();
    // Unlike the end of a re-join, this leaves the request panel open, so another kind of change
    // can be picked for the same member.
    ChangePolDone->hide();
    ChangePolType->hide();
}
