#pragma once
// What the graph's persistence forms share (KvGraphIO.cpp: the record, the stream and file forms, the
// reading of nested records; KvGraphForms.cpp: XML and INI): the graph's own settings read in full and
// checked before they are applied, the paths of a stored graph resolved in the graph's own owner tree,
// the nested records of classes that do not exist yet kept as read, and one reading with its rollback.
#include <QDomDocument>
#include <QList>
#include <QPair>
#include <QPointer>
#include <QString>
#include <memory>

#include "graph/control/KvGraphClasses.h"
#include "graph/foundations/KvColor.h"
#include "graph/foundations/KvFont.h"
#include "graph/foundations/KvGradientSettings.h"
#include "graph/foundations/KvLineSettings.h"

namespace tyrne {

class TComponent;
class TIniDocument;
class TKvAxis;
class TKvDoubleVector;
class TKvGraph2D;
class TKvPathAlias;

// The graph's own settings (everything but the styles, which are read through their own readers).
struct TKvGraphRecord {
  bool visible;
  int anchors, align, top, left, width, height, borderStyle;
  QString hint;
  bool parentShowHint, showHint;
  TKvColor backColor, dataAreaColor;
  bool zeroOrigin;
  QString primaryX, primaryY;
  QString currentX, currentY;  // the paths of the primary axes when the record was made
  float distTop, distBottom, distLeft, distRight;
  QString caption;
  bool captionVisible;
  int captionAlignment;
  TKvColor captionColor;
  float captionBefore, captionAfter;
  bool zoomAuto;
  int bufferType;
  bool optimizeSeries, backOnClick, backOnFrame, resetOnDoubleClick, resetOnFrame, hScroll, vScroll;
  int startZoom, startPanning;
  TKvFont font;

  explicit TKvGraphRecord(const TKvGraph2D& g);  // the current values
  // Ordinals in range, zoom and panning keys apart; raises EKvError descendants.
  void Check() const;
};

// Every setting of the record through the setters, in the order of the INI key table.
void ApplyGraphRecord(TKvGraph2D& g, const TKvGraphRecord& r, TKvAxis* primaryX, TKvAxis* primaryY);

// BeginUpdate for a scope.
class TKvGraphUpdate {
 public:
  explicit TKvGraphUpdate(TKvGraph2D& g);
  ~TKvGraphUpdate();
  TKvGraphUpdate(const TKvGraphUpdate&) = delete;
  TKvGraphUpdate& operator=(const TKvGraphUpdate&) = delete;

 private:
  TKvGraph2D& graph_;
};

// The styles a form reads: the graph's own, or scratch copies that a check reads into.
struct TKvGraphStyles {
  TKvFont* font;
  TKvLineSettings* grids[4];  // major horizontal, major vertical, minor horizontal, minor vertical
  TKvGradientSettings* background;
  TKvGradientSettings* dataArea;
  TKvLineSettings* frame;
};

class TKvGraphScratchStyles {
 public:
  explicit TKvGraphScratchStyles(const TKvGraph2D& g);  // copies of the graph's styles
  TKvGraphStyles Styles();

 private:
  TKvFont font_;
  TKvLineSettings grids_[4];
  TKvGradientSettings background_, dataArea_;
  TKvLineSettings frame_;
};
TKvGraphStyles GraphStyles(TKvGraph2D& g);

// A nested record of a class that does not exist yet, as read: the INI keys of its section and of the
// sections below it, or its XML element.
struct TKvKeptRecord {
  TKvNestedKind kind;
  QString className;
  QString path;  // as stored
  QList<QPair<QString, QStringList>> sections;  // suffix after the record's section name, "Key=Value" lines
  QDomDocument xml;                              // the element as the document's root
};

// What the readers of a graph made and kept, held by the graph.
struct TKvGraphKept {
  QString storedPath;  // the graph's path in the last text read; its owner part names the graph's owner
  QList<TKvKeptRecord> records;
  QList<QPointer<TComponent>> made;  // objects the readers created
  bool restoring = false;            // a failed reading is going back to the state before it
};

// One reading of a graph in any form: stored paths resolve only inside the graph's owner's tree (the
// stored owner part of the graph's path stands for the graph's owner, whatever its name is now) and are
// type-checked; objects are found by path or created; on failure the objects this reading made are freed
// and the graph is read back from the state it had before.
class TKvGraphReading {
 public:
  TKvGraphReading(TKvGraph2D& graph, const QString& storedGraphPath);
  ~TKvGraphReading();
  TKvGraphReading(const TKvGraphReading&) = delete;
  TKvGraphReading& operator=(const TKvGraphReading&) = delete;

  // Runs `read`; on failure rolls back and raises again.
  template <class F>
  void Run(F&& read);

  // The component a stored path names, or nullptr; EStreamError for a path outside the tree.
  TComponent* Resolve(const QString& path) const;
  // Found (checked to be of the class) or created with the graph as parent (axes).
  TKvDoubleVector* Vector(const QString& path);
  TKvAxis* Axis(const QString& path);
  // The series of the stored class at the path: found, or created (a found one of another class that
  // this graph owns is freed first). Nullptr for a class kept as read.
  TComponent* Series(const QString& className, const QString& path);
  // The marker of that path put on the graph: found, or made from a registered class; nullptr for a
  // class whose records are kept as read and for a path whose owner is not in the graph's tree.
  TComponent* Marker(const QString& className, const QString& path);
  const TKvNestedClass& ClassOf(const QString& className, TKvNestedKind kind) const;
  // Whether a series or marker record of a text names a class there is: the record of any other name
  // (a hand-written or newer file) gives no object, with a log line.
  bool KnownClass(const QString& className, TKvNestedKind kind, const QString& path) const;
  // The legend at the path: found (it must be one of the class) or created; never re-parented or freed.
  TComponent* Legend(const TKvNestedClass& cls, const QString& path);
  // A legend read: it joins the graph's related legends and stands on the graph when it stands nowhere.
  void JoinLegend(TComponent& legend);
  // The axis a stored PrimaryXAxis or PrimaryYAxis names, or nullptr; `current` when the path is the one
  // the record started from (the key was missing).
  TKvAxis* PrimaryAxis(const QString& path, const QString& currentPath, TKvAxis* current) const;

  // The related-series and related-legends lists emptied, the markers this graph's readers made freed, the kept records
  // dropped: the start of reading the nested records.
  void ClearNested();
  void Keep(TKvKeptRecord record);

 private:
  TComponent* OwnerFor(const QString& path) const;
  void Made(TComponent* c);
  void Done();
  void Rollback() noexcept;  // a failure of its own is logged, the reading's error goes on
  void LogRollbackFailure(const QString& reason) const noexcept;

  TKvGraph2D& graph_;
  QString stored_;
  QStringList ownerParts_;
  std::unique_ptr<TIniDocument> backup_;
  std::unique_ptr<TKvPathAlias> alias_;  // the objects' own readers resolve the stored paths the same way
  QList<QPointer<TComponent>> madeNow_;
  QList<QPointer<TComponent>> wasRelated_;  // the graph's series before the reading
  bool wasLoading_;
};

template <class F>
void TKvGraphReading::Run(F&& read) {
  try {
    read();
    Done();
  } catch (...) {
    Rollback();
    throw;
  }
}

// What a writer writes, in the order of every form. While it lives the graph's bar series store their
// captions only with the values.
struct TKvGraphWriting {
  struct TNested {
    const TComponent* object;
    const IKvNestedForms* forms;
  };
  TKvGraphWriting(const TKvGraph2D& g, bool includeValues);
  ~TKvGraphWriting();
  TKvGraphWriting(const TKvGraphWriting&) = delete;
  TKvGraphWriting& operator=(const TKvGraphWriting&) = delete;
  QList<const TKvKeptRecord*> Kept(TKvNestedKind kind) const;

  const TKvGraph2D& graph;
  QList<TKvDoubleVector*> vectors;  // only with values
  QList<TKvAxis*> axes;
  QList<TNested> series, legends, markers;
};

// Kept records as written: their stored paths moved from the stored graph path to the graph's path now.
QString MoveKeptPath(const TKvGraph2D& g, const QString& value);

// The order to take nested records in so that every owner comes before what it owns (a series' twin
// after the series): by the depth of their paths, otherwise as they stand.
QList<int> OwnersFirst(const QStringList& paths);

// A count of nested records in an INI document, at most its section count (the records past them are
// missing); a negative one raises.
int CheckIniCount(const TIniDocument& ini, const QString& key, int count);

}  // namespace tyrne
