#include "tester/CommandBox.h"

#include <QListView>
#include <QStyledItemDelegate>

namespace vidava {

namespace {

class FixedHeightDelegate : public QStyledItemDelegate {
 public:
  FixedHeightDelegate(const CommandBox& box, QObject* parent)
      : QStyledItemDelegate(parent), box_(box) {}

  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    return {QStyledItemDelegate::sizeHint(option, index).width(), box_.ItemHeight()};
  }

 private:
  const CommandBox& box_;
};

}  // namespace

CommandBox::CommandBox(QWidget* parent) : QComboBox(parent) {
  // A plain list view: some styles draw the pop-up as a menu and ignore item heights.
  setView(new QListView(this));
  setItemDelegate(new FixedHeightDelegate(*this, this));
  addItems({"READ", "WRITE"});
  setCurrentIndex(-1);
}

void CommandBox::SetItemHeight(int height) {
  itemHeight_ = height;
}

}  // namespace vidava
