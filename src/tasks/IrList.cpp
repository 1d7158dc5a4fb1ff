/*
 * Builds the statement for the tasks that carry an IR number and runs the panel that lists them in
 * a grid. Button660Click opens the panel with no view chosen and reads the next number; picking a
 * view runs ComboBox335Change, which turns the text into an IrView and fills the grid from
 * irListQuery. Drawing and selecting then take their facts back from the grid's cells, so one
 * column order binds the statement, the headings, the shows and both cell handlers.
 */
#include "tasks/IrList.h"

#include <QtGui/QPainter>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTableView>

#include "platform/db/Db.h"
#include "platform/ui/Ui.h"
#include "shell/Shell.h"
#include "tasks/TaskHooks.h"
#include "tasks/TaskManPanel.h"
#include "tasks/TaskStatusPanel.h"

namespace tasks {

// The pieces are appended in the order SQL demands: condition, order by, limit. The closing tranid
// gives tasks with equal year and counter a fixed order, which also settles which of them fall
// inside a limit. IrView::All adds nothing to the base statement.
QString irListQuery(IrView v) {
    // The index also for the long views, where a tenth of a large table would
    // otherwise be read whole and sorted.
    QString sql = QStringLiteral("select irnr, tranid, taskfrom, taskto1, description, taskstat, taskdate from tasks force index (tasks_irorder) "
                                 "where iryear is not null");
    // The null status is asked for by itself, since null <> 'Completed' is not true in SQL:
    // without it a task that has no status would be missing from the open ones.
    if (v == IrView::InProgress) sql += QStringLiteral(" and (taskstat is null or taskstat <> 'Completed')");
    sql += QStringLiteral(" order by iryear desc, ircounter desc, tranid desc");
    if (v == IrView::Last20) sql += QStringLiteral(" limit 20");
    if (v == IrView::Last100) sql += QStringLiteral(" limit 100");
    return sql;
}

}  // namespace tasks

namespace {
// A text's position is the IrView value that ComboBox335Change casts it to, so both lists must
// keep the same order: "Last 100" stands at 2, as IrView::Last100 does.
const QStringList kIrViews = {QStringLiteral("All tasks in progress"), QStringLiteral("Last 20"), QStringLiteral("Last 100"), QStringLiteral("All")};
const QStringList kIrHeadings = {QStringLiteral("IR Nr"), QStringLiteral("Task ID"), QStringLiteral("Task From"), QStringLiteral("Task To"),
                                 QStringLiteral("Description"), QStringLiteral("Task Status"), QStringLiteral("Task Date")};
}  // namespace

IrListPanel::IrListPanel(Shell& mw, TaskManPanel& tm, TaskStatusPanel& st) : QFrame(&tm), w(mw), taskman(tm), status(st) {
    ui::initPanel(this, "Panel190", 8, 8, 600, 470);
    hide();
    ui::label(this, "IrNrTitle", QStringLiteral("IR Nr"), 8, 8);
    Label2850 = ui::label(this, "Label2850", QStringLiteral("Next IR Nr : "), 8, 34, 200);
    ComboBox335 = ui::captionLeft(this, QStringLiteral("Select View"), ui::combo(this, "ComboBox335", 300, 30, 180));
    ComboBox335->addItems(kIrViews);
    // Adding items to an empty combo box selects the first one; its text is cleared so that no
    // view looks chosen before the operator picks.
    ComboBox335->setEditText(QString());
    sg82 = std::make_unique<ui::StringGrid>(this, "sg82", 7, 2);
    sg82->setGeometry(8, 60, 584, 370);
    sg82->setRowHeight(21);
    const int widths[7] = {64, 64, 110, 132, 146, 125, 115};
    for (int c = 0; c < 7; ++c) sg82->setColWidth(c, widths[c]);
    sg82->setHeadings(kIrHeadings);
    sg82->setKeyColumn(1);
    Button661 = ui::button(this, "Button661", QStringLiteral("Close"), 8, 438);
    // Beside Search on the list panel: the IR list is another way into the tasks.
    Button660 = ui::button(taskman.Panel78, "Button660", QStringLiteral("Ir Numbers"), 176, 440, 90);

    ui::onClick(Button660, [this] { Button660Click(); });
    ui::onClick(Button661, [this] { Button661Click(); });
    tasks::onPick(ComboBox335, [this] { ComboBox335Change(); });
    sg82->onDrawCell([this](QPainter& p, const QRect& r, int col, int row) { sg82DrawCell(p, r, col, row); });
    sg82->onSelectCell([this](int col, int row) { sg82SelectCell(col, row); });
}

// Defined here, where ui::StringGrid is a complete type: the header only declares it, and the
// unique_ptr could not delete it there.
IrListPanel::~IrListPanel() = default;

void IrListPanel::Button660Click() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        w.session.touch();
        show();
        raise();
        ComboBox335->setCurrentIndex(-1);
        ComboBox335->setEditText(QString());
        taskman.Panel78->hide();
        taskman.Panel79->hide();
        // These two are looked up by object name and hidden only if found, as findChild gives null
        // otherwise.
        for (const char* n : {"Panel77", "Panel80"})
            if (auto* pnl = taskman.findChild<QWidget*>(QLatin1String(n))) pnl->hide();
        // The number is taken from the branch row with the lowest tranid; with no row at all the
        // label ends after its colon.
        const db::Result r = w.db().query(QStringLiteral("select nextir from branch order by tranid limit 1"));
        Label2850->setText(QStringLiteral("Next IR Nr : ") + (r.empty() ? QString() : r.first().str(u"nextir")));
    });
}

void IrListPanel::ComboBox335Change() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        w.session.touch();
        const int v = kIrViews.indexOf(ComboBox335->currentText());
        if (v < 0) return;   // a typed text that is no view
        const std::vector<ui::Show> shows = {ui::text(QStringLiteral("irnr")),        ui::text(QStringLiteral("tranid")),
                                             ui::text(QStringLiteral("taskfrom")),    ui::text(QStringLiteral("taskto1")),
                                             ui::text(QStringLiteral("description")), ui::text(QStringLiteral("taskstat")),
                                             ui::dateTime(QStringLiteral("taskdate"))};
        const quint64 n = sg82->fill(w.db(), tasks::irListQuery(tasks::IrView(v)), {}, shows);
        // One empty row below the last task.
        sg82->setRowCount(int(n) + 2);
    });
}

void IrListPanel::sg82DrawCell(QPainter& p, const QRect& r, int col, int row) {
    // Open tasks' descriptions in blue.
    if (col != 4 || row < 1 || sg82->cell(5, row) == QLatin1String("Completed")) return;
    // The empty row below the last task has no "Completed" either and so passes the test above;
    // its missing task ID stops it here.
    if (sg82->cell(1, row).isEmpty()) return;
    const QPalette& pal = sg82->widget()->palette();
    // The background is filled first, in the highlight colour for the selected row, so that the
    // blue text is not drawn over what the cell showed before.
    p.fillRect(r, sg82->selectedRow() == row ? pal.highlight() : pal.base());
    p.setPen(Qt::blue);
    p.drawText(r.adjusted(2, 0, -2, 0), Qt::AlignLeft | Qt::AlignVCenter, sg82->cell(col, row));
}

void IrListPanel::sg82SelectCell(int col, int row) {
    w.session.touch();
    // The selected cell itself must hold text: a blank status cell opens nothing, even though its
    // row has a task.
    const QString text = sg82->cell(col, row);
    if (row < 1 || text.isEmpty() || text == QLatin1String(" ")) return;
    // The creator's view goes to the task's creator only (the heading is no "From").
    status.open(sg82->cell(1, row), sg82->cell(1, 0));
}

void IrListPanel::Button661Click() {
    w.session.touch();
    hide();
}
