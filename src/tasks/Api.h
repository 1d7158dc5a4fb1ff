#pragma once
// What other subsystems may ask of the task manager.
#include <QtCore/QString>

#include "tasks/Ticker.h"

class TasksApi {
public:
    virtual ~TasksApi() = default;
    // The reminder ticker's text for the operator.
    virtual QString tickerText(db::Connection& c, const tasks::TickerInput& in) = 0;
};
