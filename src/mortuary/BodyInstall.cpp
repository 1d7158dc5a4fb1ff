// The body register's and the tag printer's part of the mortuary install:
// the panels built when first opened, the welcome button and menu entry, and
// their places on the larger screens.
#include "mortuary/BodyPanel.h"
#include "mortuary/TagPrint.h"
#include "shell/Shell.h"

namespace mortuary {

void installBodies(Shell& w) {
    w.later<BodyMan>([&w] { w.provide(new BodyMan(w)); });
    w.wire(QStringLiteral("BitBtn16"), [&w] { w.get<BodyMan>()->BitBtn16Click(); });
    w.layoutRows.fullPanels.push_back({QStringLiteral("bodyman"), false});
    w.layoutRows.largerFont << QStringLiteral("bodyman");
}

void installTags(Shell& w) {
    w.later<TagPrint>([&w] { w.provide(new TagPrint(w)); });
    w.wire(QStringLiteral("Print2"), [&w] { w.get<TagPrint>()->Print2Click(); });
    w.layoutRows.largerFont << QStringLiteral("tagprint");
}

}  // namespace mortuary
