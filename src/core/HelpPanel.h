#pragma once
// "Brenvale Help" (ghelp): the list of help pages, the page viewer (Panel88)
// and the add/edit panel (Panel87).
#include <QtWidgets/QFrame>
#include <memory>

#include "platform/ui/Ui.h"
#include "shared/Edits.h"

class Shell;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;

class HelpPanel : public QFrame {
public:
    explicit HelpPanel(Shell& w);

    std::unique_ptr<ui::StringGrid> sg78;   // name, description
    QPushButton *Button148, *Button146;     // "New", "Close"

    QFrame* Panel88;                        // the viewer
    QLabel* Label1563;                      // page title
    QScrollArea* ScrollBox3;
    QLabel* Image4;                         // the picture
    QPushButton* Button154;                 // "Close"

    QFrame* Panel87;                        // add/edit
    QLineEdit *Edit348, *Edit349, *Edit350, *Edit351, *Edit352;   // name, description, file, pages, width
    QPushButton *Button149, *Button152, *Button153;                // "?", "OK", "Cancel"
    QLabel* Label1566;                      // tranid of the edited page, "0" for a new one

    void Index1Click();                     // welcome "Help", Help > "Index"
    void sg78SelectCell(int col, int row);
    void Button148Click();
    void Button149Click();
    void Button152Click();
    void Button153Click();
    void Button154Click();
    void Button146Click();

    // The help editors (display names from hvx.conf) may change a page.
    bool isEditor() const;

private:
    Shell& w;
    void showPage(int row);
    void editPage(int row);
    edits::Values shownPage() const;
    edits::Memory opened_;   // what the edit form was filled from
};
