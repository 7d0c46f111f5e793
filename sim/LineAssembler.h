#pragma once

#include <optional>
#include <string>

// Cuts the received byte stream into request lines: a ":" starts a line (dropping a line in
// progress, as a controller resynchronises on the start character), a line feed ends it.
// Bytes outside a line are noise and dropped, as are lines longer than any request.
namespace vidava::sim {

class LineAssembler {
 public:
  static constexpr size_t MaxLine = 600;

  // Feeds one byte; returns the line (from ":" to LF) it completes.
  std::optional<std::string> Feed(char c);

 private:
  std::string line_;
  bool inLine_ = false;
};

}  // namespace vidava::sim
