// The open order's further views: its funeral in the arrangement wizard, the
// policy behind it, management's comments, and the buttons that move between
// the pages, the wording lines, the plan and the steps strip.
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>

#include "funerals/Api.h"
#include "mortuary/Api.h"
#include "platform/db/Db.h"
#include "platform/ui/Ui.h"
#include "shared/Audit.h"
#include "shared/UserLists.h"
#include "shell/Allow.h"
#include "shell/Shell.h"
#include "shell/Shows.h"
#include "tombstones/StepPanel.h"
#include "tombstones/TombPanel.h"
#include "tombstones/Views.h"

namespace T = tombstones;

namespace {

constexpr int kLateFeeRightPage = 128;   // "Tombstone late fees"

// Makes a boxed panel that floats over the pages. It starts hidden, and its filled background
// keeps the widgets beneath from showing through. The parent owns it, so the handlers only show
// and hide it.
QFrame* viewPanel(QWidget* parent, const char* name, int x, int y, int w, int h) {
    auto* f = new QFrame(parent);
    ui::initPanel(f, name, x, y, w, h);
    f->setProperty("hvxOverlay", true);
    f->setAutoFillBackground(true);
    f->setFrameShape(QFrame::Box);
    f->hide();
    return f;
}

// The branch name must match exactly, case included; for another branch Button377Click opens no
// policy panel.
bool seesPolicy(const QString& branch) { return branch == QLatin1String("Workshop") || branch == QLatin1String("Head Office"); }

}  // namespace

// StoneDet, Panel127 and MoreWords become parents of the buttons made here, so these pages must
// exist before the call. Positions follow a grid of 37 pixels a row below an offset of 22: row 11
// starts at 22 + 11 * 37 = 429, and bottom lies 10 lower, at 439.
void TombPan::buildViews() {
    const int x3 = 10 + 3 * 192, row = 37;
    Button356 = ui::button(StoneDet, "Button356", QStringLiteral("Funeral"), 690, 22 + 10 * row + 8, 90);
    Button377 = ui::button(StoneDet, "Button377", QStringLiteral("More Info"), x3 + 124, 22 + 8 * row + 8, 70);
    // Stays hidden from the user: the label carries the order's member number as text, which
    // Button377Click reads back for its query.
    MemberNo = ui::label(StoneDet, "MemberNo", QString(), x3, 22 + 11 * row, 60);
    MemberStone = ui::label(StoneDet, "MemberStone", QString(), x3 + 64, 22 + 11 * row, 60);
    MemberNo->hide();
    MemberStone->hide();
    const int bottom = 22 + 11 * row + 10;
    Button428 = ui::button(Panel127, "Button428", QStringLiteral("Management"), 384, bottom, 100);
    Button357 = ui::button(Panel127, "Button357", QStringLiteral("More Words"), 490, bottom, 100);
    Button273 = ui::button(Panel127, "Button273", QStringLiteral("Prev Page"), 596, bottom, 90);
    Button358 = ui::button(MoreWords, "Button358", QStringLiteral("Close"), 692, bottom, 85);

    PolicyInfo = viewPanel(this, "PolicyInfo", 180, 60, 440, 300);
    ui::title(PolicyInfo, "PolicyInfoTitle", QStringLiteral("Policy Information"), 12, 8);
    // Adds one row to the panel, a fixed caption at x 12 and an empty value at x 170, and returns
    // the value label, since only that one is filled later.
    auto line = [&](const char* name, const QString& caption, int y) {
        ui::label(PolicyInfo, nullptr, caption, 12, y, 150);
        return ui::label(PolicyInfo, name, QString(), 170, y, 260);
    };
    PolJoin = line("PolJoin", QStringLiteral("Policy Join Date :"), 40);
    PolStatus = line("PolStatus", QStringLiteral("Policy Status :"), 64);
    PolDeps = line("PolDeps", QStringLiteral("Number of dependants :"), 88);
    PolActive = line("PolActiveDeps", QStringLiteral("Active Dependants :"), 112);
    for (int i = 0; i < 4; ++i) {
        // The named arrays keep the text alive while constData() points into it. The four rows sit
        // at y 140, 164, 188 and 212, above the Close button at 264.
        const QByteArray cap = "DepCaption" + QByteArray::number(i + 1), ln = "DepLine" + QByteArray::number(i + 1);
        DepCaption[i] = ui::label(PolicyInfo, cap.constData(), QStringLiteral("Active Dependant :"), 12, 140 + 24 * i, 150);
        DepLine[i] = ui::label(PolicyInfo, ln.constData(), QString(), 170, 140 + 24 * i, 260);
        // A caption without a value would mislead, so it stays hidden until Button377Click finds
        // text in its line.
        DepCaption[i]->hide();
    }
    Button378 = ui::button(PolicyInfo, "Button378", QStringLiteral("Close"), 344, 264, 85);

    Panel131 = viewPanel(this, "Panel131", 150, 60, 500, 330);
    ui::title(Panel131, "Panel131Title", QStringLiteral("Management Comments"), 12, 8);
    MgmtMemo = ui::make<QPlainTextEdit>(Panel131, "MgmtMemo");
    MgmtMemo->setGeometry(12, 40, 476, 220);
    // Receives the reason when a save is refused or fails, in red and apart from the comments
    // being typed.
    MgmtSaid = ui::make<QLabel>(Panel131, "MgmtSaid");
    MgmtSaid->setGeometry(12, 262, 476, 26);
    MgmtSaid->setWordWrap(true);
    ui::setRed(MgmtSaid);
    Button430 = ui::button(Panel131, "Button430", QStringLiteral("Save"), 316, 292, 80);
    Button429 = ui::button(Panel131, "Button429", QStringLiteral("Close"), 408, 292, 80);

    const std::pair<QPushButton*, void (TombPan::*)()> clicks[] = {
        {Button356, &TombPan::Button356Click}, {Button377, &TombPan::Button377Click}, {Button378, &TombPan::Button378Click},
        {Button357, &TombPan::Button357Click}, {Button358, &TombPan::Button358Click}, {Button428, &TombPan::Button428Click},
        {Button430, &TombPan::Button430Click}, {Button429, &TombPan::Button429Click}, {Button273, &TombPan::Button273Click}};
    // fn is captured by copy because the clicks array is gone by the time a button is pressed.
    for (const auto& [b, fn] : clicks) ui::onClick(b, [this, fn] { (this->*fn)(); });
}

void TombPan::Button356Click() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        Session& s = w.session;
        s.touch();
        // Without a stored order there is no funeral to look up, so nothing is opened and no audit
        // row is written.
        if (StoneRow <= 0) return;
        // The policy types anew outside the main installation, as a body's click does.
        if (auto* body = w.get<BodyArrangementsApi>()) body->bodyClicked();
        // The register's reopening leaves the wizard holding this funeral (its
        // save updates it) with its travel vehicles listed afresh.
        auto* funerals = w.get<FuneralsApi>();
        // A missing FuneralsApi and an identity number without a funeral both give 0 and so the
        // same message; the audit row is written either way.
        const qlonglong funeral = funerals ? funerals->openArrangementOf(DecId->text()) : 0;
        if (funeral == 0) StoneSaid->setText(QStringLiteral("No funeral arrangement has the deceased's identity number \"%1\".").arg(DecId->text()));
        auditOrder(QStringLiteral("Tombstone funeral viewed : ") + Deceased->text());
    });
}

// Shows the policy of the member named in MemberNo, but only to the branches seesPolicy() accepts.
// The click is audited for the other branches as well.
void TombPan::Button377Click() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        Session& s = w.session;
        s.touch();
        // The captions further down are shown according to whether these labels hold text, so the
        // lines of an earlier order must go first.
        for (QLabel* l : DepLine) l->clear();
        if (seesPolicy(s.UserBranch)) {
            PolicyInfo->show();
            PolicyInfo->raise();
            const T::Policy p = T::policy(w.db(), MemberNo->text());
            if (!p.found) {
                // Nothing of another order's member stays shown.
                for (QLabel* l : {PolJoin, PolStatus, PolDeps, PolActive}) l->clear();
                // PolJoin doubles as the message line. A blank number and a number without a
                // member row both come back as not found, so the text of MemberNo decides which
                // message fits.
                PolJoin->setText(MemberNo->text().trimmed().isEmpty() ? QStringLiteral("This order names no member.")
                                                                       : QStringLiteral("Member %1 is not on file.").arg(MemberNo->text()));
            } else {
                PolJoin->setText(T::joinLine(p.joined, p.changed));
                if (const auto st = T::statusText(p.status)) PolStatus->setText(*st);
                PolDeps->setText(QString::number(p.dependants));
                PolActive->setText(QString::number(p.active));
                // Policy holds at most four lines; the second test keeps the index inside DepLine
                // even if that limit is raised.
                for (int i = 0; i < p.lines.size() && i < 4; ++i) DepLine[i]->setText(p.lines.at(i));
            }
            // With two lines, captions 1 and 2 show and 3 and 4 hide; after a failed lookup all
            // four hide.
            for (int i = 0; i < 4; ++i) DepCaption[i]->setVisible(!DepLine[i]->text().isEmpty());
        }
        auditOrder(QStringLiteral("Tombstone more info : ") + Deceased->text());
    });
}

void TombPan::Button378Click() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        w.session.touch();
        PolicyInfo->hide();
        auditOrder(QStringLiteral("Tombstone policy info closed : ") + Deceased->text());
    });
}

void TombPan::Button357Click() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        w.session.touch();
        // Only the visible page changes, nothing is saved or discarded here; Button358Click leads
        // back to Panel127.
        StonePages->setCurrentWidget(MoreWords);
        auditOrder(QStringLiteral("Tombstone more words : ") + Deceased->text());
    });
}

void TombPan::Button358Click() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        w.session.touch();
        StonePages->setCurrentWidget(Panel127);
        auditOrder(QStringLiteral("Tombstone additional words closed : ") + Deceased->text());
    });
}

void TombPan::Button428Click() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        w.session.touch();
        MgmtSaid->clear();
        // Users outside ManagementUsers can open the panel but get no Save button. Button430Click
        // tests the same list again, so the hidden button is not the only check.
        Button430->setVisible(userlists::nameListed(w.session.config, "ManagementUsers", w.session.UserName));
        Panel131->show();
        Panel131->raise();
        auditOrder(QStringLiteral("Tombstone management : ") + Deceased->text());
    });
}

// Saves the comments once two conditions hold: the user is in ManagementUsers and the order's
// branch is allowed for the session. A refusal goes to MgmtSaid and leaves the panel open with the
// typed text still in it.
void TombPan::Button430Click() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        Session& s = w.session;
        s.touch();
        if (!allow::may(QStringLiteral("save the management comments"),
                        {allow::party(userlists::nameListed(s.config, "ManagementUsers", s.UserName),
                                      QStringLiteral("only the management users that ManagementUsers in hvx.conf names may")),
                         allow::branch(s, orderBranch())},
                        MgmtSaid))
            return;
        if (StoneRow <= 0) return;
        // The comments and their audit row stand or fall together; no row for comments that did not go in.
        const QString deceased = Deceased->text();
        const edits::Saved r = saveExtras({QStringLiteral("mancomm")}, MgmtSaid, QStringLiteral("Save"), [&](const edits::Saved& out) {
            if (!out.written.isEmpty()) auditOrder(QStringLiteral("Tombstone management saved : ") + deceased);
        });
        // The order's row has gone, so there is nothing to save into; the panel stays open and the
        // typed text can still be copied.
        if (r.kind == edits::Saved::Gone) {
            MgmtSaid->setText(QStringLiteral("Order %1 is no longer on file; the comments were not saved.").arg(StoneRow));
            return;
        }
        // The panel stays open here too, and MgmtSaid, which was handed to saveExtras, is left as
        // that call set it. The remaining outcomes clear the message and close the panel.
        if (r.kind == edits::Saved::Changed) return;
        MgmtSaid->clear();
        Panel131->hide();
    });
}

void TombPan::Button429Click() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        w.session.touch();
        Panel131->hide();
        auditOrder(QStringLiteral("Tombstone management closed : ") + Deceased->text());
    });
}

void TombPan::Button332Click() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        w.session.touch();
        Panel133->show();
        // show() alone keeps the stacking order among sibling widgets, so without raise() the
        // panel could open behind another one.
        Panel133->raise();
        auditOrder(QStringLiteral("Tombstone planning clicked : ") + Deceased->text());
    });
}

void TombPan::Button333Click() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        w.session.touch();
        Panel133->hide();
        auditOrder(QStringLiteral("Tombstone workshop plan closed : ") + Deceased->text());
    });
}

void TombPan::Button276Click() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        w.session.touch();
        // In Qt a child hidden by its own call stays hidden when its parent is shown again, so
        // reopening Panel115 does not by itself bring ActNow back.
        Panel115->ActNow->hide();
        Panel115->hide();
        auditOrder(QStringLiteral("Tombstone action closed : ") + Deceased->text());
    });
}

void TombPan::Button214Click() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        w.session.touch();
        StonePages->setCurrentWidget(Panel127);
        // The right is looked up on each move to this page, so LateFee follows the session as it
        // is at that moment.
        shows::enabled(LateFee, w.session, kLateFeeRightPage);
        auditOrder(QStringLiteral("Tombstone next page : ") + Deceased->text());
    });
}

void TombPan::Button273Click() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        w.session.touch();
        StonePages->setCurrentWidget(StoneDet);
        // PolicyInfo is a child of this and not of a page, so changing the page alone would leave
        // it floating over the next one.
        PolicyInfo->hide();
        auditOrder(QStringLiteral("Tombstone prev page : ") + Deceased->text());
    });
}
