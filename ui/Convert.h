#pragma once

#include <QString>

namespace vidava {

// Decimal text to integer; throws std::runtime_error "'%s' is not a valid integer value"
// (the error box shows it) when the text is not a number.
int StrToInt(const QString& text);

}  // namespace vidava
