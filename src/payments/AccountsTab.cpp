/*
 * Runs the debit order and stop order panels of the member screen's Accounts tab, from loading to
 * saving. AccountClick loads the account and fills the fields, and PayMethChange shows the panel
 * that suits the payment method and loads a part still missing. member_ and details_ remember what
 * was read and what was shown; changes() bundles them with the present entries for AccSaveClick.
 * Opening a member clears this memory, and a save is refused until AccountClick has filled it
 * again.
 */
#include "payments/AccountsTab.h"
#include "payments/BankFeesPanel.h"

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
#include "shared/Audit.h"
#include "shell/SharedPanels.h"
#include "shell/Shell.h"

namespace {
// These texts are data as well as captions: stop() passes the chosen text on to the save as it
// stands, so a change of spelling here changes what is handed over for new choices.
const char* const kEmployers1[] = {
    "01 Health", "1 Health", "02 Education", "03 SAPS", "04 Nature Conservation", "05 Correctional Services", "06 Justice",
    "07 Works", "08 Water & Forestry", "09 Home Affairs", "10 Agriculrure", "11 Finance", "12 Housing", "13 Welfare",
    "14 Transport", "15 Local Gover Affairs", "16 Royal Household", "17 Dept Of Justice", "18 Labour"};
const char* const kEmployers2[] = {"01 SAPS",          "02 Nature Conservation", "03 Correctional Service",
                                   "04 Justice",       "05 Water & Forestry",    "06 Home Affairs",
                                   "07 Provincial",    "08 Dept Of Defence",     "09 Labour"};

QLineEdit* field(QWidget* p, const char* name, const char* caption, int x, int y, int width = 150) {
    return ui::captionLeft(p, QString::fromLatin1(caption), ui::edit(p, name, x, y, width));
}
QComboBox* listField(QWidget* p, const char* name, const char* caption, int x, int y, int width = 150) {
    QComboBox* c = ui::captionLeft(p, QString::fromLatin1(caption), ui::combo(p, name, x, y, width));
    return c;
}
QDateEdit* dateField(QWidget* p, const char* name, const char* caption, int x, int y) {
    return ui::captionLeft(p, QString::fromLatin1(caption), ui::dateEdit(p, name, x, y));
}
// QDateEdit ignores an invalid date, so without the fallback the field would go on showing the
// date of the member opened before.
void setDate(QDateEdit* e, const QDate& d) { e->setDate(d.isValid() ? d : e->minimumDate()); }
}  // namespace

// The member panel is the parent, so this object is destroyed with it. MembersApi is dereferenced
// at once and must already be provided, which is why installAccounts registers the tab with
// laterWith.
AccountsTab::AccountsTab(Shell& win) : QObject(win.get<MembersApi>()->panel()), w(win), m(*win.get<MembersApi>()) {
    // This frame belongs to the member screen and is only filled here, whereas PanStop is created
    // below on the Accounts page. Both get the same rectangle, so they cover each other when both
    // are visible.
    PanDebit = static_cast<QFrame*>(m.area(QStringLiteral("PanDebit")));
    QWidget* page = m.area(QStringLiteral("Accounts"));
    PanDebit->setGeometry(4, 110, 660, 154);
    QWidget* p = PanDebit;
    ui::title(p, "", QStringLiteral("Debit Order"), 8, 4);
    AccName = field(p, "AccName", "Acc Holder", 110, 26);
    AccNr = field(p, "AccNr", "Account Number", 110, 52);
    AccTipe = listField(p, "AccTipe", "Account Type", 110, 78);
    AccTipe->addItems({QStringLiteral("Savings"), QStringLiteral("Cheque"), QStringLiteral("Transmission")});
    // addItems makes the first entry current; clearing the text keeps "Savings" from looking like
    // a choice someone made.
    AccTipe->setEditText(QString());
    BankName = field(p, "BankName", "Bank Name", 110, 104);
    BranchNr = field(p, "BranchNr", "Branch Nr", 400, 26, 120);
    StartDate = dateField(p, "StartDate", "Start Date", 400, 52);
    BankDay = field(p, "BankDay", "Day To Deduct", 400, 78, 60);
    GroupSc = listField(p, "GroupSc", "GroupScheme", 400, 104, 160);
    Label846 = ui::label(p, "Label846", QString(), 8, 130, 420, 16);
    ui::setRed(Label846, true);
    Label846->hide();
    Switch1 = ui::button(p, "Switch1", QStringLiteral("<< >>"), 580, 128, 60);
    Button21 = ui::button(p, "Button21", QStringLiteral("Bank Fees"), 490, 128, 80);
    // The fees panel is looked up at the click, not when the tab is built, and a click does
    // nothing if the shell has none.
    ui::onClick(Button21, [this] {
        if (auto* fees = w.get<BankFeesPanel>()) fees->Button21Click();
    });

    PanStop = ui::hiddenPanel(page, "PanStop", 4, 110, 660, 154);
    p = PanStop;
    ui::title(p, "", QStringLiteral("Stop Order"), 8, 4);
    Empname1 = listField(p, "Empname1", "Employer 1", 110, 26, 200);
    for (const char* e : kEmployers1) Empname1->addItem(QString::fromLatin1(e));
    EmpName2 = listField(p, "EmpName2", "Employer 2", 110, 52, 200);
    for (const char* e : kEmployers2) EmpName2->addItem(QString::fromLatin1(e));
    for (QComboBox* c : {Empname1, EmpName2}) c->setEditText(QString());
    EmpSal = field(p, "EmpSal", "Salary Nr", 110, 78);
    EmpPayer = field(p, "EmpPayer", "Payer Name", 430, 26, 200);
    EmpPayerId = field(p, "EmpPayerId", "Payer ID", 430, 52, 140);
    EmpStartDate = dateField(p, "EmpStartDate", "Start Date", 430, 78);
    Switch2 = ui::button(p, "Switch2", QStringLiteral("<< >>"), 580, 128, 60);

    m.onTabEntered(QStringLiteral("Accounts"), [this] { AccountClick(); });
    m.onAccountRead([this] { return AccountClick(); });
    m.onPayMethodChanged([this] { PayMethChange(nullptr); });
    m.onAccountSave([this] { AccSaveClick(); });
    // Runs for each opening. Resetting the flags makes the next visit load both parts afresh, and
    // clearing the two memories stops the entries of one member from being compared with, or saved
    // against, the values of another.
    m.onOpening([this] {
        DebitLoaded = StopLoaded = false;
        member_.clear();
        details_.clear();
        PanDebit->hide();
        PanStop->hide();
    });
    ui::onClick(Switch1, [this] { Switch1Click(); });
    ui::onClick(Switch2, [this] { Switch2Click(); });
    ui::onChange(EmpName2, [this] { EmpName2Change(); });
}

// The visible panel is also raised because both share one rectangle. If a display asks for both,
// the stop order ends up on top.
void AccountsTab::showDisplay(const accounts::Display& d) {
    PanDebit->setVisible(d.debit);
    PanStop->setVisible(d.stop);
    if (d.debit) PanDebit->raise();
    if (d.stop) PanStop->raise();
    Switch1->setVisible(d.switches);
    Switch2->setVisible(d.switches);
}

// Fills the fields only. The caller sets DebitLoaded and then calls rememberDetails, which reads
// these fields back. The red label appears only when sharedWith has something in it.
void AccountsTab::showDebit(const accounts::Details& d) {
    AccName->setText(d.debit.holder);
    AccNr->setText(d.debit.account);
    AccTipe->setEditText(d.debit.type);
    BankName->setText(d.debit.bank);
    BranchNr->setText(d.debit.branchNr);
    BankDay->setText(d.debit.day);
    setDate(StartDate, d.debit.start);
    Label846->setText(d.sharedWith.isEmpty() ? QString() : accounts::sharedText(d.sharedWith));
    Label846->setVisible(!d.sharedWith.isEmpty());
}

void AccountsTab::showStop(const accounts::Details& d) {
    EmpSal->setText(d.stop.salary);
    EmpPayer->setText(d.stop.payer);
    Empname1->setEditText(d.stop.employer1);
    EmpName2->setEditText(d.stop.employer2);
    EmpPayerId->setText(d.stop.payerId);
    setDate(EmpStartDate, d.stop.start);
}

// The values go by position, and most are strings, so two of them swapped would still compile and
// land in the wrong field.
accounts::Debit AccountsTab::debit() const {
    return {AccName->text(), AccNr->text(), AccTipe->currentText(), BankName->text(), BranchNr->text(), BankDay->text(),
            StartDate->date()};
}

accounts::Stop AccountsTab::stop() const {
    return {Empname1->currentText(), EmpName2->currentText(), EmpSal->text(), EmpPayer->text(), EmpPayerId->text(),
            EmpStartDate->date()};
}

// Serves both the entry of the tab and the member screen's request to read the account, which gets
// the result. The account is loaded only while the member screen reports it as not loaded; later
// visits keep the entries and just refresh the display.
bool AccountsTab::AccountClick() {
    return w.guard(__PRETTY_FUNCTION__, [&] {
        if (sysinfo::screenSize().height() > 767) StartDate->resize(StartDate->width(), 21);
        const OpenPolicy pol = m.openPolicy();
        if (!m.accountsLoaded()) {
            const accounts::Account a = accounts::loadAccount(w.db(), pol.tranid);
            AccountFields f = m.accountFields();
            if (a.found) {
                // f starts from what the member screen shows, so a field not assigned here, such
                // as paidTo, goes back unchanged.
                f.join = a.join;
                f.claim = a.claim;
                f.benName = a.benName;
                f.benId = a.benId;
                f.benRel = a.benRel;
                f.benDate = a.benDate;
                f.payPoint = a.payPoint;
                // Code 10 keeps the place the opening gave the list.
                f.payMethodCode = a.betmet >= 0 && a.betmet <= 9 ? a.betmet : -1;
                GroupSc->setEditText(a.groupSc);
            } else {
                // No account row: the payment method is left without a code, and member_ is
                // cleared further down, which makes AccSaveClick refuse.
                f.payMethodCode = -1;
            }
            m.showAccountFields(f);
            // The method is read back from the screen after showAccountFields, because f.payMethod
            // still holds the text from before the new code was applied.
            const accounts::Kind k = accounts::kindOf(m.accountFields().payMethod);
            if (a.found && k != accounts::Kind::None) {
                const accounts::Details d = accounts::loadDetails(w.db(), pol.lidno, true, sysinfo::today());
                if (accounts::hasDebit(k)) {
                    showDebit(d);
                    DebitLoaded = true;
                }
                if (accounts::hasStop(k)) {
                    showStop(d);
                    StopLoaded = true;
                }
                // Must follow showDebit and showStop, since it records what the fields now hold.
                rememberDetails(d, accounts::hasDebit(k), accounts::hasStop(k));
            }
            // changes() reads the screen, so this comes after the fields and GroupSc are filled;
            // taken earlier, the remembered values would be those of the screen before the load.
            if (a.found) member_.fill(a.onFile, accounts::memberValues(changes()));
            else member_.clear();
        }
        PayMethChange(nullptr);
        showDisplay(accounts::display(m.accountFields().payMethod));
        // The scheme list is fetched once and reused for later members. Adding the first item to
        // an empty combo box makes it current and replaces the text, so the member's own scheme is
        // put aside and set again afterwards.
        if (GroupSc->count() < 2) {
            const QString shown = GroupSc->currentText();
            for (const db::Row& r : w.db().query(QStringLiteral("select GenericDescriptionENG from generics where GenGroupID = 42 "
                                                                "order by GenericDescriptionENG")))
                GroupSc->addItem(r.str(u"GenericDescriptionENG"));
            GroupSc->setEditText(shown);
        }
        // Written on each visit that gets this far, including those that loaded nothing.
        audit::write(w.db(), w.session, pol.lidno, QStringLiteral("Account Details Viewed."));
    });
}

// Called with nullptr when the method changes or the tab is shown, and with the button when one of
// the switches is clicked. It sets the display first and then loads the parts the method needs.
void AccountsTab::PayMethChange(QObject* sender) {
    w.guard(__PRETTY_FUNCTION__, [&] {
        if (EmpStartDate->date().year() == 1899) EmpStartDate->setDate(sysinfo::today());
        const QString method = m.accountFields().payMethod;
        const accounts::Display shown = accounts::display(method);
        // Only Switch1, on the debit panel, flips what is on screen. Switch2, on the stop panel,
        // takes the other branch, which goes back to the method's own display.
        if (sender == Switch1 && shown.switches) {
            accounts::Display now = shown;
            // isHidden() tells whether this panel itself was hidden; isVisible() would also be
            // false whenever the page around it is not showing.
            now.debit = !PanDebit->isHidden();
            now.stop = !now.debit;
            showDisplay(accounts::swapped(now));
        } else {
            showDisplay(shown);
        }
        const accounts::Kind k = accounts::kindOf(method);
        // A part already loaded is not read again, so typed entries survive a change of method.
        // Going from a debit-only method to one with both parts loads just the stop order.
        const bool needDebit = accounts::hasDebit(k) && !DebitLoaded, needStop = accounts::hasStop(k) && !StopLoaded;
        if (needDebit || needStop) {
            const accounts::Details d = accounts::loadDetails(w.db(), m.currentMember(), false, sysinfo::today());
            if (needDebit) {
                showDebit(d);
                DebitLoaded = true;
            }
            if (needStop) {
                showStop(d);
                StopLoaded = true;
            }
            rememberDetails(d, needDebit, needStop);
        }
    });
}

void AccountsTab::Switch1Click() { PayMethChange(Switch1); }
void AccountsTab::Switch2Click() { PayMethChange(Switch2); }

// Updates the memory for the parts named by the flags and leaves the other part as it was, so the
// two can be loaded at different times.
void AccountsTab::rememberDetails(const accounts::Details& d, bool debit, bool stop) {
    // A part is remembered as its panel shows it; the row's values of both parts as read.
    edits::Values shown = details_.loaded;
    // this-> is needed because the parameter of the same name hides the method.
    if (debit) shown.insert(accounts::debitValues(this->debit()));
    if (stop) shown.insert(accounts::stopValues(this->stop()));
    edits::Values opened = details_.opened;
    const edits::Values read = d.found ? d.onFile : edits::Values{};
    // Values of an empty part are built just for their keys. Each key is then entered in `opened`,
    // with an empty value if the row was not found or lacks it.
    const edits::Values debitKeys = debit ? accounts::debitValues({}) : edits::Values{};
    const edits::Values stopKeys = stop ? accounts::stopValues({}) : edits::Values{};
    for (const edits::Values* part : {&debitKeys, &stopKeys})
        for (auto it = part->begin(); it != part->end(); ++it) opened.insert(it.key(), read.value(it.key()));
    details_.fill(opened, shown);
}

// Collects the entries from the member screen and the two panels without changing anything.
// AccountClick uses it to take the first picture and AccSaveClick to save, so both see the fields
// in the same form.
accounts::Changes AccountsTab::changes() const {
    const OpenPolicy pol = m.openPolicy();
    const AccountFields f = m.accountFields();
    accounts::Changes ch;
    ch.tranid = pol.tranid;
    ch.lidno = pol.lidno;
    ch.join = f.join;
    ch.claim = f.claim;
    ch.paidTo = f.paidTo;
    ch.paidToLoaded = f.paidToLoaded;
    ch.betmet = f.payMethodCode;
    ch.methodText = f.payMethod;
    ch.benName = f.benName;
    ch.benId = f.benId;
    ch.benRel = f.benRel;
    ch.groupSc = GroupSc->currentText();
    ch.canCode = f.cancelCode;
    ch.branch = f.branch;
    ch.payPoint = f.payPoint;
    ch.debit = debit();
    ch.stop = stop();
    // The remembered values travel with the entries, so accounts::save receives both sides of the
    // comparison.
    ch.member = member_;
    ch.details = details_;
    return ch;
}

// Every outcome but a completed save returns before the memories are moved on, so the entries
// still count as unsaved and Save can be pressed again.
void AccountsTab::AccSaveClick() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        const OpenPolicy pol = m.openPolicy();
        if (!member_.filled || pol.tranid.isEmpty()) {
            dialogs::message(QStringLiteral("Open a member and the Accounts tab first; nothing was saved."));
            return;
        }
        PleaseWaitPanel* wait = w.get<PleaseWaitPanel>();
        if (wait) wait->start();
        ui::BusyCursor busy;
        // Taken once: the held entries, the save and the values remembered afterwards all come
        // from this one picture.
        const accounts::Changes ch = changes();
        accounts::Saved out;
        SaveHold::Ran ran = SaveHold::Ran::NotSaved;
        // The wait panel must also stop on an exception, which is then passed on to the guard.
        try {
            ran = hold_.run(w.db(), QStringLiteral("The account details of member %1").arg(pol.lidno), accounts::entriesOf(ch),
                            [&] { out = accounts::save(w.db(), w.session, ch); });
        } catch (...) {
            if (wait) wait->stop();
            throw;
        }
        if (wait) wait->stop();
        // `out` is filled only inside the callback, so it says nothing unless the run ended as
        // Saved.
        if (ran != SaveHold::Ran::Saved) return;
        if (!out.allowed) {
            dialogs::message(accounts::notAllowedText());
            return;
        }
        if (!out.found) {
            dialogs::message(accounts::noMemberText());
            return;
        }
        // The row was changed elsewhere since it was read. Both memories are told of the conflict
        // before the message appears.
        if (out.edit.kind == edits::Saved::Changed) {
            // The entries stay; a second Save writes them over the other change.
            member_.told(out.edit.conflict);
            details_.told(out.edit.conflict);
            dialogs::message(out.edit.conflict.text(QStringLiteral("The account of member %1").arg(pol.lidno)));
            return;
        }
        member_.saved(accounts::memberValues(ch), out.edit.now);
        const accounts::Kind k = accounts::kindOf(ch.methodText);
        // Only the parts the method uses move on to the saved values; the other part keeps its
        // earlier memory.
        if (accounts::hasDebit(k)) details_.saved(accounts::debitValues(ch.debit), out.edit.now);
        if (accounts::hasStop(k)) details_.saved(accounts::stopValues(ch.stop), out.edit.now);
        // The member screen gets the stored paid-to value in both cases, so it agrees with the
        // database even when the entered one was not taken.
        if (out.paidToWritten || out.paidToKept) m.showPaidTo(out.storedPaidTo);
        if (out.paidToKept) dialogs::message(accounts::keptText(out));
    });
}

// Uses the same limit as AccountClick does for StartDate: from 768 pixels of screen height the
// field is set to 21 pixels high.
void AccountsTab::EmpName2Change() {
    if (sysinfo::screenSize().height() >= 768) EmpName2->resize(EmpName2->width(), 21);
}

// Gives what is on screen now, saved or not. The order differs from debit(): bank and branch come
// before the account number here, so the two lists cannot be copied from each other.
PaymentShown AccountsTab::paymentShown() const {
    return {AccName->text(),   BankName->text(),        BranchNr->text(),  AccNr->text(),     AccTipe->currentText(), BankDay->text(),
            StartDate->date(), Empname1->currentText(), EmpName2->currentText(), EmpSal->text(), EmpPayer->text(), EmpPayerId->text(),
            EmpStartDate->date()};
}
