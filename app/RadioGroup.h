#pragma once

#include <QGroupBox>
#include <QStringList>

class QAbstractButton;
class QButtonGroup;

namespace vidava {

// A captioned group of radio buttons laid out in columns, addressed by item index
// (-1: nothing selected). By keyboard it works as radio groups do elsewhere: Tab enters it at
// the chosen item, and the arrow keys choose the next (Right, Down) or previous (Left, Up) one.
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

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void LetTabEnterAtChosen();
  void ChooseByArrow(int from, int step);

  QButtonGroup* buttons_;
};

}  // namespace vidava
