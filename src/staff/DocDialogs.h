#pragma once
// The dialogs the three document panels share: the text search, a new
// document ("Create New ..."), the delete question, and the read-and-sign log
// with its "Add Read OP" and "View Log" dialogs. Each panel names their
// controls as the system does.
#include <QtWidgets/QFrame>
#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "shared/SaveHold.h"
#include "staff/Docs.h"

class Shell;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
namespace ui { class StringGrid; }

namespace staff {

struct SearchDialog {
    QFrame* panel;
    QLabel* caption;
    QLineEdit* text;
    QLabel* status;
    std::unique_ptr<ui::StringGrid> found;
    QPushButton *search, *close;
};
// names: panel, edit, grid, "Search" button, "Close" button.
SearchDialog buildSearch(QWidget* parent, const std::array<const char*, 5>& names, const QString& caption);
// Runs a search into the dialog (fewer than four characters: said, nothing read).
void runSearch(db::Connection& c, docs::Kind k, SearchDialog& d);

struct CreateDialog {
    QFrame* panel;
    QLineEdit *name, *description;
    std::array<QComboBox*, 3> choices;
    QLabel* status;
    QPushButton *create, *cancel;
};
// names: panel, name, description, three choices, status, "Create", "Cancel".
CreateDialog buildCreate(QWidget* parent, const std::array<const char*, 9>& names, const QString& title);
void resetCreate(CreateDialog& d);
docs::NewDocument newDocument(const CreateDialog& d);
// Creates the document with its audit rows (`created`: the register's text)
// in one save, a create whose outcome stayed unknown looked up first at the
// next press. True when the document stands, now or found on file: the
// dialog is closed; the caller reads its list again.
bool createDocument(Shell& w, SaveHold& hold, CreateDialog& dialog, docs::Kind k, const docs::NewDocument& d, const QString& created);

struct QuestionDialog {
    QFrame* panel;
    QPushButton *yes, *no;
};
QuestionDialog buildQuestion(QWidget* parent, const std::array<const char*, 3>& names, const QString& title, const QString& question);

// The read-and-sign log of a document panel.
struct LogNames {
    const char *panel, *employees, *reads, *add, *logs, *close;   // the log panel
    const char *addPanel, *addDocument, *addOk, *addCancel;        // "Add Read OP"
    const char *viewPanel, *from, *to, *name, *view, *viewClose, *lines;   // "View Log"
};
class ReadLog : public QFrame {
public:
    // The titles: the log panel's, its read list's and its "Add" dialog's.
    ReadLog(Shell& w, QWidget* parent, docs::Kind kind, const LogNames& names, const QString& title, const QString& readTitle,
            const QString& addTitle = QStringLiteral("Add Read OP"));
    ~ReadLog() override;

    std::unique_ptr<ui::StringGrid> employees, reads;
    QLabel* employee;   // the chosen employee (hidden)
    QLabel* status;
    QPushButton *add, *logs, *close;
    QFrame* addPanel;
    QLabel* addFor;
    QComboBox* addDocument;
    QPushButton *addOk, *addCancel;
    QFrame* viewPanel;
    QDateEdit *from, *to;
    QComboBox* name;   // procedures only
    QLabel* written;
    std::unique_ptr<ui::StringGrid> lines;
    QPushButton *view, *viewClose;

    void open();
    void employeeClick(int col, int row);
    void signedClick(int col, int row);
    void addClick();
    void addOkClick();
    void addCancelClick();
    void viewOpen();
    void viewClick();
    void viewCloseClick();
    void closeClick();

private:
    void listReads();
    Shell& w;
    docs::Kind kind_;
};

}  // namespace staff
