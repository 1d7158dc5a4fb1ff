// How panels take the room the screen gives them, and how grids' columns
// take the room their grid has.
#include <gtest/gtest.h>

#include <QtCore/QRandomGenerator>
#include <QtWidgets/QFrame>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTableWidget>
#include <memory>

#include "shell/GridColumns.h"
#include "shell/Stretch.h"

namespace {

using layout::stretch::Axis;

TEST(Stretch, AnAxisGivesRoomToGridsThenFieldsThenEmptySpaceAndTakesItBackWhereNothingFixedStands) {
    struct Case {
        const char* what;
        double base, room;
        std::vector<Axis::Span> spans;
        std::vector<std::pair<double, double>> where;   // base point, where it lies now
    };
    const double grown = 1 + 160.0 / 60;   // the empty room's slope once the field has three times its width
    const double gap = 1 + 20.0 / 42;      // and once the field and the caption over it have
    const Case cases[] = {
        {"a grid takes all the room; the button beside it keeps its place", 100, 200,
         {{0, 20, false, false}, {30, 100, true, false}}, {{20, 20}, {30, 30}, {100, 200}, {150, 250}}},
        {"a grid under a row of buttons grows only where no button stands", 100, 150,
         {{0, 40, false, false}, {0, 100, true, false}}, {{40, 40}, {100, 150}}},
        {"a field grows to three times its width, the empty room takes the rest", 100, 300,
         {{10, 30, false, true}, {40, 60, false, false}},
         {{10, 10 * grown}, {30, 10 * grown + 60}, {40, 20 * grown + 60}, {60, 20 * grown + 80}, {100, 300}}},
        {"a field under another row's caption still widens, spreading the caption", 100, 200,
         {{0, 18, false, false}, {20, 60, false, true}, {40, 55, false, false}},
         {{18, 18}, {20, 18 + 2 * gap}, {40, 18 + 2 * gap + 60}, {60, 18 + 2 * gap + 120}, {100, 200}}},
        {"with no controls at all the room is spread evenly", 100, 300, {}, {{50, 150}, {100, 300}}},
        {"room taken back from the grid and the gap, not the button", 100, 80,
         {{0, 30, false, false}, {40, 100, true, false}}, {{30, 30}, {40, 30 + 10 * 50.0 / 70}, {100, 80}}},
        {"never more is taken than leaves a fifth of the free room", 100, 10, {{0, 90, false, false}}, {{90, 90}, {100, 92}}},
        {"the same room changes nothing", 100, 100, {{0, 50, true, false}}, {{25, 25}, {100, 100}}},
    };
    for (const Case& c : cases) {
        const Axis f(c.base, c.room, c.spans);
        for (const auto& [at, now] : c.where) EXPECT_NEAR(f(at), now, 1e-6) << c.what << ", at " << at;
    }
}

// Random panels of labels, buttons, fields, grids and groups holding such:
// what did not overlap at the base does not overlap for any room, and what
// lay inside the base room lies inside a larger room; laying out for one
// room again gives the same places.
TEST(Stretch, NothingOverlapsOrLeavesItsHolderWhateverTheRoom) {
    const QSize base(400, 300);
    for (quint32 seed = 1; seed <= 150; ++seed) {
        SCOPED_TRACE(seed);
        QRandomGenerator rnd(seed);
        QFrame holder;
        holder.resize(base);
        std::vector<QWidget*> groups;
        // Places a control at random where it overlaps none of its siblings.
        auto put = [&](QWidget* parent, QWidget* w, QSize room) {
            for (int tries = 0; tries < 50; ++tries) {
                const int wd = std::min(room.width(), 20 + int(rnd.bounded(room.width() / 2 + 1)));
                const int ht = std::min(room.height(), 15 + int(rnd.bounded(room.height() / 3 + 1)));
                const QRect r(int(rnd.bounded(std::max(1, room.width() - wd))), int(rnd.bounded(std::max(1, room.height() - ht))), wd, ht);
                bool free = true;
                for (QObject* o : parent->children())
                    if (auto* s = qobject_cast<QWidget*>(o); s && s != w && s->geometry().intersects(r)) free = false;
                if (free) {
                    w->setGeometry(r);
                    return true;
                }
            }
            delete w;
            return false;
        };
        for (int i = 0; i < 12; ++i) {
            QWidget* w = nullptr;
            switch (rnd.bounded(5)) {
            case 0: w = new QLabel(QStringLiteral("Caption"), &holder); break;
            case 1: w = new QPushButton(QStringLiteral("Save"), &holder); break;
            case 2: w = new QLineEdit(&holder); break;
            case 3: w = new QTableWidget(3, 2, &holder); break;
            default: w = new QFrame(&holder);
            }
            if (put(&holder, w, base))
                if (auto* g = qobject_cast<QFrame*>(w); g && !qobject_cast<QLabel*>(w) && !qobject_cast<QTableWidget*>(w)) {
                    groups.push_back(g);
                    for (int k = 0; k < 3; ++k) {
                        QWidget* inner = k == 0 ? static_cast<QWidget*>(new QLineEdit(g)) : new QPushButton(QStringLiteral("OK"), g);
                        put(g, inner, g->size());
                    }
                }
        }
        layout::stretch::keepBase(&holder, base);
        auto check = [&](QWidget* h, bool inside) {
            std::vector<QWidget*> kids;
            for (QObject* o : h->children())
                if (auto* w = qobject_cast<QWidget*>(o); w && !w->isWindow()) kids.push_back(w);
            for (size_t i = 0; i < kids.size(); ++i) {
                if (inside) { EXPECT_TRUE(h->rect().contains(kids[i]->geometry())) << "room " << h->width() << " x " << h->height(); }
                for (size_t j = i + 1; j < kids.size(); ++j) EXPECT_FALSE(kids[i]->geometry().intersects(kids[j]->geometry()));
            }
        };
        std::vector<QRect> first;
        for (const QSize room : {QSize(900, 700), QSize(600, 250), QSize(360, 280), QSize(400, 300), QSize(900, 700)}) {
            holder.resize(room);
            layout::stretch::fit(&holder);
            const bool larger = room.width() >= base.width() && room.height() >= base.height();
            check(&holder, larger);
            for (QWidget* g : groups) check(g, larger);
            std::vector<QRect> places;
            for (QWidget* w : holder.findChildren<QWidget*>()) places.push_back(w->geometry());
            if (first.empty()) first = places;
            else if (room == QSize(900, 700)) { EXPECT_EQ(places, first); }
        }
    }
}

int hint(QTableWidget& t, int col) { return static_cast<QAbstractItemView&>(t).sizeHintForColumn(col); }

int shownWidth(QTableWidget& t) {
    int sum = 0;
    for (int c = 0; c < t.columnCount(); ++c)
        if (!t.isColumnHidden(c)) sum += t.columnWidth(c);
    return sum;
}

TEST(GridColumns, ColumnsFitTheirTextsAndShareWhatRoomIsLeft) {
    QTableWidget t(3, 4);
    t.setHorizontalHeaderLabels({QStringLiteral("Name"), QStringLiteral("Nr"), QStringLiteral("Hidden"), QStringLiteral("Town")});
    for (int c = 0; c < 4; ++c) t.setColumnWidth(c, 40);
    t.setColumnHidden(2, true);
    t.setItem(0, 0, new QTableWidgetItem(QStringLiteral("Mahogany Casket With Brass Handles")));
    t.setItem(0, 1, new QTableWidgetItem(QStringLiteral("7")));
    t.setItem(1, 3, new QTableWidgetItem(QStringLiteral("Borelo")));
    layout::keepColumnsFitting(&t);
    t.resize(700, 200);
    t.show();
    t.grab();
    // Room enough: every text whole, no column below what the program set, the grid filled.
    for (int c : {0, 1, 3}) {
        EXPECT_GE(t.columnWidth(c), hint(t, c)) << c;
        EXPECT_GE(t.columnWidth(c), 40) << c;
    }
    EXPECT_TRUE(t.isColumnHidden(2));
    EXPECT_EQ(shownWidth(t), t.viewport()->width());

    // A width the program sets is the column's least width from then on.
    t.setColumnWidth(1, 300);
    t.grab();
    EXPECT_GE(t.columnWidth(1), 300);
    EXPECT_EQ(shownWidth(t), t.viewport()->width());

    // Room short: the column that cuts its text takes the room the others leave.
    t.setColumnWidth(1, 40);
    t.setColumnWidth(3, 80);
    t.resize(260, 200);
    t.grab();
    EXPECT_EQ(t.columnWidth(1), 40);
    EXPECT_EQ(t.columnWidth(3), 80);
    EXPECT_GT(t.columnWidth(0), 40);
    EXPECT_LE(shownWidth(t), t.viewport()->width());
    EXPECT_GE(shownWidth(t), t.viewport()->width() - 2);

    // A new longer text widens its column at the next painting.
    t.resize(700, 200);
    t.setItem(2, 3, new QTableWidgetItem(QStringLiteral("Castry, on the far side of the river")));
    t.grab();
    EXPECT_GE(t.columnWidth(3), hint(t, 3));
}

}  // namespace
