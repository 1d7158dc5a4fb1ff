// Mortuary, equipment and generators: the body register, which the
// arrangement wizard, the receipt desk and the trips ask about.
#include "mortuary/Api.h"
#include "mortuary/EquipInstall.h"
#include "mortuary/GenInstall.h"
#include "platform/db/Db.h"
#include "shell/Shell.h"

namespace mortuary {

namespace {

class Api final : public MortuaryApi {
public:
    bool tagKnown(db::Connection& c, const QString& tag) override {
        return !c.query(QStringLiteral("SELECT 1 FROM body WHERE bodytag = ? LIMIT 1"), {tag}).empty();
    }
};

}  // namespace

void install(Shell& w) {
    static Api api;
    w.provide<MortuaryApi>(&api);
    installEquipment(w);
    installGenerators(w);
}

}  // namespace mortuary
