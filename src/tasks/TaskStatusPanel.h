#pragma once
// The Task Status panel (Panel79) as a task opens on it: every control the
// opener fills, the two views, Save and Cancel. The selectors and the extra
// assignees are TaskStatusParts'.
#include <QtCore/QObject>
#include <QtCore/QString>
#include <array>
#include <functional>
#include <map>
#include <vector>

#include "platform/db/Db.h"
#include "tasks/TaskHolds.h"
#include "tasks/TaskStatus.h"

class Shell;
class TaskManPanel;
class TaskStatusParts;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTimeEdit;

class TaskStatusPanel : public QObject {
public:
    TaskStatusPanel(Shell& w, TaskManPanel& taskman, TaskStatusParts& parts);

    QLabel* Label1514;        // "Task Status " and the id
    QLineEdit* Edit340;       // summary
    QLineEdit* Edit809;       // IR number, read-only
    QCheckBox* CheckBox585;   // "Request IR Nr"
    QLabel* Label1522;        // when the task was created
    QCheckBox* CheckBox322;   // "Recurrence"
    QPlainTextEdit* RichEdit18;
    QDateEdit* dt101;
    QTimeEdit* dt102;
    QDateEdit* dt103;
    QTimeEdit* dt104;
    QComboBox* ComboBox70;    // priority
    QComboBox* ComboBox69;    // status
    QLabel* Label1528;        // beside the status
    QLabel* Label1527;        // the operator's own status (hidden)
    QLabel* Label1572;        // the operator's slot text (hidden)
    QDateEdit* dt106;         // the occurrence worked on (hidden)
    QTimeEdit* dt107;
    std::array<QLabel*, 10> links;   // Label2853 … Label2862
    QLabel* Label2847;        // back-link (hidden)
    QPushButton* Button609;   // "Start Next Recurrence"
    QPushButton* Button167;   // "Save"
    QPushButton* Button168;   // "Cancel"
    QLabel* Label2999;        // why a save or an opening was refused
    QFrame* Panel173;         // the People panel's slots
    std::array<QComboBox*, 15> people;
    std::array<QLabel*, 15> slotStatus;
    std::array<QLabel*, 15> slotDate;

    // The open task and its view, as the opener left them.
    QString openId;
    bool creatorView = false;
    tasks::StatusFields loaded;          // the fields as the opener filled them
    QHash<QString, QString> stored;      // the row they were filled from

    // Panels of the task's detail that show what the opener read (the notes).
    std::vector<std::function<void(const db::Row&)>> filled;

    void sg55SelectCell(int col, int row);
    // Opens the task; `backLink` (a link label's opening) goes into Label2847,
    // kept when the task is not found; other openings empty it.
    void open(const QString& tranid, const QString& heading, const QString* backLink = nullptr);
    void Button167Click();
    void Button168Click();
    // The fields a Save may write, as the panel holds them now.
    tasks::StatusFields fields() const;
    // The list shown under the panel built again, as a save leaves it.
    void refill();

private:
    tasks::TaskHolds holds_;   // a Save whose outcome stayed unknown, per task
    struct HeldSave {
        tasks::StatusFields loaded, now;   // what that Save compared with and wrote
    };
    std::map<QString, HeldSave> held_;
    void fill(const db::Row& r, bool creator);
    Shell& w;
    TaskManPanel& taskman;
    TaskStatusParts& parts;
};
