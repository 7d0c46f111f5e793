/*
 * Offers READ and WRITE, starting with no item selected.
 */
#include "tester/CommandBox.h"

namespace vidava::tester {

CommandBox::CommandBox(QWidget* parent) : DropDown(parent) {
  addItems({"READ", "WRITE"});
  setCurrentIndex(-1);
}

}  // namespace vidava::tester
