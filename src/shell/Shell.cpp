#include "shell/Shell.h"

#include <QtWidgets/QComboBox>
#include <QtWidgets/QWidget>
#include <algorithm>
#include <cstring>
#include <optional>

#include "platform/db/Db.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/ui/Ui.h"
#include "shared/Files.h"
#include "shared/HeldSave.h"

Shell::~Shell() = default;

db::Settings Shell::connectionSettings(const QString& host, const QString& database) const {
    db::Settings s;
    s.host = host;
    s.database = database;
    s.user = session.config.value(QStringLiteral("DbUser"));
    s.password = session.config.value(QStringLiteral("DbPassword"));
    s.port = unsigned(session.config.integer(QStringLiteral("DbPort")));
    // Plain unless hvx.conf says DbCompress=Y: on a slow branch line the
    // compressed connection's separate prepares cost more than it saves.
    s.compress = session.config.value(QStringLiteral("DbCompress")).compare(QLatin1String("Y"), Qt::CaseInsensitive) == 0;
    if (const int wait = session.config.integer(QStringLiteral("DbLockWaitSeconds")); wait > 0) s.lockWaitSeconds = wait;
    if (const int silent = session.config.integer(QStringLiteral("DbTimeoutSeconds")); silent > 0) s.timeoutSeconds = unsigned(silent);
    if (const int longest = session.config.integer(QStringLiteral("DbReadTimeoutSeconds")); longest > 0) s.readTimeoutSeconds = unsigned(longest);
    return s;
}

void Shell::useBranchNodes() {
    if (!hasConnection()) return;
    try {
        db().useNodes(session.config.list(QStringLiteral("Nodes.") + session.UserBranch));
    } catch (const db::Error& e) {
        reportError(e);
    }
}

void Shell::reportError(const std::exception& e) {
    // A save of the handler stood and none began since: the error came from
    // the work after it (a list read again, a slip, an audit row), and the
    // operator is told it is saved, so that it is not entered again.
    const auto* d = dynamic_cast<const db::Error*>(&e);
    // A save that failed with nothing of the handler standing: the operator
    // reads that nothing was saved, whatever the handler's own name for it.
    const QString saved = !afterSave_.isEmpty() ? afterSave_.back()
                          : !savedInHandler()   ? (d && d->failedASave() ? QStringLiteral("Nothing was saved") : QString())
                          : d                   ? QStringLiteral("It is saved, but the screen was not read again")
                                                : QStringLiteral("It is saved, but what follows the save did not complete");
    if (d) return report(db::explain(*d, saved));
    const QString why = dynamic_cast<const files::FileError*>(&e) ? static_cast<const files::FileError&>(e).message
                                                                     : QString::fromLocal8Bit(e.what());
    report(saved.isEmpty() ? why : saved + QStringLiteral(": ") + why);
}

bool Shell::afterSave(const QString& savedBut, const std::function<void()>& work) {
    afterSave_ << savedBut;
    struct Pop {
        QStringList& l;
        ~Pop() { l.removeLast(); }
    } pop{afterSave_};
    try {
        work();
        return true;
    } catch (const db::Error& e) {
        reportError(e);
        // What the operator does next finds the connection back if it can be.
        if (e.isConnectionLost()) {
            try {
                db().ensureConnected();
            } catch (const db::Error&) {
            }
        }
    } catch (const files::FileError& e) {
        reportError(e);
    }
    return false;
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

bool Shell::guard(const char* name, const std::function<void()>& handler) { return guard(name, handler, {}); }

bool Shell::guard(const char* name, const std::function<void()>& handler, const HeldForm& held) {
    const db::WindowWork work;
    session.touch();
    const int depth = ui::pumpDepth();
    auto waiting = [&](const Busy& b) { return b.depth < depth && std::strcmp(b.name, name) == 0; };
    if (std::any_of(busy_.begin(), busy_.end(), waiting)) return false;
    // Only the outermost handler: an inner one may run inside a transaction.
    if (busy_.empty() && !connectionReady()) return false;
    bool found = false;
    if (busy_.empty()) {
        bool laterKept = false;
        try {
            switch (heldSave(name, held, laterKept)) {
            case Held::None: break;
            case Held::Unknown: return false;
            case Held::Found:
                if (!held.saved || laterKept) return false;
                found = true;
                break;
            }
        } catch (const db::Error& e) {
            reportError(e);
            return false;
        }
        stoodMark_ = savesStood();
        pressRights_.reset();
    }
    const bool outermost = busy_.empty();
    busy_.push_back({name, depth});
    struct Release {
        Shell& shell;
        ~Release() {
            shell.busy_.pop_back();
            if (shell.busy_.empty()) shell.pressRights_.reset();
        }
    } release{*this};
    try {
        // The panel closes as after its own save.
        if (found) {
            afterSave(QStringLiteral("It is saved, but the screen was not read again"), held.saved);
            return false;
        }
        handler();
        return true;
    } catch (const db::Error& e) {
        if (outermost && e.outcomeUnknown() && !e.saveKey().isEmpty() && afterSave_.isEmpty()) {
            heldSaves_[name] = {e.saveKey(), ui::entries(held.form)};
            report(QStringLiteral("It may have been saved: the database did not confirm it and cannot be asked yet. The next press of this "
                                  "button looks it up first and runs only if it is not on file.\nDetails: ") +
                   e.message());
            return false;
        }
        // Nothing of the handler stood: the operator reads what was not saved.
        if (outermost && !held.what.isEmpty() && afterSave_.isEmpty() && !savedInHandler()) {
            report(db::explainSave(e, held.what));
            return false;
        }
        reportError(e);
    } catch (const files::FileError& e) {
        reportError(e);
    }
    return false;
}

Shell::Held Shell::heldSave(const char* name, const HeldForm& form, bool& laterKept) {
    const auto held = heldSaves_.find(name);
    if (held == heldSaves_.end()) return Held::None;
    const std::optional<bool> saved = db::SaveKey::lookUp(db(), held->second.key);
    if (!saved) {
        report(QStringLiteral("The earlier save of this button may have been saved: the database still cannot say. Nothing was done; "
                              "press again once the database can be reached."));
        return Held::Unknown;
    }
    const QStringList entries = std::move(held->second.entries);
    heldSaves_.erase(held);
    if (!*saved) {
        // Not on file: the press runs, with what the form holds now.
        if (form.form && ui::entries(form.form) != entries) dialogs::message(held::notOnFile(QStringLiteral("The earlier save of this button")));
        return Held::None;
    }
    // Entries made since the held press are not that save's: they stay.
    laterKept = form.form && ui::entries(form.form) != entries;
    dialogs::message(QStringLiteral("The earlier save of this button was saved: it was looked up and found on file. Nothing was saved again") +
                     (laterKept ? QStringLiteral(".\n") + held::kLaterKept : QStringLiteral("; press again for anything more.")));
    return Held::Found;
}

bool Shell::savedSince(quint64 mark) {
    return hasConnection() && db().savesStood() != mark && !db().saveUnderWay();
}

bool Shell::savedInHandler() { return !busy_.empty() && savedSince(stoodMark_); }

void Shell::reportSince(const std::exception& e, quint64 mark, const QString& savedBut) {
    if (!savedSince(mark)) return reportError(e);
    afterSave_ << savedBut;
    reportError(e);
    afterSave_.removeLast();
}

quint64 Shell::savesStood() { return hasConnection() ? db().savesStood() : 0; }

QString Shell::explainSave(const db::Error& e, const QString& what, quint64 since) {
    if (savedSince(since)) return db::explain(e, what + QStringLiteral(" is saved, but the screen was not read again"));
    return db::explainSave(e, what);
}

StoredRights Shell::rightsAsStored() {
    const bool pressing = !busy_.empty();
    if (pressing && pressRights_) return *pressRights_;
    const db::Result r = db().query(QStringLiteral("select LidNo, UserLock from users where tranid = ?"), {session.userId});
    StoredRights rights = r.empty() ? StoredRights() : StoredRights(r.first().str(u"LidNo"), r.first().str(u"UserLock"));
    if (pressing) pressRights_ = rights;
    return rights;
}

void Shell::Timer1Timer() {
    // A tick that lets the message loop run must not let the next one in.
    if (ticking_) return;
    const db::WindowWork work;
    ticking_ = true;
    struct Release { bool& b; ~Release() { b = false; } } release{ticking_};
    for (auto& step : timer.steps) step();
}

// Panels built when first needed.

Shell::Shell() {
    session.storedRights = [this] { return rightsAsStored(); };
}

struct Shell::Later {
    std::vector<std::type_index> types;
    std::optional<std::type_index> host;
    std::function<void()> build;
    bool built = false;
    bool provides(std::type_index t) const { return std::find(types.begin(), types.end(), t) != types.end(); }
};

// How many rows each table held before a build: the rows after are the new panels'.
struct Shell::Marks {
    size_t onStart, startup, eachAttempt, operatorFound, completed, codeLists, planBranchNames, branchLists, install, reads,
        memberSearchMask;
};

void Shell::addLater(std::vector<std::type_index> types, std::optional<std::type_index> host, std::function<void()> build) {
    later_.push_back(std::make_unique<Later>(Later{std::move(types), host, std::move(build)}));
    // Its screen is built already: so is it.
    if (host && registry_.count(*host)) this->build(*later_.back());
}

bool Shell::buildFor(std::type_index t) const {
    for (const auto& l : later_)
        if (!l->built && l->provides(t)) {
            const_cast<Shell*>(this)->build(*l);
            return true;
        }
    return false;
}

void Shell::build(Later& l) {
    if (l.built) return;
    // A part of another panel's screen comes with that panel.
    if (l.host && !registry_.count(*l.host)) {
        buildFor(*l.host);
        if (l.built) return;
    }
    // A panel built inside another's build catches up with it.
    const bool outer = building_ == 0;
    const Marks from = marks();
    const QObjectList before = outer && client ? client->children() : QObjectList();
    {
        struct Depth {
            int& d;
            ~Depth() { --d; }
        } depth{++building_};
        l.built = true;
        l.build();
        for (size_t i = 0; i < later_.size(); ++i) {
            Later& part = *later_[i];
            if (!part.built && part.host && l.provides(*part.host)) build(part);
        }
    }
    if (!outer) return;
    std::vector<QWidget*> roots;
    if (client)
        for (QObject* o : client->children())
            if (o->isWidgetType() && !before.contains(o)) roots.push_back(static_cast<QWidget*>(o));
    // A panel built while this one catches up catches up by itself, with the rows after these.
    catchUp(from, marks(), roots);
}

Shell::Marks Shell::marks() const {
    return {onStart.size(),
            targets.startup.size(),
            targets.eachAttempt.size(),
            targets.operatorFound.size(),
            targets.completed.size(),
            targets.codeLists.size(),
            targets.planBranchNames.size(),
            targets.branchLists.size(),
            targets.install.size(),
            targets.reads.size(),
            targets.memberSearchMask.size()};
}

void Shell::catchUp(const Marks& from, const Marks& to, const std::vector<QWidget*>& roots) {
    Progress& p = progress;
    LoginTargets& t = targets;
    // Each row is copied before it runs: a panel it builds adds rows to the same table.
    auto each = [](auto& rows, size_t first, size_t last, auto&& run) {
        for (size_t i = first; i < last && i < rows.size(); ++i) {
            auto row = rows[i];
            run(row);
        }
    };
    if (p.started) each(onStart, from.onStart, to.onStart, [](auto& f) { f(); });
    if (p.startupRan) each(t.startup, from.startup, to.startup, [](auto& f) { f(); });
    struct Scope {
        Progress& p;
        ~Scope() { p.scope.clear(); }
    } scope{p};
    p.scope = roots;
    if (p.laidOut && !roots.empty()) layout::apply(*this);
    if (p.attempted) each(t.eachAttempt, from.eachAttempt, to.eachAttempt, [](auto& f) { f(); });
    if (p.user) each(t.operatorFound, from.operatorFound, to.operatorFound, [&](auto& f) { f(*p.user); });
    if (!roots.empty())
        for (const auto& [step, afterPasswordChange] : p.gates) gates::apply(*this, step, afterPasswordChange);
    p.scope.clear();
    if (!p.completed) return;
    each(t.completed, from.completed, to.completed, [&](auto& f) { f(p.afterPasswordChange); });
    // What the new panels read at login: asked now, in one round trip.
    const size_t reads = std::min(to.reads, t.reads.size());
    if (from.reads < reads && hasConnection()) {
        QStringList sql;
        std::vector<std::function<void(const db::Result&)>> uses;
        for (size_t i = from.reads; i < reads; ++i) {
            sql << t.reads[i].sql;
            uses.push_back(t.reads[i].use);
        }
        try {
            const std::vector<db::Result> answers = db().queryBatch(sql);
            for (size_t i = 0; i < uses.size() && i < answers.size(); ++i) uses[i](answers[i]);
        } catch (const db::Error& e) {
            reportError(e);
        }
    }
    // The login's lists, once it has read them (until then it fills them itself).
    if (!p.answers || p.answers->size() < 3) return;
    const db::Result& codes = (*p.answers)[0];
    const db::Result& branches = (*p.answers)[1];
    const db::Result& inst = (*p.answers)[2];
    for (const db::Row& r : codes) {
        const int group = int(r.toInt(u"GenGroupID"));
        const QString text = r.str(u"GenericDescriptionENG");
        for (size_t i = from.codeLists; i < to.codeLists && i < t.codeLists.size(); ++i)
            if (t.codeLists[i].first == group) t.codeLists[i].second->addItem(text);
        if (group == 33) {
            const QString br = r.str(u"BranchDesc");
            if (br.size() > 2) each(t.planBranchNames, from.planBranchNames, to.planBranchNames, [&](QComboBox* box) { box->addItem(br); });
        }
    }
    each(t.branchLists, from.branchLists, to.branchLists, [&](const LoginTargets::BranchList& bl) {
        for (const QString& l : bl.leading)
            if (!p.afterPasswordChange || l.isEmpty()) bl.box->addItem(l);
        for (const db::Row& r : branches) bl.box->addItem(r.str(u"branchname"));
    });
    const db::Row* irow = inst.empty() ? nullptr : &inst.first();
    each(t.install, from.install, to.install, [&](auto& f) { f(irow); });
    each(t.memberSearchMask, from.memberSearchMask, to.memberSearchMask, [&](auto& f) { f(p.masked); });
}

void Shell::buildPanels() {
    for (size_t i = 0; i < later_.size(); ++i) build(*later_[i]);
}

bool Shell::buildUntil(const std::function<bool()>& found) {
    if (found()) return true;
    for (size_t i = 0; i < later_.size(); ++i) {
        if (later_[i]->built) continue;
        build(*later_[i]);
        if (found()) return true;
    }
    return false;
}

int Shell::panelsWaiting() const {
    return int(std::count_if(later_.begin(), later_.end(), [](const auto& l) { return !l->built; }));
}
