// The special-order coffin: the save (no widgets) and Panel34's handlers.
#include "funerals/SpecialOrder.h"

#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <stdexcept>

#include "funerals/ArrangePanel.h"
#include "funerals/ArrangePricing.h"
#include "funerals/Register.h"
#include "platform/db/Db.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/ui/Ui.h"
#include "shared/Session.h"
#include "shell/Shell.h"
#include "stock/Api.h"

namespace funerals::specialorder {

namespace pricing = funerals::pricing;

// Both missing() and create() use this test, so what the form accepts the save accepts too. An
// amount of 450000 cents passes, while 450050 leaves a remainder of 50 and gives none, as do zero,
// negative and unreadable amounts.
std::optional<qint64> priceCents(const QString& price) {
    const pricing::Amount a = pricing::read(price);
    // A coffin's selling price is stored in whole rands.
    if (a.kind != pricing::Amount::Value || a.cents <= 0 || a.cents % 100 != 0) return std::nullopt;
    return a.cents;
}

// Gathers every gap into one sentence, so the operator can fix them together. The price gets one
// complaint at most: "99" is refused for its length before its value is read, while "450" goes on
// to the whole-rand test.
QString missing(const QString& name, const QString& price, const QString& branch) {
    QStringList what;
    if (name.size() < 6) what << QStringLiteral("a coffin name of 6 characters or more");
    if (price.size() < 3) what << QStringLiteral("a selling price of 3 characters or more");
    else if (!priceCents(price)) what << QStringLiteral("a selling price in whole rands, such as 4500");
    if (branch.size() < 5) what << QStringLiteral("a branch");
    if (what.isEmpty()) return {};
    return QStringLiteral("Nothing was created: type ") + what.join(QStringLiteral(", ")) + QLatin1Char('.');
}

qlonglong create(db::Connection& c, const Session& s, StockApi& stock, const QString& branch, const QString& price) {
    // The counter is taken in this transaction: a failed insert gives its number back.
    const auto cents = priceCents(price);
    // Stops before the transaction opens, so a caller that skipped missing() takes no number from
    // the counter.
    if (!cents) throw std::invalid_argument("special order: no price in whole rands");
    const QString code = db::inSave(c, [&] { return stock.addSpecialOrder(c, s, branch, *cents); });
    // The number is what follows the first four characters of the stock code; toLongLong gives 0
    // if that rest is not a number.
    return code.mid(4).toLongLong();
}

}  // namespace funerals::specialorder

namespace {

// A refusal reads red, the number created does not.
void say(QLabel* l, const QString& text, bool refused) {
    // The label is reused, so the default palette has to be put back or a success after a refusal
    // would still read red.
    if (refused) ui::setRed(l);
    else l->setPalette(QPalette());
    l->setText(text);
}

// Asked on opening the panel and again on creating, so the save does not depend on how the panel
// came to be shown.
bool mayCreate(const Session& s) {
    return s.UserBranch == QLatin1String("Head Office") || s.UserBranch == QLatin1String("Finance");
}

}  // namespace

void FunRegister::Button389Click() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        if (!mayCreate(w.session)) {
            dialogs::current().error(QStringLiteral("Only Head Office and Finance create special-order coffins."));
            return;
        }
        // Clears the last order's entries and message. The branch list can hold typed text as well
        // as a chosen item, so both are reset.
        Edit595->clear();
        Edit596->clear();
        ComboBox168->setCurrentIndex(-1);
        ComboBox168->setEditText(QString());
        Label2086->clear();
        v.Panel34->show();
        v.Panel34->raise();
    });
}

// Checks the right, the entries and the stock service in that order before the hold is consulted,
// so a refused press leaves the hold as it was.
void FunRegister::Button390Click() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        namespace so = funerals::specialorder;
        if (!mayCreate(w.session)) {
            dialogs::current().error(QStringLiteral("Only Head Office and Finance create special-order coffins."));
            return;
        }
        const QString branch = ComboBox168->currentText(), price = Edit596->text();
        const QString refusal = so::missing(Edit595->text(), price, branch);
        if (!refusal.isEmpty()) {
            say(Label2086, refusal, true);
            return;
        }
        StockApi* stock = w.get<StockApi>();
        if (!stock) {
            say(Label2086, QStringLiteral("The stock records are not installed: nothing was created."), true);
            return;
        }
        // The hold sees the same three entries on each press and settles what became of an earlier
        // save whose outcome was unclear. Only Save goes on to create; the other answers end the
        // press, which keeps one order from being created twice.
        switch (orderHold_.before(w.db(), {Edit595->text(), price, branch})) {
        case SaveHold::Next::Kept: return;
        case SaveHold::Next::Save: break;
        case SaveHold::Next::StillUnknown: return;
        case SaveHold::Next::WasSaved:
            // Created: the next press makes another only when asked for.
            say(Label2086, QStringLiteral("The special-order coffin was created."), false);
            return;
        }
        qlonglong n = 0;
        try {
            n = so::create(w.db(), w.session, *stock, branch, price);
        } catch (const db::Error& e) {
            // The failure is handed to the hold first, because held() then decides the wording:
            // either the row may exist, or nothing was created.
            orderHold_.failed(e, QStringLiteral("The special-order coffin at %1 for R%2").arg(branch, price));
            say(Label2086, orderHold_.held() ? QStringLiteral("It may have been created: the next press looks it up first.") : QStringLiteral("Nothing was created."), true);
            return;
        }
        say(Label2086, QStringLiteral("Special order %1 created.").arg(n), false);
        // The save succeeded although its answer was lost on the way, so the operator gets a
        // separate message with the order number.
        if (w.db().savedAfterLostAnswer()) dialogs::current().message(db::savedAfterLostAnswer(QStringLiteral("Special order %1").arg(n)));
    });
}

void FunRegister::Button391Click() {
    w.guard(__PRETTY_FUNCTION__, [&] { v.Panel34->hide(); });
}
