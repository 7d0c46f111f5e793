#pragma once

#include <string>

#include "sim/RequestFrame.h"
#include "sim/Station.h"

// What one station answers to a request addressed to it: a read reply, the echo of a write,
// or an exception reply.
namespace vidava::sim {

std::string Answer(Station& station, const Request& request);

}  // namespace vidava::sim
