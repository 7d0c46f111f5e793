#pragma once

#include <QString>
#include <QTime>

namespace vidava::recorder {

// A time of day in the system's own long time format (seconds included, no time zone), as
// the Recorder's labels show it.
QString TimeOfDayText(const QTime& time);

}  // namespace vidava::recorder
