// Building the receipt controls on the member panel, and issuing receipts:
// New Rec, the arrears declaration, Save, the authorisations and the slip.
#include "payments/ReceiptsPanel.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include "shell/Shell.h"
#include "shell/SharedPanels.h"
#include "members/Api.h"
#include "payments/AuthNumbers.h"
#include "payments/ReceiptRules.h"
#include "payments/ReceiptSave.h"
#include "platform/db/Db.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/print/Printers.h"
#include "platform/sysinfo/SysInfo.h"
#include "platform/ui/Ui.h"
#include "shared/Audit.h"
#include "shared/CodeLists.h"
#include "shared/Printing.h"
#include "signature/Api.h"
#include "payments/Rights.h"
#include "shell/Allow.h"

namespace {


// A control with its caption to the left.
template <class W>
W* captioned(QWidget* parent, const QString& caption, int y, W* control) {
    // The control is built as the caller's argument, before this body runs, so only the caption is
    // added here. The control comes back with its own type W, which lets the build methods assign
    // it to a member without a cast. The caption sits 3 pixels lower than y, to line up with the
    // text inside the field.
    ui::label(parent, "", caption, 12, y + 3, 130, 16);
    return control;
}

// Hands back the same pointer so that it can be wrapped around ui::edit() inside captioned(). The
// field stays enabled: its text can still be selected and copied, but not typed over.
QLineEdit* readOnly(QLineEdit* e) {
    e->setReadOnly(true);
    return e;
}

// The chosen text itself, not an index, travels as NewReceipt::payerRel into the Payer_Rel column.
// A changed spelling here therefore makes new receipts differ from those already stored.
const char* const kPayerRelations[] = {
    "Aunt",       "Brother",      "Brother In Law", "Cousin",      "Daughter",    "Daughter In Law", "Father",
    "Father In Law", "Friend",    "Grand Daughter", "Grand Father", "Grand Mother", "Grand Son",     "Husband",
    "Main Member", "Mother",      "Mother In Law",  "Neighbour",   "Nephew",      "Niece",           "Sister",
    "Sister In Law", "Son",       "Son In Law",     "Spouse",      "Uncle",       "Unknown",         "Wife"};
}  // namespace

ReceiptsPanel::~ReceiptsPanel() = default;

// The frame is a child of the member panel and m comes from the same MembersApi, so that API must
// be registered with the shell before this object is made. The build calls come first because the
// overlay group needs Panel191 and Panel63 as finished widgets, and registerLoginTargets() needs
// RecMeth.
ReceiptsPanel::ReceiptsPanel(Shell& win) : QFrame(win.get<MembersApi>()->panel()), w(win), m(*win.get<MembersApi>()) {
    setObjectName(QStringLiteral("PanNewRec"));
    setFrameShape(QFrame::Panel);
    setAutoFillBackground(true);
    setGeometry(150, 100, 480, 340);
    hide();
    buildNewReceipt();
    buildArrears();
    buildAuthorise();
    buildReceiptsTab();
    buildCancel();
    buildLookup();
    overlays = std::make_unique<ui::OverlayGroup>(m.panel());
    for (QWidget* p : {static_cast<QWidget*>(this), static_cast<QWidget*>(Panel191), static_cast<QWidget*>(Panel63),
                       static_cast<QWidget*>(CanRect), static_cast<QWidget*>(RePrint), static_cast<QWidget*>(RecLookUp)})
        overlays->add(p);
    registerLoginTargets();
}

// Lays out the new-receipt form and, inside it, the AuthRec box for amounts that are not a whole
// number of premiums. RecNr, RecPrem and RecPaidTo are filled by showNewReceipt() and cannot be
// typed in.
void ReceiptsPanel::buildNewReceipt() {
    ui::label(this, "", QStringLiteral("Issue New Receipt"), 12, 6, 300, 18);
    RecNr = captioned(this, QStringLiteral("Receipt Nr"), 30, readOnly(ui::edit(this, "RecNr", 150, 30, 120)));
    RecDate = captioned(this, QStringLiteral("Receipt Date"), 56, ui::make<QDateEdit>(this, "RecDate"));
    RecDate->setDisplayFormat(ui::kShortDate);
    RecDate->setGeometry(150, 56, 120, 21);
    // The date is for display: showNewReceipt() sets it to today, and NewReceipt has no field that
    // would carry it to the database.
    RecDate->setEnabled(false);
    RecPrem = captioned(this, QStringLiteral("Premium"), 82, readOnly(ui::edit(this, "RecPrem", 150, 82, 120)));
    RecPaidTo = captioned(this, QStringLiteral("Paid Until"), 108, readOnly(ui::edit(this, "RecPaidTo", 150, 108, 120)));
    RecDesc = captioned(this, QStringLiteral("Receipt Description"), 134, ui::edit(this, "RecDesc", 150, 134, 300));
    Payment = captioned(this, QStringLiteral("Payment Received"), 160, ui::edit(this, "Payment", 150, 160, 120));
    RecMeth = captioned(this, QStringLiteral("Payment Method"), 186, ui::combo(this, "RecMeth", 150, 186, 200, 21, false));
    Edit145 = captioned(this, QStringLiteral("Payer Name"), 212, ui::edit(this, "Edit145", 150, 212, 200));
    ComboBox20 = captioned(this, QStringLiteral("Payer Relation"), 238, ui::combo(this, "ComboBox20", 150, 238, 200, 21, false));
    for (const char* r : kPayerRelations) ComboBox20->addItem(QString::fromLatin1(r));
    // With no item chosen currentText() is empty, so a payer relation reaches the receipt only
    // when the cashier picks one.
    ComboBox20->setCurrentIndex(-1);
    InitPay = ui::check(this, "InitPay", QStringLiteral("Member must pay joining fee."), 150, 266, 250);
    InitPay->setEnabled(false);
    Label495 = ui::label(this, "Label495", QStringLiteral("Amount not correct !"), 290, 162, 160, 16);
    ui::setRed(Label495);
    Label495->hide();
    SaveRec = ui::button(this, "SaveRec", QStringLiteral("Save"), 150, 300);
    CancelRec = ui::button(this, "CancelRec", QStringLiteral("Cancel"), 250, 300);
    ui::onClick(SaveRec, [this] { SaveRecClick(); });
    ui::onClick(CancelRec, [this] { CancelRecClick(); });
    // editingFinished comes on Return and when the field loses focus, so the amount is checked as
    // the cashier leaves it. SaveRecClick() checks it once more on its own.
    connect(Payment, &QLineEdit::editingFinished, this, [this] { PaymentExit(); });

    // AuthRec is a child of this frame and disappears with it, but a child that was not itself
    // hidden comes back when its parent is shown again. That is why showNewReceipt() hides it
    // explicitly.
    AuthRec = ui::hiddenPanel(this, "AuthRec", 20, 40, 440, 200);
    ui::label(AuthRec, "", QStringLiteral("Authorize wrong payment amount !"), 10, 8, 400, 18);
    ui::label(AuthRec, "", QStringLiteral("The payment amount is not correct."), 10, 36, 400, 16);
    ui::label(AuthRec, "", QStringLiteral("Enter authority code to accept this payment."), 10, 56, 400, 16);
    RecAuthCode = ui::passwordEdit(AuthRec, "RecAuthCode", 10, 84, 160);
    Label527 = ui::label(AuthRec, "Label527", QStringLiteral("Code Not Correct !"), 190, 86, 200, 16);
    ui::setRed(Label527);
    Label527->hide();
    CanAuth = ui::button(AuthRec, "CanAuth", QStringLiteral("Cancel"), 100, 150);
    OkAuth = ui::button(AuthRec, "OkAuth", QStringLiteral("OK"), 240, 150);
    ui::onClick(CanAuth, [this] { CanAuthClick(); });
    ui::onClick(OkAuth, [this] { OkAuthClick(); });
}

void ReceiptsPanel::buildArrears() {
    Panel191 = ui::hiddenPanel(m.panel(), "Panel191", 150, 100, 480, 330);
    QWidget* p = Panel191;
    int y = 8;
    for (const char* t : {"Policy In Arrears", "This policy payment is late", "A payment of R "}) {
        ui::label(p, "", QString::fromLatin1(t), 12, y);
        y += 22;
    }
    // After the first loop y is 74, so y - 22 is 52: the amount lands on the same line as "A
    // payment of R". That text has to stay the last of its list.
    Label2866 = ui::label(p, "Label2866", QString(), 130, y - 22, 80, 16);
    for (const char* t : {"must be made on this policy.", "You may not accept any other amount.",
                          "The payer must sign the declaration", "Click on the sign declaration button to continue."}) {
        ui::label(p, "", QString::fromLatin1(t), 12, y, 400, 16);
        y += 22;
    }
    Edit139 = captioned(p, QStringLiteral("Payer Name"), y + 6, ui::edit(p, "Edit139", 150, y + 6, 200));
    ComboBox337 = captioned(p, QStringLiteral("Relation"), y + 34, ui::combo(p, "ComboBox337", 150, y + 34, 200, 21, false));
    for (const char* r : {"Main Member", "Spouse", "Child", "Parent", "Friend", "Neighbour"}) ComboBox337->addItem(QString::fromLatin1(r));
    ComboBox337->setCurrentIndex(-1);
    // Not for the eye: this hidden label carries the arrears marker from NewRecClick() to the
    // signature pad and on to declarationSigned(), which compares it as text.
    Label2873 = ui::label(p, "Label2873", QString(), 400, 8, 20, 16);
    Label2873->hide();
    Label2565 = ui::label(p, "Label2565", QString(), 400, 30, 60, 16);
    Label2565->hide();
    Button36 = ui::button(p, "Button36", QStringLiteral("Sign Declaration"), 150, 290, 120);
    Button56 = ui::button(p, "Button56", QStringLiteral("Cancel"), 290, 290);
    ui::onClick(Button36, [this] { Button36Click(); });
    ui::onClick(Button56, [this] { Button56Click(); });
}

// The gate for cancelled and deceased policies. NewRecClick() shows it in place of the receipt
// form, and Button116Click() opens the form once the code matches.
void ReceiptsPanel::buildAuthorise() {
    Panel63 = ui::hiddenPanel(m.panel(), "Panel63", 200, 200, 380, 120);
    QWidget* p = Panel63;
    ui::label(p, "", QStringLiteral("Authorize Receipt"), 10, 8, 300, 18);
    ui::label(p, "", QStringLiteral("This policy is not active."), 10, 30, 300, 16);
    ui::label(p, "", QStringLiteral("Please authorize this receipt."), 10, 50, 300, 16);
    Edit296 = ui::passwordEdit(p, "Edit296", 10, 72, 150);
    Button115 = ui::button(p, "Button115", QStringLiteral("Cancel"), 180, 90);
    Button116 = ui::button(p, "Button116", QStringLiteral("OK"), 270, 90);
    ui::onClick(Button115, [this] { Button115Click(); });
    ui::onClick(Button116, [this] { Button116Click(); });
}

// Hooks the panel into the shell and the member panel. The callbacks capture this and are kept by
// the lists they are added to, so the panel has to live as long as they can be called.
void ReceiptsPanel::registerLoginTargets() {
    w.targets.codeLists.push_back({3, RecMeth});
    m.onTabEntered(QStringLiteral("Receipts"), [this] { RecClick(); });
    ui::onClick(NewRec, [this] { NewRecClick(); });
    ui::onClick(PrintRec, [this] { PrintRecClick(); });
    ui::onClick(VieOld, [this] { VieOldClick(); });
    w.targets.completed.push_back([this](bool) {
        CRec = false;
        Recs->setHeadings({QStringLiteral("Receipt Nr"), QStringLiteral("Date"), QStringLiteral("Amount"), QStringLiteral("Method"),
                           QStringLiteral("Description"), QStringLiteral("Operator"), QStringLiteral("Paid Until")});
    });
    // An opening closes the receipt panels; the opened member's account shows on the tab.
    m.onOpening([this] {
        overlays->closeAll();
        VieOld->setEnabled(true);
        CRec = false;
    });
    m.onOpened([this](const OpenPolicy& p) {
        if (p.found) {
            AccCredit->setText(QString::number(p.credit));
            Label691->setText(QStringLiteral("Payment Method : ") + p.payMethod);
            Label530->setText(QStringLiteral("This Policy Paid Until : ") + p.paidTo.toString(ui::kShortDate));
        }
        // Set outside the test above, so the button follows mayReceipt even when no policy was
        // found. This also gives back the button that showNewReceipt(false) disabled for the
        // previous receipt.
        NewRec->setEnabled(p.mayReceipt);
    });
}

// Compared without regard to case, so "Admin" and "ADMIN" are the same user. An empty AdminName
// setting makes nobody administrator; without that test an empty user name would match it.
bool ReceiptsPanel::isAdministrator() const {
    const QString admin = w.session.config.value(QStringLiteral("AdminName"));
    return !admin.isEmpty() && w.session.UserName.toUpper() == admin.toUpper();
}

// --- opening the new-receipt panel ---

void ReceiptsPanel::NewRecClick() {
    Session& s = w.session;
    s.touch();
    // The receipt waits for the answer to the post question: nothing opens behind it.
    if (m.postQuestionStands()) return;
    const OpenPolicy pol = m.openPolicy();
    const QString status = pol.status.toUpper();
    w.guard(__PRETTY_FUNCTION__, [&] {
        // Asked here so that the form does not open for nothing. The save functions ask for the
        // same right again, since it may have been withdrawn while the form stood open.
        if (!allow::may(QStringLiteral("issue receipts"), {allow::right(s, payments::rights::IssueReceipt)})) return;
        // The status was put in upper case above, so its spelling on file does not matter. On this
        // path the receipt form stays closed until the authorisation code is accepted.
        if (status == QLatin1String("CANCELLED") || status == QLatin1String("DECEASED")) {
            Edit296->clear();
            Panel63->show();
            Panel63->raise();
            Edit296->setFocus();
        } else {
            if (isAdministrator()) {
                Button36->setEnabled(true);
                Edit139->clear();
                ComboBox337->setCurrentIndex(-1);
                const receipts::Arrears a = receipts::arrears(sysinfo::today(), pol.paidTo);
                if (a.premiums > 0) {
                    // The amount due is whole premiums: 2 premiums of 150 give 300. The label is
                    // also the store for it, as declarationSigned() copies its text into the
                    // Payment field.
                    Label2866->setText(QString::number(a.premiums * pol.allPremium));
                    Label2873->setText(QString::number(a.marker));
                    Button36->setEnabled(a.canSign);
                    Panel191->show();
                    Panel191->raise();
                } else {
                    Panel191->hide();
                }
            }
            // Called even while the arrears notice is up. Panel191 must be shown or hidden before
            // this, because showNewReceipt() looks at it to decide whether the form itself may
            // appear.
            showNewReceipt(true);
        }
        // Runs after either branch and has the last word: for the plans it concerns it may hide
        // the form that was just opened.
        linkedPolicyCheck();
    });
}

// The panel's fields for a new receipt; it shows unless the arrears notice stands in front.
void ReceiptsPanel::showNewReceipt(bool fromNewRec) {
    // Serves two kinds of caller. NewRecClick() passes true, before any declaration is signed;
    // declarationSigned() and Button116Click() pass false once their gate is passed, and then the
    // form shows unconditionally. What was typed for an earlier receipt is cleared in both cases.
    Edit145->clear();
    ComboBox20->setCurrentIndex(-1);
    AuthRec->hide();
    Label495->hide();
    RecNr->setText(QStringLiteral("Auto Allocate"));
    if (!fromNewRec) {
        NewRec->setEnabled(false);
        SaveRec->setEnabled(true);
        CancelRec->setEnabled(true);
    }
    // isHidden() looks at the panel's own flag, not at whether its parents are on screen, so the
    // answer holds even when the member panel is not visible at that moment.
    if (!fromNewRec || Panel191->isHidden()) {
        show();
        raise();
        if (fromNewRec) {
            Payment->setFocus();
            // Undoes the lock that a signed declaration may have left on the field from an earlier
            // receipt.
            Payment->setReadOnly(false);
        }
    }
    InitPay->setChecked(false);
    InitPay->setEnabled(false);
    const OpenPolicy pol = m.openPolicy();
    // This text is read back as a number by PaymentExit() and SaveRecClick() for their amount
    // checks, so it must stay a plain integer without currency sign or separators.
    RecPrem->setText(QString::number(pol.allPremium));
    RecPaidTo->setText(pol.paidTo.toString(ui::kShortDate));
    RecDate->setDate(sysinfo::today());
    // The first method is preselected; -1 covers a list that holds no entries.
    RecMeth->setCurrentIndex(RecMeth->count() > 0 ? 0 : -1);
    RecDesc->clear();
    Payment->clear();
    ui::fitColumns(w.db().textLengths(QStringLiteral("lidkwit")), {{RecDesc, "DESCR"}, {Edit145, "Payer_Name"}});
    audit::write(w.db(), w.session, m.currentMember(), QStringLiteral("Issue receipt process started."));
    // For New Rec the buttons are enabled after the database calls above, so an exception from one
    // of them leaves this step out. NewRecClick() runs all of it under w.guard().
    if (fromNewRec) {
        SaveRec->setEnabled(true);
        CancelRec->setEnabled(true);
    } else {
        RecDesc->setFocus();
    }
}

// Concerns two plans, matched by their exact names; any other plan returns at once. For these the
// policy in the first slot decides: its first row by tranid must have status "3" or "8". An empty
// slot, or a number that is not on file, counts as not allowed, and the notice takes the place of
// the form.
void ReceiptsPanel::linkedPolicyCheck() {
    const OpenPolicy pol = m.openPolicy();
    const QString plan = pol.plan;
    if (plan != QLatin1String("HVX Single Economy 21") && plan != QLatin1String("HVX Single Luxury 21")) return;
    bool allowed = false;
    if (!pol.slots[0].lidno.isEmpty()) {
        auto r = w.db().query(QStringLiteral("select status from lededata where lidno = ? order by tranid limit 1"),
                              {pol.slots[0].lidno});
        const QString st = r.empty() ? QString() : r.first().str(u"status");
        allowed = st == QLatin1String("3") || st == QLatin1String("8");
    }
    if (allowed) {
        w.get<ReceiptProblemNotice>()->hide();
    } else {
        hide();
        w.get<ReceiptProblemNotice>()->show();
        w.get<ReceiptProblemNotice>()->raise();
    }
}

void ReceiptsPanel::CancelRecClick() {
    w.session.touch();
    // Hidden before the audit row is written, so that a database failure cannot keep the form
    // open.
    hide();
    w.guard(__PRETTY_FUNCTION__, [&] {
        audit::write(w.db(), w.session, m.currentMember(), QStringLiteral("Issue receipt process cancelled."));
    });
}

void ReceiptsPanel::PaymentExit() {
    w.session.touch();
    const receipts::AmountCheck r =
        receipts::checkAmount(Payment->text(), RecPrem->text().toInt(), w.session.headOfficeLike());
    // An amount emptied for what was typed says why.
    Label495->setVisible(r.text.isEmpty() && !Payment->text().isEmpty());
    // The field is overwritten only after the warning was decided from the typed text. The other
    // way round, an emptied field would look as if nothing had been typed and the warning would
    // not show. Equal text is left alone.
    if (r.text != Payment->text()) Payment->setText(r.text);
    if (r.refocus) Payment->setFocus();
}

// --- the arrears declaration ---

void ReceiptsPanel::Button36Click() {
    w.session.touch();
    Label2565->setText(QStringLiteral("start"));
    // The name needs at least five characters: "Anna" sends the cursor back to the name, "Annie"
    // passes. When both fields are lacking, the name is asked for first.
    if (Edit139->text().size() > 4 && ComboBox337->currentIndex() >= 0) sign_now(Button36);
    else if (Edit139->text().size() <= 4) Edit139->setFocus();
    else ComboBox337->setFocus();
}

void ReceiptsPanel::Button56Click() {
    w.session.touch();
    Panel191->hide();
}

void ReceiptsPanel::sign_now(QObject* sender) {
    (void)sender;
    Label2565->setText(QStringLiteral("start"));
    // Without a pad the notice stays open and no receipt form appears, so the cashier can try
    // again or cancel.
    SignatureApi* pad = w.get<SignatureApi>();
    if (!pad) {
        dialogs::message(QStringLiteral("No STU devices attached"));
        return;
    }
    // The receipt form is opened by the callback and not here, so it does not appear merely
    // because signing was started.
    pad->signDeclaration(Edit139->text(), Label2873->text(), Label2866->text(), [this] { declarationSigned(); });
}

// The declaration is filed: the receipt opens for exactly the amount due.
void ReceiptsPanel::declarationSigned() {
    Panel191->hide();
    // Has to come before the amount is set, because showNewReceipt() clears the Payment field.
    showNewReceipt(false);
    Payment->setText(Label2866->text());
    // Marker "2" fixes the amount; with another marker the cashier may still change it.
    // freezeAmount() remembers this state when an authorisation interrupts the save.
    Payment->setReadOnly(Label2873->text() == QLatin1String("2"));
}

// --- saving ---

void ReceiptsPanel::setPaidTo(const QDate& d) {
    m.showPaidTo(d);
    Label530->setText(QStringLiteral("This Policy Paid Until : ") + ui::shortDate(d));
}

void ReceiptsPanel::fillRow(int row, const QStringList& cells) {
    // value() gives an empty string past the end of the list, so a short list blanks the remaining
    // columns instead of leaving old text in them.
    for (int c = 0; c < Recs->colCount(); ++c) Recs->setCell(c, row, cells.value(c));
}

// The new receipt goes on top; the rows below move down (a list of six keeps
// its size while its last row is empty).
void ReceiptsPanel::addGridRow(const QString& number, const QString& amount, const QString& paidUntil) {
    // Row 0 holds the headings, so seven rows make the list of six. With seven rows and an empty
    // row 6, the insertion makes eight and the last, empty one is cut off again. With row 6 filled
    // the list stays at eight, and no receipt drops out of view.
    ui::StringGrid& g = *Recs;
    if (g.rowCount() < 7) g.setRowCount(7);
    const bool grow = g.rowCount() > 7 || !g.cell(0, 6).isEmpty();
    g.insertRow(1);
    if (!grow) g.setRowCount(g.rowCount() - 1);
    fillRow(1, {number, sysinfo::today().toString(ui::kShortDate), amount, RecMeth->currentText(), RecDesc->text(),
                w.session.UserName, paidUntil, QString()});
}

void ReceiptsPanel::dropGridRow() {
    // Takes back what addGridRow() put on top when the save did not go through. The row is
    // recognised by its placeholder text, so a real receipt in its place is not removed.
    ui::StringGrid& g = *Recs;
    if (g.cell(0, 1) != QLatin1String("Not Completed")) return;   // the list was read again meanwhile
    g.removeRow(1);
    // Removing a row from a list of seven leaves six, which is filled up to seven again.
    if (g.rowCount() < 7) g.setRowCount(7);
}

// Names for the slip, one for each dependant that receipts::overTwentyOne() picks from columns 5,
// 4 and 7 of the row. Rows with an empty first column are skipped, and value() lets a row be
// shorter than expected.
QStringList ReceiptsPanel::over21() {
    QStringList names;
    for (const QStringList& d : m.dependantRows())
        if (!d.value(0).isEmpty() && receipts::overTwentyOne(d.value(5), d.value(4), d.value(7)))
            names << QStringLiteral(" ") + d.value(0) + QStringLiteral(" ") + d.value(1);
    return names;
}

// Collects what a slip needs from the session and from the policy open at this moment, so it must
// be called before another member is opened. The over21 names are not filled in here; the callers
// add them by their own conditions.
receipts::SlipInfo ReceiptsPanel::slipInfo(const QString& number, const QString& amount, const QString& paidUntil) {
    const Session& s = w.session;
    receipts::SlipInfo i;
    i.header = {s.RecTline1, s.RecTLine2, s.RecTLine3, s.recTLine4};
    i.footer = {s.RecBLine1, s.RecBLine2, s.RecBLine3, s.RecBLine4};
    i.branch = i.ownBranch = s.UserBranch;
    i.tel = s.BrTel;
    i.cashier = s.UserName;
    const OpenPolicy pol = m.openPolicy();
    i.member = pol.lidno;
    i.company = pol.company;
    i.policy = pol.plan;
    i.number = number;
    i.amount = amount;
    i.today = sysinfo::today();
    i.paidOn = i.today.toString(ui::kShortDate);
    i.paidUntil = paidUntil;
    i.postalWrong = pol.alerts[0];
    i.idWrong = pol.alerts[1];
    i.cellWrong = pol.alerts[2];
    i.checkDependants = pol.alerts[4];
    i.printing = s.PrinterOn == QLatin1String("Y");
    i.shortName = w.session.installName;
    i.longName = pol.longName;
    return i;
}

// Call it only for a receipt that is already on file: each failure message tells the cashier that
// it is saved. True means the printer took the job, and SaveRecClick() and OkAuthClick() write the
// "Receipt Print Completed." row on that answer alone.
bool ReceiptsPanel::printSlip(const QStringList& lines, receipts::Layout layout, const QString& number) {
    // A slip goes to the slip printer; a reprinted copy to the printer in use at login.
    QString printer = printing::Receipt;
    if (layout == receipts::Layout::Copy) {
        printer = print::printerAt(w.session.iniprint);
        if (printer.isEmpty()) printer = print::currentPrinter();
    }
    // The job is named after the slip: a PDF printer names its file so.
    const QString title = QStringLiteral("Receipt ") + number + (layout == receipts::Layout::Copy ? QStringLiteral(" copy") : QString());
    QString why;
    auto job = printing::startJob(w.session, printer, title, &why);
    if (!job) {
        dialogs::message(QStringLiteral("Receipt %1 is saved but was not printed: %2 Reprint it from the Receipts tab "
                                        "when the printer is ready.").arg(number, why));
        return false;
    }
    receipts::draw(*job, lines, layout, w.session.PrintSpaceRec, m.openPolicy().longName);
    if (!job->finish()) {
        dialogs::message(QStringLiteral("Receipt %1 is saved but the printer \"%2\" did not take the slip.").arg(number, printer));
        return false;
    }
    // Reached only when the job was finished, so a slip that failed to print leaves the drawer
    // shut.
    if (receipts::opensDrawer(layout)) print::openCashDrawer();
    return true;
}

// Every way out of SaveRecClick() after saving_ was set must come through here or reset the same
// state itself. Otherwise the next press of Save would return without a word and the search would
// stay disabled.
void ReceiptsPanel::finishSave() {
    SaveRec->setEnabled(true);
    CancelRec->setEnabled(true);
    m.enableSearch(true);
    saving_ = false;
}

// A failure is reported and not passed on, because the receipt is already committed and the caller
// still has work to finish.
void ReceiptsPanel::auditSaved(const QString& number, const QString& member, const QStringList& lines) {
    try {
        audit::write(w.db(), w.session, member, lines);
    } catch (const db::Error& e) {
        w.report(db::explain(e, QStringLiteral("Receipt %1 is saved, but its audit entry was not written").arg(number)));
        // What follows (the member read again) needs the connection back.
        if (e.isConnectionLost()) w.connectionReady();
    }
}

// A receipt whose outcome stayed unknown is looked up first, by its key: found,
// it is named and nothing is saved again. False when this press saves nothing.
QString ReceiptsPanel::receiptOfKey(const QString& key) {
    // A key row whose made is null names no receipt and is treated like a missing row: the answer
    // is an empty string.
    const auto k = w.db().query(QStringLiteral("select made from savekeys where savekey = ? and made is not null"), {key});
    return k.empty() ? QString() : QStringLiteral("Receipt ") + k.first().str(u"made");
}

bool ReceiptsPanel::heldReceiptLookedUp() {
    const auto number = [this](const QString& key) { return receiptOfKey(key); };
    try {
        // The values on the form go along with the question. Save is the one answer that lets
        // SaveRecClick() go on. Kept and StillUnknown leave the form as it is, and WasSaved leaves
        // the switch to close it. A database error in the lookup also ends the press without
        // saving.
        switch (hold_.before(w.db(),
                             {m.openPolicy().lidno, Payment->text(), RecDesc->text(), RecMeth->currentText(), Edit145->text(),
                              ComboBox20->currentText()},
                             number)) {
        case SaveHold::Next::Kept: return false;
        case SaveHold::Next::Save: return true;
        case SaveHold::Next::StillUnknown: return false;
        case SaveHold::Next::WasSaved: break;
        }
    } catch (const db::Error& e) {
        w.reportError(e);
        return false;
    }
    // On file: the panel closes and the member is read again, to show it.
    AuthRec->hide();
    freezeAmount(false);
    hide();
    w.afterSave(QStringLiteral("The receipt is saved, but the member was not read again"), [&] { m.reopen(); });
    return false;
}

void ReceiptsPanel::SaveRecClick() {
    const QString amount = Payment->text();
    // Turns away a second press while a save is under way, before it can touch the form or the
    // database.
    if (saving_) return;
    if (receipts::isNothing(amount)) {
        // Nothing to receipt: say so rather than ignore the click.
        dialogs::message(amount.isEmpty() ? QStringLiteral("Enter the amount received.")
                                          : QStringLiteral("A receipt cannot be for 0. Enter the amount received."));
        return;
    }
    // This test lets through amounts that are not a whole number of premiums but may be
    // authorised; the remainder test further down tells those apart.
    if (!receipts::amountAcceptable(amount, RecPrem->text().toInt())) {
        Label495->show();
        return;
    }
    Label495->hide();
    Session& s = w.session;
    s.touch();
    if (!w.connectionReady()) return;
    // Asked before saving_ is set and the buttons are disabled, so returning here needs no
    // finishSave().
    if (!heldReceiptLookedUp()) return;
    saving_ = true;
    // The search is off during the save so that another member is not looked up while the fields
    // of this one are being written.
    m.enableSearch(false);
    SaveRec->setEnabled(false);
    CancelRec->setEnabled(false);
    const OpenPolicy pol = m.openPolicy();
    const QString member = pol.lidno;
    const int premium = pol.allPremium;
    if (premium <= 0) {
        dialogs::message(receipts::refusalText(receipts::Refusal::NoPremium));
        finishSave();
        return;
    }
    // With a premium of 150, an amount of 300 leaves no remainder and is issued as a standard
    // receipt, while 200 leaves 50 and needs a code.
    if (amount.toLongLong() % premium != 0) {
        // OkAuthClick() works from this copy and not from the field, so the amount authorised is
        // the one that was checked here.
        authAmount_ = amount.toInt();
        freezeAmount(true);
        AuthRec->show();
        AuthRec->raise();
        Label527->hide();
        RecAuthCode->clear();
        RecAuthCode->setFocus();
        // The save pauses here until a code is entered, so search and saving_ are released by
        // hand. finishSave() would also enable Save and Cancel, which must wait until the AuthRec
        // box is closed.
        m.enableSearch(true);
        saving_ = false;
        return;
    }
    // A placeholder at the top of the list while the database works. It gets its number and date
    // once the receipt stands, and dropGridRow() removes it on a refusal or an error.
    addGridRow(QStringLiteral("Not Completed"), amount, QString());
    ui::pump();
    receipts::NewReceipt r;
    r.member = member;
    r.tranid = pol.tranid;
    r.amount = amount.toInt();
    r.description = RecDesc->text();
    r.method = codelists::codeOf(RecMeth);
    r.premium = premium;
    r.company = pol.companyCode;
    r.plan = pol.planCode;
    r.insurerPerMonth = pol.insurerPerMonth;
    r.payerName = Edit145->text();
    r.payerRel = ComboBox20->currentText();
    // Decides the cardused column: a count from 8 to 10 is stored as "Y", so 9 gives "Y" while 7
    // and 11 give "N".
    r.cardcount = s.cardcount;
    // Has to come before the trail is put together, since the first line of the trail records the
    // printer current at that point.
    printing::useReceiptPrinter(s);
    // The save's trail goes with the receipt's rows: on file with it, or not at all.
    r.audit = QStringList{QStringLiteral("Current Printer : ") + print::currentPrinter(), QStringLiteral("Receipt issued done.")};
    r.known = pol.paidToKnown;
    // The date as stored, not the one on display: the database compares it with the bettot on
    // file, and a match spares issue() its first read.
    r.knownPaidUntil = pol.paidToOnFile;
    // issue() answers in two ways. A broken rule comes back in refused, with nothing written; a
    // database failure is thrown, and then the receipt may or may not be on file. That is why only
    // the second goes to hold_.
    receipts::Issued is;
    try {
        is = receipts::issue(w.db(), s, r);
    } catch (const db::Error& e) {
        // Not on file, or not known to be: the list shows only what is (a
        // receipt found later by its key shows as the member is read again).
        dropGridRow();
        // An unknown outcome holds the panel: the next Save looks it up first.
        hold_.failed(e, QStringLiteral("The receipt"));
        finishSave();
        return;
    }
    if (is.refused != receipts::Refusal::None) {
        dropGridRow();
        dialogs::message(receipts::refusalText(is.refused, s.UserBranch));
        finishSave();
        return;
    }
    // The receipt stands: nothing below is told as "not saved", and the panel
    // closes however it ends, so that Save cannot take a second number.
    RecNr->setText(is.number);
    Recs->setCell(0, 1, is.number);
    Recs->setCell(6, 1, ui::shortDate(is.paidUntil));   // as the rows read from the table show it
    setPaidTo(is.paidUntil);
    bool printed = false;
    w.afterSave(QStringLiteral("Receipt %1 is saved, but its slip was not printed").arg(is.number), [&] {
        // The destructor runs however the lambda is left, including by an exception from building
        // or printing the slip.
        struct Close {
            ReceiptsPanel* p;
            ~Close() { p->hide(); }
        } close{this};
        const QString until = db::sqlDate(is.paidUntil);
        receipts::SlipInfo info = slipInfo(is.number, amount, until);
        if (s.UserBranch != QLatin1String("Hanlow")) info.over21 = over21();
        // Built even when printing is switched off, so RichEdit1 holds the lines of the latest
        // slip in either case.
        RichEdit1 = receipts::standardSlip(info);
        if (s.PrinterOn == QLatin1String("Y")) {
            printed = printSlip(RichEdit1, receipts::Layout::Standard, is.number);
            // The notice follows a slip that did print. If its own job cannot start or finish,
            // nothing is said and printed stays true, because the receipt's slip is out.
            if (printed && receipts::upgradeNoticeDue(s.UserBranch, sysinfo::today())) {
                if (auto notice = print::startJob(QStringLiteral("Receipt notice"))) {
                    receipts::draw(*notice, receipts::upgradeNotice(), receipts::Layout::Notice, s.PrintSpaceRec, QString());
                    notice->finish();
                }
            }
        }
    });
    // The print is the one thing done after the COMMIT, and so its row.
    if (printed) auditSaved(is.number, member, {QStringLiteral("Receipt Print Completed.")});
    finishSave();
}

// Locks the amount while a code is asked for, then puts back the state from before, so a field
// locked by a signed declaration stays locked. Freezing twice in a row would record the frozen
// state as the earlier one, so each true needs its false first.
void ReceiptsPanel::freezeAmount(bool frozen) {
    if (frozen) paymentWasReadOnly_ = Payment->isReadOnly();
    Payment->setReadOnly(frozen || paymentWasReadOnly_);
}

// --- authorisations ---

void ReceiptsPanel::OkAuthClick() {
    Session& s = w.session;
    s.touch();
    const QString code = RecAuthCode->text();
    const OpenPolicy pol = m.openPolicy();
    const QString member = pol.lidno;
    const bool headOffice = s.UserBranch == QLatin1String("Head Office");
    // Set only when the receipt was issued. The work after the commit is done outside the guard,
    // which would otherwise report a printing failure as a failed save.
    std::optional<receipts::Issued> stood;
    w.guard(__PRETTY_FUNCTION__, [&] {
        db::Connection& c = w.db();
        using authnumbers::Kind;
        // The code and the wrong codes typed lately, in one read.
        const authnumbers::Check check = authnumbers::check(c, s, code, headOffice);
        // Tested before the code itself, so during a lock even a correct code is turned down.
        if (check.tries.locked()) {
            dialogs::message(authnumbers::lockedText(check.tries));
            return;
        }
        if (!check.accepted) {
            Label527->show();
            if (code.isEmpty()) return;   // nothing typed is no guess
            // Counts this attempt, and may itself bring on the lock, which is then announced at
            // once.
            const authnumbers::Tries now = authnumbers::wrongCode(c, s, Kind::WrongPayment, member, check.tries);
            if (now.locked()) dialogs::message(authnumbers::lockedText(now));
            return;
        }
        // No code goes into the trail. The attempt is written with the
        // receipt it authorises; one that issues nothing, on its own.
        const QString attempt = QStringLiteral("Receipt wrong amount auth #*#");
        // The amount the panel was opened for, checked again.
        if (!receipts::amountAcceptable(QString::number(authAmount_), pol.allPremium)) {
            audit::write(c, s, member, attempt);
            AuthRec->hide();
            freezeAmount(false);
            SaveRec->setEnabled(true);
            CancelRec->setEnabled(true);
            Label495->show();
            return;
        }
        // Payer, card count and insurer amount are left at their defaults, because
        // issueAuthorised() writes no payer fields and an insurer amount of 0.
        receipts::NewReceipt r;
        r.member = member;
        r.tranid = pol.tranid;
        r.amount = authAmount_;
        r.description = RecDesc->text();
        r.method = codelists::codeOf(RecMeth);
        r.premium = pol.allPremium;
        r.company = pol.companyCode;
        r.plan = pol.planCode;
        r.audit = QStringList{attempt};
        receipts::Issued is;
        try {
            is = receipts::issueAuthorised(c, s, r, headOffice ? QString() : code);
        } catch (const db::Error& e) {
            // An unknown outcome holds the panel: the next Save looks it up first.
            AuthRec->hide();
            freezeAmount(false);
            SaveRec->setEnabled(true);
            CancelRec->setEnabled(true);
            hold_.failed(e, QStringLiteral("The receipt"));
            return;
        }
        // A refusal rolls back the attempt row along with the receipt, or comes before the
        // transaction begins, so the attempt is written here on its own.
        if (is.refused != receipts::Refusal::None) audit::write(c, s, member, attempt);
        if (is.refused == receipts::Refusal::NoReceipt) {
            // Used at another desk meanwhile, or refused since by wrong codes typed elsewhere.
            const authnumbers::Tries now = authnumbers::tries(c, s);
            if (now.locked()) dialogs::message(authnumbers::lockedText(now));
            // The box stays open and the amount stays frozen, so the cashier can enter another
            // code for the same receipt.
            Label527->show();
            return;
        }
        if (is.refused != receipts::Refusal::None) dialogs::message(receipts::refusalText(is.refused, s.UserBranch));
        else stood = is;
        AuthRec->hide();
        freezeAmount(false);
        hide();
        SaveRec->setEnabled(true);
        CancelRec->setEnabled(true);
        // After a refusal the member is read again at once. After a success this waits until the
        // slip is made, because slipInfo() reads the open policy.
        if (!stood) m.reopen();
    });
    if (!stood) return;
    // The receipt stands: what follows is never told as "not saved".
    const receipts::Issued& is = *stood;
    RecNr->setText(is.number);
    setPaidTo(is.paidUntil);
    w.afterSave(QStringLiteral("Receipt %1 is saved, but its slip was not printed").arg(is.number), [&] {
        receipts::SlipInfo info = slipInfo(is.number, QString::number(authAmount_), db::sqlDate(is.paidUntil));
        // Stricter than for a standard receipt: here the names are added only when the policy also
        // carries the dependants alert.
        if (s.UserBranch != QLatin1String("Hanlow") && info.checkDependants) info.over21 = over21();
        RichEdit1 = receipts::authorisedSlip(info);
        if (s.PrinterOn == QLatin1String("Y") && printSlip(RichEdit1, receipts::Layout::Authorised, is.number))
            auditSaved(is.number, member, {QStringLiteral("Receipt Print Completed.")});
    });
    // A step of its own, so that trouble with the slip does not keep the member from being read
    // again. No row was added to the list on this path; the new receipt appears through this
    // reading.
    w.afterSave(QStringLiteral("Receipt %1 is saved, but the member was not read again").arg(is.number), [&] { m.reopen(); });
}

// Goes back to the receipt form with the amount as editable as it was before. No code has been
// consumed, and Save can be pressed again with a corrected amount.
void ReceiptsPanel::CanAuthClick() {
    w.session.touch();
    AuthRec->hide();
    freezeAmount(false);
    SaveRec->setEnabled(true);
    CancelRec->setEnabled(true);
    Payment->setFocus();
}

void ReceiptsPanel::Button116Click() {
    w.session.touch();
    w.guard(__PRETTY_FUNCTION__, [&] {
        if (Edit296->text().isEmpty()) return dialogs::message(QStringLiteral("Type the code that authorises a receipt on this policy."));
        auto r = w.db().query(QStringLiteral("select canrecauth from install order by tranid limit 1"));
        // A missing row and an empty code are both treated as no code set up, which is a different
        // message from a wrong code.
        if (r.empty() || r.first().str(u"canrecauth").isEmpty())
            return dialogs::message(QStringLiteral("This installation has no code for receipts on an inactive policy: no receipt can be opened."));
        if (r.first().str(u"canrecauth") != Edit296->text())
            return dialogs::message(QStringLiteral("The code is not correct: the receipt was not opened."));
        // From here the receipt is saved like any other: the amount checks and the right to issue
        // still apply in SaveRecClick() and the save functions.
        Panel63->hide();
        showNewReceipt(false);
    });
}

void ReceiptsPanel::Button115Click() {
    w.session.touch();
    Panel63->hide();
}
