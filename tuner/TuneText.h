#pragma once

#include <QString>
#include <QStringList>
#include <optional>

#include "tuning/Fopdt.h"
#include "tuning/StepAnalysis.h"
#include "tuning/TuningRules.h"

// What the Tuning window writes into its labels and tables, apart from the widgets.
namespace vidava::tuner {

// The fitted model in words and units, with the fit's quality judged against the size of the
// response (outputChange: percent).
QString ModelText(const tuning::FopdtModel& model, double outputChange);
// One table row: rule, band, integral time, derivative time, and the register words KP (the
// band in tenths), KI and KD (seconds; 0 switches the action off).
QStringList SettingsCells(const QString& rule, int kp, int ki, int kd);
// A verify's rise, overshoot, settling and IAE; dashes where a figure is missing.
QStringList MetricsCells(const std::optional<tuning::StepMetrics>& metrics);
// Tenths of a register word as degrees: "3.5".
QString Tenths(int word);

}  // namespace vidava::tuner
