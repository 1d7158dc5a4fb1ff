#include "members/NotesTab.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>

#include "members/MembersPanel.h"
#include "members/Notes.h"
#include "members/Rights.h"
#include "platform/db/Db.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/sysinfo/SysInfo.h"
#include "platform/ui/Ui.h"
#include "shared/Audit.h"
#include "shared/HeldSave.h"
#include "shell/Shell.h"
#include "shell/Shows.h"

namespace {
constexpr int kNoteKey = 3;
}

NotesTab::NotesTab(Shell& win, MembersPanel& panel) : QObject(&panel), w(win), m(panel) {
    QFrame* d = m.NewNoteDes;
    d->setGeometry(100, 40, 340, 120);
    ui::label(d, "", QStringLiteral("Enter new note description ..."), 12, 10, 300, 18);
    NewDes = ui::edit(d, "NewDes", 12, 36, 310);
    BitBtn3 = ui::button(d, "BitBtn3", QStringLiteral("OK"), 80, 80);
    BitBtn6 = ui::button(d, "BitBtn6", QStringLiteral("Cancel"), 180, 80);

    Panel22 = ui::hiddenPanel(m.Notes, "Panel22", 150, 60, 260, 110);
    ui::title(Panel22, "", QStringLiteral("Erase Note"), 12, 8);
    ui::label(Panel22, "", QStringLiteral("Erase this note ?"), 12, 34, 200, 18);
    YesErNo = ui::button(Panel22, "YesErNo", QStringLiteral("Yes"), 30, 70);
    NoErNo = ui::button(Panel22, "NoErNo", QStringLiteral("No"), 150, 70);

    m.notesLoader = [this] { NotesEnter(); };
    ui::onClick(m.NewNote, [this] { NewNoteClick(); });
    ui::onClick(m.SaveNote, [this] { SaveNoteClick(); });
    ui::onClick(BitBtn3, [this] { BitBtn3Click(); });
    ui::onClick(BitBtn6, [this] { BitBtn6Click(); });
    ui::onClick(YesErNo, [this] { YesErNoClick(); });
    ui::onClick(NoErNo, [this] { NoErNoClick(); });
    m.NoteList->onSelectCell([this](int c, int r) { NoteListSelectCell(c, r); });
    // Leaving the Notes tab.
    connect(m.Pages, &QTabWidget::currentChanged, this, [this](int index) {
        if (m.Pages->widget(lastPage_) == m.Notes && m.Pages->widget(index) != m.Notes) NotesExit();
        lastPage_ = index;
    });
}

void NotesTab::list() {
    ui::GridBlock rows = m.NoteList->block();
    for (const notes::Note& n : notes::list(w.db(), m.CurrentMem->text())) rows.addRow({n.date, n.user, n.description, n.tranid});
    m.NoteList->fill(std::move(rows));
    m.NoteList->hideColumn(kNoteKey);
}

void NotesTab::NotesEnter() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        ui::BusyCursor busy;
        if (!m.NotesLoaded) {
            list();
            m.NotesLoaded = true;
        }
        audit::write(w.db(), w.session, m.CurrentMem->text(), QStringLiteral("Notes Viewed."));
    });
}

void NotesTab::NewNoteClick() {
    w.session.touch();
    m.NewNoteDes->show();
    m.NewNoteDes->raise();
    NewDes->setFocus();
}

void NotesTab::BitBtn3Click() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        const QString member = m.CurrentMem->text(), typed = NewDes->text();
        // A note whose save stayed unknown is looked up before one is added.
        switch (hold_.before(w.db(), {member, typed})) {
        case SaveHold::Next::Save: break;
        case SaveHold::Next::StillUnknown: return;
        case SaveHold::Next::WasSaved:
        case SaveHold::Next::Kept:
            // Found on file: closed as after its save, unless what the entry
            // holds now was typed since; that stays for the next OK (told).
            if (member == heldLidno_ && typed == heldText_) m.NewNoteDes->hide();
            list();
            m.NotesLoaded = true;
            return;
        }
        notes::Result r;
        try {
            r = notes::create(w.db(), w.session, member, typed, sysinfo::today());
        } catch (const db::Error& e) {
            if (!e.outcomeUnknown() || e.saveKey().isEmpty()) throw;
            heldLidno_ = member;
            heldText_ = typed;
            hold_.failed(e, QStringLiteral("The note \"%1\"").arg(typed));
            return;
        }
        if (r == notes::Result::Done) m.NewNoteDes->hide();
        else dialogs::message(notes::resultText(r));
        list();
        m.NotesLoaded = true;
    }, {nullptr, {}, QStringLiteral("The note \"%1\"").arg(NewDes->text())});
}

void NotesTab::BitBtn6Click() {
    w.session.touch();
    m.NewNoteDes->hide();
    NewDes->clear();
}

void NotesTab::NoteListSelectCell(int col, int row) {
    w.guard(__PRETTY_FUNCTION__, [&] {
        if (row < 1 || m.NoteList->cell(0, row).isEmpty()) return;
        const QString key = m.NoteList->cell(kNoteKey, row);
        if (col != 2) {
            NoteRow = row;
            if (!key.isEmpty()) {
                note_ = notes::opened(w.db(), m.CurrentMem->text(), key, QString());
                m.NotesDet->setPlainText(note_.opened.value(QStringLiteral("TranComment")));
                note_.loaded.insert(QStringLiteral("TranComment"), m.NotesDet->toPlainText());
                noteLidno_ = m.CurrentMem->text();
                noteKey_ = key;
                if (!m.SaveNote->isVisible()) shows::visible(m.SaveNote, w.session, members::rights::UpdateNotes);
            }
        }
        // The erase is offered to whom the users row grants it now.
        if (allow::right(w.session, members::rights::DeleteNotes).isEmpty()) {
            Panel22->show();
            Panel22->raise();
            erasenote = row;
        }
    });
}

void NotesTab::SaveNoteClick() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        ui::BusyCursor busy;
        const QString key = NoteRow >= 1 && NoteRow < m.NoteList->rowCount() ? m.NoteList->cell(kNoteKey, NoteRow) : QString();
        // The memo holds the note it was filled with, of the member open then.
        if (key.isEmpty() || key != noteKey_ || noteLidno_ != m.CurrentMem->text() || !note_.filled) {
            dialogs::message(QStringLiteral("Open a note from the list first; nothing was saved."));
            return;
        }
        const QString text = m.NotesDet->toPlainText();
        const notes::Saved r = notes::save(w.db(), w.session, noteLidno_, key, text, note_);
        if (r.result != notes::Result::Done) {
            dialogs::message(notes::resultText(r.result));
            return;
        }
        if (r.edit.kind == edits::Saved::Changed) {
            // The memo keeps the operator's text; a second Save writes it over.
            note_.told(r.edit.conflict);
            dialogs::message(r.edit.conflict.text(QStringLiteral("This note")));
            return;
        }
        note_.saved({{QStringLiteral("TranComment"), text}}, r.edit.now);
    });
}

void NotesTab::NotesExit() {
    w.session.touch();
    m.SaveNote->hide();
}

void NotesTab::YesErNoClick() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        Panel22->hide();
        const QString key =
            erasenote >= 1 && erasenote < m.NoteList->rowCount() ? m.NoteList->cell(kNoteKey, erasenote) : QString();
        const notes::Result r = notes::erase(w.db(), w.session, m.CurrentMem->text(), key);
        if (r != notes::Result::Done) dialogs::message(notes::resultText(r, true));
        m.NotesLoaded = false;
        NotesEnter();
    });
}

void NotesTab::NoErNoClick() {
    w.session.touch();
    Panel22->hide();
}
