#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// The parameter file: the 256-byte parameter memory and its layout marker as 17 lines of
// two-digit hex values. Pure text in, values out; the file I/O lives in ParamFileStore.
namespace vidava::monitor {

inline constexpr int ParamEntries = 256;
inline constexpr int ParamPairs = ParamEntries + 1;  // the layout marker comes last
inline constexpr int ParamFileLines = 17;
inline constexpr int ParamEntriesPerLine = 16;
inline constexpr size_t ParamFileBytes = 1060;

using ParamBytes = std::array<uint8_t, ParamEntries>;

// Line k (0..16) of the file, CR LF included: 16 entries as "XX  ", or the marker alone.
std::string ParamFileLine(const ParamBytes& buffer, int marker, int k);
// The whole file.
std::string FormatParamFile(const ParamBytes& buffer, int marker);

// Reads a parameter file fed in pieces of any size. Blanks, CR and LF separate; other
// characters form pairs; a character left alone between separators is dropped.
class ParamFileParser {
 public:
  void Feed(std::string_view text);

  // Pairs seen so far, stored or not, counted up to ParamPairs + 1: a complete file has
  // exactly ParamPairs.
  int Pairs() const { return pairs_; }
  // False once a pair held something other than hex digits (either case).
  bool AllHex() const { return allHex_; }
  // The first ParamPairs pair values; entries past Pairs() are 0.
  const std::array<uint8_t, ParamPairs>& Values() const { return values_; }

 private:
  std::array<uint8_t, ParamPairs> values_{};
  int pairs_ = 0;
  bool allHex_ = true;
  bool holding_ = false;
  char held_ = 0;
};

}  // namespace vidava::monitor
