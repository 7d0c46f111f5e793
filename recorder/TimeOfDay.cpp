#include "recorder/TimeOfDay.h"

#include <QLocale>
#include <QRegularExpression>

namespace vidava {

QString TimeOfDayText(const QTime& time) {
  // The long format may carry a time zone ("t"), which a time of day has no use for.
  QString format = QLocale::system().timeFormat(QLocale::LongFormat);
  format.remove(QRegularExpression("\\s*t+\\s*")).remove(QRegularExpression("^\\s+|\\s+$"));
  return QLocale::system().toString(time, format);
}

}  // namespace vidava
