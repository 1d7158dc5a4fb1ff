/*
 * Declares a shared document panel and two thin panels over it, one for procedures and one for
 * instructions. A click enters through a method named after its control, such as Button160Click,
 * which forwards in one call to a DocPanel handler or, for the read-and-sign log, to the ReadLog
 * behind log. The handlers work on shared state: the open document's id and name, its stored text
 * and what the editors were filled from. What sets the twins apart goes in at construction, as a
 * docs::Kind and a Names table.
 */
#pragma once
// The twin document panels: operating procedures ("opPanel") and
// instructions ("Instruct"). One class holds their working; each twin names
// its controls and handlers as the system does.
#include <QtWidgets/QFrame>
#include <memory>
#include <vector>

#include "staff/DocDialogs.h"
#include "staff/Edits.h"

class Shell;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTextEdit;
namespace ui { class StringGrid; }

namespace staff {

// The constructor is protected, so a panel is made only through a derived class, which supplies
// the kind and the names. The dialogs are held by value and live exactly as long as the panel. The
// class has no Q_OBJECT, so its handlers are ordinary methods, to be connected by pointer or
// lambda and not by a name string.
class DocPanel : public QFrame {
public:
    // Not defaulted in the header, because destroying index needs the complete ui::StringGrid and
    // only a forward declaration stands above.
    ~DocPanel() override;

    QLabel *title, *description, *notice, *count;
    QTextEdit* viewer;
    QFrame* indexPanel;
    std::unique_ptr<ui::StringGrid> index;
    QPushButton *indexButton, *searchButton, *newButton, *editButton, *updateButton, *deleteButton, *logsButton, *closeButton;
    // These start as null, as do the forms and index editor controls below, so shared code has to
    // test them before it touches them.
    QPushButton *imagesButton = nullptr, *editIndexButton = nullptr;   // procedures only
    SearchDialog search;
    CreateDialog create;
    QuestionDialog remove;
    // Has no initial value, and the log handlers of both twins call through it without a test, so
    // it must be set before a click can arrive.
    ReadLog* log;
    // the forms upload (procedures only)
    QFrame* forms = nullptr;
    QComboBox* formsDocument = nullptr;
    QLineEdit* formsFile = nullptr;
    QLabel* formsStatus = nullptr;
    QPushButton *formsPick = nullptr, *formsUpload = nullptr, *formsClose = nullptr;
    // the index editor (procedures only)
    QFrame* indexEditor = nullptr;
    QComboBox* indexEntry = nullptr;
    QLineEdit *indexRename = nullptr, *indexNew = nullptr;
    QLabel* indexStatus = nullptr;
    QPushButton *indexDelete = nullptr, *indexUpdate = nullptr, *indexAdd = nullptr, *indexClose = nullptr;

    // The open document (none: 0).
    qlonglong openId() const { return openId_; }
    // Hands out a reference to the member, so a caller that needs the name after another document
    // is opened must take a copy.
    const QString& openName() const { return openName_; }

    void menuClick();
    void indexClick();
    // Column comes first, then row: sg88SelectCell(0, 3) arrives here as column 0, row 3.
    void gridClick(int col, int row);
    void searchOpen();
    void searchRun();
    void searchClose();
    void newClick();
    void createClick();
    void createCancel();
    void editClick();
    void updateClick();
    void deleteClick();
    void deleteYes();
    void deleteNo();
    void closeClick();
    void formsOpen();
    void formsPickClick();
    void formsUploadClick();
    void formsCloseClick();
    void indexEditOpen();
    void indexDeleteClick();
    void indexUpdateClick();
    void indexNewClick();
    void indexEditClose();

protected:
    // Holds bare pointers, not copies, so the strings must outlive their use, as literals do. An
    // initialiser that is too short leaves the remaining pointers null without a compile error.
    struct Names {
        const char *panel, *title, *grid, *viewer;
        const char *index, *search, *newDoc, *edit, *update, *del, *logs, *close, *images, *editIndex;
        std::array<const char*, 5> search_;
        std::array<const char*, 9> create_;
        std::array<const char*, 3> delete_;
        LogNames log;
    };
    DocPanel(Shell& w, docs::Kind kind, const Names& n);

private:
    void reset(bool audit);
    void fillIndex();
    void listEntry(const QString& entry);
    void openDocument(const QString& name);
    void showForms(const QString& name);
    void viewMode();
    bool indexEditorAllowed();
    void afterIndexChange();
    // A reference, so the shell must outlive the panel.
    Shell& w;
    // Selects the table, log table and audit wording through docs::registerOf.
    docs::Kind kind_;
    qlonglong openId_ = 0;
    QString openName_;
    SaveHold createHold_;   // a new document whose outcome stayed unknown
    QStringList stored_, entries_, listed_;
    QString storedText_;     // the open document's text as the row held it
    // docs::update takes such a memory beside the new lines, so it has to belong to the same
    // document as openId_.
    edits::Memory editing_;  // what the editor was filled from
    edits::Memory indexEdit_;          // the index entry being renamed, as the index editor showed it
    // The row's tranid, which docs::renameIndexEntry needs because two entries may carry the same
    // text. It goes with indexEdit_, and the two must change together.
    qlonglong indexEditId_ = 0;
};

// Holds no logic of its own: each method passes straight to a shared handler or to log. A change
// of behaviour made in DocPanel therefore reaches the instructions twin as well.
class OpPanel : public DocPanel {
public:
    explicit OpPanel(Shell& w);
    ui::StringGrid* sg88;
    QPushButton *Button160, *Button326, *Newop, *Editop, *SaveOps, *delops, *OpLogs, *Button476, *Button465, *CloseOP;
    QPushButton *Button327, *Button328, *CreateOp, *CancelCreate, *yesdelop, *nodelop;
    QPushButton *Button477, *Button478, *Button479, *Button466, *Button467, *Button468, *Button469;

    void ReadOP1Click() { menuClick(); }
    void Button160Click() { indexClick(); }
    void sg88SelectCell(int c, int r) { gridClick(c, r); }
    void Button326Click() { searchOpen(); }
    void Button327Click() { searchRun(); }
    void Button328Click() { searchClose(); }
    void NewopClick() { newClick(); }
    void CreateOpClick() { createClick(); }
    void CancelCreateClick() { createCancel(); }
    void EditopClick() { editClick(); }
    void SaveOpsClick() { updateClick(); }
    void delopsClick() { deleteClick(); }
    void yesdelopClick() { deleteYes(); }
    void nodelopClick() { deleteNo(); }
    void Button476Click() { formsOpen(); }
    void Button477Click() { formsCloseClick(); }
    void Button478Click() { formsUploadClick(); }
    void Button479Click() { formsPickClick(); }
    void Button465Click() { indexEditOpen(); }
    void Button466Click() { indexEditClose(); }
    void Button467Click() { indexDeleteClick(); }
    void Button468Click() { indexUpdateClick(); }
    void Button469Click() { indexNewClick(); }
    void CloseOPClick() { closeClick(); }
    // the read-and-sign log
    void OpLogsClick() { log->open(); }
    // The log has two grids and a handler for each, so the employee grid and the signed grid must
    // not be swapped when wiring.
    void sg18SelectCell(int c, int r) { log->employeeClick(c, r); }
    void sg50SelectCell(int c, int r) { log->signedClick(c, r); }
    void AddOppreadClick() { log->addClick(); }
    void AddReadOpClick() { log->addOkClick(); }
    void CancelReadOpClick() { log->addCancelClick(); }
    void VieOpLogsClick() { log->viewOpen(); }
    void Button72Click() { log->viewClick(); }
    void CloseOpTextClick() { log->viewCloseClick(); }
    void CloseOpLogClick() { log->closeClick(); }
};

// The same forwarding as OpPanel under other control names, but with no methods for the forms
// upload or the index editor.
class InstructPanel : public DocPanel {
public:
    explicit InstructPanel(Shell& w);
    ui::StringGrid* StringGrid8;
    QPushButton *Button416, *Button417, *Button413, *Button412, *Button411, *Button414, *Button415, *Button410;
    QPushButton *Button404, *Button405, *Button409, *Button408, *Button406, *Button407;

    void ReadInstruction1Click() { menuClick(); }
    void Button416Click() { indexClick(); }
    void StringGrid8SelectCell(int c, int r) { gridClick(c, r); }
    void Button417Click() { searchOpen(); }
    void Button404Click() { searchRun(); }
    void Button405Click() { searchClose(); }
    void Button413Click() { newClick(); }
    void Button409Click() { createClick(); }
    void Button408Click() { createCancel(); }
    void Button412Click() { editClick(); }
    void Button411Click() { updateClick(); }
    void Button414Click() { deleteClick(); }
    void Button406Click() { deleteYes(); }
    void Button407Click() { deleteNo(); }
    void Button410Click() { closeClick(); }
    // the read-and-sign log
    void Button415Click() { log->open(); }
    void StringGrid6SelectCell(int c, int r) { log->employeeClick(c, r); }
    void StringGrid7SelectCell(int c, int r) { log->signedClick(c, r); }
    void Button399Click() { log->addClick(); }
    void Button402Click() { log->addOkClick(); }
    void Button403Click() { log->addCancelClick(); }
    void Button401Click() { log->viewOpen(); }
    void Button397Click() { log->viewClick(); }
    void Button398Click() { log->viewCloseClick(); }
    void Button400Click() { log->closeClick(); }
};

}  // namespace staff
