#pragma once
// A series expression parsed once for a measurement, with its index and node variables bound to evaluator
// cells. Evaluating it at an index gives what writing the variables' number texts into the expression and
// evaluating that text gives, without a text or a parse per point. A text it cannot follow exactly (series,
// LAST and $TIME variables, names it cannot resolve, ...) stays unbound, and so does any point where the
// text would decide otherwise (see SeriesFormula.cpp): the caller then takes the text path.
#include <QPointer>
#include <QString>
#include <memory>
#include <vector>

#include "base/Clock.h"

namespace tyrne {

class TbcParser;
class TMeasurement;
class TMeasurementNode;

class TSeriesFormula {
 public:
  enum class TLoad {
    Loaded,    // every variable in its cell
    Missing,   // a value is missing: the text would hold "NAN"
    TextPath,  // the text path decides this point
  };

  TSeriesFormula(const TMeasurement& measurement, const QString& expression);
  ~TSeriesFormula();
  TSeriesFormula(const TSeriesFormula&) = delete;
  TSeriesFormula& operator=(const TSeriesFormula&) = delete;

  bool Bound() const { return parser_ != nullptr; }
  // Every bound node still alive, in the measurement's node list, named and typed as when bound.
  bool StillValid(const TMeasurement& measurement) const;
  // The variables' values at the index into their cells.
  TLoad Load(int index, const IClock& clock);
  // Whether the expression reads the measurement start time (an elapsed-time function).
  bool ReadsStartTime() const { return readsStartTime_; }
  // The loaded expression evaluated (with the measurement start time where it reads it); false when it
  // raised (the text path then gives the message).
  bool Evaluate(double startTime, double& value);

 private:
  struct TBinding {
    QPointer<const TMeasurementNode> node;  // nullptr for the index
    QString name, type, auType;
    int var = 0;
    bool onlyWithinPoints = false;
    long double* cell = nullptr;
  };

  std::unique_ptr<TbcParser> parser_;
  std::vector<TBinding> bindings_;
  bool readsClock_ = false;
  bool readsStartTime_ = false;
};

// The value an evaluator reads from the number text that the substitution writes for `value` (a finite
// double): the general 15-digit text, parsed.
long double SubstitutedNumber(double value);

// The bound formula of the expression for the measurement, kept between calls on this thread (a formula
// handed out stays alive while it is held, also when the cache lets it go); nullptr when the expression
// cannot be bound.
std::shared_ptr<TSeriesFormula> BoundSeriesFormula(const TMeasurement& measurement, const QString& expression);

}  // namespace tyrne
