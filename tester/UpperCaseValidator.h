#pragma once

#include <QValidator>

namespace vidava::tester {

// Turns what the user types into upper case as it is typed; accepts everything else.
class UpperCaseValidator : public QValidator {
 public:
  using QValidator::QValidator;
  State validate(QString& input, int& pos) const override;
};

}  // namespace vidava::tester
