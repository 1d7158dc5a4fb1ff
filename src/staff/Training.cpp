/*
 * Turns the stored flag text into an array of bools and back, and runs the reads and the one
 * update on users.traini that the training screen needs. users() fills the list, account() reads
 * one row by key, and store() merges the operator's ticks into that row and audits the change. All
 * three decode the column with parse(), and store() encodes it again with text().
 */
#include "staff/Training.h"

#include "platform/db/Db.h"
#include "platform/db/NotEditors.h"
#include "platform/ui/Ui.h"
#include "shared/Audit.h"
#include "staff/Common.h"

namespace staff::training {

Flags parse(const QString& traini) {
    Flags f{};
    // Anything but "1" reads as off: "101" sets flags 0 and 2, and characters past the eleventh
    // are ignored.
    for (int i = 0; i < kFlags && i < traini.size(); ++i) f[size_t(i)] = traini.at(i) == QLatin1Char('1');
    return f;
}

QString text(const Flags& f) {
    QString out;
    for (bool b : f) out += b ? QLatin1Char('1') : QLatin1Char('0');
    return out;
}

QString shown(const Flags& f, int flag, bool updated) {
    static const QString texts[] = {QStringLiteral("Executive Vehicle"), QStringLiteral("Gazebo"), QStringLiteral("Lowering Machine"),
                                    QStringLiteral("Funeral")};
    if (flag < 0 || flag > 3 || !f[size_t(flag)]) return {};
    return flag == 3 && updated ? QStringLiteral("Funerals") : texts[flag];
}

QStringList shown(const Flags& f, bool updated) {
    QStringList out;
    for (int i = 0; i < 4; ++i) out << shown(f, i, updated);
    return out;
}

void users(db::Connection& c, ui::StringGrid& g) {
    std::vector<ui::Show> shows = {ui::text(QStringLiteral("Name")), ui::text(QStringLiteral("Branch"))};
    // The index is captured by value because fill calls the lambda for rows after the loop
    // variable has moved on.
    for (int i = 0; i < 4; ++i) shows.push_back(ui::computed([i](const db::Row& r) { return shown(parse(r.str(u"traini")), i, false); }));
    shows.push_back(ui::text(QStringLiteral("tranid")));
    // The key ends the sort so that users with the same name and branch keep a fixed order.
    g.fill(c, QStringLiteral("select tranid, Name, Branch, traini from users where %1 order by Branch, Name, tranid").arg(QLatin1String(kActive)), {},
           shows);
}

Account account(db::Connection& c, qlonglong tranid) {
    const db::Result r = c.query(QStringLiteral("select tranid, Name, Branch, traini from users where tranid = ?"), {tranid});
    if (r.empty()) return {};
    const db::Row& u = r.first();
    return {u.toInt(u"tranid"), u.str(u"Name"), u.str(u"Branch"), parse(u.str(u"traini"))};
}

std::optional<Flags> store(db::Connection& c, const Session& s, qlonglong tranid, const Flags& loaded, const Flags& chosen) {
    return db::inSave(c, [&]() -> std::optional<Flags> {
        // The row lock keeps another save from changing the flags between this read and the
        // update.
        const db::Result r = c.query(QStringLiteral("select Name, traini from users where tranid = ? for update"), {tranid});
        if (r.empty()) return std::nullopt;
        const QString before = r.first().str(u"traini");
        // What the operator changed goes over the flags as they stand now:
        // a flag another workstation changed meanwhile is kept.
        Flags now = parse(before);
        // With 10000000000 loaded, 11000000000 chosen and 10010000000 now in the row, only flag 1
        // differs, so 11010000000 results.
        for (int i = 0; i < kFlags; ++i)
            if (chosen[size_t(i)] != loaded[size_t(i)]) now[size_t(i)] = chosen[size_t(i)];
        const QString after = text(now);
        if (after != before) {
            // The flags changed, over the row as it stands under its lock: an editor's write.
            const db::EditorWrite planned;
            c.exec(QStringLiteral("update users set traini = ? where tranid = ?"), {after, tranid});
            audit::write(c, s, changedText(r.first().str(u"Name"), before, after));
        }
        return now;
    });
}

QString changedText(const QString& name, const QString& before, const QString& after) {
    // The three values go in with one call, so a percent sign in a name is not taken for a place
    // marker.
    return QStringLiteral("Staff training flags : %1 from %2 to %3").arg(name, before.isEmpty() ? QStringLiteral("none") : before, after);
}

}  // namespace staff::training
