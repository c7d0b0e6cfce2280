#pragma once

#include "views/DataGrid.h"

#include <span>

// A grid's remembered widths: the first widths.size() columns take their widths from the
// record, and an operator's resize of one of them is written back into it. Other columns keep
// the grid's default and are not remembered. With `fitText`, a remembered column whose text
// does not fit grows to fit, and the record keeps the wider width.
void ApplyColumnWidths(CDataGrid& grid, std::span<float> widths, bool fitText);
void KeepColumnWidths(CDataGrid& grid, std::span<float> widths);
