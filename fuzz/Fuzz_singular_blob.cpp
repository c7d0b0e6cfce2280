// Reading a singular-point blob never reads past it and gives a count within the arrays.
#include "extract/FeatureBlob.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    SingularSet set;
    ReadSingularBlob({data, size}, set);
    if (set.count < 0 || set.count > kMaxSingularPoints)
        __builtin_trap();
    const Blob again = WriteSingularBlob(set);
    SingularSet back;
    if (!ReadSingularBlob(again, back) || back.count != set.count)
        __builtin_trap();
    return 0;
}
