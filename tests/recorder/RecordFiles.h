#pragma once

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "recording/RecordReader.h"
#include "tests/recorder/RecordFolder.h"

namespace vidava::testing {

using namespace vidava::recorder;

// A test with a folder for its record files and a trace buffer for what is read back.
class RecordFileTestBase : public ::testing::Test, public RecordFolder {
 protected:
  std::array<std::vector<int32_t>, TraceSlots> storage_{[] {
    std::array<std::vector<int32_t>, TraceSlots> columns;
    for (auto& column : columns) column.assign(BlockPoints, 0);
    return columns;
  }()};
  TraceColumns TraceBuffer{[this] {
    TraceColumns columns;
    for (int n = 0; n < TraceSlots; ++n) columns[n] = storage_[n];
    return columns;
  }()};
};

}  // namespace vidava::testing
