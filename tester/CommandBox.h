#pragma once

#include <QComboBox>

namespace vidava {

// The tester's drop-down list of READ and WRITE: nothing chosen at start, items drawn at a
// fixed height that follows the screen width.
class CommandBox : public QComboBox {
 public:
  explicit CommandBox(QWidget* parent = nullptr);
  void SetItemHeight(int height);
  int ItemHeight() const { return itemHeight_; }

 private:
  int itemHeight_ = 15;
};

}  // namespace vidava
