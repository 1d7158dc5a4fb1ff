// Page 1's price rules on the wizard's widgets, and the coffin's price on
// page 2.
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>

#include "funerals/ArrangePanel.h"
#include "funerals/ArrangePricing.h"
#include "funerals/FuneralRecord.h"
#include "funerals/RulesPolicy.h"
#include "platform/db/Db.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/ui/Ui.h"
#include "shell/Shell.h"

namespace funerals {

// Both signals are raised by the operator's own picking or typing, so a rule that sets a list from
// code, as write() does, does not start itself again. The callable is shared because two
// connections need it. A list without a line edit gets only the first connection.
void onUserChange(QComboBox* c, std::function<void()> fn) {
    auto shared = std::make_shared<std::function<void()>>(std::move(fn));
    QObject::connect(c, &QComboBox::activated, c, [shared](int) { (*shared)(); });
    if (QLineEdit* e = c->lineEdit()) QObject::connect(e, &QLineEdit::textEdited, c, [shared](const QString&) { (*shared)(); });
}

// The index alone is not enough: in an editable list it can stay on the old entry while the
// operator types over its text. The entry's text must equal the field's exactly, capitals
// included.
bool itemChosen(const QComboBox* c) { return c->currentIndex() >= 0 && c->itemText(c->currentIndex()) == c->currentText(); }

namespace {

QString upper(const QComboBox* c) { return c->currentText().toUpper(); }

}  // namespace

PolicyRules::PolicyRules(Shell& w_, ViewArrange& v_) : QObject(&v_), w(w_), v(v_) {}

// While this object lives, payMethod answers for this number without a query. A betmet of none is
// also a known answer: the member has no policy row. Only one answer is held, so a second object
// replaces it, and whichever is destroyed first clears it.
PolicyRules::KnownPayMethod::KnownPayMethod(PolicyRules& rules, const QString& lidno, std::optional<QString> betmet) : r(rules) {
    r.known_.emplace(lidno, std::move(betmet));
}

PolicyRules::KnownPayMethod::~KnownPayMethod() { r.known_.reset(); }

// The payment method of the member's first policy row; none without a row.
std::optional<QString> PolicyRules::payMethod(const QString& lidno) {
    // Only the same number may use the held answer; any other is looked up as usual.
    if (known_ && known_->first == lidno) return known_->second;
    const db::Result r = w.db().query(QStringLiteral("select betmet from lededata where lidno = ? order by tranid limit 1"), {lidno});
    if (r.empty()) return std::nullopt;
    return r.first().str(u"betmet");
}

QString PolicyRules::policyFuneral() const { return w.session.installName + QStringLiteral(" Policy"); }

// Puts text in a line edit or a list found by its field name. An unknown name, or a widget of
// another kind, is passed over silently.
void PolicyRules::write(const char* field, const QString& text) {
    QWidget* target = v.controls().find(field);
    if (auto* e = qobject_cast<QLineEdit*>(target)) e->setText(text);
    else if (auto* c = qobject_cast<QComboBox*>(target)) {
        // The chosen entry goes first: dropping the index also empties the edit text, so the other
        // order would lose what is written.
        c->setCurrentIndex(-1);
        c->setEditText(text);
    }
}

// Prices the policy afresh from the policy type, the ticked sizes and the member's payment method.
// It serves both a change of the type and, through sizeClick, a newly ticked size.
void PolicyRules::PolTipeChange() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        // Emptied before the check on the number, so a member number of fewer than two characters
        // leaves blanks and not the prices of the former choice.
        for (const char* f : policy::kEmptied) write(f, QString());
        if (v.FunLidno->text().size() < 2) return;
        // The field is rewritten first, so that the lookup below uses the same number the operator
        // sees.
        v.FunLidno->setText(policy::memberNumber(v.FunLidno->text()));
        // A number that matches no member pays as anybody but a pensioner.
        const bool pensioner = policy::pensioner(payMethod(v.FunLidno->text()).value_or(QStringLiteral("0")));
        // Sizes are joined as bits: no box gives 0, and several ticked boxes would all reach the
        // price tables.
        int ticked = 0;
        const std::pair<QCheckBox*, int> boxes[] = {{v.CheckBox39, policy::StillBorn}, {v.CheckBox5, policy::Upto5},
                                                    {v.CheckBox4, policy::Upto13},     {v.CheckBox3, policy::Upto21},
                                                    {v.CheckBox2, policy::Adult},      {v.CheckBox1, policy::OverSize}};
        for (const auto& [box, size] : boxes)
            if (box->isChecked()) ticked |= size;
        const policy::Priced p = policy::prices(policy::tablesFor(w.session.tenant), v.PolTipe->currentText(), ticked, pensioner);
        for (const auto& [field, text] : p.writes) write(field.toLatin1().constData(), text);
        if (p.hidesRepatriation) {
            v.Label887->hide();
            v.Edit169->hide();
        }
    });
}

// A box ticked unticks the other sizes and prices again; unticking keeps the prices.
void PolicyRules::sizeClick(QCheckBox* box) {
    w.guard(__PRETTY_FUNCTION__, [&] {
        // This also keeps the unticking below quiet: a rule started by a box that has just been
        // unticked stops here and prices nothing.
        if (!box->isChecked()) return;
        for (QCheckBox* other : {v.CheckBox1, v.CheckBox2, v.CheckBox3, v.CheckBox4, v.CheckBox5, v.CheckBox39})
            if (other != box) other->setChecked(false);
        PolTipeChange();
    });
}

void PolicyRules::CheckBox1Click() { sizeClick(v.CheckBox1); }
void PolicyRules::CheckBox2Click() { sizeClick(v.CheckBox2); }
void PolicyRules::CheckBox3Click() { sizeClick(v.CheckBox3); }
void PolicyRules::CheckBox4Click() { sizeClick(v.CheckBox4); }
void PolicyRules::CheckBox5Click() { sizeClick(v.CheckBox5); }
void PolicyRules::CheckBox39Click() { sizeClick(v.CheckBox39); }

// Looks up the benefit for the policy type and the ComboBox33 entry. It needs the installation's
// policy funeral, a listed entry in both lists and a member number of eight characters, counted
// after memberNumber has rewritten it; otherwise FunValue is emptied.
void PolicyRules::combobox33Change() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        v.FunLidno->setText(policy::memberNumber(v.FunLidno->text()));
        const bool priced = upper(v.FunTipe) == w.session.installName + QStringLiteral(" POLICY") && itemChosen(v.PolTipe) &&
                            itemChosen(v.ComboBox33) && v.FunLidno->text().size() == 8;
        if (!priced) {
            v.FunValue->clear();
            return;
        }
        const bool pensioner = policy::pensioner(payMethod(v.FunLidno->text()).value_or(QStringLiteral("1")));
        if (const auto value = policy::benefit(policy::tablesFor(w.session.tenant), upper(v.PolTipe), upper(v.ComboBox33), pensioner))
            v.FunValue->setText(*value);
    });
}

// Any choice but cremation, in whatever capitals, empties the eight fee fields. ComboBox35 depends
// on the funeral type and not on this list, by the same test as in FunTipeChange.
void PolicyRules::combobox34Change() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        if (upper(v.ComboBox34) != QLatin1String("CREMATION"))
            for (QLineEdit* fee : {v.Edit197, v.Edit198, v.Edit199, v.Edit200, v.Edit201, v.Edit202, v.Edit203, v.Edit204}) fee->clear();
        v.ComboBox35->setVisible(upper(v.FunTipe) == QLatin1String("CASH FUNERAL"));
    });
}

void PolicyRules::FunTipeChange() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        const bool cash = upper(v.FunTipe) == QLatin1String("CASH FUNERAL");
        for (QWidget* c : std::initializer_list<QWidget*>{v.ComboBox35, v.Label2617, v.ComboBox259, v.Label2618, v.Edit755}) c->setVisible(cash);
        // Each change of funeral type drops the package deal, even a change to cash. Edit191Exit
        // on the travel page compares with this very text, so the two must stay alike.
        v.ComboBox259->setCurrentIndex(-1);
        v.ComboBox259->setEditText(QStringLiteral("Not a package deal"));
        v.Edit755->clear();
    });
}

// Looks for the coffin's price in the policy tables first, then in the stock. Other tenants leave
// before anything is touched, so the goods recheck does not run for them either.
void PolicyRules::CoffinChange() {
    if (w.session.tenant != Tenant::Korvel6) return;
    w.guard(__PRETTY_FUNCTION__, [&] {
        const QString coffin = v.Coffin->currentText();
        if (const auto amount = policy::coffinPrice(policy::tablesFor(w.session.tenant), v.PolTipe->currentText(), coffin)) {
            v.CoffinAm->setText(*amount);
        } else if (itemChosen(v.Coffin)) {
            // Where several stock rows share a description, the one with the lowest tranid gives
            // the price.
            const db::Result r =
                w.db().query(QStringLiteral("select StockCode, SellPrice from stock where Description = ? order by tranid limit 1"), {coffin});
            if (!r.empty()) {
                const QString code = r.first().str(u"StockCode"), stored = r.first().str(u"SellPrice");
                const QString price = funerals::pricing::stockSellPrice(code, stored);
                // An empty price is written too: it clears all three fields before the message
                // tells the operator why.
                for (QLineEdit* e : {v.CoffinAm, v.OldCoffinam, v.oldcoffinam2}) e->setText(price);
                if (price.isEmpty()) dialogs::current().message(funerals::pricing::noPriceText(code, coffin, stored));
            }
        }
        // A description the list does not offer stays only on a policy funeral.
        if (coffin.size() >= 3 && !itemChosen(v.Coffin) && v.FunTipe->currentText() != policyFuneral()) {
            // The rule runs while the operator types, so one or two characters are left standing;
            // the check begins at the third.
            v.Coffin->setCurrentIndex(-1);
            v.Coffin->setEditText(QString());
        }
        ui::pump();
        // Last, so that the recheck sees the coffin and amount as this rule leaves them. The hook
        // is optional and is skipped when unset.
        if (MortAmExit) MortAmExit();
    });
}

// To be called once for a pair of rules and view: a second call would connect the lists again and
// run their rules twice for one change.
void wirePolicyRules(PolicyRules& r, ViewArrange& v) {
    onUserChange(v.PolTipe, [&r] { r.PolTipeChange(); });
    ui::onClick(v.CheckBox1, [&r] { r.CheckBox1Click(); });
    ui::onClick(v.CheckBox2, [&r] { r.CheckBox2Click(); });
    ui::onClick(v.CheckBox3, [&r] { r.CheckBox3Click(); });
    ui::onClick(v.CheckBox4, [&r] { r.CheckBox4Click(); });
    ui::onClick(v.CheckBox5, [&r] { r.CheckBox5Click(); });
    ui::onClick(v.CheckBox39, [&r] { r.CheckBox39Click(); });
    onUserChange(v.ComboBox33, [&r] { r.combobox33Change(); });
    onUserChange(v.ComboBox34, [&r] { r.combobox34Change(); });
    onUserChange(v.FunTipe, [&r] { r.FunTipeChange(); });
    onUserChange(v.Coffin, [&r] { r.CoffinChange(); });
}

}  // namespace funerals
