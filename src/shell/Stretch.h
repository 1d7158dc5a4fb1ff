#pragma once
// Lays a holder's controls out for the room it has now, from the places the
// layout gave them for the room it was laid out for (its base). Grids, memos,
// tab controls, fields and the holders of such take the room that is gained
// or lost; captions, buttons and the rest keep their size and move with what
// they stand beside; where nothing can grow the empty space between controls
// does. Nothing that did not overlap at the base overlaps after it, and what
// lay inside the base room lies inside the new room whenever that is larger.
#include <QtCore/QSize>
#include <vector>

class QWidget;

namespace layout::stretch {

// Notes the places of the controls under `holder` and the room they were laid out for.
void keepBase(QWidget* holder, QSize room);
// Lays the controls under `holder` out for its present size; nothing when it has no base.
void fit(QWidget* holder);

// One axis of a layout: where a point of the base lies in the new room.
class Axis {
public:
    struct Span {
        double from, to;
        bool grows;    // a grid, memo or holder of such: takes any amount of room
        bool widens;   // a field: takes some room
        // A hidden caption or message: where room is gained it takes no part
        // in sharing it out (a control keeps apart from it all the same).
        bool hiddenText = false;
    };
    // Base length, new length, and the spans the controls take along the axis.
    Axis(double base, double room, const std::vector<Span>& spans);
    double operator()(double x) const;

private:
    std::vector<double> from_, to_;
};

}  // namespace layout::stretch
