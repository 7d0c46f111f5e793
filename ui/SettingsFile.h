#pragma once

#include <QString>

#include "ui/LineSettings.h"

namespace vidava {

// The settings file's name; it lives in the current working directory.
inline const QString kSettingsFileName = QStringLiteral("SETVQR.$$$");

// Reads the settings file: the defaults when it does not exist. Throws std::runtime_error
// (text for the error box) when it cannot be read or does not hold a settings code.
LineChoice LoadSettingsFile(const QString& path = kSettingsFileName);

// Replaces the settings file with the code and CR LF. The new content is written beside the
// file and renamed over it, so a failed write never leaves a half-written file behind.
// Throws std::runtime_error when the file cannot be written.
void SaveSettingsFile(const LineChoice& choice, const QString& path = kSettingsFileName);

}  // namespace vidava
