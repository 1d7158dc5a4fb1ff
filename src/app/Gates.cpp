#include "app/Gates.h"

#include <QtGui/QAction>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QTabWidget>

#include "app/LoginPanel.h"
#include "app/MainWindow.h"
#include "shared/Session.h"

namespace gates {

bool Context::inList(const char* listKey) const {
    for (const QString& code : conf.list(QString::fromLatin1(listKey)))
        if (code.toUpper() == loginCode) return true;
    return false;
}

namespace {

bool g(const Context& c, int i) { return c.s.granted(i); }
[[maybe_unused]] bool r(const Context& c, int i) { return c.s.refused(i); }

std::vector<Gate> coreRows() {
    using E = Effect;
    return {
        {Step::A, {"AlarmCodes1"},
         [](const Context& c) { return c.conf.list(QStringLiteral("AlarmCodeViewers")).contains(c.s.UserName); },
         E::VisibleIff},
        {Step::B, {"Label1919", "Edit436"}, [](const Context& c) { return g(c, 83); }, E::VisibleIff},
        {Step::B, {"Label2626", "Edit756", "Edit757"}, [](const Context& c) { return g(c, 125); }, E::VisibleIff},
    };
}

template <class F>
bool forTarget(MainWindow& w, const QString& name, F&& fn) {
    if (auto* a = w.findChild<QAction*>(name)) {
        fn(static_cast<QObject*>(a));
        return true;
    }
    if (auto* wd = w.findChild<QWidget*>(name)) {
        fn(static_cast<QObject*>(wd));
        return true;
    }
    return false;
}

}  // namespace

std::vector<Gate>& table() {
    static std::vector<Gate> rows = coreRows();
    return rows;
}

void setShown(MainWindow& w, const QString& name, bool shown) {
    forTarget(w, name, [&](QObject* o) {
        if (auto* a = qobject_cast<QAction*>(o)) return a->setVisible(shown);
        auto* wd = static_cast<QWidget*>(o);
        // A tab page is hidden by hiding its tab.
        if (auto* stack = qobject_cast<QStackedWidget*>(wd->parentWidget()))
            if (auto* tabs = qobject_cast<QTabWidget*>(stack->parentWidget())) {
                int i = tabs->indexOf(wd);
                if (i >= 0) return tabs->setTabVisible(i, shown);
            }
        wd->setVisible(shown);
    });
}

void setEnabled(MainWindow& w, const QString& name, bool enabled) {
    forTarget(w, name, [&](QObject* o) {
        if (auto* a = qobject_cast<QAction*>(o)) return a->setEnabled(enabled);
        auto* wd = static_cast<QWidget*>(o);
        if (auto* stack = qobject_cast<QStackedWidget*>(wd->parentWidget()))
            if (auto* tabs = qobject_cast<QTabWidget*>(stack->parentWidget())) {
                int i = tabs->indexOf(wd);
                if (i >= 0) return tabs->setTabEnabled(i, enabled);
            }
        wd->setEnabled(enabled);
    });
}

void apply(MainWindow& w, Step step, bool afterPasswordChange) {
    Context c{w.session, w.login->UsersName1->text().toUpper(), w.session.config};
    for (const Gate& gate : table()) {
        if (gate.step != step || (afterPasswordChange && !gate.afterPasswordChange)) continue;
        bool t = gate.test(c);
        for (const QString& name : gate.controls) {
            switch (gate.effect) {
            case Effect::VisibleIff: setShown(w, name, t); break;
            case Effect::EnabledIff: setEnabled(w, name, t); break;
            case Effect::Hide: if (t) setShown(w, name, false); break;
            case Effect::Show: if (t) setShown(w, name, true); break;
            case Effect::Disable: if (t) setEnabled(w, name, false); break;
            case Effect::Enable: if (t) setEnabled(w, name, true); break;
            }
        }
    }
}

}  // namespace gates
