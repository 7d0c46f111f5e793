/*
 * Turns decimal text into an int, ignoring surrounding whitespace, and throws an error quoting the
 * text as given otherwise.
 */
#include "ui/Convert.h"

#include <stdexcept>

namespace vidava {

int StrToInt(const QString& text) {
  bool ok = false;
  const int value = text.trimmed().toInt(&ok, 10);
  if (!ok)
    throw std::runtime_error(QString("'%1' is not a valid integer value").arg(text).toStdString());
  return value;
}

}  // namespace vidava
