#pragma once

#include "ui/DropDown.h"

namespace vidava::tester {

// The tester's drop-down list of READ and WRITE: nothing chosen at start, items drawn at a
// fixed height that follows the screen width.
class CommandBox : public DropDown {
 public:
  explicit CommandBox(QWidget* parent = nullptr);
};

}  // namespace vidava::tester
