#pragma once

#include <chrono>
#include <string>
#include <string_view>

// A plain serial client on the simulator's device: what a master sees of the line.
namespace vidava::sim::test {

using namespace std::chrono_literals;

class PtyClient {
 public:
  explicit PtyClient(const std::string& device);
  ~PtyClient();
  PtyClient(const PtyClient&) = delete;
  PtyClient& operator=(const PtyClient&) = delete;

  void Send(std::string_view text);
  // What arrives until a line feed or the time-out; empty when nothing came.
  std::string ReadLine(std::chrono::milliseconds timeout = 1000ms);
  std::string Exchange(std::string_view frame, std::chrono::milliseconds timeout = 1000ms);

 private:
  int fd_ = -1;
};

}  // namespace vidava::sim::test
