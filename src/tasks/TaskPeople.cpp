#include "tasks/TaskPeople.h"

#include <QtCore/QSignalBlocker>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

#include "platform/db/Db.h"
#include "platform/sysinfo/SysInfo.h"
#include "platform/ui/Ui.h"
#include "shell/Shell.h"
#include "tasks/Assignees.h"
#include "tasks/TaskHooks.h"
#include "tasks/TaskManPanel.h"
#include "tasks/TaskRights.h"
#include "tasks/TaskStatus.h"
#include "tasks/TaskStatusPanel.h"
#include "tasks/TaskStatusParts.h"

namespace {
const QString kChangePeople = QStringLiteral("change the people of this task");
}  // namespace

namespace tasks {

std::vector<int> refusedSlots(const std::array<QString, 15>& shown, const std::array<QString, 15>& stored,
                              const QStringList& people, const QStringList& roles) {
    std::vector<int> out;
    for (int n = 0; n < 15; ++n) {
        const QString& t = shown[n];
        if (t == stored[n]) continue;
        if (t.isEmpty()) {
            if (n == 0) out.push_back(1);
            continue;
        }
        const bool ok = people.contains(t, Qt::CaseSensitive) || (n >= 5 && roles.contains(t, Qt::CaseSensitive));
        if (!ok) out.push_back(n + 1);
    }
    return out;
}

QString refusalText(const std::vector<int>& slots) {
    QStringList names;
    for (int s : slots) names << QString::number(s);
    return QStringLiteral("Nothing was saved: slot %1 holds no one of its list (slots 1 to 5 take a person, 6 to 15 a person or a role; slot 1 cannot be empty).")
        .arg(names.join(QStringLiteral(", ")));
}

PeopleSaved savePeople(db::Connection& c, const QString& tranid, const QString& user, bool supervisor, const std::array<QString, 15>& to) {
    QStringList sets;
    db::Params p;
    for (int n = 1; n <= 15; ++n) {
        // The status and date are set before the assignee: the server assigns in order.
        const QString same = QStringLiteral("cast(coalesce(taskto%1, '') as binary) = cast(? as binary)").arg(n);
        sets << QStringLiteral("taskstat%1 = if(%2, taskstat%1, if(? = '', null, 'Not Started'))").arg(n).arg(same);
        sets << QStringLiteral("task%1date = if(%2, task%1date, if(? = '', null, current_timestamp))").arg(n).arg(same);
        sets << QStringLiteral("taskto%1 = if(%2, taskto%1, nullif(?, ''))").arg(n).arg(same);
        for (int i = 0; i < 6; ++i) p << to[n - 1];
    }
    p << tranid << (supervisor ? 1 : 0) << user;
    const quint64 found = c.exec(QStringLiteral("update tasks set ") + sets.join(QStringLiteral(", ")) +
                                     QStringLiteral(" where tranid = ? and (? = 1 or cast(taskfrom as binary) = cast(? as binary))"),
                                 p);
    if (found > 0) return PeopleSaved::Saved;
    return c.query(QStringLiteral("select tranid from tasks where tranid = ?"), {tranid}).empty() ? PeopleSaved::Gone
                                                                                                  : PeopleSaved::NotAllowed;
}

}  // namespace tasks

TaskPeoplePanel::TaskPeoplePanel(Shell& mw, TaskManPanel& tm, TaskStatusPanel& st, TaskStatusParts& ps)
    : QObject(&tm), w(mw), taskman(tm), status(st), parts(ps) {
    setObjectName(QStringLiteral("TaskPeoplePanel"));
    QFrame* p = status.Panel173;
    ui::label(p, "Label173Title", QStringLiteral("People assigned to this task"), 10, 404);
    Button587 = ui::button(taskman.Panel79, "Button587", QStringLiteral("People"), 458, 440, 60);
    Button589 = ui::button(p, "Button589", QStringLiteral("Update"), 270, 400, 75);
    Button588 = ui::button(p, "Button588", QStringLiteral("Close"), 355, 400, 75);
    Button589->setEnabled(false);
    Label173Why = ui::label(p, "Label173Why", QString(), 10, 428);
    Label173Why->setWordWrap(true);
    Label173Why->setFixedSize(420, 30);
    p->resize(p->width(), 460);
    // Slots 6 to 15 take the opener's list of people and roles.
    for (int n = 5; n < 15; ++n) status.people[n]->setProperty("hvxAssigneeBox", true);
    for (int n = 0; n < 15; ++n) tasks::onPick(status.people[n], [this, n] { slotChange(n); });
    ui::onClick(Button587, [this] { Button587Click(); });
    ui::onClick(Button589, [this] { Button589Click(); });
    ui::onClick(Button588, [this] { Button588Click(); });
    status.filled.push_back([this](const db::Row& r) {
        for (int n = 0; n < 15; ++n) stored[n] = r.str(QStringLiteral("taskto%1").arg(n + 1));
        Label173Why->clear();
    });
}

void TaskPeoplePanel::slotChange(int n) { parts.Panel126->slot[n]->setCurrentText(status.people[n]->currentText()); }

void TaskPeoplePanel::Button587Click() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        status.Panel173->show();
        status.Panel173->raise();
        Label173Why->clear();
        // Slots 1 to 5 take people only, filled once.
        if (status.people[0]->count() == 0) {
            QStringList names;
            for (const db::Row& u : w.db().query(QStringLiteral("select name from users where lidno like '1%' order by name")))
                names << u.str(u"name");
            for (int n = 0; n < 5; ++n) {
                QComboBox* b = status.people[n];
                const QString shown = b->currentText();
                const QSignalBlocker quiet(b);
                b->addItems(names);
                b->setCurrentIndex(-1);
                b->setEditText(shown);
            }
        }
        const bool supervisor = tasks::isSupervisor(w.session.config, w.session.UserName);
        const db::Result r = w.db().query(QStringLiteral("select taskfrom from tasks where tranid = ?"), {parts.Label1524->text()});
        Button589->setEnabled(supervisor || (!r.empty() && r.first().str(u"taskfrom") == w.session.UserName));
        for (QComboBox* b : status.people) tasks::matchTyped(b);
    });
}

void TaskPeoplePanel::Button589Click() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        if (!allow::may(kChangePeople, {tasks::peopleParty(parts.taskfrom, w.session)}, Label173Why)) return;
        std::array<QString, 15> to;
        for (int n = 0; n < 15; ++n) to[n] = status.people[n]->currentText();
        QStringList people, roles;
        for (int i = 0; i < status.people[0]->count(); ++i) people << status.people[0]->itemText(i);
        for (int i = 0; i < status.people[5]->count(); ++i) {
            const QString t = status.people[5]->itemText(i);
            if (!people.contains(t, Qt::CaseSensitive)) roles << t;
        }
        const std::vector<int> refused = tasks::refusedSlots(to, stored, people, roles);
        if (!refused.empty()) {
            for (int s : refused) status.people[s - 1]->setFocus();
            ui::tell(Label173Why, tasks::refusalText(refused), false);
            return;
        }
        const bool supervisor = tasks::isSupervisor(w.session.config, w.session.UserName);
        tasks::PeopleSaved s;
        try {
            s = tasks::savePeople(w.db(), parts.Label1524->text(), w.session.UserName, supervisor, to);
        } catch (const db::Error& e) {
            ui::tell(Label173Why, db::explainSave(e, QStringLiteral("The people of the task")), false);
            return;
        }
        switch (s) {
        case tasks::PeopleSaved::Gone: ui::tell(Label173Why, tasks::kTaskNotFound + QStringLiteral(": nothing was saved."), false); return;
        case tasks::PeopleSaved::NotAllowed:
            Button589->setEnabled(false);
            ui::tell(Label173Why, allow::refusal(kChangePeople, {tasks::peopleParty(QString(), w.session)}), false);
            return;
        case tasks::PeopleSaved::Saved: break;
        }
        for (int n = 0; n < 15; ++n)
            if (to[n] != stored[n]) {
                status.slotStatus[n]->setText(to[n].isEmpty() ? QString() : QStringLiteral("Not Started"));
                status.slotDate[n]->setText(to[n].isEmpty() ? QString() : ui::shortDate(sysinfo::now().date()) + QLatin1Char(' ') + ui::longTime(sysinfo::now().time()));
                stored[n] = to[n];
            }
        ui::tell(Label173Why, QStringLiteral("Saved."), true);
        // The list behind shows the task's people as they now are.
        status.refill();
    });
}

void TaskPeoplePanel::Button588Click() { status.Panel173->hide(); }
