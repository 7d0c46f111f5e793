/*
 * Declares the About dialog, whose logo, text labels and OK button are placed and sized by its
 * constructor.
 */
#pragma once

#include <QDialog>

class QFrame;
class QLabel;
class QPushButton;

namespace vidava {

// The About window "ABOUT".
class TVQR4 : public QDialog {
  Q_OBJECT
 public:
  explicit TVQR4(QWidget* parent = nullptr);

  QFrame* AboutPl;
  QLabel* Image2;
  QLabel* Label1;
  QLabel* Label2;
  QLabel* Label3;
  QLabel* Label5;
  QLabel* Label4;
  QPushButton* Button1;

 private:
  void FitToContents();
  void Button1Click();
};

}  // namespace vidava
