#pragma once

#include <QComboBox>

namespace vidava {

// A drop-down list whose items are drawn at a fixed height that follows the screen scale.
class DropDown : public QComboBox {
 public:
  explicit DropDown(QWidget* parent = nullptr);
  void SetItemHeight(int height);
  int ItemHeight() const { return itemHeight_; }

 private:
  int itemHeight_ = 15;
};

}  // namespace vidava
