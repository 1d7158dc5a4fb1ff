#pragma once
// The marketing call list: funerals whose deaths lie six to eighteen months
// back with no tombstone ordered, and per funeral its note history and
// do-not-phone mark (tombmark, one row per funeral).
#include <QtCore/QDate>
#include <QtCore/QString>

#include "tombstones/Orders.h"

namespace db { class Connection; }

namespace tombstones {

// The two bounds (start of their days): deaths strictly between are listed.
struct Span {
    QDate from, to;
};
Span callSpan(const QDate& today);

// The list's statement, one round trip: the mark's key (markid, 0 while
// none), ReportName, ReportRel, DeathDate, DecName, Branch, ReportPhone and
// the funeral's key (tranid). A funeral whose deceased has a tombstone order,
// whose arrangement names a stone, whose identity number is empty or that is
// marked not to be phoned again is left out.
// With `audit` (audit::row() shape; empty: none) the opening's audit row is written in the same round trip.
ListQuery callListQuery(const QDate& today, const QString& audit);

struct Mark {
    qlonglong tranid = 0;
    QString history;
};
// The funeral's mark, made on first use under the unique key on funid (a
// mark another workstation made meanwhile is the one used).
Mark markOf(db::Connection& c, const QString& funid);
Mark markByKey(db::Connection& c, qlonglong tranid);
// The note above the history under its header line, and the mark when asked,
// in one statement; false when the mark is gone.
bool addNote(db::Connection& c, qlonglong tranid, const QString& header, const QString& note, bool dontPhone);

}  // namespace tombstones
