#pragma once

#include "image/GIA.h"
#include "image/ImageFile.h"
#include "match/EngineSettings.h"
#include "match/FingerSample.h"

#include "TestData.h"

#include <string>

// The real prints of the shared set the workflow tests enroll and search with; empty when the
// set is absent, and the tests skip.
inline std::filesystem::path WorkflowPrints() { return SharedDataSet("fvc2002-db1b"); }

// Extracts the print "<finger>_<impression>.tif" of the set as an image file's sample, with the
// engine settings given or the process-wide ones.
inline bool ExtractPrint(const std::string& name, CFingerSample& sample, const EngineSettings& engine = CurrentEngineSettings())
{
    CGIA image;
    LoadImageFile((WorkflowPrints() / name).string(), image);
    return !image.IsEmpty() && sample.Extract(image, kSourceFile, engine);
}
