#pragma once

#include <QString>

namespace vidava {

// Gives a control its design name as Qt object name and as accessible description, so tests,
// screenshots and users' automation tools can all find it by that name. accessibleName is
// for controls whose caption does not say what they are ("Address of slot 2").
template <typename W>
W* Named(W* widget, const QString& name, const QString& accessibleName = {}) {
  widget->setObjectName(name);
  widget->setAccessibleDescription(name);
  if (!accessibleName.isEmpty()) widget->setAccessibleName(accessibleName);
  return widget;
}

}  // namespace vidava
