#include "shell/Gates.h"

#include <QtWidgets/QLineEdit>
#include <QtWidgets/QWidget>
#include <algorithm>

#include "shell/ShowsReader.h"
#include "shared/UserLists.h"
#include "shell/Shell.h"

namespace gates {

bool Context::inList(const char* listKey) const { return userlists::codeListed(conf, listKey, loginCode); }

Test granted(int i) { return [i](const Context& c) { return shows::Reader::granted(c.s, i); }; }
Test refused(int i) { return [i](const Context& c) { return shows::Reader::refused(c.s, i); }; }
Test anyGranted(std::initializer_list<int> is) {
    return [v = std::vector<int>(is)](const Context& c) {
        return std::any_of(v.begin(), v.end(), [&](int i) { return shows::Reader::granted(c.s, i); });
    };
}
Test allRefused(std::initializer_list<int> is) {
    return [v = std::vector<int>(is)](const Context& c) {
        return std::all_of(v.begin(), v.end(), [&](int i) { return shows::Reader::refused(c.s, i); });
    };
}
Test listed(const char* key) { return [key](const Context& c) { return c.inList(key); }; }
Test branch(std::initializer_list<const char*> names) {
    return [v = std::vector<const char*>(names)](const Context& c) {
        return std::any_of(v.begin(), v.end(), [&](const char* n) { return c.s.UserBranch == QLatin1String(n); });
    };
}

namespace {

// An edit field by name: in the whole window, or only in the panels a late build gave.
QLineEdit* edit(Shell& w, const QString& name) {
    if (w.progress.scope.empty()) return w.client ? w.client->window()->findChild<QLineEdit*>(name) : nullptr;
    for (QWidget* root : w.progress.scope) {
        if (auto* e = qobject_cast<QLineEdit*>(root); e && root->objectName() == name) return e;
        if (auto* e = root->findChild<QLineEdit*>(name)) return e;
    }
    return nullptr;
}

}  // namespace

void apply(Shell& w, Step step, bool afterPasswordChange) {
    // A panel built later is given the steps applied so far, in this order.
    if (w.progress.scope.empty()) w.progress.gates.push_back({step, afterPasswordChange});
    Context c{w.session, w.session.UserCode.toUpper(), w.session.config};
    w.withNameIndex([&] {
        for (const Gate& gate : w.gateRows) {
            if (gate.step != step || (afterPasswordChange && !gate.afterPasswordChange)) continue;
            bool t = gate.test(c);
            for (const QString& name : gate.controls) {
                switch (gate.effect) {
                case Effect::VisibleIff: w.setShown(name, t); break;
                case Effect::EnabledIff: w.setEnabled(name, t); break;
                case Effect::Hide: if (t) w.setShown(name, false); break;
                case Effect::Show: if (t) w.setShown(name, true); break;
                case Effect::Disable: if (t) w.setEnabled(name, false); break;
                case Effect::Enable: if (t) w.setEnabled(name, true); break;
                case Effect::Clear:
                    if (auto* e = t ? edit(w, name) : nullptr) e->clear();
                    break;
                }
            }
        }
    });
}

}  // namespace gates
