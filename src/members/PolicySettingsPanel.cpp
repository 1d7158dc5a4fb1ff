/*
 * Shows the premium table in a grid and lets the user add or change a row, or add a policy type.
 * Opening the panel fills lines_ and the grid from the same read, so grid row r stands for
 * lines_[r - 1]. A click on a row fills the entry panel and keeps what was opened in opened_ and
 * openedId_; Ok hands the entries and that memory to premiums::save. NewPolNow tells Ok whether to
 * add a row or update one.
 */
#include "members/PolicySettingsPanel.h"

#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include "members/PremiumTable.h"
#include "platform/db/Db.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/ui/Ui.h"
#include "shell/Shell.h"

namespace {
// The "ID" column, which holds the tranid. It must stay at the place of l.tranid in fillGrid's
// addRow, since Ok reads the key of the row from here.
constexpr int kPremiumIdColumn = 9;
const QStringList kHeadings = {QStringLiteral("Organization"), QStringLiteral("Group ID"),   QStringLiteral("Member Tipe"),
                               QStringLiteral("Age From"),     QStringLiteral("Age To"),     QStringLiteral("Premium"),
                               QStringLiteral("Claim Months"), QStringLiteral("Insurer Contr"), QStringLiteral("Cover Amount"),
                               QStringLiteral("ID"),           QStringLiteral("Commission")};

QLineEdit* masked(QWidget* p, const char* name, const QString& mask, int x, int y, int w) {
    QLineEdit* e = ui::edit(p, name, x, y, w);
    e->setInputMask(mask);
    return e;
}

// A stored amount of cents into an edit masked "R999.99" or "R 999.99".
QString amountText(const QString& literal, const QString& shownAmount) {
    const QString digits = premiums::maskedCents(shownAmount);
    return literal + digits.left(digits.size() - 2).rightJustified(3, QLatin1Char(' ')) + QLatin1Char('.') + digits.right(2);
}
}  // namespace

PolicySettingsPanel::PolicySettingsPanel(Shell& win) : QFrame(win.client), w(win) {
    // The core's "Settings" panel (PanSett) holds the printer settings; the
    // policy settings are a panel of their own.
    ui::initPanel(this, "PolSett", 4, 8, 787, 495);
    hide();
    PolSett = this;
    ui::title(PolSett, "", QStringLiteral("Policy Settings"), 10, 6);
    PolGrid = std::make_unique<ui::StringGrid>(PolSett, "PolGrid", 11, 10);
    PolGrid->setGeometry(8, 30, 771, 400);
    // One width for each entry of kHeadings, in the same order.
    const int widths[] = {100, 110, 100, 55, 55, 60, 80, 80, 95, 40, 80};
    for (int c = 0; c < 11; ++c) PolGrid->setColWidth(c, widths[c]);
    NewPolSett = ui::button(PolSett, "NewPolSett", QStringLiteral("New Policy Setting"), 8, 446, 150);
    NewPolTipe = ui::button(PolSett, "NewPolTipe", QStringLiteral("New Policy Tipe"), 170, 446, 150);
    ClosePolSett = ui::button(PolSett, "ClosePolSett", QStringLiteral("&Close"), 700, 446);

    NewPol = ui::hiddenPanel(PolSett, "NewPol", 180, 30, 420, 380);
    QWidget* p = NewPol;
    ui::title(p, "", QStringLiteral("New Policy Setting"), 12, 8);
    PolOrg = ui::captionLeft(p, QStringLiteral("Organization"), ui::combo(p, "PolOrg", 170, 40, 220));
    PolGroup = ui::captionLeft(p, QStringLiteral("Group"), ui::combo(p, "PolGroup", 170, 66, 220));
    PoloTipe = ui::captionLeft(p, QStringLiteral("Member Tipe"), ui::combo(p, "PoloTipe", 170, 92, 220));
    PolAgeFrom = ui::captionLeft(p, QStringLiteral("Age From"), masked(p, "PolAgeFrom", QStringLiteral("999"), 170, 118, 60));
    PolAgeTo = ui::captionLeft(p, QStringLiteral("Age To"), masked(p, "PolAgeTo", QStringLiteral("999"), 170, 144, 60));
    PolPrem = ui::captionLeft(p, QStringLiteral("Premium"), masked(p, "PolPrem", QStringLiteral("R999.99"), 170, 170, 80));
    PolActive = ui::captionLeft(p, QStringLiteral("Active After Months"), masked(p, "PolActive", QStringLiteral("99"), 170, 196, 60));
    PolContr = ui::captionLeft(p, QStringLiteral("Insurer Contribution"), masked(p, "PolContr", QStringLiteral("R999.99"), 170, 222, 80));
    PolComm = ui::captionLeft(p, QStringLiteral("Commission"), masked(p, "PolComm", QStringLiteral("R 999.99"), 170, 248, 80));
    PolCover = ui::captionLeft(p, QStringLiteral("Cover Amount"), ui::edit(p, "PolCover", 170, 274, 220));
    Label359 = ui::label(p, "Label359", QStringLiteral("All fields are required !"), 170, 302, 230, 16);
    ui::setRed(Label359);
    Label359->hide();
    OkNewPol = ui::button(p, "OkNewPol", QStringLiteral("Ok"), 170, 334);
    CancelNewPol = ui::button(p, "CancelNewPol", QStringLiteral("Cancel"), 270, 334);

    NewPolTT = ui::hiddenPanel(PolSett, "NewPolTT", 220, 120, 340, 140);
    ui::title(NewPolTT, "", QStringLiteral("New Policy Tipe"), 12, 8);
    NewTipePol = ui::captionLeft(NewPolTT, QStringLiteral("Name"), ui::edit(NewPolTT, "NewTipePol", 80, 44, 240));
    AddPolTipe = ui::button(NewPolTT, "AddPolTipe", QStringLiteral("Save"), 80, 96);
    CancPolTipe = ui::button(NewPolTT, "CancPolTipe", QStringLiteral("Cancel"), 180, 96);

    ui::onClick(NewPolSett, [this] { NewPolSettClick(); });
    ui::onClick(NewPolTipe, [this] { NewPolTipeClick(); });
    ui::onClick(ClosePolSett, [this] { ClosePolSettClick(); });
    ui::onClick(OkNewPol, [this] { OkNewPolClick(); });
    ui::onClick(CancelNewPol, [this] { CancelNewPolClick(); });
    ui::onClick(AddPolTipe, [this] { AddPolTipeClick(); });
    ui::onClick(CancPolTipe, [this] { CancPolTipeClick(); });
    PolGrid->onSelectCell([this](int c, int r) { PolGridSelectCell(c, r); });
}

PolicySettingsPanel::~PolicySettingsPanel() = default;

void PolicySettingsPanel::resizeEvent(QResizeEvent* e) {
    QFrame::resizeEvent(e);
    // At the design size of 787 by 495 these sums give back the constructor's places: buttons at
    // 446, a grid 771 by 400, Close at 700. A change to one set of numbers needs the same change
    // in the other.
    const int bottom = height() - 49;
    PolGrid->setGeometry(8, 30, width() - 16, bottom - 46);
    NewPolSett->move(8, bottom);
    NewPolTipe->move(170, bottom);
    ClosePolSett->move(width() - 87, bottom);
    NewPol->move((width() - NewPol->width()) / 2, 30);
    NewPolTT->move((width() - NewPolTT->width()) / 2, 120);
}

void PolicySettingsPanel::fillGrid() {
    ui::GridBlock rows = PolGrid->block();
    // If the read throws, neither lines_ nor the grid has changed, so the two still match row for
    // row.
    lines_ = premiums::list(w.db());
    for (const premiums::Line& l : lines_)
        rows.addRow({l.org, l.plan, l.memberType, l.ageFrom, l.ageTo, l.premium, l.months, l.insurer, l.cover, l.tranid, l.commission});
    PolGrid->fill(std::move(rows), 10);
}

void PolicySettingsPanel::fillLists() {
    for (QComboBox* b : {PolOrg, PolGroup, PoloTipe}) b->clear();
    for (const db::Row& r : w.db().query(QStringLiteral("select GenGroupID, GenericDescriptionENG from generics "
                                                        "where GenGroupID in (?, ?, ?) order by GenGroupID, GenericID"),
                                         {premiums::kMemberTypes, premiums::kCompanies, premiums::kPlans})) {
        const int group = int(r.toInt(u"GenGroupID"));
        // The last branch needs no test, because the query returns only these three groups.
        QComboBox* box = group == premiums::kMemberTypes ? PoloTipe : group == premiums::kCompanies ? PolOrg : PolGroup;
        box->addItem(r.str(u"GenericDescriptionENG"));
    }
    // A combo box selects the first item added to it when empty. Clearing the choice keeps that
    // item from passing for something the user picked.
    for (QComboBox* b : {PolOrg, PolGroup, PoloTipe}) b->setCurrentIndex(-1);
}

void PolicySettingsPanel::PolicyInformation1Click() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        w.openPanel(this);
        // Closing hides only the outer panel, and Qt keeps the state of its children; without
        // these two calls a sub-panel left open would come back with it.
        NewPol->hide();
        NewPolTT->hide();
        PolGrid->setHeadings(kHeadings);
        fillGrid();
    });
}

void PolicySettingsPanel::NewPolSettClick() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        NewPolNow = true;
        Label359->hide();
        fillLists();
        NewPol->show();
        NewPol->raise();
    });
}

void PolicySettingsPanel::PolGridSelectCell(int, int row) {
    w.guard(__PRETTY_FUNCTION__, [&] {
        // Set before the early return on purpose of the test in OkNewPolClick: after a click on
        // the heading or an empty row, the cell read as the key no longer equals openedId_, and Ok
        // asks for a row.
        NewPolNow = false;
        NewPolRow = row;
        if (row < 1 || PolGrid->cell(0, row).isEmpty()) return;
        Label359->hide();
        // The lists must be filled before the choices below, as filling them clears whatever was
        // chosen.
        fillLists();
        NewPol->show();
        NewPol->raise();
        ui::choose(PolOrg, PolGrid->cell(0, row));
        ui::choose(PolGroup, PolGrid->cell(1, row));
        ui::choose(PoloTipe, PolGrid->cell(2, row));
        PolAgeFrom->setText(PolGrid->cell(3, row));
        PolAgeTo->setText(PolGrid->cell(4, row));
        // The premium cell is taken as whole units and the cents are added: "85" becomes "R
        // 85.00". The two amounts further down go through amountText instead.
        PolPrem->setText(QStringLiteral("R") + PolGrid->cell(5, row).rightJustified(3, QLatin1Char(' ')) + QStringLiteral(".00"));
        PolActive->setText(PolGrid->cell(6, row));
        PolContr->setText(amountText(QStringLiteral("R"), PolGrid->cell(7, row)));
        PolCover->setText(PolGrid->cell(8, row));
        PolComm->setText(amountText(QStringLiteral("R "), PolGrid->cell(10, row)));
        const bool listed = row <= int(lines_.size());
        // entry() reads the widgets, so this has to come after every field above is set; the
        // memory then starts from what the user sees. A row beyond lines_ gets an empty memory,
        // which Ok refuses.
        opened_ = listed ? premiums::opened(w.db(), lines_[size_t(row - 1)], entry()) : edits::Memory{};
        openedId_ = listed ? lines_[size_t(row - 1)].tranid : QString();
    });
}

// Collects the texts as the widgets give them, with mask literals such as "R" still in place;
// nothing is parsed or checked here. Used both when a row is opened and when it is saved, so the
// two can be compared like for like.
premiums::Entry PolicySettingsPanel::entry() const {
    premiums::Entry e;
    e.org = PolOrg->currentText();
    e.plan = PolGroup->currentText();
    e.memberType = PoloTipe->currentText();
    e.ageFrom = PolAgeFrom->text();
    e.ageTo = PolAgeTo->text();
    e.premium = PolPrem->text();
    e.months = PolActive->text();
    e.insurer = PolContr->text();
    e.cover = PolCover->text();
    e.commission = PolComm->text();
    return e;
}

void PolicySettingsPanel::OkNewPolClick() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        const premiums::Entry e = entry();
        // An empty tranid tells premiums::save to add a row. That is why the test below refuses an
        // update with an empty key, which would otherwise be taken for a new row.
        const QString tranid = NewPolNow ? QString() : PolGrid->cell(kPremiumIdColumn, NewPolRow);
        // An update writes only the row the entry panel was filled from.
        if (!NewPolNow && (tranid.isEmpty() || tranid != openedId_ || !opened_.filled)) {
            dialogs::message(QStringLiteral("Choose a row of the list, or \"New Policy Setting\", first."));
            return;
        }
        edits::Saved edit;
        const premiums::Refusal r = premiums::save(w.db(), e, tranid, opened_, &edit);
        // On this and the refusals below the entry panel stays open with its entries, so the user
        // can correct them and press Ok again.
        if (r == premiums::Refusal::Missing) {
            Label359->show();
            return;
        }
        if (r != premiums::Refusal::None) {
            dialogs::message(premiums::refusalText(r, e));
            return;
        }
        if (edit.kind == edits::Saved::Changed) {
            // The entries stay; a second Ok writes them over the other change.
            opened_.told(edit.conflict);
            dialogs::message(edit.conflict.text(QStringLiteral("This premium row"), QStringLiteral("Ok")));
            return;
        }
        // The row is stored by now, so the panel closes before the list is read; a failure in that
        // read gets its own message saying that the save was made.
        NewPol->hide();
        w.afterSave(QStringLiteral("The premium row is saved, but the list was not read again"), [&] { fillGrid(); });
    }, {NewPol, [&] {
        NewPol->hide();
        fillGrid();
    }});
}

void PolicySettingsPanel::CancelNewPolClick() {
    w.session.touch();
    NewPol->hide();
}

void PolicySettingsPanel::NewPolTipeClick() {
    w.session.touch();
    for (QComboBox* b : {PolOrg, PolGroup, PoloTipe}) b->setEditText(QString());
    for (QLineEdit* e : {PolAgeFrom, PolAgeTo, PolPrem, PolActive, PolContr, PolCover}) e->clear();
    NewPolTT->show();
    // This panel lies over the same area as the entry panel, which may still be open, so it has to
    // be brought to the front.
    NewPolTT->raise();
    NewTipePol->clear();
    NewTipePol->setFocus();
}

void PolicySettingsPanel::AddPolTipeClick() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        const premiums::NewPlan n = premiums::addPlan(w.db(), NewTipePol->text());
        // A refused name stays in its field for correction, with the panel open.
        if (n.refused != premiums::PlanRefusal::None) {
            dialogs::message(premiums::planRefusalText(n.refused, NewTipePol->text().trimmed()));
            return;
        }
        // The Group list is not filled again here; fillLists reads it afresh the next time the
        // entry panel is opened from a row or the New button.
        NewPolTT->hide();
    });
}

void PolicySettingsPanel::CancPolTipeClick() {
    w.session.touch();
    NewPolTT->hide();
}

// Only hides the panel. The object and its last list live on, and PolicyInformation1Click reads
// the table again on the next opening.
void PolicySettingsPanel::ClosePolSettClick() {
    w.session.touch();
    hide();
}
