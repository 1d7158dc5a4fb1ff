#pragma once
// A generated database of realistic size for the benchmarks: branches, code
// lists, premiums, members with dependants, receipts, debit orders,
// additional policies and post. Kept between runs: a database that already
// holds the requested scale is left as it is.
#include <QtCore/QString>

namespace db { class Connection; }

namespace bench {

struct Scale {
    int members = 200000;
    int dependants = 500000;
    int receipts = 3000000;
    int branches = 20;
};

// Fills the database (schema applied, demo seed present); returns false when
// it already held this scale and nothing was written.
bool generateMembers(db::Connection& c, const Scale& s = {});

// The member number and the surname the generator gave member n (from 1).
QString memberNumber(int n);
QString surnameOf(db::Connection& c, int n);

}  // namespace bench
