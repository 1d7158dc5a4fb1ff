#pragma once
// The handler guard for the few handlers that are no sign of activity: the
// idle log-off keeps counting while they run.
#include <functional>

#include "shell/Shell.h"

namespace payments {
inline bool quietGuard(Shell& w, const char* name, const std::function<void()>& handler) {
    const int idle = w.session.Nowlogged;
    const bool done = w.guard(name, handler);
    w.session.Nowlogged = idle;
    return done;
}
}  // namespace payments
