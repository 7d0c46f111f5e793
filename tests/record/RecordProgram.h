#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

// Runs the vidava-record program built beside the tests.
namespace vidava::testing {

struct Finished {
  int exitCode = -1;  // -1 when it did not exit normally
  std::string out;
  std::string err;
};

// Starts the program at args[0] in folder, its stdout and stderr going to the files out and err
// there (one file when they are the same).
pid_t StartProcess(std::vector<std::string> args, const std::string& folder, const std::string& out,
                   const std::string& err);
// The vidava-record program built beside the tests.
std::string RecordProgramPath();
// Starts the program in folder with the arguments; its stdout and stderr go to files there
// (so stderr is not a terminal).
pid_t StartRecordProgram(const std::string& folder, const std::vector<std::string>& args);
// Waits for it (at most timeoutMs, then kills it) and collects what it wrote.
Finished WaitRecordProgram(pid_t pid, const std::string& folder, int timeoutMs = 10000);
Finished RunRecordProgram(const std::string& folder, const std::vector<std::string>& args);

std::string ReadWholeFile(const std::string& path);
// Waits until the file at path holds text (checked every few milliseconds, at most
// timeoutMs); false when it did not come in time.
bool WaitForText(const std::string& path, const std::string& text, int timeoutMs = 10000);
// The complete data lines of the record file at path (its header not counted).
int DataLines(const std::string& path);
// Waits until the record file at path holds at least lines data lines; false when they did
// not come in time.
bool WaitForDataLines(const std::string& path, int lines, int timeoutMs = 10000);

}  // namespace vidava::testing
