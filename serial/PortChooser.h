#pragma once

#include <functional>
#include <vector>

namespace vidava {

// Asks the user for a port among candidates (COM numbers); returns the chosen number, or 0
// when the user cancels.
using PortChooser = std::function<int(const std::vector<int>& candidates)>;

// The modal "Select Port" dialog.
int ShowPortChooser(const std::vector<int>& candidates);

}  // namespace vidava
