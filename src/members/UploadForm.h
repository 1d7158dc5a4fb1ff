#pragma once
// The form both upload panels are made of (a file with its "?" button, a
// description, the two red notices, "OK" and "Cancel"), and what the panels
// do alike with it.
#include <QtCore/QString>
#include <vector>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
namespace images { struct Uploaded; struct Item; }
namespace ui { class StringGrid; }

namespace members {

struct UploadForm {
    // The controls' names, as the system names them.
    const char *title, *file, *browse, *description, *tooShort, *notSupported, *ok, *cancel;
    QString titleText, hint, notSupportedText, filter;

    QLineEdit *fileEdit = nullptr, *descriptionEdit = nullptr;
    QLabel *tooShortNotice = nullptr, *notSupportedNotice = nullptr;
    QPushButton *browseButton = nullptr, *okButton = nullptr, *cancelButton = nullptr;

    void build(QFrame* panel);
    // Empty fields, no notices.
    void reset();
    // "?": the chosen file into the file field, the focus to the description.
    void chooseFile();
    // Shows why an upload did not run; true when it did.
    bool uploaded(const images::Uploaded& u);
};

// The library's grids: ID, Operator, Date Uploaded, Description and type.
// The rows listed from row 1 (after the heading and the rows already there are emptied).
void listItems(ui::StringGrid& g, const std::vector<images::Item>& items);
// A new item in the topmost row without an ID, else in a new last row.
void addItem(ui::StringGrid& g, const images::Item& item);

}  // namespace members
