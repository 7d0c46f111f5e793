#pragma once

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <array>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "recorder/RecordReader.h"

namespace vidava::testing {

// A test with a folder for its record files and a trace buffer for what is read back.
class RecordFileTestBase : public ::testing::Test {
 protected:
  std::string Path(const std::string& name) const {
    return dir_.filePath(QString::fromStdString(name)).toStdString();
  }
  static std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  static void WriteAll(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
  }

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

 private:
  QTemporaryDir dir_;
};

}  // namespace vidava::testing
