#pragma once
// The data vectors of the series: growable arrays of doubles with lazily kept statistics (extremes and
// their first indices, sums, strict ascent), with and without the values marked as outliers, and the
// objects told when the values change.
//
// TKvCustomDoubleVector holds the values and the statistics; TKvDoubleVector adds the dataset binding
// and the four persistence forms; TKvIndexer is the read-only vector whose value i is i.
//
// Statistics are taken in up to Count at the next read, so appending stays amortised constant; a change
// that may move an extreme resets them and they are rebuilt from index 0 at the next read. Sums of
// values that are not finite are never corrected by subtraction (the statistics are rebuilt instead), so
// a NaN that is overwritten or deleted leaves no NaN sum behind.
#include <QList>
#include <QPointer>
#include <QString>
#include <span>
#include <vector>

#include "graph/foundations/KvSmallVectors.h"
#include "platform/Component.h"

class QDomElement;
class QDomNode;
class QIODevice;

namespace tyrne {

class TIniDocument;
class TKvCustomDoubleVector;

// An object that uses a vector (a series, or a graph for other related objects) and hears of its changes.
// A series maps them as follows: a calculated series recomputes from index 0 on VectorValuesChanged,
// any other series marks its points modified; VectorRestarted asks every series for a recalculation from
// index 0; a graph repaints on each. A client leaves every vector it joined when it is destroyed.
class TKvVectorClient {
 public:
  TKvVectorClient() = default;
  TKvVectorClient(const TKvVectorClient&) = delete;
  TKvVectorClient& operator=(const TKvVectorClient&) = delete;
  virtual ~TKvVectorClient();

  virtual void VectorValuesChanged(TKvCustomDoubleVector* vector) = 0;  // values changed, statistics kept
  virtual void VectorRestarted(TKvCustomDoubleVector* vector) = 0;      // statistics reset or reordered
  virtual void VectorCleared(TKvCustomDoubleVector* vector, bool withLinkedMarkers) = 0;
  virtual void VectorValueInserted(TKvCustomDoubleVector* vector, int index) = 0;
  virtual void VectorValueDeleted(TKvCustomDoubleVector* vector, int index, bool withLinkedMarkers) = 0;

 private:
  friend class TKvCustomDoubleVector;
  QList<TKvCustomDoubleVector*> joined_;
};

class TKvCustomDoubleVector : public TComponent {
  Q_OBJECT
 public:
  explicit TKvCustomDoubleVector(TComponent* owner = nullptr);
  ~TKvCustomDoubleVector() override;

  virtual int Count() const { return count_; }
  int Capacity() const { return int(storage_.size()); }
  void SetCapacity(int value);  // only when value > Count and differs from Capacity
  int Increment() const { return increment_; }
  void SetIncrement(int value);  // values below 128 are ignored
  const double* Data() const { return storage_.data(); }

  virtual double Value(int i) const;  // NaN outside 0 .. Count-1
  virtual void SetValue(int i, double value);  // grows to Count >= i + 1; ERangeError for i < 0
  int Add(double value);
  void AddRange(std::span<const double> values);
  void AddRange(std::span<const float> values);
  void AddRange(std::span<const int> values);
  int Insert(int index, double value);  // ERangeError outside 0 .. Count
  void Delete(int index, bool withLinkedMarkers = false);  // ignored outside 0 .. Count-1
  void Clear(bool withLinkedMarkers = false);
  // Adopts the values as the storage: Count and Capacity become their number.
  void SetInternalArray(std::vector<double> values);
  // The same, handing the old storage (its Capacity values) back in `values` for reuse.
  void SwapInternalArray(std::vector<double>& values);
  virtual bool IsChanged() const { return lastCount_ < count_; }

  bool AnyOutliers() const { return !outliers_.empty(); }
  bool IsOutlier(int index) const;
  void AddOutlier(int index);  // ERangeError for a negative index
  void RemoveOutlier(int index);
  void SetOutlier(int index, bool value);
  void ClearOutlieres();
  const std::vector<int>& Outliers() const { return outliers_; }  // in the order they were marked

  virtual double Minimum() const;
  virtual double Maximum() const;
  virtual double MinimumIncludingOutliers() const;
  virtual double MaximumIncludingOutliers() const;
  virtual int MinimumIdx() const;
  virtual int MaximumIdx() const;
  virtual int MinimumIdxIncludingOutliers() const;
  virtual int MaximumIdxIncludingOutliers() const;
  virtual bool OnlyAscending() const;
  virtual double Sum() const;
  virtual double SumIncludingOutliers() const;
  // The sum of the values that are numbers and no outliers, and the number of values that are numbers
  // (outliers among them): what is there beside the gaps (NaN) that make Sum missing.
  double PresentSum() const;
  int PresentCount() const;
  // The extreme over the index range, clipped to the values (0 for an empty vector).
  double MinimumR(int lowRange, int highRange) const;
  double MaximumR(int lowRange, int highRange) const;

  void AddRelated(TKvVectorClient* client);
  void RemoveRelated(TKvVectorClient* client);
  int RelatedCount() const { return int(related_.size()); }

 protected:
  void Grow(int n);
  void ResetStatistics() const;
  void UpdateStatistics() const;
  void NotifyRelated();
  void ResetAndRestart();
  void TellRestarted();
  // Replaces values and outliers at once (readers), then resets and restarts.
  void AssignValues(std::vector<double> values, int capacity, std::vector<int> outliers);

  int count_ = 0;
  int increment_ = 128;
  std::vector<double> storage_;
  std::vector<int> outliers_;

 private:
  bool Taken(int i) const { return i < lastCount_; }
  bool IsExtremeIndex(int i) const;
  int PrevPlain(int i) const;  // the last index below i that is no outlier, -1 for none
  int NextPlain(int i) const;  // the first taken index above i that is no outlier, -1 for none
  int Descent(int a, double va, int b, double vb) const;  // 1 when a and b are a non-ascending pair
  double RangeExtreme(int lowRange, int highRange, bool minimum) const;

  mutable int lastCount_ = 0;
  mutable int minIdx_ = -1, maxIdx_ = -1, minIdxInc_ = -1, maxIdxInc_ = -1;
  mutable double min_ = 0, max_ = 0, minInc_ = 0, maxInc_ = 0, sum_ = 0, sumInc_ = 0;
  mutable double presentSum_ = 0;
  mutable int presentCount_ = 0;
  mutable int descents_ = 0;  // pairs of neighbouring plain values that do not strictly ascend
  mutable int lastPlain_ = -1;  // the last plain index taken in
  QList<TKvVectorClient*> related_;
};

// The read-only index vector of a reference vector: value i is i.
class TKvIndexer : public TKvCustomDoubleVector {
  Q_OBJECT
 public:
  explicit TKvIndexer(TComponent* owner = nullptr);
  void SetRefVector(TKvCustomDoubleVector* vector) { ref_ = vector; }

  int Count() const override;
  double Value(int i) const override;
  void SetValue(int i, double value) override;  // raises EExternal
  bool IsChanged() const override;
  double Minimum() const override { return 0; }
  double Maximum() const override;
  double MinimumIncludingOutliers() const override { return Minimum(); }
  double MaximumIncludingOutliers() const override { return Maximum(); }
  int MinimumIdx() const override;
  int MaximumIdx() const override;
  int MinimumIdxIncludingOutliers() const override { return MinimumIdx(); }
  int MaximumIdxIncludingOutliers() const override { return MaximumIdx(); }
  bool OnlyAscending() const override { return true; }
  double Sum() const override;
  double SumIncludingOutliers() const override { return Sum(); }

 private:
  QPointer<TKvCustomDoubleVector> ref_;
};

// The field link of vectors and axis rubrics. No dataset layer exists on this platform, so a link never
// has a dataset; it keeps the field name and the data source it was given.
class TKvListLink {
 public:
  int FLastCount = 0;
  QString FieldName;
  QPointer<TComponent> DataSource;
};

class TKvDoubleVector : public TKvCustomDoubleVector {
  Q_OBJECT
  Q_PROPERTY(bool PersistentValues READ PersistentValues WRITE SetPersistentValues)
  Q_PROPERTY(int Capacity READ Capacity WRITE SetCapacity)
  Q_PROPERTY(int Increment READ Increment WRITE SetIncrement)
  Q_PROPERTY(QString DataField READ DataField WRITE SetDataField)
  Q_PROPERTY(tyrne::TComponent* DataSource READ DataSource WRITE SetDataSource)
  Q_CLASSINFO("default.PersistentValues", "False")
 public:
  explicit TKvDoubleVector(TComponent* owner = nullptr);

  bool PersistentValues() const { return persistentValues_; }
  void SetPersistentValues(bool value) { persistentValues_ = value; }
  QString DataField() const { return link_.FieldName; }
  void SetDataField(const QString& field);
  TComponent* DataSource() const { return link_.DataSource.data(); }
  void SetDataSource(TComponent* source);
  bool DBData() const { return dbData_; }
  // Reloads the values from the bound field when marked. Without a dataset layer the binding is inert:
  // a marked vector becomes unbound and keeps its values.
  void UpdateDB();
  const TKvListLink& Link() const { return link_; }

  // The four persistence forms. Readers read and check the whole record first and leave the vector
  // unchanged when it is malformed (EStreamError, EConvertError, EFileError).
  void WriteTo(const QString& fileName) const;
  void ReadFrom(const QString& fileName);
  void WriteTo(QIODevice& stream) const;
  void ReadFrom(QIODevice& stream);
  void WriteTo(QDomNode& parent) const;  // adds a "TKvDoubleVector" element
  void ReadFrom(const QDomElement& element);  // the "TKvDoubleVector" element itself
  void WriteTo(TIniDocument& ini, const QString& section) const;
  void ReadFrom(const TIniDocument& ini, const QString& section);

 protected:
  void Notification(TComponent* component, TOperation operation) override;

 private:
  struct TRecord;
  void Apply(TRecord&& record);
  void Bind(const QString& sourcePath, const QString& field);

  bool persistentValues_ = false;
  bool dbData_ = false;
  bool reload_ = false;
  TKvListLink link_;
};

}  // namespace tyrne
