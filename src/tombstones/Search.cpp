/*
 * Finds or makes a tombstone order through the tombstone_search procedure, and works out birth
 * dates and late fees. search hands the procedure the date from birthFromId and both audit rows,
 * then turns its answer row into a Searched. When callSave reports a lost answer there is no row
 * to read, so the order is opened by the number stored under the save key.
 */
#include "tombstones/Search.h"

#include "shared/Audit.h"
#include "shared/Session.h"
#include "tombstones/Orders.h"
#include "tombstones/SaveCall.h"

namespace tombstones {

Birth birthFromId(const QString& id, const QDate& today) {
    Birth b;
    const QString yy = id.left(2), mm = id.mid(2, 2), dd = id.mid(4, 2);
    bool ok = false;
    const int y = yy.toInt(&ok);
    // toInt would take a sign, as in "-5", so both characters must be digits as well.
    if (!ok || yy.size() != 2 || !yy.at(0).isDigit() || !yy.at(1).isDigit()) return b;
    b.yearOk = true;
    // In 2025, "25" gives 2025 and "26" gives 1926.
    const QString century = y > today.year() - 2000 ? QStringLiteral("19") : QStringLiteral("20");
    b.text = century + yy + QLatin1Char('/') + mm + QLatin1Char('/') + dd;
    bool mOk = false, dOk = false;
    const int m = mm.toInt(&mOk), d = dd.toInt(&dOk);
    if (mOk && dOk) b.date = QDate((century + yy).toInt(), m, d);
    return b;
}

int lateFeeTier(const QDate& funeral, const QDate& today) {
    if (!funeral.isValid() || funeral.daysTo(today) <= 366) return 0;
    // A funeral on 10 May 2022 seen on 1 June 2024 is 753 days back; its anniversary falls in
    // 2023, so past is 1 and the tier 2.
    const int past = today.year() - funeral.addMonths(12).year();
    return std::min(5, 1 + std::max(0, past));
}

QString lateFee(const QString& stoneNr, int tier) {
    static const char* const small[] = {"185", "343", "478", "675", "894"};
    static const char* const large[] = {"385", "686", "1090", "1539", "2039"};
    if (tier < 1 || tier > 5) return {};
    if (stoneNr == QLatin1String("ST003")) return QString::fromLatin1(small[tier - 1]);
    if (stoneNr == QLatin1String("ST046")) return QString::fromLatin1(large[tier - 1]);
    return {};
}

Searched search(db::Connection& c, const Session& s, const QString& id, const QDate& today) {
    const Birth b = birthFromId(id, today);
    const QString found = orderAudit(c, s, QStringLiteral("Tombstone search found : ") + id);
    const QString notFound = orderAudit(c, s, QStringLiteral("Tombstone search not found : ") + id);
    const QString sql = QStringLiteral("call tombstone_search(?, ?, ?, ?, ?, ?)");
    // Five values for six placeholders: callSave puts the save key, or null inside an enclosing
    // save, in front.
    const db::Params p = {id, b.date.isValid() ? db::Value(b.date) : db::Value(), b.yearOk ? 1 : 0, found, notFound};
    const Called called = callSave(c, sql, p, QStringLiteral("The tombstone search"));
    Searched out;
    if (called.lost) {
        // The order it made stands, with its audit row: it is opened by its key.
        out.lost = true;
        out.tranid = called.made.toLongLong();
        out.outcome = Searched::Made;
        out.order = open(c, s, out.tranid);
        if (!out.order) throw db::Error(0, QStringLiteral("The tombstone search: order %1 was made but is no longer on file.").arg(out.tranid));
        return out;
    }
    const db::Row& r = called.answer.first();
    const QString outcome = r.str(u"outcome");
    if (outcome == QLatin1String("found") || outcome == QLatin1String("made")) {
        out.outcome = outcome == QLatin1String("made") ? Searched::Made : Searched::Found;
        out.order = r;
        out.tranid = r.toInt(u"tranid");
    } else if (outcome == QLatin1String("badyear")) {
        out.outcome = Searched::BadYear;
    }
    // An outcome text other than the three tested leaves the default, NotFound.
    return out;
}

}  // namespace tombstones
