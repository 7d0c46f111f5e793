// What the user is typing survives a re-read: a field that has the keyboard focus, or that the
// user has changed since it was filled, is not refilled until the entry ends (a selection made
// for typing over must stay), and an open list keeps its item. Enter writes what was typed;
// Escape or leaving the field shows the controller's latest value.
#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QTimer>

#include "monitor/ParameterEditor.h"

namespace vidava::monitor {

void ParameterEditor::Fill(QLineEdit* field, const QString& text) {
  readValue_[field] = text;
  if (!typedIn_.count(field) && !field->hasFocus()) field->setText(text);
}

void ParameterEditor::Pick(QComboBox* list, int index) {
  if (!list->view()->isVisible()) {
    list->setCurrentIndex(index);
    return;
  }
  pendingPick_[list] = index;
  // Once the list closes: a choice the user made there has already been taken by then.
  QTimer::singleShot(0, list, [this, list] {
    if (list->view()->isVisible()) return;
    const auto pending = pendingPick_.find(list);
    if (pending == pendingPick_.end()) return;
    list->setCurrentIndex(pending->second);
    pendingPick_.erase(pending);
  });
}

// Escape, or the focus gone elsewhere without Enter.
void ParameterEditor::EndEntry(QLineEdit* field) {
  typedIn_.erase(field);
  const auto read = readValue_.find(field);
  if (read != readValue_.end() && field->text() != read->second) field->setText(read->second);
}

void ParameterEditor::ForgetEntries() {
  readValue_.clear();
  typedIn_.clear();
  pendingPick_.clear();
}

}  // namespace vidava::monitor
