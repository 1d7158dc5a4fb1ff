/*
 * Builds and runs the one statement behind each task list, then hands its rows to the row writer.
 * filterStatement puts together one or more selects with the same columns, each tagged with a
 * section number, and joins them with "union all"; buildFilterList runs the result and works out
 * the next date where a section has one. Values are bound by position, so the helpers append to
 * the parameter list while they build the text, and both must stay in the same order. The
 * statement and the later date check use the same time, cut to the whole second.
 */
#include "tasks/FilterLists.h"

#include <functional>

#include "tasks/TaskSchema.h"

namespace tasks {

namespace filterlists {

constexpr int kSlotCount = 15;

// What the row writer and the occurrence rule read, and no more of the wide row.
QString columnsRead(bool occurrences) {
    // Every select of a union must return the same columns, so `occurrences` has to be the same
    // for all parts of one statement.
    QStringList c{QStringLiteral("tranid"), QStringLiteral("taskfrom"), QStringLiteral("description"), QStringLiteral("startdate"),
                  QStringLiteral("enddate"), QStringLiteral("taskstat"), QStringLiteral("newtf"), QStringLiteral("comadddate")};
    for (int n = 1; n <= kSlotCount; ++n) {
        c << QStringLiteral("taskto%1").arg(n) << QStringLiteral("taskstat%1").arg(n) << QStringLiteral("newt%1").arg(n)
          << QStringLiteral("comadddate%1").arg(n);
        if (occurrences) c << QStringLiteral("recurdate%1").arg(n);
    }
    return c.join(QStringLiteral(", "));
}

// A name compared exactly: the first test finds the rows through the
// column's index, the second holds the case and trailing blanks to account.
QString same(const QString& column, const QString& value, db::Params& p) {
    // Bound twice because the value stands in both tests; each call therefore adds two parameters,
    // and must run at the point where its text takes its place in the statement.
    p << value << value;
    return QStringLiteral("(%1 = ? and cast(%1 as binary) = cast(? as binary))").arg(column);
}

QString slot(const char* pattern, int n) { return QString::fromLatin1(pattern).arg(n); }

QString slotOpen(int n) { return slot("(taskstat%1 <> 'Completed' or taskstat%1 is null)", n); }

// One term per slot, joined by "or" and bracketed; `term` adds its values.
QString chain(const std::function<QString(int)>& term) {
    QStringList terms;
    // Calls `term` for slots 1 to 15 in text order, which keeps the values it binds in step with
    // their marks. The outer brackets let a caller add " and " conditions without the "or" terms
    // escaping.
    for (int n = 1; n <= kSlotCount; ++n) terms << term(n);
    return QLatin1Char('(') + terms.join(QStringLiteral(" or ")) + QLatin1Char(')');
}

// Every slot taken by an assignee (any name or role) is "Completed", and at least one is taken.
QString slotsDone() {
    // The coalesce calls keep both halves from becoming null: filterStatement also uses the result
    // after "not", where a null would drop the row. With slot 1 "Completed" and the rest empty the
    // result is true; with all fifteen empty it is false, because nothing is taken.
    QStringList taken, done;
    for (int n = 1; n <= kSlotCount; ++n) {
        taken << slot("trim(coalesce(taskto%1, '')) <> ''", n);
        done << slot("(trim(coalesce(taskto%1, '')) = '' or coalesce(taskstat%1, '') = 'Completed')", n);
    }
    return QStringLiteral("((") + taken.join(QStringLiteral(" or ")) + QStringLiteral(") and ") + done.join(QStringLiteral(" and ")) +
           QLatin1Char(')');
}

// A status the statement's comparison takes for "Completed": the server
// ignores letter case and trailing blanks there.
bool statusDone(QString s) {
    while (s.endsWith(QLatin1Char(' '))) s.chop(1);
    return s.compare(QLatin1String("Completed"), Qt::CaseInsensitive) == 0;
}

// 10:15:30.750 becomes 10:15:30.000.
QDateTime wholeSecond(const QDateTime& t) { return t.addMSecs(-t.time().msec()); }

}  // namespace filterlists

using namespace filterlists;

QString filterTitle(Filter f) {
    switch (f) {
    case Filter::ByMeOpen: return QStringLiteral("Tasks assigned by me : In Progress");
    case Filter::ByMeDone: return QStringLiteral("Tasks assigned by me : Completed");
    case Filter::ToMeDone: return QStringLiteral("Tasks assigned to me : Completed");
    // The list holds tasks addressed to the operator and the roles, from whoever set them.
    case Filter::Future: return QStringLiteral("Tasks assigned to me : In The Future");
    // Each list says what it shows, these two as their boxes name them.
    case Filter::New: return QStringLiteral("New Tasks");
    case Filter::Updated: return QStringLiteral("Updated Tasks");
    }
    return {};
}

// Also decides the first heading, so the column's title and the names written under it change
// together.
bool filterShowsCreator(Filter f) { return f != Filter::ByMeOpen && f != Filter::ByMeDone; }

QStringList filterHeadings(Filter f) {
    return {filterShowsCreator(f) ? QStringLiteral("From") : QStringLiteral("To"), QStringLiteral("Description"),
            f == Filter::Future ? QStringLiteral("Next Date") : QStringLiteral("Start Date"), QStringLiteral("End Date"),
            QStringLiteral("Status")};
}

// The bound is midnight at the start of the last day and is compared with "<": "30 Days" on 1 June
// gives 1 July 00:00, so 30 June is still listed and 1 July is not. Any other text gives an
// invalid time, which callers take as no upper limit.
QDateTime horizonBound(const QString& text, const QDate& today) {
    const struct { const char* text; int days; } horizons[] = {{"30 Days", 30}, {"60 Days", 60}, {"90 Days", 90}};
    for (const auto& h : horizons)
        if (text == QLatin1String(h.text)) return QDateTime(today.addDays(h.days), QTime(0, 0));
    return {};
}

// `person` means an assignee in the two lists of tasks set by the operator, and the creator
// elsewhere. In the Future list it narrows only the operator's own sections, as does the horizon;
// the role sections ignore both.
Statement filterStatement(const FilterQuery& q) {
    Statement st;
    db::Params& p = st.params;
    const QDateTime now = wholeSecond(q.now);
    const bool person = !q.person.isEmpty();
    const QString from = QStringLiteral(" from tasks where ");
    QStringList parts;   // union parts, each "select <sect> as sect, ... where ..."
    // A part without a date of its own selects null as nextd, so the columns of all union parts
    // line up.
    auto select = [&](int sect, const QString& extra = QStringLiteral("null")) {
        return QStringLiteral("select %1 as sect, %2 as nextd, ").arg(sect).arg(extra) + columnsRead(q.list == Filter::Future) + from;
    };
    auto personInSlots = [&] { return chain([&](int n) { return same(slot("taskto%1", n), q.person, p); }); };

    switch (q.list) {
    case Filter::ByMeOpen:
    case Filter::ByMeDone: {
        // Both lists rest on slotsDone, so a task whose assignees have all finished counts as
        // completed even while its overall status says otherwise.
        QString sql = select(1) + same(QStringLiteral("taskfrom"), q.user, p);
        if (q.list == Filter::ByMeOpen)
            sql += QStringLiteral(" and taskstat <> 'Completed' and not ") + slotsDone();
        else
            sql += QStringLiteral(" and (taskstat = 'Completed' or ") + slotsDone() + QLatin1Char(')');
        if (person) sql += QStringLiteral(" and ") + personInSlots();
        parts << sql;
        break;
    }
    case Filter::ToMeDone: {
        // Name and status are tested on the same slot, so another assignee's "Completed" does not
        // count for the operator. A recurring task is also done once its next occurrence falls
        // after the end: with an end of 30 June and a next date of 7 July nothing is left to do.
        const struct { int sect; const char* recur; const char* done; } sections[] = {
            {1, "0", "taskstat%1 = 'Completed'"}, {2, "1", "(taskstat%1 = 'Completed' or recurdate%1 > enddate)"}};
        for (const auto& s : sections) {
            QString sql = select(s.sect) + QStringLiteral("recur = '%1'").arg(QLatin1String(s.recur));
            if (person) sql += QStringLiteral(" and ") + same(QStringLiteral("taskfrom"), q.person, p);
            sql += QStringLiteral(" and ") + chain([&](int n) {
                       return QLatin1Char('(') + same(slot("taskto%1", n), q.user, p) + QStringLiteral(" and ") + slot(s.done, n) +
                              QLatin1Char(')');
                   });
            parts << sql;
        }
        break;
    }
    case Filter::New:
    case Filter::Updated: {
        const bool isNew = q.list == Filter::New;
        const QString taskOpen = QStringLiteral("(taskstat <> 'Completed' or taskstat is null)");
        QString sql = select(1);
        // The conditions are joined in the order they are added, so each one's values must be
        // bound before the next is built: person, then start time, then the slot clauses.
        QStringList conds;
        if (person) conds << same(QStringLiteral("taskfrom"), q.person, p);
        // New tasks: the overall status holds for every clause, not for the first slot's alone.
        if (isNew) conds << taskOpen;
        // The chosen person's new tasks: started after 00:01 today, whichever slot holds the operator.
        if (isNew && person) {
            conds << QStringLiteral("startdate > ?");
            p << QDateTime(now.date(), QTime(0, 1));
        }
        QStringList clauses;
        for (int n = 1; n <= kSlotCount; ++n)
            clauses << QLatin1Char('(') + same(slot("taskto%1", n), q.user, p) + QStringLiteral(" and ") + slotOpen(n) +
                           slot(isNew ? " and comadd%1 is null" : " and newt%1 is null", n) + QLatin1Char(')');
        // The operator may also be the creator, who has no slot; this clause therefore tests the
        // overall status and the creator's own marker column. For Updated it is the only clause
        // that looks at the overall status.
        clauses << QLatin1Char('(') + taskOpen + QStringLiteral(" and ") + same(QStringLiteral("taskfrom"), q.user, p) +
                       (isNew ? QStringLiteral(" and comaddf is null)") : QStringLiteral(" and newtf is null)"));
        conds << QLatin1Char('(') + clauses.join(QStringLiteral(" or ")) + QLatin1Char(')');
        parts << sql + conds.join(QStringLiteral(" and "));
        break;
    }
    case Filter::Future: {
        const QDateTime bound = horizonBound(q.horizon, now.date());
        // Sections 1 and 2: one-off tasks addressed to the roles.
        const std::pair<int, const QString*> roleOnce[] = {{FutureRoleOnce1, &q.role1}, {FutureRoleOnce2, &q.role2}};
        for (const auto& [sect, role] : roleOnce) {
            if (!taskRoles().contains(*role)) continue;   // exact: case and blanks count
            QString sql = select(sect) + same(QStringLiteral("taskto1"), *role, p) +
                          QStringLiteral(" and startdate > ? and recur = '0' and taskstat <> 'Completed'");
            p << now;
            parts << sql;
        }
        // Section 3: the operator's one-off tasks that start later, within the horizon.
        {
            QString sql = select(FutureOwnOnce);
            if (person) sql += same(QStringLiteral("taskfrom"), q.person, p) + QStringLiteral(" and ");
            sql += QStringLiteral("startdate > ? and recur = '0' and ");
            p << now;
            if (bound.isValid()) {
                sql += QStringLiteral("startdate < ? and ");
                p << bound;
            }
            sql += chain([&](int n) {
                return QLatin1Char('(') + same(slot("taskto%1", n), q.user, p) + QStringLiteral(" and ") + slotOpen(n) + QLatin1Char(')');
            });
            parts << sql + QStringLiteral(" and taskstat <> 'Completed'");
        }
        // Section 4: the operator's coming occurrences, within the horizon.
        {
            QString sql = select(FutureOwnRecurring) + QStringLiteral("recur = '1' and ");
            if (person) sql += same(QStringLiteral("taskfrom"), q.person, p) + QStringLiteral(" and ");
            // Time and horizon are bound inside the term because their marks repeat for every
            // slot: two values for the name, one for now and one for the horizon make 4 a slot, 60
            // in all, or 45 without a horizon.
            sql += chain([&](int n) {
                QString t = QLatin1Char('(') + same(slot("taskto%1", n), q.user, p) + QStringLiteral(" and ") + slotOpen(n) +
                            slot(" and recurdate%1 > ? and recurdate%1 < enddate", n);
                p << now;
                if (bound.isValid()) {
                    t += slot(" and recurdate%1 < ?", n);
                    p << bound;
                }
                return t + QLatin1Char(')');
            });
            parts << sql;
        }
        // Sections 5 and 6: the roles' recurring tasks by the branch's next
        // occurrence, only where the table has the branch's column.
        const QString recurName = branchStem(q.branch) + QStringLiteral("recur");
        if (!q.branch.trimmed().isEmpty() && q.columns.contains(recurName, Qt::CaseInsensitive)) {
            // A column name can not be bound as a value, so it goes into the text, quoted, and
            // only after it was found among the table's columns.
            const QString next = db::quoteIdent(recurName, q.columns);
            const std::pair<int, const QString*> roleRecur[] = {{FutureRoleRecur2, &q.role2}, {FutureRoleRecur1, &q.role1}};
            for (const auto& [sect, role] : roleRecur) {
                if (!taskRoles().contains(*role)) continue;
                QString sql = select(sect, next) + same(QStringLiteral("taskto1"), *role, p) +
                              QStringLiteral(" and recur = '1' and enddate >= ? and ") + next +
                              QStringLiteral(" >= ? and enddate > recurdate1");
                p << now << now;
                parts << sql;
                // Set only when a recurring role section really went into the statement, not
                // merely because the branch has its column.
                st.roleBlocks = true;
            }
        }
        break;
    }
    }
    // The section number orders the blocks, so the order in which parts were added does not
    // matter. "union all" merges nothing: if both roles are the same, a task is listed in each
    // role's section.
    st.sql = QLatin1Char('(') + parts.join(QStringLiteral(") union all (")) + QStringLiteral(") order by sect, tranid");
    return st;
}

// Section 4 only tells that some slot of the row matched, so its slot conditions are repeated here
// to find which, and the earliest date wins. If the operator holds slots due on 20 and 12 June,
// the result on 10 June is 12 June. No matching slot gives a null date. Change these tests
// together with those of section 4.
QDate nextOccurrence(const db::Row& r, const QString& user, const QDateTime& now, const QDateTime& bound) {
    const QDateTime end = r.dateTime(u"enddate");
    QDateTime best;
    for (int n = 1; n <= kSlotCount; ++n) {
        if (r.str(slot("taskto%1", n)) != user || statusDone(r.str(slot("taskstat%1", n)))) continue;
        const QDateTime t = r.dateTime(slot("recurdate%1", n));
        // The limits are strict, as in the statement: an occurrence exactly at now, at the end
        // date or at the horizon does not count.
        if (!t.isValid() || t <= now || !end.isValid() || t >= end || (bound.isValid() && t >= bound)) continue;
        if (!best.isValid() || t < best) best = t;
    }
    return best.date();
}

Listed buildFilterList(db::Connection& c, const FilterQuery& q) {
    const Statement st = filterStatement(q);
    const bool creator = filterShowsCreator(q.list);
    const QDateTime now = wholeSecond(q.now);
    const QDateTime bound = horizonBound(q.horizon, now.date());
    Listed out;
    RowWriter rows(q.user);
    for (const db::Row& r : c.query(st.sql, st.params)) {
        QDate next;
        if (q.list == Filter::Future) {
            const int sect = int(r.toInt(u"sect"));
            // The operator's own date is worked out from the slots, a role's comes ready from the
            // branch column as nextd. For one-off tasks and the other lists `next` stays null.
            if (sect == FutureOwnRecurring) next = nextOccurrence(r, q.user, now, bound);
            else if (sect == FutureRoleRecur1 || sect == FutureRoleRecur2) next = r.date(u"nextd");
        }
        rows.write(out.block, r, creator, next);
        ++out.count;
    }
    return out;
}

}  // namespace tasks
