#include "match/EngineSettings.h"

EngineSettings CurrentEngineSettings()
{
    return EngineSettings{CurrentAlgorithmParams(), CurrentSampleSettings()};
}
