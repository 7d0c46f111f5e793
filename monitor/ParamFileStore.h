#pragma once

#include <QString>
#include <functional>

#include "monitor/ParamFile.h"

// The parameter file on disk: a thin layer around the text of ParamFile.h.
namespace vidava::monitor {

// Writes the file under path, replacing any earlier file only once the new one is complete
// and on disk. progress gets the index of the last entry written (0..255) after each line.
// Returns an empty text on success, else what went wrong; a failed save leaves an earlier
// file as it was.
QString SaveParamFile(const QString& path, const ParamBytes& buffer, int marker,
                      const std::function<void(int)>& progress);

struct ParamFileContent {
  QString error;  // empty when the file was read to its end
  ParamFileParser parsed;
};

// Reads and parses the file under path; progress gets the pairs read so far.
ParamFileContent ReadParamFile(const QString& path, const std::function<void(int)>& progress);

}  // namespace vidava::monitor
