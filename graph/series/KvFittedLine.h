/*
 * Keeps no fit data of its own: order, iterations, expression and coefficients live in one
 * TKvSimplexFit, and the getters forward to it. The setters defined in the source file also
 * recalculate or refresh what depends on the change, whereas the inline ones only pass a handler
 * on. For XML and ini, the Check methods test a record without applying it and the ReadOwn methods
 * test and apply it.
 */
#pragma once
// The fitted-line series: a user formula (Expression or FittingFunction) fitted to its data by the
// downhill simplex (TKvSimplexFit), drawn with the fitted coefficients.
#include <QList>

#include "graph/series/KvFunctionSeries.h"
#include "graph/series/KvSimplexFit.h"

namespace tyrne {

class TKvFittedLine : public TKvFunctionSeries {
  Q_OBJECT
  Q_PROPERTY(int Order READ Order WRITE SetOrder STORED false)
  Q_PROPERTY(int Iterations READ Iterations WRITE SetIterations)
  Q_PROPERTY(QString Expression READ Expression WRITE SetExpression)
  Q_PROPERTY(QList<double> Coefficients READ Coefficients WRITE SetCoefficients STORED false)
  Q_PROPERTY(bool DoCovariance READ DoCovariance WRITE SetDoCovariance)
  Q_CLASSINFO("default.Iterations", "300")
  Q_CLASSINFO("default.Expression", "")
  Q_CLASSINFO("default.DoCovariance", "False")

 public:
  explicit TKvFittedLine(TComponent* owner = nullptr);
  ~TKvFittedLine() override;

  int Order() const { return fit_->Order(); }
  void SetOrder(int value);
  int Iterations() const { return fit_->Iterations; }
  void SetIterations(int value);
  QString Expression() const { return fit_->Expression(); }
  void SetExpression(const QString& value);
  QList<double> Coefficients() const;
  void SetCoefficients(const QList<double>& value);
  bool DoCovariance() const { return fit_->DoCovariance; }
  void SetDoCovariance(bool value);
  void SetFittingFunction(TKvFittingFunctionHandler value);
  // Takes effect without a new fit or an undo record.
  void SetOnIteration(TKvFitNotifyHandler value) { fit_->OnIteration = std::move(value); }
  void SetOnNewCorner(TKvFittingCornerHandler value) { fit_->OnNewCorner = std::move(value); }
  bool FromExpression() const { return fit_->FromExpression(); }
  void StopIterations() { fit_->StopIterations(); }
  // Gives write access even on a const series. Changes made through it skip the undo record and
  // the recalculation that the setters provide.
  TKvSimplexFit& Fit() const { return *fit_; }

  QString GetFormula() const override;
  double GetY(double atX) override;
  void RegisterVariables() override;
  void RunCalculation() override;

 protected:
  void WriteStreamTail(QIODevice& stream) const override;
  void ReadStreamTail(QIODevice& stream, bool apply) override;
  void CheckXml(const QDomElement& element) const override;
  void WriteOwnXml(QDomElement& element) const override;
  void ReadOwnXml(const QDomElement& element) override;
  void CheckIni(const TIniDocument& ini, const QString& section) const override;
  void WriteOwnIni(TIniDocument& ini, const QString& section) const override;
  void ReadOwnIni(const TIniDocument& ini, const QString& section) override;

 private:
  struct TRecord;
  static TRecord FromXml(const QDomElement& element);
  // Not static, unlike FromXml, because missing ini keys take the current values of this series.
  TRecord FromIni(const TIniDocument& ini, const QString& section) const;
  void Apply(const TRecord& record);
  void Record(const char* comment, const char* property);
  // Not owned: it points to the calculation held by the base class and is set once, in the
  // constructor.
  TKvSimplexFit* fit_;
};

}  // namespace tyrne
