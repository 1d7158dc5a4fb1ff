#include "tasks/TaskManPanel.h"

#include <QtWidgets/QDateEdit>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTimeEdit>
#include <memory>

#include "platform/db/Db.h"
#include "shell/Shell.h"
#include "platform/ui/Ui.h"
#include "tasks/TaskSchema.h"

TaskManPanel::TaskManPanel(Shell& mw) : QFrame(mw.client), w(mw) {
    ui::initPanel(this, "taskman", 0, 0, 797, 517);
    hide();

    Label1569 = ui::label(this, "Label1569", QString(), 600, 8);
    Label1570 = ui::label(this, "Label1570", QString(), 600, 24);
    Label1569->hide();
    Label1570->hide();
    dt303 = ui::make<QDateEdit>(this, "dt303");
    dt303->setDisplayFormat(ui::kShortDate);
    dt303->setGeometry(16, 40, 110, 21);
    dt304 = ui::make<QTimeEdit>(this, "dt304");
    dt304->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    dt304->setGeometry(132, 40, 80, 21);
    Button147 = ui::button(this, "Button147", QStringLiteral("Reports"), 700, 480);

    // After the password check: the roles and the previous login moment.
    w.targets.operatorFound.push_back([this](const db::Row& u) {
        Label1569->setText(u.str(u"role1"));
        Label1570->setText(u.str(u"role2"));
        const QDateTime last = u.dateTime(u"lastlog");
        dt303->setDate(last.date());
        dt304->setTime(last.time());
    });
    // Branches added since the last login get their role-task columns.
    auto columns = std::make_shared<db::Result>();
    w.targets.reads.push_back({tasks::columnsRead(), [columns](const db::Result& r) { *columns = r; }});
    w.targets.reads.push_back({tasks::branchesRead(), [this, columns](const db::Result& branches) {
        w.guard(__PRETTY_FUNCTION__, [&] {
            tasks::addBranchColumns(w.db(), *columns, branches);
        });
        *columns = db::Result();
    }});
}
