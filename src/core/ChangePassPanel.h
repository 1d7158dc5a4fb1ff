#pragma once
#include <QtWidgets/QFrame>

class Shell;
class QLabel;
class QLineEdit;
class QPushButton;

// The password change that completes a login whose password has expired.
class ChangePassPanel : public QFrame {
public:
    explicit ChangePassPanel(Shell& w);

    QLineEdit* Newpass;
    QLineEdit* NewPass1;
    QLabel* Label1919;      // "Branch alarm code"
    QLineEdit* Edit436;
    QLabel* Label2626;      // "Safe Codes"
    QLineEdit* Edit756;
    QLineEdit* Edit757;
    QPushButton* ChangePassNow;
    QLabel* Label1917;
    QLabel* Label1918;
    QLabel* Label2059;
    QLabel* Label2060;
    QLabel* CodeMissing;    // which code is missing
    QLabel* RuleBroken;     // which rule the new password broke
    QLabel* RuleLine1;      // the two-line rule
    QLabel* RuleLine2;

    void showForExpiry();
    void ChangePassNowClick();

private:
    Shell& w;
    bool running_ = false;
};

// "Help" > "Alarm Codes": the last and previous alarm code of four branches.
class AlarmCodePanel : public QFrame {
public:
    explicit AlarmCodePanel(Shell& w);
    QLabel *Label2405, *Label2406, *Label2407, *Label2408;
    QPushButton* Button508;
    void AlarmCodes1Click();
    void Button508Click();
private:
    Shell& w;
};
