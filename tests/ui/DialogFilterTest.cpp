// File dialog filters in the description|patterns form, as Qt's dialogs take them.
#include <gtest/gtest.h>

#include "ui/DialogService.h"

namespace vidava {
namespace {

TEST(QtNameFilterTest, JoinsShownAndListedPatterns) {
  struct Row {
    const char* given;
    const char* qt;
  };
  for (const Row& r : {Row{"Text files (*.txt)|*.TXT", "Text files (*.txt *.TXT)"},
                       Row{"Records|*.rec;*.REC", "Records (*.rec *.REC)"},
                       Row{"Text (*.txt)|*.txt|All (*.*)|*.*", "Text (*.txt);;All (*.*)"},
                       Row{"Text files (*.txt)", "Text files (*.txt)"}}) {
    EXPECT_EQ(QtNameFilter(r.given).toStdString(), r.qt) << r.given;
  }
}

}  // namespace
}  // namespace vidava
