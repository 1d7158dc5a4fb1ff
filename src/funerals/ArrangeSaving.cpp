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

#include "funerals/ArrangePanel.h"
#include "funerals/ArrangeSave.h"
#include "funerals/FuneralRecord.h"
#include "mortuary/Api.h"
#include "platform/db/Db.h"
#include "platform/dialogs/Dialogs.h"
#include "shell/Shell.h"
#include "stock/Api.h"

namespace {

namespace saving = funerals::saving;
namespace record = funerals::record;

void captionColour(QLabel* l, bool red) {
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, red ? QColor(Qt::red) : QApplication::palette(l).color(QPalette::WindowText));
    l->setPalette(p);
}

}  // namespace

void ViewArrange::SaveFunArrClick() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        const Session& s = w.session;
        const bool mainTenant = s.tenant == Tenant::Korvel6;
        if (!mainTenant && s.tenant != Tenant::Qrt) return;
        StockApi* stock = w.get<StockApi>();
        if (!stock) {
            dialogs::current().error(QStringLiteral("The stock records are not installed: the arrangement was not saved."));
            return;
        }
        ViewRec->setEnabled(false);
        const bool cremation = ComboBox34->currentText() == QLatin1String("Cremation");

        // The lowering device: one that needs service, or one the register
        // does not know, holds the save until the operator accepts it.
        bool warning = false;
        if (mainTenant && !state.oklowerdev) {
            bool known = true;   // no device named: nothing to warn of
            int uses = 0;
            if (!LowerDev->currentText().isEmpty()) {
                MortuaryApi* m = w.get<MortuaryApi>();
                const std::optional<int> u = m ? m->deviceUses(w.db(), LowerDev->currentText()) : std::nullopt;
                known = u.has_value();
                if (known) uses = *u;
            }
            const bool smallChild = CheckBox39->isChecked() || CheckBox4->isChecked() || CheckBox5->isChecked();
            warning = saving::deviceProblem(known, uses, cremation, PolTipe->currentText(), smallChild);
            if (warning) {
                DevProb->show();
                DevProb->raise();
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
        for (const record::Field& f : record::fields()) {
            const bool take = f.saved == record::Saved::Always ||
                              (f.saved == record::Saved::FirstOnly && in.newArrangement) ||
                              (f.saved == record::Saved::LaterOnly && !in.newArrangement) ||
                              (f.saved == record::Saved::CremationFirst && (!in.newArrangement || cremation));
            if (take) in.columns << qMakePair(QString::fromLatin1(f.column), record::read(f, c));
        }
        in.vehReg = VehReg->currentText();
        in.decName = FunName->text();
        in.decId = FunId->text();
        in.departure = QDateTime(ChurchToGrave->date(), T5->time());
        if (LowerDev->currentText().size() > 2)
            in.lowerfin = saving::lowerfin(LowerDate->date(), T4->time(), {Edit188->text(), Edit189->text(), Edit190->text()});
        in.finauth = Edit206->text();
        in.authNo = AuthNo->text();
        in.loadedAuthNo = Label1650->text();
        in.coffinPage2 = Coffin->currentText();
        saving::Goods& g = in.goods;
        if (!ComboBox105->isHidden() && ComboBox105->currentText().size() >= 6) g.coffin = ComboBox105->currentText();
        else if (ComboBox189->currentText().size() >= 5) g.coffin = ComboBox189->currentText();
        else g.coffin = Coffin->currentText();
        g.coffinItem = ComboBox236->currentText();
        if (Coffin->currentText().startsWith(QLatin1String("Spe"))) g.specialCoffin = Coffin->currentText();
        g.programmes = ProgTipe->currentText();
        g.programmeQuantity = ProgQuan->text();
        g.cross = !CrossAm->text().isEmpty() || !Edit437->text().isEmpty();
        g.flowers = Flower->currentText();
        g.shroud = Shroud->currentText();
        g.blanket = !Blanket->text().isEmpty();
        g.lowerDev = LowerDev->currentText();
        g.decName = FunName->text();
        g.lidno = FunLidno->text();

        saving::Outcome out;
        try {
            out = saving::save(w.db(), s, *stock, in);
        } catch (const db::Error& e) {
            w.report(db::explainSave(e, QStringLiteral("The arrangement")));
            if (e.outcomeUnknown()) hidePages();
            return;
        }
        if (out.refusal != saving::Refusal::None) {
            dialogs::current().error(saving::refusalText(out.refusal, in));
            return;
        }
        if (!in.postOnly) {
            state.oklowerdev = false;
            DevProb->hide();
        }
        QString what;
        if (in.newArrangement) {
            // Saved once: a second Save rewrites this row and takes no new numbers.
            MortNo->setText(out.mortNo);
            InvNo->setText(out.invoice);
            state.NewFun = false;
            state.FunSel = out.tranid;
            Label1650->setText(AuthNo->text());
            what = QStringLiteral("Arrangement %1 (mortuary number %2, invoice %3)").arg(FunName->text(), out.mortNo, out.invoice);
            hidePages();
        } else if (!out.financeOnly && !in.postOnly) {
            captionColour(Label2493, out.authorisationRefused);
            if (out.authorisationRefused) {
                dialogs::current().error(QStringLiteral("Coffin Stock Nr \"%1\" names no coffin of %2: Auth No %3 was not recorded; the rest "
                                                        "of the arrangement was saved.")
                                             .arg(ComboBox236->currentText(), in.funBranch, AuthNo->text()));
            } else {
                Label1650->setText(AuthNo->text());
                hidePages();
            }
            what = QStringLiteral("Arrangement %1").arg(FunName->text());
        }
        if (!out.unposted.isEmpty())
            dialogs::current().message(QStringLiteral("Not in stock at %1, so not taken out of stock: %2.")
                                           .arg(in.funBranch, out.unposted.join(QStringLiteral(", "))));
        if (w.db().savedAfterLostAnswer() && !what.isEmpty()) dialogs::current().message(db::savedAfterLostAnswer(what));
        NewFunButton->setFocus();
    });
}

void ViewArrange::LowDevOkClick() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        state.oklowerdev = true;
        SaveFunArrClick();
    });
}

void ViewArrange::LowDevCanClick() {
    w.guard(__PRETTY_FUNCTION__, [&] { DevProb->hide(); });
}
