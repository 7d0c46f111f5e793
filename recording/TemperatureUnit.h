#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace vidava::recorder {

// The unit a controller shows its temperatures in; the registers hold tenths of it.
enum class TemperatureUnit { Celsius, Fahrenheit };

// From the status lamps word: nothing when neither unit lamp or both are lit, since a guess
// would put a wrong unit beside right numbers.
std::optional<TemperatureUnit> UnitOfStatusLamps(uint16_t lamps);
// "°C" or "°F", in UTF-8.
std::string_view UnitSymbol(TemperatureUnit unit);

}  // namespace vidava::recorder
