#pragma once

#include <QString>

namespace vidava {

// Gives a control its design name as Qt object name and as accessible description, so tests,
// screenshots and users' automation tools can all find it by that name.
template <typename W>
W* Named(W* widget, const QString& name) {
  widget->setObjectName(name);
  widget->setAccessibleDescription(name);
  return widget;
}

}  // namespace vidava
