// Which device each COM number names, and why one cannot be used.
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "serial/PortMap.h"
#include "serial/SerialDevice.h"
#include "serial/TSerialLink.h"
#include "tests/serial/SerialTestSupport.h"

namespace vidava::testing {
namespace {

TEST(PortMapTest, EnvironmentNamesTheDeviceOfAPort) {
  PtyPair pty(5);
  EXPECT_EQ(ComDevice(5), pty.device());
  EXPECT_EQ(ComDevice(0), "");
  const std::vector<std::string> present = PresentSerialDevices();
  EXPECT_EQ(ComDevice(40), present.size() >= 40 ? present[39] : "");
}

TEST(PortMapTest, DescriptionSaysWhyAPortCannotBeUsed) {
  PtyPair pty(5);
  EXPECT_EQ(DescribeComPort(5).problem, "");
  EXPECT_EQ(DescribeComPort(5).device, pty.device());

  TSerialLink holder;
  holder.SetComNumber(5);
  holder.SetOpen(true);
  EXPECT_EQ(DescribeComPort(5).problem, "in use");

  setenv("VIDAVA_COM6", "/dev/ttyNOSUCH6", 1);
  EXPECT_EQ(DescribeComPort(6).problem, "no device");
  setenv("VIDAVA_COM6", "/dev/null", 1);
  EXPECT_EQ(DescribeComPort(6).problem, "not a serial port");
  unsetenv("VIDAVA_COM6");
}

struct Permission {
  const char* name;
  const char* group;  // owns the device (its owner is root)
  mode_t mode;
  std::string problem;  // the tool tip's reason
  std::string error;    // what an opening says after "No permission to open DEVICE"
};

class PermissionHintTest : public ::testing::TestWithParam<Permission> {};

// The hint to join a group is given only where joining it would let an ordinary user in;
// elsewhere the opening says whose the device is.
TEST_P(PermissionHintTest, NamesOnlyAGroupThatGrantsAccess) {
  if (geteuid() != 0) GTEST_SKIP() << "only root may hand the device to another group";
  const Permission& row = GetParam();
  const group* owner = getgrnam(row.group);
  if (owner == nullptr) GTEST_SKIP() << "no group " << row.group << " here";
  PtyPair pty(5);
  ASSERT_EQ(chown(pty.device().c_str(), 0, owner->gr_gid), 0);
  ASSERT_EQ(chmod(pty.device().c_str(), row.mode), 0);
  const std::optional<std::string> said = AsNobody([] {
    std::string opening;
    try {
      TSerialLink link;
      link.SetComNumber(5);
      link.SetOpen(true);
    } catch (const SerialError& error) {
      opening = error.what();
    }
    return DescribeComPort(5).problem + "\n" + opening;
  });
  ASSERT_TRUE(said) << "could not become the user nobody";
  EXPECT_EQ(*said, row.problem + "\nNo permission to open " + pty.device() + row.error);
}

INSTANTIATE_TEST_SUITE_P(
    Devices, PermissionHintTest,
    ::testing::Values(
        Permission{"SerialGroup", "dialout", 0660, "no permission (join group dialout)",
                   " (join group dialout)"},
        Permission{"RootsGroup", "root", 0660, "no permission", " (owned by root, group root)"},
        Permission{"PseudoTerminal", "tty", 0620, "no permission", " (owned by root, group tty)"},
        Permission{"OwnerOnly", "dialout", 0600, "no permission",
                   " (owned by root, group dialout)"}),
    [](const auto& info) { return std::string(info.param.name); });

// On-board ports count by the type their driver publishes, so one the user may not open, or
// that another program holds, keeps its place and the COM numbers after it do not shift.
TEST(PortMapTest, OnBoardPortsCountByTheirPublishedUartType) {
  char dir[] = "/tmp/vidava-ttyclass-XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  const std::filesystem::path ttyClass(dir);
  for (const auto& [name, type] : {std::pair{"ttyS0", "4\n"}, {"ttyS1", "0\n"}}) {
    std::filesystem::create_directory(ttyClass / name);
    std::ofstream(ttyClass / name / "type") << type;
  }
  EXPECT_TRUE(HasRealUart("/dev/vidava-unopenable/ttyS0", dir));
  EXPECT_FALSE(HasRealUart("/dev/vidava-unopenable/ttyS1", dir));
  // Not published: a device that cannot be asked is not counted.
  EXPECT_FALSE(HasRealUart("/dev/vidava-unopenable/ttyS2", dir));
  std::filesystem::remove_all(ttyClass);
}

// Two adapters of one kind are told apart by their by-id names, which follow the adapter
// from socket to socket; other entries of the folder and dangling links are not listed.
TEST(PortMapTest, PortsNameTheirAdapterByIdWithoutOpeningIt) {
  PtyPair adapter(5);
  PtyPair other(6);
  char dir[] = "/tmp/vidava-byid-XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  const std::filesystem::path byId(dir);
  std::filesystem::create_symlink(adapter.device(), byId / "usb-Maker_Cable_B-if00-port0");
  std::filesystem::create_symlink(adapter.device(), byId / "usb-Maker_Cable_A-if00-port0");
  std::filesystem::create_symlink(other.device(), byId / "usb-Other-if00-port0");
  std::filesystem::create_symlink("/dev/vidava-gone", byId / "usb-Unplugged-if00-port0");

  TSerialLink holder;  // held by another program: locating does not need the device
  holder.SetComNumber(5);
  holder.SetOpen(true);
  const ComPortInfo located = LocateComPort(5, dir);
  EXPECT_EQ(located.device, adapter.device());
  EXPECT_EQ(located.problem, "");
  EXPECT_EQ(located.byIdNames,
            (std::vector<std::string>{(byId / "usb-Maker_Cable_A-if00-port0").string(),
                                      (byId / "usb-Maker_Cable_B-if00-port0").string()}));
  EXPECT_EQ(DescribeComPort(5, dir).problem, "in use");

  // A port named by its by-id link lists the other names only.
  setenv("VIDAVA_COM7", (byId / "usb-Other-if00-port0").c_str(), 1);
  EXPECT_TRUE(LocateComPort(7, dir).byIdNames.empty());
  setenv("VIDAVA_COM7", (byId / "usb-Unplugged-if00-port0").c_str(), 1);
  EXPECT_EQ(LocateComPort(7, dir).problem, "no device");
  unsetenv("VIDAVA_COM7");
  EXPECT_TRUE(LocateComPort(6, "/tmp/vidava-no-such-folder").byIdNames.empty());
  std::filesystem::remove_all(byId);
}

TEST(PortMapTest, ChooserOffersUsableAndBusyPortsOnly) {
  PtyPair free(31);
  PtyPair busy(32);
  setenv("VIDAVA_COM33", "/dev/ttyNOSUCH33", 1);
  TSerialLink holder;
  holder.SetComNumber(32);
  holder.SetOpen(true);

  const std::vector<int> offered = PortCandidates();
  const auto offers = [&](int n) {
    return std::find(offered.begin(), offered.end(), n) != offered.end();
  };
  EXPECT_TRUE(offers(31));
  EXPECT_TRUE(offers(32));
  EXPECT_FALSE(offers(33));
  EXPECT_TRUE(std::is_sorted(offered.begin(), offered.end()));
  unsetenv("VIDAVA_COM33");
}

}  // namespace
}  // namespace vidava::testing
