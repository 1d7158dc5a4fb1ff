// The goods and services page's rules: the coffin's price limits, the shroud
// and flower prices and minimums, the mortuary amount, the lowering device
// and its charge, and the two commissions added to the coffin amount.
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QTimeEdit>

#include "funerals/ArrangePanel.h"
#include "funerals/ArrangePricing.h"
#include "funerals/RulesGoods.h"
#include "funerals/RulesVehiclesPanel.h"
#include "platform/db/Db.h"
#include "platform/ui/Ui.h"
#include "shared/UserLists.h"
#include "shell/Shell.h"

namespace funerals {

namespace {

namespace pricing = funerals::pricing;

// The configuration entry with the names whose coffin amount CoffinamExit leaves outside the stock
// limits.
inline const char* const kCoffinPriceUsers = "CoffinPriceUsers";

// One commission's controls and saved coffin amount.
struct Commission {
    // pay shows or hides the two method boxes; fixed has the commission typed, percent has it
    // worked out from the coffin amount.
    QCheckBox *pay, *fixed, *percent;
    QLineEdit* amount;
    // Points into the panel's state, so an amount written through it outlasts this struct, which
    // is built anew for each click.
    QString* saved;
};

Commission commission(ViewArrange* v, int n) {
    if (n == 0) return {v->CheckBox36, v->CheckBox37, v->CheckBox38, v->Edit168, &v->state.oldcoffin};
    return {v->CheckBox352, v->CheckBox354, v->CheckBox353, v->Edit353, &v->state.oldcoffin2};
}

// The administration and handling amounts kept aside while a commission
// method is ticked come back.
void putBack(ViewArrange* v) {
    // An empty label means nothing was kept aside, so the amount on the page stays.
    if (!v->Label889->text().isEmpty()) v->AdminAm->setText(v->Label889->text());
    if (!v->Label890->text().isEmpty()) v->HandAm->setText(v->Label890->text());
}

// A coffin amount saved before a commission ("0" or empty: none).
bool hasSaved(const QString* saved) { return !saved->isEmpty() && *saved != QLatin1String("0"); }

}  // namespace

// The shroud and flower minimums do not ask this, so they hold for listed users as well.
bool PageRules::priceOverride() const { return userlists::nameListed(w.session.config, kCoffinPriceUsers, w.session.UserName); }

void PageRules::wireGoods() {
    onExit(v->CoffinAm, this, [this] { CoffinamExit(); });
    onExit(v->Shroud, this, [this] { ShroudExit(); });
    onExit(v->ShroudAm, this, [this] { ShroudAmExit(); });
    ui::onChange(v->FlowerAm, [this] { FlowerAmChange(); });
    onExit(v->FlowerAm, this, [this] { FloweramExit(); });
    onExit(v->MortAm, this, [this] { MortAmExit(); });
    onEnter(v->LowerDev, this, [this] { LowerDevEnter(); });
    onExit(v->LowerDev, this, [this] { LowerDevExit(); });
    onExit(v->LowerAm, this, [this] { LowerAmExit(); });
    ui::onClick(v->CheckBox36, [this] { CheckBox36Click(); });
    ui::onClick(v->CheckBox352, [this] { CheckBox352Click(); });
    ui::onClick(v->CheckBox37, [this] { CheckBox37Click(); });
    ui::onClick(v->CheckBox354, [this] { CheckBox354Click(); });
    ui::onClick(v->CheckBox38, [this] { CheckBox38Click(); });
    ui::onClick(v->CheckBox353, [this] { CheckBox353Click(); });
    onExit(v->Edit168, this, [this] { Edit168Exit(); });
    // Both commission boxes share one handler because it totals the two together.
    onExit(v->Edit353, this, [this] { Edit168Exit(); });
}

void PageRules::CoffinamExit() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        v->CoffinAm->setText(goods::twoDecimals(v->CoffinAm->text()));
        const QString coffin = v->Coffin->currentText();
        // Coffin texts of up to three characters are not looked up, and a listed user's amount is
        // not held to the limits.
        if (coffin.size() > 3 && !priceOverride()) {
            const db::Result r = w.db().query(QStringLiteral("select minsell, maxsell from stock where Description = ? order by tranid limit 1"),
                                              {coffin});
            // With a stored minimum of 1000.00, a typed 900 is first made 900.00 and then 1000.00.
            // A coffin without a stock row keeps the amount as typed.
            if (!r.empty())
                v->CoffinAm->setText(goods::coffinWithinLimits(v->CoffinAm->text(), r.first().str(u"minsell"), r.first().str(u"maxsell")));
        }
        // Must come after the limits: Edit168Exit starts its total from OldCoffinam, so an amount
        // copied earlier would bring the unlimited figure back.
        v->OldCoffinam->setText(v->CoffinAm->text());
    });
}

void PageRules::ShroudExit() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        const QString shroud = v->Shroud->currentText();
        if (shroud.size() <= 2) return;
        const db::Result r =
            w.db().query(QStringLiteral("select StockCode, SellPrice from stock where Description = ? order by tranid limit 1"), {shroud});
        // The stock price replaces whatever ShroudAm held, each time the shroud box is left with a
        // description that stock knows.
        if (!r.empty()) v->ShroudAm->setText(pricing::stockSellPrice(r.first().str(u"StockCode"), r.first().str(u"SellPrice")));
    });
}

void PageRules::ShroudAmExit() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        // atLeast would hand an empty amount back unchanged, so leaving here only saves the query.
        if (v->ShroudAm->text().isEmpty()) return;
        const db::Result r = w.db().query(QStringLiteral("select minsell from stock where Description = ? order by tranid limit 1"),
                                          {v->Shroud->currentText()});
        if (!r.empty()) v->ShroudAm->setText(goods::atLeast(v->ShroudAm->text(), r.first().str(u"minsell")));
    });
}

void PageRules::FlowerAmChange() {
    // The setText below changes FlowerAm and so can call this method again; the flag ends that
    // inner call at once.
    if (flowerBusy_) return;
    flowerBusy_ = true;
    // Clears the flag however the method ends, an exception included. A flag left set would make
    // later changes do nothing.
    struct Release { bool& b; ~Release() { b = false; } } release{flowerBusy_};
    w.guard(__PRETTY_FUNCTION__, [&] {
        const QString flower = v->Flower->currentText();
        if (flower.size() <= 2) return;
        const db::Result r =
            w.db().query(QStringLiteral("select StockCode, SellPrice from stock where StockCode = ? order by tranid limit 1"), {flower});
        if (r.empty()) return;
        const QString price = pricing::stockSellPrice(r.first().str(u"StockCode"), r.first().str(u"SellPrice"));
        if (v->FlowerAm->text() != price) v->FlowerAm->setText(price);
    });
}

void PageRules::FloweramExit() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        const QString flower = v->Flower->currentText();
        if (flower.size() <= 3) return;
        const db::Result r = w.db().query(QStringLiteral("select minsell from stock where Description = ? order by tranid limit 1"), {flower});
        if (!r.empty()) v->FlowerAm->setText(goods::atLeast(v->FlowerAm->text(), r.first().str(u"minsell")));
    });
}

void PageRules::MortAmExit() {
    w.guard(__PRETTY_FUNCTION__, [&] { v->MortAm->setText(goods::mortAmount(v->MortAm->text())); });
}

void PageRules::LowerDevEnter() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        // The device list is filled on entry for a new arrangement; a saved one keeps the list it
        // has.
        if (!v->state.NewFun) return;
        PleaseWait wait(w);
        fillDevices(devicesBranch(true));
    });
}

void PageRules::LowerDevExit() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        const QString b = w.session.UserBranch;
        // Users of these two branches get no default lowering charge.
        if (b == QLatin1String("Head Office") || b == QLatin1String("Workshop")) return;
        const QString charge = v->LowerAm->text();
        // The default goes in for an empty charge or the exact text "0", and only with a device
        // named; "0.00" and other amounts stay.
        if ((charge.isEmpty() || charge == QLatin1String("0")) && !v->LowerDev->currentText().isEmpty())
            v->LowerAm->setText(QStringLiteral("600"));
    });
}

void PageRules::LowerAmExit() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        if (!goods::zeroCharge(v->LowerAm->text())) return;
        v->LowerDev->setCurrentIndex(-1);
        // A typed device that is not in the list already has index -1, so the line above changes
        // nothing and the text must be cleared here. Left in place, it would let LowerDevExit put
        // 600 back for an empty or "0" charge.
        v->LowerDev->setEditText(QString());
    });
}

// --- commissions ---

void PageRules::enablePay(int n) {
    const Commission c = commission(v, n);
    // The pay box is locked while a method is ticked, so the method has to be unticked first,
    // which is the step that puts the saved coffin amount back.
    c.pay->setEnabled(!c.fixed->isChecked() && !c.percent->isChecked());
}

void PageRules::payClick(int n) {
    const Commission c = commission(v, n);
    // For the first commission the coffin text is touched only in a new arrangement; for the
    // second it is completed in either case.
    if (n == 1 || v->state.NewFun) v->CoffinAm->setText(goods::twoDecimals(v->CoffinAm->text()));
    c.fixed->setChecked(false);
    c.percent->setChecked(false);
    const bool on = c.pay->isChecked();
    for (QWidget* m : {static_cast<QWidget*>(c.fixed), static_cast<QWidget*>(c.percent)}) m->setVisible(on);
    // The second commission's pay box comes and goes with the first one's tick.
    if (n == 0) v->CheckBox352->setVisible(on);
}

void PageRules::fixedClick(int n) {
    const Commission c = commission(v, n);
    // This path ends before any amount is put back, and the pay box stays enabled or disabled as
    // it was.
    if (n == 0 && !v->state.NewFun) {
        // A saved arrangement: the fixed amount is typed afresh.
        c.amount->clear();
        c.amount->show();
        return;
    }
    const bool on = c.fixed->isChecked();
    // Without the hasSaved test, an arrangement with nothing saved would have its coffin amount
    // overwritten by "0" or an empty text.
    if (!on && hasSaved(c.saved)) v->CoffinAm->setText(*c.saved);
    if (!on) putBack(v);
    if (on) {
        // Changing over from the percentage undoes it first: 1000.00 that had become 1100.00 goes
        // back to 1000.00, so the fixed commission does not come on top of the share.
        if (c.percent->isChecked()) {
            c.percent->setChecked(false);
            putBack(v);
            if (hasSaved(c.saved)) v->CoffinAm->setText(*c.saved);
        }
        // Emptied so that the percentage's share is not taken for a fixed amount. What is typed
        // here joins the coffin amount in Edit168Exit.
        c.amount->clear();
        c.amount->show();
    }
    if (!on && !c.percent->isChecked()) c.amount->hide();
    enablePay(n);
}

void PageRules::percentClick(int n) {
    const Commission c = commission(v, n);
    const bool on = c.percent->isChecked();
    // Unticked: the coffin amount from before the percentage comes back (for
    // the second commission too, so no commission stays in the amount).
    if (!on && !c.fixed->isChecked() && hasSaved(c.saved)) v->CoffinAm->setText(*c.saved);
    if (!on) putBack(v);
    if (on) {
        if (c.fixed->isChecked()) {
            c.fixed->setChecked(false);
            putBack(v);
        }
        // Read after putBack, so that on a change from the fixed method the labels take the
        // amounts just put back.
        v->Label889->setText(v->AdminAm->text());
        v->Label890->setText(v->HandAm->text());
        c.amount->clear();
        c.amount->show();
        // With no coffin amount there is nothing to take a share of: the commission stays empty
        // and the saved amount is not replaced.
        if (!v->CoffinAm->text().isEmpty()) {
            *c.saved = v->CoffinAm->text();
            // For "1500.00" the coffin is 150000 cents and the share 15000, so the commission
            // reads 150.00 and the coffin amount 1650.00. The old text was saved just above,
            // before the last line here replaces it.
            const goods::Cents coffin = goods::cents(v->CoffinAm->text()).value_or(0);
            const goods::Cents share = goods::percentCommission(coffin);
            c.amount->setText(goods::text(share));
            v->CoffinAm->setText(goods::text(coffin + share));
        }
    }
    // The amount box stays while either method is ticked, since both use it.
    if (!on && !c.fixed->isChecked()) c.amount->hide();
    enablePay(n);
}

void PageRules::CheckBox36Click() {
    w.guard(__PRETTY_FUNCTION__, [&] { payClick(0); });
}
void PageRules::CheckBox352Click() {
    w.guard(__PRETTY_FUNCTION__, [&] { payClick(1); });
}
void PageRules::CheckBox37Click() {
    w.guard(__PRETTY_FUNCTION__, [&] { fixedClick(0); });
}
void PageRules::CheckBox354Click() {
    w.guard(__PRETTY_FUNCTION__, [&] { fixedClick(1); });
}
void PageRules::CheckBox38Click() {
    w.guard(__PRETTY_FUNCTION__, [&] { percentClick(0); });
}
void PageRules::CheckBox353Click() {
    w.guard(__PRETTY_FUNCTION__, [&] { percentClick(1); });
}

void PageRules::Edit168Exit() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        // Kept for putBack, which returns these two amounts when a commission method is unticked.
        v->Label889->setText(v->AdminAm->text());
        v->Label890->setText(v->HandAm->text());
        // An empty commission stays empty (no commission), rather than ".00".
        for (QLineEdit* e : {v->Edit168, v->Edit353})
            if (!e->text().isEmpty()) e->setText(goods::twoDecimals(e->text()));
        // This is the amount that unticking the first commission's method puts back.
        v->state.oldcoffin = v->OldCoffinam->text();
        // The total starts from OldCoffinam and not from CoffinAm, so leaving a commission box
        // twice does not add it twice: 1500.00 with 200.00 and an empty second box gives 1700.00
        // both times.
        v->CoffinAm->setText(goods::sum({v->OldCoffinam->text(), v->Edit168->text(), v->Edit353->text()}));
    });
}

}  // namespace funerals
