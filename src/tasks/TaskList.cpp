/*
 * Builds the operator's task list: listStatement composes one union query from role parts and own
 * parts, buildList runs it, and RowWriter turns each row into the cells of a grid block. The
 * builder kind in ListQuery decides which parts and conditions go in and which rows are tested
 * again after reading. SQL text and parameters are appended together, so a condition and its
 * values have to be moved together. RowWriter keeps the column positions between rows, which is
 * why a list uses a single writer. The helpers at the end size the grid and colour its cells from
 * their text.
 */
#include "tasks/TaskList.h"

#include <array>

#include "tasks/TaskSchema.h"

namespace tasks {

namespace {

constexpr int kSlots = 15;
// The slot arrays of RowWriter are indexed with the count used here, so the two must agree.
static_assert(kSlots == RowWriter::kSlots);

// Role blocks 1 to 4, then the own one-off and own recurring tasks.
enum Section { RoleOnce2 = 1, RoleOnce1, RoleRecur2, RoleRecur1, OwnOnce, OwnRecur };

// What the row writer and the re-check read, and no more of the wide row.
const QString& selected() {
    // Built on the first call and then shared. A column that RowWriter looks up must be named
    // here, or writing a row throws.
    static const QString cols = [] {
        QStringList c{QStringLiteral("tranid"), QStringLiteral("taskfrom"), QStringLiteral("description"), QStringLiteral("startdate"),
                      QStringLiteral("enddate"), QStringLiteral("taskstat"), QStringLiteral("newtf"), QStringLiteral("comadddate")};
        for (int n = 1; n <= kSlots; ++n)
            c << QStringLiteral("taskto%1").arg(n) << QStringLiteral("taskstat%1").arg(n) << QStringLiteral("newt%1").arg(n)
              << QStringLiteral("comadddate%1").arg(n);
        return c.join(QStringLiteral(", "));
    }();
    return cols;
}

// A name compared exactly: the first test finds the rows through the
// column's index, the second holds the case and trailing blanks to account.
QString exactly(const QString& column) {
    return QStringLiteral("(%1 = ? and cast(%1 as binary) = cast(? as binary))").arg(column);
}

// One value for each of the two placeholders exactly() writes; call it at the point where that
// text joins the statement.
void bindTwice(db::Params& p, const QString& v) { p << v << v; }

QDateTime zeroTime() { return QDateTime(ui::kFirstDate, QTime(0, 0)); }

// Milliseconds counted from the date and time as they read, with no time zone involved. The same
// hour one day later is 86400000 higher, and present-day values are small enough for a double to
// hold exactly.
double timeKey(const QDateTime& t) { return double(t.date().toJulianDay()) * 86400000.0 + double(t.time().msecsSinceStartOfDay()); }

// A slot's column names, made once: a list writes hundreds of rows of fifteen slots.
struct SlotColumns {
    QString to, stat, seen, note;
};
// Index 0 holds the names of slot 1, so a loop over this array runs from 0 while the column names
// run from 1.
const std::array<SlotColumns, kSlots>& slotColumns() {
    static const std::array<SlotColumns, kSlots> cols = [] {
        std::array<SlotColumns, kSlots> c;
        for (int n = 1; n <= kSlots; ++n)
            c[size_t(n - 1)] = {QStringLiteral("taskto%1").arg(n), QStringLiteral("taskstat%1").arg(n), QStringLiteral("newt%1").arg(n),
                                QStringLiteral("comadddate%1").arg(n)};
        return c;
    }();
    return cols;
}

}  // namespace

// A role gets a part in the list only when it equals one of these, case included.
const QStringList& taskRoles() {
    static const QStringList roles = {QStringLiteral("HOD"),
                                      QStringLiteral("Cashier"),
                                      QStringLiteral("Manager"),
                                      QStringLiteral("Workshop_Admin"),
                                      QStringLiteral("Workshop_Officials"),
                                      QStringLiteral("Workshop_Official_on_call"),
                                      QStringLiteral("Workshop_Official_not_on_call")};
    return roles;
}

Statement listStatement(const ListQuery& q) {
    Statement st;
    QStringList parts;
    // The time is cut to the whole second: 10:15:30.750 is compared as 10:15:30.
    const QDateTime now = q.now.addMSecs(-q.now.time().msec());
    auto select = [&](int n, const QString& order) {
        return QStringLiteral("select %1 as sect, %2 as ord, ").arg(n).arg(order) + selected() + QStringLiteral(" from tasks where ");
    };

    // The role blocks, when the branch has its columns.
    if (q.builder != Builder::Ticker) {
        const QString stem = branchStem(q.branch);
        const QString statName = stem + QStringLiteral("stat"), recurName = stem + QStringLiteral("recur");
        const bool hasColumns = !q.branch.isEmpty() && q.columns.contains(statName, Qt::CaseInsensitive) &&
                                q.columns.contains(recurName, Qt::CaseInsensitive);
        // Column names cannot be bound as parameters, so the branch's names are used only after
        // they are found among the table's columns, and then quoted.
        if (hasColumns) {
            const QString stat = db::quoteIdent(statName, q.columns);
            const QString recur = db::quoteIdent(recurName, q.columns);
            const struct { int part; const QString& role; bool recurring; } blocks[] = {
                {RoleOnce2, q.role2, false}, {RoleOnce1, q.role1, false}, {RoleRecur2, q.role2, true}, {RoleRecur1, q.role1, true}};
            for (const auto& b : blocks) {
                if (!taskRoles().contains(b.role)) continue;   // exact, case and blanks count
                QString sql = select(b.part, QStringLiteral("taskorder")) + exactly(QStringLiteral("taskto1"));
                bindTwice(st.params, b.role);
                // Completion is judged per branch here: a one-off task by the branch's status
                // column, a recurring one by whether the branch's next date has come.
                if (!b.recurring) {
                    sql += QStringLiteral(" and recur = '0' and startdate <= ? and ") + stat + QStringLiteral(" <> 'Completed'");
                    st.params << now;
                } else {
                    sql += QStringLiteral(" and recur = '1' and startdate <= ? and ") + recur + QStringLiteral(" <= ?");
                    st.params << now << now;
                }
                parts << sql;
                // Set only when a part really went in, so it stays false for an unknown role or a
                // branch without columns.
                st.roleBlocks = true;
            }
        }
    }

    const bool ticker = q.builder == Builder::Ticker;
    // The creator narrows the own tasks only on a rebuild; an empty creator means no such
    // condition, not a search for an empty name.
    const bool byCreator = q.builder == Builder::Rebuild && !q.creator.isEmpty();
    // A null status counts as open. It needs its own test, since null <> 'Completed' is not true
    // in SQL.
    const QString open = QStringLiteral(" and (taskstat%1 <> 'Completed' or taskstat%1 is null)");

    // The operator's one-off tasks with a slot still open.
    {
        QString sql = select(OwnOnce, QStringLiteral("null"));
        // This condition stands first in the text, so the creator is bound before the date and the
        // slot names.
        if (byCreator) {
            sql += exactly(QStringLiteral("taskfrom")) + QStringLiteral(" and ");
            bindTwice(st.params, q.creator);
        }
        sql += QStringLiteral("recur = '0' and ");
        if (!ticker) sql += QStringLiteral("taskstat <> 'Completed' and ");
        if (q.builder != Builder::Ticker) {
            // The whole of today: before tomorrow 00:00. The opening and the
            // "Assigned To Me" box list the same rows under their one title.
            sql += QStringLiteral("startdate < ? and (");
            st.params << QDateTime(now.date().addDays(1), QTime(0, 0));
        } else {
            // The ticker waits for the hour: at 09:00 a task starting at 17:00 today is left out
            // here, while the other builders already list it.
            sql += QStringLiteral("startdate <= ? and (");
            st.params << now;
        }
        QStringList terms;
        for (int n = 1; n <= kSlots; ++n) {
            terms << QLatin1Char('(') + exactly(QStringLiteral("taskto%1").arg(n)) + open.arg(n) + QLatin1Char(')');
            bindTwice(st.params, q.user);
        }
        // This part and the next are added for every builder, so the union has at least two parts
        // even without role blocks.
        parts << sql + terms.join(QStringLiteral(" or ")) + QLatin1Char(')');
    }
    // The operator's recurring tasks with an occurrence due.
    {
        QString sql = select(OwnOnce + 1, QStringLiteral("null"));
        if (byCreator) {
            sql += exactly(QStringLiteral("taskfrom")) + QStringLiteral(" and ");
            bindTwice(st.params, q.creator);
        }
        sql += QStringLiteral("recur = '1' and ");
        if (!ticker) sql += QStringLiteral("taskstat <> 'Completed' and ");
        sql += QStringLiteral("startdate <= ? and (");
        st.params << now;
        QStringList terms;
        for (int n = 1; n <= kSlots; ++n) {
            // Each slot carries its own occurrence date, which must have come and lie before the
            // task's end. A slot binds three values, the name twice and the time, in that order.
            terms << QLatin1Char('(') + exactly(QStringLiteral("taskto%1").arg(n)) + open.arg(n) +
                         QStringLiteral(" and recurdate%1 <= ? and recurdate%1 < enddate)").arg(n);
            bindTwice(st.params, q.user);
            st.params << now;
        }
        parts << sql + terms.join(QStringLiteral(" or ")) + QLatin1Char(')');
    }

    // Role rows by their order key, highest first; the rest as the task numbers run.
    st.sql = QLatin1Char('(') + parts.join(QStringLiteral(") union all (")) + QStringLiteral(") order by sect, ord desc, tranid");
    return st;
}

// Makes a writer for a single row, which looks up all column positions again; loops should keep
// one RowWriter instead.
bool holdsOpenSlot(const db::Row& r, const QString& user) { return RowWriter(user).holdsOpenSlot(r); }

QString noteTime(const QDateTime& t) {
    const QDateTime v = t.isValid() ? t : zeroTime();
    // Written without leading zeros: 5 March 2024 at 09:05:07 gives "5/3/2024 9:5:7".
    return v.toString(QStringLiteral("d/M/yyyy H:m:s"));
}

void writeRow(ui::GridBlock& b, const db::Row& r, const QString& user, bool fromHeading, const QDate& nextDay) {
    RowWriter(user).write(b, r, fromHeading, nextDay);
}

namespace {

// A column's position; reading one the row lacks throws, as a read by name does.
int position(const db::Row& r, const QString& name) {
    const int i = r.columns().find(name);
    if (i < 0) (void)r.str(name);
    return i;
}

// A date and time by position, read as Row::dateTime reads it by name.
QDateTime when(const db::Row& r, int i, QStringView name) {
    const db::Field f = r.field(i);
    // Null gives an invalid time, which the callers take as "no date". Only values that are not
    // already a time go through the slower read by name.
    if (f.kind == db::Field::Null) return {};
    if (f.kind == db::Field::Time) return r.time(f.i);
    return r.dateTime(name);
}

}  // namespace

const RowWriter::Positions& RowWriter::positions(const db::Row& r) {
    // Positions are reused as long as rows share the same column object, so the names are looked
    // up once and not for each row.
    if (at_.of == &r.columns()) return at_;
    Positions p;
    p.tranid = position(r, QStringLiteral("tranid"));
    p.taskfrom = position(r, QStringLiteral("taskfrom"));
    p.taskto1 = position(r, QStringLiteral("taskto1"));
    p.description = position(r, QStringLiteral("description"));
    p.dates[0] = position(r, QStringLiteral("startdate"));
    p.dates[1] = position(r, QStringLiteral("enddate"));
    p.taskstat = position(r, QStringLiteral("taskstat"));
    p.newtf = position(r, QStringLiteral("newtf"));
    p.comadddate = position(r, QStringLiteral("comadddate"));
    for (int n = 0; n < kSlots; ++n) {
        const SlotColumns& slot = slotColumns()[size_t(n)];
        p.to[size_t(n)] = position(r, slot.to);
        p.stat[size_t(n)] = position(r, slot.stat);
        p.seen[size_t(n)] = position(r, slot.seen);
        p.note[size_t(n)] = position(r, slot.note);
    }
    // The marker is set after all lookups, and the whole set is stored last. If a column is
    // missing, the throw leaves the earlier positions as they were.
    p.of = &r.columns();
    at_ = p;
    return at_;
}

bool RowWriter::holdsOpenSlot(const db::Row& r) {
    const Positions& p = positions(r);
    for (int n = 0; n < kSlots; ++n) {
        // The search goes on past a completed slot, as the same name may stand in several:
        // completed in slot 2 but open in slot 5 still counts.
        if (r.str(p.to[size_t(n)]) != user_) continue;
        if (r.str(p.stat[size_t(n)]) != QLatin1String("Completed")) return true;
    }
    return false;
}

void RowWriter::write(ui::GridBlock& b, const db::Row& r, bool fromHeading, const QDate& nextDay) {
    // The cells go in a fixed order: number, person, description, start, end, status, note time,
    // seen flag. Code that addresses grid columns by number depends on it.
    const Positions& p = positions(r);
    if (!zero_.isValid()) {
        zero_ = zeroTime();
        zeroText_ = noteTime(zero_);
    }
    const QString id = r.str(p.tranid);
    const db::Field idField = r.field(p.tranid);
    // The number is also the sort key, so 9 comes before 10. A text that is no number gets the key
    // 0.
    b.add(id, idField.kind == db::Field::Int ? double(idField.i) : id.toDouble());
    b << r.str(fromHeading ? p.taskfrom : p.taskto1);
    b << r.str(p.description);
    for (int k = 0; k < 2; ++k) {
        QDateTime t = when(r, p.dates[k], k == 0 ? u"startdate" : u"enddate");
        if (!t.isValid()) t = zero_;
        // Only the day of the start is replaced and its hour kept: 1 March 08:00 with 9 March
        // given becomes 9 March 08:00. It has to happen before the cell's text and key are made
        // from it.
        if (nextDay.isValid() && k == 0) t.setDate(nextDay);
        b.add(ui::shortDate(t.date()) + QLatin1Char(' ') + ui::longTime(t.time()), timeKey(t));
    }
    b << r.str(p.taskstat);

    // The latest note of the other parties, and the operator's own seen flag
    // (the last slot that names the operator decides); a party without a
    // note counts as noted at the first date.
    const bool creator = r.str(p.taskfrom) == user_;
    QDateTime latest;   // the latest of the notes there are
    bool noted = false, unnoted = false;
    // Called for every party other than the operator. A slot that names nobody passes through here
    // as well, and without a note time it sets unnoted.
    auto note = [&](const QDateTime& t) {
        noted = true;
        if (!t.isValid()) unnoted = true;
        else if (!latest.isValid() || latest < t) latest = t;
    };
    QString seen;
    // The operator's own note must not count as news, so a creator's comadddate is skipped. A slot
    // naming the creator further down replaces the flag read here.
    if (creator) seen = r.str(p.newtf);
    else note(when(r, p.comadddate, u"comadddate"));
    for (int n = 0; n < kSlots; ++n) {
        if (r.str(p.to[size_t(n)]) == user_) seen = r.str(p.seen[size_t(n)]);
        else note(when(r, p.note[size_t(n)], slotColumns()[size_t(n)].note));
    }
    // The cell is empty only when the operator created the task and also stands in all fifteen
    // slots, so that nobody else is left to write a note.
    if (!noted) b << QString();
    // Compared with the first date only when no later day decides (a comparison of local times costs a time-zone lookup).
    else if (unnoted && (!latest.isValid() || (latest.date() <= ui::kFirstDate && latest < zero_))) b << zeroText_;
    else b << noteTime(latest);
    b << seen;
}

Listed buildList(db::Connection& c, const ListQuery& q, bool fromHeading) {
    const Statement st = listStatement(q);
    Listed out;
    RowWriter rows(q.user);
    for (const db::Row& r : c.query(st.sql, st.params)) {
        const int sect = int(r.toInt(u"sect"));
        // Role rows are never tested, as they need not name the operator. The ticker takes its
        // rows as the query gives them, and own recurring rows are tested only at the opening.
        const bool recheck = (sect == OwnOnce && q.builder != Builder::Ticker) || (sect == OwnRecur && q.builder == Builder::Opening);
        if (recheck && !rows.holdsOpenSlot(r)) continue;
        rows.write(out.block, r, fromHeading);
        // Counted after the test, so the count matches the rows in the block and not those the
        // query returned.
        ++out.count;
    }
    return out;
}

// One row more than the list, and two when the grid is about to shrink: 3 tasks give 5 rows if
// there were 10 before, and 4 if there were 4.
int rowsAfterList(int listed, int before) { return listed < before - 1 ? listed + 2 : listed + 1; }

QColor endDateColour(const QString& cell, const QDate& today) {
    // Works on the displayed text, where a date of eleven characters is followed by a time.
    // "05-Mar-2024 17:00:00" becomes "05/03/2024"; the separators are dropped, so they may be any
    // character.
    if (cell.size() <= 11) return {};
    static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    QString d = cell.left(11);
    for (int m = 0; m < 12; ++m)
        if (d.mid(3, 3) == QLatin1String(months[m])) {
            d = d.left(2) + QStringLiteral("/%1/").arg(m + 1, 2, 10, QLatin1Char('0')) + d.mid(7, 4);
            break;
        }
    const QDate end = QDate::fromString(d, QStringLiteral("dd/MM/yyyy"));
    if (!end.isValid()) return {};   // a date this list did not write
    // The end day itself is not yet past. With today the 10th, an end on the 9th gets the first
    // colour, the 14th or later the second, and the 10th to the 13th the last.
    if (today > end) return QColor(148, 0, 211);
    if (end > today.addDays(3)) return QColor(0, 128, 128);
    return QColor(153, 153, 0);
}

QColor idColour(const QString& noteCell, const QString& seenCell) {
    // A written note time has at least 14 characters, as in "1/1/2024 0:0:0", so the length test
    // tells it from an empty cell. The colour shows while the operator's seen flag is empty.
    if (noteCell.size() > 11 && seenCell.isEmpty()) return QColor(0, 128, 128);
    return {};
}

}  // namespace tasks
