#pragma once
// Demo rows and files of the payroll-group imports, the text-message lists
// and the mailing list.
#include <QtCore/QString>

namespace db { class Connection; }

namespace admin {
void seedPayrollSmsMailDemo(db::Connection& c, const QString& programFolder);
}
