#pragma once

#include "image/GIA.h"

#include <cstddef>
#include <cstdint>

// A 360 x 364 print of 4-pixel squares, dark and light: sharp everywhere, whatever the
// correction keeps of it.
inline CGIA CheckerboardPrint()
{
    CGIA print;
    print.SetSize(360, 364);
    const auto rows = print.GetRows();
    for (int y = 0; y < 364; ++y)
        for (int x = 0; x < 360; ++x)
            rows[std::size_t(y)][x] = std::uint8_t((x / 4 + y / 4) % 2 == 0 ? 40 : 220);
    return print;
}
