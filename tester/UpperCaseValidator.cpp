/*
 * Upper-cases the whole input in place and accepts every text.
 */
#include "tester/UpperCaseValidator.h"

namespace vidava::tester {

QValidator::State UpperCaseValidator::validate(QString& input, int&) const {
  input = input.toUpper();
  return Acceptable;
}

}  // namespace vidava::tester
