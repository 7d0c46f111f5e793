// USB adapters at full speed: the low-latency request at opening, and the latency timer that
// the settings dialog's tool tip shows from sysfs.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>

#include "serial/LowLatency.h"
#include "serial/SerialDevice.h"
#include "serial/UsbLatency.h"
#include "tests/serial/SerialTestSupport.h"

namespace vidava {
namespace {

// A driver as the seam sees it: its flags, and whether it refuses each call.
struct FakeDriver {
  // The flags the driver reports to a get and keeps from a set.
  int flags = 0;
  // The errno a get fails with; zero lets the get succeed.
  int getError = 0;
  int setError = 0;
  int gets = 0;
  int sets = 0;

  // Each callback counts its call. On a refusal it sets errno and returns -1 through the comma
  // expression; otherwise get copies flags out and set stores them. The lambdas capture this, so
  // the FakeDriver must outlive the calls.
  SerialInfoCalls Calls() {
    return {[this](int, serial_struct* info) {
              ++gets;
              if (getError != 0) return errno = getError, -1;
              info->flags = flags;
              return 0;
            },
            [this](int, const serial_struct* info) {
              ++sets;
              if (setError != 0) return errno = setError, -1;
              flags = info->flags;
              return 0;
            }};
  }
};

// granted is the expected result of the request, and sets is the expected number of set calls.
struct DriverCase {
  const char* name;
  FakeDriver driver;
  bool granted;
  int sets;
};

class LowLatencyRequest : public ::testing::TestWithParam<DriverCase> {};

// The last check shows the request keeps the driver's other flags. In TakesIt, ASYNC_SPD_HI is
// still present after the single set adds ASYNC_LOW_LATENCY.
TEST_P(LowLatencyRequest, SetsTheFlagWhereTheDriverTakesIt) {
  FakeDriver driver = GetParam().driver;
  EXPECT_EQ(RequestLowLatency(3, driver.Calls()), GetParam().granted);
  EXPECT_EQ(driver.sets, GetParam().sets);
  EXPECT_EQ((driver.flags & ASYNC_LOW_LATENCY) != 0, GetParam().granted);
  EXPECT_EQ(driver.flags & ASYNC_SPD_HI, GetParam().driver.flags & ASYNC_SPD_HI);
}

// HasItAlready is granted without any set. RefusesTheChange gets the flags but fails the set with
// EPERM. HasNoSerialSettings fails the get with ENOTTY, so no set is tried.
INSTANTIATE_TEST_SUITE_P(Drivers, LowLatencyRequest,
                         ::testing::Values(DriverCase{"TakesIt", {ASYNC_SPD_HI}, true, 1},
                                           DriverCase{"HasItAlready", {ASYNC_LOW_LATENCY}, true, 0},
                                           DriverCase{"RefusesTheChange", {0, 0, EPERM}, false, 1},
                                           DriverCase{
                                               "HasNoSerialSettings", {0, ENOTTY}, false, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// A pseudo-terminal has no serial settings: the request is made, refused, and the port opens.
TEST(LowLatencyAtOpening, APtyRefusesAndThePortStillOpens) {
  testing::PtyPair pty(41);
  int gets = 0, sets = 0, result = 0;
  const SerialInfoCalls system = SystemSerialInfoCalls();
  // This wraps the system calls to count them and keep the get's return value. A get of -1 with no
  // set shows the refusal stopped the request before any change, and the opening still went on.
  const SerialInfoCalls counted{[&](int fd, serial_struct* info) {
                                  ++gets;
                                  return result = system.get(fd, info);
                                },
                                [&](int fd, const serial_struct* info) {
                                  ++sets;
                                  return system.set(fd, info);
                                }};
  const std::unique_ptr<SerialDevice> device = MakeSerialDevice(counted);
  ASSERT_NO_THROW(device->Open(pty.device()));
  EXPECT_EQ(gets, 1);
  EXPECT_EQ(result, -1);
  EXPECT_EQ(sets, 0);
  EXPECT_NO_THROW(device->Configure(LineFormat{}));
  EXPECT_EQ(device->Write("x", 1), 1u);
  device->Close();
}

// Builds a sysfs-like tree under a temporary folder named by the pid: devices/<port>/latency_timer
// for three ports, and a file dev/ttyUSB0 with a by-id-adapter link to it. The first remove_all
// clears anything a crashed earlier run left behind.
class AdapterLatency : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ =
        std::filesystem::temp_directory_path() / ("vidava-usb-serial-" + std::to_string(getpid()));
    std::filesystem::remove_all(root_);
    Timer("ttyUSB0", "16\n");
    Timer("ttyUSB1", "1\n");
    Timer("ttyUSB2", "fast\n");
    std::filesystem::create_directories(root_ / "dev");
    std::ofstream(root_ / "dev" / "ttyUSB0").put('\n');
    std::filesystem::create_symlink(root_ / "dev" / "ttyUSB0", root_ / "dev" / "by-id-adapter");
  }
  void TearDown() override { std::filesystem::remove_all(root_); }

  void Timer(const std::string& port, const std::string& text) {
    std::filesystem::create_directories(root_ / "devices" / port);
    std::ofstream(root_ / "devices" / port / "latency_timer") << text;
  }
  std::string Devices() const { return (root_ / "devices").string(); }

  std::filesystem::path root_;
};

// The lookup goes by the device's base name, so the link resolves to ttyUSB0 and reads 16. A timer
// that is not a number gives nullopt, and so does a port with no entry.
TEST_F(AdapterLatency, ReadsTheTimerOfTheAdapterBehindTheDevice) {
  EXPECT_EQ(AdapterLatencyTimer("/dev/ttyUSB0", Devices()), 16);
  EXPECT_EQ(AdapterLatencyTimer("/dev/ttyUSB1", Devices()), 1);
  EXPECT_EQ(AdapterLatencyTimer((root_ / "dev" / "by-id-adapter").string(), Devices()), 16);
  EXPECT_EQ(AdapterLatencyTimer("/dev/ttyUSB2", Devices()), std::nullopt);
  EXPECT_EQ(AdapterLatencyTimer("/dev/ttyS0", Devices()), std::nullopt);
}

// Above 1 ms the note carries the tee command with the timer's path. At exactly 1 ms it gives only
// the value, and without a timer it is empty.
TEST_F(AdapterLatency, WarnsAboveOneMillisecondWithTheCommandThatLowersIt) {
  EXPECT_EQ(LatencyNote("/dev/ttyUSB0", Devices()),
            "latency timer 16 ms: each reply waits up to 16 ms; it was not lowered to 1 ms. To "
            "lower it:\necho 1 | sudo tee " +
                Devices() + "/ttyUSB0/latency_timer");
  EXPECT_EQ(LatencyNote("/dev/ttyUSB1", Devices()), "latency timer 1 ms");
  EXPECT_EQ(LatencyNote("/dev/ttyACM0", Devices()), "");
}

}  // namespace
}  // namespace vidava
