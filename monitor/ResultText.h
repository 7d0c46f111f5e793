#pragma once

#include <QString>

namespace vidava::monitor {

// The ErrMess caption for a result code other than 0.
QString ResultText(int errorCode);

}  // namespace vidava::monitor
