#pragma once
// The task lists of the task manager: the default list ("Tasks assigned to
// me : In Progress") as the manager's opening and the "Assigned To Me" box
// build it, and the ticker's list; one statement per list, every value bound,
// and the row writer every list of the task grid shares.
#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtGui/QColor>
#include <array>

#include "platform/db/Db.h"
#include "platform/ui/Ui.h"

namespace tasks {

// Who builds the list: the opening of the manager, the "Assigned To Me" box,
// or a click on the reminder ticker.
enum class Builder { Opening, Rebuild, Ticker };

// The roles whose tasks the default list shows first, in the order tested.
const QStringList& taskRoles();

struct ListQuery {
    Builder builder = Builder::Opening;
    QString user;                 // UserName
    QString role1, role2;         // the operator's first and second role
    QString branch;               // UserBranch
    QStringList columns;          // the tasks table's columns as read at login
    QString creator;              // Rebuild: the creator chosen in the person filter; empty: all
    QDateTime now;                // one moment for every bound of the list
};

// The grid's columns: ID, From/To, Description, Start, End, Status, the last
// note time of the other parties (hidden) and the operator's seen flag.
constexpr int kGridCols = 8;

// The statement of a list: its sections joined in one union, in list order
// (the role blocks, the own one-off tasks, the own recurring tasks), each row
// carrying its section's number in `sect`.
struct Statement {
    QString sql;
    db::Params params;
    bool roleBlocks = false;   // the branch has its columns and a role qualified
};
Statement listStatement(const ListQuery& q);

// At least one slot names `user` exactly and is not completed.
bool holdsOpenSlot(const db::Row& r, const QString& user);

// The row writer: one grid row from a task row. `fromHeading`: column 1 shows
// the creator (heading "From"), else the first assignee. `nextDay`, when
// valid: column 3 shows its day at the start's time of day (an occurrence).
void writeRow(ui::GridBlock& b, const db::Row& r, const QString& user, bool fromHeading, const QDate& nextDay = {});

// The same over the rows of one result: the columns are found by name once,
// not for each of a list's hundreds of rows.
class RowWriter {
public:
    explicit RowWriter(const QString& user) : user_(user) {}
    void write(ui::GridBlock& b, const db::Row& r, bool fromHeading, const QDate& nextDay = {});
    bool holdsOpenSlot(const db::Row& r);

    static constexpr int kSlots = 15;

private:
    struct Positions {
        const db::Columns* of = nullptr;
        int tranid = -1, taskfrom = -1, taskto1 = -1, description = -1, dates[2] = {-1, -1}, taskstat = -1, newtf = -1, comadddate = -1;
        std::array<int, kSlots> to{}, stat{}, seen{}, note{};
    };
    const Positions& positions(const db::Row& r);
    const QString user_;
    Positions at_;
    QDateTime zero_;     // the first date, made once
    QString zeroText_;   // and as a note time
};

// The rows of a list built off-screen, and how many tasks it holds.
struct Listed {
    ui::GridBlock block{kGridCols};
    int count = 0;
};
Listed buildList(db::Connection& c, const ListQuery& q, bool fromHeading);

// The last note time as the grid keeps it: 5/1/2016 9:3:7; a missing time is day 0.
QString noteTime(const QDateTime& t);
// The grid's row count after a list of `listed` tasks replaced a grid of
// `before` rows: one empty row below a shorter list, none below one that
// filled or grew the grid.
int rowsAfterList(int listed, int before);

// The colour of a cell's text; invalid where the grid's own colour holds.
// End date: violet when overdue, olive within three days, teal beyond.
QColor endDateColour(const QString& cell, const QDate& today);
// ID: teal while another party's note is unseen (a note time and no seen flag).
QColor idColour(const QString& noteCell, const QString& seenCell);

}  // namespace tasks
