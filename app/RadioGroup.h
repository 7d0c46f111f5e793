#pragma once

#include <QGroupBox>
#include <QStringList>

class QAbstractButton;
class QButtonGroup;

namespace vidava {

// A captioned group of radio buttons laid out in columns, addressed by item index
// (-1: nothing selected).
class RadioGroup : public QGroupBox {
  Q_OBJECT
 public:
  RadioGroup(const QString& name, const QString& caption, const QStringList& items, int columns,
             int initialIndex, QWidget* parent = nullptr);

  int ItemIndex() const;
  // Past the last item selects the last one; below -1 counts as -1.
  void SetItemIndex(int index);
  int Count() const;
  QAbstractButton* Item(int index) const;

 private:
  QButtonGroup* buttons_;
};

}  // namespace vidava
