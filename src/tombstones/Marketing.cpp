/*
 * Turns the call list's rules into statements on the tombmark table. callSpan's dates are bound
 * into the list query, markOf finds or makes one funeral's row, and addNote changes that row by
 * its tranid. markOf ends in markByKey, so both hand back the same Mark, with tranid 0 when the
 * row is not there.
 */
#include "tombstones/Marketing.h"

#include "platform/db/Db.h"
#include "platform/db/NotEditors.h"
#include "shared/HeldSave.h"

namespace tombstones {

// On 31 August 2023 the span runs from 28 February 2022 to 28 February 2023, since addMonths falls
// back to the last day of a shorter month.
Span callSpan(const QDate& today) { return {today.addMonths(-18), today.addMonths(-6)}; }

ListQuery callListQuery(const QDate& today, const QString& audit) {
    const Span s = callSpan(today);
    return {QStringLiteral("call tombmark_list(?, ?, ?)"), {s.from, s.to, audit.isEmpty() ? db::Value() : db::Value(audit)}};
}

Mark markOf(db::Connection& c, const QString& funid) {
    const qlonglong tranid = db::inSave(c, [&] {
        // For a funid already present the update changes nothing but makes last_insert_id report
        // the existing row's key, so lastInsertId serves both cases and the stored history is
        // kept.
        c.exec(QStringLiteral("insert into tombmark (funid, dontphone, trancomm) values (?, '0', '') "
                              "on duplicate key update tranid = last_insert_id(tranid)"),
               {funid});
        return qlonglong(c.lastInsertId());
    });
    return markByKey(c, tranid);
}

Mark markByKey(db::Connection& c, qlonglong tranid) {
    const db::Result r = c.query(QStringLiteral("select tranid, trancomm from tombmark where tranid = ?"), {tranid});
    if (r.empty()) return {};
    return {r.first().toInt(u"tranid"), r.first().str(u"trancomm")};
}

bool addNote(db::Connection& c, qlonglong tranid, const QString& header, const QString& note, bool dontPhone) {
    if (note.isEmpty()) {
        const db::NotAnEditor step(db::noteditor::StatusStep);
        if (dontPhone) db::inSave(c, [&] { c.exec(QStringLiteral("update tombmark set dontphone = '1' where tranid = ?"), {tranid}); });
        return true;
    }
    // Prepended, so a second send after a lost answer would add it twice: keyed.
    return held::inSaveIfWritten(
        c,
        [&] {
            // The note is added to the row's notes as they stand.
            const db::NotAnEditor follows(db::noteditor::Derived);
            // The coalesce matters because concat with a null gives null. A history "A" becomes
            // header, note and "A" on separate lines; an empty one gets no trailing line break.
            // Unticked, dontphone keeps its value, so a note cannot clear the mark.
            return c.exec(QStringLiteral("update tombmark set trancomm = concat(?, '\\n', ?, if(coalesce(trancomm, '') = '', '', concat('\\n', trancomm))), "
                                         "dontphone = if(?, '1', dontphone) where tranid = ?"),
                          {header, note, dontPhone ? 1 : 0, tranid}) > 0;
        },
        [](bool added) { return added; });
}

}  // namespace tombstones
