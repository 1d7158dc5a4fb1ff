#pragma once
// The two-minute timer of the core: the update watch, the reminder ticker, the
// cashier's cash warning, the cashier monitor, the idle and after-hours log-off
// and the caption with the idle count.
#include <QtCore/QString>
#include <functional>

#include "shared/Session.h"

class Shell;

namespace timer {

// The caption with the idle count; empty for a program folder of no tenant.
QString caption(Tenant t, const QString& mymac, int nowlogged, int loginDay);

}  // namespace timer

class CoreTimer {
public:
    explicit CoreTimer(Shell& w);
    // One tick; no modal box opens in it.
    void tick();
    void Reminders1Click();            // Settings > "Tasks"
    // The program update's part of each tick; nothing when empty.
    std::function<void()> onUpdateWatch;
    // Why the last tick could not reach the database; on the ticker until it answers again.
    QString pendingTickError;

private:
    void databaseSteps();   // the ticker, the cash warning, the monitor; throws db::Error
    Shell& w;
};
