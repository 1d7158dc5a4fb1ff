#pragma once
// The premium increase runs over fixed sets of plans ("Prem Inc Velto",
// "Prem Inc HVX"). Each plan is one save of its own: a failure, a lost
// answer or Cancel leaves every plan either wholly new or wholly old.
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <functional>
#include <vector>

#include "members/Api.h"

class Config;
namespace db { class Connection; }

namespace admin::premiums {

struct Run {
    QString caption;
    std::vector<members::PlanPremium> plans;
    QStringList excluded;
};

// The plan tables as hvx.conf holds them: "plan:base" or
// "plan:base:pensioner base", joined by ",".
std::vector<members::PlanPremium> parsePlans(const QString& text);
Run veltoRun(const Config& conf);
Run hvxRun(const Config& conf);

struct Progress {
    std::function<void(int field, const QString& text)> status;   // Edit6 (plan and count), Edit8 (plans done)
    std::function<void()> check;                                  // throws to stop, between plans
};

// A plan whose outcome stayed unknown (its COMMIT's answer lost and its key
// not found in time): the next run of the same plans looks its key up first
// and goes on from it, or from the plan after it when it is on file.
struct Held {
    QString caption;   // the run's
    size_t plan = 0;
    QString key;
};

// Runs the plans in order; returns the line left in Edit6. A plan that
// fails ends the run with Edit8 saying which plans are set and which not.
// `held`, when given, keeps a plan whose outcome stays unknown.
QString apply(db::Connection& c, const Run& run, const Progress& p, Held* held = nullptr);

}  // namespace admin::premiums
