// Faults switched on by name, and the pacing of the line at its baud rate.
#include "SimLine.h"

namespace vidava::sim::test {
namespace {

using Ms = std::chrono::milliseconds;

// Elapsed time since start, truncated to whole milliseconds.
Ms Since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration_cast<Ms>(std::chrono::steady_clock::now() - start);
}

// A read of two words from PV at the new-firmware station, the request most tests here repeat.
const std::string PvRequest = ReadRequest(NewStation, reg::PV, 2);

TEST_F(SimLine, SilentStationNeverAnswersOthersStillDo) {
  // Only the faulted station goes quiet. The old-firmware station still answers, and clearing the
  // fault brings replies back.
  bus_.SetFault(NewStation, Fault::Silent);
  EXPECT_EQ(client_->Exchange(PvRequest, NoReplyWait), "");
  EXPECT_TRUE(ParseReply(Read(OldStation, reg::PV, 2)).valid);
  bus_.ClearFaults(NewStation);
  EXPECT_TRUE(ParseReply(client_->Exchange(PvRequest)).valid);
}

TEST_F(SimLine, WrongLrcSpoilsOnlyTheChecksum) {
  const std::string good = client_->Exchange(PvRequest);
  bus_.SetFault(NewStation, Fault::WrongLrc);
  const std::string bad = client_->Exchange(PvRequest);
  EXPECT_FALSE(ParseReply(bad).valid);
  ASSERT_EQ(bad.size(), good.size());
  // The last four characters are the two LRC digits and CR LF; everything before them must match
  // the good reply.
  EXPECT_EQ(bad.substr(0, bad.size() - 4), good.substr(0, good.size() - 4));
}

TEST_F(SimLine, GarbageComesBeforeAnOtherwiseGoodReply) {
  bus_.SetFault(NewStation, Fault::Garbage);
  const std::string reply = client_->Exchange(PvRequest);
  const size_t colon = reply.find(':');
  ASSERT_NE(colon, std::string::npos);
  EXPECT_GT(colon, 0u);
  // The garbage comes before the colon, so the whole text fails the colon check while the part
  // from the colon on parses.
  EXPECT_FALSE(ParseReply(reply).hasColon);
  EXPECT_TRUE(ParseReply(reply.substr(colon)).valid);
}

TEST_F(SimLine, BurstDeliversTheReplyInTwoPiecesWithAPause) {
  bus_.SetFault(NewStation, Fault::Burst, 150);
  client_->Send(PvRequest);
  // With a 150 ms pause, a 75 ms read gets only the first piece, without its line feed; the rest
  // arrives later.
  const std::string first = client_->ReadLine(Ms(75));
  ASSERT_FALSE(first.empty());
  EXPECT_NE(first.back(), '\n');
  const std::string rest = client_->ReadLine();
  EXPECT_TRUE(ParseReply(first + rest).valid);
}

TEST_F(SimLine, SlowReplyStartsAfterItsDelay) {
  bus_.SetFault(NewStation, Fault::Slow, 200);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_TRUE(ParseReply(client_->Exchange(PvRequest)).valid);
  EXPECT_GE(Since(start), Ms(200));
}

TEST_F(SimLine, DropLosesEveryNthReply) {
  bus_.SetFault(NewStation, Fault::Drop, 2);
  std::string seen;
  // With 2, every second reply is lost: exchanges one and three are answered, two and four are
  // not.
  for (int i = 0; i < 4; ++i) seen += client_->Exchange(PvRequest, NoReplyWait).empty() ? '-' : 'R';
  EXPECT_EQ(seen, "R-R-");
}

TEST_F(SimLine, EditedKeepsTheParametersChangedBitClear) {
  bus_.SetFault(NewStation, Fault::Edited);
  // Read twice to show the bit stays clear from one read to the next, not only once.
  EXPECT_EQ(Word(NewStation, reg::Status) & bits::ParametersCurrent, 0);
  EXPECT_EQ(Word(NewStation, reg::Status) & bits::ParametersCurrent, 0);
  bus_.ClearFaults(NewStation);
  EXPECT_EQ(Word(NewStation, reg::Status) & bits::ParametersCurrent, bits::ParametersCurrent);
}

TEST(FaultNames, EveryFaultIsFoundByItsName) {
  for (const FaultInfo& f : FaultTable) {
    EXPECT_EQ(FaultByName(f.name), f.fault) << f.name;
    EXPECT_EQ(Info(f.fault).name, f.name);
  }
  // An unknown name yields an empty result.
  EXPECT_FALSE(FaultByName("nonsense"));
}

class Pacing : public SimLine, public ::testing::WithParamInterface<int> {};

// A 17-character request and a 19-character reply cost 36 character times on the wire.
TEST_P(Pacing, ExchangeTakesAtLeastItsWireTime) {
  Repace(GetParam());
  const auto start = std::chrono::steady_clock::now();
  const std::string reply = client_->Exchange(PvRequest);
  const Ms elapsed = Since(start);
  ASSERT_EQ(reply.size(), 19u);
  const Ms wire = std::chrono::duration_cast<Ms>(WireTime(17 + 19, GetParam()));
  // The upper bound, 250 ms above the wire time, keeps added delay from passing unseen.
  EXPECT_GE(elapsed, wire);
  EXPECT_LT(elapsed, wire + Ms(250));
}

INSTANTIATE_TEST_SUITE_P(Bauds, Pacing, ::testing::Values(2400, 9600),
                         [](const auto& info) { return std::to_string(info.param); });

}  // namespace
}  // namespace vidava::sim::test
