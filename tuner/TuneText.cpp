/*
 * Turns tuning results into the texts of the Tuning window. It builds the model sentence, settings
 * rows and verify figures, writes seconds with one decimal, and uses dashes for missing figures.
 */
#include "tuner/TuneText.h"

#include <cmath>

namespace vidava::tuner {

namespace {

QString Seconds(double s) {
  return QString::number(s, 'f', 1) + " s";
}

// RMS residual against the response: under 2 % a good fit, under 5 % usable.
QString Quality(double rms, double response) {
  // A response of zero or less counts as share 1, so the fit is "poor". For example, RMS 0.3 ° on
  // a 20 ° response gives 0.015, which is "good".
  const double share = response > 0 ? rms / response : 1;
  return share < 0.02 ? "good" : share < 0.05 ? "fair" : "poor";
}

}  // namespace

QString ModelText(const tuning::FopdtModel& model, double outputChange) {
  // The expected PV change is gain times output change. For example, 0.5 °/% × 40 % = 20 °, and
  // the fit quality is judged against that size.
  const double response = std::abs(model.gain * outputChange);
  return QString("Gain %1 °/%  ·  time constant %2  ·  dead time %3  ·  fit %4 (RMS %5 °)")
      .arg(model.gain, 0, 'f', 2)
      .arg(Seconds(model.tau), Seconds(model.dead), Quality(model.rms, response))
      .arg(model.rms, 0, 'f', 2);
}

QString Tenths(int word) {
  // For example, word 35 gives "3.5".
  return QString::number(word / 10.0, 'f', 1);
}

QStringList SettingsCells(const QString& rule, int kp, int ki, int kd) {
  // The last three cells hold the words unchanged. A KI or KD of 0 shows as "off" in the time
  // columns.
  return {rule,
          Tenths(kp) + " °",
          ki ? QString::number(ki) + " s" : "off",
          kd ? QString::number(kd) + " s" : "off",
          QString::number(kp),
          QString::number(ki),
          QString::number(kd)};
}

QStringList MetricsCells(const std::optional<tuning::StepMetrics>& m) {
  if (!m) return {"–", "–", "–", "–"};
  // A missing rise shows a dash. A missing settling time shows "not settled".
  return {m->rise ? Seconds(*m->rise) : "–", QString::number(m->overshootPct, 'f', 1) + " %",
          m->settling ? Seconds(*m->settling) : "not settled",
          QString::number(m->iae, 'f', 0) + " °s"};
}

}  // namespace vidava::tuner
