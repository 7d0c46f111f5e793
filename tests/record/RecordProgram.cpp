/*
 * Runs a program in a forked child that works in a given folder with its stdout and stderr sent to
 * files there, then polls for its exit, kills it after a timeout, and reads back what it wrote.
 * StartRecordProgram names the files stdout.txt and stderr.txt, and WaitRecordProgram reads those
 * same names from the folder, so its pid must come from StartRecordProgram. WaitForText and
 * WaitForDataLines re-read a file on each poll of WaitUntil until it holds what they wait for.
 */
#include "tests/record/RecordProgram.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

namespace vidava::testing {

pid_t StartProcess(std::vector<std::string> args, const std::string& folder, const std::string& out,
                   const std::string& err) {
  const pid_t pid = fork();
  // The parent gets the child's pid here, or -1 when fork fails; only the child goes on.
  if (pid != 0) return pid;
  if (chdir(folder.c_str()) != 0) _exit(126);
  const int outFd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  // When both names match, stderr shares the stdout descriptor, so both streams write through one
  // file offset instead of overwriting each other.
  const int errFd = err == out ? outFd : open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  dup2(outFd, STDOUT_FILENO);
  dup2(errFd, STDERR_FILENO);
  std::vector<char*> argv;
  // args is taken by value so the child holds writable strings for execv; argv[0] must be a path,
  // because execv does not search PATH.
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  execv(argv[0], argv.data());
  _exit(127);
}

std::string RecordProgramPath() {
  return VIDAVA_RECORD_PROGRAM;
}

pid_t StartRecordProgram(const std::string& folder, const std::vector<std::string>& args) {
  std::vector<std::string> all{RecordProgramPath()};
  all.insert(all.end(), args.begin(), args.end());
  return StartProcess(all, folder, "stdout.txt", "stderr.txt");
}

Finished WaitRecordProgram(pid_t pid, const std::string& folder, int timeoutMs) {
  Finished finished;
  int status = 0;
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  // WNOHANG makes waitpid return 0 while the child still runs; the deadline is checked every 10
  // ms.
  while (waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > end) {
      // After SIGKILL the blocking waitpid reaps the child; its status then shows a signal, so
      // exitCode keeps its -1.
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  if (WIFEXITED(status)) finished.exitCode = WEXITSTATUS(status);
  finished.out = ReadWholeFile(folder + "/stdout.txt");
  finished.err = ReadWholeFile(folder + "/stderr.txt");
  return finished;
}

Finished RunRecordProgram(const std::string& folder, const std::vector<std::string>& args) {
  return WaitRecordProgram(StartRecordProgram(folder, args), folder);
}

namespace {

bool WaitUntil(const std::function<bool()>& done, int timeoutMs) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

}  // namespace

bool WaitForText(const std::string& path, const std::string& text, int timeoutMs) {
  return WaitUntil([&] { return ReadWholeFile(path).find(text) != std::string::npos; }, timeoutMs);
}

int DataLines(const std::string& path) {
  const std::string text = ReadWholeFile(path);
  // Newlines minus one for the header: a header and three lines give 4 - 1 = 3. A line still
  // missing its newline is not counted, and an empty or missing file gives 0.
  return std::max(0, static_cast<int>(std::count(text.begin(), text.end(), '\n')) - 1);
}

bool WaitForDataLines(const std::string& path, int lines, int timeoutMs) {
  return WaitUntil([&] { return DataLines(path) >= lines; }, timeoutMs);
}

std::string ReadWholeFile(const std::string& path) {
  // Binary mode keeps the record files' \r\n as written; a file that cannot be opened reads as an
  // empty string.
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

}  // namespace vidava::testing
