#include "app/RadioGroup.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QRadioButton>

#include "ui/Naming.h"
#include "ui/SettingsCode.h"

namespace vidava {

RadioGroup::RadioGroup(const QString& name, const QString& caption, const QStringList& items,
                       int columns, int initialIndex, QWidget* parent)
    : QGroupBox(caption, parent), buttons_(new QButtonGroup(this)) {
  Named(this, name);
  auto* grid = new QGridLayout(this);
  grid->setContentsMargins(8, 4, 8, 6);
  grid->setVerticalSpacing(2);
  for (int i = 0; i < items.size(); ++i) {
    auto* button = new QRadioButton(items[i], this);
    buttons_->addButton(button, i);
    grid->addWidget(button, i / columns, i % columns);
  }
  SetItemIndex(initialIndex);
}

int RadioGroup::ItemIndex() const {
  return buttons_->checkedId();
}

int RadioGroup::Count() const {
  return static_cast<int>(buttons_->buttons().size());
}

QAbstractButton* RadioGroup::Item(int index) const {
  return buttons_->button(index);
}

void RadioGroup::SetItemIndex(int index) {
  const int clamped = ClampItemIndex(index, Count());
  if (clamped >= 0) {
    buttons_->button(clamped)->setChecked(true);
    return;
  }
  // An exclusive group cannot uncheck its last checked button.
  buttons_->setExclusive(false);
  if (auto* checked = buttons_->checkedButton()) checked->setChecked(false);
  buttons_->setExclusive(true);
}

}  // namespace vidava
