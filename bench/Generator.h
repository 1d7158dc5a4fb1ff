#pragma once
// Generated databases of realistic size for the benchmarks. Members:
// branches, code lists, premiums, members with dependants, receipts, debit
// orders, additional policies, post and policy movements. And the pieces the action benches
// build theirs from: arrangements, the goods of the branches, vehicle
// bookings, claims, funeral receipts and the fleet. Kept between runs: a
// database that already holds the requested scale is left as it is.
#include <QtCore/QString>
#include <initializer_list>
#include <utility>

namespace db { class Connection; }

namespace bench {

// The members a bench at full scale generates: HVX_BENCH_MEMBERS, to scale
// the data down for a quick look at the round trips, else `otherwise`.
int scaledMembers(int otherwise = 1000000);
// A bench's row count at full scale (a million members), scaled as the
// members are: a tenth of it on scripts/bench's default 100,000 members.
int scaled(int full);

struct Scale {
    int members = scaled(200000);
    int dependants = scaled(500000);
    int receipts = scaled(3000000);
    int branches = 20;
};

// Fills the database (schema applied, demo seed present), saying so; returns
// false when it already held this scale (its movements are then added when
// it was made without them).
bool generateMembers(db::Connection& c, const Scale& s = {});

// Gives the generated premium receipts the first digit of the five
// branches (1 Borelo ... 5 Fenmar) in their numbers, the card used on one in
// four and a discount of 5 on one in fifty; once (a later call finds none left).
void receiptBranches(db::Connection& c);

// The member number and the surname the generator gave member n (from 1).
QString memberNumber(int n);
QString surnameOf(db::Connection& c, int n);

// The demo seed, its users free to log in: where every action bench's database starts.
void seeded(db::Connection& c);
// True when each table holds at least its rows; otherwise says what `making`
// (for the operator) and empties the tables, for the caller to fill.
bool holds(db::Connection& c, std::initializer_list<std::pair<const char*, int>> tables, const QString& making);
// Branches up to `count` in all, after the seed's ("Branch 05", ...), each
// with a receipt counter; `funeral`: marked as funeral branches.
void branches(db::Connection& c, int count, bool funeral = false);

// Arrangements, numbered from 1 (MortNo), their bodies tagged by branch and
// number; one in three authorised, one in ten without leg estimates.
struct Arrangements {
    int count = scaled(1000000);
    int branches = 20;           // over the first branches by turns; 0: all at Borelo
    bool aroundToday = false;    // a year back and a year ahead, about 1,370 a day; else five years back
    // Church-to-grave legs from 10:00 to 12:00 on BVnnnnGP vehicles and
    // lowerings from 12:30 to 14:00 on LD-nnn devices, by turns; 0: through
    // the day on one vehicle and device.
    int vehicles = 0, devices = 0;
};
void arrangements(db::Connection& c, const Arrangements& a);
// The lowering devices LD-001 ..., over the first branches by turns.
void loweringDevices(db::Connection& c, int count, int branches);
// 300 models at each of the first branches, and the goods an arrangement
// posts (CF900 casket, PR900 programmes, W20079 cross, FR900 roses, SH900
// shroud, BL900 blankets), plenty of each.
void branchGoods(db::Connection& c, int branches);
// Bookings of BVnnnnGP vehicles at Borelo by turns, two hours each, over five years back.
void bookings(db::Connection& c, int count, int vehicles);
// Claims numbered per branch, most completed, over 900 days; and claim
// notifications of the branches by turns, one in a hundred not accepted.
void claims(db::Connection& c, int claims, int notifications, int branches);
// Funeral receipts over two years, numbered per branch, by 40 cashiers; the
// branches' counters set above them.
void funeralReceipts(db::Connection& c, int count, int branches);
// Vehicles BV 0001 GP ... at five branches with their check marks and
// service dates; 500 journal rows a vehicle over every tab's codes; order
// requests, every tenth a parts order naming a vehicle; 20 consumables at
// every branch.
void fleet(db::Connection& c, int vehicles, int events, int orders);

}  // namespace bench
