// Page 3's "Save >>": the lowering-device warning, then the save of the
// arrangement as the pages hold it (ArrangeSave.h), and what the operator
// is told about it.
#include <QtGui/QPalette>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTimeEdit>
#include <utility>

#include "funerals/ArrangePanel.h"
#include "funerals/ArrangeSave.h"
#include "funerals/FuneralRecord.h"
#include "funerals/Register.h"
#include "mortuary/Api.h"
#include "platform/db/Db.h"
#include "platform/ui/Ui.h"
#include "platform/dialogs/Dialogs.h"
#include "shell/Shell.h"
#include "stock/Api.h"

namespace {

namespace saving = funerals::saving;
namespace record = funerals::record;

// Turning the red off takes the colour from the application's palette, because the label's own
// palette may still hold the red set earlier.
void captionColour(QLabel* l, bool red) {
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, red ? QColor(Qt::red) : QApplication::palette(l).color(QPalette::WindowText));
    l->setPalette(p);
}

}  // namespace

// Gathers the pages into one Input, settles an earlier save whose outcome stayed unknown, runs
// saving::save and then brings the pages' state into line with the row. The early returns before
// that last step leave NewFun and FunSel as they were, so the next click attempts the same kind of
// save.
void ViewArrange::SaveFunArrClick() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        const Session& s = w.session;
        const bool mainTenant = s.tenant == Tenant::Korvel6;
        if (!mainTenant && s.tenant != Tenant::Qrt) return;
        StockApi* stock = w.get<StockApi>();
        // Asked before anything else is touched: save() takes the stock service by reference, so
        // even a first save, which posts nothing, needs it.
        if (!stock) {
            dialogs::current().error(QStringLiteral("The stock records are not installed: the arrangement was not saved."));
            return;
        }
        ViewRec->setEnabled(false);
        const bool cremation = ComboBox34->currentText() == QLatin1String("Cremation");

        // The lowering device: one that needs service, or one the register
        // does not know, holds the save until the operator accepts it.
        bool warning = false;
        // Once LowDevOkClick has set oklowerdev, the check is skipped and the save runs in full.
        if (mainTenant && !state.oklowerdev) {
            bool known = true;   // no device named: nothing to warn of
            int uses = 0;
            if (!LowerDev->currentText().isEmpty()) {
                MortuaryApi* m = w.get<MortuaryApi>();
                // Without the mortuary service a named device counts as unknown, just like one the
                // register does not list, so the warning can still appear.
                const std::optional<int> u = m ? m->deviceUses(w.db(), LowerDev->currentText()) : std::nullopt;
                known = u.has_value();
                if (known) uses = *u;
            }
            const bool smallChild = CheckBox39->isChecked() || CheckBox4->isChecked() || CheckBox5->isChecked();
            warning = saving::deviceProblem(known, uses, cremation, PolTipe->currentText(), smallChild);
            if (warning) {
                DevProb->show();
                DevProb->raise();
                // A new arrangement waits for the operator. A reopened one goes on with postOnly
                // set, so goods of an authorisation already stored can be posted while the pages'
                // values stay unsaved.
                if (state.NewFun) return;
            }
        }

        saving::Input in;
        in.newArrangement = state.NewFun;
        in.funSel = state.FunSel;
        in.mainTenant = mainTenant;
        in.postOnly = warning;
        in.funBranch = FunBranch->currentText();
        const record::Controls& c = controls();
        in.columns = saving::columnsFor(in.newArrangement, cremation, [&](const record::Field& f) { return record::read(f, c); });
        in.vehReg = VehReg->currentText();
        in.decName = FunName->text();
        in.decId = FunId->text();
        in.departure = QDateTime(ChurchToGrave->date(), T5->time());
        // Without a named device no end of the lowering is handed to the save.
        if (LowerDev->currentText().size() > 2)
            in.lowerfin = saving::lowerfin(LowerDate->date(), T4->time(), {Edit188->text(), Edit189->text(), Edit190->text()});
        in.finauth = Edit206->text();
        in.authNo = AuthNo->text();
        // Label1650 remembers the authorisation number last loaded or accepted. later() treats a
        // different AuthNo as a new authorisation, so this label must change only when the number
        // has gone in.
        in.loadedAuthNo = Label1650->text();
        in.coffinPage2 = Coffin->currentText();
        // isHidden asks about the list's own state; isVisible would also be false whenever a
        // parent page is not showing.
        in.goods = saving::goodsOf([&](const char* control) { return record::textOf(c.find(control)); }, !ComboBox105->isHidden());
        if (!in.newArrangement) {
            // A later save writes only what differs from the values the pages were filled from.
            // Without that memory there is no telling which columns the operator changed.
            if (!filled.filled) {
                dialogs::current().error(QStringLiteral("Open the arrangement from the register before saving it again: nothing was saved."));
                return;
            }
            in.filled = filled;
            in.captions = captions();
        }

        // Only Next::Save falls through to a new save. Saving again before the earlier outcome is
        // known could insert the arrangement twice and take a second pair of numbers.
        switch (hold_.before(w.db(), ui::entries(this))) {
        case SaveHold::Next::Kept: held_ = {}; return;
        case SaveHold::Next::Save: break;
        case SaveHold::Next::StillUnknown: return;
        case SaveHold::Next::WasSaved: {
            // Found on file: pages that still hold that arrangement go as
            // after its save, so that a second Save takes no new numbers.
            const Held h = std::exchange(held_, {});
            // All three must match before the pages are closed, since the operator may have opened
            // another arrangement in the meantime, and that one must stay on screen.
            if (h.newArrangement == state.NewFun && h.funSel == state.FunSel && h.name == FunName->text()) {
                hidePages();
                NewFunButton->setFocus();
            }
            w.afterSave(QStringLiteral("The arrangement of %1 is saved, but the register was not read again").arg(h.name), [&] {
                if (FunRegister* r = w.get<FunRegister>()) r->saved(QStringLiteral("The arrangement of %1 is saved.").arg(h.name));
            });
            return;
        }
        }
        saving::Outcome out;
        try {
            out = saving::save(w.db(), s, *stock, in);
        } catch (const db::Error& e) {
            // Its outcome unknown, the pages stay as typed: the next Save
            // looks it up before it saves anything.
            hold_.failed(e, QStringLiteral("The arrangement"));
            // Remembered only while hold_ is holding a save. The WasSaved branch above reads it at
            // the next click to recognise the arrangement.
            if (hold_.held()) held_ = {state.NewFun, state.FunSel, FunName->text()};
            return;
        }
        if (out.refusal != saving::Refusal::None) {
            dialogs::current().error(saving::refusalText(out.refusal, in));
            return;
        }
        if (out.edited.kind == edits::Saved::Changed) {
            // The pages stay as typed; a second Save writes them over the other change.
            filled.told(out.edited.conflict);
            dialogs::current().message(out.edited.conflict.text(QStringLiteral("The arrangement of %1").arg(FunName->text())));
            return;
        }
        // After a full save the acceptance of the device is used up, and the next Save checks it
        // again. When only postings ran, the warning still stands and stays on screen.
        if (!in.postOnly) {
            state.oklowerdev = false;
            DevProb->hide();
        }
        QString what, note;
        const QString name = FunName->text();
        if (!in.newArrangement) {
            // What went in, as the row reads it back.
            filled.saved(saving::texts(in.columns), out.edited.now);
        }
        if (in.newArrangement) {
            // Saved once: a second Save rewrites this row and takes no new numbers.
            MortNo->setText(out.mortNo);
            // Both numbers are put on the pages before pageValues() reads them below, so the
            // remembered state holds the numbers as saved.
            InvNo->setText(out.invoice);
            // From here on the pages stand for an existing row: the next Save goes through later()
            // with this tranid.
            state.NewFun = false;
            state.FunSel = out.tranid;
            Label1650->setText(AuthNo->text());
            // A second Save on these pages changes the row as saved now.
            filled.fill(out.edited.now, pageValues());
            what = QStringLiteral("Arrangement %1 (mortuary number %2, invoice %3)").arg(name, out.mortNo, out.invoice);
            note = QStringLiteral("The arrangement of %1 is saved: mortuary number %2, invoice %3.").arg(name, out.mortNo, out.invoice);
            hidePages();
        } else if (out.edited.kind == edits::Saved::Unchanged && !out.posted && in.authNo == in.loadedAuthNo) {
            note = QStringLiteral("Nothing was changed: the arrangement of %1 is stored as it was.").arg(name);
        } else if (out.financeOnly) {
            note = QStringLiteral("Financial Auth No %1 is saved on the arrangement of %2.").arg(in.finauth, name);
        } else if (!in.postOnly) {
            captionColour(Label2493, out.authorisationRefused);
            // On a refusal Label1650 keeps the old number and the pages stay open, so the next
            // Save sees AuthNo as new and tries it again.
            if (out.authorisationRefused) {
                dialogs::current().error(QStringLiteral("Coffin Stock Nr \"%1\" names no coffin of %2: Auth No %3 was not recorded; the rest "
                                                        "of the arrangement was saved.")
                                             .arg(ComboBox236->currentText(), in.funBranch, AuthNo->text()));
                note = QStringLiteral("The arrangement of %1 is saved without Auth No %2.").arg(name, in.authNo);
            } else {
                note = QStringLiteral("The arrangement of %1 is saved.").arg(name);
                // An emptied number is a change as well, but leaves no number to report.
                if (in.authNo != in.loadedAuthNo && !in.authNo.isEmpty()) note += QStringLiteral(" Auth No %1 is recorded.").arg(in.authNo);
                Label1650->setText(AuthNo->text());
                hidePages();
            }
            what = QStringLiteral("Arrangement %1").arg(name);
        }
        if (out.posted) {
            // The note is still empty when the device warning stood and only the goods were
            // posted.
            if (note.isEmpty()) note = QStringLiteral("The arrangement of %1 is saved.").arg(name);
            note += QStringLiteral(" Its goods are taken out of stock at %1.").arg(in.funBranch);
        }
        if (!out.unposted.isEmpty())
            dialogs::current().message(QStringLiteral("Not in stock at %1, so not taken out of stock: %2.")
                                           .arg(in.funBranch, out.unposted.join(QStringLiteral(", "))));
        // `what` is filled for a new arrangement and for a full later save. Finance-only,
        // unchanged and posting-only saves leave it empty and show no such message.
        if (w.db().savedAfterLostAnswer() && !what.isEmpty()) dialogs::current().message(db::savedAfterLostAnswer(what));
        NewFunButton->setFocus();
        // The register under the pages shows the row as it now stands. Reading
        // it is work after the save: a failure says what was saved, never that
        // nothing was.
        QString saved = note.isEmpty() ? QStringLiteral("The arrangement of %1 is saved.").arg(name) : note;
        // The full stop goes because the sentence is continued with a comma when the register
        // cannot be read.
        if (saved.endsWith(QLatin1Char('.'))) saved.chop(1);
        w.afterSave(saved + QStringLiteral(", but the register was not read again"), [&] {
            if (FunRegister* r = w.get<FunRegister>()) r->saved(note);
        });
    });
}

// Uses a later save's columns even right after a first save, so that the keys match those first()
// reads back into edited.now.
edits::Values ViewArrange::pageValues() {
    const record::Controls& c = controls();
    return saving::laterTexts([&](const record::Field& f) { return record::read(f, c); });
}

// The labels point to their controls, while a conflict needs the caption of a column. The captions
// are therefore collected by control first and then looked up through each field's control.
edits::Values ViewArrange::captions() {
    QHash<QWidget*, QString> shown;
    for (QLabel* l : findChildren<QLabel*>())
        if (auto* control = l->property("hvxCaptionOf").value<QWidget*>()) {
            // Trims after every colon removed, so "Flowers : :" ends as "Flowers".
            QString caption = l->text().trimmed();
            while (caption.endsWith(QLatin1Char(':'))) caption = caption.chopped(1).trimmed();
            if (!caption.isEmpty()) shown.insert(control, caption);
        }
    const record::Controls& c = controls();
    edits::Values out;
    // A field without a caption is left out, and later() then falls back on the column name.
    for (const record::Field& f : record::fields())
        if (const QString caption = shown.value(c.find(f.control)); !caption.isEmpty()) out.insert(QString::fromLatin1(f.column), caption);
    return out;
}

void ViewArrange::LowDevOkClick() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        // Set before the save runs again, or the same warning would stop it. A refusal, a conflict
        // or a failed save leaves the flag set, so the operator need not accept the device twice.
        state.oklowerdev = true;
        SaveFunArrClick();
    });
}

void ViewArrange::LowDevCanClick() {
    // Records no decision: while oklowerdev is unset, the next Save checks the device again.
    w.guard(__PRETTY_FUNCTION__, [&] { DevProb->hide(); });
}
