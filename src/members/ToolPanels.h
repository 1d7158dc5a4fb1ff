#pragma once
// Head office's member tools: the F9 member-number change (f9nr) and the
// offline lists.
#include <QtWidgets/QFrame>

class MembersPanel;
class Shell;
class QLabel;
class QLineEdit;
class QPushButton;

// "Change Member Nr to F9" (f9nr).
class F9Panel : public QFrame {
public:
    explicit F9Panel(Shell& w);
    QLineEdit* Edit562;      // the old member number
    QLabel* Label2023;       // the outcome
    QPushButton *Button372, *Button371;

    void GetF9number1Click();   // Members > Get F9 number
    void Button372Click();
    void Button371Click();

private:
    Shell& w;
};

namespace members {
// Members > Print Offline Lists: the nine lists under the reports folder.
void PrintOfflineLists1Click(Shell& w);
// The post, card and document requests, the offline lists and the number
// change: their panels (built when first needed), menu entries and gates.
void installRecords(Shell& w);
// Their parts that lie in the member panel's screen, built with it.
void buildRecordParts(Shell& w, MembersPanel& m);
}  // namespace members
