#pragma once
// Additional policies (extrapol): up to ten further policies whose premiums
// are paid with a main policy, kept in ten packed slots.
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <array>
#include <optional>

namespace db { class Connection; }

namespace extras {

constexpr int kSlots = 10;

struct Slot {
    QString number, premium;
    // A slot counts as filled when its number has 3 or more characters.
    bool filled() const { return number.size() >= 3; }
};
using Slots = std::array<Slot, kSlots>;

// The main policy's slots; none when it has no extrapol row.
std::optional<Slots> load(db::Connection& c, const QString& mainpol);
// The first free slot, or -1 when all ten are filled.
int firstFree(const Slots& s);
// Slot k taken out: the later slots move down one, the last is emptied.
Slots withoutSlot(const Slots& s, int k);

enum class Refusal { None, NoSuchPolicy, AlreadyAdded, Full };
QString refusalText(Refusal r);

struct Added {
    Refusal refused = Refusal::None;
    Slots slots;             // the slots afterwards
    QList<int> filledNow;    // the slots this addition filled
};
// Adds policy `number` to the first free slot with its total monthly premium;
// each policy row of that number takes a slot of its own.
Added add(db::Connection& c, const QString& mainpol, const QString& number);
// Removes policy `number`, shown in slot k (from 0), and repacks: the slot
// that holds it now, slot k when it still does, since another desk may have
// moved the slots meanwhile. When no slot holds it any more nothing is
// written. The slots afterwards; none when the main policy has no row.
std::optional<Slots> remove(db::Connection& c, const QString& mainpol, int k, const QString& number);

// The premium with the additional policies: the own premium (0 when its text
// has fewer than 2 characters) and the premiums shown.
int allPremie(const QString& totPrem, const QStringList& shownPremiums);
// The sum of the premiums shown.
int extraTotal(const QStringList& shownPremiums);

}  // namespace extras
