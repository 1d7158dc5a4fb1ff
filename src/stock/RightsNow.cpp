#include "shell/Allow.h"
#include "stock/Rules.h"

// Apart from the stock rules the fuzz targets build: these ask the users row
// through the shell's one read of it, as allow::right does.
namespace stock {

namespace {
bool at(const Session& s, int index, QChar mark) {
    const QString r = allow::stored(s);
    return index >= 0 && index < r.size() && r.at(index) == mark;
}
}  // namespace

bool grantedNow(const Session& s, int index) { return at(s, index, QLatin1Char('1')); }
bool refusedNow(const Session& s, int index) { return at(s, index, QLatin1Char('0')); }

}  // namespace stock
