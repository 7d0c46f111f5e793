#include "recording/TimeOfDay.h"

#include <QLocale>
#include <QRegularExpression>

namespace vidava::recorder {

QString TimeOfDayText(const QTime& time) {
  // The long format may carry a time zone ("t"), which a time of day has no use for.
  static const QString format = [] {
    QString f = QLocale::system().timeFormat(QLocale::LongFormat);
    return f.remove(QRegularExpression("\\s*t+\\s*")).trimmed();
  }();
  return QLocale::system().toString(time, format);
}

}  // namespace vidava::recorder
