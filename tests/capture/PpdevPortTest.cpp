/*
 * Checks how a port address becomes an open port, without real hardware. A temporary folder
 * imitates the kernel's proc and dev trees, and PortLocations points the lookup there. The first
 * tests cover finding the device and the errors of a failed opening; the factory tests cover the
 * choice between a port simulated from an image file and a real device, made by an argument or by
 * an environment variable.
 */
#include "capture/CompaqPort.h"
#include "capture/CompaqScanner.h"
#include "capture/PpdevPort.h"

#include "TestData.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

namespace {

void WriteText(const std::filesystem::path& path, const std::string& text)
{
    // An ofstream does not create folders, so the parents must exist first.
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path) << text;
}

// The kernel's parport folders: parport0 at 0x378, parport1 at 0x278, and entries that are
// not ports.
PortLocations FakeKernel(const CTempDir& dir)
{
    PortLocations where{dir / "proc", dir / "dev"};
    // The kernel writes the addresses in decimal: 888 is 0x378 and 632 is 0x278. The second number
    // on the line plays no part in the lookup.
    WriteText(where.procRoot / "parport0" / "base-addr", "888\t1912\n");
    WriteText(where.procRoot / "parport1" / "base-addr", "632\t0\n");
    WriteText(where.procRoot / "parport2" / "base-addr", "garbage\n");
    WriteText(where.procRoot / "default" / "spintime", "500\n");
    std::filesystem::create_directories(where.devRoot);
    return where;
}

} // namespace

TEST(PpdevPort, DeviceIsFoundByItsBaseAddress)
{
    CTempDir dir;
    const PortLocations where = FakeKernel(dir);
    EXPECT_EQ(FindParportDevice(0x378, where), where.devRoot / "parport0");
    EXPECT_EQ(FindParportDevice(0x278, where), where.devRoot / "parport1");
    EXPECT_TRUE(FindParportDevice(0x3BC, where).empty());
    // A missing proc folder gives an empty path, the same answer as an unknown address.
    EXPECT_TRUE(FindParportDevice(0x378, PortLocations{dir / "missing", dir / "dev"}).empty());
}

TEST(PpdevPort, OpenFailuresAreReportedNotCrashed)
{
    CTempDir dir;
    const PortLocations where = FakeKernel(dir);
    struct Case {
        std::uint16_t base;
        PortError error;
    };
    // 0x3BC: no port; 0x278: port known, device file missing; 0x378: a file that is no ppdev
    // device (the claim is refused).
    WriteText(where.devRoot / "parport0", "not a device");
    for (const Case& c : {Case{0x3BC, PortError::NoDevice}, Case{0x278, PortError::NoDevice},
                          Case{0x378, PortError::Failed}}) {
        // Starts as None, so the comparison below also proves that Open set the error.
        PortError error = PortError::None;
        EXPECT_EQ(CPpdevPort::Open(c.base, &error, where), nullptr) << c.base;
        EXPECT_EQ(error, c.error) << c.base;
        EXPECT_FALSE(PortErrorText(error).empty());
    }
    // A folder in place of the device cannot be opened for writing.
    std::filesystem::remove(where.devRoot / "parport0");
    std::filesystem::create_directories(where.devRoot / "parport0");
    PortError error = PortError::None;
    EXPECT_EQ(CPpdevPort::Open(0x378, &error, where), nullptr);
    EXPECT_NE(error, PortError::None);
}

TEST(CompaqPortFactory, SimulationImageOrDevice)
{
    CTempDir dir;
    const PortLocations where = FakeKernel(dir);

    // An image that cannot be loaded still counts as a simulation: the opening fails and does not
    // fall back to the device at 0x378.
    CompaqPortOpening missing = OpenCompaqPort(0x378, (dir / "none.bmp").string(), where);
    EXPECT_TRUE(missing.simulated);
    EXPECT_EQ(missing.port, nullptr);
    EXPECT_EQ(missing.error, PortError::NoDevice);

    CompaqPortOpening simulated = OpenCompaqPort(0x378, TestDataPath("bmp/gray8.bmp").string(), where);
    ASSERT_NE(simulated.port, nullptr);
    EXPECT_TRUE(simulated.simulated);
    // The scanner takes over the port, so simulated.port is empty from here on.
    CCompaqScanner scanner(std::move(simulated.port));
    EXPECT_TRUE(scanner.Detect());

    CompaqPortOpening real = OpenCompaqPort(0x3BC, "", where);
    EXPECT_FALSE(real.simulated);
    EXPECT_EQ(real.port, nullptr);
    EXPECT_EQ(real.error, PortError::NoDevice);
    // A scanner without its port is simply not detected.
    EXPECT_FALSE(CCompaqScanner(std::move(real.port)).Detect());
}

TEST(CompaqPortFactory, EnvironmentVariableSelectsTheSimulation)
{
    ::setenv(kCompaqSimulationVariable, TestDataPath("bmp/gray8.bmp").c_str(), 1);
    // No image is passed here, so the variable decides. It is removed before the checks, so that
    // later tests in this process do not see it.
    CompaqPortOpening opening = OpenCompaqPort(0x278);
    ::unsetenv(kCompaqSimulationVariable);
    EXPECT_TRUE(opening.simulated);
    EXPECT_NE(opening.port, nullptr);
}
