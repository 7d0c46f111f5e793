#pragma once

#include <array>
#include <cstdint>
#include <string>

// The frames the parameter editor leaves for the engine: the factory commands and the download
// of the parameter buffer. Pure functions of their inputs.
namespace vidava::monitor {

using ParameterMemory = std::array<uint8_t, 256>;

// ":" + station + the command's fixed text, LRC and CR LF, for LoadDefaults or ClearCalibration.
// Controllers in the field answer this form of the commands.
std::string FactoryFrame(int address, int reg);

// The register written at download step 0..21: 470F, 4710..4716, then 4701..470E.
int DownloadRegister(int step);
// The first buffer entry of a register's value in the new (marker 0) or old layout.
int DownloadEntry(const ParameterMemory& buffer, int layoutMarker, int reg);
// Four hex digits of a register's value taken from the buffer.
std::string DownloadData(const ParameterMemory& buffer, int layoutMarker, int reg);
// The write of download step 0..21 to a station (0: broadcast), LRC and CR LF included.
std::string DownloadFrame(const ParameterMemory& buffer, int layoutMarker, int step, int address);

}  // namespace vidava::monitor
