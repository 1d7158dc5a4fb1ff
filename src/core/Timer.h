#pragma once
// The two-minute timer of the core: the update watch, the reminder ticker, the
// cashier's cash warning, the cashier monitor, the idle and after-hours log-off
// and the caption with the idle count.
#include <QtCore/QString>
#include <functional>
#include <memory>

#include "shared/Session.h"

class Shell;

namespace timer {

// The caption with the idle count; empty for a program folder of no tenant.
QString caption(Tenant t, const QString& mymac, int nowlogged, int loginDay);

}  // namespace timer

class CoreTimer {
public:
    explicit CoreTimer(Shell& w);
    ~CoreTimer();
    // One tick; no modal box opens in it.
    void tick();
    void Reminders1Click();            // Settings > "Tasks"
    // The program update's part of each tick; nothing when empty.
    std::function<void()> onUpdateWatch;
    // Why the last tick could not reach the database; on the ticker until it answers again.
    QString pendingTickError;

    // The tick's database steps are running on their own thread; what they
    // find reaches the window when they end.
    bool checking() const;

private:
    struct Check;
    // Starts the ticker, the cash warning and the monitor on the check's
    // thread; false when the last check still runs. Throws db::Error when
    // the window has no connection to take the settings from.
    bool startCheck();
    struct Found;
    void report(const Found& f);
    Shell& w;
    std::unique_ptr<Check> check_;
};
