/*
 * Reads and changes the lowering devices in lowerdev and works out which of them are free at a
 * given moment. The writes run inside db::inSave and do not consult mayChange themselves, so a
 * caller must ask it first. An edit travels as text values: read() supplies them, the form's
 * entries come back through values(), and service() compares and writes them. The free-device
 * question is built as SQL with its parameters, so it can be run by freeDevices or placed inside
 * another query.
 */
#include "mortuary/LowerRules.h"

#include "mortuary/Api.h"
#include "platform/db/Db.h"
#include "platform/db/NotEditors.h"
#include "shared/Session.h"
#include "shell/Allow.h"

namespace mortuary::lower {

std::vector<Device> list(db::Connection& c) {
    std::vector<Device> out;
    for (const db::Row& r : c.query(QStringLiteral("select devid, branch, lastserv, servdate, Prevserv from lowerdev order by tranid")))
        out.push_back({r.str(u"devid"), r.str(u"branch"), int(r.toInt(u"lastserv")), r.date(u"servdate"), r.date(u"Prevserv")});
    return out;
}

bool add(db::Connection& c, const Device& d) {
    try {
        return db::inSave(c, [&] {
            // The check and the insert are one statement, which is why the id is bound twice. No
            // inserted row means that the id is already registered.
            return c.exec(QStringLiteral("insert into lowerdev (devid, branch, lastserv, servdate) select ?, ?, ?, ? from dual "
                                         "where not exists (select 1 from lowerdev where devid = ?)"),
                          {d.devid, d.branch, d.uses, d.servdate, d.devid}) > 0;
        });
    } catch (const db::Error& e) {
        if (e.code() == 1062) return false;   // another workstation added it just now
        throw;
    }
}

namespace {
const edits::Row& deviceRow() {
    // The columns an edit may write, with the captions used for them. An empty service date is
    // turned into null, as an empty text is no date.
    static const edits::Row row{QStringLiteral("lowerdev"), QStringLiteral("devid"),
                                {{QStringLiteral("branch"), QStringLiteral("Branch")},
                                 {QStringLiteral("lastserv"), QStringLiteral("Uses After Last Service")},
                                 {QStringLiteral("servdate"), QStringLiteral("Service Date"),
                                  [](const QString& t) { return t.isEmpty() ? QVariant() : QVariant(t); }}}};
    return row;
}
}  // namespace

edits::Values values(const QString& branch, int uses, const QDate& servdate) {
    // The texts must match what read() gives for the same row, or an untouched field would look
    // changed. That is why midnight is added to the day: 5 March 2024 becomes "2024-03-05
    // 00:00:00".
    return {{QStringLiteral("branch"), branch},
            {QStringLiteral("lastserv"), QString::number(uses)},
            {QStringLiteral("servdate"), servdate.isValid() ? servdate.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 00:00:00") : QString()}};
}

std::optional<edits::Values> read(db::Connection& c, const QString& devid) { return edits::read(c, deviceRow(), devid); }

Serviced service(db::Connection& c, const QString& devid, const edits::Values& entered, const edits::Memory& m) {
    return db::inSave(c, [&] {
        Serviced out;
        // The service date before the save, under the row's lock.
        const db::Result was = c.query(QStringLiteral("select servdate, Prevserv from lowerdev where devid = ? for update"), {devid});
        // Runs after the select above, which has kept the old date; once this has written, that
        // date is gone from the row.
        out.saved = edits::write(c, deviceRow(), devid, entered, m);
        if (was.empty()) return out;
        out.prevserv = was.first().date(u"Prevserv");
        // Prevserv moves only when the date itself was written. With 1 March on file and 1 June
        // entered, it becomes 1 March; a save that changes only the branch or the uses leaves it
        // alone.
        if (out.saved.written.contains(QStringLiteral("servdate"))) {
            // The date the service replaced, as it was on file.
            const db::NotAnEditor follows(db::noteditor::Derived);
            c.exec(QStringLiteral("update lowerdev set Prevserv = ? where devid = ?"), {was.first().value(u"servdate"), devid});
            out.prevserv = was.first().date(u"servdate");
        }
        return out;
    });
}

bool remove(db::Connection& c, const QString& devid) {
    return db::inSave(c, [&] { return c.exec(QStringLiteral("delete from lowerdev where devid = ?"), {devid}); }) > 0;
}

std::optional<int> uses(const QString& text) {
    bool ok = false;
    // Spaces around the number are accepted: " 12 " gives 12, while an empty text, "1.5" and "-1"
    // give none.
    const int n = text.trimmed().toInt(&ok);
    if (!ok || n < 0) return std::nullopt;
    return n;
}

bool mayChange(const Session& s) {
    if (s.UserBranch != QLatin1String("Head Office") && s.UserBranch != QLatin1String("Workshop")) return false;
    // Both conditions must hold, the branch and at least one of these rights; an empty answer from
    // anyRight counts as permission.
    return allow::anyRight(s, {{22, "View Funerals"}, {23, "New Funeral"}, {24, "Authorize Funerals"}, {25, "Edit After Authorize"},
                               {26, "Funeral Receipt"}})
        .isEmpty();
}

const QString kMayNotChange = QStringLiteral("You may not change the lowering devices: that is for Head Office and Workshop "
                                             "users with a funeral right (\"View Funerals\" to \"Funeral Receipt\").");

}  // namespace mortuary::lower

// The arrangement wizard's questions about the devices.
MortuaryApi::Query MortuaryApi::freeDevicesQuery(const QString& head, const QString& branch, const QDateTime& at, qlonglong self) {
    // Another arrangement's lowering runs from LowerDate to lowerfin (one
    // without an end holds its start moment; an end before the start runs
    // into the next day); the device is free when no such lowering holds `at`.
    Query q{head + QStringLiteral(" from lowerdev d where "), {}};
    // Without a branch the devices of all branches are considered. The branch is bound first
    // because its placeholder comes first.
    if (!branch.isEmpty()) {
        q.sql += QStringLiteral("d.branch = ? and ");
        q.params << branch;
    }
    // A lowering from 5 May 23:00 with its end stored as 5 May 01:00 counts as ending on 6 May
    // 01:00, so the device is taken at 00:30 on 6 May. Lowerings that began a day or more before
    // the moment are ignored, and so is the arrangement given as self.
    q.sql += QStringLiteral(
        "not exists(select 1 from funeral f where f.LowerPlace = d.DevID and f.LowerDate > ? and f.LowerDate <= ? "
        "and (case when f.lowerfin < f.LowerDate then f.lowerfin + interval 1 day else coalesce(f.lowerfin, f.LowerDate) end) >= ? "
        "and f.tranid <> ?)");
    q.params << at.addDays(-1) << at << at << self;
    return q;
}

QStringList MortuaryApi::freeDevices(db::Connection& c, const QString& branch, const QDateTime& at, qlonglong self) {
    const Query q = freeDevicesQuery(QStringLiteral("select d.DevID"), branch, at, self);
    db::Params p;
    for (const QVariant& v : q.params) p << v;
    QStringList out;
    for (const db::Row& r : c.query(q.sql + QStringLiteral(" order by d.tranid"), p)) out << r.str(u"DevID");
    return out;
}

std::optional<int> MortuaryApi::deviceUses(db::Connection& c, const QString& devid) {
    // None means that the device is not registered, which differs from a registered device with 0
    // uses.
    const db::Result r = c.query(QStringLiteral("select lastserv from lowerdev where devid = ? order by tranid limit 1"), {devid});
    if (r.empty()) return std::nullopt;
    return int(r.first().toInt(u"lastserv"));
}
