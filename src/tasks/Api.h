#pragma once
// What other subsystems may ask of the task manager.
#include <QtCore/QString>

#include "tasks/Ticker.h"

class TasksApi {
public:
    virtual ~TasksApi() = default;
    // What reads the reminder ticker's text for the operator: a plain
    // function, called on the timer's own thread.
    using TickerReader = QString (*)(db::Connection& c, const tasks::TickerInput& in);
    virtual TickerReader tickerReader() const = 0;
};
