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
    // The task's hold, for a save of it that failed: it keeps the entries of that press.
    SaveHold& of(const QString& task) {
        SaveHold& h = holds_[task.trimmed()];
        h.pressing(pressed_);
        return h;
    }
    bool held(const QString& task) const {
        const auto it = holds_.find(task.trimmed());
        return it != holds_.end() && it->second.held();
    }
    // SaveHold::before for the task's hold, with the entries this press
    // saves; a settled hold goes.
    SaveHold::Next before(db::Connection& c, const QString& task, const QStringList& form,
                          const std::function<QString(const QString& key)>& found = {}) {
        pressed_ = form;
        const auto it = holds_.find(task.trimmed());
        if (it == holds_.end()) return SaveHold::Next::Save;
        const SaveHold::Next next = it->second.before(c, form, found);
        if (!it->second.held()) holds_.erase(it);
        return next;
    }

private:
    std::map<QString, SaveHold> holds_;
    QStringList pressed_;
};

}  // namespace tasks
