// The new-member form: preparation, the payment panels, the ID check, the
// sign-up loader and "Save", whose rows NewMemberSave writes.
#include "members/NewMemberPanel.h"

#include <QtGui/QGuiApplication>
#include <QtGui/QRegularExpressionValidator>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include "shell/Shell.h"
#include "shell/SharedPanels.h"
#include "members/MemberRules.h"
#include "members/MembersPanel.h"
#include "members/NewMemberRules.h"
#include "members/NewMemberSave.h"
#include "members/NewMemberRules.h"
#include "platform/db/Db.h"
#include "shared/Files.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/sysinfo/SysInfo.h"
#include "platform/ui/Ui.h"
#include "shared/Audit.h"
#include "shared/CodeLists.h"
#include "members/Rights.h"
#include "shell/Shows.h"

namespace {

// AddMemClick compares the heading with this text to tell a new member from a rejoin, so the
// constant is part of the logic as well as a caption.
const QString kNewMember = QStringLiteral("New Member");
// The trailing space belongs to the prefix. loadSignup appends the member number after it, and
// AddMemClick cuts off exactly this many characters to get the number back.
const QString kRejoin = QStringLiteral("ReJoin ");

// A branch plan name as the policy-type list names it.
QString signupPlan(const QString& plan) {
    // Pairs of branch name and list name. The match is exact and case-sensitive, so "Luxury"
    // becomes "BB Plan B Luxury" while "luxury" does not match.
    static const std::pair<const char*, const char*> names[] = {{"Economy", "AA Plan A Economy"}, {"Luxury", "BB Plan B Luxury"},
                                                                {"Pensioner", "CC Plan C Pensioner"}, {"Old Age", "DD Plan D Old Age"}};
    for (auto [branch, list] : names)
        if (plan == QLatin1String(branch)) return QString::fromLatin1(list);
    // A plan that is not in the table goes through unchanged, so a sign-up that already holds the
    // list's own name still works.
    return plan;
}

// The save takes the chosen text of the two employer lists, not its position. Entries can
// therefore be reordered freely, but rewording one changes what is stored from then on.
const char* const kEmployers1[] = {
    "01 Health", "1 Health", "02 Education", "03 SAPS", "04 Nature Conservation", "05 Correctional Services", "06 Justice",
    "07 Works", "08 Water & Forestry", "09 Home Affairs", "10 Agriculrure", "11 Finance", "12 Housing", "13 Welfare",
    "14 Transport", "15 Local Gover Affairs", "16 Royal Household", "17 Dept Of Justice", "18 Labour",
};
const char* const kEmployers2[] = {
    "01 SAPS", "02 Nature Conservation", "03 Correctional Service", "04 Justice", "05 Water & Forestry",
    "06 Home Affairs", "07 Provincial", "08 Dept Of Defence", "09 Labour",
};

// Places a caption and a date field 110 wide at the given point. The payment panels shrink theirs
// afterwards because less room is left there.
QDateEdit* dateEdit(QWidget* parent, const char* name, const char* text, int x, int y) {
    ui::captionAbove(parent, QString::fromLatin1(text), x, y);
    return ui::dateEdit(parent, name, x, y, 110);
}

// Builds a hidden message box whose height follows its text: three lines give 40 + 60 + 30 = 130,
// with the button at y = 78. The button is handed back through `ok` without a name or a click
// handler, and buildMessages supplies both.
QFrame* message(QWidget* parent, const char* name, std::initializer_list<const char*> lines, const char* button,
                QPushButton** ok) {
    auto* f = ui::panel(parent, name, 220, 150, 340, 40 + int(lines.size()) * 20 + 30);
    int y = 10;
    for (const char* t : lines) {
        ui::label(f, "", QString::fromLatin1(t), 10, y);
        y += 20;
    }
    *ok = ui::button(f, "", QString::fromLatin1(button), 130, y + 8);
    f->hide();
    return f;
}

}  // namespace

// The form is a child of the member panel, so that panel must be registered with the shell before
// this one is constructed. build() has to run first, because the later steps and the login targets
// use widgets it creates.
NewMemberPanel::NewMemberPanel(Shell& win) : QFrame(win.get<MembersPanel>()), w(win) {
    setObjectName(QStringLiteral("PanNewMem"));
    setFrameShape(QFrame::Panel);
    setAutoFillBackground(true);
    setGeometry(4, 30, 779, 460);
    setProperty("hvxOverlay", true);   // laid over the member screen, and closed with it
    build();
    buildPayment();
    buildMessages();
    hide();

    LoginTargets& t = w.targets;
    // The list pointers are copied here by value, so this must stay after build(). Registered
    // earlier, the targets would hold pointers that had not been set yet.
    for (auto [group, box] : {std::pair{32, NComp}, {33, NPol}, {12, NMarried}, {11, NLang}, {3, NBetmet}, {35, Recrui}})
        t.codeLists.push_back({group, box});
    t.branchLists.push_back({NewBranch, {}});
}

// Lays the form out from tables: each entry names the member pointer that receives the new widget,
// its object name, caption and position. The widgets are also gathered in edits_ and lists_, which
// MemAddClick walks to empty the form.
void NewMemberPanel::build() {
    QWidget* p = this;
    Label2753 = ui::label(p, "Label2753", kNewMember, 10, 6, 250, 18);
    struct Edit { QLineEdit** to; const char* name; const char* caption; int x, y, wd; };
    const Edit edits[] = {
        {&NMemNo, "NMemNo", "Add New Member", 10, 44, 120},  {&NTit, "NTit", "Title", 140, 44, 60},
        {&NInit, "NInit", "Initials", 210, 44, 90},          {&NSur, "NSur", "Surname", 310, 44, 160},
        {&NId, "NId", "ID Number", 480, 44, 120},             {&NewMemAge, "NewMemAge", "Age", 730, 44, 40},
        {&NEmail, "NEmail", "E-Mail Address", 10, 84, 200},  {&NPrem, "NPrem", "Total Premium", 680, 124, 90},
        {&NPHome, "NPHome", "Tel Home", 10, 164, 110},       {&NPWork, "NPWork", "Tel Work", 130, 164, 110},
        {&NCell, "NCell", "Cell Phone", 250, 164, 110},      {&NPAdd1, "NPAdd1", "Care Off", 10, 204, 170},
        {&NPAdd2, "NPAdd2", "P.O. Box", 10, 244, 170},       {&NPAddCode, "NPAddCode", "Code", 190, 284, 60},
        {&NPhAdd1, "NPhAdd1", "Line 1", 270, 204, 170},      {&NPhAdd2, "NPhAdd2", "Line 2", 270, 244, 170},
        {&NPhAdd3, "NPhAdd3", "Line 3", 270, 284, 170},      {&NPhCode, "NPhCode", "Code", 450, 284, 60},
        {&NBenName, "NBenName", "Name", 10, 322, 170},       {&NBenId, "NBenId", "Id Nr", 190, 322, 120},
        {&NBenRel, "NBenRel", "Relationship", 320, 322, 120},
    };
    for (const Edit& e : edits) {
        ui::captionAbove(p, e.caption, e.x, e.y);
        *e.to = ui::edit(p, e.name, e.x, e.y, e.wd);
        // A field in edits_ is cleared whenever a blank form is opened. An edit created outside
        // these tables would keep the previous member's text unless it is added here too.
        edits_.push_back(*e.to);
    }
    NMemNo->setText(newmember::kAutoAllocate);
    // This limits typing to the automatic text, or an optional F with up to eleven digits. It is
    // looser than the rule for the database in use, which typedNumberAllowed applies when Save is
    // pressed.
    NMemNo->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("Auto Allocate|F?\\d{0,11}")), NMemNo));
    NId->setMaxLength(13);
    // Digits only, and an empty field is acceptable too, so the operator can leave the field
    // without a number and editingFinished still fires.
    NId->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,13}")), NId));
    NewMemAge->setReadOnly(true);

    struct List { QComboBox** to; const char* name; const char* caption; int x, y, wd; bool freeText; };
    // The last column makes a list editable. The town and the recruiter need that: fitLengths uses
    // the line edit of both, and the town's typing is connected below, and only an editable list
    // has a line edit.
    const List lists[] = {
        {&ComboBox93, "ComboBox93", "", 300, 4, 100, false},    {&Gend, "Gend", "Gender", 610, 44, 80, false},
        {&NComp, "NComp", "Company Name", 220, 84, 140, false}, {&NPol, "NPol", "Policy Type", 370, 84, 140, false},
        {&NMarried, "NMarried", "Marriage Status", 10, 124, 120, false},
        {&NLang, "NLang", "Language", 140, 124, 100, false},   {&npadd3, "npadd3", "Town", 10, 284, 170, true},
        {&Recrui, "Recrui", "Recruiter", 450, 322, 140, true}, {&NewBranch, "NewBranch", "Branch", 600, 322, 140, false},
        {&NBetmet, "NBetmet", "Payment Method", 10, 400, 160, false},
    };
    for (const List& l : lists) {
        if (*l.caption) ui::captionAbove(p, l.caption, l.x, l.y);
        *l.to = ui::combo(p, l.name, l.x, l.y, l.wd, 21, l.freeText);
        (*l.to)->setCurrentIndex(-1);
        // Gender and branch stay out of lists_, so opening a blank form does not reset them: they
        // keep the last choice. The other lists of this table are emptied each time.
        if (*l.to != Gend && *l.to != NewBranch) lists_.push_back(*l.to);
    }
    ComboBox93->addItem(QStringLiteral("Funeral"));
    // Adding the first item to an empty list selects it, so the selection is taken back to keep
    // the field blank.
    ComboBox93->setCurrentIndex(-1);
    Label1616 = ui::label(p, "Label1616", QStringLiteral("Type :"), 260, 8);
    // The position in this list is what AddMemClick passes on as the sex: Female is 0 and Male is
    // 1. Changing the order would change the meaning of the stored value.
    Gend->addItems({QStringLiteral("Female"), QStringLiteral("Male")});
    Gend->setCurrentIndex(-1);

    DOB = dateEdit(p, "DOB", "Date Of Birth", 520, 84);
    PolDate = dateEdit(p, "PolDate", "Policy Date", 520, 124);
    DateJoin = dateEdit(p, "DateJoin", "Join Date", 250, 124);

    AddMem = ui::button(p, "AddMem", QStringLiteral("Save"), 600, 425);
    NewMemCancel = ui::button(p, "NewMemCancel", QStringLiteral("Cancel"), 690, 425);
    Button651 = ui::button(p, "Button651", QStringLiteral("Image 1"), 600, 395);
    Button650 = ui::button(p, "Button650", QStringLiteral("Image 2"), 690, 395);

    ui::onClick(AddMem, [this] { AddMemClick(); });
    ui::onClick(NewMemCancel, [this] { NewMemCancelClick(); });
    ui::onClick(Button651, [this] { Button651Click(); });
    ui::onClick(Button650, [this] { Button650Click(); });
    // editingFinished comes when the operator presses Enter or leaves the field, so the database
    // is asked once per entry and not on each digit.
    connect(NId, &QLineEdit::editingFinished, this, [this] { NIdExit(); });
    connect(NPol, &QComboBox::activated, this, [this] { NPolChange(); });
    // activated is raised by the operator's choice and not by an index set in code. That is why
    // loadSignup has to call showPaymentPanels itself after filling the list.
    connect(NBetmet, &QComboBox::activated, this, [this] { NBetmetChange(); });
    connect(DateJoin, &QDateEdit::dateChanged, this, [this] { DateJoinChange(); });
    connect(PolDate, &QDateEdit::dateChanged, this, [this] { PolDateChange(); });
    connect(npadd3, &QComboBox::activated, this, [this] { npadd3Change(); });
    // Typing a town does not raise activated, so the line edit is connected as well. textEdited
    // ignores text set in code, so clearing the field does not start a postal code lookup.
    connect(npadd3->lineEdit(), &QLineEdit::textEdited, this, [this] { npadd3Change(); });
}

// Both panels cover the same rectangle and are shown one at a time. Their fields join edits_ and
// lists_, so a blank form empties the hidden panel as well as the visible one.
void NewMemberPanel::buildPayment() {
    AddDebit = ui::panel(this, "AddDebit", 180, 350, 400, 104);
    AddStop = ui::panel(this, "AddStop", 180, 350, 400, 104);
    ui::label(AddDebit, "", QStringLiteral("Bank Detail"), 4, 2);
    ui::label(AddStop, "", QStringLiteral("Stop Order"), 4, 2);
    struct Edit { QFrame* on; QLineEdit** to; const char* name; const char* caption; int x, y; };
    const Edit edits[] = {
        {AddDebit, &NAcc, "NAcc", "Acc Holder", 4, 38},       {AddDebit, &NBank, "NBank", "Bank Name", 102, 38},
        {AddDebit, &NBranch, "NBranch", "Branch Nr", 200, 38}, {AddDebit, &NAccNr, "NAccNr", "Account Number", 298, 38},
        {AddDebit, &NDayDeduct, "NDayDeduct", "Day To Deduct", 214, 78},
        {AddStop, &NsalNr, "NsalNr", "Salary Nr", 204, 38},   {AddStop, &NPayName, "NPayName", "Payer Name", 4, 78},
        {AddStop, &NPayId, "NPayId", "Payer ID", 104, 78},
    };
    for (const Edit& e : edits) {
        ui::captionAbove(e.on, e.caption, e.x, e.y);
        *e.to = ui::edit(e.on, e.name, e.x, e.y, 94);
        edits_.push_back(*e.to);
    }
    ui::captionAbove(AddDebit, "Account Type", 4, 78);
    NAccTipe = ui::combo(AddDebit, "NAccTipe", 4, 78, 94, 21, false);
    NAccTipe->addItems({QStringLiteral("Savings"), QStringLiteral("Cheque"), QStringLiteral("Transmission")});
    ui::captionAbove(AddStop, "Employer 1", 4, 38);
    NStopEmp1 = ui::combo(AddStop, "NStopEmp1", 4, 38, 94);
    for (const char* e : kEmployers1) NStopEmp1->addItem(QString::fromLatin1(e));
    ui::captionAbove(AddStop, "Employer 2", 104, 38);
    NStopEmp2 = ui::combo(AddStop, "NStopEmp2", 104, 38, 94);
    for (const char* e : kEmployers2) NStopEmp2->addItem(QString::fromLatin1(e));
    for (QComboBox* c : {NAccTipe, NStopEmp1, NStopEmp2}) {
        // These lists were just filled, which selected their first entry. Without this step an
        // untouched form would carry an account type and employers nobody chose.
        c->setCurrentIndex(-1);
        lists_.push_back(c);
    }
    NDebitStart = dateEdit(AddDebit, "NDebitStart", "Start Date", 104, 78);
    NStopStart = dateEdit(AddStop, "NStopStart", "Start Date", 204, 78);
    // At the default width of 110 the field would run from 104 to 214 and touch the day field that
    // starts at 214. At 104 wide it ends at 208 and leaves a small gap.
    NDebitStart->resize(104, 21);
    NStopStart->resize(104, 21);
    Switch3 = ui::button(AddDebit, "Switch3", QStringLiteral("<< >>"), 330, 1, 60, 20);
    Switch4 = ui::button(AddStop, "Switch4", QStringLiteral("<< >>"), 330, 1, 60, 20);
    ui::onClick(Switch3, [this] { Switch3Click(); });
    ui::onClick(Switch4, [this] { Switch4Click(); });
    AddDebit->hide();
    AddStop->hide();
}

void NewMemberPanel::buildMessages() {
    IDUsed = message(this, "IDUsed", {"ID Error", "This id number allready has a policy.", "Please enter another id number"},
                     "OK", &IdUsedOk);
    NewMemIdErr = message(this, "NewMemIdErr",
                          {"This ID Nr is not valid.", "You may not continue without a valid ID Nr,",
                           "click OK to go back and change this ID Nr !"},
                          "Ok", &NewMemIdErrOk);
    // This box belongs to the member panel, not to the form, so hiding the form does not hide it.
    // Code that starts the form afresh must close it separately, as loadSignup does.
    MemNrWrong = message(w.get<MembersPanel>(), "MemNrWrong", {"Member Nr Allready in use ?"}, "OK", &MemNoWrongOk);
    // message() creates its buttons with an empty name, so the object names are set here once the
    // pointers are filled.
    IdUsedOk->setObjectName(QStringLiteral("IdUsedOk"));
    NewMemIdErrOk->setObjectName(QStringLiteral("NewMemIdErrOk"));
    MemNoWrongOk->setObjectName(QStringLiteral("MemNoWrongOk"));
    ui::onClick(IdUsedOk, [this] { IdUsedOkClick(); });
    ui::onClick(NewMemIdErrOk, [this] { NewMemIdErrOkClick(); });
    ui::onClick(MemNoWrongOk, [this] { MemNoWrongOkClick(); });
}

// Opens the form blank for a member who walks in. The screen is reset first and the database work
// comes last, inside the guard, so the empty form already stands when the queries run.
void NewMemberPanel::MemAddClick() {
    Session& s = w.session;
    s.touch();
    MembersPanel& m = *w.get<MembersPanel>();
    // Clears what an earlier loadSignup left behind. Otherwise the save would still be tied to
    // that branch sign-up, and the ID check would still leave it out of its search.
    addingfrombranch = false;
    rejoinTranid = 0;
    m.show();
    shows::visible(m.Button529, s, members::rights::PolicyAmend);
    IDUsed->hide();
    m.raise();
    m.PanDebit->hide();
    show();
    Label2753->setText(kNewMember);
    raise();
    const bool pelcora = s.databasename == QLatin1String("pelcora");
    Label1616->setVisible(pelcora);
    ComboBox93->setVisible(pelcora);
    for (QLineEdit* e : edits_) e->clear();
    for (QComboBox* c : lists_) {
        c->setCurrentIndex(-1);
        // An editable list also holds typed text that matches no entry, so its text is cleared
        // along with the index.
        if (c->isEditable()) c->clearEditText();
    }
    // The number field is in edits_ and was emptied by the loop above, so the automatic text has
    // to be put back after it.
    NMemNo->setText(newmember::kAutoAllocate);
    const QDate today = sysinfo::today();
    // A date field cannot be blank, so today is the starting value. The birth date also reads
    // today until an ID number or the operator changes it.
    for (QDateEdit* d : {DOB, PolDate, DateJoin, NDebitStart, NStopStart}) d->setDate(today);
    w.guard(__PRETTY_FUNCTION__, [&] {
        fitLengths();
        audit::write(w.db(), s, m.CurrentMem->text(), QStringLiteral("New member process started."));
        NInit->setFocus();
        // The towns are read on the first opening and reused afterwards. The test is for fewer
        // than two entries, so a list that is still empty or nearly so is queried again.
        if (npadd3->count() < 2)
            for (const auto& r : w.db().query(QStringLiteral("select GenericDescriptionENG as d from generics where GenGroupID = 41 "
                                                             "order by GenericDescriptionENG")))
                npadd3->addItem(r.str(u"d"));
        // Filling the empty list may have selected its first town, which would otherwise look like
        // the operator's choice.
        npadd3->setCurrentIndex(-1);
        npadd3->clearEditText();
    });
}

// Chooses the panel by the text of the payment method, so the wording must match the list exactly.
// "Debit + Stop Order" starts on the bank details with the switch buttons shown; any other method
// than the three named leaves both panels hidden.
void NewMemberPanel::showPaymentPanels() {
    AddDebit->hide();
    AddStop->hide();
    const QString t = NBetmet->currentText();
    if (t == QLatin1String("Debit Order") || t == QLatin1String("Debit + Stop Order")) {
        AddDebit->show();
        AddDebit->raise();
    } else if (t == QLatin1String("Stop Order")) {
        AddStop->show();
        AddStop->raise();
    }
    // The switch buttons sit on the payment panels themselves. For a method that shows neither
    // panel their state does not matter and is left alone.
    if (t == QLatin1String("Debit Order") || t == QLatin1String("Stop Order")) {
        Switch3->hide();
        Switch4->hide();
    } else if (t == QLatin1String("Debit + Stop Order")) {
        Switch3->show();
        Switch4->show();
    }
}

void NewMemberPanel::NBetmetChange() {
    w.session.touch();
    showPaymentPanels();
    w.guard(__PRETTY_FUNCTION__, [&] {
        audit::write(w.db(), w.session, w.get<MembersPanel>()->CurrentMem->text(), QStringLiteral("Payment method changed."));
    });
}

// Cancelling hides the form and writes an audit row, nothing more. The typed values stay in the
// hidden fields until MemAddClick clears them or loadSignup overwrites its own.
void NewMemberPanel::NewMemCancelClick() {
    w.session.touch();
    hide();
    w.guard(__PRETTY_FUNCTION__, [&] {
        audit::write(w.db(), w.session, w.get<MembersPanel>()->CurrentMem->text(), QStringLiteral("New member process cancelled."));
    });
}

void NewMemberPanel::birthFromId() {
    const auto birth = members::birthDateFromId(NId->text(), sysinfo::today());
    // When no birth date can be read from the number, the date and age on the form stay as they
    // are. A caller that must not keep an old age clears it first, as loadSignup does.
    if (!birth) return;
    DOB->setDate(*birth);
    NewMemAge->setText(members::ageText(*birth, sysinfo::today()));
}

// Checks the number in steps: birth date, validity, then use elsewhere. It only warns and records
// no result, so the form stays editable and the save makes its own decision about the number.
void NewMemberPanel::NIdExit() {
    w.session.touch();
    const QString id = NId->text();
    // The birth date and the age come from the number whatever the checks find.
    if (id.size() > 6) birthFromId();
    if (id.isEmpty()) return;
    if (!members::idValid(id)) {
        NewMemIdErr->show();
        NewMemIdErr->raise();
        return;
    }
    // The typed member number is this person's own: a further policy under it is no other use.
    const QString own = NMemNo->text() == newmember::kAutoAllocate ? QString() : newmember::paddedNumber(NMemNo->text());
    w.guard(__PRETTY_FUNCTION__, [&] {
        db::Connection& c = w.db();
        // Looks first for a member row with this ID under another member number, then for a
        // dependant. The second query is skipped when the first finds a row.
        bool used = !c.query(QStringLiteral("select tranid from lededata where idno = ? and lidno <> ? limit 1"), {id, own}).empty() ||
                    // a dependant counts only while its own policy is in force
                    !c.query(QStringLiteral("select a.tranid from afhank a join lededata l on l.lidno = a.lidno where a.idno = ? "
                                            "and a.status in ('ACTIVE', 'RE-JOINED') and l.status in (3, 8, 9) limit 1"),
                             {id}).empty();
        // The sign-up search runs only when members and dependants gave no hit, since one use is
        // enough for the warning.
        if (!used) {
            // A sign-up still open at a branch, other than the one on the form.
            QStringList where{QStringLiteral("IdNo = ?")};
            // The order must follow the question marks: the sign-up to leave out comes first, then
            // the ID once for the main person and once for each of six dependants, eight values in
            // all. Without a loaded sign-up, 0 is passed as the one to leave out.
            db::Params p{addingfrombranch ? BranchMemid : 0, id};
            for (int i = 1; i <= 6; ++i) {
                where << QStringLiteral("Depen%1Id = ?").arg(i);
                p << id;
            }
            used = !c.query(QStringLiteral("select tranid from branchmember where Status in ('Waiting', 'Busy') and tranid <> ? and (") +
                                where.join(QStringLiteral(" or ")) + QStringLiteral(") limit 1"),
                            p).empty();
        }
        if (used) {
            IDUsed->show();
            IDUsed->raise();
        }
    });
}

void NewMemberPanel::NPolChange() {
    w.session.touch();
    w.guard(__PRETTY_FUNCTION__, [&] {
        const auto p = members::premiumFor(w.db(), codelists::codeOf(NPol), 0);
        // A plan without a premium empties the field, so the amount of the previously chosen plan
        // does not stay on screen. AddMemClick does not copy this field into what it saves.
        NPrem->setText(p.found ? QString::number(p.premium) : QString());
    });
}

// Join date and policy date mirror each other. Setting one raises the other's signal, which sets
// the same date back; an unchanged date raises no signal, so the exchange stops there.
void NewMemberPanel::DateJoinChange() {
    w.session.touch();
    PolDate->setDate(DateJoin->date());
}

void NewMemberPanel::PolDateChange() {
    w.session.touch();
    DateJoin->setDate(PolDate->date());
}

// Swaps only which panel is visible. What was typed on the hidden one is kept, and AddMemClick
// reads both, so the operator can go back and forth before saving.
void NewMemberPanel::Switch3Click() {
    w.session.touch();
    AddDebit->hide();
    AddStop->show();
    AddStop->raise();
}

void NewMemberPanel::Switch4Click() {
    w.session.touch();
    AddStop->hide();
    AddDebit->show();
    AddDebit->raise();
}

void NewMemberPanel::IdUsedOkClick() {
    w.session.touch();
    // The number is left in the field for correction, and the cursor goes back to it.
    IDUsed->hide();
    NId->setFocus();
}

void NewMemberPanel::NewMemIdErrOkClick() {
    w.session.touch();
    NewMemIdErr->hide();
    NId->setFocus();
}

void NewMemberPanel::MemNoWrongOkClick() {
    w.session.touch();
    NMemNo->setFocus();
    MemNrWrong->hide();
}

void NewMemberPanel::npadd3Change() {
    w.session.touch();
    const QString code = members::postalCodeFor(npadd3->currentText(), w.session.config);
    // A town without a known code leaves the code field as it is, so a code typed by hand is not
    // wiped while the operator types a town.
    if (!code.isEmpty()) NPAddCode->setText(code);
}

void NewMemberPanel::showSignupDocument(const char* column) {
    w.session.touch();
    w.guard(__PRETTY_FUNCTION__, [&] {
        // A column name cannot be bound as a parameter, so it is put into the text through
        // quoteIdent together with the two names expected here. A further document column must be
        // added to that list.
        const QString col = db::quoteIdent(QString::fromLatin1(column), {QStringLiteral("memsign"), QStringLiteral("memsignstop")});
        // The alias gives both columns one name in the result, so the reading below does not
        // depend on which was asked for.
        auto r = w.db().query(QStringLiteral("select ") + col + QStringLiteral(" as doc from branchmember where tranid = ?"), {BranchMemid});
        if (r.empty()) return;
        // The audit row is written only when showDocument reports success, so the trail does not
        // claim a viewing that did not happen.
        if (w.get<PdfPanel>()->showDocument(r.first().bytes(u"doc"), {}, true))
            audit::write(w.db(), w.session, QStringLiteral("New member image viewed : ") + QString::number(BranchMemid));
    });
}

void NewMemberPanel::Button651Click() { showSignupDocument("memsign"); }
void NewMemberPanel::Button650Click() { showSignupDocument("memsignstop"); }

// Matches the entry fields to the text lengths of the columns they are saved in, read from the
// database itself. Editable lists take part through their line edit. The pairs must follow the
// columns the save writes, even where a name gives no hint, as with the cell number in opmaak.
void NewMemberPanel::fitLengths() {
    db::Connection& c = w.db();
    ui::fitColumns(c.textLengths(QStringLiteral("lededata")),
                   {{NMemNo, "lidno"}, {NTit, "shortname"}, {NInit, "ini"}, {NSur, "sur"}, {NEmail, "email"},
                    {NPHome, "telh"}, {NPWork, "telw"}, {NCell, "opmaak"}, {NPAdd1, "pobox"}, {NPAdd2, "street"},
                    {NPAddCode, "zip"}, {npadd3->lineEdit(), "city"}, {NPhAdd1, "physline1"}, {NPhAdd2, "physline2"},
                    {NPhAdd3, "physline3"}, {NPhCode, "physcode"}, {NBenName, "benefname"}, {NBenId, "benefid"},
                    {NBenRel, "benefrelation"}, {Recrui->lineEdit(), "recruiter"}});
    ui::fitColumns(c.textLengths(QStringLiteral("tbldebitorder")),
                   {{NAcc, "Rek_Naam"}, {NBank, "BankName"}, {NBranch, "TakKode"}, {NAccNr, "Rek_No"}, {NDayDeduct, "Kere"},
                    {NsalNr, "SalNr"}, {NPayName, "PayerName"}, {NPayId, "PayerID"}});
}

// Fills the form from a branch sign-up and returns true when it is ready to be checked and saved.
// False means either that the row does not exist or that the database failed; the failure is
// reported here, so the caller need not repeat it.
bool NewMemberPanel::loadSignup(qlonglong tranid) {
    w.session.touch();
    try {
        db::Connection& c = w.db();
        auto rows = c.query(QStringLiteral("select * from branchmember where tranid = ?"), {tranid});
        // Nothing on screen or in the members has changed up to here, so a sign-up that no longer
        // exists leaves the current form alone.
        if (rows.empty()) return false;
        const db::Row& r = rows.first();
        addingfrombranch = true;
        BranchMemid = tranid;
        rejoinTranid = 0;
        MembersPanel& m = *w.get<MembersPanel>();
        // The form is a child of the member panel and can only be seen while that panel is open,
        // so the panel is opened before the form is shown.
        w.openPanel(&m);
        m.PanDebit->hide();
        for (QWidget* p : {static_cast<QWidget*>(IDUsed), static_cast<QWidget*>(NewMemIdErr), static_cast<QWidget*>(MemNrWrong)})
            p->hide();
        show();
        raise();
        struct Field { QLineEdit* to; const char16_t* column; };
        const Field fields[] = {
            {NInit, u"FirstName"}, {NSur, u"SurName"},   {NId, u"IdNo"},         {NPHome, u"TelHome"}, {NPWork, u"TelWork"},
            {NCell, u"TelCell"},   {NPAdd1, u"Address1"}, {NPAdd2, u"Address2"}, {NPAddCode, u"AddressCode"}, {NTit, u"title"},
            {NBenName, u"benname"}, {NBenRel, u"benrel"}, {NBenId, u"benid"},    {NAcc, u"accholder"}, {NBank, u"bankname"},
            {NBranch, u"branchnr"}, {NAccNr, u"accnr"},   {NDayDeduct, u"daydeduct"}, {NPayName, u"payername"},
            {NPayId, u"payerid"},  {NsalNr, u"salnr"},
        };
        // Each listed field is overwritten, also by an empty column, so no text from an earlier
        // sign-up stays in them.
        for (const Field& f : fields) f.to->setText(r.str(f.column));
        struct List { QComboBox* to; QString text; };
        const List lists[] = {
            {npadd3, r.str(u"Address3")}, {Gend, r.str(u"maingend")},      {NMarried, r.str(u"married")},
            {Recrui, r.str(u"Operator")}, {NBetmet, r.str(u"paymeth")},     {NewBranch, r.str(u"branch")},
            {NAccTipe, r.str(u"acctype")}, {NStopEmp1, r.str(u"emp1")},     {NStopEmp2, r.str(u"emp2")},
            {NLang, QStringLiteral("English")}, {ComboBox93, QStringLiteral("Funeral")}, {NComp, QStringLiteral("HVX")},
            {NPol, signupPlan(r.str(u"PolTipe"))},
        };
        // Language, type and company are not read from the row but preset to English, Funeral and
        // HVX. The plan goes through signupPlan, because branches store "Economy" where the list
        // says "AA Plan A Economy".
        for (const List& l : lists) ui::choose(l.to, l.text);
        const QDate join = r.date(u"JoinDate");
        // A sign-up without a join date leaves both dates as they stand on the form.
        if (join.isValid()) {
            DateJoin->setDate(join);
            PolDate->setDate(join);
        }
        for (auto [edit, column] : {std::pair{NDebitStart, u"startdate"}, {NStopStart, u"startdatest"}})
            if (r.date(column).isValid()) edit->setDate(r.date(column));
        // Reads the payment method, so it must come after the lists are chosen.
        showPaymentPanels();
        // The heading goes back to new member before the lookup below. A rejoin heading left from
        // an earlier sign-up would otherwise make the save treat this person as that member.
        Label2753->setText(kNewMember);
        // birthFromId leaves the age untouched when the number gives no date, so the previous
        // person's age is removed first.
        NewMemAge->clear();
        birthFromId();
        // An ID that already has a member row turns the sign-up into a rejoin. With several
        // policies the row with the lowest tranid is taken.
        auto member = c.query(QStringLiteral("select tranid, lidno from lededata where idno = ? order by tranid limit 1"), {NId->text()});
        if (!member.empty()) {
            Label2753->setText(kRejoin + member.first().str(u"lidno"));
            rejoinTranid = member.first().toInt(u"tranid");
        }
        audit::write(c, w.session, QStringLiteral("New Member select cell ") + QString::number(tranid));
        return true;
    } catch (const db::Error& e) {
        // An error can come after the form was opened and partly filled; it stays open as it is.
        w.reportError(e);
        return false;
    }
}

// Collects the form into a Capture, lets newmember::save write it and then acts on the Outcome. A
// refusal or failure returns with the form still open and its entries kept, while a success hides
// the form and opens the member.
void NewMemberPanel::AddMemClick() {
    Session& s = w.session;
    s.touch();
    // A second press while a save is running is ignored. The returns before the flag is cleared
    // for good must reset it themselves, or the Save button would do nothing from then on.
    if (saving_) return;
    saving_ = true;
    ui::BusyCursor busy;
    MembersPanel& m = *w.get<MembersPanel>();
    // The total is reset first, so it stays 0 after a refused or failed save and never shows the
    // previous member's amount.
    PremAll = 0;
    // A field that is empty or holds only spaces counts as automatic too, and so skips the check
    // and the padding below.
    const bool automatic = NMemNo->text() == newmember::kAutoAllocate || NMemNo->text().trimmed().isEmpty();
    const bool pelcora = s.databasename == QLatin1String("pelcora");
    if (!automatic && !newmember::typedNumberAllowed(NMemNo->text(), pelcora)) {
        saving_ = false;
        dialogs::message(pelcora ? QStringLiteral("A member number holds digits only: at most eight, or eleven (with an \"F\" in "
                                                  "front for a funeral policy).")
                                 : QStringLiteral("A member number holds digits only, at most eight."));
        NMemNo->setFocus();
        return;
    }
    // Short typed numbers are filled with zeros to eight places: 1234 becomes 00001234. The result
    // is written back to the field before the capture reads it, so the screen and the saved number
    // agree.
    if (!automatic && NMemNo->text().size() < 8) NMemNo->setText(NMemNo->text().rightJustified(8, QLatin1Char('0')));

    newmember::Capture in;
    in.memberNumber = NMemNo->text();
    in.funeral = ComboBox93->currentText() == QLatin1String("Funeral");
    const std::pair<QString newmember::Capture::*, QLineEdit*> texts[] = {
        {&newmember::Capture::title, NTit},       {&newmember::Capture::initials, NInit},  {&newmember::Capture::surname, NSur},
        {&newmember::Capture::idno, NId},         {&newmember::Capture::email, NEmail},    {&newmember::Capture::telHome, NPHome},
        {&newmember::Capture::telWork, NPWork},   {&newmember::Capture::cell, NCell},      {&newmember::Capture::postal1, NPAdd1},
        {&newmember::Capture::postal2, NPAdd2},   {&newmember::Capture::postalCode, NPAddCode},
        {&newmember::Capture::phys1, NPhAdd1},    {&newmember::Capture::phys2, NPhAdd2},   {&newmember::Capture::phys3, NPhAdd3},
        {&newmember::Capture::physCode, NPhCode}, {&newmember::Capture::benName, NBenName},
        {&newmember::Capture::benId, NBenId},     {&newmember::Capture::benRel, NBenRel},
    };
    // The texts are copied as typed, through a table that pairs each field of the capture with its
    // edit. A new text field needs an entry there, or it is left out of the save without notice.
    for (const auto& [field, edit] : texts) in.*field = edit->text();
    in.town = npadd3->currentText();
    in.birth = DOB->date();
    in.joinDate = DateJoin->date();
    in.sex = std::max(0, Gend->currentIndex());
    in.company = codelists::codeOf(NComp);
    in.plan = codelists::codeOf(NPol);
    in.marital = codelists::codeOf(NMarried);
    in.language = codelists::codeOf(NLang);
    in.maritalText = NMarried->currentText();
    in.languageText = NLang->currentText();
    in.recruiter = Recrui->currentText();
    in.branch = NewBranch->currentText();
    in.payCode = codelists::codeOf(NBetmet);
    in.payText = NBetmet->currentText();
    // Both payment blocks are captured whatever panel is visible; the payment code and text above
    // tell the save which method was chosen. The values are given by position, so their order must
    // match the structure.
    in.debit = {NAcc->text(), NBank->text(), NBranch->text(), NAccNr->text(), NAccTipe->currentText(), NDayDeduct->text(),
                NDebitStart->date()};
    in.stop = {NStopEmp1->currentText(), NStopEmp2->currentText(), NsalNr->text(), NPayName->text(), NPayId->text(),
               NStopStart->date()};
    if (addingfrombranch) in.signup = BranchMemid;
    // For a heading of "ReJoin 00001234" the seven characters of the prefix are cut off and
    // 00001234 remains as the member number to rejoin.
    if (Label2753->text() != kNewMember) {
        in.rejoinNumber = Label2753->text().mid(kRejoin.size());
        in.rejoinTranid = rejoinTranid;
    }
    const newmember::Context ctx{s.UserName, s.UserBranch, s.mymac, s.databasename, s.config.value(QStringLiteral("ScansShare"))};

    newmember::Outcome out;
    try {
        if (!w.connectionReady()) {
            saving_ = false;
            return;
        }
        // A save whose outcome stayed unknown is looked up first: found, it
        // is not saved again; not found, the copies it left are removed.
        switch (hold_.before(w.db(), ui::entries(this))) {
        // Kept and StillUnknown both stop here with the form open, so the entries are not lost and
        // nothing is written twice.
        case SaveHold::Next::Kept: saving_ = false; return;
        case SaveHold::Next::Save: break;
        case SaveHold::Next::StillUnknown: saving_ = false; return;
        // The earlier attempt turned out to have been saved, so the form closes without the steps
        // further down: no question about dependants, no opening of the member and no completion
        // audit row.
        case SaveHold::Next::WasSaved: saving_ = false; hide(); return;
        }
        // Declared outside the inner try, so that the handler can still pass on what the save
        // noted in it before it failed.
        QStringList left;
        try {
            out = newmember::save(w.db(), in, ctx, &left);
        } catch (const db::Error& e) {
            saving_ = false;
            // A database error during the save itself goes to the hold, which before() consults at
            // the next press. Database errors from the steps ahead of the save are only reported,
            // by the outer handler.
            hold_.failed(e, QStringLiteral("The new member"), left);
            return;
        }
    } catch (const db::Error& e) {
        saving_ = false;
        w.reportError(e);
        return;
    } catch (const files::FileError& e) {
        saving_ = false;
        dialogs::error(QStringLiteral("The new member was not saved: ") + e.message);
        return;
    }
    saving_ = false;
    // These flags are tested apart from the refusal, so one press can raise the ID warning
    // together with the reason for refusing.
    if (out.idOnMember || out.idOnDependant) {
        IDUsed->show();
        IDUsed->raise();
    }
    // Any case but None returns, so the lines after the switch run only for a member that was
    // written.
    switch (out.refusal) {
    case newmember::Refusal::IdEmpty:
        NewMemIdErr->show();
        NewMemIdErr->raise();
        return;
    case newmember::Refusal::NumberInUse:
        MemNrWrong->show();
        MemNrWrong->raise();
        return;
    case newmember::Refusal::SignupGone:
        dialogs::error(QStringLiteral("Sign-up %1 is no longer waiting: it was completed or removed.").arg(BranchMemid));
        return;
    case newmember::Refusal::TakenOn:
        dialogs::error(QStringLiteral("ID number %1 was taken on already: sign-up %2 became member %3. Sign-up %4 was not taken on; "
                                      "reject it with the status override.")
                           .arg(in.idno)
                           .arg(out.takenOnSignup)
                           .arg(out.takenOnMember)
                           .arg(BranchMemid));
        return;
    case newmember::Refusal::Required:
        dialogs::message(QStringLiteral("Please complete: ") + out.missing.join(QStringLiteral(", ")));
        return;
    case newmember::Refusal::NoMemberCounter:
    case newmember::Refusal::NoReceiptCounter:
    case newmember::Refusal::RejoinGone:
        dialogs::error(newmember::refusalText(out.refusal, s.UserBranch));
        return;
    case newmember::Refusal::None:
        break;
    }
    PremAll = out.premAll;
    hide();
    if (w.db().savedAfterLostAnswer()) dialogs::message(db::savedAfterLostAnswer(QStringLiteral("Member ") + out.number));
    // The question about dependants is asked only for a first policy captured directly on this
    // form, not for a branch sign-up or an additional policy.
    if (!addingfrombranch && !out.additional) {
        m.PanAskDepen->show();
        m.PanAskDepen->raise();
    }
    // The member stands: what follows that fails says so.
    const QString saved = QStringLiteral("Member %1 is saved").arg(out.number);
    // Opening the member and writing the audit row are separate steps, so a failure to open does
    // not keep the audit row from being tried. Each message begins by saying that the member is
    // saved, so the operator does not enter it again.
    w.afterSave(saved + QStringLiteral(", but it was not opened"), [&] {
        // Setting a text equal to the one already shown raises no change signal, so in that case
        // the search handler is called directly.
        if (m.EditFind->text() == out.number) m.EditFindChange(this);
        else m.EditFind->setText(out.number);
    });
    w.afterSave(saved + QStringLiteral(", but its audit entry was not written"), [&] {
        w.guard(__PRETTY_FUNCTION__, [&] {
            audit::write(w.db(), s, m.CurrentMem->text(), QStringLiteral("New member process completed."));
        });
    });
}
