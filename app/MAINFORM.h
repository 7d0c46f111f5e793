#pragma once

#include <QIcon>
#include <QList>
#include <QMainWindow>
#include <memory>

class QAction;
class QLabel;
class QMenu;
class QMenuBar;
class QToolBar;
class QToolButton;

namespace vidava::monitor {
class TVQR2;
}
namespace vidava::recorder {
class TVQR3;
}
namespace vidava::tester {
class TesterPanel;
}
namespace vidava::tuner {
class TVQR5;
}

namespace vidava {

class ISerialLink;
class TVQR1;
class TVQR4;

// The windows the main window opens; they are created after it.
struct ToolWindows {
  TVQR1* settings = nullptr;
  monitor::TVQR2* monitor = nullptr;
  TVQR4* about = nullptr;
  recorder::TVQR3* recorder = nullptr;
  tuner::TVQR5* tuner = nullptr;
};

// The main window "VQR COMMUNICATION PROGRAM": the menu and tool bar that open every tool,
// the rule that only one tool communicates at a time, and the tester panel.
class TVQR0 : public QMainWindow {
  Q_OBJECT
 public:
  explicit TVQR0(std::unique_ptr<ISerialLink> link, QWidget* parent = nullptr);
  ~TVQR0() override;

  void SetToolWindows(const ToolWindows& tools);
  ISerialLink& SerialLink1() { return *link_; }

  QLabel* Image1;
  QToolBar* ToolBar1;
  tester::TesterPanel* TESTPL;
  QList<QIcon> ImageList1;
  QMenuBar* MainMenu1;
  QAction* PROTOCOL1;
  QMenu* FUNCTION1;
  QAction* MONITOR1;
  QAction* RECODER1;
  QAction* ESTER1;
  QAction* TUNING1;
  QAction* EXIT1;
  QAction* ABOUT1;
  QToolButton* ToolButton2;
  QToolButton* ToolButton3;
  QToolButton* ToolButton4;
  QToolButton* ToolButton5;
  QToolButton* ToolButton6;
  QToolButton* ToolButton7;
  QToolButton* ToolButton11;

  void SetCommunication1Click();
  void Monitor1Click();
  void Recorder1Click();
  void ToolButton5Click();
  void Tuning1Click();
  void About1Click();
  void Exit1Click();

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void FormCreate();
  void FormShow();
  void CreateMenu();
  void CreateToolBar();
  void CreateClientControls();
  QToolButton* AddToolButton(const QString& name, int imageIndex, const QString& hint,
                             void (TVQR0::*handler)());
  void AddDivider(const QString& name);
  void TesterClosed();
  // Every port but the one given (nullptr: the main window's own tester) is closed.
  bool OthersClosed(const ISerialLink* own) const;

  std::unique_ptr<ISerialLink> link_;
  ToolWindows tools_;
  bool settingsLoaded_ = false;
};

}  // namespace vidava
