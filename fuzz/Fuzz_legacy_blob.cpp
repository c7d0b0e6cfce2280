// Reading a version 1.3 minutia blob never reads past it and gives angles within 0..360.
#include "extract/FeatureBlob.h"

#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    auto set = std::make_unique<MinutiaSet>();
    int form = -1;
    if (!ReadLegacyMinutiaBlob({data, size}, *set, form))
        return 0;
    if (set->count < 0 || set->count > kMaxMinutiae || (form != 0 && form != 1))
        __builtin_trap();
    for (int i = 0; form == 1 && i < set->count; ++i)
        if (set->angle[i] < 0 || set->angle[i] > 360)
            __builtin_trap();
    return 0;
}
