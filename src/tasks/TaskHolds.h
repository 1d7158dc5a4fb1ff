#pragma once
// A panel's saves whose outcome stayed unknown, one for each task: a hold
// belongs to the task it was made for, so a press on another task is neither
// held nor told about it, and the next press on that task looks it up first.
#include <QtCore/QString>
#include <functional>
#include <map>

#include "shared/SaveHold.h"

namespace tasks {

class TaskHolds {
public:
    SaveHold& of(const QString& task) { return holds_[task.trimmed()]; }
    bool held(const QString& task) const {
        const auto it = holds_.find(task.trimmed());
        return it != holds_.end() && it->second.held();
    }
    // SaveHold::before for the task's hold; a settled hold goes.
    SaveHold::Next before(db::Connection& c, const QString& task, const std::function<QString(const QString& key)>& found = {},
                          bool changedSince = false) {
        const auto it = holds_.find(task.trimmed());
        if (it == holds_.end()) return SaveHold::Next::Save;
        const SaveHold::Next next = it->second.before(c, found, changedSince);
        if (!it->second.held()) holds_.erase(it);
        return next;
    }

private:
    std::map<QString, SaveHold> holds_;
};

}  // namespace tasks
