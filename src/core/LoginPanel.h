#pragma once
#include <QtWidgets/QFrame>
#include <vector>

class Shell;
namespace db {
class Result;
}
class QLabel;
class QLineEdit;
class QPushButton;
class QComboBox;
class QProgressBar;
class QGroupBox;

// The login panel: operator code, password, database host and name.
class LoginPanel : public QFrame {
public:
    explicit LoginPanel(Shell& w);
    ~LoginPanel() override;

    QLineEdit* UsersName1;
    QLineEdit* Password;
    QPushButton* GoIn;
    QPushButton* ExitProg;
    QGroupBox* DataBaseGroup;
    QComboBox* DataName;
    QComboBox* DataHost;
    QPushButton* Button220;
    QLabel* Label1900;
    QLabel *Label1901, *Label1902, *Label1903;
    QLabel* Label1904;
    QLabel* Label1905;
    QLabel* Label1906;
    QProgressBar* ProgressBar1;
    QLabel* Image6;
    QLabel* Label2604;
    QLabel* Label2605;

    void DataHostChange();
    void DataNameChange();
    void Button220Click();
    void ExitProgClick();
    void UsersName1KeyDown(int key);
    void PasswordKeyDown(int key);
    void UsersName1DblClick();
    void GoInClick();

    // Start-up: checks the workstation's date format and clock, applies the
    // tenant's settings and DataSet.Ini, and shows the login.
    void FormCreate();
    // The steps of a completed login shared by the login and the password change.
    void completeLogin(bool afterPasswordChange);

    // The password typed at the login that reached the password change; held
    // only until that change ends.
    QString passwordAtLogin;
    int userId = 0;          // key of the operator's users row once the code matched

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    Shell& w;
    bool running_ = false;
    void refuse(const QString& message, const QString& auditText);
    void end();
    void progress(int v);
    // The one-login rule as one conditional update: the operator is marked
    // logged on here only while logged off, or logged on from this workstation.
    // False when another workstation took the login since it was checked.
    // Marks the operator logged on here unless another workstation holds the
    // login; with `lastLog` the same statement stamps the login time.
    bool takeLogin(bool lastLog = false);
    void refuseLoggedOn();
    QString macAtCheck_;     // the workstation identifier the rule was checked with
    // The code lists, branches, install row and the subsystems' reads of a login.
    QStringList loginReads(bool afterPasswordChange) const;
    std::vector<db::Result> prefetched_;   // read while the password was checked
    bool havePrefetched_ = false;
};
