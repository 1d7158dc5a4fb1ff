/*
 * Lets the operator read and change a free text held in their own users row. Opening the panel
 * reads the row, shows the text and remembers in filled_ what was read; saving writes against that
 * memory, so that a change made elsewhere meanwhile is reported as a conflict before it is
 * overwritten. hold_ carries a save with an unknown outcome over to the next press, which settles
 * it before writing. Button639Click therefore has to run before Button640Click.
 */
#include "tasks/MyIdeas.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>

#include "platform/db/Db.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/ui/Ui.h"
#include "shell/Allow.h"
#include "shell/Shell.h"
#include "tasks/TaskManPanel.h"

namespace tasks {

QString ideasForMemo(const QString& stored) {
    QString t = stored;
    // The pairs go first: were a lone CR replaced before them, each CR LF would become two line
    // breaks. "a\r\nb\rc" ends as "a\nb\nc".
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return t;
}

// Splitting keeps empty parts, so blank lines and a final line break survive: "a\n" is stored as
// "a\r\n", and an empty memo stays empty.
QString ideasToStore(const QString& memo) { return memo.split(QLatin1Char('\n')).join(QStringLiteral("\r\n")); }

// A missing row and an empty text look the same to the caller; only the save tells them apart, by
// answering Gone.
QString readIdeas(db::Connection& c, int userId) {
    const db::Result r = c.query(QStringLiteral("select myidea from users where tranid = ?"), {userId});
    return r.empty() ? QString() : r.first().str(u"myidea");
}

namespace {
// Serves both as the column's name and as the key in the values, so the row description,
// ideasValues and the conflict lookup must share it.
const QString kIdeas = QStringLiteral("myidea");
}  // namespace

edits::Values ideasValues(const QString& stored) { return {{kIdeas, stored}}; }

edits::Saved saveIdeas(db::Connection& c, int userId, const QString& text, const edits::Memory& m) {
    static const edits::Row row{QStringLiteral("users"), QStringLiteral("tranid"), {{kIdeas, QStringLiteral("Your ideas")}}};
    // With a key of its own: a lost answer is looked up before it is called unsaved.
    edits::Saved out = db::inSave(c, [&] { return edits::write(c, row, userId, ideasValues(text), m); });
    // Only a conflict gets a text for the operator. The other workstation's lines are put on one
    // line for it: "call\r\nbuy" is told as "call / buy".
    if (out.kind == edits::Saved::Changed) {
        const QString now = ideasForMemo(out.conflict.now.value(kIdeas));
        out.conflict.said = {now.isEmpty() ? QStringLiteral("your ideas are now empty")
                                           : QStringLiteral("your ideas are now \"%1\"").arg(now.split(QLatin1Char('\n')).join(QStringLiteral(" / ")))};
    }
    return out;
}

}  // namespace tasks

MyIdeasPanel::MyIdeasPanel(Shell& mw, TaskManPanel& tm) : QObject(&tm), w(mw), taskman(tm) {
    setObjectName(QStringLiteral("MyIdeasPanel"));
    Button639 = ui::button(taskman.Panel78, "Button639", QStringLiteral("My Ideas"), 90, 440, 80);
    Panel184 = ui::hiddenPanel(&taskman, "Panel184", 8, 8, 600, 470);
    ui::label(Panel184, "Label184Title", QStringLiteral("My Ideas"), 8, 8);
    Memo35 = ui::make<QPlainTextEdit>(Panel184, "Memo35");
    Memo35->setGeometry(8, 30, 584, 390);
    Label184Why = ui::label(Panel184, "Label184Why", QString(), 8, 442);
    Button640 = ui::button(Panel184, "Button640", QStringLiteral("Save and Close"), 480, 436, 110);
    ui::onClick(Button639, [this] { Button639Click(); });
    ui::onClick(Button640, [this] { Button640Click(); });
}

void MyIdeasPanel::Button639Click() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        Label184Why->clear();
        const QString stored = tasks::readIdeas(w.db(), w.session.userId);
        Memo35->setPlainText(tasks::ideasForMemo(stored));
        // The memory gets the text as stored and also as the untouched memo would give it back.
        // The two differ where the stored breaks are not CR LF: "a\nb" comes back as "a\r\nb"
        // without the operator having typed anything.
        filled_.fill(tasks::ideasValues(stored), tasks::ideasValues(tasks::ideasToStore(Memo35->toPlainText())));
        Panel184->show();
        Panel184->raise();
        Memo35->setFocus();
    });
}

void MyIdeasPanel::Button640Click() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        if (!allow::may(QStringLiteral("save your ideas"),
                        {allow::party(w.session.userId > 0, QStringLiteral("they are kept in your own user row, and this login has none"))},
                        Label184Why))
            return;
        // A save whose outcome stayed unknown is looked up before it is written again.
        switch (hold_.before(w.db(), {Memo35->toPlainText()})) {
        case SaveHold::Next::Save: break;
        // The earlier save did go through, so the panel closes without a second write.
        case SaveHold::Next::WasSaved: Panel184->hide(); return;
        // Here and in the next case nothing is written, and the panel stays open with the typed
        // text.
        case SaveHold::Next::Kept: return;
        case SaveHold::Next::StillUnknown: return;
        }
        const QString text = tasks::ideasToStore(Memo35->toPlainText());
        edits::Saved r;
        try {
            r = tasks::saveIdeas(w.db(), w.session.userId, text, filled_);
        } catch (const db::Error& e) {
            // Only an unknown outcome is handed to hold_ for the next press. Either way the reason
            // is shown and the panel stays open, so the typed text is not lost.
            if (e.outcomeUnknown()) hold_.failed(e, QStringLiteral("The save of your ideas"));
            ui::tell(Label184Why, db::explainSave(e, QStringLiteral("Your ideas")), false);
            return;
        }
        switch (r.kind) {
        case edits::Saved::Gone:
            ui::tell(Label184Why, QStringLiteral("Your user row was not found; your ideas were not saved."), false);
            return;
        case edits::Saved::Changed:
            // The memo keeps what was typed; a second press writes it over.
            filled_.told(r.conflict);
            dialogs::message(r.conflict.text(QStringLiteral("My Ideas"), Button640->text()));
            ui::tell(Label184Why, QStringLiteral("Not saved: changed at another workstation meanwhile. Press Save and Close again to save yours over it."),
                     false);
            return;
        // Having nothing to write counts as success: the panel closes just as after a write.
        case edits::Saved::Unchanged:
        case edits::Saved::Written: break;
        }
        filled_.saved(tasks::ideasValues(text), r.now);
        Panel184->hide();
    });
}
