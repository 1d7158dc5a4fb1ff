// The access-log archive: old audit rows move from accesslog into
// accesslogold, and from there into accesslogold1, a batch at a time.
#include "admin/AuditTools.h"

#include "platform/db/Db.h"

namespace admin {

qint64 archiveAccessLog(db::Connection& c, int tier, qlonglong bound, int batch,
                        const std::function<void(const ArchiveProgress&)>& between) {
    ArchiveProgress p;
    for (;;) {
        // Copy and delete of one key range in one save: after a lost answer
        // the save key tells whether the batch stands.
        const db::Result r = db::inSave(c, [&] {
            return c.query(QStringLiteral("call accesslog_archive(?, ?, ?, ?)"), {tier == 2 ? 2 : 1, p.hi, bound, batch});
        });
        const qint64 moved = r.empty() ? 0 : r.first().toInt(u"moved");
        if (moved <= 0) break;
        p.moved += moved;
        p.hi = r.first().toInt(u"hi");
        p.last = r.first().dateTime(u"lastdate");
        if (between) between(p);
    }
    return p.moved;
}

QString archiveAuditText(int tier, qint64 moved, bool complete) {
    const QString target = tier == 2 ? QStringLiteral("accesslogold1") : QStringLiteral("accesslogold");
    return QStringLiteral("Access log archive : %1 rows moved to %2%3").arg(moved).arg(target, complete ? QStringLiteral(".") : QStringLiteral(", stopped."));
}

}  // namespace admin
