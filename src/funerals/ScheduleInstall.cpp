// What follows an arrangement's capture: the daily schedule over the
// register, the workshop and management panels, the tracked kilometres and
// the two printouts of the totals page.
#include <QtCore/QDateTime>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include "funerals/ArrangePanel.h"
#include "funerals/Confirmation.h"
#include "funerals/Register.h"
#include "funerals/Reopen.h"
#include "funerals/Schedule.h"
#include "funerals/TrackedKm.h"
#include "funerals/Workshop.h"
#include "platform/db/Db.h"
#include "shell/Shell.h"

#include <QtCore/QHash>

namespace funerals {

namespace {
// The reopening's hooks serve every arrangements panel: each finds its own follow-up panels.
struct FollowUp { FunWorkshop* workshop; FunTrackedKm* tracked; };
QHash<const ViewArrange*, FollowUp>& followUps() {
    static QHash<const ViewArrange*, FollowUp> all;
    return all;
}
}  // namespace

void installAfterArrangement(Shell& w) {
    // The names the printouts carry, from the install row at login.
    auto house = std::make_shared<printouts::House>();
    w.targets.install.push_back([&w, house](const db::Row* r) {
        house->longName = w.session.UserBranch == QLatin1String("Hanlow") ? QStringLiteral("Quillmoor")
                          : r && !r->str(u"LongName").isEmpty()      ? r->str(u"LongName")
                                                                      : QStringLiteral("Insurance Services");
    });
    w.laterWith<ViewArrange, FunSchedule, FunWorkshop, FunTrackedKm, FunPrintouts>([&w, house] {
        ViewArrange* v = w.built<ViewArrange>();
        auto* s = new FunSchedule(w, *v, w.get<FunRegister>()->Button330);
        auto* k = new FunWorkshop(w, *v);
        auto* t = new FunTrackedKm(w, *v);
        auto* pr = new FunPrintouts(w, *v, house);
        w.provide(pr);
        w.provide(s);
        w.provide(k);
        w.provide(t);
        followUps().insert(v, {k, t});
        QObject::connect(v, &QObject::destroyed, [v, s, k, t, pr] {
            followUps().remove(v);
            delete pr;
            delete s;
            delete k;
            delete t;
        });
        reopen::Hooks& h = reopen::hooks();
        h.workshop = [](ViewArrange& view, const db::Row& row) {
            if (auto f = followUps().value(&view); f.workshop) f.workshop->reopened(row);
        };
        h.tracked = [](ViewArrange& view, const db::Row& row) {
            const FollowUp f = followUps().value(&view);
            if (!f.workshop) return;
            FunWorkshop* k = f.workshop;
            FunTrackedKm* t = f.tracked;
            // Each authorisation is recorded once: its button only while the number is empty.
            k->Button437->setEnabled(view.controls().get<QLineEdit>("Edit639")->text().isEmpty());
            k->Button375->setEnabled(view.controls().get<QLineEdit>("Edit143")->text().isEmpty());
            t->reopened(row);
        };
    });
}

}  // namespace funerals
