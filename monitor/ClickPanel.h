#pragma once

#include <QLabel>

namespace vidava::monitor {

// A caption panel that answers clicks and double-clicks (the firmware caption, the password
// label).
class ClickPanel : public QLabel {
  Q_OBJECT
 public:
  explicit ClickPanel(const QString& caption, QWidget* parent = nullptr);

 signals:
  void clicked();
  void doubleClicked();

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
};

}  // namespace vidava::monitor
