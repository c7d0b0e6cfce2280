#pragma once

#include <QString>

#include <array>
#include <cstdint>

// The column widths of the two grids, in the grid control's own width values. The grids set
// them when they are created and copy a column's width back after the operator resizes it.
// The member initialisers are the defaults.

inline constexpr const char* kEventColumnsFileName = "eva";
inline constexpr const char* kManagerColumnsFileName = "mva";

// The event viewer's grid.
struct EventColumns {
    std::array<float, 6> widths{100, 100, 100, 50, 50, 400};
    std::array<std::int32_t, 2> storedValues{800, 400}; // kept in the file, used by nothing

    bool operator==(const EventColumns&) const = default;
};

// The database manager's two grids.
struct ManagerColumns {
    std::array<float, 2> fingerprintWidths{50, 350};
    std::array<float, 4> personWidths{50, 50, 50, 300};
    std::array<std::int32_t, 4> storedValues{400, 400, 400, 400}; // kept in the file, used by nothing

    bool operator==(const ManagerColumns&) const = default;
};

// Loading gives the defaults for a missing, short or foreign file, and is true only when the
// file gave the widths. Saving replaces the file
// (the old one stays on any failure); it is false when the file cannot be created or a write fails, and when not even
// the magic text could be written the record is reset to its defaults as well.
// Without a path the file of the program folder is used.

bool LoadEventColumns(EventColumns& columns);
bool LoadEventColumns(EventColumns& columns, const QString& path);
bool SaveEventColumns(EventColumns& columns);
bool SaveEventColumns(EventColumns& columns, const QString& path);

bool LoadManagerColumns(ManagerColumns& columns);
bool LoadManagerColumns(ManagerColumns& columns, const QString& path);
bool SaveManagerColumns(ManagerColumns& columns);
bool SaveManagerColumns(ManagerColumns& columns, const QString& path);
