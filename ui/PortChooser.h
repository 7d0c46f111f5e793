#pragma once

#include <vector>

namespace vidava {

// The modal "Select Port" dialog, the windows' PortChooser of their links: the chosen COM
// number among candidates, or 0 when the user cancels.
int ShowPortChooser(const std::vector<int>& candidates);

}  // namespace vidava
