// The totals page's extras.
#include "funerals/RulesExtras.h"

#include <QtCore/QCoreApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>

#include "funerals/ArrangePanel.h"
#include "funerals/ArrangePricing.h"
#include "funerals/RulesPolicy.h"
#include "funerals/RulesVehiclesPanel.h"
#include "platform/db/Db.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/sysinfo/SysInfo.h"
#include "platform/ui/Ui.h"
#include "shared/Audit.h"
#include "shared/UserLists.h"
#include "shell/Shell.h"

namespace funerals::extras {

std::optional<QString> afterHoursNumber(const QDateTime& now) {
    const QDate d = now.date();
    const QTime t = now.time();
    if (d.dayOfWeek() < 6 && t.hour() < 18) return std::nullopt;
    return QStringLiteral("AH%1%2%3%4%5").arg(d.day()).arg(d.month()).arg(d.year()).arg(t.hour()).arg(t.minute());
}

QString sleepOut(const QString& typed) {
    QString kept;
    for (QChar c : typed.isEmpty() ? QStringLiteral("0.00") : typed)
        if (c.isDigit() || c == QLatin1Char('.')) kept += c;
    if (!kept.contains(QLatin1Char('.'))) kept += QStringLiteral(".00");
    return kept;
}

}  // namespace funerals::extras

namespace {

namespace pricing = funerals::pricing;

// The stock row of a description: the arrangement branch's own when it has
// one, else the first.
db::Result stockRow(db::Connection& db, const QString& description, const QString& branch) {
    return db.query(QStringLiteral("select StockCode, SellPrice, minsell, maxsell from stock where Description = ? "
                                   "order by Branch = ? desc, tranid limit 1"),
                    {description, branch});
}

}  // namespace

// An upgrade coffin chosen: its selling price is the upgrade amount and the
// price the page-2 coffin's checks compare with.
void ViewArrange::combobox105Change() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        if (ComboBox105->currentIndex() >= 0) {
            const db::Result r = stockRow(w.db(), ComboBox105->currentText(), FunBranch->currentText());
            if (!r.empty()) {
                const QString code = r.first().str(u"StockCode"), stored = r.first().str(u"SellPrice");
                const QString price = pricing::stockSellPrice(code, stored);
                Edit406->setText(price);
                OldCoffinam->setText(price);
                if (price.isEmpty()) dialogs::current().message(pricing::noPriceText(code, ComboBox105->currentText(), stored));
            }
        }
        ui::pump();
        Edit406->setFocus();
        NextP2Click();
    });
}

// The upgrade coffin's amount stays between the stock item's lowest and
// highest selling price, unless the operator is an upgrade-price user.
void ViewArrange::Edit406Exit() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        if (!Edit406->text().contains(QLatin1Char('.'))) Edit406->setText(Edit406->text() + QStringLiteral(".00"));
        const bool held = !userlists::nameListed(w.session.config, funerals::extras::kUpgradePriceUsers, w.session.UserName);
        if (Edit406->text().size() > 3 && held) {
            const pricing::Amount typed = pricing::read(Edit406->text());
            const db::Result r = typed.kind == pricing::Amount::Value
                                     ? stockRow(w.db(), ComboBox105->currentText(), FunBranch->currentText())
                                     : db::Result();
            if (!r.empty()) {
                // A limit that holds no amount limits nothing.
                const pricing::Amount low = pricing::read(r.first().str(u"minsell")), high = pricing::read(r.first().str(u"maxsell"));
                if (low.kind == pricing::Amount::Value && typed.cents < low.cents) Edit406->setText(pricing::rands(low.cents));
                if (high.kind == pricing::Amount::Value && typed.cents > high.cents) Edit406->setText(pricing::rands(high.cents));
            }
        }
        ui::pump();
        NextP2Click();
    });
}

void ViewArrange::Edit411Exit() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        Edit411->setText(funerals::extras::sleepOut(Edit411->text()));
        NextP2Click();
    });
}

// Either package extra, ticked or not: the package total at once (the
// transport amount given its cents when it has none).
void ViewArrange::CheckBox541Click() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        pricing::Fields in{{QStringLiteral("Edit194"), Edit194->text()}};
        const pricing::Result r = pricing::packagePricing(in, ComboBox259->currentText(), CheckBox541->isChecked(), CheckBox542->isChecked());
        if (!r.ok()) return;
        if (r.writes.contains(QStringLiteral("Edit194"))) Edit194->setText(r.writes.value(QStringLiteral("Edit194")));
        if (r.writes.contains(QStringLiteral("Total"))) Total->setText(r.writes.value(QStringLiteral("Total")));
    });
}

void ViewArrange::CheckBox542Click() { CheckBox541Click(); }

namespace funerals {

ExtrasRules::ExtrasRules(Shell& w_, ViewArrange& v_) : QObject(&v_), w(w_), v(v_) {}

void ExtrasRules::CheckBox61Click() {
    w.guard(__PRETTY_FUNCTION__, [&] { v.RichEdit5->setVisible(v.CheckBox61->isChecked()); });
}

// The number is kept in the audit trail with who made it and for which arrangement.
void ExtrasRules::FunauthAftClick() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        const auto number = extras::afterHoursNumber(sysinfo::now());
        if (!number) return;
        v.AuthNo->setText(*number);
        const QString arrangement = v.state.NewFun ? QStringLiteral("new") : QString::number(v.state.FunSel);
        audit::write(w.db(), w.session,
                     QStringLiteral("Funeral after hours auth %1 arrangement %2 %3").arg(*number, arrangement, v.FunName->text()));
    });
}

// The stock numbers of the coffin taken out: the upgrade coffin when one is
// chosen and shown, else the page-2 coffin, else the package's; each once.
void ExtrasRules::ComboBox236Enter() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        const QString text = v.ComboBox236->currentText();
        v.ComboBox236->clear();
        QString coffin;
        if (v.ComboBox105->currentIndex() >= 0 && !v.ComboBox105->isHidden() && !v.ComboBox105->currentText().isEmpty())
            coffin = v.ComboBox105->currentText();
        else if (v.ComboBox189->currentIndex() < 0)
            coffin = v.Coffin->currentText();
        else
            coffin = v.ComboBox189->currentText();
        const db::Result r = w.db().query(QStringLiteral("select itemnr from stockitem where description = ? and branch = ? and used is null "
                                                         "group by itemnr order by min(tranid)"),
                                          {coffin, v.FunBranch->currentText()});
        for (const db::Row& row : r) v.ComboBox236->addItem(row.str(u"itemnr"));
        v.ComboBox236->setCurrentIndex(v.ComboBox236->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive));
        v.ComboBox236->setEditText(text);
    });
}

void wireExtrasRules(ExtrasRules& r, ViewArrange& v) {
    ui::onClick(v.CheckBox61, [&r] { r.CheckBox61Click(); });
    ui::onClick(v.FunauthAft, [&r] { r.FunauthAftClick(); });
    onEnter(v.ComboBox236, &r, [&r] { r.ComboBox236Enter(); });
}

}  // namespace funerals
