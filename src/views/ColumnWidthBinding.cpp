#include "views/ColumnWidthBinding.h"

void ApplyColumnWidths(CDataGrid& grid, std::span<float> widths, bool fitText)
{
    for (std::size_t column = 0; column < widths.size(); ++column) {
        const int index = static_cast<int>(column);
        grid.SetColumnWidth(index, widths[column]);
        if (fitText && grid.GrowColumnToFit(index))
            widths[column] = grid.ColumnWidth(index);
    }
}

void KeepColumnWidths(CDataGrid& grid, std::span<float> widths)
{
    // The record outlives the window: the application writes it at the end of the run.
    QObject::connect(&grid, &CDataGrid::columnResized, &grid, [&grid, widths](int column) {
        if (column >= 0 && static_cast<std::size_t>(column) < widths.size())
            widths[static_cast<std::size_t>(column)] = grid.ColumnWidth(column);
    });
}
