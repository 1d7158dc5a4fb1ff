#pragma once
// "Version Information" (Verpan): the release history.
#include <QtWidgets/QFrame>

class Shell;
class QListWidget;
class QPushButton;

class VersionPanel : public QFrame {
public:
    explicit VersionPanel(Shell& w);

    QListWidget* VerList;
    QPushButton* Button19;   // "Close"

    void VersionInformation1Click();   // Help > "Version Information"
    void Button19Click();

private:
    Shell& w;
};
