/*
 * Builds and runs a modal dialog in which the user picks a COM number from the candidates.
 * PortList stores each number as its item's data beside the COMn text. Buttons ties OK and Cancel
 * to accept and reject. Every widget is parented to the dialog on the stack and is destroyed with
 * it on return.
 */
#include "ui/PortChooser.h"

#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace vidava {
namespace {

QComboBox* PortList(const std::vector<int>& candidates, QWidget* parent) {
  auto* list = new QComboBox(parent);
  list->setObjectName("PortList");
  list->setAccessibleDescription("PortList");
  list->setAccessibleName("Serial port");
  for (const int number : candidates) list->addItem(QString::asprintf("COM%d", number), number);
  // With no candidates nothing is selected, so even OK makes the dialog return 0.
  list->setCurrentIndex(candidates.empty() ? -1 : 0);
  return list;
}

QDialogButtonBox* Buttons(QDialog* dialog) {
  auto* buttons = new QDialogButtonBox(dialog);
  QPushButton* ok = buttons->addButton("OK", QDialogButtonBox::AcceptRole);
  QPushButton* cancel = buttons->addButton("Cancel", QDialogButtonBox::RejectRole);
  ok->setObjectName("OKBt");
  ok->setAccessibleDescription("OKBt");
  cancel->setObjectName("CancelBt");
  cancel->setAccessibleDescription("CancelBt");
  QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
  return buttons;
}

}  // namespace

int ShowPortChooser(const std::vector<int>& candidates) {
  QDialog dialog;
  dialog.setWindowTitle("Select Port");
  auto* layout = new QVBoxLayout(&dialog);
  layout->addWidget(new QLabel("The configured serial port is not valid.", &dialog));
  layout->addWidget(new QLabel("Please choose another port.", &dialog));
  QComboBox* list = PortList(candidates, &dialog);
  layout->addWidget(list);
  layout->addWidget(Buttons(&dialog));
  // Cancel, closing the window or an empty list all give 0.
  if (dialog.exec() != QDialog::Accepted || list->currentIndex() < 0) return 0;
  // The result is the item's data, not its text: COM4 gives 4.
  return list->currentData().toInt();
}

}  // namespace vidava
