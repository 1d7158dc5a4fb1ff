#pragma once
#include <QtCore/QString>
namespace db { class Connection; }
namespace mortuary {
// Lowering devices, a fortnight of temperature and water readings, gazebos
// and the picture the lowering-machine form prints (lower.BMP in the program folder).
void seedDemoEquipment(db::Connection& c, const QString& programFolder);
}
