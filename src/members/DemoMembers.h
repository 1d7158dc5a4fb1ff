#pragma once
#include <QtCore/QString>

namespace db { class Connection; }
namespace members {
// A few members with dependants and a premium table, so the demo database can
// be searched, opened and receipted from the first login: some paid up to
// date, some to the end of last month, some two months behind; two on debit
// order and one on stop order. In the Pelcora database the numbers take its
// form ("F" and eleven digits) and head office's counter the F9 series.
void seedDemoMembers(db::Connection& c, bool pelcora = false);
// The number of demo member n (from 1).
QString demoMemberNumber(int n, bool pelcora = false);
}
