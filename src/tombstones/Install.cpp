// Tombstones: the order panel with its queues and stock figures, opened from
// Funerals > TombStones and the welcome panel's "Tombstones".
#include "platform/db/Db.h"
#include "shell/Shell.h"
#include "tombstones/Api.h"
#include "tombstones/TombPanel.h"

namespace tombstones {

namespace {
class Api final : public TombstonesApi {
public:
    void openTombstones() override { w->get<TombPan>()->TombStClick(); }
    bool hasTrNumber(db::Connection& c, const QString& trnr) override {
        return !c.query(QStringLiteral("select 1 from tombstone where AuthNo = ? limit 1"), {trnr}).empty();
    }
    void postErectionReadings(db::Connection& c, const QString& trnr, qlonglong start, qlonglong end) override {
        c.exec(QStringLiteral("update tombstone set odo1 = ?, odo2 = ? where AuthNo = ?"), {QString::number(start), QString::number(end), trnr});
    }
    Shell* w = nullptr;
};
}  // namespace

void install(Shell& w) {
    static Api api;
    api.w = &w;
    w.provide<TombstonesApi>(&api);
    w.later<TombPan>([&w] { w.provide(new TombPan(w)); });
    for (const char* entry : {"TombSt", "BitBtn5"}) w.wire(QString::fromLatin1(entry), [&w] { w.get<TombPan>()->TombStClick(); });
    // Any one of the six tombstone rights opens the panel.
    w.gateRows.push_back({gates::Step::B, {"TombSt", "BitBtn5"}, gates::anyGranted({27, 28, 29, 30, 31, 32}), gates::Effect::EnabledIff});
    w.layoutRows.fullPanels.push_back({QStringLiteral("TombPan"), false});
    w.layoutRows.places.push_back(layout::both("StoneDet", {2, 32, 980, 616}));
    w.layoutRows.places.push_back(layout::both("CloseStone", {900, 600}));
}

}  // namespace tombstones
