#include "shell/Shell.h"

#include <algorithm>
#include <cstring>

#include "platform/db/Db.h"
#include "platform/ui/Ui.h"
#include "shared/Files.h"

Shell::~Shell() = default;

db::Settings Shell::connectionSettings(const QString& host, const QString& database) const {
    db::Settings s;
    s.host = host;
    s.database = database;
    s.user = session.config.value(QStringLiteral("DbUser"));
    s.password = session.config.value(QStringLiteral("DbPassword"));
    s.port = unsigned(session.config.integer(QStringLiteral("DbPort")));
    // Compressed unless hvx.conf says DbCompress=N.
    s.compress = session.config.value(QStringLiteral("DbCompress")).compare(QLatin1String("N"), Qt::CaseInsensitive) != 0;
    return s;
}

void Shell::reportError(const std::exception& e) {
    if (auto* d = dynamic_cast<const db::Error*>(&e)) return report(db::explain(*d));
    if (auto* f = dynamic_cast<const files::FileError*>(&e)) return report(f->message);
    report(QString::fromLocal8Bit(e.what()));
}

namespace {
// A connection used this recently is taken as alive when its socket is still
// open; after longer quiet the check asks the server.
constexpr int kPingAfterIdleMs = 30000;
}

bool Shell::connectionReady() {
    if (!hasConnection()) return true;   // nothing to check before the login
    try {
        db().ensureConnected(kPingAfterIdleMs);
        return true;
    } catch (const db::Error& e) {
        reportError(e);
        return false;
    }
}

bool Shell::guard(const char* name, const std::function<void()>& handler) {
    session.touch();
    const int depth = ui::pumpDepth();
    auto waiting = [&](const Busy& b) { return b.depth < depth && std::strcmp(b.name, name) == 0; };
    if (std::any_of(busy_.begin(), busy_.end(), waiting)) return false;
    // Only the outermost handler: an inner one may run inside a transaction.
    if (busy_.empty() && !connectionReady()) return false;
    busy_.push_back({name, depth});
    struct Release {
        std::vector<Busy>& busy;
        ~Release() { busy.pop_back(); }
    } release{busy_};
    try {
        handler();
        return true;
    } catch (const db::Error& e) {
        reportError(e);
    } catch (const files::FileError& e) {
        reportError(e);
    }
    return false;
}

void Shell::Timer1Timer() {
    // A tick that lets the message loop run must not let the next one in.
    if (ticking_) return;
    ticking_ = true;
    struct Release { bool& b; ~Release() { b = false; } } release{ticking_};
    for (auto& step : timer.steps) step();
}
