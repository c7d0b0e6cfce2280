/*
 * Writes a feature set as a single line of JSON, piece by piece and without building it in memory,
 * with points as plain number arrays to keep it short.
 */
#include "FeatureJson.h"

void PrintFeatureJson(std::FILE* out, std::int32_t width, std::int32_t height, bool good, const MinutiaSet& m,
                      const SingularSet& s)
{
    std::fprintf(out, "{\"width\":%d,\"height\":%d,\"good\":%s,\"g\":%d,\"grid_size\":%d,\"grid\":[", width, height,
                 good ? "true" : "false", s.g, m.gridSize);
    for (int r = 0; r < m.gridSize; ++r) {
        // The comma goes before each element except the first, so none trails and an empty list
        // prints as [].
        std::fprintf(out, "%s[", r ? "," : "");
        for (int c = 0; c < m.gridSize; ++c)
            std::fprintf(out, "%s%d", c ? "," : "", m.grid[r][c]);
        std::fprintf(out, "]");
    }
    std::fprintf(out, "],\"minutiae\":[");
    // The order of the four numbers is fixed: x, y, angle, deviation. Readers depend on it, as the
    // arrays carry no names.
    for (int i = 0; i < m.count; ++i)
        std::fprintf(out, "%s[%d,%d,%d,%d]", i ? "," : "", m.x[i], m.y[i], m.angle[i], m.deviation[i]);
    std::fprintf(out, "],\"singular\":[");
    for (int i = 0; i < s.count; ++i)
        std::fprintf(out, "%s[%d,%d,%d,%d]", i ? "," : "", s.x[i], s.y[i], s.angle[i], s.type[i]);
    std::fprintf(out, "]}\n");
}
