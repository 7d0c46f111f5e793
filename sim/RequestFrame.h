#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Requests as the controllers take them off the line, and the replies they build.
namespace vidava::sim {

struct Request {
  int address = 0;
  int function = 0;
  std::vector<uint8_t> body;  // the bytes between the function and the LRC
  std::string text;           // the frame as received, CR LF included
};

// A frame from ":" to CR LF: upper-case hex pairs whose bytes, LRC included, sum to 0
// modulo 256. Anything else is not a frame for this bus (nullopt), and gets no reply.
std::optional<Request> ParseRequest(std::string_view line);

std::string ReadReply(int address, const std::vector<uint16_t>& words);
std::string ExceptionReply(int address, int function, int code);

}  // namespace vidava::sim
