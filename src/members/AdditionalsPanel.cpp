/*
 * Keeps two sets of labels in step: the member panel's slots, which hold the state, and this
 * panel's list, which showOnPanel copies from them. Adding or removing goes through extras to the
 * database, and showOnHome puts the resulting slots on the member panel before the list is copied
 * again. Visibility is data here: a hidden label means an unused slot. Slots marked "own" stay out
 * of the list, yet their premiums count in the totals.
 */
#include "members/AdditionalsPanel.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include "members/MembersPanel.h"
#include "platform/ui/Ui.h"
#include "shell/Shell.h"

namespace {
// k counts from 0 and the names from 1, with a change of spelling on the way: 7 gives EaPol8 and 8
// gives Eapol9.
QByteArray numberName(int k) { return (k < 8 ? QStringLiteral("EaPol%1") : QStringLiteral("Eapol%1")).arg(k + 1).toLatin1(); }
// 6 gives Eapol7Am, 7 EaPol8Am, 8 eapol9am and 9 Eapol10am.
QByteArray premiumName(int k) {
    if (k < 7) return QStringLiteral("Eapol%1Am").arg(k + 1).toLatin1();
    if (k == 7) return QByteArrayLiteral("EaPol8Am");
    return (k == 8 ? QStringLiteral("eapol9am") : QStringLiteral("Eapol10am")).toLatin1();
}
QByteArray removeName(int k) { return (k < 7 ? QStringLiteral("RemAdd%1") : QStringLiteral("remadd%1")).arg(k + 1).toLatin1(); }
// A label never marked returns an invalid QVariant, which toBool reads as false.
bool own(const QLabel* l) { return l->property("own").toBool(); }
}  // namespace

AdditionalsPanel::AdditionalsPanel(Shell& win, MembersPanel& panel) : QFrame(win.client), w(win), m(panel) {
    ui::initPanel(this, "Addpoly", 200, 60, 400, 400);
    hide();
    ui::title(this, "", QStringLiteral("Additional / Extra Policies"), 12, 8);
    ui::label(this, "", QStringLiteral("Policy Nr"), 24, 36, 100, 16);
    ui::label(this, "", QStringLiteral("Premie"), 150, 36, 80, 16);
    for (int k = 0; k < extras::kSlots; ++k) {
        // Rows stand 26 apart: slot 3 has its button at 136 and its labels at 140.
        const int y = 58 + k * 26;
        numbers[k] = ui::label(this, numberName(k).constData(), QString(), 24, y + 4, 110, 16);
        premiums[k] = ui::label(this, premiumName(k).constData(), QString(), 150, y + 4, 70, 16);
        removes[k] = ui::button(this, removeName(k).constData(), QStringLiteral("Remove"), 240, y);
        // k is captured by value, so each button keeps its own slot after the loop has moved on.
        ui::onClick(removes[k], [this, k] { RemAdd1Click(k); });
    }
    AddAdd = ui::button(this, "AddAdd", QStringLiteral("Add Policy"), 24, 330, 100);
    CloseAdd = ui::button(this, "CloseAdd", QStringLiteral("&Close"), 240, 330);

    AddPolNow = ui::hiddenPanel(this, "AddPolNow", 40, 110, 320, 150);
    ui::title(AddPolNow, "", QStringLiteral("Add Additional / Extra Policy"), 12, 8);
    ui::label(AddPolNow, "", QStringLiteral("Policy Nr"), 12, 44, 70, 16);
    PolToAdd = ui::edit(AddPolNow, "PolToAdd", 90, 40, 130);
    Label431 = ui::label(AddPolNow, "Label431", QString(), 90, 70, 220, 16);
    ui::setRed(Label431);
    Label431->hide();
    AddAddPolNow = ui::button(AddPolNow, "AddAddPolNow", QStringLiteral("Add"), 60, 106);
    CancAddPol = ui::button(AddPolNow, "CancAddPol", QStringLiteral("Cancel"), 180, 106);

    ui::onClick(AddAdd, [this] { AddAddClick(); });
    ui::onClick(CloseAdd, [this] { CloseAddClick(); });
    ui::onClick(AddAddPolNow, [this] { AddAddPolNowClick(); });
    ui::onClick(CancAddPol, [this] { CancAddPolClick(); });
}

void AdditionalsPanel::showOnPanel() {
    for (int k = 0; k < extras::kSlots; ++k) {
        // isHidden, not isVisible: a label inside a parent that is not on show is never visible,
        // although its slot is in use.
        const bool shown = !m.slotNumbers[k]->isHidden() && !own(m.slotNumbers[k]);
        numbers[k]->setText(shown ? m.slotNumbers[k]->text() : QString());
        premiums[k]->setText(shown ? m.slotPremiums[k]->text() : QString());
        numbers[k]->setVisible(shown);
        premiums[k]->setVisible(shown);
        removes[k]->setVisible(shown);
    }
    AddAdd->setEnabled(numbers[extras::kSlots - 1]->isHidden());
}

// The own rows are collected first because the next loop overwrites every slot. They then go into
// the first free ones: with policies in slots 0 and 1, an own row lands in slot 2.
void AdditionalsPanel::showOnHome(const extras::Slots& s) {
    std::vector<std::pair<QString, QString>> ownRows;
    for (int k = 0; k < extras::kSlots; ++k)
        if (own(m.slotNumbers[k]) && !m.slotNumbers[k]->isHidden())
            ownRows.push_back({m.slotNumbers[k]->text(), m.slotPremiums[k]->text()});
    for (int k = 0; k < extras::kSlots; ++k) {
        m.slotNumbers[k]->setText(s[k].number);
        m.slotPremiums[k]->setText(s[k].premium);
        // A number shows from eight characters and a premium from two, each judged by itself.
        m.slotNumbers[k]->setVisible(s[k].number.size() > 7);
        m.slotPremiums[k]->setVisible(s[k].premium.size() > 1);
        m.slotNumbers[k]->setProperty("own", false);
        m.slotPremiums[k]->setProperty("own", false);
    }
    for (const auto& [number, premium] : ownRows) {
        int k = 0;
        while (k < extras::kSlots && !m.slotNumbers[k]->isHidden()) ++k;
        // With no slot free, the own rows left over are not shown.
        if (k == extras::kSlots) break;
        m.slotNumbers[k]->setText(number);
        m.slotPremiums[k]->setText(premium);
        for (QLabel* l : {m.slotNumbers[k], m.slotPremiums[k]}) {
            // The loop above cleared the mark; without it showOnPanel would list this row with a
            // Remove button.
            l->setProperty("own", true);
            l->show();
        }
    }
    bool any = false;
    for (QLabel* l : m.slotNumbers) any = any || !l->isHidden();
    for (QLabel* l : {m.Label157, m.Label159, m.Label428, m.Label1618, m.Label1619}) l->setVisible(any);
}

// showOnHome sets the text of a one-character premium but hides it, so visibility decides what
// counts, not the text.
QStringList AdditionalsPanel::shownPremiums() const {
    QStringList out;
    for (QLabel* l : m.slotPremiums)
        if (!l->isHidden()) out << l->text();
    return out;
}

void AdditionalsPanel::recomputeAllPremie() {
    m.AllPremie->setText(QString::number(extras::allPremie(m.TotPrem->text(), shownPremiums())));
}

// The list is copied afresh at each opening, and an Add box left open is closed.
void AdditionalsPanel::Additionals1Click() {
    w.session.touch();
    showOnPanel();
    AddPolNow->hide();
    w.openPanel(this);
}

void AdditionalsPanel::AddAddClick() {
    w.session.touch();
    Label431->hide();
    AddPolNow->show();
    AddPolNow->raise();
    PolToAdd->clear();
    PolToAdd->setFocus();
}

void AdditionalsPanel::AddAddPolNowClick() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        const extras::Added a = extras::add(w.db(), m.CurrentMem->text(), PolToAdd->text().trimmed());
        // A refusal keeps the box open with its reason and leaves the slots as they were.
        if (a.refused != extras::Refusal::None) {
            Label431->setText(extras::refusalText(a.refused));
            Label431->show();
        } else {
            AddPolNow->hide();
            showOnHome(a.slots);
            showOnPanel();
        }
        // Comes after showOnHome because the sum is read from the labels.
        recomputeAllPremie();
    });
}

void AdditionalsPanel::CancAddPolClick() {
    w.session.touch();
    AddPolNow->hide();
}

void AdditionalsPanel::RemAdd1Click(int slot) {
    w.guard(__PRETTY_FUNCTION__, [&] {
        // Without a result the member panel stays as it is.
        if (const auto s = extras::remove(w.db(), m.CurrentMem->text(), slot, numbers[slot]->text())) showOnHome(*s);
        recomputeAllPremie();
        showOnPanel();
        AddAdd->setEnabled(true);
    });
}

void AdditionalsPanel::CloseAddClick() {
    w.session.touch();
    hide();
    // The extra total is refreshed on closing, whereas AllPremie follows each add and remove.
    const QStringList shown = shownPremiums();
    m.Label1250->setText(QString::number(extras::extraTotal(shown)));
    m.Label1249->setVisible(!shown.isEmpty());
    m.Label1250->setVisible(!shown.isEmpty());
}
