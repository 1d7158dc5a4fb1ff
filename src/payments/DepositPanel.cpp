/*
 * Runs the branch bank deposit screen: a list of waiting or completed deposits, with a form laid
 * over it that either builds a new deposit or shows a stored one. Label2734 decides which, holding
 * "0" for a new deposit and otherwise the tranid, and the OK, notes and image handlers go by it. A
 * new deposit runs in a fixed order: gather into seen_, check the receipt range with Next, then
 * save with that same seen_. The amounts and rules come from the deposits functions, while the
 * panel keeps the entries and turns each Refusal or Check into text. Two SaveHold members cover
 * saves whose outcome stayed unknown, one for deposits and one for bank books.
 */
#include "payments/DepositPanel.h"

#include <QtCore/QEvent>
#include <QtCore/QFile>
#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>

#include "members/Api.h"
#include "platform/db/Db.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/sysinfo/SysInfo.h"
#include "platform/ui/Ui.h"
#include "shared/Fits.h"
#include "shared/Files.h"
#include "shell/SharedPanels.h"
#include "shell/Shell.h"
#include "payments/Rights.h"
#include "shell/Shows.h"

namespace {
// Shown in Label2735 for a stored deposit that has no confirmer yet.
const QString kWaitingConfirmation = QStringLiteral("Waiting confirmation");

// Read-only because these lists come from the gathered or stored deposit and are never typed. They
// share one left edge and width, so a caller gives just the row's y.
QLineEdit* listField(QWidget* p, const char* name, const QString& caption, int y) {
    auto* e = ui::captionLeft(p, caption, ui::edit(p, name, 130, y, 480));
    e->setReadOnly(true);
    return e;
}

// Starts at "0" so a total reads as an amount before anything has been gathered.
QLabel* total(QWidget* p, const char* name, int x, int y) { return ui::label(p, name, QStringLiteral("0"), x, y, 120, 18); }

// These labels hold values rather than show them; the handlers read or write their text as the
// panel's state.
QLabel* hiddenLabel(QWidget* p, const char* name) {
    auto* l = ui::label(p, name, QString(), 0, 0, 10, 10);
    l->hide();
    return l;
}

// Brings stored line ends to "\n" for the memo: "a\r\nb\rc" becomes "a\nb\nc". The pair must be
// replaced before the lone "\r", or each "\r\n" would turn into two line breaks and show a blank
// line.
QString notesText(const QString& stored) {
    QString t = stored;
    return t.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
}
}  // namespace

// The panel stays hidden until Banking1Click opens it. buildDeposit must run before buildImages,
// which uses Panel181 as the parent of the images panel.
DepositPanel::DepositPanel(Shell& shell) : QFrame(shell.client), w(shell) {
    ui::initPanel(this, "Banking", 4, 8, 787, 495);
    hide();
    buildList();
    buildDeposit();
    buildImages();
    buildBooks();
}

DepositPanel::~DepositPanel() = default;

void DepositPanel::buildList() {
    ui::title(this, "BankingTitle", QStringLiteral("Banking"), 16, 8, 12);
    StringGrid16 = std::make_unique<ui::StringGrid>(this, "StringGrid16", 6, 2);
    StringGrid16->setGeometry(16, 40, 755, 380);
    // The order of the headings must match the row built in fillList. Column 0 is also the key
    // that StringGrid16SelectCell reads back to open a deposit.
    StringGrid16->setHeadings({QStringLiteral("Ref"), QStringLiteral("Date"), QStringLiteral("Branch"), QStringLiteral("User"),
                               QStringLiteral("Amount"), QStringLiteral("Left In Book")});
    for (auto [col, width] : {std::pair{0, 70}, {1, 160}, {2, 130}, {3, 160}, {4, 110}, {5, 100}}) StringGrid16->setColWidth(col, width);
    StringGrid16->onSelectCell([this](int col, int row) { StringGrid16SelectCell(col, row); });
    RadioButton20 = ui::make<QRadioButton>(this, "RadioButton20", QStringLiteral("Waiting"));
    RadioButton20->setGeometry(16, 430, 100, 20);
    RadioButton21 = ui::make<QRadioButton>(this, "RadioButton21", QStringLiteral("Completed"));
    RadioButton21->setGeometry(130, 430, 110, 20);
    // Checked before the signals are connected, so building the panel does not query the database;
    // the first list is read when the panel is opened.
    RadioButton20->setChecked(true);
    auto* group = new QButtonGroup(this);
    group->addButton(RadioButton20);
    group->addButton(RadioButton21);
    // A change of choice toggles both buttons, one off and one on. Acting just on the one switched
    // on loads the list once.
    connect(RadioButton20, &QRadioButton::toggled, this, [this](bool on) { if (on) RadioButton20Click(); });
    connect(RadioButton21, &QRadioButton::toggled, this, [this](bool on) { if (on) RadioButton21Click(); });
    Button626 = ui::button(this, "Button626", QStringLiteral("New"), 430, 462);
    Button635 = ui::button(this, "Button635", QStringLiteral("Bank Books"), 515, 462, 95);
    Button625 = ui::button(this, "Button625", QStringLiteral("Close"), 700, 470);
    // The mode of the form: "0" while a new deposit is entered, otherwise the tranid of the
    // deposit shown. Compare it as text with "0" or read it through ref().
    Label2734 = hiddenLabel(this, "Label2734");
    Label2734->setText(QStringLiteral("0"));
    ui::onClick(Button626, [this] { Button626Click(); });
    ui::onClick(Button635, [this] { Button635Click(); });
    ui::onClick(Button625, [this] { Button625Click(); });
}

// Builds one form for both uses. Button626Click and StringGrid16SelectCell show, hide and enable
// its parts to suit, so a widget added here needs its state set in both.
void DepositPanel::buildDeposit() {
    Panel181 = ui::hiddenPanel(this, "Panel181", 8, 6, 771, 483);
    QWidget* p = Panel181;
    ui::title(p, "Panel181Title", QStringLiteral("New Banking"), 16, 8, 11);
    Edit777 = ui::captionLeft(p, QStringLiteral("First Receipt"), ui::edit(p, "Edit777", 130, 40, 110));
    // The first receipt is the branch's marker, not the operator's choice; typing over it could
    // leave a gap or bank receipts twice.
    Edit777->setReadOnly(true);
    Edit778 = ui::captionLeft(p, QStringLiteral("Last Receipt"), ui::edit(p, "Edit778", 340, 40, 110));
    Button629 = ui::button(p, "Button629", QStringLiteral("Next"), 460, 38);
    Label2728 = ui::label(p, "Label2728", QString(), 545, 42, 220, 18);
    ui::setRed(Label2728, true);
    ui::captionLeft(p, QStringLiteral("Premium Receipts"), Label2722 = total(p, "Label2722", 130, 72));
    Edit779 = listField(p, "Edit779", QStringLiteral("Funeral Receipts"), 98);
    Edit780 = listField(p, "Edit780", QStringLiteral("New Members"), 126);
    Edit781 = listField(p, "Edit781", QStringLiteral("Membership cards"), 154);
    Edit799 = listField(p, "Edit799", QStringLiteral("Amendmends"), 182);
    Label2723 = total(p, "Label2723", 620, 101);
    Label2724 = total(p, "Label2724", 620, 129);
    Label2725 = total(p, "Label2725", 620, 157);
    Label2785 = total(p, "Label2785", 620, 185);
    ui::captionLeft(p, QStringLiteral("Banking Total"), Label2726 = total(p, "Label2726", 130, 214));
    ui::setColor(Label2726, "black", true);
    // Label2729, Label2730, Label2731 and Label2786 take the last tranid of the four sources and
    // Label2744 the slips left in the book. The pointers to members let one loop create them.
    for (auto [label, name] : {std::pair{&Label2729, "Label2729"}, {&Label2730, "Label2730"}, {&Label2731, "Label2731"},
                               {&Label2786, "Label2786"}, {&Label2744, "Label2744"}})
        *label = hiddenLabel(p, name);

    ComboBox311 = ui::captionLeft(p, QStringLiteral("Bank Name"), ui::combo(p, "ComboBox311", 130, 244, 180, 21, false));
    // The chosen text itself is handed to save as the bank, and a stored bankname is matched back
    // to it, so rewording an item affects both.
    ComboBox311->addItems({QStringLiteral("Standard Bank"), QStringLiteral("First National Bank")});
    ComboBox309 = ui::combo(p, "ComboBox309", 420, 244, 110, 21, false);
    StatusCaption = ui::placeCaptionLeft(p, QStringLiteral("Status"), ComboBox309);
    // The order matters: StringGrid16SelectCell picks "Done" by index 1 and anything else by index
    // 0. The text goes to setStatus as it stands.
    ComboBox309->addItems({QStringLiteral("Waiting"), QStringLiteral("Done")});
    Label2735 = ui::label(p, "Label2735", QString(), 540, 247, 225, 18);
    Memo33 = ui::make<QPlainTextEdit>(p, "Memo33");
    Memo33->setGeometry(130, 276, 480, 120);
    Memo33->setReadOnly(true);
    NotesCaption = ui::placeCaptionLeft(p, QStringLiteral("Notes"), Memo33);
    // The entry for a new note, kept apart from the read-only history in Memo33 so earlier notes
    // cannot be edited. Button630Click shows and hides it.
    Memo34 = ui::make<QPlainTextEdit>(p, "Memo34");
    Memo34->setGeometry(130, 402, 480, 40);
    Memo34->hide();
    Button630 = ui::button(p, "Button630", QStringLiteral("Update notes"), 620, 276, 110);
    Button631 = ui::button(p, "Button631", QStringLiteral("Images"), 620, 306, 110);
    Button628 = ui::button(p, "Button628", QStringLiteral("OK"), 580, 450);
    Button627 = ui::button(p, "Button627", QStringLiteral("Cancel"), 670, 450);
    ui::onClick(Button629, [this] { Button629Click(); });
    ui::onChange(Edit778, [this] { Edit778Change(); });
    ui::onClick(Button628, [this] { Button628Click(); });
    ui::onClick(Button627, [this] { Button627Click(); });
    ui::onClick(Button630, [this] { Button630Click(); });
    ui::onClick(Button631, [this] { Button631Click(); });
}

// The images panel is a child of Panel181, so closing the deposit form takes it off the screen
// too.
void DepositPanel::buildImages() {
    Panel182 = ui::hiddenPanel(Panel181, "Panel182", 150, 110, 470, 220);
    QWidget* p = Panel182;
    ui::title(p, "Panel182Title", QStringLiteral("Banking Images"), 12, 8, 11);
    int y = 40;
    // Each visible caption is paired with a hidden label for the slip's tranid: Label2740 with
    // Label2737, and so on. The Label274xClick methods and Button631Click rely on the same
    // pairing.
    for (auto [entry, name, key, keyName] :
         {std::tuple{&Label2740, "Label2740", &Label2737, "Label2737"}, {&Label2741, "Label2741", &Label2738, "Label2738"},
          {&Label2742, "Label2742", &Label2739, "Label2739"}}) {
        *entry = ui::label(p, name, QString(), 16, y, 430, 18);
        // A QLabel has no clicked signal, so the blue text and hand cursor mark it as a link and
        // the event filter catches the mouse release.
        ui::setColor(*entry, "blue");
        (*entry)->setCursor(Qt::PointingHandCursor);
        (*entry)->installEventFilter(this);
        *key = hiddenLabel(p, keyName);
        y += 24;
    }
    Edit783 = ui::captionLeft(p, QStringLiteral("Upload File"), ui::edit(p, "Edit783", 100, 132, 310));
    Button632 = ui::button(p, "Button632", QStringLiteral("?"), 416, 130, 30);
    Button633 = ui::button(p, "Button633", QStringLiteral("Upload"), 100, 176);
    Button634 = ui::button(p, "Button634", QStringLiteral("Close"), 190, 176);
    ui::onClick(Button632, [this] { Button632Click(); });
    ui::onClick(Button633, [this] { Button633Click(); });
    ui::onClick(Button634, [this] { Button634Click(); });
}

void DepositPanel::buildBooks() {
    Panel183 = ui::hiddenPanel(this, "Panel183", 190, 120, 420, 190);
    QWidget* p = Panel183;
    ui::title(p, "Panel183Title", QStringLiteral("Bank Book Admin"), 12, 8, 11);
    ComboBox310 = ui::captionLeft(p, QStringLiteral("Select Branch"), ui::combo(p, "ComboBox310", 170, 44, 160, 21, false));
    // The item text is passed on as the branch name, so it must match the name under which the
    // branch is stored.
    ComboBox310->addItems({QStringLiteral("Borelo"), QStringLiteral("Castry"), QStringLiteral("Gorvik"), QStringLiteral("Davelo"),
                           QStringLiteral("Fenmar")});
    Edit784 = ui::captionLeft(p, QStringLiteral("Update pages in book"), ui::edit(p, "Edit784", 170, 76, 80));
    Button637 = ui::button(p, "Button637", QStringLiteral("New Book"), 40, 140, 90);
    Button638 = ui::button(p, "Button638", QStringLiteral("Update"), 150, 140, 90);
    Button636 = ui::button(p, "Button636", QStringLiteral("Close"), 260, 140, 90);
    ui::onClick(Button637, [this] { Button637Click(); });
    ui::onClick(Button638, [this] { Button638Click(); });
    ui::onClick(Button636, [this] { Button636Click(); });
}

// Turns a mouse release on one of the three slip captions into its click method. The event is
// still passed to the base class, so the label's own handling goes on.
bool DepositPanel::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::MouseButtonRelease) {
        if (o == Label2740) Label2740Click();
        else if (o == Label2741) Label2741Click();
        else if (o == Label2742) Label2742Click();
    }
    return QFrame::eventFilter(o, e);
}

// Gives 0 for a new deposit, so callers that work on a stored row depend on StringGrid16SelectCell
// having filled Label2734.
qlonglong DepositPanel::ref() const { return Label2734->text().toLongLong(); }

// --- the list ---

void DepositPanel::Banking1Click() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        w.openPanel(this);
        // The form or the bank book panel may still be open from earlier use; hiding them brings
        // the user back to the list.
        Panel181->hide();
        Panel183->hide();
        // Bank books are kept by head office, so other branches do not see the button.
        Button635->setVisible(w.session.UserBranch == QLatin1String("Head Office"));
        // setChecked emits toggled just when the state changes. With "Waiting" already checked it
        // would list nothing, so the list is then filled directly; otherwise the toggle does it,
        // and the list is read once either way.
        if (RadioButton20->isChecked()) fillList(false);
        else RadioButton20->setChecked(true);   // lists the waiting deposits
    });
}

void DepositPanel::RadioButton20Click() {
    w.guard(__PRETTY_FUNCTION__, [&] { fillList(false); });
}

void DepositPanel::RadioButton21Click() {
    w.guard(__PRETTY_FUNCTION__, [&] { fillList(true); });
}

// The operator's branch goes into the query, which decides whose deposits are listed. The cells
// follow the grid's headings, with the ref first.
void DepositPanel::fillList(bool completed) {
    ui::GridBlock rows = StringGrid16->block();
    for (const auto& d : deposits::list(w.db(), w.session.UserBranch, completed)) rows.addRow({d.ref, d.date, d.branch, d.user, d.amount, d.left});
    StringGrid16->fill(std::move(rows));
}

void DepositPanel::Button625Click() {
    w.guard(__PRETTY_FUNCTION__, [&] { w.closePanel(this); });
}

// --- a new deposit ---

void DepositPanel::Button626Click() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        Panel181->show();
        Panel181->raise();
        Panel182->hide();
        // Set before the fields are cleared, so that Edit778Change already treats the form as a
        // new deposit.
        Label2734->setText(QStringLiteral("0"));
        for (QLineEdit* e : {Edit777, Edit778, Edit779, Edit780, Edit781, Edit799}) e->clear();
        for (QLabel* l : {Label2722, Label2723, Label2724, Label2725, Label2785, Label2726}) l->setText(QStringLiteral("0"));
        for (QLabel* l : {Label2728, Label2729, Label2730, Label2731, Label2786, Label2744, Label2735}) l->clear();
        Memo33->clear();
        Memo34->clear();
        // Notes, status and images belong to a stored row, which a new deposit does not have yet.
        // StringGrid16SelectCell shows them again.
        for (QWidget* c : {static_cast<QWidget*>(Memo33), static_cast<QWidget*>(Memo34), static_cast<QWidget*>(NotesCaption),
                           static_cast<QWidget*>(ComboBox309), static_cast<QWidget*>(StatusCaption),
                           static_cast<QWidget*>(Label2735), static_cast<QWidget*>(Button630), static_cast<QWidget*>(Button631)})
            c->hide();
        // OK stays off until Next has checked the range; Button629Click turns it on.
        Button628->setEnabled(false);
        Button629->setEnabled(true);
        ComboBox311->setCurrentIndex(-1);

        // Kept in seen_ and later given to save unchanged. Gathering again at the press of OK
        // would bank takings the operator never saw and hide that another deposit had moved the
        // markers.
        seen_ = deposits::gather(w.db(), w.session.UserBranch, sysinfo::now());
        // Without a branch row there are no markers to start from. Next is turned off as well, and
        // since OK needs Next, such a deposit cannot be saved.
        if (!seen_.branchFound) {
            Label2728->setText(deposits::refusalText(deposits::Refusal::NoBranch));
            Button629->setEnabled(false);
            return;
        }
        Label2744->setText(QString::number(seen_.markers.bankleft));
        Edit777->setText(seen_.markers.banklid);
        // The sources are held by reference, which the address comparison below needs: with
        // copies, no entry would compare equal to seen_.funerals and its total would lose its own
        // format.
        const std::tuple<const deposits::Source&, QLineEdit*, QLabel*, QLabel*> sources[] = {
            {seen_.funerals, Edit779, Label2723, Label2729}, {seen_.newMembers, Edit780, Label2724, Label2730},
            {seen_.cards, Edit781, Label2725, Label2731}, {seen_.amendments, Edit799, Label2785, Label2786}};
        for (const auto& [src, list, sum, last] : sources) {
            list->setText(src.list());
            // A long list would otherwise be scrolled to its end; this shows it from the first
            // number.
            list->setCursorPosition(0);
            // Funerals show two decimals, the others whole rands where possible: 15000 cents reads
            // "150.00" for funerals and "150" for cards.
            sum->setText(&src == &seen_.funerals ? deposits::rands(src.cents) : deposits::wholeRands(src.cents));
            // A last tranid of 0 means nothing was taken from that source, so the label stays
            // empty.
            last->setText(src.last ? QString::number(src.last) : QString());
        }
        // Shows the four gathered sources at once; the premiums count as 0 until Next has added up
        // the range.
        showTotals(0);
        Edit778->setFocus();
    });
}

// Premiums come in whole rands and the sources in cents, and totalCents joins them. Premiums of
// 1200 with 25050 cents of funerals and nothing else give 145050 cents, shown as "1450.50". Needs
// seen_ to belong to the deposit on the form.
void DepositPanel::showTotals(qlonglong premiumRands) {
    Label2722->setText(QString::number(premiumRands));
    Label2726->setText(deposits::rands(deposits::totalCents(premiumRands, seen_)));
}

// Checks the typed range and adds up its premiums. This is the one place where OK is turned on for
// a new deposit.
void DepositPanel::Button629Click() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        const deposits::Premiums p = deposits::premiums(w.db(), Edit777->text(), Edit778->text(), sysinfo::today());
        Label2728->setText(deposits::checkText(p.check));
        Button628->setEnabled(p.check == deposits::Check::Ok);
        // After Short the totals already shown are left alone; the other results show the sum that
        // came with them, even where OK stays off.
        if (p.check != deposits::Check::Short) showTotals(p.rands);
    });
}

// A checked range holds just for the number that was checked: after Next on 1050, typing 1060
// turns OK off until Next is pressed again. A stored deposit is left out, because OK there saves
// the status and not the receipts.
void DepositPanel::Edit778Change() {
    if (Label2734->text() == QLatin1String("0")) Button628->setEnabled(false);
}

// OK has two jobs, chosen by Label2734: for a stored deposit it records the status, for a new one
// it saves the deposit. A refusal leaves the form open with its entries, so the operator can
// correct them or try again.
void DepositPanel::Button628Click() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        Session& s = w.session;
        if (Label2734->text() != QLatin1String("0")) {
            const deposits::Refusal r = deposits::setStatus(w.db(), s, ref(), ComboBox309->currentText());
            if (r != deposits::Refusal::None) {
                dialogs::message(deposits::refusalText(r));
                return;
            }
            Panel181->hide();
            return;
        }
        // An empty first receipt counts as incomplete too, as does a bank not yet chosen (index
        // -1).
        if (Edit777->text().isEmpty() || Edit778->text().isEmpty() || ComboBox311->currentIndex() < 0) {
            Label2728->setText(deposits::refusalText(deposits::Refusal::Incomplete));
            return;
        }
        // A deposit whose outcome stayed unknown is looked up first.
        switch (hold_.before(w.db(), ui::entries(Panel181))) {
        // Kept and StillUnknown leave the form open and save nothing. WasSaved means the earlier
        // press did reach the database, so the form closes without a second deposit.
        case SaveHold::Next::Kept: return;
        case SaveHold::Next::Save: break;
        case SaveHold::Next::StillUnknown: return;
        case SaveHold::Next::WasSaved: Panel181->hide(); return;
        }
        deposits::Saved saved;
        try {
            // The save is given what the form showed, through seen_. If another deposit of the
            // branch was saved meanwhile, it answers Moved rather than banking the same takings
            // twice.
            saved = deposits::save(w.db(), s, {Edit778->text(), ComboBox311->currentText(), seen_}, sysinfo::now());
        } catch (const db::Error& e) {
            // The error goes to hold_, which is asked again through before() at the next press.
            // The form stays open with its entries, which that call is given.
            hold_.failed(e, QStringLiteral("The deposit"));
            return;
        }
        // The save can refuse the range even though Next accepted it. The reason shows where Next
        // shows its own, and OK goes off so that the range has to be checked again.
        if (saved.refused == deposits::Refusal::Receipt) {
            Label2728->setText(deposits::checkText(saved.check));
            Button628->setEnabled(false);
            return;
        }
        if (saved.refused != deposits::Refusal::None) {
            dialogs::message(deposits::refusalText(saved.refused));
            return;
        }
        Panel181->hide();
        // This message names the total itself, so the one about a changed total is needed just
        // when the answer was not lost. Both totals are written by deposits::rands, which makes
        // comparing them as text exact.
        if (w.db().savedAfterLostAnswer())
            dialogs::message(db::savedAfterLostAnswer(QStringLiteral("Deposit %1 (banking total %2)").arg(saved.ref).arg(deposits::rands(saved.total))));
        // Rows that reached the database late within what was shown are banked too: say so.
        else if (deposits::rands(saved.total) != Label2726->text())
            dialogs::message(QStringLiteral("Deposit %1 was saved with a banking total of %2.").arg(saved.ref).arg(deposits::rands(saved.total)));
    });
}

void DepositPanel::Button627Click() {
    w.guard(__PRETTY_FUNCTION__, [&] { Panel181->hide(); });
}

// --- an existing deposit ---

void DepositPanel::StringGrid16SelectCell(int, int row) {
    // Row 0 holds the headings, and a row without a ref is blank; neither opens a deposit.
    if (row < 1 || StringGrid16->cell(0, row).isEmpty()) return;
    const QString key = StringGrid16->cell(0, row);
    w.guard(__PRETTY_FUNCTION__, [&] {
        // The row is read afresh rather than taken from the list, which may be out of date; a
        // deposit that is gone by now gives NotFound.
        const auto rows = w.db().query(QStringLiteral("select * from banki where tranid = ?"), {key});
        if (rows.empty()) {
            dialogs::message(deposits::refusalText(deposits::Refusal::NotFound));
            return;
        }
        const db::Row& b = rows.first();
        Panel181->show();
        Panel181->raise();
        Panel182->hide();
        // Puts a note left open on another deposit away, so its text is not saved to this one. The
        // button's caption must go back with it, since Button630Click goes by whether Memo34 is
        // hidden.
        Memo34->hide();
        Button630->setText(QStringLiteral("Update notes"));
        Edit777->setText(b.str(u"firstrec"));
        Edit778->setText(b.str(u"lastrec"));
        Edit779->setText(b.str(u"funrec"));
        Edit780->setText(b.str(u"newmem"));
        Edit781->setText(b.str(u"cards"));
        Edit799->setText(b.str(u"amenddet"));
        for (QLineEdit* e : {Edit779, Edit780, Edit781, Edit799}) e->setCursorPosition(0);
        // Amounts are shown as the row stores them, without passing through cents. seen_ is not
        // changed here, so showTotals must not be used for a stored deposit.
        Label2722->setText(b.str(u"memtot"));
        Label2723->setText(b.str(u"funtot"));
        Label2724->setText(b.str(u"newmemtot"));
        Label2725->setText(b.str(u"cardstot"));
        Label2785->setText(b.str(u"amendam"));
        Label2726->setText(b.str(u"banktot"));
        Label2744->setText(b.str(u"bankleft"));
        Label2734->setText(b.str(u"tranid"));
        const QString status = b.str(u"status");
        // Any status other than "Done", an empty one included, shows as "Waiting".
        ComboBox309->setCurrentIndex(status == QLatin1String("Done") ? 1 : 0);
        ui::choose(ComboBox311, b.str(u"bankname"));
        const QString who = b.str(u"donewho");
        const QDateTime when = b.dateTime(u"donedate");
        // The confirmer's name decides this text, not the status, so the two are shown
        // independently of each other.
        Label2735->setText(who.isEmpty() ? kWaitingConfirmation
                                         : QStringLiteral("Confirmed by : ") + who + QStringLiteral("  ") +
                                               ui::shortDate(when.date()) + QLatin1Char(' ') +
                                               when.time().toString(QStringLiteral("hh:mm:ss")));
        Memo33->setPlainText(notesText(b.str(u"notes")));
        Label2728->clear();
        // The range of a stored deposit is settled, so it is not checked again.
        Button629->setEnabled(false);
        for (QWidget* c : {static_cast<QWidget*>(Memo33), static_cast<QWidget*>(NotesCaption), static_cast<QWidget*>(ComboBox309),
                           static_cast<QWidget*>(StatusCaption), static_cast<QWidget*>(Label2735),
                           static_cast<QWidget*>(Button630), static_cast<QWidget*>(Button631)})
            c->show();
        // OK saves the status here, so it follows the right to accept banking. It comes after the
        // fields are filled, because a change to Edit778 can turn OK off.
        shows::enabled(Button628, w.session, payments::rights::AcceptBanking);
    });
}

// One button with two steps: the first press opens an empty entry and renames the button "Save",
// the second stores the note and puts both back.
void DepositPanel::Button630Click() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        if (Memo34->isHidden()) {
            Memo34->clear();
            Memo34->show();
            Memo34->setFocus();
            Button630->setText(QStringLiteral("Save"));
            return;
        }
        // Checks the note against the notes column before anything is written. When it does not
        // fit, the entry stays open with its text so that it can be shortened.
        if (!fits::formFits(w.db(), QStringLiteral("banki"), {{Memo34, QStringLiteral("notes"), QStringLiteral("Note")}},
                            QStringLiteral("The note")))
            return;
        // Just the lines addNote reports as written are added to the history, so an empty result
        // leaves the display unchanged.
        const QStringList added = deposits::addNote(w.db(), w.session, ref(), Memo34->toPlainText(), sysinfo::now());
        for (const QString& line : added) Memo33->appendPlainText(line);
        Memo34->hide();
        Button630->setText(QStringLiteral("Update notes"));
    }, {Memo34, [&] {
        // Puts the entry and button back and reads the notes again from the row, so the history
        // shows what is stored rather than what was typed.
        Memo34->hide();
        Button630->setText(QStringLiteral("Update notes"));
        const auto notes = w.db().query(QStringLiteral("select notes from banki where tranid = ?"), {ref()});
        if (!notes.empty()) Memo33->setPlainText(notesText(notes.first().str(u"notes")));
    }});
}

// --- scanned slips ---

void DepositPanel::Button631Click() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        Edit783->clear();
        QLabel* entries[] = {Label2740, Label2741, Label2742};
        QLabel* keys[] = {Label2737, Label2738, Label2739};
        // The captions and keys are cleared first. With a single slip, lines two and three would
        // otherwise keep the keys of the deposit opened before and show its documents.
        for (int i = 0; i < 3; ++i) {
            entries[i]->clear();
            keys[i]->clear();
        }
        const auto slips = deposits::slips(w.db(), ref());
        // Bounded by both the result and the three lines of the panel, so fewer slips leave lines
        // empty and more cannot run past the arrays.
        for (size_t i = 0; i < slips.size() && i < 3; ++i) {
            entries[i]->setText(slips[i].caption);
            keys[i]->setText(QString::number(slips[i].tranid));
        }
        Panel182->show();
        Panel182->raise();
        ComboBox311->setCurrentIndex(-1);
    });
}

void DepositPanel::Button632Click() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        const QString file = dialogs::current().openFile(QStringLiteral("Deposit slip"), QStringLiteral("PDF files (*.pdf *.PDF)"));
        // An empty name means the choice was cancelled; the path already entered is kept.
        if (!file.isEmpty()) Edit783->setText(file);
    });
}

void DepositPanel::Button633Click() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        const QString path = Edit783->text();
        QFile f(path);
        // The name and content are checked before the file is opened. The refusal replaces the
        // path in the field, and pressing Upload again is refused too, since that text does not
        // end in "pdf".
        if (!deposits::acceptedSlip(path) || !f.open(QIODevice::ReadOnly)) {
            Edit783->setText(QStringLiteral("Only pdf files"));
            return;
        }
        // The size limit comes from the setting MaxUploadMB and is tested before readAll, so an
        // oversized file is not loaded for the upload.
        if (const QString big = files::uploadRefusal(path, w.session.config.integer(QStringLiteral("MaxUploadMB"))); !big.isEmpty()) {
            dialogs::message(big);
            return;
        }
        deposits::attachSlip(w.db(), w.session, ref(), f.readAll());
        // Opening Images again reads the slips anew, which is when the added one appears.
        Panel182->hide();
    }, {Panel182, [&] { Panel182->hide(); }});
}

void DepositPanel::Button634Click() {
    w.guard(__PRETTY_FUNCTION__, [&] { Panel182->hide(); });
}

// An empty key means the line holds no slip, so clicking it does nothing. Otherwise the slip's
// bytes are fetched at the click, not when the list is shown.
void DepositPanel::showSlip(QLabel* key) {
    if (key->text().isEmpty()) return;
    w.guard(__PRETTY_FUNCTION__, [&] {
        const QByteArray bytes = deposits::slipBytes(w.db(), key->text().toLongLong());
        // The slip is shown just when the shell provides a PdfPanel.
        if (auto* pdf = w.get<PdfPanel>()) pdf->showDocument(bytes, {}, true);
    });
}

void DepositPanel::Label2740Click() { showSlip(Label2737); }
void DepositPanel::Label2741Click() { showSlip(Label2738); }
void DepositPanel::Label2742Click() { showSlip(Label2739); }

// --- bank books ---

void DepositPanel::Button635Click() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        // Starts without a branch, so a book is not booked on the branch chosen last time.
        ComboBox310->setCurrentIndex(-1);
        Edit784->clear();
        Panel183->show();
        Panel183->raise();
    });
}

// A new book adds 150 slips to the branch's count, so running it twice by mistake would add 300;
// bookSaved guards against that after an unknown outcome.
void DepositPanel::Button637Click() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        if (ComboBox310->currentIndex() < 0) {
            dialogs::message(QStringLiteral("Select the branch first."));
            return;
        }
        const QString branch = ComboBox310->currentText();
        if (!bookSaved(branch, [&] { return deposits::newBook(w.db(), w.session, branch, members::current(w)); })) return;
        // Clearing the choice makes a second press ask for the branch again instead of adding
        // another book.
        ComboBox310->setCurrentIndex(-1);
    });
}

void DepositPanel::Button638Click() {
    const QString count = Edit784->text();
    // Accepts one to six characters, each from 0 to 9: "150" passes, while "", "-5" and "1 50" do
    // not. The largest value, 999999, fits an int, so toInt below cannot fail or overflow.
    bool digits = !count.isEmpty() && count.size() <= 6;
    for (QChar ch : count) digits = digits && ch >= QLatin1Char('0') && ch <= QLatin1Char('9');
    w.guard(__PRETTY_FUNCTION__, [&] {
        if (ComboBox310->currentIndex() < 0 || !digits) {
            dialogs::message(QStringLiteral("Select the branch and enter the number of pages left in its book."));
            return;
        }
        const QString branch = ComboBox310->currentText();
        // Sets the count to the number typed instead of adding to it, so repeating the same update
        // ends with the same count.
        if (!bookSaved(branch, [&] { return deposits::setBook(w.db(), w.session, branch, count.toInt(), members::current(w)); })) return;
        ComboBox310->setCurrentIndex(-1);
        Edit784->clear();
    });
}

// Runs a book's save through bookHold_ and shows its refusal, if any. False means it was not saved
// and the entries must stay for another try; true means the callers may clear them, which includes
// a save that was refused with a message.
bool DepositPanel::bookSaved(const QString& branch, const std::function<deposits::Refusal()>& save) {
    // A new book adds its pages to the count: a book's save whose outcome
    // stayed unknown is looked up before either runs again.
    deposits::Refusal r = deposits::Refusal::None;
    // The branch and the typed count identify the save to bookHold_. The refusal comes back
    // through r, which stays None when save is not run.
    if (bookHold_.run(w.db(), QStringLiteral("The bank book of %1").arg(branch), {branch, Edit784->text()}, [&] { r = save(); }) ==
        SaveHold::Ran::NotSaved)
        return false;
    if (r != deposits::Refusal::None) dialogs::message(deposits::refusalText(r));
    return true;
}

void DepositPanel::Button636Click() {
    w.guard(__PRETTY_FUNCTION__, [&] { Panel183->hide(); });
}
