/*
 * Two panels work on the claims table: a detail panel that starts, loads, edits and saves one
 * claim and marks its payments, and a register that lists claims by status and opens a chosen one
 * in that same detail panel. The controls hold the state between steps: load() fills them from a
 * row, formClaim() reads them back, and memory_ keeps what was loaded for the later update.
 * NewClaimed and openTranid decide whether a save inserts or updates. A new claim runs through
 * selClaim, Goselect and ClaimSaveClick in that order. Both kinds of save ask hold_ first and tell
 * it of a database error.
 */
#include "funerals/ClaimPanel.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>

#include "funerals/Claims.h"
#include "funerals/FuneralEdits.h"
#include "funerals/Repat.h"
#include "members/Api.h"
#include "platform/db/Db.h"
#include "platform/db/Keyless.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/sysinfo/SysInfo.h"
#include "platform/ui/Ui.h"
#include "shared/Audit.h"
#include "shared/Session.h"
#include "shared/UserLists.h"
#include "shell/Allow.h"
#include "shell/Shell.h"
#include "shell/Shows.h"

namespace {
// allow::right() answers with an empty text when the user holds the right, so the tests below read
// isEmpty() as permission.
constexpr allow::Right kViewClaims{5, "View Claims"};
constexpr allow::Right kUpdateClaims{6, "Update Claims"};

QLineEdit* claimField(QWidget* p, const char* name, const QString& caption, int x, int y, int width = 150) {
    return ui::captionLeft(p, caption, ui::edit(p, name, x, y, width));
}
QDateEdit* claimDate(QWidget* p, const char* name, const QString& caption, int x, int y) {
    return ui::captionLeft(p, caption, ui::dateEdit(p, name, x, y, 110));
}
// Adding items to an empty combo box makes Qt select the first one, so the index is put back to -1
// afterwards. refusal() depends on that: -1 is how it knows that the operator has not chosen a
// value yet.
QComboBox* claimList(QWidget* p, const char* name, const QString& caption, int x, int y, const QStringList& items, int width = 150) {
    QComboBox* c = ui::captionLeft(p, caption, ui::combo(p, name, x, y, width, 21, false));
    c->addItems(items);
    c->setCurrentIndex(-1);
    return c;
}
// An invalid date becomes an empty text, so a missing day shows as a blank field or grid cell.
QString claimDay(const QDate& d) { return d.isValid() ? d.toString(ui::kShortDate) : QString(); }
QString zeroWhenEmpty(QLineEdit* e) { return e->text().isEmpty() ? QStringLiteral("0") : e->text(); }
}  // namespace

// Builds every control once and leaves the panel hidden; later calls only fill, show or enable
// them. The members window must already be available through the shell, because its Save button,
// its Claims tab and its claim grid are all fetched here.
ClaimDet::ClaimDet(Shell& shell) : QFrame(shell.client), w(shell) {
    ui::initPanel(this, "ClaimDet", 10, 10, 777, 477);
    ui::title(this, nullptr, QStringLiteral("Claim Details"), 8, 4);
    // Three columns of captioned fields, 22 pixels a row.
    const int a = 100, b = 355, c = 615, wa = 150, wc = 150;
    // Row 0 starts at 26 and each row adds 23, so row 14 lies at 26 + 14 * 23 = 348 and the note
    // below it at 352.
    auto y = [](int row) { return 26 + row * 23; };
    DecIni = claimField(this, "DecIni", QStringLiteral("Initials"), a, y(0), wa);
    DecSur = claimField(this, "DecSur", QStringLiteral("SurName"), a, y(1), wa);
    DecID = claimField(this, "DecID", QStringLiteral("ID Nr"), a, y(2), wa);
    Claimrelate = claimList(this, "Claimrelate", QStringLiteral("Relationship"), a, y(3),
                         {QStringLiteral("Dependant"), QStringLiteral("Main Member"), QStringLiteral("Still Born")}, wa);
    CauseDeath2 = claimList(this, "CauseDeath2", QStringLiteral("Cause Of Death"), a, y(4), {QStringLiteral("Natural"), QStringLiteral("UnNatural")}, wa);
    CauseDeath = ui::edit(this, "CauseDeath", a, y(5), wa);
    DOD = claimDate(this, "DOD", QStringLiteral("Death Date"), a, y(6));
    Clbank = claimField(this, "Clbank", QStringLiteral("Bank Name"), a, y(7), wa);
    ClBrNr = claimField(this, "ClBrNr", QStringLiteral("Branch Nr"), a, y(8), wa);
    ClAccTipe = claimField(this, "ClAccTipe", QStringLiteral("Account Tipe"), a, y(9), wa);
    AccHold = claimField(this, "AccHold", QStringLiteral("Account Name"), a, y(10), wa);
    ClAccNr = claimField(this, "ClAccNr", QStringLiteral("Account Nr"), a, y(11), wa);
    BenefName = claimField(this, "BenefName", QStringLiteral("Benef. Name"), a, y(12), wa);
    BenefId = claimField(this, "BenefId", QStringLiteral("Benef. ID Nr"), a, y(13), wa);
    ClaimNote = ui::make<QPlainTextEdit>(this, "ClaimNote");
    ClaimNote->setGeometry(8, y(14) + 4, 242, 60);

    ClaimName = claimField(this, "ClaimName", QStringLiteral("Claimer Name"), b, y(0), wa);
    ClaimId = claimField(this, "ClaimId", QStringLiteral("Claimer ID Nr"), b, y(1), wa);
    ClaimRel = claimField(this, "ClaimRel", QStringLiteral("Relation"), b, y(2), wa);
    Edit208 = claimField(this, "Edit208", QStringLiteral("Cell nr"), b, y(3), wa);
    Edit209 = claimField(this, "Edit209", QStringLiteral("Address 1"), b, y(4), wa);
    Edit210 = claimField(this, "Edit210", QStringLiteral("Address 2"), b, y(5), wa);
    Edit211 = claimField(this, "Edit211", QStringLiteral("Address 3"), b, y(6), wa);
    AppDate = claimDate(this, "AppDate", QStringLiteral("Approval Date"), b, y(7));
    EffDate = claimDate(this, "EffDate", QStringLiteral("Effective Date"), b, y(8));
    // These texts are stored as they stand and found again by exact match in load(). The
    // register's queries and the test for "Waiting" use the same words, so rewording an item here
    // means changing those too, and the stored rows would no longer match.
    ClaimStatus = claimList(this, "ClaimStatus", QStringLiteral("Claim Status"), b, y(9),
                         {QStringLiteral("Accepted"), QStringLiteral("Waiting"), QStringLiteral("Completed"), QStringLiteral("InValid")}, wa);
    // This second status belongs to "Waiting" alone: it is hidden here and shown by load() or
    // ClaimStatusChange() when that status is selected.
    ComboBox104 = ui::combo(this, "ComboBox104", b, y(10), wa, 21, false);
    ComboBox104->addItems({QStringLiteral("File Closed"), QStringLiteral("Waiting Documents")});
    ComboBox104->setCurrentIndex(-1);
    ComboBox104->hide();
    claimedtype = claimField(this, "claimedtype", QStringLiteral("Policy Type"), b, y(11), wa);
    Polstart = claimField(this, "Polstart", QStringLiteral("Status Date"), b, y(12), wa);
    Claimstats = claimField(this, "Claimstats", QStringLiteral("Status"), b, y(13), wa);
    Edit2 = claimField(this, "Edit2", QStringLiteral("Deceased Age"), b, y(14), 60);
    PolDur = claimField(this, "PolDur", QStringLiteral("Policy Duration"), b, y(15), wa);
    // Code fills these five and the operator cannot type in them. PolDur is still part of the
    // saved claim, through polDuration in formClaim().
    for (QLineEdit* e : {claimedtype, Polstart, Claimstats, Edit2, PolDur}) e->setReadOnly(true);

    ClaimNr = claimField(this, "ClaimNr", QStringLiteral("Claim Nr"), c, y(0), wc);
    ClaimNr->setReadOnly(true);
    DateClaim = claimDate(this, "DateClaim", QStringLiteral("Claim Date"), c, y(1));
    ClaimAmm = claimField(this, "ClaimAmm", QStringLiteral("Claim Amount"), c, y(2), wc);
    Groc = claimField(this, "Groc", QStringLiteral("Grocery"), c, y(3), wc);
    // The position in this list is what the claim stores as cashfuneral: Cash is 0 and Funeral is
    // 1. Reordering the items or putting one in front would change the meaning of stored claims.
    PayTipe = claimList(this, "PayTipe", QStringLiteral("Claim Tipe"), c, y(4), {QStringLiteral("Cash"), QStringLiteral("Funeral")}, wc);
    FunAmount = claimField(this, "FunAmount", QStringLiteral("Funeral Amount"), c, y(5), wc);
    ComboBox193 = claimList(this, "ComboBox193", QStringLiteral("TombStone Nr"), c, y(6),
                         {QStringLiteral("None"), QStringLiteral("ST003"), QStringLiteral("ST046")}, wc);
    // The reason for having no tombstone. It stays hidden until ComboBox193Change() finds that a
    // reason is needed, and refusal() demands a text only while it is not hidden.
    Edit759 = ui::edit(this, "Edit759", c, y(7), wc);
    Label2635 = ui::placeCaptionLeft(this, QStringLiteral("TombStone ir"), Edit759);
    Label2635->setObjectName(QStringLiteral("Label2635"));
    Edit759->hide();
    Label2635->hide();
    ClaimApp = ui::check(this, "ClaimApp", QStringLiteral("Approved"), c, y(8), 100);
    ClaimSet = ui::check(this, "ClaimSet", QStringLiteral("Claim Settled "), c, y(9), 120);
    // This label is never shown; it carries who the deceased is from Goselect() to the tombstone
    // rule: "0" for the main member, "1" for the entry "Other", otherwise the dependant's key.
    Label2636 = ui::label(this, "Label2636", QString(), c, y(10));
    Label2636->hide();
    ClaimSaid = ui::label(this, "ClaimSaid", QString(), 260, 398, 500);
    ClaimSaid->setWordWrap(true);
    ClaimSaid->resize(500, 34);
    ui::setRed(ClaimSaid);
    Button363 = ui::button(this, "Button363", QStringLiteral("Finance"), 520, 440);
    // The Save the member window enables by the member's status.
    ClaimSave = m().claimButton(QStringLiteral("ClaimSave"));
    // Reparenting hands the button to this panel, which then deletes it along with its other
    // children. Qt hides a widget when its parent changes, so the show() below is needed.
    ClaimSave->setParent(this);
    ClaimSave->setGeometry(605, 440, 75, 25);
    ClaimSave->show();
    ClaimCancel = ui::button(this, "ClaimCancel", QStringLiteral("Cancel"), 690, 440);

    Panel13 = ui::hiddenPanel(this, "Panel13", 400, 250, 360, 150);
    ui::title(Panel13, nullptr, QStringLiteral("Claim Finance Details"), 10, 6);
    claimpaid = ui::check(Panel13, "claimpaid", QStringLiteral("Claim Paid"), 10, 34, 110);
    Label2013 = ui::label(Panel13, "Label2013", QStringLiteral("Not Paid"), 130, 34, 220);
    CheckBox467 = ui::check(Panel13, "CheckBox467", QStringLiteral("Grocery Paid"), 10, 64, 110);
    Label2014 = ui::label(Panel13, "Label2014", QStringLiteral("Not Paid"), 130, 64, 220);
    Button364 = ui::button(Panel13, "Button364", QStringLiteral("Close"), 270, 110);

    QWidget* tab = m().area(QStringLiteral("Claims"));
    // The picker sits on the members window's Claims tab and not in this frame, so it can be seen
    // while the detail panel itself is still hidden.
    SelectClaim = ui::hiddenPanel(tab, "SelectClaim", 150, 20, 420, 130);
    ui::title(SelectClaim, nullptr, QStringLiteral("Select Deceased"), 10, 6);
    SelectDec = ui::combo(SelectClaim, "SelectDec", 10, 40, 390, 21, false);
    StartClaim = ui::button(SelectClaim, "StartClaim", QStringLiteral("Start Claim"), 220, 90, 90);
    Button17 = ui::button(SelectClaim, "Button17", QStringLiteral("Cancel"), 320, 90);

    // Wraps a member function in w.guard under the given name. The returned function holds copies
    // of the name and the method pointer, so it stays usable after the constructor has ended.
    auto run = [this](const char* name, void (ClaimDet::*h)()) { return [this, name, h] { w.guard(name, [this, h] { (this->*h)(); }); }; };
    ui::onClick(StartClaim, run("Goselect", &ClaimDet::Goselect));
    ui::onClick(Button17, run("Button17Click", &ClaimDet::Button17Click));
    ui::onClick(m().claimButton(QStringLiteral("NewClaim")), run("selClaim", &ClaimDet::selClaim));
    ui::onClick(ClaimSave, run("ClaimSaveClick", &ClaimDet::ClaimSaveClick));
    ui::onClick(ClaimCancel, run("ClaimCancelClick", &ClaimDet::ClaimCancelClick));
    ui::onClick(Button363, run("Button363Click", &ClaimDet::Button363Click));
    ui::onClick(Button364, run("Button364Click", &ClaimDet::Button364Click));
    // Loading sets the boxes without a click: only the operator's click marks.
    connect(claimpaid, &QCheckBox::clicked, this, [run] { run("claimpaidClick", &ClaimDet::claimpaidClick)(); });
    connect(CheckBox467, &QCheckBox::clicked, this, [run] { run("CheckBox467Click", &ClaimDet::CheckBox467Click)(); });
    // activated comes only from a choice by the operator, not from setCurrentIndex(). Loading or
    // emptying the form therefore does not run these handlers, and load() and emptyFields() have
    // to set the visibility of the dependent fields themselves.
    connect(PayTipe, &QComboBox::activated, this, [this] { PayTipeChange(); });
    connect(ComboBox193, &QComboBox::activated, this, [this] { ComboBox193Change(); });
    connect(ClaimStatus, &QComboBox::activated, this, [this] { ClaimStatusChange(); });
    m().claimGrid()->onSelectCell([this](int col, int row) {
        w.guard("ClaimGridSelectCell", [&] { ClaimGridSelectCell(col, row); });
    });
    hide();
}

ClaimDet::~ClaimDet() = default;

MembersApi& ClaimDet::m() { return *w.get<MembersApi>(); }

// Either condition is enough: belonging to the Finance branch, or being named in the configured
// list of claim finance users.
bool ClaimDet::financeUser() const {
    return w.session.UserBranch == QLatin1String("Finance") ||
           userlists::nameListed(w.session.config, userlists::ClaimFinanceUsers, w.session.UserName);
}

// --- the Claims tab ---------------------------------------------------------

void ClaimDet::ClaimsEnter() {
    w.session.touch();
    MembersApi& mm = m();
    const QString member = mm.currentMember();
    // The list is read once and then kept until the loaded flag is cleared; a repeated visit
    // writes its audit row and leaves the grid as it is.
    if (mm.claimsLoaded()) {
        audit::write(w.db(), w.session, member, QStringLiteral("Claims Viewed."));
        return;
    }
    ui::StringGrid* g = mm.claimGrid();
    if (g->colCount() < 8) g->setColCount(8);
    // The audit row, then every claim of the member number (all its policy
    // rows) and its repatriation claims, in one round trip.
    const db::Keyless trail(db::keyless::AuditTrail);
    const db::Result rows = w.db().query(QStringLiteral("call claims_viewed(?, ?, ?)"), {w.session.UserName, w.session.mymac, member});
    // The cells 0 to 6 take c0, d1, c2, c3, d4, c5 and c6. Cell 6 is the key that
    // ClaimGridSelectCell() reads: a claim's tranid, or "R" for a repatriation claim. The row
    // written after a save must keep the same order.
    g->fill(rows,
            {ui::text(QStringLiteral("c0")), ui::date(QStringLiteral("d1")), ui::text(QStringLiteral("c2")), ui::text(QStringLiteral("c3")),
             ui::date(QStringLiteral("d4")), ui::text(QStringLiteral("c5")), ui::text(QStringLiteral("c6"))},
            6);
    // Set last, so that a query or fill that throws leaves the flag off and the next visit reads
    // the claims again.
    mm.setClaimsLoaded(true);
}

void ClaimDet::ClaimGridSelectCell(int, int row) {
    w.session.touch();
    ui::StringGrid* g = m().claimGrid();
    // Row 0 is the heading, so the first claim is in row 1. A row without a key in cell 6 is an
    // unused line and opens nothing.
    if (row < 1 || row >= g->rowCount()) return;
    const QString key = g->cell(6, row);
    if (key.isEmpty()) return;
    // A repatriation claim has no tranid in cell 6; its own number is in cell 0 and it opens in
    // another panel, if that one is available.
    if (key == QLatin1String("R")) {
        if (auto* repat = w.get<RepatClaimPan>()) repat->openClaim(g->cell(0, row).toLongLong());
        return;
    }
    const OpenPolicy p = m().openPolicy();
    Polstart->setText(claimDay(p.statusDay));
    claimedtype->setText(p.plan);
    ClaimFrom = QStringLiteral("M");
    shows::enabled(ClaimNote, w.session, 33);
    shows::enabled(BenefName, w.session, 34);
    // Save needs right 6 and a policy whose status is not CANCELLED, in upper or lower case. This
    // has to come before openClaim(), which switches Save off again when the claim is gone; the
    // other way round would switch it back on.
    shows::enabled(ClaimSave, w.session, 6, p.status.toUpper() != QLatin1String("CANCELLED"));
    if (allow::right(w.session, kViewClaims).isEmpty()) openClaim(key.toLongLong(), QStringLiteral("M"), row);
    audit::write(w.db(), w.session, p.lidno, QStringLiteral("Claim view details."));
}

// Shared by both grids. from is "M" for the members window's grid and "S" for the register, and
// row is the line in that grid; ClaimSaveClick() uses them to decide whether there is a line to
// refresh. The result is false when the claim no longer exists.
bool ClaimDet::openClaim(qlonglong tranid, const QString& from, int row) {
    ui::BusyCursor busy;
    const db::Result r = w.db().query(QStringLiteral("select * from claims where tranid = ?"), {tranid});
    if (r.empty()) {
        // Whatever the panel still shows is not the claim chosen: it saves nothing.
        if (!NewClaimed) {
            // A zero openTranid and an empty memory_ each make ClaimSaveClick() stop before the
            // update. While a new claim is being typed this block is skipped, so a failed opening
            // does not disturb that claim.
            openTranid = 0;
            memory_.clear();
            ClaimSave->setEnabled(false);
        }
        dialogs::current().error(QStringLiteral("This claim is no longer on file."));
        return false;
    }
    // Reached only once the row has been found, so a vanished claim never replaces the state of
    // the one in the panel.
    NewClaimed = false;
    ClaimFrom = from;
    ClaimR = row;
    openTranid = tranid;
    cclaimnr = r.first().str(u"ClaimNr");
    load(r.first());
    // Must follow load(), because formClaim() reads the controls. Both sides are kept because they
    // can differ before anyone types: an amount stored as empty is "" in the row but "0" in the
    // form.
    memory_.fill(edits::valuesOf(r.first(), claims::row().fields), claims::values(formClaim()));
    ClaimSaid->clear();
    Panel13->hide();
    w.openPanel(this);
    raise();
    Button363->setEnabled(financeUser());
    return true;
}

// Copies one claims row into the controls and is the counterpart of formClaim(). A field added to
// one needs adding to the other, with conversions that undo each other, or merely opening and
// saving a claim would alter it.
void ClaimDet::load(const db::Row& r) {
    DateClaim->setDate(r.date(u"ClaimDate"));
    ClaimAmm->setText(r.str(u"ClaimAmount"));
    DOD->setDate(r.date(u"DateOfDeath"));
    const QString settled = r.str(u"ClaimSettled");
    // Any stored value other than empty or "0" ticks the box, while formClaim() writes back just
    // "1" or "0".
    ClaimSet->setChecked(!settled.isEmpty() && settled != QLatin1String("0"));
    ClaimNr->setText(r.str(u"ClaimNr"));
    ClaimName->setText(r.str(u"ClaimSur"));
    ClaimId->setText(r.str(u"ClaimID"));
    ClaimRel->setText(r.str(u"ClaimRel"));
    FunAmount->setText(r.str(u"FuneralAmount"));
    BenefId->setText(r.str(u"BenefId"));
    BenefName->setText(r.str(u"BenefName"));
    CauseDeath->setText(r.str(u"CauseDeath"));
    DecID->setText(r.str(u"DeceasedId"));
    DecIni->setText(r.str(u"DeceasedIni"));
    DecSur->setText(r.str(u"DeceasedSur"));
    const QString cash = r.str(u"cashfuneral");
    // The stored value is the list position: "0" selects Cash, "1" selects Funeral, and an empty
    // value leaves nothing chosen.
    PayTipe->setCurrentIndex(cash.isEmpty() ? -1 : int(cash.toInt()));
    // findText() gives -1 for a text that is not in the list, so such a status shows as no choice.
    ClaimStatus->setCurrentIndex(ClaimStatus->findText(r.str(u"ClaimStatus")));
    ComboBox104->setCurrentIndex(ComboBox104->findText(r.str(u"claimstat2")));
    ComboBox104->setVisible(ClaimStatus->currentText() == QLatin1String("Waiting"));
    AppDate->setDate(r.date(u"Appovaldate"));
    EffDate->setDate(r.date(u"EffectiveDate"));
    Groc->setText(r.str(u"Grocery"));
    Clbank->setText(r.str(u"Bank"));
    ClAccNr->setText(r.str(u"AccountNr"));
    ClBrNr->setText(r.str(u"BranchNr"));
    ClAccTipe->setText(r.str(u"AccTipe"));
    AccHold->setText(r.str(u"AccHolder"));
    ClaimNote->setPlainText(r.str(u"Comments"));
    Claimrelate->setCurrentIndex(Claimrelate->findText(r.str(u"ClaimRelate")));
    Edit208->setText(r.str(u"claimtel"));
    Edit209->setText(r.str(u"claimadd1"));
    Edit210->setText(r.str(u"claimadd2"));
    Edit211->setText(r.str(u"claimadd3"));
    ClaimApp->setChecked(r.str(u"ClaimApp") == QLatin1String("Y"));
    CauseDeath2->setCurrentIndex(CauseDeath2->findText(r.str(u"CauseDeath2")));
    const QString tomb = r.str(u"tombnr");
    // No tombstone is stored as an empty text and shown as "None"; formClaim() turns it back into
    // an empty text.
    ComboBox193->setCurrentIndex(ComboBox193->findText(tomb.isEmpty() ? QStringLiteral("None") : tomb));
    PolDur->setText(r.str(u"polduration"));
    Edit759->hide();
    Label2635->hide();
    Edit759->clear();
    showMark(claimpaid, Label2013, r.str(u"paid") == QLatin1String("Y"), r.str(u"paidwho"), r.dateTime(u"paidwhen"));
    showMark(CheckBox467, Label2014, r.str(u"grocpaid") == QLatin1String("Y"), r.str(u"grocwho"), r.dateTime(u"grocwhen"));
}

// A paid mark ticks the box and disables it, so it cannot be taken back from this panel, and the
// label tells who marked it and when. An unpaid one stays enabled with "Not Paid". setChecked()
// does not emit clicked, so showing a mark never records one.
void ClaimDet::showMark(QCheckBox* box, QLabel* label, bool paid, const QString& who, const QDateTime& when) {
    box->setChecked(paid);
    box->setEnabled(!paid);
    label->setText(paid ? who + QLatin1Char(' ') + claimDay(when.date()) + QLatin1Char(' ') + when.time().toString(QStringLiteral("HH:mm:ss"))
                        : QStringLiteral("Not Paid"));
}

void ClaimDet::selClaim() {
    w.session.touch();
    // Without the right to update, the picker does not open; mayUpdate() puts the reason in
    // ClaimSaid.
    if (!mayUpdate()) return;
    const OpenPolicy p = m().openPolicy();
    SelectDec->clear();
    // Goselect() goes by position: the main member is always entry 0, the dependants follow, and
    // "Other" comes last. With two dependants the entries are 0, then 1 and 2, then 3.
    SelectDec->addItem(QStringLiteral("Main Member , ") + p.ini + QLatin1Char(' ') + p.sur);
    dependants_.clear();
    for (const QStringList& row : m().dependantRows()) {
        // A row with an empty first cell is left out of both the list and dependants_. Skipping it
        // in only one of them would shift the positions, and the claim would be started for the
        // wrong dependant.
        if (row.value(0).isEmpty()) continue;
        dependants_.push_back(row);
        SelectDec->addItem(row.value(4) + QStringLiteral(" , ") + row.value(0) + QLatin1Char(' ') + row.value(1));
    }
    SelectDec->addItem(QStringLiteral("Other"));
    SelectDec->setCurrentIndex(-1);
    SelectClaim->show();
    SelectClaim->raise();
}

void ClaimDet::Button17Click() {
    w.session.touch();
    SelectClaim->hide();
}

// Clears what the operator enters, the status and age of the deceased, and both payment marks. The
// claim number, policy type, status date, policy duration and the four dates are not touched;
// Goselect() sets those itself, some of them before this call.
void ClaimDet::emptyFields() {
    for (QLineEdit* e : {DecIni, DecSur, DecID, CauseDeath, Clbank, ClBrNr, ClAccTipe, AccHold, ClAccNr, BenefName, BenefId, ClaimName,
                         ClaimId, ClaimRel, Edit208, Edit209, Edit210, Edit211, ClaimAmm, Groc, FunAmount, Edit759, Claimstats, Edit2})
        e->clear();
    for (QComboBox* c : {CauseDeath2, PayTipe, ClaimStatus, ComboBox104, ComboBox193, Claimrelate}) c->setCurrentIndex(-1);
    ComboBox104->hide();
    Edit759->hide();
    Label2635->hide();
    ClaimNote->clear();
    ClaimApp->setChecked(false);
    ClaimSet->setChecked(false);
    showMark(claimpaid, Label2013, false, {}, {});
    showMark(CheckBox467, Label2014, false, {}, {});
    ClaimSaid->clear();
}

void ClaimDet::Goselect() {
    w.session.touch();
    SelectClaim->hide();
    // Asked again although selClaim() did so, since the picker may have stayed open in the
    // meantime.
    if (!mayUpdate()) return;
    const OpenPolicy p = m().openPolicy();
    const QDate today = sysinfo::today();
    Polstart->setText(claimDay(p.statusDay));
    claimedtype->setText(p.plan);
    for (QDateEdit* d : {DOD, DateClaim, AppDate, EffDate}) d->setDate(today);
    // From here a save inserts. With openTranid at 0 a payment tick writes nothing to the
    // database, as there is no row yet to mark.
    NewClaimed = true;
    openTranid = 0;
    emptyFields();
    ClaimNr->setText(QStringLiteral("<Auto Allocate>"));
    Button363->setEnabled(financeUser());
    shows::enabled(BenefName, w.session, 34);
    ClaimNote->setEnabled(true);
    // These three describe the chosen deceased and are reset before the branches below, so that
    // nothing of an earlier choice reaches the tombstone rule or the insert. They also stay this
    // way when no entry was chosen.
    dependantRelation_ = 0;
    UpdateStats.clear();
    Label2636->clear();
    const int chosen = SelectDec->currentIndex();
    if (chosen == 0) {
        DecIni->setText(p.ini);
        DecSur->setText(p.sur);
        DecID->setText(p.idno);
        ui::choose(Claimrelate, QStringLiteral("Main Member"));
        Label2636->setText(QStringLiteral("0"));
        Claimstats->setText(p.status);
        Edit2->setText(p.age);
    } else if (chosen > 0 && chosen == SelectDec->count() - 1) {
        // The last entry, "Other", has no person on file: the names are left for the operator to
        // type, and "0" is passed on as the dependant's key.
        ui::choose(Claimrelate, QStringLiteral("Still Born"));
        Label2636->setText(QStringLiteral("1"));
        UpdateStats = QStringLiteral("0");
    } else if (chosen > 0 && size_t(chosen - 1) < dependants_.size()) {
        // Entry 0 is the main member, so entry 3 is dependants_[2]. Cell 9 of the row holds the
        // dependant's key.
        const QStringList& row = dependants_[size_t(chosen - 1)];
        const QString key = row.value(9);
        UpdateStats = key;
        Label2636->setText(key);
        // The dependant of this member only.
        const db::Result r =
            w.db().query(QStringLiteral("select ini, sur, idno, verwskap from afhank where tranid = ? and lidno = ?"), {key, p.lidno});
        // The names and the relation come from the table, but the status and the age come from the
        // members window's row. The policy's status and the dependant's own are shown together,
        // parted by a comma.
        if (!r.empty()) {
            DecIni->setText(r.first().str(u"ini"));
            DecSur->setText(r.first().str(u"sur"));
            DecID->setText(r.first().str(u"idno"));
            dependantRelation_ = int(r.first().toInt(u"verwskap"));
            Claimstats->setText(p.status + QStringLiteral(" , ") + row.value(7));
            Edit2->setText(row.value(5));
            ui::choose(Claimrelate, QStringLiteral("Dependant"));
        }
    }
    audit::write(w.db(), w.session, p.lidno, QStringLiteral("New claim process started."));
    PolDur->setText(claims::policyDuration(p.statusDay, today));
    Panel13->hide();
    w.openPanel(this);
    raise();
}

void ClaimDet::ClaimCancelClick() {
    w.session.touch();
    w.closePanel(this);
    audit::write(w.db(), w.session, m().currentMember(), QStringLiteral("New claim process cancelled."));
}

void ClaimDet::PayTipeChange() {
    // The claim type is one of the inputs of the tombstone rule, so a change of it has to decide
    // anew whether the reason is asked.
    w.session.touch();
    ComboBox193Change();
}

void ClaimDet::ComboBox193Change() {
    // The rule weighs claim type, policy type, tombstone choice, who the deceased is and the
    // dependant's relation. Each run also clears the reason, so one typed for an earlier choice
    // cannot be taken for the new one.
    const bool shown = claims::tombReasonNeeded(PayTipe->currentText(), claimedtype->text(), ComboBox193->currentText(),
                                                Label2636->text(), dependantRelation_);
    Edit759->clear();
    Edit759->setVisible(shown);
    Label2635->setVisible(shown);
}

void ClaimDet::ClaimStatusChange() {
    w.session.touch();
    ComboBox104->setVisible(ClaimStatus->currentText() == QLatin1String("Waiting"));
}

// Why a new claim cannot be saved, focusing the field; empty when it can.
QString ClaimDet::refusal() {
    // An empty field or one holding a single space counts as not filled in.
    auto blank = [](QLineEdit* e) { return e->text().isEmpty() || e->text() == QLatin1String(" "); };
    // The checks stop at the first failure, so the operator sees one message at a time and the
    // focus stands in the field it speaks of.
    if (!claims::deceasedIdAccepted(DecID->text(), sysinfo::today())) {
        DecID->setFocus();
        return QStringLiteral("The deceased's ID Nr must have 13 characters, or 6 for a child born this year or last year.");
    }
    // isHidden() asks whether this field itself was hidden. isVisible() would also be false when
    // only a parent is hidden, and the check would then be skipped.
    if (!Edit759->isHidden() && Edit759->text().isEmpty()) {
        Edit759->setFocus();
        return QStringLiteral("Give the reason for no tombstone (TombStone ir).");
    }
    if (PayTipe->currentIndex() < 0) {
        PayTipe->setFocus();
        return QStringLiteral("Choose the Claim Tipe.");
    }
    if (ComboBox193->currentIndex() < 0) {
        ComboBox193->setFocus();
        return QStringLiteral("Choose the TombStone Nr.");
    }
    if (blank(DecIni)) {
        DecIni->setFocus();
        return QStringLiteral("Fill in the deceased's Initials.");
    }
    if (blank(DecSur)) {
        DecSur->setFocus();
        return QStringLiteral("Fill in the deceased's SurName.");
    }
    if (ClaimStatus->currentIndex() < 0) {
        ClaimStatus->setFocus();
        return QStringLiteral("Choose the Claim Status.");
    }
    return {};
}

// The right is asked, as the users row holds it, when a claim is started or
// saved, not only by the buttons the login's copy enables.
bool ClaimDet::mayUpdate() { return allow::may(QStringLiteral("capture or change a claim"), {allow::right(w.session, kUpdateClaims)}, ClaimSaid); }

// Used twice: after loading, to remember how the form looked, and at saving, to learn what it
// holds now. Because both go through the same conversions, an untouched field gives the same value
// both times. The member number is not in the form; ClaimSaveClick() adds it.
claims::Claim ClaimDet::formClaim() const {
    claims::Claim k;
    // "None" in any letter case becomes an empty tombstone number, which load() shows as "None"
    // again.
    k.tombNr = ComboBox193->currentText().toUpper() == QLatin1String("NONE") ? QString() : ComboBox193->currentText();
    k.claimAmount = zeroWhenEmpty(ClaimAmm);
    k.funeralAmount = zeroWhenEmpty(FunAmount);
    k.grocery = zeroWhenEmpty(Groc);
    k.cashFuneral = PayTipe->currentIndex() < 0 ? QString() : QString::number(PayTipe->currentIndex());
    k.settled = ClaimSet->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
    k.paid = claimpaid->isChecked() ? QStringLiteral("Y") : QStringLiteral("N");
    k.approved = ClaimApp->isChecked() ? QStringLiteral("Y") : QStringLiteral("N");
    k.claimDate = DateClaim->date();
    k.dateOfDeath = DOD->date();
    k.approvalDate = AppDate->date();
    k.effectiveDate = EffDate->date();
    k.claimSur = ClaimName->text();
    k.claimId = ClaimId->text();
    k.claimRel = ClaimRel->text();
    k.benefId = BenefId->text();
    k.benefName = BenefName->text();
    k.causeDeath = CauseDeath->text();
    k.causeDeath2 = CauseDeath2->currentText();
    k.deceasedId = DecID->text();
    k.deceasedSur = DecSur->text();
    k.deceasedIni = DecIni->text();
    k.status = ClaimStatus->currentText();
    k.status2 = ComboBox104->currentText();
    k.bank = Clbank->text();
    k.accountNr = ClAccNr->text();
    k.branchNr = ClBrNr->text();
    k.accTipe = ClAccTipe->text();
    k.accHolder = AccHold->text();
    k.comments = ClaimNote->toPlainText();
    k.polDuration = PolDur->text();
    k.relate = Claimrelate->currentText();
    k.tel = Edit208->text();
    k.add1 = Edit209->text();
    k.add2 = Edit210->text();
    k.add3 = Edit211->text();
    return k;
}

// Saves in one of two ways. A new claim is checked by refusal(), inserted and added to the members
// grid; an open one is updated against memory_ and its grid line refreshed. Every early return
// leaves the panel open with what was typed, except when hold_ finds that an earlier attempt was
// saved after all.
void ClaimDet::ClaimSaveClick() {
    w.session.touch();
    if (!mayUpdate()) return;
    MembersApi& mm = m();
    const OpenPolicy p = mm.openPolicy();
    // An amount left empty is saved, and shown, as 0.
    for (QLineEdit* e : {ClaimAmm, FunAmount, Groc})
        if (e->text().isEmpty()) e->setText(QStringLiteral("0"));
    // Read after the empty amounts were set to 0, so the values stored are the ones on the screen.
    claims::Claim k = formClaim();
    k.lidno = p.lidno;
    const QString deceased = k.deceasedIni + QLatin1Char(' ') + k.deceasedSur;
    // The member read again with the deceased marked; a failure here follows
    // a claim that stands.
    auto reopen = [&](const QString& saved) {
        w.afterSave(saved + QStringLiteral(", but the member was not read again"), [&] {
            // The dependants are dropped first so that reopening the policy reads them afresh,
            // with the deceased one marked.
            mm.forgetDependants();
            // The open policy row again, by its key: the number may carry others.
            if (p.found && !mm.currentPolicy().isEmpty()) mm.reopen();
        });
    };

    if (NewClaimed) {
        const QString why = refusal();
        if (!why.isEmpty()) {
            // Nothing is stored and the panel keeps what was typed.
            ClaimSaid->setText(why);
            dialogs::current().error(why);
            return;
        }
        // Asks whether an earlier attempt is still in doubt, handing over the current entries.
        // Save goes on to the insert, Kept and StillUnknown leave everything as it stands, and
        // WasSaved finishes as if this attempt had succeeded. Without this step, pressing Save
        // again after a lost answer could insert the claim twice.
        switch (hold_.before(w.db(), ui::entries(this))) {
        case SaveHold::Next::Kept: return;
        case SaveHold::Next::Save: break;
        case SaveHold::Next::StillUnknown: return;
        case SaveHold::Next::WasSaved:
            // The claim stands already, so the panel must not insert again. openTranid is still 0,
            // and a further save would therefore end at the message that no claim is open.
            NewClaimed = false;
            w.closePanel(this);
            reopen(QStringLiteral("The claim for ") + deceased + QStringLiteral(" is saved"));
            return;
        }
        claims::Deceased d;
        d.relate = k.relate;
        d.policy = mm.currentPolicy();
        d.previousStatus = p.statusCode;
        d.planCode = p.planCode;
        d.premium = p.premium;
        // Empty for the main member, "0" for "Other", and otherwise the dependant's key, as
        // Goselect() left it.
        d.dependant = UpdateStats;
        claims::Added a;
        try {
            a = claims::add(w.db(), w.session, k, d);
        } catch (const db::Error& e) {
            // NewClaimed stays true and the form is kept, so the operator can press Save again;
            // hold_ then decides whether this attempt counted.
            hold_.failed(e, QStringLiteral("The claim for ") + deceased);
            return;
        }
        // Claim numbers come from a counter per branch. Without one no number can be given and
        // nothing is stored, so the claim remains a new one.
        if (!a.counted) {
            const QString why = QStringLiteral("The claim was not saved: branch \"%1\" has no claim counter.").arg(w.session.UserBranch);
            ClaimSaid->setText(why);
            dialogs::current().error(why);
            return;
        }
        if (w.db().savedAfterLostAnswer()) dialogs::current().message(db::savedAfterLostAnswer(QStringLiteral("Claim ") + a.claimNr));
        ClaimNr->setText(a.claimNr);
        // The claim now has a row, so the panel leaves its new state and takes over the key and
        // number just given.
        NewClaimed = false;
        openTranid = a.tranid;
        cclaimnr = a.claimNr;
        w.closePanel(this);
        ui::StringGrid* g = mm.claimGrid();
        int row = 1;
        while (row < g->rowCount() && !g->cell(0, row).isEmpty()) ++row;
        if (row >= g->rowCount()) g->setRowCount(row + 1);
        const QStringList cells = {a.claimNr, claimDay(k.claimDate), k.deceasedIni, k.deceasedSur, claimDay(k.dateOfDeath), k.status,
                                   QString::number(a.tranid)};
        for (int col = 0; col < cells.size(); ++col) g->setCell(col, row, cells[col]);
        // Only the main member's own death changes how the member is shown; a dependant's claim
        // leaves that alone.
        if (k.relate == QLatin1String("Main Member")) mm.showDeceased(k.effectiveDate);
        reopen(QStringLiteral("Claim %1 for %2 is saved").arg(a.claimNr, deceased));
        return;
    }
    // Stops an update when no claim was loaded, or when its row had gone at the last opening:
    // there would be no key to update and nothing to compare with.
    if (openTranid == 0 || !memory_.filled) {
        const QString why = funerals::edit::noneOpen(QStringLiteral("claim"));
        ClaimSaid->setText(why);
        dialogs::current().error(why);
        return;
    }
    const QString saved = QStringLiteral("Claim %1 is saved").arg(cclaimnr);
    // The same question as for a new claim, here so that an update whose answer was lost is not
    // simply sent again.
    switch (hold_.before(w.db(), ui::entries(this))) {
    case SaveHold::Next::Kept: return;
    case SaveHold::Next::Save: break;
    case SaveHold::Next::StillUnknown: return;
    case SaveHold::Next::WasSaved:
        w.closePanel(this);
        reopen(saved);
        return;
    }
    edits::Saved result;
    try {
        // memory_ goes along so that the update can tell the operator's changes from the values
        // that were loaded.
        result = claims::update(w.db(), w.session, openTranid, k, memory_);
    } catch (const db::Error& e) {
        hold_.failed(e, QStringLiteral("Claim %1").arg(cclaimnr));
        return;
    }
    // A false result means the save is not finished: the panel stays open, the grid is left alone
    // and the member is not read again.
    if (!funerals::edit::settle(result, memory_, claims::values(k), QStringLiteral("Claim %1").arg(cclaimnr), QStringLiteral("Save"),
                                ClaimSaid))
        return;
    if (w.db().savedAfterLostAnswer()) dialogs::current().message(db::savedAfterLostAnswer(QStringLiteral("Claim ") + cclaimnr));
    // ClaimR is a line of the members grid only when the claim was opened from there; for "S" it
    // counts lines of the register. The grid may also have been refilled since, so cell 6 must
    // still hold this claim's key before the line is overwritten.
    if (ClaimFrom == QLatin1String("M")) {
        ui::StringGrid* g = mm.claimGrid();
        if (ClaimR > 0 && ClaimR < g->rowCount() && g->cell(6, ClaimR) == QString::number(openTranid)) {
            // Six cells without the key: column 6 already holds it and stays as it is.
            const QStringList cells = {cclaimnr, claimDay(k.claimDate), k.deceasedIni, k.deceasedSur, claimDay(k.dateOfDeath), k.status};
            for (int col = 0; col < cells.size(); ++col) g->setCell(col, ClaimR, cells[col]);
        }
    }
    w.closePanel(this);
    reopen(saved);
}

// --- payment marks ----------------------------------------------------------

void ClaimDet::Button363Click() {
    w.session.touch();
    Panel13->show();
    Panel13->raise();
}

void ClaimDet::Button364Click() {
    w.session.touch();
    Panel13->hide();
}

// Records the tick of one of the two boxes, the claim's when claim is true and the grocery's
// otherwise. Qt has already changed the box when the click arrives, so isChecked() is the new
// state.
void ClaimDet::mark(bool claim) {
    QCheckBox* box = claim ? claimpaid : CheckBox467;
    QLabel* label = claim ? Label2013 : Label2014;
    if (!box->isChecked()) return;              // unticking records nothing
    if (!financeUser()) {
        // The finance panel opens for them alone; the mark is asked again here.
        box->setChecked(false);
        dialogs::current().error(QStringLiteral("Only the claim finance users mark a claim paid: nothing was recorded."));
        return;
    }
    if (NewClaimed || openTranid == 0) return;  // travels with the new claim's insert (the claim's mark only)
    QString who;
    QDateTime when;
    // who and when are filled by the call. When it answers false the payment had been marked
    // before, and the label and the message then name the person who did that, not the present
    // user.
    const bool marked = claims::markPaid(w.db(), openTranid, claim ? claims::Mark::Claim : claims::Mark::Grocery, w.session.UserName,
                                         &who, &when);
    showMark(box, label, true, who, when);
    if (!marked) dialogs::current().message(QStringLiteral("This payment was marked already, by %1.").arg(who));
}

void ClaimDet::claimpaidClick() {
    w.session.touch();
    mark(true);
}

void ClaimDet::CheckBox467Click() {
    w.session.touch();
    mark(false);
}

// --- the register -----------------------------------------------------------

ClaimPan::ClaimPan(Shell& shell, ClaimDet& det) : QFrame(shell.client), w(shell), det_(det) {
    // The register has no claim form of its own: it opens claims in the detail panel given to it,
    // which therefore has to live as long as this one.
    ui::initPanel(this, "ClaimPan", 10, 10, 777, 477);
    ui::title(this, nullptr, QStringLiteral("Claims"), 10, 6);
    ClaimsGrid = new ui::StringGrid(this, "ClaimsGrid", 6, 8);
    ClaimsGrid->setGeometry(8, 60, 760, 340);
    ClaimWait = ui::make<QRadioButton>(this, "ClaimWait", QStringLiteral("Waiting"));
    ClaimAcc = ui::make<QRadioButton>(this, "ClaimAcc", QStringLiteral("Accepted"));
    ClaimComp = ui::make<QRadioButton>(this, "ClaimComp", QStringLiteral("Completed"));
    ClaimSett = ui::make<QRadioButton>(this, "ClaimSett", QStringLiteral("Settled"));
    ClaimAll = ui::make<QRadioButton>(this, "ClaimAll", QStringLiteral("All"));
    int x = 10;
    for (QRadioButton* r : {ClaimWait, ClaimAcc, ClaimComp, ClaimSett, ClaimAll}) {
        // Without Qt's own exclusivity, clicking the chosen button again unticks it. list() sets
        // all five after every click, so the tick returns and the list is simply read again.
        r->setAutoExclusive(false);
        r->setGeometry(x, 32, 100, 20);
        x += 110;
    }
    ClaimsMore = ui::label(this, "ClaimsMore", QString(), 10, 410, 600);
    CloseClSum = ui::button(this, "CloseClSum", QStringLiteral("Close"), 690, 440);
    auto run = [this](const char* name, void (ClaimPan::*h)()) { return [this, name, h] { w.guard(name, [this, h] { (this->*h)(); }); }; };
    connect(ClaimWait, &QRadioButton::clicked, this, run("ClaimWaitClick", &ClaimPan::ClaimWaitClick));
    connect(ClaimAcc, &QRadioButton::clicked, this, run("ClaimAccClick", &ClaimPan::ClaimAccClick));
    connect(ClaimComp, &QRadioButton::clicked, this, run("ClaimCompClick", &ClaimPan::ClaimCompClick));
    connect(ClaimSett, &QRadioButton::clicked, this, run("ClaimSettClick", &ClaimPan::ClaimSettClick));
    connect(ClaimAll, &QRadioButton::clicked, this, run("ClaimAllClick", &ClaimPan::ClaimAllClick));
    ui::onClick(CloseClSum, run("CloseClSumClick", &ClaimPan::CloseClSumClick));
    ClaimsGrid->onSelectCell([this](int col, int row) { w.guard("ClaimsGridSelectCell", [&] { ClaimsGridSelectCell(col, row); }); });
    hide();
}

// Removes the grid while the members of this class still exist, before the base class deletes the
// remaining children. A deleted child leaves its parent's list, so it is not deleted twice.
ClaimPan::~ClaimPan() { delete ClaimsGrid; }

void ClaimPan::Claims1Click() {
    w.session.touch();
    // The members window is shown first and the register opened and raised after it, so the
    // register ends up on top. Unlike the detail panel, this code also works when that window is
    // not available.
    if (MembersApi* m = w.get<MembersApi>()) {
        m->showPanel();
        shows::visible(m->panel()->findChild<QWidget*>(QStringLiteral("Button529")), w.session, 119);
    }
    w.openPanel(this);
    raise();
    // The sixth heading stands over the tranid, which ClaimsGridSelectCell() reads from column 5
    // to open the claim.
    ClaimsGrid->setHeadings({QStringLiteral("Claim Nr."), QStringLiteral("MemBer Nr."), QStringLiteral("Deceased"),
                             QStringLiteral("Date Of Death"), QStringLiteral("Claim Status"), QStringLiteral("ID")});
    ClaimWaitClick();
}

// Does the work of all five buttons. where is joined into the SQL text and must be fixed text from
// the code, with one question mark exactly when value is not empty; the value itself is bound as a
// parameter.
void ClaimPan::list(QRadioButton* chosen, const QString& where, const QString& value) {
    w.session.touch();
    for (QRadioButton* r : {ClaimWait, ClaimAcc, ClaimComp, ClaimSett, ClaimAll}) r->setChecked(r == chosen);
    ClaimsMore->clear();
    // Without the right the query is not run at all, and the line under the grid says why nothing
    // is listed.
    if (!allow::right(w.session, kViewClaims).isEmpty()) {
        ClaimsMore->setText(QStringLiteral("Claims are listed only for users with the right \"View Claims\"."));
        ClaimsGrid->fill(ClaimsGrid->block(), 8);
        return;
    }
    // The newest first, by an index, at most kListCap of them.
    db::Params p;
    // The parameters must follow the order of the question marks: the value of the condition
    // first, then the limit. The list of all claims has no condition and binds the limit alone.
    if (!value.isEmpty()) p << value;
    // One row more than is shown is asked for, to learn whether the list was cut. Were the cap
    // 100, 101 rows would be requested, and a count of 101 would bring up the note below.
    p << kListCap + 1;
    const quint64 n = ClaimsGrid->fill(w.db(),
                                       QStringLiteral("select tranid, ClaimNr, LidNo, DeceasedIni, DeceasedSur, DateOfDeath, ClaimStatus from claims ") + where +
                                           QStringLiteral(" order by tranid desc limit ?"),
                                       p,
                                       {ui::text(QStringLiteral("ClaimNr")), ui::text(QStringLiteral("LidNo")),
                                        ui::joined(QStringLiteral("DeceasedIni"), QString(), QStringLiteral("DeceasedSur")),
                                        ui::date(QStringLiteral("DateOfDeath")), ui::text(QStringLiteral("ClaimStatus")), ui::text(QStringLiteral("tranid"))},
                                       8, kListCap);
    if (n > quint64(kListCap)) ClaimsMore->setText(QStringLiteral("Only the newest %1 claims of this list are shown.").arg(kListCap));
}

void ClaimPan::ClaimWaitClick() { list(ClaimWait, QStringLiteral("where ClaimStatus = ?"), QStringLiteral("Waiting")); }
void ClaimPan::ClaimAccClick() { list(ClaimAcc, QStringLiteral("where ClaimStatus = ?"), QStringLiteral("Accepted")); }
void ClaimPan::ClaimCompClick() { list(ClaimComp, QStringLiteral("where ClaimStatus = ?"), QStringLiteral("Completed")); }
// Settled is a column of its own and not a status, so a claim can appear here and also under
// Waiting, Accepted or Completed.
void ClaimPan::ClaimSettClick() { list(ClaimSett, QStringLiteral("where ClaimSettled = ?"), QStringLiteral("1")); }
void ClaimPan::ClaimAllClick() { list(ClaimAll, QString(), QString()); }

void ClaimPan::ClaimsGridSelectCell(int, int row) {
    w.session.touch();
    ui::BusyCursor busy;
    shows::enabled(det_.ClaimNote, w.session, 33);
    shows::enabled(det_.BenefName, w.session, 34);
    // Opening from the register asks for the right to update, whereas the members grid asks for
    // the right to view.
    if (!allow::may(QStringLiteral("open a claim"), {allow::right(w.session, kUpdateClaims)})) return;
    const QString key = ClaimsGrid->cell(5, row);
    if (key.isEmpty()) return;
    // openClaim() leaves Save as it was, possibly disabled by an earlier policy, so it is enabled
    // here, and only after the claim was really opened. The "S" keeps ClaimSaveClick() from
    // writing into the members grid.
    if (det_.openClaim(key.toLongLong(), QStringLiteral("S"), row)) det_.ClaimSave->setEnabled(true);
}

void ClaimPan::CloseClSumClick() {
    w.session.touch();
    w.closePanel(this);
}
