// The order of requests: identification, PV/SV, auxiliary, status, parameters; sweeps over
// several slots; joining at the next rescan.
#include <QTimer>

#include "tests/monitor/MonitorFixture.h"

namespace vidava::testing {
namespace {

using Requests = std::vector<std::string>;

struct FirmwareCase {
  const char* name;
  int firmware;
  const char* auxiliary;  // phase 2 register
};

class FirstCycleTest : public MonitorFixture, public ::testing::WithParamInterface<FirmwareCase> {};

TEST_P(FirstCycleTest, IdentifiesReadsParametersThenPollsOnly) {
  const FirmwareCase& c = GetParam();
  bus->AddStation(1, c.firmware);
  Connect(1, 1);
  EXPECT_TRUE(window->Timer1->isActive());
  const std::string aux = std::string("01:") + c.auxiliary + "/1";
  const Requests expected{"01:471A/2", "01:4710/1", "01:4700/2", aux,         "01:471C/3",
                          "01:4702/3", "01:4705/3", "01:4708/3", "01:470B/3", "01:470E/2",
                          "01:4710/3", "01:4713/2", "01:4715/2", "01:4700/2", aux,
                          "01:471C/3", "01:4700/2", aux,         "01:471C/3"};
  EXPECT_EQ(bus->Run(int(expected.size())), expected);
  // Connect's own request is not counted; the one now in flight is.
  EXPECT_EQ(engine().RequestCount(1), int(expected.size()));
}

INSTANTIATE_TEST_SUITE_P(Firmware, FirstCycleTest,
                         ::testing::Values(FirmwareCase{"New", 0x120, "4729"},
                                           FirmwareCase{"Old", 0x11F, "4712"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MonitorFixture, SecondConnectJoinsAtTheNextRescanAndSweepsInSlotOrder) {
  bus->AddStation(1, 0x120);
  bus->AddStation(7, 0x120);
  Connect(1, 1);
  bus->Run(3);  // identification of slot 1 and its first PV/SV
  Connect(3, 7);
  EXPECT_EQ(engine().Active(3), false);
  // The current cycle ends on slot 1; the rescan then sweeps slots 1 and 3 phase by phase,
  // and the parameters of the selected slot 1 follow.
  const Requests expected{"01:4729/1", "01:471C/3", "01:471A/2", "07:471A/2", "01:4710/1",
                          "07:4710/1", "01:4700/2", "07:4700/2", "01:4729/1", "07:4729/1",
                          "01:471C/3", "07:471C/3", "01:4702/3"};
  EXPECT_EQ(bus->Run(int(expected.size())), expected);
}

TEST_F(MonitorFixture, AddressChangeOfAnotherSlotRescansWithoutReload) {
  bus->AddStation(1, 0x120);
  bus->AddStation(2, 0x120);
  bus->AddStation(5, 0x120);
  Connect(1, 1);
  Connect(2, 2);
  bus->Run(5 + 10 + 8);  // slot 1 alone, the rescan of both slots, the parameters
  window->ComAddr[2]->setValue(5);
  // The address in use changes only at the next cycle start, which identifies again.
  const Requests expected{"01:4700/2", "02:4700/2", "01:4729/1", "02:4729/1",
                          "01:471C/3", "02:471C/3", "01:471A/2", "05:471A/2"};
  EXPECT_EQ(bus->Run(int(expected.size())), expected);
  for (const std::string& asked : bus->Run(12))
    EXPECT_EQ(asked.find(":4702/3"), std::string::npos) << asked;  // no parameter pass
}

TEST_F(MonitorFixture, SlotShowsValuesLampsAndDividedOutput) {
  bus->AddStation(1, 0x110);
  bus->registers[1][reg::InputType] = 1;  // K-Type2: one decimal
  bus->registers[1][reg::StatusLamps] = 0x00A8;
  bus->registers[1][reg::OutputLevel] = 80;
  bus->registers[1][reg::CtrlPeriod] = 2;
  Connect(1, 1);
  bus->Run(5);
  EXPECT_EQ(PV(1), "   25.3");
  EXPECT_EQ(SV(1), "   30.0");
  EXPECT_EQ(engine().PV(1), 253);
  EXPECT_EQ(window->OutQty[1]->value(), 40);
  EXPECT_EQ(window->AT[1]->BrushColor(), colors::Lime);
  EXPECT_EQ(window->OUT[1]->BrushColor(), colors::Grey);
  EXPECT_EQ(window->ALM1[1]->BrushColor(), colors::Red);
  EXPECT_EQ(window->CDEG[1]->BrushColor(), colors::Yellow);
  EXPECT_EQ(window->RunLED[1]->BrushColor(), colors::Lime);
}

TEST_F(MonitorFixture, OutputDivisorZeroShowsUndividedValueAndKeepsPolling) {
  bus->AddStation(1, 0x110);
  bus->registers[1][reg::CtrlPeriod] = 0;
  bus->registers[1][reg::OutputLevel] = 300;
  Connect(1, 1);
  EXPECT_EQ(bus->Run(20).size(), 20u);
  EXPECT_EQ(window->OutQty[1]->value(), 100);  // shown at the nearer end of the gauge
}

TEST_F(MonitorFixture, InputTypeChangeShowsDecimalAfterRescan) {
  bus->AddStation(1, 0x120);
  bus->registers[1][reg::PV] = 0x00FD;
  Connect(1, 1);
  bus->Run(3);
  EXPECT_EQ(PV(1), "      25");
  bus->registers[1][reg::InputType] = 1;
  window->ComAddr1Change(1);  // asks for a rescan
  bus->Run(2 + 3);            // rest of the cycle, identification and PV/SV
  EXPECT_EQ(PV(1), "   25.3");
}

}  // namespace
}  // namespace vidava::testing
