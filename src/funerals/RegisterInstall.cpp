// The arrangement register's part of the funerals install: the register
// built with the arrangements panel, its menu entry and welcome button, and
// its place on the larger screens.
#include <QtWidgets/QFrame>

#include "funerals/ArrangePanel.h"
#include "funerals/Register.h"
#include "shell/Shell.h"

namespace funerals {

void installRegister(Shell& w) {
    w.laterWith<ViewArrange, FunRegister>([&w] {
        ViewArrange* v = w.built<ViewArrange>();
        auto* r = new FunRegister(w, *v);
        w.provide(r);
        QObject::connect(v, &QObject::destroyed, [r] { delete r; });
    });
    for (const char* entry : {"ViewArrangements1", "GoFun"})
        w.wire(QString::fromLatin1(entry), [&w] { w.get<FunRegister>()->ViewArrangements1Click(); });
    w.layoutRows.places.push_back(layout::both("FunGrid", {4, 58, 976, 490}));
    w.layoutRows.places.push_back(layout::both("FunSaved", {4, 554}));
    w.layoutRows.places.push_back(layout::both("FunGridMore", {4, 572}));
}

}  // namespace funerals
