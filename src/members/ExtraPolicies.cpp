#include "members/ExtraPolicies.h"

#include "platform/db/Db.h"
#include "platform/db/NotEditors.h"

namespace extras {

namespace {
QString numberCol(int k) { return QStringLiteral("secpol%1").arg(k + 1); }
QString premiumCol(int k) { return QStringLiteral("secpol%1premie").arg(k + 1); }

Slots slotsOf(const db::Row& r) {
    Slots s;
    for (int k = 0; k < kSlots; ++k) s[k] = {r.str(numberCol(k)), r.str(premiumCol(k))};
    return s;
}

std::optional<db::Row> rowOf(db::Connection& c, const QString& mainpol, bool lock) {
    auto r = c.query(QStringLiteral("select * from extrapol where mainpol = ? order by tranid limit 1") +
                         (lock ? QStringLiteral(" for update") : QString()),
                     {mainpol});
    if (r.empty()) return std::nullopt;
    return r.first();
}

bool same(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

struct Refused {
    Refusal why;
};
}  // namespace

std::optional<Slots> load(db::Connection& c, const QString& mainpol) {
    auto r = rowOf(c, mainpol, false);
    if (!r) return std::nullopt;
    return slotsOf(*r);
}

int firstFree(const Slots& s) {
    for (int k = 0; k < kSlots; ++k)
        if (!s[k].filled()) return k;
    return -1;
}

Slots withoutSlot(const Slots& s, int k) {
    Slots out = s;
    if (k < 0 || k >= kSlots) return out;
    for (int i = k; i + 1 < kSlots; ++i) out[i] = s[i + 1];
    out[kSlots - 1] = {QString(), QString()};
    return out;
}

QString refusalText(Refusal r) {
    switch (r) {
    case Refusal::None: return {};
    case Refusal::NoSuchPolicy: return QStringLiteral("No such policy ?");
    case Refusal::AlreadyAdded: return QStringLiteral("Policy allready added !");
    case Refusal::Full: return QStringLiteral("All ten additional policies are in use.");
    }
    return {};
}

Added add(db::Connection& c, const QString& mainpol, const QString& number) {
    Added out;
    if (number.size() != 8 && number.size() != 12) {
        out.refused = Refusal::NoSuchPolicy;
        return out;
    }
    if (same(number, mainpol)) {
        out.refused = Refusal::AlreadyAdded;
        return out;
    }
    try {
        return db::inSave(c, [&] {
            Added a;
            const std::optional<db::Row> row = rowOf(c, mainpol, true);
            Slots s = row ? slotsOf(*row) : Slots{};
            for (const Slot& x : s)
                if (x.filled() && same(x.number, number)) throw Refused{Refusal::AlreadyAdded};
            const auto policies =
                c.query(QStringLiteral("select initialpayment from lededata where lidno = ? order by tranid"), {number});
            if (policies.empty()) throw Refused{Refusal::NoSuchPolicy};
            if (firstFree(s) < 0) throw Refused{Refusal::Full};
            // Each policy row of the number takes a slot of its own, while slots last.
            for (const db::Row& p : policies) {
                const int k = firstFree(s);
                if (k < 0) break;
                s[k] = {number, p.str(u"initialpayment")};
                a.filledNow << k;
            }
            QStringList cols;
            db::Params v;
            for (int k : a.filledNow) {
                cols << numberCol(k) << premiumCol(k);
                v << s[k].number << s[k].premium;
            }
            if (!row) {
                c.exec(QStringLiteral("insert into extrapol (mainpol, ") + cols.join(QStringLiteral(", ")) + QStringLiteral(") values (?") +
                           QStringLiteral(", ?").repeated(int(cols.size())) + QStringLiteral(")"),
                       db::Params{mainpol} + v);
            } else {
                QStringList sets;
                for (const QString& col : cols) sets << col + QStringLiteral(" = ?");
                v << row->value(u"tranid");
                // Only the slots found free as the row stands under its lock.
                const db::NotAnEditor next(db::noteditor::Counter);
                c.exec(QStringLiteral("update extrapol set ") + sets.join(QStringLiteral(", ")) + QStringLiteral(" where tranid = ?"), v);
            }
            a.slots = s;
            return a;
        });
    } catch (const Refused& r) {
        out.refused = r.why;
        return out;
    }
}

std::optional<Slots> remove(db::Connection& c, const QString& mainpol, int k, const QString& number) {
    return db::inSave(c, [&]() -> std::optional<Slots> {
        const std::optional<db::Row> row = rowOf(c, mainpol, true);
        if (!row) return std::nullopt;
        const Slots now = slotsOf(*row);
        int at = k >= 0 && k < kSlots && now[k].filled() && same(now[k].number, number) ? k : -1;
        for (int i = 0; i < kSlots && at < 0; ++i)
            if (now[i].filled() && same(now[i].number, number)) at = i;
        // Someone else removed it already: the same change, nothing to write.
        if (at < 0) return now;
        const Slots s = withoutSlot(now, at);
        QStringList sets;
        db::Params v;
        // Only the slots that move: a slot before the removed one keeps what is on file.
        for (int i = at; i < kSlots; ++i) {
            sets << numberCol(i) + QStringLiteral(" = ?") << premiumCol(i) + QStringLiteral(" = ?");
            v << s[i].number << s[i].premium;
        }
        v << row->value(u"tranid");
        // The slots after the removed one close up, as the row stands under its lock.
        const db::NotAnEditor closeUp(db::noteditor::Counter);
        c.exec(QStringLiteral("update extrapol set ") + sets.join(QStringLiteral(", ")) + QStringLiteral(" where tranid = ?"), v);
        return s;
    });
}

int extraTotal(const QStringList& shownPremiums) {
    int total = 0;
    for (const QString& p : shownPremiums) total += p.trimmed().toInt();
    return total;
}

int allPremie(const QString& totPrem, const QStringList& shownPremiums) {
    const int own = totPrem.size() < 2 ? 0 : totPrem.trimmed().toInt();
    return own + extraTotal(shownPremiums);
}

}  // namespace extras
