#pragma once
// The premium table (tblpremium) of the policy settings: its listing, a new or
// changed row, and a new plan in code list 33.
#include <QtCore/QString>
#include <vector>

#include "shared/Edits.h"

namespace db { class Connection; }

namespace premiums {

// Code lists of the table's three codes.
constexpr int kCompanies = 32;
constexpr int kPlans = 33;
constexpr int kMemberTypes = 14;

// A stored digit string of cents shown with a point before its last two
// digits: "125" as "1.25", "5" as "0.05", "" as "0.00".
QString shownCents(const QString& stored);
// A shown amount for the masked edit: the digits right-aligned in five places
// ("1.25" gives "  125").
QString maskedCents(const QString& shown);
// The cents a masked amount edit holds ("R  1.25", "10.", "  125" …): the
// rands before the point and up to two cent digits after it; empty when no
// digit was typed.
QString centsOfMasked(const QString& masked);

// One row of the listing, in grid column order, and the row's columns as
// stored (what an opened row's entry panel was filled from).
struct Line {
    QString org, plan, memberType, ageFrom, ageTo, premium, months, insurer, cover, tranid, commission;
    edits::Values stored = {};
};
std::vector<Line> list(db::Connection& c);

// The entry panel as typed: the three list texts, the masked fields' texts
// and the cover amount.
struct Entry {
    QString org, plan, memberType, ageFrom, ageTo, premium, months, insurer, cover, commission;
};

enum class Refusal { None, Missing, UnknownCompany, UnknownPlan, UnknownMemberType, NotANumber, NotWholeRands, NotFound };
QString refusalText(Refusal r, const Entry& e);

// The row's editable columns.
const edits::Row& row();
// The entry as the columns would hold it (a code for a list text, cents for
// an amount); a text that is no code or number stays as typed.
edits::Values columnsOf(db::Connection& c, const Entry& e);
// What the entry panel was filled from: the listed row and the panel's entry right after filling.
edits::Memory opened(db::Connection& c, const Line& l, const Entry& shown);

// A new row when `tranid` is empty, else the row `tranid`: only the fields
// changed against `m` are written, each while the row still holds what the
// panel was filled from (`edit` tells a clash). The joining fee and
// PremNoMPaid of a changed row keep their values.
Refusal save(db::Connection& c, const Entry& e, const QString& tranid, const edits::Memory& m = {}, edits::Saved* edit = nullptr);

enum class PlanRefusal { None, Empty, Exists };
QString planRefusalText(PlanRefusal r, const QString& name);
struct NewPlan {
    PlanRefusal refused = PlanRefusal::None;
    int code = 0;
};
// Adds the plan to code list 33 with the next code.
NewPlan addPlan(db::Connection& c, const QString& name);

}  // namespace premiums
