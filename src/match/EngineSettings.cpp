#include "match/EngineSettings.h"

void MakeProcessWide(const EngineSettings& engine)
{
    SetAlgorithmParams(engine.params);
    SetSampleSettings(engine.sample);
}

EngineSettings CurrentEngineSettings()
{
    return EngineSettings{CurrentAlgorithmParams(), CurrentSampleSettings()};
}
