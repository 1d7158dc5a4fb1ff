#include "app/Layout.h"

#include "app/MainWindow.h"
#include "platform/sysinfo/SysInfo.h"

namespace layout {

void apply(MainWindow& w) {
    // The client area keeps its designed size and the window stays centred.
    const QSize screen = sysinfo::screenSize();
    QSize size = w.size();
    w.move(std::max(0, (screen.width() - size.width()) / 2), std::max(0, (screen.height() - size.height()) / 2));
}

}  // namespace layout
