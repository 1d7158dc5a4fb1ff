/*
 * Builds, shows and appends a task's notes, which are kept as one text with "~" ending each line.
 * The opener hands that text to showStored, and a successful save then adds its lines to the
 * history box without reading the row again. A save passes the right check, the fit check and the
 * lookup of an earlier save with unknown outcome before it reaches appendNote. held_ and holds_
 * are keyed by the same trimmed task number and are set together, since the first keeps the text
 * and time that the second is waiting on.
 */
#include "tasks/TaskNotes.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>

#include "platform/db/Db.h"
#include "platform/db/NotEditors.h"
#include "platform/sysinfo/SysInfo.h"
#include "platform/ui/Ui.h"
#include "shared/Fits.h"
#include "shared/HeldSave.h"
#include "shell/Allow.h"
#include "shell/Shell.h"
#include "tasks/TaskManPanel.h"
#include "tasks/TaskRights.h"
#include "tasks/TaskStatus.h"
#include "tasks/TaskStatusParts.h"

namespace tasks {

// Lines "Call back" and "Monday" by Ann become "Call back~Monday~Ann", then the date, the time and
// a last "~". showStored counts on that last "~" when it drops the final piece.
QString noteText(const QStringList& lines, const QString& author, const QDateTime& at) {
    QString out;
    for (const QString& l : lines) out += l + QLatin1Char('~');
    return out + author + QLatin1Char(' ') + ui::shortDate(at.date()) + QLatin1Char(' ') + ui::longTime(at.time()) + QLatin1Char('~');
}

// Values are bound by position, so `p` must grow in the order the question marks appear: two for
// the creator, thirty for the slots, sixteen for taskreset, then the text, the task number and
// what partyCondition adds. A column added to `sets` needs its values at the same place in `p`.
bool appendNote(db::Connection& c, const QString& tranid, const QString& author, const QString& text, const Session* asParty) {
    // The author compared exactly, capitals and blanks included.
    const QString is = QStringLiteral("cast(%1 as binary) = cast(? as binary)");
    QStringList sets;
    db::Params p;
    QStringList party{is.arg(QStringLiteral("taskfrom"))};
    // A null column makes the comparison null, which if() takes as false, so an unoccupied slot
    // gets the second value as well.
    sets << QStringLiteral("newtf = if(%1, newtf, null)").arg(is.arg(QStringLiteral("taskfrom")));
    sets << QStringLiteral("comadddate = if(%1, current_timestamp, comadddate)").arg(is.arg(QStringLiteral("taskfrom")));
    p << author << author;
    for (int n = 1; n <= 15; ++n) {
        const QString slot = is.arg(QStringLiteral("taskto%1").arg(n));
        // The first arg puts the number into both %1 marks, the second fills %2: slot 3 gives
        // "newt3 = if(..., newt3, null)".
        sets << QStringLiteral("newt%1 = if(%2, newt%1, null)").arg(n).arg(slot);
        sets << QStringLiteral("comadddate%1 = if(%2, current_timestamp, comadddate%1)").arg(n).arg(slot);
        p << author << author;
        party << slot;
    }
    // True when the author holds at least one of the sixteen places, hence the sixteen values
    // bound below.
    sets << QStringLiteral("taskreset = if(%1, current_timestamp, taskreset)").arg(party.join(QStringLiteral(" or ")));
    for (int i = 0; i < 16; ++i) p << author;
    // concat with a null gives null, so without coalesce the first note of a task would be lost.
    sets << QStringLiteral("tasknote = concat(coalesce(tasknote, ''), ?)") << QStringLiteral("emailcomm = '1'");
    p << text << tranid;
    QString where = QStringLiteral(" where tranid = ?");
    if (asParty) where += QStringLiteral(" and ") + partyCondition(*asParty, p);
    // With a key of its own: a lost answer is looked up, never appended twice.
    // A note that found no row to go on commits no key either.
    return held::inSaveIfWritten(
        c,
        [&] {
            const db::NotAnEditor note(db::noteditor::Appended);
            // The text from noteText is never empty, so a row that is found is also changed and
            // counts here.
            return c.exec(QStringLiteral("update tasks set ") + sets.join(QStringLiteral(", ")) + where, p) > 0;
        },
        [](bool found) { return found; });
}

}  // namespace tasks

TaskNotesPanel::TaskNotesPanel(Shell& mw, TaskManPanel& tm, TaskStatusParts& ps) : QObject(&tm), w(mw), taskman(tm), parts(ps) {
    setObjectName(QStringLiteral("TaskNotesPanel"));
    Button169 = ui::button(taskman.Panel79, "Button169", QStringLiteral("Notes"), 398, 440, 56);
    Panel80 = ui::hiddenPanel(&taskman, "Panel80", 120, 40, 478, 420);
    Label1523 = ui::label(Panel80, "Label1523", QStringLiteral("Notes"), 8, 8);
    RichEdit19 = ui::make<QPlainTextEdit>(Panel80, "RichEdit19");
    RichEdit19->setGeometry(8, 30, 450, 290);
    RichEdit19->setReadOnly(true);
    RichEdit24 = ui::make<QPlainTextEdit>(Panel80, "RichEdit24");
    RichEdit24->setGeometry(8, 30, 450, 290);
    RichEdit24->hide();
    Label80Why = ui::label(Panel80, "Label80Why", QString(), 8, 394);
    Button585 = ui::button(Panel80, "Button585", QStringLiteral("Update"), 245, 328);
    Button171 = ui::button(Panel80, "Button171", QStringLiteral("Save"), 326, 360, 60);
    Button170 = ui::button(Panel80, "Button170", QStringLiteral("Close"), 392, 360, 60);
    ui::onClick(Button169, [this] { Button169Click(); });
    ui::onClick(Button585, [this] { Button585Click(); });
    ui::onClick(Button171, [this] { Button171Click(); });
    ui::onClick(Button170, [this] { Button170Click(); });
}

// "a~b~" splits into "a", "b" and an empty piece, and shows two lines. An empty text still splits
// into one piece, so there is always one to remove and the history ends up empty.
void TaskNotesPanel::showStored(const QString& tasknote) {
    QStringList lines = tasknote.split(QLatin1Char('~'));
    lines.removeLast();   // what follows the last "~" is not a line
    RichEdit19->setPlainText(lines.join(QLatin1Char('\n')));
}

// Puts the panel back to reading mode each time it opens, because a save hides it with the button
// still on "Cancel". The history is left as it is.
void TaskNotesPanel::Button169Click() {
    w.session.touch();
    Label80Why->clear();
    RichEdit24->hide();
    RichEdit24->clear();
    Button585->setText(QStringLiteral("Update"));
    Button585->move(245, Button585->y());
    Panel80->show();
    Panel80->raise();
    ui::pump();
}

void TaskNotesPanel::Button585Click() {
    // The caption is the only record of the mode, so changing its wording here means changing it
    // in the constructor and in Button169Click too.
    if (Button585->text() == QLatin1String("Update")) {
        RichEdit24->show();
        RichEdit24->raise();
        RichEdit24->clear();
        Button585->setText(QStringLiteral("Cancel"));
        Button585->move(150, Button585->y());
        RichEdit24->setFocus();
    } else {
        RichEdit24->hide();
        Button585->setText(QStringLiteral("Update"));
        Button585->move(245, Button585->y());
    }
}

void TaskNotesPanel::Button171Click() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        w.session.touch();
        if (!allow::may(QStringLiteral("add a note to this task"), {parts.partyRefusal}, Label80Why)) return;
        const QString typed = RichEdit24->toPlainText();
        // Nothing typed means nothing to save: Save then acts like Close.
        if (typed.isEmpty()) {
            Panel80->hide();
            ui::pump();
            return;
        }
        if (!fits::formFits(w.db(), QStringLiteral("tasks"), {{RichEdit24, QStringLiteral("tasknote"), QStringLiteral("Note")}},
                            QStringLiteral("The note")))
            return;
        const QStringList lines = typed.split(QLatin1Char('\n'));
        const QString user = w.session.UserName;
        // The note shown under the history as saved, the entry emptied.
        const auto history = [&](const QStringList& shown, const QDateTime& at) {
            for (const QString& l : shown) RichEdit19->appendPlainText(l);
            RichEdit19->appendPlainText(user + QLatin1Char(' ') + ui::shortDate(at.date()) + QLatin1Char(' ') + ui::longTime(at.time()));
        };
        const auto saved = [&](const QStringList& shown, const QDateTime& at) {
            history(shown, at);
            RichEdit24->clear();
            Label80Why->clear();
            Panel80->hide();
            ui::pump();
        };
        // A note whose save stayed unknown is looked up before it is added again.
        const QString task = parts.Label1524->text().trimmed();
        // Copied, not referenced: the cases below erase the entry before they show its lines.
        const Held held = held_[task];
        switch (holds_.before(w.db(), task, lines)) {
        case SaveHold::Next::Save: break;
        case SaveHold::Next::WasSaved:
            held_.erase(task);
            saved(held.lines, held.at);
            return;
        case SaveHold::Next::Kept:
            // A note typed since the held press is not that note: it stays (told).
            held_.erase(task);
            history(held.lines, held.at);
            return;
        case SaveHold::Next::StillUnknown: return;
        }
        held_.erase(task);
        // Read once, so the stored signature, the history line and a held note all carry the same
        // time.
        const QDateTime at = sysinfo::now();
        bool found = false;
        try {
            // Passing the session makes the statement itself test that the operator still has a
            // part, which may have changed since the check at the top.
            found = tasks::appendNote(w.db(), task, user, tasks::noteText(lines, user, at), &w.session);
        } catch (const db::Error& e) {
            // The entry keeps the text; whether it stands is said.
            if (e.outcomeUnknown()) {
                // Keeps exactly what was sent, so a later press can show this note as saved with
                // its own time, even if the entry box has changed by then.
                held_[task] = {lines, at};
                holds_.of(task).failed(e, QStringLiteral("The note on task %1").arg(task));
            }
            ui::tell(Label80Why, db::explainSave(e, QStringLiteral("The note")), false);
            return;
        }
        // False covers two cases, a missing row and a lost part, and partyLost tells them apart:
        // an empty answer is taken as the missing row.
        if (!found) {
            // The part is asked again of the row as it stands now.
            const QString why = tasks::partyLost(w.db(), parts.Label1524->text(), w.session, QStringLiteral("add a note to this task"));
            ui::tell(Label80Why, why.isEmpty() ? QStringLiteral("The task no longer exists; the note was not saved.") : why, false);
            return;
        }
        saved(lines, at);
    });
}

void TaskNotesPanel::Button170Click() {
    w.session.touch();
    Panel80->hide();
    ui::pump();
}
