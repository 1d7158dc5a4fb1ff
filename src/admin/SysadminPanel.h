#pragma once
// The head-office tools panel. Handlers elsewhere leave the statement they
// ran in Edit6 and a value in Edit7 for the administrator to read.
#include <QtWidgets/QFrame>

#include "admin/Api.h"

class Shell;
class QLineEdit;
class QPushButton;

class SysadminPanel : public QFrame, public AdminApi {
public:
    explicit SysadminPanel(Shell& w);
    QLineEdit *Edit6, *Edit7;
    QPushButton* Button72;
    // Settings > System Admin: opens the panel with Edit6 emptied.
    void SystemAdmin1Click();
    void trace(const QString& statement, const QString* value) override;
private:
    Shell& w;
};
