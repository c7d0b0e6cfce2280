#include "capture/CompaqPort.h"

#include "capture/SimulatedScanner.h"
#include "image/GIA.h"
#include "image/ImageFile.h"

#include <cstdlib>

CompaqPortOpening OpenCompaqPort(std::uint16_t base, const std::string& simulationImage, const PortLocations& where)
{
    CompaqPortOpening opening;
    if (!simulationImage.empty()) {
        opening.simulated = true;
        CGIA print;
        LoadImageFile(simulationImage, print);
        if (print.IsEmpty()) {
            opening.error = PortError::NoDevice;
            return opening;
        }
        SimulationOptions options;
        options.fingerDelay = kSimulatedFingerDelay;
        opening.port = std::make_unique<CSimulatedPort>(print, options);
        return opening;
    }
    opening.port = CPpdevPort::Open(base, &opening.error, where);
    return opening;
}

CompaqPortOpening OpenCompaqPort(std::uint16_t base)
{
    const char* image = std::getenv(kCompaqSimulationVariable);
    return OpenCompaqPort(base, image != nullptr ? image : "");
}
