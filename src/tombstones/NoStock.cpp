/*
 * Issues authorisation numbers for stones not in stock and records what becomes of returned
 * stones. issueAuth draws numbers until the database accepts one. decideReturn locks the order,
 * stamps it, writes the audit row and posts the stock lines inside one save. A refusal is thrown
 * as ReturnRefused to leave that save, then turned back into a Decided for the caller; database
 * errors pass through.
 */
#include "tombstones/NoStock.h"

#include <QtCore/QRandomGenerator>

#include "platform/db/Db.h"
#include "platform/db/NotEditors.h"
#include "shared/Audit.h"
#include "shared/Session.h"
#include "stock/Api.h"
#include "tombstones/SaveCall.h"
#include "tombstones/Steps.h"

namespace tombstones {

namespace {
// Carries a refusal out of the save by exception, because an ordinary return would let the stamp
// stand.
struct ReturnRefused {
    Decided::Outcome why;
};
}  // namespace

QString drawAuthNo() {
    // Not the clock: two workstations at the same second must not draw alike,
    // and a branch must not be able to work the number out.
    QRandomGenerator* g = QRandomGenerator::system();
    QString out;
    // bounded(99) stops at 98, and the zero padding keeps the length fixed: draws of 7, 42 and 98
    // give "074298".
    for (int i = 0; i < 3; ++i) out += QStringLiteral("%1").arg(g->bounded(99), 2, 10, QLatin1Char('0'));
    return out;
}

Issued issueAuth(db::Connection& c, const Session& s, const QString& comment, const QString& audit) {
    // Error 1062 is MySQL's duplicate key. Clashes at attempts 0 to 49 draw again, and one at
    // attempt 50 is thrown, so at most 51 numbers are tried; other errors are thrown at once.
    for (int attempt = 0;; ++attempt) {
        const QString nr = drawAuthNo();
        try {
            const Called r = callSave(c, QStringLiteral("call tombauth_issue(?, ?, ?, ?, ?, ?)"), {nr, s.UserName, s.UserBranch, comment, audit},
                                      QStringLiteral("The no-stock authorisation number"));
            // After a lost answer there is no result row to read, so the number comes from what
            // was stored under the save key.
            return {r.lost ? r.made : r.answer.first().str(u"authno"), r.lost};
        } catch (const db::Error& e) {
            // The number is held already (nothing was written): draw another.
            if (e.code() != 1062 || attempt >= 50) throw;
        }
    }
}


ListQuery returnedQuery(db::Connection& c, const Session& s) {
    return {QStringLiteral("call tombstone_returned(?)"), {audit::row(c, s, QString(), QStringLiteral("Tombstone stock return open."))}};
}

Decided decideReturn(db::Connection& c, const Session& s, StockApi* stock, qlonglong tranid, bool toStock, const QDate& today,
                     const QString& member, const QString& deceased) {
    try {
        return db::inSave(c, [&] {
            Decided d;
            // The row lock makes a second workstation wait; once the first decision is committed,
            // its query no longer matches and it is refused as AlreadyDecided.
            const db::Result r = c.query(QStringLiteral("select Deceased, StoneNr from tombstone where tranid = ? and retname <> 'None' "
                                                        "and wherestto is null for update"),
                                         {tranid});
            if (r.empty()) throw ReturnRefused{Decided::AlreadyDecided};
            const db::NotAnEditor decided(db::noteditor::StatusStep);
            c.exec(QStringLiteral("update tombstone set wherestto = ?, wheresttouser = ?, wheresttodate = current_timestamp where tranid = ?"),
                   {toStock ? QStringLiteral("Stock") : QStringLiteral("Dump"), s.UserName, tranid});
            // A dumped stone's row says its way back to stock is cancelled.
            audit::write(c, s, member,
                         (toStock ? QStringLiteral("Tombstone back to stock update : ") : QStringLiteral("Tombstone back to stock cancel : ")) +
                             deceased);
            // A dumped stone touches no stock, so the stamp and the audit row are the whole save.
            if (!toStock) return d;
            const QString nr = r.first().str(u"StoneNr").trimmed();
            const QString code = cutStoneCode(nr);
            // The stamp and audit row are already written here, so this has to throw: the save is
            // abandoned and the stone stays undecided.
            if (code.isEmpty() || !stock) throw ReturnRefused{Decided::NoStockRow};
            std::vector<stock::Line> lines;
            // The stone goes first and the base second. The checks after the post rely on that
            // order, and a model without a base yields an empty code and a single line.
            for (const QString& k : {code, cutBaseCode(nr)}) {
                if (k.isEmpty()) continue;
                stock::Line l;
                l.by = stock::By::Code;
                l.key = k;
                l.branch = s.UserBranch;
                l.change = 1;
                l.journal = stock::Journal{};
                l.journal->amount = QStringLiteral("1");
                l.journal->reason = QStringLiteral("Tombstone back to stock ") + r.first().str(u"Deceased");
                l.journal->date = today;
                lines.push_back(l);
            }
            const std::vector<stock::Posted> posted = stock->post(c, s, lines);
            // A missing stone row refuses the whole decision, while a missing base row below only
            // adds a note and lets the stone go back.
            if (posted.empty() || !posted.front().found) throw ReturnRefused{Decided::NoStockRow};
            if (posted.size() > 1 && !posted[1].found)
                d.notes << QStringLiteral("%1 has no stock row at %2, so the base was not put back.").arg(lines[1].key, s.UserBranch);
            return d;
        });
    } catch (const ReturnRefused& r) {
        Decided d;
        d.outcome = r.why;
        if (r.why == Decided::AlreadyDecided) {
            // Read after the save has ended, to tell the operator who decided and how. If the row
            // is gone, where and by stay empty.
            const db::Result now = c.query(QStringLiteral("select wherestto, wheresttouser from tombstone where tranid = ?"), {tranid});
            if (!now.empty()) {
                d.where = now.first().str(u"wherestto");
                d.by = now.first().str(u"wheresttouser");
            }
        }
        return d;
    }
}

}  // namespace tombstones
