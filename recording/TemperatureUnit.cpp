/*
 * Turns a controller's status lamps word into the unit its temperatures are shown in, and turns a
 * unit into the symbol printed beside values.
 */
#include "recording/TemperatureUnit.h"

#include "protocol/RegisterMap.h"

namespace vidava::recorder {

std::optional<TemperatureUnit> UnitOfStatusLamps(uint16_t lamps) {
  const bool celsius = lamps & bits::UnitC;
  const bool fahrenheit = lamps & bits::UnitF;
  // One comparison covers both rejected cases: both bits clear, or both set.
  if (celsius == fahrenheit) return std::nullopt;
  return celsius ? TemperatureUnit::Celsius : TemperatureUnit::Fahrenheit;
}

std::string_view UnitSymbol(TemperatureUnit unit) {
  // Every value other than Celsius gets the Fahrenheit symbol.
  return unit == TemperatureUnit::Celsius ? "\u00b0C" : "\u00b0F";
}

}  // namespace vidava::recorder
