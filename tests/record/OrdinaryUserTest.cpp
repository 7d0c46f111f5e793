// vidava-record run by an ordinary user, as the README's try-out runs it: the simulator keeps
// its side of the pseudo-terminal open between the runs.
#include <gtest/gtest.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QTemporaryDir>
#include <optional>
#include <string>
#include <vector>

#include "sim/LineServer.h"
#include "sim/Options.h"
#include "tests/record/RecordProgram.h"

namespace vidava::testing {
namespace {

constexpr const char* kSetpriv = "/usr/bin/setpriv";

// As root, the runs drop to the user nobody (root would pass the port's exclusive flag);
// otherwise they run as the test's own user. Empty when they cannot run as an ordinary user.
std::optional<std::vector<std::string>> OrdinaryUserPrefix(const std::vector<std::string>& paths) {
  if (geteuid() != 0) return std::vector<std::string>{};
  const passwd* nobody = getpwnam("nobody");
  if (nobody == nullptr || access(kSetpriv, X_OK) != 0) return std::nullopt;
  for (const std::string& path : paths) {
    if (chown(path.c_str(), nobody->pw_uid, nobody->pw_gid) != 0) return std::nullopt;
  }
  return std::vector<std::string>{kSetpriv, "--reuid=" + std::to_string(nobody->pw_uid),
                                  "--regid=" + std::to_string(nobody->pw_gid), "--clear-groups"};
}

TEST(OrdinaryUser, RecordsTwiceInARowOnOnePseudoTerminal) {
  sim::Bus bus;
  sim::Populate(bus, {sim::ParseStation("1")});
  sim::LineServer server(bus, sim::LineOptions{9600, true});
  server.Start();
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const std::string folder = dir.path().toStdString();
  const auto prefix = OrdinaryUserPrefix({folder, server.DevicePath()});
  if (!prefix) GTEST_SKIP() << "cannot run as the user nobody (no setpriv, or no such user)";
  struct stat folderStat {};
  ASSERT_EQ(stat(folder.c_str(), &folderStat), 0);
  const uid_t folderOwner = folderStat.st_uid;  // the ordinary user the runs are

  for (const std::string out : {"first.txt", "second.txt"}) {
    std::vector<std::string> args = *prefix;
    for (const std::string& arg :
         {RecordProgramPath(), std::string("--port"), server.DevicePath(),
          std::string("--addresses"), std::string("1"), std::string("--interval"), std::string("1"),
          std::string("--out"), out})
      args.push_back(arg);
    const pid_t pid = StartProcess(args, folder, "stdout.txt", "stderr.txt");
    const bool recorded = WaitForDataLines(folder + "/" + out, 1);
    kill(pid, SIGINT);
    const Finished finished = WaitRecordProgram(pid, folder);
    EXPECT_TRUE(recorded) << out << ": " << finished.err;
    EXPECT_EQ(finished.exitCode, 0) << out << ": " << finished.err;
    struct stat written {};
    EXPECT_EQ(stat((folder + "/" + out).c_str(), &written), 0);
    EXPECT_EQ(written.st_uid, folderOwner) << "not written by the ordinary user";
  }
}

}  // namespace
}  // namespace vidava::testing
