#include "SampleFiles.h"

#include "Commands.h"

#include "image/GIA.h"
#include "match/EngineSettings.h"
#include "match/FingerSample.h"

#include <cstdio>

bool ExtractFileSample(const std::string& file, CFingerSample& sample, const EngineSettings& engine, CGIA* image)
{
    CGIA loaded;
    CGIA& target = image != nullptr ? *image : loaded;
    if (!LoadImageOrExplain(file, target))
        return false;
    if (!sample.Extract(target, kSourceFile, engine)) {
        std::fprintf(stderr, "%s: the ratios of the settings leave no image to extract from\n", file.c_str());
        return false;
    }
    return true;
}
