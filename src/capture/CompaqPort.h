#pragma once

#include "capture/ParallelPort.h"
#include "capture/PpdevPort.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

// Names an image file: the program then scans from a simulated scanner that shows this print
// once a finger is "placed", a second after its first programming.
inline constexpr const char* kCompaqSimulationVariable = "LORVANE_COMPAQ_SIMULATION";
inline constexpr std::chrono::milliseconds kSimulatedFingerDelay{1000};

struct CompaqPortOpening {
    std::unique_ptr<IParallelPort> port; // null when none could be opened
    PortError error = PortError::None;
    bool simulated = false;
};

// The port of the scanner at `base` (0x278, 0x378 or 0x3BC): the simulated scanner when
// `simulationImage` is not empty (an unreadable image gives no port), else the ppdev device.
CompaqPortOpening OpenCompaqPort(std::uint16_t base, const std::string& simulationImage,
                                 const PortLocations& where = {});
// As above with the simulation image taken from the environment variable.
CompaqPortOpening OpenCompaqPort(std::uint16_t base);
