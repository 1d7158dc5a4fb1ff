/*
 * Captures a change to an open member's policy, has it signed on the pad and files it as a request
 * that head office votes on. Button529Click loads the member, the debit order and the dependants
 * into members that the later steps read; the two lists then pick an amendment, whose form waits
 * beneath the client details until these are confirmed. A save button checks its form, captured()
 * gathers the values by amendment code, and handOver starts the pad, whose callback files the
 * request. Changes to debit order or stop order go on to a second signature, for the mandate, with
 * mandateFor_ and the text of Label2569 carrying the state between the two.
 */
#include "signup/AmendPanel.h"

#include <QtWidgets/QCheckBox>
#include <algorithm>
#include <QtWidgets/QDateEdit>

#include "members/Api.h"
#include "platform/db/Db.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/print/Printers.h"
#include "platform/sysinfo/SysInfo.h"
#include "platform/ui/Ui.h"
#include "shared/CodeLists.h"
#include "shared/Files.h"
#include "shared/Printing.h"
#include "shell/Shell.h"
#include "signature/Api.h"
#include "signup/AmendRules.h"
#include "signup/AmendStore.h"

using signature::Amendment;
using signature::ScheduleRow;

// The member's row as the opening read it: contacts, beneficiary, gender,
// marital status and the debit order on file.
struct AmendPanel::Details {
    // The order of the fields in this struct matters: Button529Click fills it by position from the
    // row it reads, with the column opmaak landing in cell. A field inserted in the middle shifts
    // the values after it.
    QString pobox, street, city, zip, telh, telw, cell;
    // sex and marital hold the stored codes as text: ComboBox234Change reads sex "1" as male and
    // "2" as female, and counts marital from 1 in its list of states.
    QString benName, benId, benRel, sex, marital;
    QString holder, bank, branchNr, account, day, accountType;
};

namespace {

// The forms share one rectangle. It begins under the red message line, which ends at y 118, and
// ends at 128 + 322 = 450, above the row of buttons at 460.
constexpr int kFormTop = 128;
constexpr int kFormWidth = 771;
constexpr int kFormHeight = 322;

// captionLeft hands back the widget it was given, so the helper creates the field, captions it and
// returns it in one expression.
QLineEdit* field(QWidget* p, const char* name, const QString& caption, int x, int y, int width = 170) {
    return ui::captionLeft(p, caption, ui::edit(p, name, x, y, width));
}

QComboBox* list(QWidget* p, const char* name, const QString& caption, int x, int y, int width = 220) {
    return ui::captionLeft(p, caption, ui::combo(p, name, x, y, width, 21, false));
}

QDateEdit* date(QWidget* p, const char* name, const QString& caption, int x, int y) {
    return ui::captionLeft(p, caption, ui::dateEdit(p, name, x, y, 110));
}

// Forms start hidden and lie on top of one another, so whoever shows one has to hide or cover the
// others.
QFrame* form(QWidget* p, const char* name, const QString& title) {
    QFrame* f = ui::hiddenPanel(p, name, 8, kFormTop, kFormWidth, kFormHeight);
    ui::title(f, "", title, 12, 8, 10);
    return f;
}

// QDateEdit ignores an invalid date and would keep the one left by the previous amendment, so the
// minimum date is put in its place. A date that is not editable is still shown and still read by
// captured().
void setDate(QDateEdit* d, const QDate& v, bool editable) {
    d->setDate(v.isValid() ? v : d->minimumDate());
    d->setEnabled(editable);
}

QString twoDigitMonth(const QDate& d) { return QStringLiteral("%1-%2").arg(d.year()).arg(d.month()); }

}  // namespace

// Details is defined only in this source file. make_shared stores the deleter here, where the type
// is complete, so other files can hold the panel without knowing it. It must exist before the
// first opening, which writes through the pointer.
AmendPanel::AmendPanel(Shell& shell) : QFrame(shell.client), w(shell), details_(std::make_shared<Details>()) { build(); }

void AmendPanel::build() {
    ui::initPanel(this, "Panel123", 4, 8, 787, 495);
    hide();
    ui::title(this, "", QStringLiteral("Policy Amendments"), 16, 8, 12);
    // The heading labels are created empty with their captions beside them; Button529Click fills
    // them for the member it opens.
    auto head = [this](const char* name, const QString& caption, int x, int width) {
        QLabel* l = ui::label(this, name, QString(), x, 42, width, 18);
        ui::placeCaptionLeft(this, caption, l);
        return l;
    };
    MemNr = head("MemNr", QStringLiteral("Member Nr"), 90, 80);
    MemName = head("MemName", QStringLiteral("Member Name"), 270, 230);
    MemId = head("MemId", QStringLiteral("Id Nr"), 530, 100);
    MemPaid = head("MemPaid", QStringLiteral("Paid Until"), 710, 72);
    for (QLabel* l : {MemNr, MemName, MemId, MemPaid}) {
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
    }
    ComboBox233 = list(this, "ComboBox233", QStringLiteral("Select Amendment Type"), 160, 72, 180);
    ComboBox234 = list(this, "ComboBox234", QStringLiteral("Select Amendment"), 470, 72, 290);
    Label2483 = ui::label(this, "Label2483", QString(), 16, 100, 750, 18);
    ui::setRed(Label2483, true);
    // A hidden label whose text is the state of a payment change. Button553Click writes "cash",
    // "stop" or "debit"; once the request is filed signedAmendment writes "stop done", "pens done"
    // or "debit done", which Button555Click reads to choose the mandate; signedMandate ends with
    // "all done". The strings are compared exactly.
    Label2569 = ui::label(this, "Label2569", QString(), 0, 0, 1, 1);
    Label2569->hide();
    Button581 = ui::button(this, "Button581", QStringLiteral("Upload Docs"), 16, 460, 100);
    // The red frame around "Sign Mandate": it starts 4 pixels left of the button and above it, and
    // at 566 + 118 = 684 it ends 4 pixels past the button's right edge at 680. Move the two
    // together.
    Shape130 = ui::hiddenPanel(this, "Shape130", 566, 456, 118, 33);
    Shape130->setStyleSheet(QStringLiteral("QFrame#Shape130 { border: 2px solid red; }"));
    Button555 = ui::button(this, "Button555", QStringLiteral("Sign Mandate"), 570, 460, 110);
    Button530 = ui::button(this, "Button530", QStringLiteral("Close"), 700, 460);
    Button581->hide();
    Button555->hide();
    // The forms have to be built before the connections below, which use buttons and lists that
    // buildForms creates.
    buildForms();

    // activated fires for a choice made by the user and not for changes from code. The handlers
    // clear and refill these lists themselves; with currentIndexChanged that would set them off
    // again halfway through.
    connect(ComboBox233, &QComboBox::activated, this, [this] { ComboBox233Change(); });
    connect(ComboBox234, &QComboBox::activated, this, [this] { ComboBox234Change(); });
    ui::onClick(Button535, [this] { Button535Click(); });
    ui::onClick(Button531, [this] { Button531Click(); });
    ui::onClick(Button545, [this] { Button545Click(); });
    ui::onClick(Button551, [this] { Button551Click(); });
    ui::onClick(Button552, [this] { Button552Click(); });
    ui::onClick(Button553, [this] { Button553Click(); });
    ui::onClick(Button554, [this] { Button554Click(); });
    ui::onClick(Button578, [this] { Button578Click(); });
    ui::onClick(Button642, [this] { Button642Click(); });
    ui::onClick(Button555, [this] { Button555Click(); });
    ui::onClick(Button581, [this] { Button581Click(); });
    ui::onClick(Button582, [this] { Button582Click(); });
    ui::onClick(Button583, [this] { Button583Click(); });
    ui::onClick(Button584, [this] { Button584Click(); });
    ui::onClick(Button530, [this] { Button530Click(); });
    // These are the Cancel buttons of three forms. Each one's parent is its form, so hiding the
    // parent puts the form away without saving; the typed values stay until the amendment is
    // chosen again.
    for (QPushButton* b : {Button532, Button546, Button579})
        ui::onClick(b, [b] { b->parentWidget()->hide(); });
    connect(ComboBox235, &QComboBox::activated, this, [this] { ComboBox235Change(); });
    connect(ComboBox245, &QComboBox::activated, this, [this] { ComboBox245Change(); });
    // The two signals do different work: a change of the text drops the chosen relation, and
    // leaving the field or pressing Enter looks the number up.
    ui::onChange(Edit700, [this] { Edit700Change(); });
    connect(Edit700, &QLineEdit::editingFinished, this, [this] { Edit700Exit(); });
    // textEdited reports typing alone, so the result of the last upload disappears when the
    // operator begins a new description, not when code sets the field.
    connect(Edit760, &QLineEdit::textEdited, this, [this] { UploadStatus->clear(); });
}

void AmendPanel::buildForms() {
    Panel160 = form(this, "Panel160", QStringLiteral("Client Details"));
    QLabel* confirm = ui::label(Panel160, "", QStringLiteral("Confirm client details first !"), 200, 8);
    ui::setRed(confirm, true);
    confirm->adjustSize();
    // The index is what ties the fields together: 0 to 3 are the address lines in the left column,
    // 4 to 6 the home, work and cell numbers in the right one. ComboBox234Change fills them and
    // captured() reads them in this order. Index 5 lands at x 450, y 40 + 1 * 30 = 70.
    const char* contactNames[] = {"Edit710", "Edit711", "Edit712", "Edit713", "Edit714", "Edit715", "Edit716"};
    const QString contactCaptions[] = {QStringLiteral("Post Address"), QStringLiteral("Street"),   QStringLiteral("City"),
                                       QStringLiteral("Post Code"),    QStringLiteral("Tell Home"), QStringLiteral("Tel Work"),
                                       QStringLiteral("Tel Cell ")};
    for (int i = 0; i < 7; ++i)
        contact[size_t(i)] = field(Panel160, contactNames[i], contactCaptions[i], i < 4 ? 110 : 450, 40 + (i % 4) * 30, 200);
    Button535 = ui::button(Panel160, "Button535", QStringLiteral("OK"), 660, 280);

    Panel153 = form(this, "Panel153", QStringLiteral("Add Dependant"));
    Edit698 = field(Panel153, "Edit698", QStringLiteral("First Name"), 110, 40);
    Edit699 = field(Panel153, "Edit699", QStringLiteral("Surname"), 110, 70);
    Edit700 = field(Panel153, "Edit700", QStringLiteral("Id Nr"), 110, 100);
    ComboBox235 = list(Panel153, "ComboBox235", QStringLiteral("Relation"), 110, 130, 170);
    ComboBox247 = list(Panel153, "ComboBox247", QStringLiteral("Gender"), 110, 160, 170);
    ComboBox247->addItems({QStringLiteral("Male"), QStringLiteral("Female")});
    dt250 = date(Panel153, "dt250", QStringLiteral("Join Date"), 450, 40);
    Edit701 = field(Panel153, "Edit701", QStringLiteral("Premium"), 450, 70, 80);
    // The premium follows from the relation and the dependants already covered, so it is computed
    // by ComboBox235Change and not typed.
    Edit701->setReadOnly(true);
    StudentProof = ui::check(Panel153, "StudentProof", QStringLiteral("I have received proof that this dependant is a student"), 110, 192, 420);
    AddWarning = ui::label(Panel153, "AddWarning", QString(), 110, 218, 640, 18);
    ui::setRed(AddWarning, true);
    // Receives the other policy's number when a dependant joins without a waiting period;
    // captured() then reads it from here, so it is more than a display.
    Label2494 = ui::label(Panel153, "Label2494", QString(), 450, 100, 300, 18);
    Button531 = ui::button(Panel153, "Button531", QStringLiteral("Save"), 580, 280);
    Button532 = ui::button(Panel153, "Button532", QStringLiteral("Cancel"), 670, 280);

    Panel162 = form(this, "Panel162", QStringLiteral("Cancel Dependant"));
    ComboBox241 = list(Panel162, "ComboBox241", QStringLiteral("Select dependant to cancel"), 190, 40, 360);
    dt231 = date(Panel162, "dt231", QStringLiteral("Date"), 190, 70);
    Button545 = ui::button(Panel162, "Button545", QStringLiteral("Save"), 580, 280);
    Button546 = ui::button(Panel162, "Button546", QStringLiteral("Cancel"), 670, 280);

    Panel163 = form(this, "Panel163", QStringLiteral("Change Plan"));
    PlanCaption = ui::label(Panel163, "PlanCaption", QStringLiteral("Plan Change"), 110, 40);
    Edit730 = ui::edit(Panel163, "Edit730", 110, 58, 260);
    Edit730->setReadOnly(true);
    dt227 = date(Panel163, "dt227", QStringLiteral("Date"), 110, 90);
    Button554 = ui::button(Panel163, "Button554", QStringLiteral("Save"), 670, 280);

    buildPayment();

    Panel165 = form(this, "Panel165", QStringLiteral("Change Main Member Details"));
    // This form serves many choices. The list and the four fields are created without captions,
    // and the captions are kept as members, because ComboBox234Change names and shows the ones a
    // choice needs.
    ComboBox244 = ui::combo(Panel165, "ComboBox244", 160, 40, 170, 21, false);
    ComboBox244Caption = ui::placeCaptionLeft(Panel165, QString(), ComboBox244);
    const char* mainNames[] = {"Edit735", "Edit736", "Edit737", "Edit738"};
    for (int i = 0; i < 4; ++i) {
        main[size_t(i)] = ui::edit(Panel165, mainNames[i], 160, 70 + i * 30, 220);
        mainCaption[size_t(i)] = ui::placeCaptionLeft(Panel165, QString(), main[size_t(i)]);
    }
    dt226 = date(Panel165, "dt226", QStringLiteral("Change date"), 160, 190);
    Button552 = ui::button(Panel165, "Button552", QStringLiteral("Save"), 670, 280);

    Panel166 = form(this, "Panel166", QStringLiteral("Update Dependent details"));
    ComboBox243 = list(Panel166, "ComboBox243", QStringLiteral("Select Dependent"), 130, 40, 300);
    ComboBox245 = list(Panel166, "ComboBox245", QStringLiteral("What to update"), 130, 70, 170);
    ComboBox245->addItems({QStringLiteral("Name"), QStringLiteral("Surname"), QStringLiteral("ID No"), QStringLiteral("Relation"),
                           QStringLiteral("Gender")});
    NewValueCaption = ui::label(Panel166, "NewValueCaption", QString(), 130, 100, 170, 18);
    Edit734 = ui::edit(Panel166, "Edit734", 130, 118, 220);
    ComboBox246 = ui::combo(Panel166, "ComboBox246", 130, 118, 170, 21, false);
    // One of the two shares the place once "What to update" is chosen.
    Edit734->hide();
    ComboBox246->hide();
    dt230 = date(Panel166, "dt230", QStringLiteral("Date"), 130, 160);
    Button551 = ui::button(Panel166, "Button551", QStringLiteral("Save"), 670, 280);

    // Not made with form(), which does not return its title label: the title here has to change
    // with the chosen amendment.
    Panel171 = ui::hiddenPanel(this, "Panel171", 8, kFormTop, kFormWidth, kFormHeight);
    ProofTitle = ui::title(Panel171, "ProofTitle", QString(), 12, 8, 10);
    ComboBox262 = list(Panel171, "ComboBox262", QStringLiteral("Select dependent"), 130, 40, 360);
    Button578 = ui::button(Panel171, "Button578", QStringLiteral("Save"), 580, 280);
    Button579 = ui::button(Panel171, "Button579", QStringLiteral("Cancel"), 670, 280);

    buildExpress();

    PanUpload = form(this, "PanUpload", QStringLiteral("Upload Additional docs"));
    Edit760 = field(PanUpload, "Edit760", QStringLiteral("Description"), 110, 40, 300);
    Edit761 = field(PanUpload, "Edit761", QStringLiteral("File"), 110, 70, 520);
    Button582 = ui::button(PanUpload, "Button582", QStringLiteral("?"), 640, 68, 30);
    UploadStatus = ui::label(PanUpload, "UploadStatus", QString(), 110, 100, 560, 18);
    Button583 = ui::button(PanUpload, "Button583", QStringLiteral("Upload"), 580, 280);
    Button584 = ui::button(PanUpload, "Button584", QStringLiteral("Cancel"), 670, 280);
}

void AmendPanel::buildPayment() {
    Panel164 = form(this, "Panel164", QStringLiteral("Change Payment Method"));
    PayTitle = ui::label(Panel164, "PayTitle", QString(), 220, 8, 400, 18);
    // Five fields on the left; on the right the sixth and seventh, the date, then the last three.
    for (int i = 0; i < 10; ++i) {
        // For i = 6 the slot is 1, giving x 560 and y 70; for i = 7 it is 3, giving y 130. Slot 2
        // at y 100 is left free for dt228.
        const int slot = i < 5 ? i : i < 7 ? i - 5 : i - 4;
        const int x = i < 5 ? 190 : 560, y = 40 + slot * 30;
        // The names run from Edit739 to Edit748. The byte array is kept in a variable so that the
        // pointer from constData stays valid during the call.
        const QByteArray name = QStringLiteral("Edit%1").arg(739 + i).toLatin1();
        pay[size_t(i)] = ui::edit(Panel164, name.constData(), x, y, 190);
        payCaption[size_t(i)] = ui::placeCaptionLeft(Panel164, QString(), pay[size_t(i)]);
    }
    dt228 = ui::dateEdit(Panel164, "dt228", 560, 100, 110);
    dt228Caption = ui::placeCaptionLeft(Panel164, QStringLiteral("Change date"), dt228);
    Button553 = ui::button(Panel164, "Button553", QStringLiteral("Save"), 670, 280);
}

void AmendPanel::buildExpress() {
    Panel186 = form(this, "Panel186", QStringLiteral("Child Join Express Plan"));
    ComboBox320 = list(Panel186, "ComboBox320", QStringLiteral("Select child to join express plan"), 230, 36, 300);
    dt301 = date(Panel186, "dt301", QStringLiteral("Join Date"), 230, 64);
    Edit790 = field(Panel186, "Edit790", QStringLiteral("Payment Received"), 450, 64, 60);
    Edit790->setReadOnly(true);
    ComboBox321 = list(Panel186, "ComboBox321", QStringLiteral("Dependant Tilte"), 640, 64, 80);
    ComboBox321->addItems({QStringLiteral("Mr"), QStringLiteral("Mrs"), QStringLiteral("Miss")});
    ui::title(Panel186, "", QStringLiteral("New Policy contact details"), 12, 100, 10);
    ui::label(Panel186, "", QStringLiteral("( Change the below information to reflect dependants contact details )"), 200, 101);
    // The work number comes before the home number here, the reverse of the client details form.
    // The values put in by ComboBox234Change and the indexes read by captured() follow this order,
    // so the three must change together.
    const QString captions[] = {QStringLiteral("Postal address c/o"), QStringLiteral("P.O. Box"), QStringLiteral("City"),
                                QStringLiteral("Postal Code"),        QStringLiteral("Tel Work"), QStringLiteral("Tel Home"),
                                QStringLiteral("Cell")};
    for (int i = 0; i < 7; ++i) {
        const QByteArray name = QStringLiteral("Edit%1").arg(791 + i).toLatin1();
        express[size_t(i)] = field(Panel186, name.constData(), captions[i], i < 4 ? 140 : 480, 130 + (i % 4) * 30, 200);
    }
    // Carries the chosen child's id number from Button642Click, which looks it up, to captured(),
    // which puts it in the request.
    Label2783 = ui::label(Panel186, "Label2783", QString(), 0, 0, 1, 1);
    Label2783->hide();
    Button642 = ui::button(Panel186, "Button642", QStringLiteral("Save"), 670, 280);
}

// hideForms walks this list, so a new form has to be added here or it would stay visible under the
// next choice.
std::vector<QFrame*> AmendPanel::forms() const {
    return {Panel160, Panel153, Panel162, Panel163, Panel164, Panel165, Panel166, Panel171, Panel186, PanUpload};
}

void AmendPanel::hideForms() {
    for (QFrame* f : forms()) f->hide();
}

void AmendPanel::refuse(const QString& text) { Label2483->setText(text); }

// A save that cannot hand over yet says what is missing and goes to the field.
void AmendPanel::need(QWidget* field, const QString& why, QLabel* line) {
    (line ? line : Label2483)->setText(why);
    field->setFocus();
}

// The text shown in the list is also the key: it is turned into the amendment code, compared word
// for word in the handlers and stored in the request. With nothing selected it is empty.
QString AmendPanel::choice() const { return ComboBox234->currentText(); }

// --- opening ---

void AmendPanel::Button529Click() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        MembersApi* m = w.get<MembersApi>();
        qlonglong policy = 0;
        // The member is read into locals first, so a refusal below leaves the panel's previous
        // member and policy as they were.
        const signature::AmendMember member = signature::openMember(w, &policy);
        if (!m || member.lidno.isEmpty()) {
            dialogs::message(QStringLiteral("Open the member whose policy is to be amended first."));
            return;
        }
        member_ = member;
        policy_ = policy;
        const OpenPolicy p = m->openPolicy();
        payMethod_ = p.payMethod;
        totalPremium_ = QString::number(p.totalPremium);
        // An empty string here means that the policy has no extras; captured() tests for that when
        // it picks the premium.
        extraTotal_ = m->extraPolicyTotal();
        w.openPanel(this);
        opened_ = true;
        UploadStatus->clear();
        Label2483->clear();
        for (QWidget* c : {static_cast<QWidget*>(Button581), static_cast<QWidget*>(Button555), static_cast<QWidget*>(Shape130)}) c->hide();
        Button530->show();
        hideForms();
        // A mandate still waiting from an earlier member must not be signed under this one, so it
        // is dropped together with its state text and its buttons.
        mandateFor_.reset();
        Label2569->clear();

        // One read of the member's row and its debit order; one of the dependants.
        Details& d = *details_;
        // Emptied first, so that a policy whose row isn't found shows blank fields and not the
        // previous member's details.
        d = Details{};
        // The left join keeps a member who has no debit order, with those columns empty. Where a
        // member has several, the subselect takes the one with the lowest tranid, so the join does
        // not multiply the row.
        const auto rows = w.db().query(QStringLiteral("select l.pobox, l.street, l.city, l.zip, l.telh, l.telw, l.opmaak, l.benefname, "
                                                      "l.benefid, l.benefrelation, l.sex, l.troustat, d.Rek_Naam, d.BankName, d.TakKode, "
                                                      "d.Rek_No, d.Kere, d.Tipe_Rek from lededata l left join tbldebitorder d "
                                                      "on d.tranid = (select min(tranid) from tbldebitorder where lidno = l.lidno) "
                                                      "where l.tranid = ?"),
                                       {policy_});
        if (!rows.empty()) {
            const db::Row& r = rows.first();
            d = {r.str(u"pobox"),     r.str(u"street"),    r.str(u"city"),        r.str(u"zip"),    r.str(u"telh"),
                 r.str(u"telw"),      r.str(u"opmaak"),    r.str(u"benefname"),   r.str(u"benefid"), r.str(u"benefrelation"),
                 r.str(u"sex"),       r.str(u"troustat"),  r.str(u"Rek_Naam"),    r.str(u"BankName"), r.str(u"TakKode"),
                 r.str(u"Rek_No"),    r.str(u"Kere"),      r.str(u"Tipe_Rek")};
        }
        // Kept until the next opening: the lists of dependants and the counts behind the premium
        // come from this copy, without another read.
        dependants_ = amend::dependants(w.db(), member_.lidno);

        MemNr->setText(member_.lidno);
        MemName->setText(member_.title + QLatin1Char(' ') + member_.initials + QLatin1Char(' ') + member_.surname);
        MemId->setText(member_.idNo);
        MemPaid->setText(ui::shortDate(member_.paidTo));
        ComboBox233->clear();
        ComboBox234->clear();
        const QStringList warnings = m->warningsShown();
        ComboBox233->addItems(amend::amendmentTypes(warnings));
        // Filling an empty combo box selects its first entry. Resetting to -1 leaves nothing
        // chosen, so the operator has to pick.
        ComboBox233->setCurrentIndex(-1);
        if (ComboBox233->count() == 0)
            refuse(QStringLiteral("The member's warnings must be attended to first: no amendment can be requested."));
        // Checked last so that its message replaces the one about warnings, and the lists are
        // emptied to leave nothing to choose. A policy paid until today still passes; one paid
        // until yesterday is refused.
        if (!member_.paidTo.isValid() || member_.paidTo < sysinfo::today()) {
            refuse(QStringLiteral("The policy is not paid up to date. Issue a receipt first !"));
            ComboBox233->clear();
            ComboBox234->clear();
        }
    });
}

// A new type makes the open form and the offered mandate signature stale, so both are put away and
// Close comes back before the second list is refilled. What that list offers also depends on the
// member's plan and payment method.
void AmendPanel::ComboBox233Change() {
    w.session.touch();
    Button555->hide();
    Shape130->hide();
    Button530->show();
    hideForms();
    ComboBox234->clear();
    ComboBox234->addItems(amend::amendmentChoices(ComboBox233->currentText(), member_.plan, payMethod_));
    ComboBox234->setCurrentIndex(-1);
}

// Counts dependants with the status ACTIVE, in whatever case it is written, whose relation number
// is in the list. The add form uses it to find out who is already covered before it asks for a
// premium.
int AmendPanel::activeWithRelations(std::initializer_list<int> relations) const {
    int n = 0;
    for (const ScheduleRow& r : dependants_)
        if (r.status.toUpper() == QLatin1String("ACTIVE") && std::find(relations.begin(), relations.end(), r.relation) != relations.end()) ++n;
    return n;
}

// An entry is plain text with the row's tranid at the end, such as "JP Smith 1234". The key
// travels inside the text: captured() passes nothing but the entry to amend::entryKey to get the
// row back, so the order of the parts matters. The caller's filter decides who is listed.
void AmendPanel::listDependants(QComboBox* box, bool withRelation, const std::function<bool(const ScheduleRow&)>& keep) {
    box->clear();
    for (const ScheduleRow& r : dependants_) {
        if (!keep(r)) continue;
        QStringList parts{r.initials, r.surname};
        if (withRelation) parts << signature::relationName(r.relation);
        parts << QString::number(r.tranid);
        box->addItem(parts.join(QLatin1Char(' ')));
    }
    box->setCurrentIndex(-1);
}

// The list may be shorter than ten or hold empty strings: value(i) gives an empty caption past the
// end, and an empty caption is hidden. All ten fields are emptied, but their visibility is left to
// the caller, which sets it afterwards.
void AmendPanel::setPayCaptions(const QStringList& captions, const QString& dateCaption) {
    for (int i = 0; i < 10; ++i) {
        const QString c = captions.value(i);
        payCaption[size_t(i)]->setText(c);
        ui::fitLabel(payCaption[size_t(i)]);
        payCaption[size_t(i)]->setVisible(!c.isEmpty());
        pay[size_t(i)]->clear();
    }
    dt228Caption->setText(dateCaption);
    ui::fitLabel(dt228Caption);
}

// Unlike setPayCaptions, this hides the fields without a caption as well but does not empty them.
// An empty list therefore clears the form of fields, and the texts are cleared by
// ComboBox234Change before it calls this.
void AmendPanel::setMainCaptions(const QStringList& captions) {
    for (int i = 0; i < 4; ++i) {
        const QString c = captions.value(i);
        mainCaption[size_t(i)]->setText(c);
        ui::fitLabel(mainCaption[size_t(i)]);
        mainCaption[size_t(i)]->setVisible(!c.isEmpty());
        main[size_t(i)]->setVisible(!c.isEmpty());
    }
}

// Turns the chosen text into its code, resets what the last choice left, then prepares one form
// and remembers it in shown. A branch that refuses returns before anything is shown, leaving only
// its red message. The client details are put on top at the end, so the operator confirms these
// before reaching the form.
void AmendPanel::ComboBox234Change() {
    w.session.touch();
    w.guard(__PRETTY_FUNCTION__, [&] {
        const QString c = choice();
        const int code = signature::amendmentCode(c);
        const QDate today = sysinfo::today();
        const QDate paid = member_.paidTo;
        const Details& d = *details_;
        // captured() reads these fields and the list even while they are hidden, so a value left
        // from the previous choice would end up in the next request.
        for (QLineEdit* e : main) e->clear();
        ComboBox244->clear();
        dt226->setEnabled(true);
        Button555->hide();
        Shape130->hide();
        Button530->show();
        Label2483->clear();
        const QString values[] = {d.pobox, d.street, d.city, d.zip, d.telh, d.telw, d.cell};
        for (int i = 0; i < 7; ++i) contact[size_t(i)]->setText(values[i]);
        hideForms();
        QFrame* shown = nullptr;
        switch (code) {
        case 23: {
            ComboBox320->clear();
            // Lists children born between 358 and 246 months ago, both ends excluded: older than
            // 20 years and 6 months and younger than 29 years and 10 months. They also need an id
            // number of 13 characters that isn't yet the id of a main member.
            const auto rows = w.db().query(QStringLiteral("select a.tranid, a.ini, a.sur from afhank a where a.lidno = ? and a.gebdat > ? "
                                                          "and a.gebdat < ? and char_length(a.idno) = 13 and not exists "
                                                          "(select 1 from lededata l where l.idno = a.idno) order by a.tranid"),
                                           {member_.lidno, today.addMonths(-358), today.addMonths(-246)});
            for (const db::Row& r : rows)
                ComboBox320->addItem(r.str(u"ini") + QLatin1Char(' ') + r.str(u"sur") + QLatin1Char(' ') + r.str(u"tranid"));
            ComboBox320->setCurrentIndex(-1);
            setDate(dt301, amend::startMonth(today), false);
            // The same amount is written as a literal in captured(), which does not read this
            // field, so a change has to be made in both places.
            Edit790->setText(QStringLiteral("15"));
            ComboBox321->setCurrentIndex(-1);
            const QString own[] = {d.pobox, d.street, d.city, d.zip, d.telw, d.telh, d.cell};
            for (int i = 0; i < 7; ++i) express[size_t(i)]->setText(own[i]);
            shown = Panel186;
            break;
        }
        case 5:
            Edit730->setText(c);
            // The change starts on the first unpaid day: paid until 31 January gives 1 February. A
            // paid-until date that is already the first of a month is used as it stands.
            setDate(dt227, paid.day() == 1 ? paid : paid.addDays(1), false);
            shown = Panel163;
            break;
        case 6:
        case 7:
        case 8:
        case 10: {
            if (code == 10) {
                PayTitle->clear();
                setPayCaptions({QStringLiteral("Account Holder"), QStringLiteral("Bank Name"), QStringLiteral("Branch name"),
                                QStringLiteral("Branch nr"), QStringLiteral("Account nr"), QStringLiteral("Day To Deduct 1 / 15 / 25"),
                                QStringLiteral("Account type")},
                               QStringLiteral("Change date"));
                // The blank in third place is the branch name, which the debit order read at
                // opening does not supply; it keeps the later values under their own captions.
                const QString current[] = {d.holder, d.bank, QString(), d.branchNr, d.account, d.day, d.accountType};
                for (int i = 0; i < 7; ++i) pay[size_t(i)]->setText(current[i]);
                for (int i = 0; i < 10; ++i) pay[size_t(i)]->setVisible(i < 7);
                // Here the operator may alter the date. addMonths keeps the day where it can and
                // otherwise takes the last day of the month, so 31 January leads to the end of
                // February.
                setDate(dt228, paid.addMonths(1), true);
            } else if (code == 7) {
                // After the 16th the switch has to wait a month, so the policy must be paid that
                // much further. On 20 March it must be paid until 20 April or later; on 16 March,
                // until that same day.
                const QDate from = today.day() > 16 ? today.addMonths(1) : today;
                if (from > paid) {
                    refuse(QStringLiteral("Issue receipt first !"));
                    return;
                }
                PayTitle->clear();
                setPayCaptions({QStringLiteral("Account Holder"), QStringLiteral("Bank Name"), QStringLiteral("Branch Name"),
                                QStringLiteral("Branch Nr"), QStringLiteral("Account Nr"), QStringLiteral("Day To Deduct 1 / 15 / 25"),
                                QStringLiteral("Account Type")},
                               QStringLiteral("Change date"));
                for (int i = 0; i < 10; ++i) pay[size_t(i)]->setVisible(i < 8);
                // The first day of the month after the paid-until date: paid until 31 March gives
                // 1 April.
                setDate(dt228, QDate(paid.year(), paid.month(), 1).addMonths(1), false);
            } else if (code == 8) {
                // The limit here is the 9th, and the paid-until date must lie beyond the computed
                // day, not on it. On 10 March a policy paid until 10 April is refused and one paid
                // until 11 April goes on.
                const QDate from = today.day() > 9 ? today.addMonths(1) : today;
                if (!(paid > from)) {
                    refuse(QStringLiteral("This policy must be paid until %1 Issue receipt first.").arg(twoDigitMonth(from)));
                    return;
                }
                PayTitle->clear();
                // The two empty captions skip the fields at index 5 and 6, so that rank, pay point
                // and head quarters land at 7, 8 and 9. captured() takes the field at 9 as the
                // headquarters.
                setPayCaptions({QStringLiteral("Employer name 1"), QStringLiteral("Employer name 2"), QStringLiteral("Payer Name"),
                                QStringLiteral("Payer ID Nr"), QStringLiteral("Salary Nr"), QString(), QString(), QStringLiteral("Rank"),
                                QStringLiteral("Pay Point"), QStringLiteral("Head Quarters")},
                               QStringLiteral("Change date"));
                for (int i = 0; i < 10; ++i) pay[size_t(i)]->setVisible(i != 5 && i != 6);
                setDate(dt228, QDate(paid.year(), paid.month(), 1), false);
            } else {
                setPayCaptions({}, QStringLiteral("Change date"));
                PayTitle->setText(QStringLiteral("Change payment method to cash."));
                for (QLineEdit* e : pay) e->hide();
                setDate(dt228, QDate(paid.year(), paid.month(), 1).addMonths(1), false);
            }
            shown = Panel164;
            break;
        }
        case 11:
        case 13:
        case 15: {
            setDate(dt226, amend::startMonth(today), true);
            ComboBox244->hide();
            ComboBox244Caption->hide();
            // The current value is selected when it is in the list. If it is not, indexOf gives
            // -1, nothing is selected, and Button552Click refuses the save until a value is
            // chosen.
            auto useList = [&](const QString& caption, const QStringList& items, const QString& current) {
                ComboBox244Caption->setText(caption);
                ui::fitLabel(ComboBox244Caption);
                ComboBox244Caption->show();
                ComboBox244->addItems(items);
                ComboBox244->setCurrentIndex(items.indexOf(current));
                ComboBox244->show();
            };
            auto is = [&](const char* t) { return c == QLatin1String(t); };
            setMainCaptions({});
            if (is("Change main member name") || is("Change main member surname")) {
                setMainCaptions({QStringLiteral("Name"), QStringLiteral("Surname")});
                main[0]->setText(member_.initials);
                main[1]->setText(member_.surname);
            } else if (is("Change main member id nr")) {
                setMainCaptions({QStringLiteral("Id Nr")});
                main[0]->setText(member_.idNo);
            } else if (is("Change main member gender")) {
                useList(QStringLiteral("Gender"), {QStringLiteral("Male"), QStringLiteral("Female")},
                        d.sex == QLatin1String("1") ? QStringLiteral("Male") : d.sex == QLatin1String("2") ? QStringLiteral("Female") : QString());
            } else if (is("Change main member title")) {
                useList(QStringLiteral("Title"), {QStringLiteral("Mr"), QStringLiteral("Mrs"), QStringLiteral("Miss")}, QString());
            } else if (is("Change main member marital status")) {
                const QStringList states{QStringLiteral("MARRIED"), QStringLiteral("SINGLE"), QStringLiteral("WIDOWED"), QStringLiteral("DIVORCED")};
                // The code counts from 1, so "2" picks index 1, SINGLE. A blank or unknown code
                // falls outside the list, where value() gives an empty string and nothing is
                // selected.
                useList(QStringLiteral("Marital status"), states, states.value(d.marital.toInt() - 1));
            } else if (is("Change main member cell nr")) {
                setMainCaptions({QStringLiteral("Cell Nr"), QStringLiteral("Home Nr"), QStringLiteral("Work Nr")});
                main[0]->setText(d.cell);
                // The list holds the current number, out of sight.
                ComboBox244->addItem(d.cell);
                ComboBox244->setCurrentIndex(0);
            } else if (is("Change main member postal address")) {
                setMainCaptions({QStringLiteral("Care Off"), QStringLiteral("Box Nr"), QStringLiteral("Town"), QStringLiteral("Post Code")});
                const QString a[] = {d.pobox, d.street, d.city, d.zip};
                for (int i = 0; i < 4; ++i) main[size_t(i)]->setText(a[i]);
            } else if (is("Change main member beneficiary")) {
                setMainCaptions({QStringLiteral("Beneficiary Name"), QStringLiteral("Beneficiary SurName"), QStringLiteral("Beneficiary Id"),
                                 QStringLiteral("Relationship")});
                // The record keeps one name: it goes in the name field, the surname is left to the operator.
                main[0]->setText(d.benName);
                main[2]->setText(d.benId);
                main[3]->setText(d.benRel);
            } else {
                setMainCaptions({QStringLiteral("Name"), QStringLiteral("Relation"), QStringLiteral("Id Nr"), QStringLiteral("Cell Nr")});
                // For this code the start is fixed to the day after the paid-until date and can't
                // be edited; the others on this form begin with an editable start month.
                if (code == 15) setDate(dt226, paid.addDays(1), false);
            }
            shown = Panel165;
            break;
        }
        // Leaves shown empty on purpose: the update form is opened by Button535Click once the
        // client details are confirmed. Field and list are both hidden until ComboBox245Change
        // knows which one is needed.
        case 12:
            listDependants(ComboBox243, false, [](const ScheduleRow& r) {
                const QString s = r.status.toUpper();
                return s == QLatin1String("ACTIVE") || s == QLatin1String("RE-JOINED");
            });
            ComboBox245->setCurrentIndex(-1);
            Edit734->clear();
            ComboBox246->clear();
            NewValueCaption->clear();
            Edit734->hide();
            ComboBox246->hide();
            break;
        case 4: {
            setDate(dt231, amend::startMonth(today), true);
            // An empty list of relations means no restriction, so a cancel choice other than these
            // two offers all covered dependants, where covered is ACTIVE or RE-JOINED.
            std::vector<int> relations;
            if (c == QLatin1String("Cancel spouse")) relations = {4, 1, 3};
            else if (c == QLatin1String("Cancel dependent over 21")) relations = {8, 6, 5, 7, 2};
            listDependants(ComboBox241, true, [&](const ScheduleRow& r) {
                const QString s = r.status.toUpper();
                const bool covered = s == QLatin1String("ACTIVE") || s == QLatin1String("RE-JOINED");
                return covered && (relations.empty() || std::find(relations.begin(), relations.end(), r.relation) != relations.end());
            });
            shown = Panel162;
            break;
        }
        case 14:
        case 17:
        case 18: {
            ProofTitle->setText(c);
            ProofTitle->adjustSize();
            // Rejoining is the one choice here that looks for cancelled dependants; the other two
            // offer those still covered.
            const bool rejoin = code == 18;
            listDependants(ComboBox262, true, [rejoin](const ScheduleRow& r) {
                const QString s = r.status.toUpper();
                return rejoin ? s == QLatin1String("CANCELLED") : s == QLatin1String("ACTIVE") || s == QLatin1String("RE-JOINED");
            });
            shown = Panel171;
            break;
        }
        case 2:
        case 3:
            for (QLineEdit* e : {Edit698, Edit699, Edit700, Edit701}) e->clear();
            ComboBox247->setCurrentIndex(-1);
            // The tick is removed as well as the box hidden, so proof confirmed for one dependant
            // does not count for the next.
            StudentProof->setChecked(false);
            StudentProof->hide();
            AddWarning->clear();
            Label2494->clear();
            setDate(dt250, amend::startMonth(today), false);
            // The relations are read from the database once and then kept, as later choices find
            // the list filled. Three entries of the code list are left out by exact name.
            if (ComboBox235->count() < 3) {
                ComboBox235->clear();
                for (const QString& r : codelists::descriptions(w.db(), 14))
                    if (r != QLatin1String("HUSBAND") && r != QLatin1String("WIFE") && r != QLatin1String("PARENT")) ComboBox235->addItem(r);
            }
            ComboBox235->setCurrentIndex(-1);
            shown = Panel153;
            break;
        default:
            return;
        }
        if (shown) shown->show();
        // Shown and raised over the form prepared above. Both have the same rectangle, so the form
        // is covered until Button535Click hides this one.
        Panel160->show();
        Panel160->raise();
    });
}

// Hiding the client details uncovers the form already waiting beneath. The dependant update is the
// exception and is opened here, with its date.
void AmendPanel::Button535Click() {
    w.session.touch();
    Panel160->hide();
    if (choice() == QLatin1String("Update dependent")) {
        Panel166->show();
        Panel166->raise();
        setDate(dt230, amend::startMonth(sysinfo::today()), true);
    }
}

// --- the add-dependant helpers ---

void AmendPanel::ComboBox235Change() {
    w.session.touch();
    const QString rel = ComboBox235->currentText();
    // Edit700Exit calls this directly too, often just after typing has cleared the relation; then
    // there is nothing to work out and its warning stays.
    if (rel.isEmpty()) return;
    // The premium depends on the relation and on two counts from the cached dependants. The same
    // call is made again at saving, so a refused spouse is stopped there even if this warning was
    // passed over.
    const amend::RelationPremium p = amend::relationPremium(rel, activeWithRelations({2}), activeWithRelations({1, 3, 4}));
    Edit701->setText(p.premium);
    if (p.spouseRefused) {
        AddWarning->setText(amend::kSpouseRefused);
        return;
    }
    if (rel != QLatin1String("CHILD")) return;
    // The birth year comes from the id number, and 0 means that none could be read. The id
    // therefore has to be typed before CHILD is chosen.
    const int year = amend::birthYear(Edit700->text(), sysinfo::today());
    if (Edit700->text().size() < 6 || year == 0) {
        AddWarning->setText(QStringLiteral("Id Nr Wrong !"));
        return;
    }
    // Only the years are compared, not the birthday. In 2016 a child born in 1996 gives 20 and
    // needs no proof, while one born in 1995 gives 21 and does. Button531Click insists on the tick
    // as long as the box is shown.
    if (sysinfo::today().year() - year <= 20) {
        StudentProof->hide();
        AddWarning->clear();
    } else {
        StudentProof->setChecked(false);
        StudentProof->show();
        AddWarning->setText(QStringLiteral("You need proof that this dependant is a student"));
    }
}

// Premium and student check were made for the old number. Dropping the relation forces a new
// choice, because Button531Click does not save without one.
void AmendPanel::Edit700Change() { ComboBox235->setCurrentIndex(-1); }

void AmendPanel::Edit700Exit() {
    // Leaving the field also happens while the form is being put away or when another amendment is
    // chosen; the lookup is for the plain "Add dependent" alone.
    if (choice() != QLatin1String("Add dependent") || Panel153->isHidden()) return;
    w.guard(__PRETTY_FUNCTION__, [&] {
        const QString id = Edit700->text();
        // A full number is looked up among main members and active dependants, and a match gives a
        // warning without blocking; the save makes its own checks. A partly typed number brings
        // the focus back, while an empty field may be left.
        if (id.size() == 13) {
            const auto found = w.db().query(QStringLiteral("select 1 from lededata where idno = ? and status in (3, 8, 9) union all "
                                                           "select 1 from afhank where idno = ? and status = 'ACTIVE' limit 1"),
                                            {id, id});
            AddWarning->setText(found.empty() ? QString() : QStringLiteral("This id nr already has a policy !"));
        } else if (!id.isEmpty()) {
            Edit700->setFocus();
        }
        ComboBox235Change();
    });
}

// Names and id numbers are typed, relation and gender are picked. The field and the list occupy
// the same place, so one is hidden as the other appears, and that hidden state later tells
// Button551Click and captured() which one counts.
void AmendPanel::ComboBox245Change() {
    w.session.touch();
    const QString what = ComboBox245->currentText();
    NewValueCaption->setText(what);
    const bool typed = what == QLatin1String("Name") || what == QLatin1String("Surname") || what == QLatin1String("ID No");
    Edit734->setVisible(typed);
    ComboBox246->setVisible(!typed);
    ComboBox246->clear();
    if (what == QLatin1String("Relation"))
        ComboBox246->addItems({QStringLiteral("Parent"), QStringLiteral("Husband"), QStringLiteral("Wife"), QStringLiteral("Child"),
                               QStringLiteral("Spouse")});
    else if (what == QLatin1String("Gender"))
        ComboBox246->addItems({QStringLiteral("Male"), QStringLiteral("Female")});
    ComboBox246->setCurrentIndex(-1);
}

// --- the saves ---

Amendment AmendPanel::captured(int code) const {
    // Gathers the request from the form that belongs to the code. The slots of cv have no fixed
    // meaning: what stands in a slot depends on the code, so the order in each case is part of the
    // stored format. Nothing is checked here; the save buttons do that before they call.
    Amendment a;
    a.choice = choice();
    a.code = code;
    for (int i = 0; i < 4; ++i) a.address[size_t(i)] = contact[size_t(i)]->text();
    a.telH = contact[4]->text();
    a.telW = contact[5]->text();
    a.telC = contact[6]->text();
    // Kept apart from telC because code 23 replaces telC with the child's own number further down,
    // while this stays the number confirmed for the member.
    a.confirmedCell = contact[6]->text();
    const QDate today = sysinfo::today();
    switch (code) {
    case 2:
    case 3:
        // The sixth slot holds the other policy's number for code 3 and stays empty for code 2,
        // which keeps the gender in the seventh for both.
        a.cv = {Edit698->text(), Edit699->text(), Edit700->text(), ComboBox235->currentText(), Edit701->text(),
                code == 3 ? Label2494->text() : QString(), ComboBox247->currentText()};
        a.date = dt250->date();
        break;
    case 4:
        a.cv[0] = ComboBox241->currentText();
        a.cv[1] = QString::number(amend::entryKey(a.cv[0]));
        a.date = dt231->date();
        break;
    case 5:
        a.cv[0] = a.choice;
        a.date = dt227->date();
        break;
    case 6:
    case 7:
    case 8:
    case 9:
    case 10: {
        // Nine of the ten fields go into cv by index and the last one has a field of its own.
        // Fields hidden for the chosen method are copied too; setPayCaptions emptied them
        // beforehand.
        for (int i = 0; i < 9; ++i) a.cv[size_t(i)] = pay[size_t(i)]->text();
        a.headquarters = pay[9]->text();
        a.date = dt228->date();
        const bool withExtras = !extraTotal_.isEmpty();
        // Without extras both amounts are the policy's total premium. With a total of 100 and an
        // extras total of 150, a change to cash carries premium 100 and mandate premium 150, while
        // codes 7 and 8 carry 150 in both.
        a.premium = (code == 7 || code == 8) && withExtras ? extraTotal_ : totalPremium_;
        a.mandatePremium = withExtras ? extraTotal_ : totalPremium_;
        break;
    }
    case 11:
        a.cv[0] = a.choice;
        a.cv[1] = ComboBox244->currentText();
        // The four typed values start at slot 2, after the choice and the value picked from the
        // list.
        for (int i = 0; i < 4; ++i) a.cv[size_t(i) + 2] = main[size_t(i)]->text();
        if (a.choice == QLatin1String("Change main member beneficiary")) {
            // The beneficiary's two name fields are joined into one: "Ann" and "Smith" become "Ann
            // Smith" in slot 2, and trimmed removes the blank when one is empty. The id and the
            // relationship move up a slot, and the relationship is also kept in slot 5.
            a.cv[2] = (main[0]->text() + QLatin1Char(' ') + main[1]->text()).trimmed();
            a.cv[3] = main[2]->text();
            a.cv[4] = main[3]->text();
            a.cv[5] = main[3]->text();
        }
        a.date = dt226->date();
        break;
    case 12:
        // isHidden asks about the widget's own state, whereas isVisible would also be false when
        // the form around it is hidden. The unused one of the two gives an empty string, so an old
        // entry in it isn't sent.
        a.cv = {ComboBox243->currentText(), ComboBox245->currentText(), Edit734->isHidden() ? QString() : Edit734->text(),
                ComboBox246->isHidden() ? QString() : ComboBox246->currentText()};
        a.date = dt230->date();
        break;
    case 13:
    case 15:
        for (int i = 0; i < 4; ++i) a.cv[size_t(i)] = main[size_t(i)]->text();
        a.date = dt226->date();
        break;
    case 14:
    case 17:
        a.cv[0] = ComboBox262->currentText();
        a.date = today;
        // This form asks for proof alone, so the request is marked as carrying no contact changes.
        a.withContacts = false;
        break;
    case 18:
        a.cv[0] = ComboBox262->currentText();
        a.date = amend::startMonth(today);
        break;
    case 23:
        a.cv[0] = ComboBox320->currentText();
        a.cv[1] = ComboBox321->currentText();
        a.date = dt301->date();
        a.amountPaid = QStringLiteral("15");
        // Overwrites the member's address and numbers gathered above with those entered for the
        // child's new policy. Index 4 is the work number and 5 the home number on this form.
        for (int i = 0; i < 4; ++i) a.address[size_t(i)] = express[size_t(i)]->text();
        a.telW = express[4]->text();
        a.telH = express[5]->text();
        a.telC = express[6]->text();
        a.childId = Label2783->text();
        break;
    default:
        break;
    }
    return a;
}

void AmendPanel::Button531Click() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        AddWarning->clear();
        const QString id = Edit700->text();
        const bool noWait = choice() == QLatin1String("Add dependent with no waiting period");
        // Runs a query with the typed id as its single parameter and gives the policy number of
        // the first row, or an empty string when there is none.
        auto first = [&](const QString& sql) {
            const auto r = w.db().query(sql, {id});
            return r.empty() ? QString() : r.first().str(u"lidno");
        };
        // Comes before the field checks because a person who is a main member can't be added at
        // all, however the rest is filled in.
        if (const QString on = first(QStringLiteral("select lidno from lededata where idno = ? and status in (3, 8, 9) limit 1")); !on.isEmpty()) {
            AddWarning->setText(QStringLiteral("Allready on policy : ") + on);
            return;
        }
        // Every field the request stores, whichever way the dependant joins.
        if (Edit698->text().size() < 4 || Edit699->text().size() < 4)
            return need(Edit698, QStringLiteral("Type the first name and the surname, 4 characters or more each."), AddWarning);
        if (id.size() != 13) return need(Edit700, QStringLiteral("The Id Nr must have 13 digits."), AddWarning);
        if (ComboBox235->currentIndex() < 0) return need(ComboBox235, QStringLiteral("Choose the relation."), AddWarning);
        // Worked out again rather than trusting the form, as choosing a refused spouse only put up
        // a warning.
        const amend::RelationPremium p = amend::relationPremium(ComboBox235->currentText(), activeWithRelations({2}), activeWithRelations({1, 3, 4}));
        if (p.spouseRefused) {
            AddWarning->setText(amend::kSpouseRefused);
            return;
        }
        if (Edit701->text().isEmpty())
            return need(Edit698, QStringLiteral("This relation carries no premium: choose Child, Husband, Wife or Spouse."), AddWarning);
        if (!StudentProof->isHidden() && !StudentProof->isChecked())
            return need(StudentProof, QStringLiteral("You need proof that this dependant is a student"), AddWarning);
        if (ComboBox247->currentIndex() < 0) return need(ComboBox247, QStringLiteral("Choose the gender."), AddWarning);
        const int year = amend::birthYear(id, sysinfo::today());
        // The test is skipped when no birth year could be read from the id. It compares years
        // alone: in 2016 someone born in 1952 gives 64 and is refused, while 1953 gives 63 and
        // passes.
        if (year && sysinfo::today().year() - year >= 64) {
            AddWarning->setText(QStringLiteral("Dependent too old !"));
            return;
        }
        // The two ways of joining ask opposite questions. Without a waiting period the person must
        // already appear as a dependant on some policy, in whatever status, and the earliest such
        // row supplies the number. Otherwise the person must not be a covered dependant anywhere.
        if (noWait) {
            const QString other = first(QStringLiteral("select lidno from afhank where idno = ? order by tranid limit 1"));
            if (other.isEmpty()) {
                Label2494->setText(QStringLiteral("Dependant not found on another policy ?"));
                Edit700->setFocus();
                return;
            }
            // Must be set before captured(3) runs, which reads the number from this label.
            Label2494->setText(other);
        } else if (const QString on = first(QStringLiteral("select lidno from afhank where idno = ? and status in ('ACTIVE', 'RE-JOINED') limit 1"));
                   !on.isEmpty()) {
            AddWarning->setText(QStringLiteral("Allready on policy : ") + on);
            return;
        }
        handOver(captured(noWait ? 3 : 2));
    });
}

void AmendPanel::Button545Click() {
    if (ComboBox241->currentIndex() < 0) return need(ComboBox241, QStringLiteral("Choose the dependant to cancel."));
    handOver(captured(4));
}

void AmendPanel::Button578Click() {
    if (ComboBox262->currentIndex() < 0) return need(ComboBox262, QStringLiteral("Choose the dependant."));
    // One form serves codes 14, 17 and 18, so the code is taken from the choice and not fixed as
    // in the cancel form.
    handOver(captured(signature::amendmentCode(choice())));
}

void AmendPanel::Button551Click() {
    if (ComboBox243->currentIndex() < 0) return need(ComboBox243, QStringLiteral("Choose the dependant to update."));
    if (ComboBox245->currentIndex() < 0) return need(ComboBox245, QStringLiteral("Choose what to update."));
    // Only the control that ComboBox245Change left showing is checked. The minimum of 4 characters
    // applies to names and id numbers alike.
    if (!Edit734->isHidden() && Edit734->text().size() < 4)
        return need(Edit734, QStringLiteral("Type the new value, 4 characters or more."));
    if (!ComboBox246->isHidden() && ComboBox246->currentIndex() < 0) return need(ComboBox246, QStringLiteral("Choose the new value."));
    handOver(captured(12));
}

void AmendPanel::Button552Click() {
    const QString c = choice();
    // The list is checked when the choice uses it. For the cell number it is hidden and holds the
    // old value, so it is passed over.
    if (!ComboBox244->isHidden() && ComboBox244->currentIndex() < 0) return need(ComboBox244, QStringLiteral("Choose the new value."));
    if (c == QLatin1String("Change main member id nr") && main[0]->text().size() != 13)
        return need(main[0], QStringLiteral("The Id Nr must have 13 digits."));
    if (c == QLatin1String("Change main member beneficiary") && main[2]->text().size() != 13)
        return need(main[2], QStringLiteral("The Beneficiary Id must have 13 digits."));
    handOver(captured(signature::amendmentCode(c)));
}

void AmendPanel::Button553Click() {
    const int code = signature::amendmentCode(choice());
    if (code == 6) Label2569->setText(QStringLiteral("cash"));
    else if (code == 8) Label2569->setText(QStringLiteral("stop"));
    else if (code == 7 || code == 10) {
        // The field at index 5 is the day to deduct for both debit order codes. It is compared as
        // text, so "01" or "15 " is refused.
        const QString day = pay[5]->text();
        if (day != QLatin1String("1") && day != QLatin1String("15") && day != QLatin1String("25"))
            return need(pay[5], QStringLiteral("The day to deduct must be 1, 15 or 25."));
        Label2569->setText(QStringLiteral("debit"));
    } else {
        return;
    }
    handOver(captured(code));
}

void AmendPanel::Button554Click() {
    handOver(captured(5));
}

void AmendPanel::Button642Click() {
    if (ComboBox320->currentIndex() < 0) return need(ComboBox320, QStringLiteral("Choose the child to join the express plan."));
    if (ComboBox321->currentIndex() < 0) return need(ComboBox321, QStringLiteral("Choose the dependant's title."));
    w.guard(__PRETTY_FUNCTION__, [&] {
        // The entry shows a name and a key but no id number, so the number is fetched by that key.
        // It has to be in the label before captured(23) reads it; if the row is gone, the label is
        // emptied.
        const auto r = w.db().query(QStringLiteral("select idno from afhank where tranid = ?"), {amend::entryKey(ComboBox320->currentText())});
        Label2783->setText(r.empty() ? QString() : r.first().str(u"idno"));
        handOver(captured(23));
    });
}

// --- signing and filing ---

amend::Filing AmendPanel::filing() const {
    // Bundles what filing needs from outside: the reports folder and a function that finds the
    // image table of a member. Filing the request, filing the mandate and uploading a document all
    // use it.
    return {files::reportsFolder(), [](db::Connection& c, const QString& lidno) { return members::imageTable(c, lidno); }};
}

// Starts the signature and returns; nothing is filed until the pad calls back. The page input and
// the amendment are copied into the lambdas because they run after this method has ended.
void AmendPanel::handOver(Amendment a) {
    SignatureApi* pad = w.get<SignatureApi>();
    if (!pad) return;
    pending_ = a;
    Label2483->clear();
    signature::AmendPageInput page{a, member_, w.session.installName, w.session.UserName, sysinfo::today(), dependants_};
    signature::Signing s;
    s.kind = QStringLiteral("amendment");
    s.title = QStringLiteral("HVX Policy Amendment");
    s.page = [page] { return std::optional<signature::Page>(signature::amendmentPage(page)); };
    // The member and policy as they were when the pad was started.
    s.ok = [this, a, member = member_, policy = policy_](const signature::Signed& sig) {
        // signedAmendment reads member_ and policy_, not arguments. If another member was opened
        // while the pad was waiting, the request would otherwise be filed on that one.
        member_ = member;
        policy_ = policy;
        signedAmendment(a, sig.signature);
    };
    pad->sign_now(std::move(s));
}

void AmendPanel::signedAmendment(const Amendment& a, const QImage& signature) {
    signature::AmendFiling f;
    f.a = a;
    f.member = member_;
    f.company = signature::company(w);
    f.now = sysinfo::now();
    f.signature = signature;
    // The result holds the number of the request, the filing that a mandate needs next, and a
    // document whose slip may be empty.
    const amend::Filed filed = amend::fileAmendment(w.db(), w.session, f, policy_, filing());
    // The form signed is put away (the proof and main-member forms stay as they are).
    QFrame* done = a.code == 23                                        ? Panel186
                   : a.code == 12                                      ? Panel166
                   : a.code == 2 || a.code == 3 || a.code == 18        ? Panel153
                   : a.code == 5                                       ? Panel163
                   : a.code == 6                                       ? Panel164
                                                                       : Panel162;
    // Codes 7, 8 and 10 fall through to Panel162 above, so the payment form stays open until
    // signedMandate hides it.
    done->hide();
    if (a.code == 5) Panel162->hide();
    Button581->show();
    const int code = a.code;
    if (code == 7 || code == 8 || code == 9 || code == 10) {
        Label2569->setText(code == 8 ? QStringLiteral("stop done") : code == 9 ? QStringLiteral("pens done") : QStringLiteral("debit done"));
        // The filed request is kept whole, so the mandate is drawn and saved for this request and
        // not from what the form shows later.
        mandateFor_ = filed.filing;
        Button555->show();
        Shape130->show();
        // The frame covers the button's area; lowered, it lies behind and the button stays
        // clickable.
        Shape130->lower();
        // Close is taken away while a mandate is due. It returns when the mandate is signed, or
        // when another type or amendment is chosen.
        Button530->hide();
    }
    const bool mandate = code == 7 || code == 8 || code == 9 || code == 10;
    dialogs::message(QStringLiteral("Amendment request %1 is saved; head office votes on it.").arg(filed.number) +
                     (mandate ? QStringLiteral(" Next the member signs the mandate: press \"Sign Mandate\".") : QString()));
    // Some requests have no slip. Printing comes after the filing, so a printer that fails can't
    // undo the request.
    if (!filed.document.slip.isEmpty()) printSlip(filed.document.slip, filed.number);
    // Joining the express plan involves a payment, so a receipt follows when the session's printer
    // is on. The cash drawer opens only once the print job has finished successfully.
    if (code == 23 && w.session.PrinterOn == QLatin1String("Y")) {
        const Session& s = w.session;
        const QStringList receipt = signature::expressReceipt(filed.filing, {s.RecBLine1, s.RecBLine2, s.RecBLine3, s.RecBLine4}, s.BrTel);
        if (auto job = printing::startJob(w.session, printing::Receipt, QStringLiteral("Receipt"))) {
            signature::drawReceipt(*job, receipt, s.PrintSpaceRec);
            if (job->finish()) print::openCashDrawer();
        }
    }
}

// A failure is reported with the request number and goes no further, since the request is already
// filed. The message is prepared once for both places where printing can fail: starting the job
// and finishing it.
void AmendPanel::printSlip(const QStringList& lines, qlonglong number) {
    auto job = print::startJob(QStringLiteral("Amendment"));
    const QString what = QStringLiteral("Amendment %1 is filed but its notification slip was not printed.").arg(number);
    if (!job) return dialogs::message(what);
    signature::drawAmendmentSlip(*job, lines, w.session.PrintSpaceRec, signature::company(w).longName);
    if (!job->finish()) dialogs::message(what);
}

void AmendPanel::Button555Click() {
    w.session.touch();
    SignatureApi* pad = w.get<SignatureApi>();
    // Without a filed request waiting there is nothing to sign, so the press is ignored.
    if (!pad || !mandateFor_) return;
    const QString state = Label2569->text();
    // A state other than the two named here counts as a debit order, which covers the "debit done"
    // written for codes 7 and 10.
    const signature::MandateKind kind = state == QLatin1String("stop done")    ? signature::MandateKind::Stop
                                        : state == QLatin1String("pens done") ? signature::MandateKind::Pensioner
                                                                              : signature::MandateKind::Debit;
    const signature::AmendFiling f = *mandateFor_;
    signature::Signing s;
    s.kind = QStringLiteral("amendment mandate");
    s.title = QStringLiteral("HVX Policy Amendment");
    // The page is made from a copy of the filing, so it doesn't change if mandateFor_ is cleared
    // while the pad is open. The amount is mandatePremium, which includes the extras' total where
    // there is one.
    s.page = [kind, f] { return std::optional<signature::Page>(signature::amendmentMandatePage(kind, f.a, f.member, f.a.mandatePremium, f.company)); };
    s.ok = [this, kind](const signature::Signed& sig) { signedMandate(kind, sig.signature); };
    pad->sign_now(std::move(s));
}

void AmendPanel::signedMandate(signature::MandateKind kind, const QImage& signature) {
    // The waiting request may have been dropped since the pad was started, for instance by opening
    // another member; then the signature is not filed.
    if (!mandateFor_) return;
    // A pensioner's mandate is not filed here; for that kind the signature only ends the waiting
    // state below.
    if (kind != signature::MandateKind::Pensioner) {
        Panel164->hide();
        signature::AmendFiling f = *mandateFor_;
        // The request's data is kept while time and signature are replaced by those of the
        // mandate, which is signed later than the request itself.
        f.now = sysinfo::now();
        f.signature = signature;
        const amend::Filed filed = amend::fileMandate(w.db(), kind, f, filing(), w.session);
        Label2569->setText(QStringLiteral("all done"));
        dialogs::message(QStringLiteral("The mandate of amendment request %1 is saved.").arg(filed.number));
        printSlip(filed.document.slip, filed.number);
    }
    Label2569->setText(QStringLiteral("all done"));
    // Clearing the request ends the sequence: a second callback stops at the check above. The
    // signing button and its frame go, and Close comes back.
    mandateFor_.reset();
    Button555->hide();
    Shape130->hide();
    Button530->show();
}

// --- uploads ---

void AmendPanel::Button581Click() {
    w.session.touch();
    // Emptied on each opening so that a description or file from the last upload isn't sent again
    // by mistake.
    Edit760->clear();
    Edit761->clear();
    UploadStatus->clear();
    PanUpload->show();
    PanUpload->raise();
    Edit760->setFocus();
}

void AmendPanel::Button582Click() {
    const QString f = dialogs::current().openFile(QStringLiteral("Document to upload"), QStringLiteral("Documents (*.pdf *.jpg *.bmp)"));
    // Cancelling the file dialog gives an empty name, and the path already entered is then kept.
    if (!f.isEmpty()) Edit761->setText(f);
}

void AmendPanel::Button583Click() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        // The checks are made by uploadDocument, and the outcome is shown inside the form. The
        // form stays open whatever the outcome, so a rejected file can be replaced or a further
        // document added.
        switch (amend::uploadDocument(w.db(), w.session, filing(), member_.lidno, Edit760->text(), Edit761->text())) {
        case amend::Upload::Done: UploadStatus->setText(QStringLiteral("Done")); break;
        case amend::Upload::Refused:
            UploadStatus->setText(QStringLiteral("Choose a JPG, BMP or PDF file and give it a description of more than 3 characters."));
            break;
        case amend::Upload::Unreadable: UploadStatus->setText(QStringLiteral("The file %1 cannot be read.").arg(Edit761->text())); break;
        case amend::Upload::TooLarge:
            // The refusal is worded from the file and the configured limit MaxUploadMB, so the
            // operator sees a message that matches the setting.
            UploadStatus->setText(files::uploadRefusal(Edit761->text(), w.session.config.integer(QStringLiteral("MaxUploadMB"))));
            break;
        }
    });
}

void AmendPanel::Button584Click() { PanUpload->hide(); }

void AmendPanel::Button530Click() {
    w.session.touch();
    w.closePanel(this);
}
