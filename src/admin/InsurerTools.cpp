/*
 * Connects four tool buttons to the bordereaux and the premium increases. Each handler clears
 * status field 8, takes its settings from the session's configuration at the moment of the press,
 * and passes on callbacks that report progress and let the operator stop the run. The two premium
 * runs also keep a held plan between presses, one for each run.
 */
#include "admin/InsurerTools.h"

#include "admin/Bordereaux.h"
#include "admin/PremiumIncrease.h"
#include "admin/Tools.h"
#include "reports/Api.h"
#include "shared/Session.h"
#include "shell/Shell.h"

#include <memory>

namespace admin {

namespace {

// Both callbacks hold ctx by reference, so the result may be used only while the tool's context
// lives.
bordereaux::Progress bordProgress(ToolContext& ctx) {
    return {[&ctx](const QString& member) { ctx.status(6, member); }, [&ctx] { ctx.check(); }};
}

// Shows the row count and path, and returns the last member written. The in-force export gives
// that member back as its result; the claims export drops it and returns a fixed text.
QString bordDone(ToolContext& ctx, const bordereaux::Written& w, const QString& what) {
    ctx.status(8, QStringLiteral("%1: %2 rows written to %3").arg(what).arg(w.rows).arg(w.path));
    return w.lastMember;
}

}  // namespace

void installInsurerTools(Shell& w) {
    Shell* shell = &w;
    // A plan whose outcome stayed unknown, per run, looked up at its next press.
    auto veltoHeld = std::make_shared<premiums::Held>(), hvxHeld = std::make_shared<premiums::Held>();
    // The lambdas copy the shared pointers, so what a run holds lives as long as its handler and
    // is still there at the next press.
    registerTools({
        {"Button231",
         [shell](ToolContext& ctx) {
             // The "To" date of "All active policies", read on the window's thread.
             QDate reference = ReportsApi::activeToFormValue();
             // Reads the date only from a reports object that is already built; otherwise the
             // default form value stays. The lambda writes to a local variable, so onWindow has to
             // finish before the next line reads it.
             ctx.onWindow([&] {
                 if (const ReportsApi* r = shell->built<ReportsApi>()) reference = r->activeTo();
             });
             ctx.status(7, QStringLiteral("Reference date %1").arg(reference.toString(QStringLiteral("dd/MMM/yyyy"))));
             ctx.status(8, QString());
             const auto s = bordereaux::Settings::from(ctx.session.config);
             return bordDone(ctx, bordereaux::writeInForce(ctx.db, s, reference, bordProgress(ctx)), QStringLiteral("Export HVX"));
         }},
        {"Button312",
         [](ToolContext& ctx) {
             ctx.status(8, QString());
             const auto s = bordereaux::Settings::from(ctx.session.config);
             bordDone(ctx, bordereaux::writeClaims(ctx.db, s, bordProgress(ctx)), QStringLiteral("Export Claims"));
             return QStringLiteral("Export Claims: done.");
         }},
        {"Button303",
         [veltoHeld](ToolContext& ctx) {
             ctx.status(8, QString());
             return premiums::apply(ctx.db, premiums::veltoRun(ctx.session.config),
                                    {[&ctx](int f, const QString& t) { ctx.status(f, t); }, [&ctx] { ctx.check(); }}, veltoHeld.get());
         }},
        {"Button305",
         [hvxHeld](ToolContext& ctx) {
             ctx.status(8, QString());
             return premiums::apply(ctx.db, premiums::hvxRun(ctx.session.config),
                                    {[&ctx](int f, const QString& t) { ctx.status(f, t); }, [&ctx] { ctx.check(); }}, hvxHeld.get());
         }},
    });
}

}  // namespace admin
