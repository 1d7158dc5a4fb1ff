#pragma once
// The arithmetic of the temperature and water charts, without widgets: the
// windows, the bars and their colours, and the daily water use.
#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtGui/QColor>
#include <optional>
#include <vector>

#include "shared/Session.h"

namespace db { class Connection; }

namespace mortuary::chart {

inline const QColor kRed{255, 0, 0};
inline const QColor kGreen{0, 128, 0};

struct Bar {
    double value = 0;
    QString label;
    QColor colour;
    bool operator==(const Bar&) const = default;
};

// The site lists of the two charts by installation.
QStringList tempSites(Tenant t);
QStringList waterSites(Tenant t);

// A temperature's colour: green inside 0 to 4, red outside.
QColor tempColour(double t);

// Temperature window: "==" ends today and looks from four days back with no
// end; "<<" and ">>" hold both bounds (the end as its first instant).
struct Window { QDate start, end; bool open = false; };
// The bars of a site's readings in the window, oldest first; a stored
// temperature that is no number is left out.
std::vector<Bar> tempBars(db::Connection& c, const QString& site, const Window& w);

// One day's meter reading, unknown when the day has none.
using Reading = std::optional<qint64>;
// The daily use u(1)..u(7) from the readings r(0)..r(7): a day's use is its
// reading less the day before's; over days without readings the use of the
// two known readings around them is shared evenly (truncated); a use next to
// an unknown day with no known reading beyond it stays 0. `earlier`, with
// its whole days to the first instant of D6, spreads the last reading over
// all seven days when only the last day has one.
struct Earlier { qint64 reading; qint64 days; };
std::vector<qint64> dailyUse(const std::vector<Reading>& r, std::optional<Earlier> earlier = std::nullopt);

// The water chart of a site entry ("Head Office 2": the second meter of
// Head Office) for the eight days from `start`; `lookBack` (the window ends
// today) lets the week before count. One statement.
std::vector<Bar> waterBars(db::Connection& c, const QString& entry, const QDate& start, bool lookBack);

QString dayLabel(const QDate& d);

}  // namespace mortuary::chart
