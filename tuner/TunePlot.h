#pragma once

#include <QColor>
#include <QPointF>
#include <QString>
#include <QWidget>
#include <vector>

namespace vidava::tuner {

// The Tuning window's chart: traces against seconds, PV-like ones on a degrees axis at the
// left, output on a percent axis at the right; each axis fits what it shows.
class TunePlot : public QWidget {
 public:
  struct Trace {
    QString name;
    QColor color;
    bool percentAxis = false;     // the output: 0..100 % at the right
    bool dashed = false;          // a model, drawn over what was measured
    std::vector<QPointF> points;  // seconds, value
  };

  explicit TunePlot(QWidget* parent = nullptr);

  // Replaces every trace; the chart is empty without them.
  void SetTraces(std::vector<Trace> traces);
  void Append(size_t trace, QPointF point);
  void SetTrace(size_t trace, std::vector<QPointF> points);
  const std::vector<Trace>& Traces() const { return traces_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  std::vector<Trace> traces_;
};

}  // namespace vidava::tuner
