#pragma once
// The task search (Panel178): by number, by words of the summary, or both,
// into the task grid; a user finds own tasks only, the search supervisors
// (hvx.conf "TaskSearchSupervisors") any task by its number.
#include <QtCore/QObject>
#include <QtCore/QString>

#include "tasks/TaskList.h"

class Shell;
class TaskManPanel;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

namespace tasks {

inline const QString kSearchSupervisors = QStringLiteral("TaskSearchSupervisors");

struct SearchQuery {
    QString number, summary, user;
    bool supervisor = false;
};
// One statement: the task by number first, then the summary's matches (the
// typed text anywhere in the summary, its "%" and "_" as wildcards); the
// own-task test is the statement's, names compared exactly.
Statement searchStatement(const SearchQuery& q);
Listed search(db::Connection& c, const SearchQuery& q);
// The summary as a pattern's text under the escape "|": "%" and "_" stay
// wildcards, a typed "\" or "|" stands for itself.
QString likeText(const QString& typed);
// Why the search can find nothing as typed (no text, or a number that is
// not digits), or empty.
QString searchRefusal(const SearchQuery& q);
// The list's title: what was searched for.
QString searchTitle(const SearchQuery& q);

}  // namespace tasks

class TaskSearchPanel : public QObject {
public:
    TaskSearchPanel(Shell& w, TaskManPanel& taskman);
    QPushButton* Button604;   // "Search" on the task manager
    QFrame* Panel178;
    QLineEdit* Edit750;       // "Search by id"
    QLineEdit* Edit764;       // "Search by summary"
    QPushButton* Button606;   // "Search"
    QPushButton* Button605;   // "Close"
    QLabel* Label178Why;      // why the search as typed finds nothing

    void Button604Click();
    void Button605Click();
    void Button606Click();

private:
    Shell& w;
    TaskManPanel& taskman;
};
