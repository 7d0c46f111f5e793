#pragma once

#include <QTemporaryDir>
#include <fstream>
#include <sstream>
#include <string>

namespace vidava::testing {

// A test's own folder for record files, removed with the test.
class RecordFolder {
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

 private:
  QTemporaryDir dir_;
};

}  // namespace vidava::testing
