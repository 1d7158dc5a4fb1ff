// The travel page's "Next >>": page 2 prepared before it shows (the coffin
// list or the coffin stock items with their variants, flowers, programmes,
// storage days and fees, the lowering moment and its free devices, the stock
// notices, the package's coffin item), with what it needs of the database
// read in one statement.
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTimeEdit>

#include "funerals/ArrangePanel.h"
#include "funerals/RulesPage2.h"
#include "funerals/RulesVehicles.h"
#include "funerals/RulesVehiclesPanel.h"
#include "mortuary/Api.h"
#include "platform/db/Db.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/sysinfo/SysInfo.h"
#include "platform/ui/Ui.h"
#include "shell/Shell.h"

namespace funerals {

namespace {

// The parts of the step's one statement, by kind.
enum Kind { Flowers = 1, Intake, Devices, CoffinItemStock, PassN, ProgrammeStock, PassC, Programmes };

// The lookup also sees entries this loop has just added, so repeats within the incoming list are
// dropped along with those the box already holds. The comparison is on the full text, case
// included.
void appendOnce(QComboBox* c, const QStringList& items) {
    for (const QString& i : items)
        if (c->findText(i, Qt::MatchExactly) < 0) c->addItem(i);
}

// Runs a refill of the list without losing what the box shows. The old entry is selected again if
// it still sits at its old index, as after a plain append; if it moved or went, its text stays as
// typed text with index -1. An entry that shifts from 2 to 3 is thus shown but no longer selected.
void keepText(QComboBox* c, const std::function<void()>& change) {
    const QString text = c->currentText();
    const int index = c->currentIndex();
    change();
    if (index >= 0 && index < c->count() && c->itemText(index) == text) c->setCurrentIndex(index);
    else {
        // Comes before the text, because setting index -1 clears the edit field.
        c->setCurrentIndex(-1);
        c->setEditText(text);
    }
}

}  // namespace

// Creates the notice that nextpag2Click shows and hides, so it has to run before the first click.
void PageRules::wirePage2() {
    Label2612 = ui::label(v->FunArrP2, "Label2612", QStringLiteral("No stock"), 180, 347);
    ui::setRed(Label2612, true);
    Label2612->hide();
}

void PageRules::nextpag2Click() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        const Session& s = w.session;
        // This tenant's path ends at the return below: it fills the coffin list and turns the
        // page, without the fees, stock notices or package rules that follow.
        if (s.tenant == Tenant::Qrt) {
            v->Coffin->setEnabled(true);
            v->ComboBox189->hide();
            // Fewer than three entries counts as not yet filled, so going back and forward does
            // not append a full list a second time.
            if (v->Coffin->count() < 3) {
                QStringList coffins{QStringLiteral("Special Order")};
                for (const db::Row& r : w.db().query(QStringLiteral("select Description from stock where Branch = ? and StockCode like 'CF%' "
                                                                    "order by StockCode, tranid"),
                                                     {v->FunBranch->currentText()}))
                    coffins << r.str(u"Description");
                keepText(v->Coffin, [&] { v->Coffin->addItems(coffins); });
            }
            v->FunArrP2->show();
            v->FunArr->hide();
            v->FunArrP2->raise();
            Label2612->hide();
            return;
        }
        if (s.tenant != Tenant::Korvel6) return;

        v->Label2067->hide();
        Label2612->hide();
        const bool newFun = v->state.NewFun;
        const QString branch = v->FunBranch->currentText();
        const QString package = v->ComboBox259->currentText();
        // isHidden() reads the box's own flag, so a parent page that is not on screen does not
        // make the package look unchosen, as isVisible() would.
        const bool packageChosen = !v->ComboBox259->isHidden() && v->ComboBox259->currentIndex() >= 0;
        // A blocked new arrangement does not get the page shown or its fees prepared, yet the
        // programme check, the package rules and the last list pass below still run.
        const bool blocked = !v->Label1500->isHidden() && newFun;
        const QString coffinType = v->Coffin->currentText();

        // The first part names the columns, whichever parts follow.
        QStringList parts{QStringLiteral("select 0 as k, '' as s, 0 as n, '' as d from dual where false")};
        // Placeholders are bound by position, so a part that contains a ? must add its values here
        // in the same order as it joins the parts.
        db::Params values;
        bool passN = false;
        if (!blocked) {
            // A new package arrangement skips the flower, storage and intake work of the other
            // branch. Disabling Coffin here is also what keeps ComboBox189 visible further down.
            if (packageChosen && newFun) {
                v->ComboBox189->show();
                v->Coffin->setEnabled(false);
                v->FunArrP2->show();
                v->FunArrP2->raise();
            } else {
                // Sets the four fields both ways, so changing the funeral type and coming back
                // unlocks them again.
                const bool locked = v->FunTipe->currentText().toUpper() == s.installName + QStringLiteral(" POLICY");
                for (QWidget* c : std::initializer_list<QWidget*>{v->Coffin, v->CoffinAm, v->Flower, v->FlowerAm}) c->setEnabled(!locked);
                v->FunArrP2->show();
                v->FunArr->hide();
                v->FunArrP2->raise();
                if (v->Flower->count() < 3) {
                    parts << QStringLiteral("select 1, '', tranid, Description from stock "
                                            "where (StockCode like 'WR%' or StockCode like 'FR%') and Branch = ?");
                    values << branch;
                }
                const qint64 days = page2::storageDays(v->MortOut->date(), v->MortToHome->date());
                v->MortDesc->setText(QString::number(days));
                // An existing arrangement keeps its storage and intake amounts. For a new one, the
                // 5th to the 7th counts as 3 days, and at the adult rate of 45 gives "135.00";
                // when no fee results, MortAm stays as it was.
                if (newFun) {
                    if (v->FunTipe->currentText() != s.installName + QStringLiteral(" Policy"))
                        if (const auto fee = page2::storageFee(days, v->FunId->text(), sysinfo::today())) v->MortAm->setText(*fee);
                    if (MortuaryApi* m = w.get<MortuaryApi>()) {
                        // The select list has to follow the union's columns k, s, n, d. The scan
                        // time travels as text in the layout that QDateTime::fromString parses
                        // below, so the two formats must change together.
                        const MortuaryApi::Query q =
                            m->bodyByIdQuery(QStringLiteral("select 2, '', 0, date_format(b.scan1, '%Y-%m-%d %H:%i:%s')"), v->FunId->text(), {});
                        parts << q.sql;
                        values << q.params;
                    }
                }
            }
            // The lowering moment: the first used leg of the last three, so
            // that the devices listed are those free at the moment shown.
            const std::pair<QLineEdit*, std::pair<QDateEdit*, QTimeEdit*>> legs[] = {
                {v->Edit188, {v->ChurchToGrave, v->T5}}, {v->Edit189, {v->HomeToChurch, v->T3}}, {v->Edit190, {v->MortToHome, v->T2}}};
            // With Edit188 at "0" and Edit189 at "12", the second leg sets the lowering date and
            // time and the loop stops. If all three are empty or "0", the moment already shown is
            // kept.
            for (const auto& [estimate, at] : legs) {
                if (estimate->text().isEmpty() || estimate->text() == QLatin1String("0")) continue;
                v->LowerDate->setDate(at.first->date());
                v->T4->setTime(at.second->time());
                break;
            }
            if (MortuaryApi* m = w.get<MortuaryApi>()) {
                // Reads the moment back from the widgets, so this has to come after the loop above
                // has set them.
                const MortuaryApi::Query q = m->freeDevicesQuery(QStringLiteral("select 3, '', d.tranid, d.DevID"), devicesBranch(false),
                                                                  vehicles::moment(v->LowerDate->date(), v->T4->time()),
                                                                  newFun ? 0 : v->state.FunSel);
                parts << q.sql;
                values << q.params;
            }
            if (v->ComboBox189->currentText().size() > 3) {
                // The parentheses tie the order and limit to this part; without them they would
                // apply to the whole union.
                parts << QStringLiteral("(select 4, '', 0, cast(OnHand as char) from stock where Description = ? and Branch = ? "
                                        "order by tranid limit 1)");
                values << v->ComboBox189->currentText() << branch;
            }
            if (newFun) {
                passN = true;
                parts << QStringLiteral("select 5, StockCode, tranid, Description from stock where Branch = ? and StockCode like 'CF%' "
                                        "and Description like ?");
                // "Painted Coffin - 4ft" cut to 18 characters searches for descriptions starting
                // "Painted Coffin - 4".
                values << branch << page2::prefixPattern(coffinType, 18);
            }
        }
        // Three cases: an empty field leaves both unset and checks no stock, a whole number is
        // compared with the stock, and other text sets badQuantity, which ends the step after the
        // page is prepared.
        std::optional<qint64> quantity;
        bool badQuantity = false;
        if (!v->ProgQuan->text().isEmpty()) {
            quantity = vehicles::wholeNumber(v->ProgQuan->text());
            badQuantity = !quantity;
            if (quantity) {
                parts << QStringLiteral("(select 6, '', 0, cast(OnHand as char) from stock where Branch = ? and Description = ? "
                                        "order by tranid limit 1)");
                values << branch << v->ProgTipe->currentText();
            }
        }
        const bool passC = packageChosen && page2::childPaintedPackage(package);
        if (passC && !badQuantity) {
            parts << QStringLiteral("select 7, StockCode, tranid, Description from stock where Branch = ? and StockCode like 'CF%' "
                                    "and Description like ?");
            // Twenty characters keep "Painted Coffin - 4ft" whole, a narrower search than pass N
            // makes.
            values << branch << page2::prefixPattern(coffinType, 20);
        }
        // Not limited to a branch, so the same description can come back several times; repeats
        // are removed before the list is filled.
        if (!badQuantity) parts << QStringLiteral("select 8, '', tranid, Description from stock where StockCode like 'PR%'");

        QStringList rows[Programmes + 1];
        bool found[Programmes + 1] = {};
        // Kinds come back grouped, and within a kind by stock code and then tranid, which sets the
        // order of the lists below.
        const db::Result r = w.db().query(QStringLiteral("select * from (") + parts.join(QStringLiteral(" union all ")) +
                                              QStringLiteral(") u order by k, s, n"),
                                          values);
        for (const db::Row& row : r) {
            const int k = int(row.toInt(u"k"));
            // Keeps the index inside the arrays, which are sized by the last kind.
            if (k < Flowers || k > Programmes) continue;
            found[k] = true;
            rows[k] << row.str(u"d");
        }

        if (!blocked) {
            // Repeats the condition under which the flower part was added; otherwise ComboBox106
            // would be emptied with no rows to refill it.
            if (v->Flower->count() < 3 && !(packageChosen && newFun)) {
                v->ComboBox106->clear();
                keepText(v->Flower, [&] { appendOnce(v->Flower, rows[Flowers]); });
                v->ComboBox106->addItems(rows[Flowers]);
                v->ComboBox106->setCurrentIndex(-1);
            }
            // found guards first(), which must not be called on an empty list. A Saturday scan at
            // 15:00 sets "350.00"; one within hours leaves AhInAm alone.
            if (found[Intake] && page2::afterHoursIntake(QDateTime::fromString(rows[Intake].first(), QStringLiteral("yyyy-MM-dd HH:mm:ss"))))
                v->AhInAm->setText(page2::kAfterHoursFee);
            {
                // The text is kept even when that device is not among the free ones, but no entry
                // is selected.
                const QString text = v->LowerDev->currentText();
                v->LowerDev->clear();
                v->LowerDev->addItems(rows[Devices]);
                v->LowerDev->setCurrentIndex(-1);
                v->LowerDev->setEditText(text);
            }
            // Has to precede the pass N refill, which clears the text the stock was looked up for.
            // A missing stock row counts as out of stock.
            if (v->ComboBox189->currentText().size() > 3)
                v->Label2067->setVisible(!found[CoffinItemStock] || rows[CoffinItemStock].first().toLongLong() < 1);
            if (passN) {
                v->ComboBox189->clear();
                appendOnce(v->ComboBox189, rows[PassN]);
                appendOnce(v->ComboBox189, page2::variants(coffinType, 'N').items);
                // Qt selects the first entry added to an empty box, so the selection is taken back
                // to leave the choice open.
                v->ComboBox189->setCurrentIndex(-1);
                v->ComboBox189->setEnabled(true);
            }
            v->ComboBox189->setVisible(!v->Coffin->isEnabled());
        }
        // A quantity of 100 against 80 on hand shows the notice; 100 on hand does not. With no
        // stock row it stays hidden.
        if (quantity && found[ProgrammeStock]) Label2612->setVisible(rows[ProgrammeStock].first().toLongLong() < *quantity);
        if (badQuantity) {
            notWhole(v->ProgQuan->text());
            return;
        }

        // The package's coffin item, which then stays locked.
        bool locked = false;
        v->ComboBox189->setEnabled(true);
        if (packageChosen) {
            // Locks when the list holds the package's item, so the lists must be filled first. If
            // the item is absent, the box stays open to choice.
            if (const auto item = page2::packageItem(package)) {
                const int at = v->ComboBox189->findText(*item, Qt::MatchExactly);
                if (at >= 0) {
                    v->ComboBox189->setCurrentIndex(at);
                    v->ComboBox189->setEnabled(false);
                    locked = true;
                }
            } else if (passC) {
                v->ComboBox189->clear();
                appendOnce(v->ComboBox189, rows[PassC]);
                appendOnce(v->ComboBox189, page2::variants(coffinType, 'C').items);
                v->ComboBox189->setCurrentIndex(-1);
                v->ComboBox189->setEnabled(true);
            }
        }
        // Goes by the package text alone, whether or not its box is hidden, and overrides the
        // visibility set above.
        if (!newFun && package.size() > 5 && package != QLatin1String("Not a package deal")) {
            v->ComboBox189->show();
            v->Coffin->setEnabled(false);
        }
        const page2::Variants last = page2::variants(coffinType, 'A');
        // Appending leaves earlier indexes unchanged, so an item the package has just selected
        // stays selected.
        keepText(v->ComboBox189, [&] { appendOnce(v->ComboBox189, last.items); });
        if (last.applies && !locked) v->ComboBox189->setEnabled(true);

        QStringList programmes;
        for (const QString& p : rows[Programmes])
            if (!programmes.contains(p)) programmes << p;
        keepText(v->ProgTipe, [&] {
            v->ProgTipe->clear();
            v->ProgTipe->addItems(programmes);
        });
    });
}

}  // namespace funerals

// The travel page's "Next >>".
void ViewArrange::nextpag2Click() {
    // A view without page rules ignores the click.
    if (auto* rules = funerals::PageRules::of(this)) rules->nextpag2Click();
}
