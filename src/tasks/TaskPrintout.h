#pragma once
// The printout of the open task ("Print" on the Task Status panel): heading,
// number, people, dates, summary, description and notes, on the report
// printer, every section paged.
#include <QtCore/QDateTime>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include "platform/db/Db.h"

namespace print { class Canvas; }

namespace tasks {

struct PrintedTask {
    QString heading;          // the company's name
    QString number;
    db::Row row;              // the task as read afresh
    QString summary;          // as the screen shows them
    QStringList description;
    QStringList notes;
    QDateTime at;
};

// Draws the task at x = 10, line k at k * pitch; a line wider than the page
// is broken at its blanks, and a line that would pass the page's foot starts
// a new page at line 2.
void drawTask(print::Canvas& c, int pitch, const PrintedTask& t);

}  // namespace tasks

class Shell;
class TaskManPanel;
class TaskStatusPanel;
class TaskNotesPanel;
class TaskStatusParts;

// "Print" (Button618) of the Task Status panel.
class TaskPrintButton : public QObject {
public:
    TaskPrintButton(Shell& w, TaskManPanel& taskman, TaskStatusPanel& status, TaskStatusParts& parts, TaskNotesPanel& notes);
    void Button618Click();
    QString lastRefusal;   // why the last printout was not printed

private:
    Shell& w;
    TaskManPanel& taskman;
    TaskStatusPanel& status;
    TaskStatusParts& parts;
    TaskNotesPanel& notes;
};
