// The administrator's tools reach the member screen and the mortuary through
// the composition root: both of those reach the administrator's trace field.
#include "admin/Api.h"
#include "members/Api.h"
#include "mortuary/Api.h"
#include "shell/Shell.h"

namespace app {

void wireAdminReach(Shell& w) {
    admin::Reach& r = admin::reach();
    r.currentMember = [&w] {
        MembersApi* m = w.get<MembersApi>();
        return m ? m->currentMember() : QString();
    };
    r.openPolicyRow = [&w]() -> qlonglong {
        MembersApi* m = w.get<MembersApi>();
        if (!m) return 0;
        const OpenPolicy o = m->openPolicy();
        return o.found ? o.tranid.toLongLong() : 0;
    };
    r.appendToTags = [&w](db::Connection& c, qlonglong from, qlonglong to, const QString& text) -> std::pair<int, QString> {
        MortuaryApi* m = w.get<MortuaryApi>();
        if (!m) return {0, QStringLiteral("No tag changed: the mortuary is not part of this program.")};
        const MortuaryApi::TagsAppended t = m->appendToTags(c, from, to, text);
        return {t.changed, t.refusal};
    };
}

}  // namespace app
