// vidava-record publishing to a real Mosquitto broker that the test starts on 127.0.0.1,
// stops and starts again, read back by Mosquitto's own subscriber.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <regex>
#include <thread>

#include "record/MqttPublisher.h"
#include "recording/RecordReader.h"
#include "sim/LineServer.h"
#include "sim/Options.h"
#include "tests/record/Broker.h"
#include "tests/record/RecordProgram.h"

using namespace vidava::recorder;

namespace vidava::testing {
namespace {

using namespace std::chrono_literals;
using Messages = std::map<std::string, std::string>;

// Each test gets its own temporary folder, a bus with two simulated stations served on a
// pseudo-terminal, and a broker object tied to that folder. The broker is constructed but not
// started, so a test can replace broker_ with another BrokerSetup, or start it later, before
// calling Start.
class MqttPublish : public ::testing::Test {
 protected:
  void SetUp() override {
    // An ASSERT in SetUp returns from SetUp at once, so without a usable folder no server or
    // broker is made and the test body is skipped.
    ASSERT_TRUE(dir_.isValid());
    // Station 2 works in degrees F and reads below zero; the model stands still, so the values
    // are known.
    sim::Populate(
        bus_, {sim::ParseStation("1:pv=25:sv=30"), sim::ParseStation("2:pv=-12.5:sv=30:unit=0")});
    server_ = std::make_unique<sim::LineServer>(bus_, sim::LineOptions{0, false});
    // StartRecording reads DevicePath from this server, so it has to exist and be started before
    // any recording begins.
    server_->Start();
    // StartRecording reads Port() even when the broker has not been started yet, as the
    // late-broker test does, so that test's recorder first meets a refused connection on that
    // port.
    broker_ = std::make_unique<Broker>(Folder());
  }

  std::string Folder() const { return dir_.path().toStdString(); }
  // The recorder polls addresses 1 and 2 every second into `out`. Everything in `mqtt` is appended
  // after --mqtt as given, so a caller can pass a URL followed by more options such as
  // --mqtt-password-file or --mqtt-ca. An empty list means the fixture broker's plain port with
  // prefix plant/bus1.
  pid_t StartRecording(std::vector<std::string> mqtt = {}, const std::string& out = "plant.txt") {
    if (mqtt.empty())
      mqtt = {"mqtt://127.0.0.1:" + std::to_string(broker_->Port()) + "/plant/bus1"};
    std::vector<std::string> args = {
        "--port", server_->DevicePath(), "--addresses", "1,2", "--interval", "1", "--out", out,
        "--mqtt"};
    args.insert(args.end(), mqtt.begin(), mqtt.end());
    // The program runs in the test folder, so relative names such as plant.txt, right.pw or ca.pem
    // resolve there, and the tests read the results from Folder().
    return StartRecordProgram(Folder(), args);
  }
  // Runs a shell command in the test's folder; true when it succeeded.
  bool Shell(const std::string& command) const {
    // The folder is single-quoted for the shell and the command's output is thrown away, so only
    // the exit status tells the caller whether it worked.
    return std::system(("cd '" + Folder() + "' && " + command + " >/dev/null 2>&1").c_str()) == 0;
  }
  // Records for a few seconds and finishes with SIGTERM.
  Finished RecordBriefly(const std::vector<std::string>& mqtt, const std::string& out,
                         std::chrono::seconds time = 3s) {
    // The sleep lets about three 1-second cycles pass before SIGTERM asks for an orderly finish;
    // WaitRecordProgram then collects the exit code and stderr.
    const pid_t recorder = StartRecording(mqtt, out);
    std::this_thread::sleep_for(time);
    kill(recorder, SIGTERM);
    return WaitRecordProgram(recorder, Folder());
  }
  // Waits until the retained messages hold topic = payload.
  bool RetainedBecomes(const std::string& topic, const std::string& payload,
                       std::chrono::seconds deadline = 20s) {
    // The loop uses the steady clock, so changes to the wall clock neither stretch nor cut the
    // deadline; at 200 ms a poll, the default 20 s allows about 100 polls.
    const auto end = std::chrono::steady_clock::now() + deadline;
    while (std::chrono::steady_clock::now() < end) {
      // Each poll fetches the whole retained subtree but checks only one topic, so other topics
      // may still hold old values when this returns true.
      const Messages retained = broker_->Retained("plant/bus1/#");
      if (retained.contains(topic) && retained.at(topic) == payload) return true;
      std::this_thread::sleep_for(200ms);
    }
    return false;
  }
  static int Count(const std::string& text, const std::string& part) {
    int count = 0;
    // The search restarts one byte past each match, so overlapping matches count: "aa" is found
    // twice in "aaa".
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
      ++count;
    return count;
  }

  // Members are destroyed in reverse order, so broker_ and server_ are torn down before the
  // temporary folder they work in is removed.
  QTemporaryDir dir_;
  sim::Bus bus_;
  std::unique_ptr<sim::LineServer> server_;
  std::unique_ptr<Broker> broker_;
};

TEST_F(MqttPublish, TopicsAndPayloadsSurviveABrokerRestartWithoutAGapInTheFile) {
  broker_->Start();
  const std::string live = Folder() + "/live.txt";
  // The subscriber is running before the recorder starts and writes every message it receives to
  // live.txt; non-retained cycle messages can only be checked there.
  const pid_t subscriber = broker_->Subscribe("plant/bus1/#", live);
  // The pause gives the subscription time to be in place before the first publish, so the early
  // cycles are not missed.
  std::this_thread::sleep_for(300ms);
  const pid_t recorder = StartRecording();
  // Station 2's pv is only the readiness signal. The exact map comparison below then requires all
  // nine retained topics and no others, so any stray retained topic fails the test.
  ASSERT_TRUE(RetainedBecomes("plant/bus1/2/pv", "-12.5"));
  EXPECT_EQ(broker_->Retained("plant/bus1/#"), (Messages{{"plant/bus1/status", "online"},
                                                         {"plant/bus1/1/state", "online"},
                                                         {"plant/bus1/1/unit", "\u00b0C"},
                                                         {"plant/bus1/1/pv", "25.0"},
                                                         {"plant/bus1/1/sv", "30.0"},
                                                         {"plant/bus1/2/state", "online"},
                                                         {"plant/bus1/2/unit", "\u00b0F"},
                                                         {"plant/bus1/2/pv", "-12.5"},
                                                         {"plant/bus1/2/sv", "30.0"}}));
  // With a 1 s interval, the extra 1.5 s lets at least two cycle messages reach live.txt, which
  // the count below requires.
  std::this_thread::sleep_for(1500ms);
  const std::string seen = ReadWholeFile(live);
  // Not retained, so only a subscriber at the time sees it.
  const std::regex cycle(
      "plant/bus1/cycle \\{\"time\": "
      "\"\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d[+-]\\d\\d:\\d\\d\", "
      "\"interval\": 1, \"stations\": \\{\"1\": \\{\"pv\": 25.0, \"sv\": 30.0, \"unit\": "
      "\"\u00b0C\"\\}, \"2\": \\{\"pv\": -12.5, \"sv\": 30.0, \"unit\": \"\u00b0F\"\\}\\}\\}\n");
  // The whole capture is printed on failure, so a format difference shows up directly.
  EXPECT_GE(
      std::distance(std::sregex_iterator(seen.begin(), seen.end(), cycle), std::sregex_iterator()),
      2)
      << seen;
  kill(subscriber, SIGTERM);

  // The broker goes away for a few seconds, in which station 1 warms up.
  broker_->Stop();
  // Station 1 gets the new value 31.2 while the broker is down. When that value shows up on the
  // restarted broker, publishing has resumed.
  bus_.Add(sim::ParseStation("1:pv=31.2:sv=30").config);
  std::this_thread::sleep_for(3s);
  broker_->Start();
  EXPECT_TRUE(RetainedBecomes("plant/bus1/1/pv", "31.2"));
  // Retained on a single topic gives a map whose operator[] returns an empty string for a missing
  // topic, so absence fails the comparison instead of throwing.
  EXPECT_EQ(broker_->Retained("plant/bus1/status")["plant/bus1/status"], "online");
  // The new broker kept nothing: the units are said again with the other retained values.
  EXPECT_EQ(broker_->Retained("plant/bus1/2/unit")["plant/bus1/2/unit"], "\u00b0F");

  // SIGTERM lets the recorder finish in order, and that finish is what publishes the offline
  // states checked below.
  ASSERT_EQ(kill(recorder, SIGTERM), 0);
  const Finished finished = WaitRecordProgram(recorder, Folder());
  EXPECT_EQ(finished.exitCode, 0) << finished.err;
  // Every station's own state too, so a consumer of one station's topics sees the end.
  const Messages retained = broker_->Retained("plant/bus1/#");
  // at() throws for a missing topic, so a state that was never published ends the test with an
  // error rather than a false match.
  for (const char* topic : {"plant/bus1/status", "plant/bus1/1/state", "plant/bus1/2/state"})
    EXPECT_EQ(retained.at(topic), "offline") << topic;
  // The outage spans several cycles, yet the failure and its hint must each appear exactly once:
  // the recorder reports an outage once, not once per cycle.
  EXPECT_EQ(Count(finished.err, "cannot publish"), 1) << finished.err;
  EXPECT_EQ(Count(finished.err, "publishing resumes when the broker is back"), 1) << finished.err;
  const size_t resumed = finished.err.find("vidava-record: publishing to mqtt://127.0.0.1:" +
                                           std::to_string(broker_->Port()) + " again\n");
  // If the resume line were missing, npos would pass this comparison trivially; the EXPECT_NE on
  // the next line is what catches that case.
  EXPECT_GT(resumed, finished.err.find("cannot publish")) << finished.err;
  EXPECT_NE(resumed, std::string::npos) << finished.err;
  // A single " again" line means exactly one reconnect was announced for the one outage.
  EXPECT_EQ(Count(finished.err, " again\n"), 1) << finished.err;

  // A line for every second of the recording, the outage included.
  RecordReader reader;
  ASSERT_TRUE(reader.Open(Folder() + "/plant.txt"));
  const std::string text = ReadWholeFile(Folder() + "/plant.txt");
  // The End line shows that SIGTERM closed the file in order even though the broker had been away.
  EXPECT_TRUE(text.ends_with("\r\nEnd\r\n"));
  std::vector<int> seconds;
  // Data lines carry 12-hour clock times. Taking the hour mod 12 maps each stamp into seconds of a
  // 12-hour span: 12:00:05 becomes 5, 1:00:00 becomes 3600.
  const std::regex stamp("(\\d+):(\\d\\d):(\\d\\d) [AP]M\r\n");
  for (auto it = std::sregex_iterator(text.begin(), text.end(), stamp);
       it != std::sregex_iterator(); ++it)
    seconds.push_back(std::stoi((*it)[1]) % 12 * 3600 + std::stoi((*it)[2]) * 60 +
                      std::stoi((*it)[3]));
  // One stamp per record confirms that the regex matched exactly the data lines and nothing from
  // the header.
  ASSERT_EQ(static_cast<int64_t>(seconds.size()), reader.RecordCount());
  ASSERT_GE(seconds.size(), 8u);
  for (size_t i = 1; i < seconds.size(); ++i)
    EXPECT_LE((seconds[i] - seconds[i - 1] + 43200) % 43200, 2) << "after line " << i;
  // At least as many lines as seconds spanned: a first stamp of 100 and a last of 110 need 10 or
  // more lines, so no stretch of the recording went missing.
  EXPECT_GE(static_cast<int>(seconds.size()), (seconds.back() - seconds.front() + 43200) % 43200);
}

TEST_F(MqttPublish, ABrokerStartedLaterIsFoundAndADeadRecorderLeavesItsLastWill) {
  // No broker is listening yet, so the recorder's first connection attempt is refused.
  const pid_t recorder = StartRecording();
  std::this_thread::sleep_for(2s);
  broker_->Start();
  EXPECT_TRUE(RetainedBecomes("plant/bus1/status", "online"));
  EXPECT_TRUE(RetainedBecomes("plant/bus1/1/pv", "25.0"));

  // SIGKILL gives the recorder no chance to publish anything at exit, so an offline status seen
  // afterwards was not sent by the recorder.
  ASSERT_EQ(kill(recorder, SIGKILL), 0);
  const Finished finished = WaitRecordProgram(recorder, Folder());
  EXPECT_TRUE(RetainedBecomes("plant/bus1/status", "offline", 5s));
  // About two seconds of failed attempts must still produce exactly one refusal line, naming the
  // port and the reason.
  EXPECT_EQ(Count(finished.err, "cannot publish to mqtt://127.0.0.1:" +
                                    std::to_string(broker_->Port()) + " (Connection refused)"),
            1)
      << finished.err;
  RecordReader reader;
  ASSERT_TRUE(reader.Open(Folder() + "/plant.txt"));
  // The file kept growing while no broker was reachable.
  EXPECT_GE(reader.RecordCount(), 3);
}

TEST_F(MqttPublish, ABrokerThatRefusesNeverHoldsUpTheFile) {
  // This broker is set up with anonymous off, and the recorder connects without a login, so the
  // broker refuses it.
  broker_ = std::make_unique<Broker>(Folder(), BrokerSetup{.anonymous = false});
  broker_->Start();
  const pid_t recorder = StartRecording();
  std::this_thread::sleep_for(4s);
  ASSERT_EQ(kill(recorder, SIGTERM), 0);
  const auto stopped = std::chrono::steady_clock::now();
  const Finished finished = WaitRecordProgram(recorder, Folder());
  // From SIGTERM to exit must take under 2 s: a broker that refuses must not slow the shutdown.
  EXPECT_LT(std::chrono::steady_clock::now() - stopped, 2s);
  EXPECT_EQ(finished.exitCode, 0) << finished.err;
  EXPECT_EQ(Count(finished.err, "cannot publish"), 1) << finished.err;
  EXPECT_NE(finished.err.find("not authorised"), std::string::npos) << finished.err;
  RecordReader reader;
  ASSERT_TRUE(reader.Open(Folder() + "/plant.txt"));
  EXPECT_GE(reader.RecordCount(), 3);
  EXPECT_TRUE(ReadWholeFile(Folder() + "/plant.txt").ends_with("\r\nEnd\r\n"));
}

TEST_F(MqttPublish, ALoginFromAPasswordFileWithAStableClientIdAndStaleStationsCleared) {
  // The password file is created in the test folder, because Shell changes into it first.
  ASSERT_TRUE(Shell("mosquitto_passwd -b -c broker.passwd rec right"));
  broker_ =
      std::make_unique<Broker>(Folder(), BrokerSetup{.passwordFile = Folder() + "/broker.passwd"});
  broker_->Start();
  // A station recorded before on this prefix, no longer among the addresses.
  const std::string pub = "mosquitto_pub -h 127.0.0.1 -p " + std::to_string(broker_->Port());
  // A station 7 the recorder does not poll is planted under the same prefix, so the test can check
  // that the recorder clears it.
  ASSERT_TRUE(Shell(pub + " -r -t plant/bus1/7/state -m online && " + pub +
                    " -r -t plant/bus1/7/pv -m 20.0 && " + pub + " -r -t plant/bus1/7/unit -m F"));
  // The three planted topics are confirmed as retained before recording, so their absence later is
  // the recorder's doing.
  ASSERT_EQ(broker_->Retained("plant/bus1/7/#").size(), 3u);
  ASSERT_TRUE(
      Shell("printf 'right\\n' > right.pw && printf 'wrong\\n' > wrong.pw && chmod 600 "
            "right.pw wrong.pw"));
  // The user name travels in the URL; the password comes only from the file given to
  // --mqtt-password-file.
  const std::string url = "mqtt://rec@127.0.0.1:" + std::to_string(broker_->Port()) + "/plant/bus1";

  const Finished good = RecordBriefly({url, "--mqtt-password-file", "right.pw"}, "good.txt");
  EXPECT_EQ(good.exitCode, 0) << good.err;
  EXPECT_EQ(Count(good.err, "cannot publish"), 0) << good.err;
  const Messages retained = broker_->Retained("plant/bus1/#");
  EXPECT_EQ(retained.at("plant/bus1/1/pv"), "25.0");
  // Station 7 is not among --addresses 1,2, so after a successful run its retained topics must all
  // be gone.
  EXPECT_FALSE(retained.contains("plant/bus1/7/state"));
  EXPECT_FALSE(retained.contains("plant/bus1/7/pv"));
  EXPECT_FALSE(retained.contains("plant/bus1/7/unit"));
  // The buffer starts zeroed and gethostname may fill at most size - 1 bytes, so the name stays
  // terminated even when it is truncated.
  char host[256] = {};
  gethostname(host, sizeof host - 1);
  // The broker log must show a client id built from the host name and the prefix, so it stays the
  // same from run to run on one host.
  EXPECT_NE(broker_->Log().find(std::string("as vidava-record-") + host + "-plant/bus1 "),
            std::string::npos)
      << broker_->Log();

  const Finished refused = RecordBriefly({url, "--mqtt-password-file", "wrong.pw"}, "bad.txt");
  EXPECT_EQ(refused.exitCode, 0) << refused.err;
  EXPECT_EQ(Count(refused.err, "cannot publish"), 1) << refused.err;
  EXPECT_EQ(Count(refused.err, "the broker refused the login"), 1) << refused.err;
  // A refused login gets its own reason and no "when the broker is back" hint.
  EXPECT_EQ(Count(refused.err, "when the broker is back"), 0) << refused.err;
  RecordReader reader;
  ASSERT_TRUE(reader.Open(Folder() + "/bad.txt"));
  // The wrong password does not stop the recording: at least two lines are in the file.
  EXPECT_GE(reader.RecordCount(), 2);
}

TEST_F(MqttPublish, TlsWithTheBrokersAuthorityAndNotWithAnother) {
  // A test authority, a broker certificate it signed for 127.0.0.1, and a stranger authority.
  const std::string key = "-newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes";
  ASSERT_TRUE(Shell("openssl req -x509 " + key +
                    " -keyout ca.key -out ca.pem -days 2 -subj /CN=vidava-test-ca && "
                    "openssl req -x509 " +
                    key +
                    " -keyout other.key -out other.pem -days 2 -subj /CN=other-ca && "
                    "openssl req " +
                    key +
                    " -keyout server.key -out server.csr -subj /CN=127.0.0.1 && "
                    "printf 'subjectAltName=IP:127.0.0.1\\n' > server.ext && "
                    "openssl x509 -req -in server.csr -CA ca.pem -CAkey ca.key -CAcreateserial "
                    "-out server.pem -days 2 -extfile server.ext"));
  broker_ = std::make_unique<Broker>(Folder(), BrokerSetup{.caFile = Folder() + "/ca.pem",
                                                           .certFile = Folder() + "/server.pem",
                                                           .keyFile = Folder() + "/server.key"});
  broker_->Start();
  // The mqtts scheme goes with the broker's separate TLS port, not the plain one.
  const std::string url = "mqtts://127.0.0.1:" + std::to_string(broker_->TlsPort()) + "/plant/bus1";

  // Verification against the wrong authority must fail with one "TLS failed" line while the run
  // still exits 0, and nothing may be retained.
  const Finished stranger = RecordBriefly({url, "--mqtt-ca", "other.pem"}, "stranger.txt");
  EXPECT_EQ(stranger.exitCode, 0) << stranger.err;
  EXPECT_EQ(Count(stranger.err, "TLS failed"), 1) << stranger.err;
  EXPECT_TRUE(broker_->Retained("plant/bus1/#").empty());

  // The same URL with the authority that signed the server certificate must publish with no error.
  const Finished trusted = RecordBriefly({url, "--mqtt-ca", "ca.pem"}, "trusted.txt");
  EXPECT_EQ(trusted.exitCode, 0) << trusted.err;
  EXPECT_EQ(Count(trusted.err, "cannot publish"), 0) << trusted.err;
  EXPECT_EQ(broker_->Retained("plant/bus1/#")["plant/bus1/2/pv"], "-12.5");
}

// What libmosquitto itself would refuse later is refused before the recording starts.
TEST(MqttSetup, PrefixesAndFilesTheClientCannotUseAreSaidAtStart) {
  // Only the prefix and the password file vary; SetupProblem returns an empty string when it finds
  // nothing wrong, and the reason text otherwise.
  const auto problem = [](const std::string& prefix, const std::string& passwordFile = "") {
    MqttTarget target{.host = "broker", .port = 1883, .prefix = prefix};
    return MqttPublisher::SetupProblem(target, MqttLogin{.passwordFile = passwordFile});
  };
  EXPECT_EQ(problem("plant/bus1"), "");
  EXPECT_EQ(problem("pl\xffnt"), "the --mqtt PREFIX is not valid UTF-8 text");
  EXPECT_EQ(problem("pl\xc0\x80nt"), "the --mqtt PREFIX is not valid UTF-8 text");
  // 70000 bytes is over the 65535-byte topic limit named in the message.
  EXPECT_EQ(problem(std::string(70000, 'p')),
            "the --mqtt PREFIX is too long: a topic has at most 65535 bytes");
  // For a file that cannot be read, the reason includes the system's error text.
  EXPECT_EQ(problem("plant", "/nonexistent/vidava.pw"),
            "--mqtt-password-file names /nonexistent/vidava.pw, which cannot be read: No such "
            "file or directory");
}

}  // namespace
}  // namespace vidava::testing
