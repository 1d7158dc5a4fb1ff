// The authorisation cancel: the save (no widgets) and Panel20's handlers.
#include "funerals/AuthCancel.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>

#include "funerals/ArrangePanel.h"
#include "funerals/Register.h"
#include "platform/db/Db.h"
#include "platform/db/NotEditors.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/ui/Ui.h"
#include "shared/Audit.h"
#include "shared/Session.h"
#include "shell/Shell.h"
#include "stock/Api.h"

namespace funerals::authcancel {

namespace {

// Carries a refusal out of the save: it is thrown rather than returned so that inSave does not end
// the normal way, and cancel() turns it back into an outcome. A db::Error is not caught there and
// reaches the caller.
struct Refused {
    Outcome o;
};

// The goods the authorisation took out, as the save chose them from the
// pages that this row holds.
std::vector<stock::Line> goods(const db::Row& r, const QString& policyFuneral, QStringList* names) {
    const QString branch = r.str(u"Branch");
    const QString reason = QStringLiteral("Funeral cancelled : ") + r.str(u"DecName") + QLatin1Char(' ') + r.str(u"LidNo");
    std::vector<stock::Line> out;
    // Adds one line and its display name together, so both lists stay in step and a position in
    // one fits the other. The reference returned points into the vector: it is valid only until
    // the next add.
    auto add = [&](stock::By by, const QString& key, int quantity, const QString& shown) -> stock::Line& {
        stock::Line l;
        l.by = by;
        l.key = key;
        l.branch = branch;
        l.change = quantity;
        l.journal = stock::Journal{};
        l.journal->amount = QString::number(quantity);
        l.journal->reason = reason;
        out.push_back(l);
        *names << shown;
        return out.back();
    };
    // Which coffin goes back: the upgrade counts only on a policy funeral and with six or more
    // characters, then the actual coffin with five or more, then page 2's. An upgrade of four
    // characters beside an actual coffin of seven gives the actual one.
    const QString upgrade = r.str(u"cofupname"), actual = r.str(u"actcof"), page2 = r.str(u"Coffin");
    QString coffin = page2;
    if (r.str(u"FunType") == policyFuneral && upgrade.size() >= 6) coffin = upgrade;
    else if (actual.size() >= 5) coffin = actual;
    if (!coffin.isEmpty()) {
        stock::Line& l = add(stock::By::Description, coffin, 1, coffin);
        // The special-order coffin the authorisation used is offered in the coffin lists again.
        if (coffin.startsWith(QLatin1String("Spe"))) l.canuse = QString();
    }
    const QString programmes = r.str(u"ProgType"), quantity = r.str(u"ProgAmount").trimmed();
    bool whole = false;
    // Only a whole number other than zero goes back: "50" returns 50, while "50.5", an empty text
    // and "0" return nothing.
    const int n = quantity.toInt(&whole);
    if (!programmes.isEmpty() && whole && n != 0) add(stock::By::Description, programmes, n, programmes);
    // Either column holding any text means one cross, whatever the amount. The cross is found by
    // its stock code, the other goods by description.
    if (!r.str(u"CrossCost").isEmpty() || !r.str(u"crosspam").isEmpty()) add(stock::By::Code, QStringLiteral("W20079"), 1, QStringLiteral("Wooden Cross"));
    for (const char* col : {"FlowerDesc", "Shroud"}) {
        const QString d = r.str(QString::fromLatin1(col));
        if (!d.isEmpty()) add(stock::By::Description, d, 1, d);
    }
    if (!r.str(u"Blanket").isEmpty()) add(stock::By::Description, QStringLiteral("BLANKETS"), 1, QStringLiteral("BLANKETS"));
    return out;
}

}  // namespace

Outcome cancel(db::Connection& c, const Session& s, StockApi& stock, qlonglong tranid, const QString& reason, const QString& policyFuneral) {
    try {
        return db::inSave(c, [&] {
            Outcome o;
            // The row is locked until the save ends, so a second workstation waits here and then
            // sees the first one's cancel.
            const db::Result found = c.query(QStringLiteral("select Branch, DecName, LidNo, FunType, Coffin, actcof, cofupname, cofitem, "
                                                            "ProgType, ProgAmount, FlowerDesc, Shroud, Blanket, CrossCost, crosspam, authno, "
                                                            "authcan, authcanwho, authcanwhen, stockdone from funeral where tranid = ? for update"),
                                             {tranid});
            if (found.empty()) throw Refused{o};
            const db::Row& r = found.first();
            if (r.str(u"authcan") == QLatin1String("Y")) {
                o.result = Result::AlreadyCancelled;
                o.who = r.str(u"authcanwho");
                o.when = r.dateTime(u"authcanwhen");
                throw Refused{o};
            }
            if (r.str(u"authno").isEmpty()) {
                o.result = Result::NotAuthorised;
                throw Refused{o};
            }
            // Remembered from the row as it was read: the update below clears stockdone on file.
            const bool posted = r.str(u"stockdone") == QLatin1String("Y");
            // Once only, whatever another workstation did meanwhile; the
            // serial coffin the authorisation used is in stock again.
            const db::NotAnEditor step(db::noteditor::StatusStep);
            // The first placeholder switches the join: 1 lets it find the serial coffin this
            // funeral took, 0 matches no stock row. Being a left join, it cancels the
            // authorisation in either case. The stock row must still carry this deceased's name in
            // its used column, so an item since taken under another name is not freed.
            const quint64 n = c.exec(
                QStringLiteral("update funeral f left join stockitem i on ? and i.branch = f.Branch and i.itemnr = f.cofitem "
                               "and i.used = concat('funeral : ', f.DecName) "
                               "set f.authcan = 'Y', f.authcanwho = ?, f.authcanwhen = current_timestamp, f.authcanres = ?, f.stockdone = null, "
                               "i.used = null where f.tranid = ? and coalesce(f.authcan, '') <> 'Y' and coalesce(f.authno, '') <> ''"),
                {posted ? 1 : 0, s.UserName, reason, tranid});
            // The statement repeats both tests, and no row changed is treated as cancelled by
            // someone else. No name is set, so text() picks the wording without one.
            if (n == 0) {
                o.result = Result::AlreadyCancelled;
                throw Refused{o};
            }
            // An authorisation whose goods were not posted took nothing out, so nothing is put
            // back.
            if (posted) {
                QStringList names;
                const std::vector<stock::Line> lines = goods(r, policyFuneral, &names);
                if (!lines.empty()) {
                    const std::vector<stock::Posted> done = stock.post(c, s, lines);
                    // The answers are matched to the names by position; the second bound keeps the
                    // index inside names.
                    for (size_t i = 0; i < done.size() && i < lines.size(); ++i) {
                        const QString& name = names[qsizetype(i)];
                        if (name.isEmpty()) continue;
                        (done[i].found ? o.returned : o.notFound) << name;
                    }
                }
            }
            audit::write(c, s, QStringLiteral("Funeral auth cancelled ") + QString::number(tranid));
            o.result = Result::Done;
            o.who = s.UserName;
            // The workstation's clock, while the row holds the database's; the two can differ
            // slightly.
            o.when = QDateTime::currentDateTime();
            return o;
        });
    } catch (const Refused& r) {
        return r.o;
    }
}

// Returns an empty text for a cancel whose goods were all found; the caller then shows no message
// from here.
QString text(const Outcome& o) {
    switch (o.result) {
    case Result::Done:
        return o.notFound.isEmpty() ? QString()
                                    : QStringLiteral("The authorisation is cancelled. Not in stock at the arrangement's branch, so not put back: %1.")
                                          .arg(o.notFound.join(QStringLiteral(", ")));
    case Result::Gone:
        return QStringLiteral("This arrangement is no longer on file: nothing was cancelled.");
    case Result::NotAuthorised:
        return QStringLiteral("This arrangement has no authorisation number on file: there is nothing to cancel.");
    case Result::AlreadyCancelled:
        return o.who.isEmpty() ? QStringLiteral("This authorisation was cancelled meanwhile: nothing was changed.")
                               : QStringLiteral("This authorisation was already cancelled by %1 on %2: nothing was changed.")
                                     .arg(o.who, ui::shortDate(o.when.date()) + QLatin1Char(' ') + o.when.time().toString(QStringLiteral("HH:mm")));
    }
    return {};
}

}  // namespace funerals::authcancel

namespace {

bool headOffice(const Session& s) { return s.UserBranch == QLatin1String("Head Office"); }

}  // namespace

void FunRegister::Button384Click() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        if (!headOffice(w.session)) {
            dialogs::current().error(QStringLiteral("Only Head Office cancels an authorisation."));
            return;
        }
        v.Panel20->show();
        v.Panel20->raise();
    });
}

// Settles an earlier cancel whose result is still open, then runs the new one and shows who
// cancelled and when. The checks come first, so a refused click reaches neither the stock nor the
// row.
void FunRegister::Button386Click() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        namespace ac = funerals::authcancel;
        // A filled label means the panel already shows who cancelled, so the button only closes
        // it.
        if (!v.Label2065->text().isEmpty()) {
            v.Panel20->hide();
            return;
        }
        if (!headOffice(w.session)) {
            dialogs::current().error(QStringLiteral("Only Head Office cancels an authorisation."));
            return;
        }
        // FunSel keeps the last loaded row even when a new arrangement is opened, so NewFun has to
        // be tested too; the comparison with opened ties the row to the one the register opened.
        if (v.state.NewFun || v.state.FunSel == 0 || v.state.FunSel != opened) {
            dialogs::current().error(QStringLiteral("Only a saved arrangement opened from the register can have its authorisation cancelled."));
            return;
        }
        StockApi* stock = w.get<StockApi>();
        if (!stock) {
            dialogs::current().error(QStringLiteral("The stock records are not installed: the authorisation was not cancelled."));
            return;
        }
        switch (cancelHold_.before(w.db(), ui::entries(v.Panel20))) {
        case SaveHold::Next::Kept: return;
        case SaveHold::Next::Save: break;
        case SaveHold::Next::StillUnknown: return;
        case SaveHold::Next::WasSaved:
            // Found on file: the panel shows who cancelled, as after the save.
            if (cancelHeld_ == v.state.FunSel)
                w.afterSave(QStringLiteral("The authorisation cancel is saved, but the arrangement was not read again"), [&] {
                    // Read from the row, since the held attempt never got its outcome back. This
                    // is done only for the arrangement that was held: with another one on the
                    // pages the label would show the wrong cancel.
                    const db::Result r = w.db().query(QStringLiteral("select authcanwho, authcanwhen from funeral where tranid = ?"), {cancelHeld_});
                    if (!r.empty())
                        v.Label2065->setText(r.first().str(u"authcanwho") + QLatin1Char(' ') + ui::shortDate(r.first().dateTime(u"authcanwhen").date()) +
                                             QLatin1Char(' ') + r.first().dateTime(u"authcanwhen").time().toString(QStringLiteral("HH:mm:ss")));
                    v.Panel20->hide();
                });
            return;
        }
        ac::Outcome o;
        try {
            // The name built here is compared with the row's FunType: an installName of "HVX"
            // gives "HVX Policy".
            o = ac::cancel(w.db(), w.session, *stock, v.state.FunSel, v.Memo16->toPlainText(), w.session.installName + QStringLiteral(" Policy"));
        } catch (const db::Error& e) {
            cancelHold_.failed(e, QStringLiteral("The authorisation cancel of arrangement %1").arg(v.state.FunSel));
            // The held arrangement is remembered because the operator may load another one before
            // pressing the button again.
            if (cancelHold_.held()) cancelHeld_ = v.state.FunSel;
            return;
        }
        // Both results mean the authorisation is cancelled, so the panel closes; the label is
        // filled only when a name is known.
        if (o.result == ac::Result::Done || o.result == ac::Result::AlreadyCancelled) {
            if (!o.who.isEmpty())
                v.Label2065->setText(o.who + QLatin1Char(' ') + ui::shortDate(o.when.date()) + QLatin1Char(' ') +
                                     o.when.time().toString(QStringLiteral("HH:mm:ss")));
            v.Panel20->hide();
        }
        const QString said = ac::text(o);
        if (!said.isEmpty()) {
            if (o.result == ac::Result::Done) dialogs::current().message(said);
            else dialogs::current().error(said);
        }
        if (o.result == ac::Result::Done && w.db().savedAfterLostAnswer())
            dialogs::current().message(db::savedAfterLostAnswer(QStringLiteral("The authorisation cancel of arrangement %1").arg(v.state.FunSel)));
    });
}

// Closing changes no arrangement but leaves an audit row, written before the panel is hidden.
void FunRegister::Button385Click() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        audit::write(w.db(), w.session, QStringLiteral("Funeral auth cancel closed ") + QString::number(v.state.FunSel));
        v.Panel20->hide();
    });
}
