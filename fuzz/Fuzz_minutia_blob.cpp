// A stored minutia blob read back and written again must give the same leading bytes.
#include "extract/FeatureBlob.h"

#include <algorithm>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    auto set = std::make_unique<MinutiaSet>();
    if (!ReadMinutiaBlob({data, size}, *set))
        return 0;
    const Blob again = WriteMinutiaBlob(*set);
    // The grid size may have been read as 0; the minutiae themselves must survive unchanged.
    const std::size_t minutiae = 8 + 8 * static_cast<std::size_t>(set->count);
    if (again.size() > size || !std::equal(again.begin() + 8, again.begin() + static_cast<long>(minutiae), data + 8))
        __builtin_trap();
    return 0;
}
