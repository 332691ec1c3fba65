#include "boardctrl/testing/table_cells.h"

#include "boardctrl/model/table_meta.h"
#include "platform/assert.h"

namespace boardctrl::testing {

void MergeCells(TTableMeta& table, int master, int end) {
  const int R = table.LatticeRows();
  ZORV_ASSERT(table.IsCell(master) && table.IsCell(end), "MergeCells: no cells");
  for (int a = master / (R + 1); a <= end / (R + 1); ++a)
    for (int b = master % (R + 1); b <= end % (R + 1); ++b) {
      const int i = a * (R + 1) + b;
      const int includedNo = i == master ? -1 : master;
      zorv::TZorvPointF& point = *table.PaintPoints()->GetItems(i);
      TCellRec& cell = *table.CellContent()->GetCell(i);
      point.SetMerge(true);
      point.SetIncludedNo(includedNo);
      point.SetTag(end);
      cell.Merge = true;
      cell.IncludedNo = includedNo;
      cell.Tag = end;
    }
  table.ShapeChanged();
}

}  // namespace boardctrl::testing
