#pragma once
// The System Admin panel's tools, registered by button name, and what a tool
// is given when it runs: its own connection in a worker, the status fields
// for progress, and Cancel.
#include <QtCore/QString>
#include <atomic>
#include <functional>
#include <stdexcept>

namespace db { class Connection; }
struct Session;

namespace admin {

struct Cancelled : std::runtime_error {
    Cancelled() : std::runtime_error("cancelled") {}
};

class ToolContext {
public:
    virtual ~ToolContext() = default;
    db::Connection& db;
    const Session& session;
    // Shows text in Edit6, Edit7 or Edit8 (field 6, 7, 8).
    virtual void status(int field, const QString& text) = 0;
    // Runs fn on the window's thread and waits for it.
    virtual void onWindow(const std::function<void()>& fn) = 0;
    void check() const {
        if (cancel_.load()) throw Cancelled();
    }

protected:
    ToolContext(db::Connection& c, const Session& s, const std::atomic<bool>& cancel) : db(c), session(s), cancel_(cancel) {}
    const std::atomic<bool>& cancel_;
};

// A tool's work: runs in the worker; returns the line left in Edit6 when it ends.
using ToolFn = std::function<QString(ToolContext&)>;
// Registers tools by button name ({"Button231", bordereau}); an empty
// function takes the name's tool away.
void registerTools(std::initializer_list<std::pair<const char*, ToolFn>> rows);
ToolFn toolFor(const QString& button);

}  // namespace admin
