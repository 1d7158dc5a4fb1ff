/*
 * Finds tasks by number, by words of the summary, or by both, and shows them in the task manager's
 * grid. The panel packs the two texts and the user into a SearchQuery, from which one statement is
 * built, run and turned into grid rows. A refusal text only explains a search and does not stop
 * it: where no usable term is left, the statement stays empty and the database is not asked.
 */
#include "tasks/TaskSearch.h"

#include <QtCore/QRegularExpression>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include "shell/Shell.h"
#include "tasks/TaskManPanel.h"

namespace tasks {

namespace {
// Eighteen digits is the longest run that always fits a signed 64-bit number, whose maximum has
// nineteen, so toLongLong cannot overflow on text that passes here.
bool numberSearchable(const QString& typed) {
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,18}$"));
    return digits.match(typed).hasMatch();
}

// Both halves of the union use this one list, because "union all" matches columns by position.
QString searchColumns() {
    QStringList c{QStringLiteral("tranid"), QStringLiteral("taskfrom"), QStringLiteral("description"), QStringLiteral("startdate"),
                  QStringLiteral("enddate"), QStringLiteral("taskstat"), QStringLiteral("newtf"), QStringLiteral("comadddate")};
    for (int n = 1; n <= 15; ++n)
        c << QStringLiteral("taskto%1").arg(n) << QStringLiteral("taskstat%1").arg(n) << QStringLiteral("newt%1").arg(n)
          << QStringLiteral("comadddate%1").arg(n);
    return c.join(QStringLiteral(", "));
}

// The creator or a slot names the user exactly; each test finds its rows by its column's index.
QString ownTest(db::Params& p, const QString& user) {
    QStringList terms;
    for (const QString& col : [] {
             QStringList c{QStringLiteral("taskfrom")};
             for (int n = 1; n <= 15; ++n) c << QStringLiteral("taskto%1").arg(n);
             return c;
         }()) {
        // The plain "=" can use the index but follows the collation; the cast beside it then drops
        // names that differ in their bytes. Each column takes the user twice, so the 16 columns
        // add 32 values to `p`.
        terms << QStringLiteral("(%1 = ? and cast(%1 as binary) = cast(? as binary))").arg(col);
        p << user << user;
    }
    return QLatin1Char('(') + terms.join(QStringLiteral(" or ")) + QLatin1Char(')');
}
}  // namespace

// Each half appends its values to st.params in the order its "?" marks appear, which keeps the
// joined statement in step. "union all" removes no duplicates: if task 12 also matches the
// summary, it is listed and counted twice, first under sect 1 and then under sect 2.
Statement searchStatement(const SearchQuery& q) {
    Statement st;
    QStringList parts;
    const QString cols = searchColumns();
    // A task number is digits only; any other text finds no task by number.
    if (numberSearchable(q.number)) {
        QString sql = QStringLiteral("select 1 as sect, ") + cols + QStringLiteral(" from tasks where tranid = ?");
        st.params << q.number.toLongLong();
        // Being a supervisor lifts the own-task test here only; the summary half below applies it
        // to everyone.
        if (!q.supervisor) sql += QStringLiteral(" and ") + ownTest(st.params, q.user);
        parts << sql;
    }
    if (!q.summary.isEmpty()) {
        QString sql = QStringLiteral("select 2 as sect, ") + cols + QStringLiteral(" from tasks where ");
        // Escaped by "|", which likeText doubles: a typed backslash is itself, whatever the server's mode.
        sql += ownTest(st.params, q.user) + QStringLiteral(" and description like ? escape '|'");
        // Has to follow the ownTest call, since the pattern's mark stands after the 32 marks of
        // that test.
        st.params << QLatin1Char('%') + likeText(q.summary) + QLatin1Char('%');
        parts << sql;
    }
    if (parts.isEmpty()) return st;
    st.sql = QLatin1Char('(') + parts.join(QStringLiteral(") union all (")) + QStringLiteral(") order by sect, tranid");
    return st;
}

// A typed "a|b" becomes "a||b", which the escape reads as one plain bar.
QString likeText(const QString& typed) {
    QString out = typed;
    return out.replace(QLatin1Char('|'), QStringLiteral("||"));
}

// May give a reason although the search still finds tasks: with "12a" as number and "pump" as
// summary, the number is refused while the summary half runs.
QString searchRefusal(const SearchQuery& q) {
    if (q.number.isEmpty() && q.summary.isEmpty()) return QStringLiteral("Type a task number or words of the summary to search for.");
    if (!q.number.isEmpty() && !numberSearchable(q.number))
        return QStringLiteral("A task number is digits only: \"%1\" finds no task by its number.").arg(q.number);
    return {};
}

QString searchTitle(const SearchQuery& q) {
    QStringList what;
    if (!q.number.isEmpty()) what << QStringLiteral("number ") + q.number;
    if (!q.summary.isEmpty()) what << QStringLiteral("summary \"%1\"").arg(q.summary);
    return QStringLiteral("Tasks found : ") + what.join(QStringLiteral(", "));
}

Listed search(db::Connection& c, const SearchQuery& q) {
    const Statement st = searchStatement(q);
    Listed out;
    if (st.sql.isEmpty()) return out;
    RowWriter rows(q.user);
    for (const db::Row& r : c.query(st.sql, st.params)) {
        rows.write(out.block, r, true);
        ++out.count;
    }
    return out;
}

}  // namespace tasks

// Puts its opening button on taskman.Panel78 and reads that panel's address at once, so the task
// manager must have created it beforehand.
TaskSearchPanel::TaskSearchPanel(Shell& mw, TaskManPanel& tm) : QObject(&tm), w(mw), taskman(tm) {
    setObjectName(QStringLiteral("TaskSearchPanel"));
    Button604 = ui::button(taskman.Panel78, "Button604", QStringLiteral("Search"), 8, 440);
    Panel178 = ui::hiddenPanel(&taskman, "Panel178", 300, 40, 300, 120);
    ui::label(Panel178, "Label178Title", QStringLiteral("Search Tasks"), 8, 6);
    Edit750 = ui::captionLeft(Panel178, QStringLiteral("Search by id"), ui::edit(Panel178, "Edit750", 130, 30, 80));
    Edit764 = ui::captionLeft(Panel178, QStringLiteral("Search by summary"), ui::edit(Panel178, "Edit764", 130, 56, 160));
    Button606 = ui::button(Panel178, "Button606", QStringLiteral("Search"), 130, 88);
    Button605 = ui::button(Panel178, "Button605", QStringLiteral("Close"), 215, 88);
    Label178Why = ui::label(Panel178, "Label178Why", QString(), 8, 118, 284, 32);
    Label178Why->setWordWrap(true);
    // Grows the panel from 120 to 156, as the reason label starts at 118 and is 32 high, ending at
    // 150.
    Panel178->resize(Panel178->width(), 156);
    ui::onClick(Button604, [this] { Button604Click(); });
    ui::onClick(Button605, [this] { Button605Click(); });
    ui::onClick(Button606, [this] { Button606Click(); });
}

void TaskSearchPanel::Button604Click() {
    w.session.touch();
    Panel178->show();
    Edit750->clear();
    Edit764->clear();
    Label178Why->clear();
    Panel178->raise();
}

void TaskSearchPanel::Button605Click() {
    w.session.touch();
    Panel178->hide();
}

void TaskSearchPanel::Button606Click() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        w.session.touch();
        auto& g = *taskman.sg55;
        taskman.Panel78->show();
        g.hideColumn(7);
        Panel178->raise();
        g.setColWidth(0, 60);
        g.hideColumn(6);
        g.setHeadings({QStringLiteral("ID"), QStringLiteral("From"), QStringLiteral("Description"), QStringLiteral("Start Date"),
                       QStringLiteral("End Date"), QStringLiteral("Status")});
        tasks::SearchQuery q;
        q.number = Edit750->text();
        q.summary = Edit764->text();
        q.user = w.session.UserName;
        q.supervisor = w.session.config.list(tasks::kSearchSupervisors).contains(q.user);
        // What was searched heads the grid, with its count; a text that can find nothing says why.
        const QString why = tasks::searchRefusal(q);
        ui::tell(Label178Why, why, false);
        taskman.Label1513->setText(tasks::searchTitle(q));
        // Set before the query, so that a failing search too leaves no earlier list marked as the
        // current one.
        taskman.currentList = TaskManPanel::List::None;
        try {
            tasks::Listed l = tasks::search(w.db(), q);
            taskman.listed = l.count;
            // One row more than the tasks found, for the headings, and never fewer than two: no
            // hits give 2 rows, five hits give 6. Moving the block leaves l.count intact, so the
            // order in which the arguments are evaluated does not matter.
            g.fill(std::move(l.block), std::max(2, l.count + 1));
        } catch (...) {
            // Empties the grid and its count before passing the error on to the guard; otherwise
            // the rows of an earlier list would stand under the new search's title.
            taskman.listed = 0;
            g.clearRows();
            taskman.showCount();
            throw;
        }
        taskman.Panel78->show();
        taskman.showCount();
    });
}
