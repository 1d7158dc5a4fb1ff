#pragma once
// A grid's columns fit their texts in the room the grid has: each column at
// least as wide as the program made it and as its heading and cells need;
// the room left over is shared out so that the columns fill the grid. Where
// the room is short, the columns that cut their texts get what room there is.
// The fit follows every change of the grid's rows, texts and size, and a
// width the program sets is taken as that column's least width from then on.
class QTableView;

namespace layout {

// From now on (once per grid).
void keepColumnsFitting(QTableView* grid);

}  // namespace layout
