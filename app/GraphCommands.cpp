/*
 * Carries out the right-click commands of a graph and the Shift gestures of the mouse. A press
 * first leaves its position in the graph's ClickPoint; a right press then rebuilds the menu for
 * that graph, and the chosen action runs one of the free functions. AddMarker reads the same
 * ClickPoint, so a marker lands where the menu was opened. Messages and dialogs go through the
 * host, while tree selection and the marker's page are left to two callbacks.
 */
#include "app/GraphCommands.h"

#include <QMenu>
#include <QScopedValueRollback>
#include <QWidget>
#include <algorithm>

#include "app/GraphDataExport.h"
#include "app/GraphFactory.h"
#include "app/RawDataExport.h"
#include "app/SerieReport.h"
#include "base/Common.h"
#include "base/Host.h"
#include "base/Logging.h"
#include "base/NumberText.h"
#include "core/model/GraphSeriesUpdate.h"
#include "core/model/Measurement.h"
#include "core/startup/Globals.h"
#include "core/startup/Startup.h"
#include "graph/control/KvAxis.h"
#include "graph/control/KvGraph2D.h"
#include "graph/foundations/KvFont.h"
#include "graph/series/KvLabelWithArrowMarker.h"
#include "graph/series/KvPointSeries.h"

namespace tyrne {
namespace {

constexpr TColor kImageBackground = 0xFFFFFF;

// Compares the whole set instead of asking for Shift, so Shift held together with another member
// of the set does not count.
bool ShiftOnly(TKvShiftState shift) {
  TKvShiftState only;
  only.Include(TKvShiftKey::Shift);
  return shift == only;
}

}  // namespace

// In a pane of 800 by 600 the side is 600 - 20 = 580, which leaves 10 free at both ends of the
// shorter direction. The loop also hides the graph that is to be shown when it belongs to this
// pane, so making it visible has to stay the last step.
void Arrange3(QWidget& pane, TKvCustomGraph& graph) {
  const QList<QWidget*> controls = pane.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
  if (controls.isEmpty()) return;
  for (QWidget* w : controls) {
    auto* view = qobject_cast<TKvGraphView*>(w);
    if (view && view->Graph()) view->Graph()->SetVisible(false);
    else w->hide();
  }
  const int side = std::min(pane.width(), pane.height()) - 20;
  graph.SetBounds(10, 10, side, side);
  graph.SetVisible(true);
}

// Changes nothing unless both primary axes exist. Stops of 5 and 12 give two axes from 0 to 12.
void EqualizeMainAxes(TKvGraph2D& graph) {
  TKvAxis* axes[] = {graph.PrimaryXAxis(), graph.PrimaryYAxis()};
  if (!axes[0] || !axes[1]) return;
  for (TKvAxis* a : axes) {
    a->SetStartEnd(TKvAxisEnd::Fixed);
    a->SetStopEnd(TKvAxisEnd::Fixed);
    a->SetStart(0);
  }
  const double stop = std::max(axes[0]->Stop(), axes[1]->Stop());
  for (TKvAxis* a : axes) a->SetStop(stop);
}

bool SaveGraphImage(TKvGraph2D& graph, IHost& host) {
  const TMeasurement* measurement = GraphMeasurement(&graph);
  IHost::TFileDialogOptions options;
  options.Filter = QStringLiteral("Save as BMP, JPEG and PNG|*.*");
  options.InitialDir = DataFolder + '/' + TStartup::SavedImagesFolder();
  options.FileName = FileNameProposal((measurement ? measurement->Caption : QString()) + '-' + graph.CaptionAsString());
  QString fileName;
  if (!host.SaveFileDialog(options, fileName)) return false;
  const struct {
    const char* extension;
    TKvImageFileFormat format;
  } files[] = {{".bmp", TKvImageFileFormat::BMP}, {".jpg", TKvImageFileFormat::JPEG}, {".png", TKvImageFileFormat::PNG}};
  for (const auto& f : files) {
    const QString name = fileName + QLatin1String(f.extension);
    try {
      graph.SaveImage(name, f.format, true, kImageBackground);
    } catch (const std::exception& e) {
      const QString text = QStringLiteral("The picture %1 could not be written: %2").arg(name, QString::fromUtf8(e.what()));
      CommonLog(text);
      host.ShowMessage(text);
      return false;
    }
  }
  return true;
}

// Returns null when the series is not owned directly by a TKvGraph2D.
TKvLabelWithArrowMarker* AddMarker(TKvPointSeries& serie, const std::function<void(TKvMovable*)>& updateMarker) {
  auto* graph = qobject_cast<TKvGraph2D*>(serie.Owner());
  if (!graph) return nullptr;
  auto* marker = new TKvLabelWithArrowMarker(graph);
  marker->SetName(UniqueRandomName(graph, QString()));
  marker->SetGraph(graph);
  marker->SetXAxis(serie.XAxis());
  marker->SetYAxis(serie.YAxis());
  marker->Hint = QStringLiteral("Drag to any place\rAlter arrow angle and broken length with hovered grips\r"
                                "Alter caption position with hovered grip");
  marker->ShowHint = true;
  marker->OnClick = updateMarker;
  // ClickPoint holds the mouse position of the press; WorldToNumber turns it into a value on the
  // series' own axis, the same axis the marker was given above. Without an axis, that coordinate
  // stays as the marker was made.
  if (TKvAxis* x = serie.XAxis()) marker->SetX(x->WorldToNumber(float(graph->ClickPoint.x())));
  if (TKvAxis* y = serie.YAxis()) marker->SetY(y->WorldToNumber(float(graph->ClickPoint.y())));
  marker->SetCaption(QStringLiteral("Select and alter at the right tab"));
  marker->ParentFont = false;
  marker->Font()->SetSize(10);
  marker->UpdatePosition();
  if (updateMarker) updateMarker(marker);
  return marker;
}

// ---- the mouse handlers and the menu

TGraphCommands::TGraphCommands(IHost& host, QWidget& pane, QObject* parent)
    : QObject(parent), host_(host), pane_(&pane) {
  // Not a child of the pane: the layouts count the pane's children as graphs.
  PopupMenu1 = new QMenu;
  PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
}

// The menu was made without a parent, so no parent object frees it.
TGraphCommands::~TGraphCommands() { delete PopupMenu1; }

// clear() also deletes the actions made for the previous graph, so the menu holds the items of one
// graph at a time.
void TGraphCommands::BuildPopupMenu(TKvGraph2D& graph) {
  PopupMenu1->clear();
  const QPointer<TKvGraph2D> held(&graph);
  const auto addGraphItem = [&](const QString& caption, std::function<void(TKvGraph2D&)> command) {
    QAction* a = PopupMenu1->addAction(caption);
    connect(a, &QAction::triggered, this, [held, command = std::move(command)] {
      if (held) command(*held);
    });
  };
  addGraphItem(QStringLiteral("1:1 Graph proprtions"), [this](TKvGraph2D& g) {
    if (pane_) Arrange3(*pane_, g);
  });
  addGraphItem(QStringLiteral("1:1 and zero start main axes"), [](TKvGraph2D& g) { EqualizeMainAxes(g); });
  addGraphItem(QStringLiteral("Save image as..."), [this](TKvGraph2D& g) { SaveGraphImage(g, host_); });
  addGraphItem(QStringLiteral("Save data as..."), [this](TKvGraph2D& g) { SaveGraphData(g, host_); });
  addGraphItem(QStringLiteral("Show serie variables"), [](TKvGraph2D& g) { ShowSerieVariables(g); });
  PopupMenu1->addSeparator();
  for (TKvPointSeries* s : GraphPointSeries(&graph)) {
    // "&&": a menu text takes a single "&" as the mark of a shortcut letter and does not show it.
    QString caption = s->Caption();
    caption.replace(u'&', QStringLiteral("&&"));
    QAction* a = PopupMenu1->addAction(QStringLiteral("Add marker for: ") + caption);
    // UpdateMarker is read through this object when the item is chosen, so a callback assigned
    // after the menu was built is still used.
    connect(a, &QAction::triggered, this, [this, serie = QPointer<TKvPointSeries>(s)] {
      if (serie) AddMarker(*serie, UpdateMarker);
    });
  }
}

void TGraphCommands::GraphMouseDown(TKvCustomGraph* sender, Qt::MouseButton button, TKvShiftState shift, int x, int y) {
  if (!sender) return;
  sender->ClickPoint = QPoint(x, y);
  if (button == Qt::RightButton) {
    auto* graph = qobject_cast<TKvGraph2D*>(sender);
    if (!graph) return;
    BuildPopupMenu(*graph);
    // popup() returns at once and the action runs later, when the graph may already be gone; this
    // is why the actions hold weak pointers. Without a widget the position is used unmapped.
    PopupMenu1->popup(sender->Widget() ? sender->Widget()->mapToGlobal(QPoint(x, y)) : QPoint(x, y));
  } else if (button == Qt::LeftButton && shift.Has(TKvShiftKey::Shift)) {
    if (SelectGraphItem) SelectGraphItem(sender);
  }
}

void TGraphCommands::GraphMouseMove(TKvCustomGraph* sender, TKvShiftState shift, int x, int y) {
  if (!ShiftOnly(shift) || readoutShown_) return;
  auto* graph = qobject_cast<TKvGraph2D*>(sender);
  if (!graph) return;
  const TKvFindSeriesPointResult found = graph->FindSeriesPoint(x, y);
  auto* serie = qobject_cast<TKvCustomSeries*>(found.InSeries);
  // A point of a calculated line has no data index: no readout.
  if (!found.Found || found.Index < 0 || !serie) return;
  const double xValue = serie->XData() ? serie->XData()->Value(found.Index) : found.X;
  const double yValue = serie->YData() ? serie->YData()->Value(found.Index) : found.Y;
  const QString text = serie->Caption() + "\nX value  : " + FloatToStr(xValue) + "\nY value  : " + FloatToStr(yValue);
  // A message that runs its own event loop can bring further mouse moves here; the flag makes them
  // return at the top, and the rollback resets it even when ShowMessage throws.
  const QScopedValueRollback<bool> shown(readoutShown_, true);
  host_.ShowMessage(text);
}

}  // namespace tyrne
