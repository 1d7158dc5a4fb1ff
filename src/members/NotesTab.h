#pragma once
// The Notes tab of the member panel: the member's notes, a new note, the
// note's text and its save, and erasing a note.
#include <QtCore/QObject>

#include "shared/Edits.h"
#include "shared/SaveHold.h"

class Shell;
class MembersPanel;
class QFrame;
class QLineEdit;
class QPushButton;

class NotesTab : public QObject {
public:
    NotesTab(Shell& w, MembersPanel& m);

    QLineEdit* NewDes;                  // on NewNoteDes
    QPushButton *BitBtn3, *BitBtn6;     // "OK", "Cancel"
    QFrame* Panel22;                    // "Erase this note ?"
    QPushButton *YesErNo, *NoErNo;
    int NoteRow = 0;                    // the grid row of the note opened
    int erasenote = 0;                  // the grid row offered for erasing

    void NotesEnter();
    void NewNoteClick();
    void BitBtn3Click();
    void BitBtn6Click();
    void NoteListSelectCell(int col, int row);
    void SaveNoteClick();
    void NotesExit();
    void YesErNoClick();
    void NoErNoClick();

private:
    Shell& w;
    MembersPanel& m;
    int lastPage_ = 0;
    // The note the memo shows: its member, its key and what it was filled from.
    QString noteLidno_, noteKey_;
    edits::Memory note_;
    // A new note whose save stayed unknown: held, with its member and text.
    SaveHold hold_;
    QString heldLidno_, heldText_;
    void list();
};
