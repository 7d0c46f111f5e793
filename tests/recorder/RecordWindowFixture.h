#pragma once

#include "tests/recorder/RecordFolder.h"
#include "tests/recorder/RecorderFixture.h"

namespace vidava::testing {

// A shown Recorder with a folder for its record files.
class RecordWindowFixture : public RecorderFixture, public RecordFolder {
 protected:
  // Boxes of one kind ("Message", "Confirm", "Error") with their texts, in order.
  QStringList Shown(const QString& kind) const {
    QStringList texts;
    for (const auto& box : dialogs.shown)
      if (box.kind == kind) texts << box.text + " / " + box.caption;
    return texts;
  }
};

}  // namespace vidava::testing
