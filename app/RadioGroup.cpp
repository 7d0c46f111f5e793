#include "app/RadioGroup.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QKeyEvent>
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
    button->installEventFilter(this);
  }
  connect(buttons_, &QButtonGroup::idToggled, this, [this] { LetTabEnterAtChosen(); });
  SetItemIndex(initialIndex);
  LetTabEnterAtChosen();
}

// Only the chosen item takes focus from Tab (any item, when none is chosen); the others
// still take it from a click.
void RadioGroup::LetTabEnterAtChosen() {
  const int chosen = ItemIndex();
  for (int i = 0; i < Count(); ++i)
    Item(i)->setFocusPolicy(chosen < 0 || i == chosen ? Qt::StrongFocus : Qt::ClickFocus);
}

bool RadioGroup::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress) return QGroupBox::eventFilter(watched, event);
  const auto* key = static_cast<QKeyEvent*>(event);
  const int from = buttons_->id(qobject_cast<QAbstractButton*>(watched));
  if (from < 0 || key->modifiers() & ~Qt::KeypadModifier)
    return QGroupBox::eventFilter(watched, event);
  switch (key->key()) {
    case Qt::Key_Right:
    case Qt::Key_Down:
      ChooseByArrow(from, 1);
      return true;
    case Qt::Key_Left:
    case Qt::Key_Up:
      ChooseByArrow(from, -1);
      return true;
    default:
      return QGroupBox::eventFilter(watched, event);
  }
}

// The items in their order, not their places in the grid, so Right goes from the end of a
// row to the start of the next; the first and the last item stay where they are.
void RadioGroup::ChooseByArrow(int from, int step) {
  QAbstractButton* next = Item(from + step);
  if (!next) return;
  next->setFocus(step > 0 ? Qt::TabFocusReason : Qt::BacktabFocusReason);
  next->click();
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
