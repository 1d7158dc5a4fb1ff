// The administrator's data corrections: their input rules and the reads and
// writes that take more than one statement.
#include "admin/AuditTools.h"

#include "platform/db/Db.h"
#include "platform/db/NotEditors.h"

namespace admin {

namespace {
// The branches whose operators giveCashierRole may turn into cashiers. The comparison is exact, so
// the letter case of the branch in the users row matters.
const QStringList kCashierTowns{QStringLiteral("Borelo"), QStringLiteral("Castry"), QStringLiteral("Fenmar"), QStringLiteral("Davelo"),
                                QStringLiteral("Gorvik")};

// Accepts a whole number with blanks around it. Empty text, text with other characters and a value
// too large for a qlonglong all give false, and then *out keeps what it held, so callers read it
// only after true.
bool correctionWhole(const QString& s, qlonglong* out = nullptr) {
    bool ok = false;
    const qlonglong v = s.trimmed().toLongLong(&ok);
    if (ok && out) *out = v;
    return ok && !s.trimmed().isEmpty();
}
}  // namespace

// The three refusal functions share one convention: an empty string means the input is accepted,
// anything else is the message for the operator. Lengths are counted on the text as given, so a
// blank at the end makes an 8-character policy number 9 long and refuses it.
QString receiptDateRefusal(const QString& member, const QString& receipt) {
    if (member.size() != 8 && member.size() != 12)
        return QStringLiteral("Not updated: the policy number must have 8 or 12 characters (it has %1).").arg(member.size());
    if (receipt.size() <= 2) return QStringLiteral("Not updated: the receipt number must have more than 2 characters.");
    return {};
}

// The credit is trimmed before it is tested, but the member number is not. "150" and " 150 " pass;
// "150.50" is refused because toInt takes no fraction, and so is a number beyond the range of int.
QString memberCreditRefusal(const QString& member, const QString& credit) {
    if (member.size() != 8) return QStringLiteral("Not updated: the member number must have 8 characters (it has %1).").arg(member.size());
    if (credit.trimmed().isEmpty()) return QStringLiteral("Not updated: no credit given.");
    bool ok = false;
    credit.trimmed().toInt(&ok);
    if (!ok) return QStringLiteral("Not updated: the credit \"%1\" is not a whole number of rands.").arg(credit);
    return {};
}

// Both ends must parse before they are compared. Equal ends are accepted as a range of one record:
// 7 to 7 passes, 9 to 7 is refused.
QString bodyRangeRefusal(const QString& from, const QString& to) {
    qlonglong a = 0, b = 0;
    if (!correctionWhole(from, &a) || !correctionWhole(to, &b))
        return QStringLiteral("Not updated: \"from\" and \"to\" must be two whole record numbers.");
    if (a > b) return QStringLiteral("Not updated: \"from\" (%1) is above \"to\" (%2).").arg(a).arg(b);
    return {};
}

// Only reads. The innermost select picks members with a manual receipt after 1 November 2015, the
// window numbers all their receipts from the newest, and "other" counts the non-manual ones among
// the first three. Newest first, Man, Man, Cash gives 1 and drops the member; Man, Man, Man, Cash
// gives 0 and keeps him. The null-safe <=> lets a member without a branch through, which a plain
// <> would drop.
std::vector<PensionerMove> pensionerCandidates(db::Connection& c) {
    // The newest three receipts of each member by a window; a member with
    // fewer has its oldest looked at again, which changes nothing: all of
    // them must be manual. A receipt without a description is not manual.
    const db::Result rows = c.query(QStringLiteral(
        "select l.tranid, l.lidno, l.branch from "
        "(select lidno, sum(rn <= 3 and not (char_length(coalesce(descr, '')) > 2 and upper(left(descr, 3)) = 'MAN')) as other "
        "  from (select k.LIDNO as lidno, k.DESCR as descr, row_number() over (partition by k.LIDNO order by k.tranid desc) as rn "
        "        from lidkwit k where k.LIDNO in (select m.LIDNO from lidkwit m where m.DESCR like 'Man%' and m.DATUM > ?)) x "
        "  group by lidno) r "
        "join lededata l on l.lidno = r.lidno "
        "where r.other = 0 and not (l.branch <=> ?) order by l.lidno, l.tranid"),
        {QDateTime(QDate(2015, 11, 1), QTime(0, 0)), QStringLiteral("Borelo Pensioners")});
    std::vector<PensionerMove> out;
    for (const db::Row& r : rows) out.push_back({r.str(u"lidno"), r.str(u"branch"), r.toInt(u"tranid")});
    return out;
}

// Reads and update share one db::inSave call. The names come back in the order of each operator's
// first receipt after "since".
QStringList giveCashierRole(db::Connection& c, const QDateTime& since) {
    return db::inSave(c, [&] {
        // Each operator of the day once; the first users row of the name decides.
        const db::Result ops = c.query(QStringLiteral(
            "select o.Operator, (select u.role1 from users u where u.Name = o.Operator order by u.tranid limit 1) as role1, "
            "(select u.Branch from users u where u.Name = o.Operator order by u.tranid limit 1) as branch, "
            "(select count(*) from users u where u.Name = o.Operator) as known "
            "from (select Operator, min(tranid) as first from lidkwit where DATUM > ? and Operator is not null group by Operator) o "
            "order by o.first"),
            {since});
        QStringList named;
        for (const db::Row& r : ops) {
            // An operator without a users row has no role or branch to judge, so he is passed over
            // before the town is looked at.
            if (r.toInt(u"known") == 0 || r.str(u"role1") == QLatin1String("Cashier")) continue;
            if (!kCashierTowns.contains(r.str(u"branch"))) continue;
            named << r.str(u"Operator");
        }
        // With nobody to change, no update is sent and the empty list is returned. The update goes
        // by name, so it reaches every users row of that name, although only the first row was
        // examined.
        if (!named.isEmpty()) {
            db::Rows names(1);
            for (const QString& n : named) names << n;
            const db::NotAnEditor step(db::noteditor::StatusStep);
            c.execRows(QStringLiteral("update users set role1 = 'Cashier' where Name = ?"), names);
        }
        return named;
    });
}

}  // namespace admin
