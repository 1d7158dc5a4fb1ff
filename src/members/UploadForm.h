#pragma once
// The form both upload panels are made of (a file with its "?" button, a
// description, the two red notices, "OK" and "Cancel"), and what the panels
// do alike with it.
#include <QtCore/QString>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
namespace images { struct Uploaded; }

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

}  // namespace members
