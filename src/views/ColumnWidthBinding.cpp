#include "views/ColumnWidthBinding.h"

void ApplyColumnWidths(CDataGrid& grid, std::span<const float> widths)
{
    for (std::size_t column = 0; column < widths.size(); ++column)
        grid.SetColumnWidth(static_cast<int>(column), widths[column]);
}

void KeepColumnWidths(CDataGrid& grid, std::span<float> widths)
{
    // The record outlives the window: the application writes it at the end of the run.
    QObject::connect(&grid, &CDataGrid::columnResized, &grid, [&grid, widths](int column) {
        if (column >= 0 && static_cast<std::size_t>(column) < widths.size())
            widths[static_cast<std::size_t>(column)] = grid.ColumnWidth(column);
    });
}
