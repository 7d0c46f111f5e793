#include "ui/DropDown.h"

#include <QListView>
#include <QStyledItemDelegate>

namespace vidava {

namespace {

class FixedHeightDelegate : public QStyledItemDelegate {
 public:
  FixedHeightDelegate(const DropDown& box, QObject* parent)
      : QStyledItemDelegate(parent), box_(box) {}

  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    return {QStyledItemDelegate::sizeHint(option, index).width(), box_.ItemHeight()};
  }

 private:
  const DropDown& box_;
};

}  // namespace

DropDown::DropDown(QWidget* parent) : QComboBox(parent) {
  // A plain list view: some styles draw the pop-up as a menu and ignore item heights.
  setView(new QListView(this));
  setItemDelegate(new FixedHeightDelegate(*this, this));
}

void DropDown::SetItemHeight(int height) {
  itemHeight_ = height;
}

}  // namespace vidava
