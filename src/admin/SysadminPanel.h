#pragma once
// The head-office tools panel. Handlers elsewhere leave the statement they
// ran in Edit6 and a value in Edit7 for the administrator to read.
#include <QtWidgets/QFrame>

class MainWindow;
class QLineEdit;
class QPushButton;

class SysadminPanel : public QFrame {
public:
    explicit SysadminPanel(MainWindow& w);
    QLineEdit *Edit6, *Edit7;
    QPushButton* Button72;
    // Settings > System Admin: opens the panel with Edit6 emptied.
    void SystemAdmin1Click();
private:
    MainWindow& w;
};
