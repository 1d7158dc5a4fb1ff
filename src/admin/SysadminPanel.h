#pragma once
// The head-office tools panel. Its tools show progress in Edit6, Edit7 and
// Edit8; handlers elsewhere leave the statement they ran in Edit6 and a value
// in Edit7 for the administrator to read.
#include <QtCore/QHash>
#include <QtWidgets/QFrame>
#include <atomic>
#include <memory>

#include "admin/Api.h"
#include "shared/Edits.h"

class Shell;
class QLabel;
class QLineEdit;
class QPushButton;
class QComboBox;
class QDateEdit;
class QTimeEdit;
class QGroupBox;
namespace db { class Connection; }

class SysadminPanel : public QFrame, public AdminApi {
public:
    explicit SysadminPanel(Shell& w);
    ~SysadminPanel() override;
    QLineEdit *Edit6, *Edit7, *Edit8;
    QPushButton* CloseAdmin;
    QPushButton* CancelTool;   // shown while a tool works
    QGroupBox *GroupBox57, *GroupBox50;
    QDateEdit *Dt20, *SysDat1, *dt99, *Date1;
    QTimeEdit* DateTimePicker33;
    QComboBox* ComboBox64;
    QLineEdit *Edit137, *Edit138, *Edit140, *Edit141, *Edit420, *Edit421, *Edit422;
    QLabel *Label818, *Label824;
    // What a correction row was filled from when its keys were typed: the
    // keys, and the value on file then (shown in the row's value field).
    struct Loaded {
        QString key;
        edits::Memory memory;
    };
    Loaded receiptLoaded, creditLoaded;
    // Every tool button by name.
    QHash<QString, QPushButton*> tools;
    QPushButton* tool(const char* name) const { return tools.value(QString::fromLatin1(name)); }

    // Settings > System Admin.
    void SystemAdmin1Click();
    void CloseAdminClick();
    // A tool button: its registered tool runs in a worker, one at a time.
    void runTool(const QString& button);
    void CancelToolClick();
    bool running() const { return running_; }

    void trace(const QString& statement, const QString* value) override;
    void setStatus(int field, const QString& text) override;
    QString status(int field) const override;
    void setDate1(const QDate& d) override;

private:
    Shell& w;
    QLineEdit* field(int n) const;
    bool running_ = false;
    std::atomic<bool> cancel_{false};
    std::unique_ptr<db::Connection> toolDb_;   // used by the worker alone
};
