#pragma once

#include <QTemporaryDir>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/recorder/RecorderFixture.h"

namespace vidava::testing {

// A shown Recorder with a folder for its record files.
class RecordWindowFixture : public RecorderFixture {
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
  // Boxes of one kind ("Message", "Confirm", "Error") with their texts, in order.
  QStringList Shown(const QString& kind) const {
    QStringList texts;
    for (const auto& box : dialogs.shown)
      if (box.kind == kind) texts << box.text + " / " + box.caption;
    return texts;
  }

 private:
  QTemporaryDir dir_;
};

}  // namespace vidava::testing
