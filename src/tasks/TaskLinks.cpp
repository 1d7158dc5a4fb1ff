/*
 * Turns the link labels of the Task Status panel into clickable links and adds the button that
 * starts a follow-up task. The labels belong to TaskStatusPanel; this object watches them through
 * an event filter and passes a left click to Label2853Click, which opens the task named by the
 * label's text. The button passes the open task's number to NewTaskPanel as the parent.
 */
#include "tasks/TaskLinks.h"

#include <QtGui/QMouseEvent>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

#include "platform/ui/Ui.h"
#include "shell/Shell.h"
#include "tasks/NewTaskPanel.h"
#include "shell/Allow.h"
#include "tasks/TaskManPanel.h"
#include "tasks/TaskStatusPanel.h"
#include "tasks/TaskStatusParts.h"

namespace {
void linkBlue(QLabel* l) {
    QPalette pal = l->palette();
    pal.setColor(QPalette::WindowText, Qt::blue);
    l->setPalette(pal);
}
}  // namespace

TaskLinks::TaskLinks(Shell& mw, TaskManPanel& tm, TaskStatusPanel& st, TaskStatusParts& ps)
    : QObject(&st), w(mw), taskman(tm), status(st), parts(ps) {
    setObjectName(QStringLiteral("TaskLinks"));
    QFrame* p = taskman.Panel79;
    Button655 = ui::button(p, "Button655", QStringLiteral("Link"), 280, 440, 50);
    // The heading the opener's placeholder stood for.
    if (auto* old = p->findChild<QLabel*>(QStringLiteral("Label2852x"))) old->hide();
    Label2863 = ui::label(p, "Label2863", QStringLiteral("Linked Tasks"), 370, 305);
    linkBlue(Label2863);
    for (QLabel* l : status.links) {
        linkBlue(l);
        l->installEventFilter(this);
    }
    ui::onClick(Button655, [this] { Button655Click(); });
}

bool TaskLinks::eventFilter(QObject* watched, QEvent* event) {
    // Acting on the release and returning true ends the event here; other buttons and other
    // widgets go on to the base class.
    if (event->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
        for (QLabel* l : status.links)
            if (l == watched) {
                Label2853Click(l);
                return true;
            }
    return QObject::eventFilter(watched, event);
}

void TaskLinks::Button655Click() {
    w.session.touch();
    // A refusal has to end the press before New Task is touched, as linkFrom resets that panel and
    // hides this one.
    if (!allow::may(QStringLiteral("link a follow-up to this task"), {parts.partyRefusal}, status.Label2999)) return;
    auto* newTask = w.get<NewTaskPanel>();
    if (!newTask) return;
    // The open task is the parent; New Task's reset hides this panel.
    newTask->linkFrom(parts.Label1524->text());
}

void TaskLinks::Label2853Click(QLabel* sender) {
    const QString id = sender->text();
    // A single blank also marks an unused link slot.
    if (id.isEmpty() || id == QLatin1String(" ")) return;
    // The task shown until now is the way back.
    const QString back = parts.Label1524->text();
    // The number was copied out of Label1524 beforehand, so the way back holds even when opening
    // the other task changes that label.
    status.open(id, taskman.sg55->cell(1, 0), &back);
}
