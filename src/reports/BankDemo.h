#pragma once
// Demo rows and answer files of the pension agency.
#include <QtCore/QString>

namespace db { class Connection; }

namespace bankfiles {
void seedDemo(db::Connection& c, const QString& programFolder);
}
