// Page 2's "Next >>" and page 3: the totals and VAT (or a package deal's
// price), the invoice number the first save will take, the free stock
// numbers of the coffin, and the buttons the operator's rights and the
// arrangement's state allow. Every page-3 field that changes an amount runs
// the whole step again, so the figures always match the fields.
#include <QtGui/QPalette>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include "funerals/ArrangePanel.h"
#include "funerals/ArrangePricing.h"
#include "funerals/FuneralRecord.h"
#include "platform/db/Db.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/sysinfo/SysInfo.h"
#include "platform/ui/Ui.h"
#include "shared/UserLists.h"
#include "shell/Shell.h"
#include "shell/Shows.h"
#include "stock/Api.h"

namespace {

namespace pricing = funerals::pricing;

// Rights, counted from 0: authorise an arrangement; change it once
// authorised; issue a funeral receipt.
constexpr int kAuthorise = 24, kChangeAuthorised = 25, kReceipt = 26;

// What the operator reads for a field that holds no amount.
QString captionOf(const QString& field) {
    static const QHash<QString, QString> captions = {
        {QStringLiteral("VehCost"), QStringLiteral("Funeral Vehicle")}, {QStringLiteral("KmInTot"), QStringLiteral("Travel in")},
        {QStringLiteral("CoffinAm"), QStringLiteral("Coffin")},         {QStringLiteral("TentAm"), QStringLiteral("Tent / Chairs")},
        {QStringLiteral("MortAm"), QStringLiteral("Mortuary")},         {QStringLiteral("ShroudAm"), QStringLiteral("Shroud")},
        {QStringLiteral("BlanketAm"), QStringLiteral("Blanket")},       {QStringLiteral("PublicAddAm"), QStringLiteral("Public Address")},
        {QStringLiteral("ProgAm"), QStringLiteral("Programs")},         {QStringLiteral("AhInAm"), QStringLiteral("After Hours Incoming")},
        {QStringLiteral("BodPrepAm"), QStringLiteral("Body Preparation")}, {QStringLiteral("GrocMonAm"), QStringLiteral("Grocery Money")},
        {QStringLiteral("AdminAm"), QStringLiteral("Administration")},  {QStringLiteral("FlowerAm"), QStringLiteral("Flowers")},
        {QStringLiteral("LowerAm"), QStringLiteral("Lowering Device")}, {QStringLiteral("CrossAm"), QStringLiteral("Wooden Cross")},
        {QStringLiteral("ServAm"), QStringLiteral("Service Fee")},      {QStringLiteral("KmOutTot"), QStringLiteral("Travel out")},
        {QStringLiteral("NameCofAm"), QStringLiteral("Name On Coffin")}, {QStringLiteral("ToiletAm"), QStringLiteral("Mobile Toilet")},
        {QStringLiteral("GraveTentAm"), QStringLiteral("Grave Tent")},  {QStringLiteral("StoneAm"), QStringLiteral("TombStone")},
        {QStringLiteral("BodyBagAm"), QStringLiteral("Body Bag")},      {QStringLiteral("HandAm"), QStringLiteral("Handling Fee")},
        {QStringLiteral("AhOutAm"), QStringLiteral("After Hours Outgoing")}, {QStringLiteral("CofStandAm"), QStringLiteral("Coffin Stand")},
        {QStringLiteral("Edit169"), QStringLiteral("Repatriation")},    {QStringLiteral("Edit194"), QStringLiteral("Transfer Amount")},
        {QStringLiteral("Edit197"), QStringLiteral("1st Doctor Fees")}, {QStringLiteral("Edit198"), QStringLiteral("2nd Doctor Fees")},
        {QStringLiteral("Edit199"), QStringLiteral("3rd Doctor Fees")}, {QStringLiteral("Edit200"), QStringLiteral("Cremation Fees")},
        {QStringLiteral("Edit201"), QStringLiteral("Chapel")},          {QStringLiteral("Edit202"), QStringLiteral("Pianist")},
        {QStringLiteral("Edit203"), QStringLiteral("Attendance")},      {QStringLiteral("Edit204"), QStringLiteral("Urn")},
        {QStringLiteral("Edit406"), QStringLiteral("Member Upgrade Coffin")}, {QStringLiteral("Edit407"), QStringLiteral("Member Upgrade Flowers")},
        {QStringLiteral("Edit409"), QStringLiteral("Member Upgrade Family Vehicle")},
        {QStringLiteral("Edit410"), QStringLiteral("Member Upgrade Shroud")}, {QStringLiteral("Edit437"), QStringLiteral("Member Upgrade Wooden Cross")},
        {QStringLiteral("FunValue"), QStringLiteral("Value")}};
    // A field the table does not list is shown under its own name: "CoffinAm" reads "Coffin",
    // while "PolTipe" stays "PolTipe".
    return captions.value(field, field);
}

// Asks the widget what it is, so priced() can read fields by name without knowing their class. A
// null pointer fails all three casts and gives an empty text, as does any other kind of widget.
QString textOf(QWidget* w) {
    if (auto* e = qobject_cast<QLineEdit*>(w)) return e->text();
    if (auto* c = qobject_cast<QComboBox*>(w)) return c->currentText();
    if (auto* l = qobject_cast<QLabel*>(w)) return l->text();
    return {};
}

// The counterpart of textOf for results, but only for line edits and labels: a text meant for a
// combo box is dropped. setText does not emit editingFinished, so writing figures does not start
// the pricing again.
void setTextOf(QWidget* w, const QString& t) {
    if (auto* e = qobject_cast<QLineEdit*>(w)) e->setText(t);
    else if (auto* l = qobject_cast<QLabel*>(w)) l->setText(t);
}

// Copies the label's palette and replaces only the text colour with the application's default for
// labels; the rest of the palette stays.
void black(QLabel* l) {
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, QApplication::palette(l).color(QPalette::WindowText));
    l->setPalette(p);
}

// An index of -1 means no list entry is selected, even when an editable box shows typed text.
bool chosen(const QComboBox* c) { return c->currentIndex() >= 0; }

}  // namespace

// Ties the fields to the rules that price them. The line edits use editingFinished, which comes on
// Enter or when the focus leaves, so a half-typed amount such as "18" of "1850" is not priced.
void ViewArrange::wirePricing() {
    // A box ticked by the program runs its rule as a click would.
    ui::onClick(CheckBox441, [this] { CheckBox441Click(); });
    ui::onClick(CheckBox449, [this] { CheckBox449Click(); });
    ui::onClick(CheckBox541, [this] { CheckBox541Click(); });
    ui::onClick(CheckBox542, [this] { CheckBox542Click(); });
    // activated comes only from the operator's own choice; code that sets this box's index does
    // not run the change rule.
    QObject::connect(ComboBox105, &QComboBox::activated, this, [this] { combobox105Change(); });
    QObject::connect(Edit406, &QLineEdit::editingFinished, this, [this] { Edit406Exit(); });
    for (QLineEdit* e : {Edit407, Edit409, Edit410, Edit437}) QObject::connect(e, &QLineEdit::editingFinished, this, [this] { AmountExit(); });
    QObject::connect(Edit411, &QLineEdit::editingFinished, this, [this] { Edit411Exit(); });
    ui::onClick(SaveFunArr, [this] { SaveFunArrClick(); });
    ui::onClick(LowDevOk, [this] { LowDevOkClick(); });
    ui::onClick(LowDevCan, [this] { LowDevCanClick(); });
}

// The member-upgrade coffin when one is chosen and shown, else the package
// coffin chosen at the head of page 2, else page 2's coffin.
QString ViewArrange::upgradeCoffin() const {
    // isHidden() reads the box's own flag, not whether its page is on screen, so the answer is the
    // same before and after page 3 is shown. packagePath hides this box, which takes an upgrade
    // picked earlier out of the choice.
    if (chosen(ComboBox105) && !ComboBox105->isHidden() && !ComboBox105->currentText().isEmpty()) return ComboBox105->currentText();
    if (chosen(ComboBox189)) return ComboBox189->currentText();
    return Coffin->currentText();
}

// The invoice number a new arrangement's first save will take (the user's
// branch's counter, read only), and the free stock numbers of the coffin, in
// one statement.
void ViewArrange::fillInvoiceAndItems(bool invoice, const QString* coffin) {
    // With neither part asked for, the union below would be empty and the statement invalid.
    if (!invoice && !coffin) return;
    QStringList parts;
    db::Params values;
    if (invoice) {
        // Both selects give the same three columns: k tells the kind of row, v the value, o the
        // order. The number is cast to text to share a column with the stock numbers. If two
        // branch rows share the name, the lowest tranid counts.
        parts << QStringLiteral("(select 'i' as k, cast(funinv as char) as v, 0 as o from branch where branchname = ? order by tranid limit 1)");
        values << w.session.UserBranch;
    }
    if (coffin) {
        parts << QStringLiteral("(select 'c' as k, itemnr as v, tranid as o from stockitem where description = ? and branch = ? and used is null)");
        // The placeholders are filled by position, so values are added in the order of the parts:
        // the user's branch, then the coffin and the arrangement's branch, which may differ from
        // the user's.
        values << *coffin << FunBranch->currentText();
    }
    // A union promises no order, so the outer sort puts the stock numbers in tranid order; the
    // invoice row is recognised by its k, wherever it comes.
    const db::Result r = w.db().query(QStringLiteral("select k, v from (") + parts.join(QStringLiteral(" union all ")) +
                                          QStringLiteral(") x order by k, o"),
                                      values);
    QStringList items;
    // Stays "00000" when the user's branch has no row in the branch table.
    QString number = QStringLiteral("00000");
    for (const db::Row& row : r) {
        if (row.str(u"k") == QLatin1String("i")) number = row.str(u"v");
        else items << row.str(u"v");
    }
    if (invoice) InvNo->setText(number);
    if (coffin) {
        // Adding to an empty box selects its first entry, so the index is set back to -1 and no
        // stock number counts as chosen until the operator picks one.
        ComboBox236->clear();
        ComboBox236->addItems(items);
        ComboBox236->setCurrentIndex(-1);
    }
}

// Runs the pricing over the page fields and writes its figures; false, with
// the field named and no figure changed, when a field holds no amount.
bool ViewArrange::priced(bool pagePricing) {
    const funerals::record::Controls& c = controls();
    pricing::Fields in;
    auto take = [&](const QString& name) { in.insert(name, textOf(c.find(name.toLatin1().constData()))); };
    for (const char* f : pricing::kPageFields) take(QLatin1String(f));
    for (const char* f : pricing::kUpgradeFields) take(QLatin1String(f));
    for (const char* f : {"PolTipe", "FunValue", "Label1927"}) take(QLatin1String(f));
    pricing::Options o;
    o.qrt = w.session.tenant == Tenant::Qrt;
    o.upgradeShown = !Edit406->isHidden();
    o.noTent = CheckBox441->isChecked();
    o.noGroceries = CheckBox449->isChecked();
    // upgradeVat takes no options: with pagePricing false the boxes and the tenant play no part,
    // and the receipt button and the trace are left alone.
    const pricing::Result r = pagePricing ? pricing::pagePricing(in, o) : pricing::upgradeVat(in);
    if (!r.ok()) {
        // If pricing names CoffinAm and it holds "12x", the operator reads that Coffin does not
        // hold an amount: "12x". Returning here, before the loop that writes, is what keeps the
        // old figures whole.
        const QString field = r.notAmount;
        dialogs::current().error(QStringLiteral("%1 does not hold an amount: \"%2\". Type rands, such as 1850 or 1850.00; the totals "
                                                "were not changed.")
                                     .arg(captionOf(field), in.value(field)));
        return false;
    }
    for (auto it = r.writes.cbegin(); it != r.writes.cend(); ++it) setTextOf(c.find(it.key().toLatin1().constData()), it.value());
    // The administrator user sees how the figures came about; the comments stay the arrangement's own.
    if (pagePricing && administrator()) Total->setToolTip(r.trace.join(QLatin1Char('\n')));
    if (pagePricing) shows::enabled(IssueFunRec, w.session, kReceipt, !AuthNo->text().isEmpty());
    return true;
}

// The package-deal form of page 3. It hides the upgrade fields and prices from the package name,
// the two boxes and the Transfer Amount alone, so priced() is not called.
void ViewArrange::packagePath() {
    for (QWidget* u : std::initializer_list<QWidget*>{Label1653, Label1654, Label1655, Label1656, Label1657, Label1920, Label1667, Label1658,
                                                      Label1926, Label1928, Label1927, Label1929, ComboBox105, ComboBox106, ComboBox107,
                                                      ComboBox112, Edit406, Edit407, Edit408, Edit409, Edit410, Edit437, CheckBox441,
                                                      CheckBox449, FunBal})
        u->hide();
    CheckBox541->show();
    CheckBox542->show();
    // A new arrangement starts with both boxes clear, and this has to come before packagePricing
    // reads them; a saved one keeps its ticks.
    if (state.NewFun) {
        CheckBox541->setChecked(false);
        CheckBox542->setChecked(false);
    }
    FunArrP3->show();
    black(Label2493);
    FunArrP3->raise();
    Label883->clear();
    Label886->clear();
    pricing::Fields in{{QStringLiteral("Edit194"), Edit194->text()}};
    const pricing::Result r = pricing::packagePricing(in, ComboBox259->currentText(), CheckBox541->isChecked(), CheckBox542->isChecked());
    if (!r.ok()) {
        dialogs::current().error(QStringLiteral("Transfer Amount does not hold an amount: \"%1\"; the package total was not changed.")
                                     .arg(Edit194->text()));
    } else {
        // Only the figures the result holds are written; otherwise the field keeps what the
        // operator typed.
        if (r.writes.contains(QStringLiteral("Edit194"))) Edit194->setText(r.writes.value(QStringLiteral("Edit194")));
        if (r.writes.contains(QStringLiteral("Total"))) Total->setText(r.writes.value(QStringLiteral("Total")));
    }
    // Read straight from the package box: upgradeCoffin() would fall back to page 2's Coffin when
    // nothing is chosen here.
    const QString coffin = ComboBox189->currentText();
    fillInvoiceAndItems(state.NewFun, &coffin);
}

// Runs three ways by tenant. Qrt goes to page 3 with full pricing; Korvel6 runs the programme
// check, the package decision and the buttons; any other tenant only gets the upgrade VAT and
// stays where it is. The boxes and amount fields call it again, so what it does to the pages has
// to be repeatable: it sets a state rather than adding to one.
void ViewArrange::NextP2Click() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        const Session& s = w.session;
        if (s.tenant == Tenant::Qrt) {
            FunArrP3->show();
            black(Label2493);
            FunArrP3->raise();
            Label883->clear();
            Label886->clear();
            CheckBox541->hide();
            CheckBox542->hide();
            fillInvoiceAndItems(state.NewFun, nullptr);
            priced(true);
            return;
        }
        if (s.tenant != Tenant::Korvel6) {
            priced(false);
            return;
        }
        // A programme type typed in full is the list's entry; one the list does not hold keeps page 2.
        if (ProgTipe->currentText().size() > 1) {
            // The match is whole and case-sensitive. Selecting the entry matters because chosen()
            // goes by the index, not the text; a return here comes before any page change or
            // audit.
            const int i = ProgTipe->findText(ProgTipe->currentText(), Qt::MatchExactly | Qt::MatchCaseSensitive);
            if (i >= 0) ProgTipe->setCurrentIndex(i);
            if (!chosen(ProgTipe)) return;
        }
        const bool package = pricing::isPackageDeal(!ComboBox259->isHidden(), chosen(ComboBox259), state.NewFun, ComboBox259->currentText());
        if (package) {
            packagePath();
        } else {
            CheckBox541->hide();
            CheckBox542->hide();
            // Cleared before priced() reads the field, so a zero upgrade and an empty one are
            // priced alike.
            if (Edit406->text() == QLatin1String("0.00")) Edit406->clear();
            QLineEdit* booked = controls().get<QLineEdit>("Edit549");
            // Four or more characters in AuthNo, or three or more in Edit549, make the save button
            // depend on the right to change an authorised arrangement. Edit549 may be absent,
            // hence the null test.
            if (AuthNo->text().size() > 3 || (booked && booked->text().size() > 2)) shows::visibleUnlessRefused(SaveFunArr, s, kChangeAuthorised);
            // Both sides are compared as text, so only "12000" with "Economy" fills the field;
            // every other pair empties it, each time the step runs.
            Edit169->setText(FunValue->text() == QLatin1String("12000") && PolTipe->currentText() == QLatin1String("Economy")
                                 ? pricing::kRepatriation
                                 : QString());
            state.page2done = true;
            if (FunTipe->currentText().toUpper() == QLatin1String("CASH FUNERAL") && ComboBox35->currentText().toUpper() == QLatin1String("CREDIT"))
                Edit206->show();
            // The quote is printed before anything is saved: the button stays on offer.
            Quote->show();
            const QDateTime now = sysinfo::now();
            // Shown on Saturday and Sunday (days 6 and 7) and on weekdays from 18:00: at 17:59 the
            // hour is 17 and the test fails.
            FunauthAft->setVisible(now.date().dayOfWeek() >= 6 || now.time().hour() > 17);
            Button62->setVisible(AuthNo->text().size() > 2);
            FunArrP2->hide();
            FunArrP3->show();
            black(Label2493);
            Button384->setVisible(!AuthNo->text().isEmpty() && s.UserBranch == QLatin1String("Head Office"));
            FunArrP3->raise();
            if (AuthNo->text().isEmpty()) {
                SaveFunArr->show();
                SaveFunArr->setEnabled(true);
            }
            // Page 3 is already open at this point, so the operator can correct the amount there.
            // Until then the authorisation field is not opened, no numbers are read and no audit
            // is written.
            if (!priced(true)) return;
            shows::enabled(AuthNo, s, kAuthorise);
            const QString coffin = upgradeCoffin();
            fillInvoiceAndItems(state.NewFun, &coffin);
        }
        // Applies to package deals as well, and comes last so that it overrides what the rights
        // decided about the save button above.
        if (s.UserBranch == QLatin1String("Finance")) {
            SaveFunArr->show();
            Edit206->setEnabled(true);
        }
        audit(QStringLiteral("Funeral p2 next "));
    });
}

// priced() takes the box as its no-tent option; the whole step is run so that the totals are
// worked out anew instead of one amount being subtracted.
void ViewArrange::CheckBox441Click() { NextP2Click(); }

void ViewArrange::CheckBox449Click() { NextP2Click(); }

void ViewArrange::AmountExit() { NextP2Click(); }

