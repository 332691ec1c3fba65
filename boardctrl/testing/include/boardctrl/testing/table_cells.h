#pragma once
// Merged table cells as documents hold them, for tests and the demo program.

namespace boardctrl {
class TTableMeta;
}

namespace boardctrl::testing {

// Marks the block from the master's cell to the end cell as merged, in the points and the cell
// records, the way documents hold merged blocks (the covered cells carry the master's Tag); no
// operation of the program merges cells. Then ShapeChanged.
void MergeCells(TTableMeta& table, int master, int end);

}  // namespace boardctrl::testing
