/*
 * Lets the operator switch a member's alert flags, see their earlier changes, and read or add the
 * comments that answer a warning. The alert labels on the Home tab serve as the state: opening the
 * panel ticks a box for each label shown and remembers that set, and a save compares against it
 * and then shows or hides the labels by what the database holds. Comments start from a click on a
 * Home label, caught by an event filter, which puts the label's key in a hidden label for the
 * later insert. The frames for the comments and their list belong to the member panel and are only
 * filled here.
 */
#include "members/AlertsPanel.h"

#include <QtCore/QEvent>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include "members/MembersPanel.h"
#include "members/Rights.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/ui/Ui.h"
#include "shell/Shell.h"
#include "shell/Allow.h"

// The member panel must already have built its Home tab, Panel42, Panel43 and the warning labels,
// because buildHome() uses them before this constructor returns.
AlertsPanel::AlertsPanel(Shell& win, MembersPanel& panel) : QFrame(win.client), w(win), m(panel) {
    ui::initPanel(this, "Alert", 200, 80, 400, 350);
    hide();
    ui::title(this, "", QStringLiteral("Alerts"), 12, 8);
    // The index is the flag position throughout: checks[i], the member panel's alertLabels[i] and
    // letter i of the stored string are the same alert.
    for (int i = 0; i < alerts::kFlags; ++i) {
        const alerts::Flag& f = alerts::flags()[i];
        checks[i] = ui::check(this, f.checkBox, QString::fromLatin1(f.boxCaption), 24, 40 + i * 24, 250);
    }
    AlertOk = ui::button(this, "AlertOk", QStringLiteral("Save"), 24, 270);
    AlertCancel = ui::button(this, "AlertCancel", QStringLiteral("Cancel"), 124, 270);
    AlHist = ui::button(this, "AlHist", QStringLiteral("History"), 224, 270);
    Label1995 = ui::label(this, "Label1995", QString(), 300, 12, 90, 16);
    Label1995->hide();

    Panel33 = ui::hiddenPanel(this, "Panel33", 10, 30, 380, 310);
    ui::title(Panel33, "", QStringLiteral("Alert History"), 10, 6);
    stg6 = std::make_unique<ui::StringGrid>(Panel33, "stg6", 3, 8);
    stg6->setGeometry(10, 30, 360, 230);
    stg6->setColWidth(0, 120);
    stg6->setColWidth(1, 140);
    stg6->setColWidth(2, 80);
    AlClose = ui::button(Panel33, "AlClose", QStringLiteral("Close"), 295, 272);

    ui::onClick(AlertOk, [this] { AlertOkClick(); });
    ui::onClick(AlertCancel, [this] { AlertCancelClick(); });
    ui::onClick(AlHist, [this] { AlHistClick(); });
    ui::onClick(AlClose, [this] { AlCloseClick(); });
    buildHome();
}

// Defined here because the header only declares ui::StringGrid; the unique_ptr members need the
// full type to delete their grids.
AlertsPanel::~AlertsPanel() = default;

void AlertsPanel::buildHome() {
    QFrame* p = m.Panel43;
    p->setGeometry(190, 20, 560, 170);
    ui::title(p, "", QStringLiteral("Alert Notification Notes"), 10, 6);
    Label1613 = ui::label(p, "Label1613", QString(), 10, 32, 540, 16);
    Label1614 = ui::label(p, "Label1614", QString(), 10, 52, 540, 16);
    Label1615 = ui::label(p, "Label1615", QString(), 10, 72, 540, 16);
    Edit260 = ui::edit(p, "Edit260", 10, 100, 540);
    // Never shown: it carries the comment key from the label click to AddCommAlerClick().
    Label1256 = ui::label(p, "Label1256", QString(), 10, 140, 200, 16);
    Label1256->hide();
    AddCommAler = ui::button(p, "AddCommAler", QStringLiteral("Add"), 380, 134);
    CanCommAler = ui::button(p, "CanCommAler", QStringLiteral("Cancel"), 470, 134);

    CheckAlerts = ui::button(m.Home, "CheckAlerts", QStringLiteral("View Alerts Accepted"), 410, 152, 170);
    QFrame* q = m.Panel42;
    q->setGeometry(190, 10, 580, 200);
    ui::title(q, "", QStringLiteral("Alerts Accepted"), 10, 6);
    SG11 = std::make_unique<ui::StringGrid>(q, "SG11", 4, 6);
    SG11->setGeometry(10, 28, 560, 132);
    const int widths[] = {110, 110, 150, 300};
    for (int c = 0; c < 4; ++c) SG11->setColWidth(c, widths[c]);
    CloseAlerts = ui::button(q, "CloseAlerts", QStringLiteral("Close"), 495, 166);

    ui::onClick(AddCommAler, [this] { AddCommAlerClick(); });
    ui::onClick(CanCommAler, [this] { CanCommAlerClick(); });
    ui::onClick(CheckAlerts, [this] { CheckAlertsClick(); });
    ui::onClick(CloseAlerts, [this] { CloseAlertsClick(); });
    // The labels that take comments; "Check Express Post" takes none.
    std::vector<QLabel*> commented(m.alertLabels.begin(), m.alertLabels.end() - 1);
    // The dependant warnings are no alert flags, so they are not in alertLabels and are added by
    // hand. Each label's object name must also stand in alerts::commentedLabels(), or a click on
    // it does nothing.
    for (QLabel* l : {m.Label2607, m.Label2608, m.Label2609, m.Label2619}) commented.push_back(l);
    for (QLabel* l : commented) {
        // A QLabel has no clicked signal, so its mouse events are watched from here.
        l->installEventFilter(this);
        l->setCursor(Qt::PointingHandCursor);
    }
}

// Acts on the release of a mouse button and passes the event on, so the label still handles it
// itself.
bool AlertsPanel::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::MouseButtonRelease)
        if (auto* l = qobject_cast<QLabel*>(o)) LabelClick(l);
    return QFrame::eventFilter(o, e);
}

void AlertsPanel::AlertsClick() {
    w.guard(__PRETTY_FUNCTION__, [&] { open(); });
}

// Reads no flags from the database: the boxes follow the labels as the Home tab shows them, and
// save() later merges with whatever is stored by then.
void AlertsPanel::open() {
    Label1995->clear();
    w.openPanel(this);
    Panel33->hide();
    QString opened;
    for (int i = 0; i < alerts::kFlags; ++i) {
        // isHidden() tells whether the label itself was hidden. isVisible() would also be false
        // while a parent such as the Home tab is not on screen, and every flag would then look
        // off.
        const bool on = !m.alertLabels[i]->isHidden();
        checks[i]->setChecked(on);
        // This is the baseline save() compares with; a box counts as switched only when it differs
        // from it.
        loaded_[i] = on;
        opened += on ? QLatin1Char('1') : QLatin1Char('0');
    }
    Label1995->setText(opened);
    // The alerts offered are those the users row lets the operator change now.
    const bool others = allow::right(w.session, members::rights::OtherAlerts).isEmpty();
    // Boxes without the mark stay enabled. This only greys out what the operator may not change;
    // save() asks for the right again when the press comes.
    for (int i = 0; i < alerts::kFlags; ++i)
        if (alerts::flags()[i].others) checks[i]->setEnabled(others);
}

void AlertsPanel::AlertOkClick() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        alerts::States wanted{};
        for (int i = 0; i < alerts::kFlags; ++i) wanted[i] = checks[i]->isChecked();
        QString saved;
        // cmemb names the policy row to update, CurrentMem the member number the audit line
        // carries.
        const alerts::Result r = alerts::save(w.db(), w.session, m.cmemb, m.CurrentMem->text(), loaded_, wanted, &saved);
        // Unchanged closes the panel just as a save does. After a refusal the panel stays open
        // with its ticks, and the return also matters because `saved` may still be empty then and
        // must not be indexed.
        if (r != alerts::Result::Saved && r != alerts::Result::Unchanged) {
            dialogs::message(alerts::resultText(r));
            return;
        }
        // Uses the flags as stored, not the boxes, so a flag another desk switched in the meantime
        // shows up on the Home tab as well.
        for (int i = 0; i < alerts::kFlags; ++i) m.alertLabels[i]->setVisible(saved.at(i) == QLatin1Char('Y'));
        hide();
    });
}

// The ticks are left as they are; open() sets every box again from the labels.
void AlertsPanel::AlertCancelClick() {
    w.session.touch();
    hide();
}

// Queries on each press, so a change saved since the last look is included. The 8 given to fill()
// is the one the grid was built with.
void AlertsPanel::AlHistClick() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        Panel33->show();
        Panel33->raise();
        stg6->setHeadings({QStringLiteral("User"), QStringLiteral("Date"), QStringLiteral("Alerts")});
        ui::GridBlock rows = stg6->block();
        for (const auto& c : alerts::history(w.db(), m.CurrentMem->text())) rows.addRow({c.user, c.date, c.alerts});
        stg6->fill(std::move(rows), 8);
    });
}

void AlertsPanel::AlCloseClick() {
    w.session.touch();
    Panel33->hide();
}

// The key is looked up by the label's object name, and a label without one ends here, before any
// panel opens.
void AlertsPanel::LabelClick(QLabel* label) {
    QString key;
    for (const alerts::Commented& c : alerts::commentedLabels())
        if (label->objectName() == QLatin1String(c.label)) key = QString::fromLatin1(c.key);
    if (key.isEmpty()) return;
    w.guard(__PRETTY_FUNCTION__, [&] {
        // While the comment panel is open, a click on another warning is ignored. Otherwise it
        // would wipe the text being typed and switch the key under it.
        if (!m.Panel43->isHidden()) return;
        m.Panel43->show();
        m.Panel43->raise();
        Edit260->clear();
        Label1256->setText(key);
        Edit260->setFocus();
        QLabel* lines[] = {Label1613, Label1614, Label1615};
        // Cleared before the query because it may return fewer than three comments; lines left
        // from an earlier member or key would otherwise stay beside the new ones.
        for (QLabel* l : lines) l->clear();
        const auto last = alerts::lastComments(w.db(), m.CurrentMem->text(), key);
        for (int i = 0; i < int(last.size()) && i < 3; ++i) lines[i]->setText(last[i]);
    });
}

// Takes the key from the hidden label and the member number from the member panel at the moment of
// the press. When the comment is refused, say for having three characters or fewer, the panel
// stays open with the text so it can be completed.
void AlertsPanel::AddCommAlerClick() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        const alerts::Result r = alerts::addComment(w.db(), w.session, m.CurrentMem->text(), Label1256->text(), Edit260->text());
        if (r != alerts::Result::Saved) {
            dialogs::message(alerts::resultText(r));
            return;
        }
        m.Panel43->hide();
    }, {m.Panel43, [&] { m.Panel43->hide(); }, QStringLiteral("The comment on %1").arg(Label1256->text())});
}

// The typed text is not kept: the next LabelClick() empties the field.
void AlertsPanel::CanCommAlerClick() {
    w.session.touch();
    m.Panel43->hide();
}

// Lists the comments on all keys for the open member, oldest first, read again at each press; the
// comment panel shows only the last three on one key.
void AlertsPanel::CheckAlertsClick() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        m.Panel42->show();
        m.Panel42->raise();
        SG11->setHeadings({QStringLiteral("User"), QStringLiteral("Date"), QStringLiteral("What"), QStringLiteral("Comments")});
        ui::GridBlock rows = SG11->block();
        for (const auto& a : alerts::allComments(w.db(), m.CurrentMem->text())) rows.addRow({a.user, a.when, a.what, a.comments});
        SG11->fill(std::move(rows), 6);
    });
}

void AlertsPanel::CloseAlertsClick() {
    w.session.touch();
    m.Panel42->hide();
}
