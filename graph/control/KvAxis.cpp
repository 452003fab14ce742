/*
 * Keeps the settings of one graph axis and converts between axis values and pixels. A setter
 * typically records the old value for undo, stores the new one and then asks for a new layout
 * (Modified), a plain redraw (Repaint) or a fresh look at the data range (RangeModified). The
 * conversions rest on the geometry given to SetAxGeometry together with the start and the
 * normalizing factor, so they match the picture only once the layout has caught up with the last
 * change. The undo stack, the data source and the related series belong to others; Notification
 * drops them when they are freed.
 */
#include "graph/control/KvAxis.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "graph/control/KvAxisCalendar.h"
#include "graph/control/KvAxisParent.h"
#include "graph/control/KvLabelMeasurer.h"
#include "graph/control/KvStringList.h"
#include "graph/control/KvUndoText.h"
#include "graph/foundations/KvArrowSettings.h"
#include "graph/foundations/KvDoubleVector.h"
#include "graph/foundations/KvMath.h"
#include "graph/foundations/KvPlaceholders.h"
#include "graph/foundations/KvSetProperty.h"
#include "graph/foundations/KvUndoStack.h"

namespace tyrne {
namespace {

// Written as 0xAARRGGBB: the leading FF makes the colour opaque, so 0xFF8B0000 is red 0x8B with no
// green or blue.
constexpr TKvColor kBlack = 0xFF000000;
constexpr TKvColor kDarkRed = 0xFF8B0000;
constexpr TKvColor kDarkBlue = 0xFF00008B;

std::unique_ptr<TKvFont> MakeFont(const QString& name, float size, TKvColor color) {
  auto font = std::make_unique<TKvFont>();
  font->SetName(name);
  font->SetSize(size);
  font->SetStyle(1);  // bold
  font->SetFillColor(color);
  return font;
}

}  // namespace

TKvAxis::TKvAxis(TComponent* owner)
    : TComponent(owner), foreColor_(kBlack), majorTickColor_(kBlack), tickColor_(kBlack) {
  // MakeFont sets name, size and colour before the callbacks below are attached, so building the
  // fonts triggers neither a repaint nor a layout.
  font_ = MakeFont(QStringLiteral("Arial"), 12, kDarkBlue);
  captionFont_ = MakeFont(QStringLiteral("Times New Roman"), 14, kDarkRed);
  // Visual changes repaint, size changes lay the axis out again.
  for (TKvFont* f : {font_.get(), captionFont_.get()}) {
    f->OnNeedsInvalidate = [this] { Repaint(); };
    f->OnNeedsResize = [this] { Modified(); };
  }
  zoomStarts_ = std::make_unique<TKvDoubleVector>();
  zoomStops_ = std::make_unique<TKvDoubleVector>();
  arrowPoint_ = std::make_unique<TKvAxisArrowPoint>([this] { Modified(); });
  // ownRubrics_ is the list the axis made itself, rubrics_ the list in use. They are the same
  // until SetRubrics puts in a list from outside.
  ownRubrics_ = new TKvStringList(this);
  rubrics_ = ownRubrics_;
  ChainList(ownRubrics_);
}

TKvAxis::~TKvAxis() {
  NotifyFree();  // markers and series hold it as an axis
  // Set before the members go, so that a series removed from now on is merely taken off the list:
  // Notification then skips RangeModified on an axis that is being torn down.
  destroying_ = true;
  // The list's signals are cut first, so no late change of it can call Modified on a
  // half-destroyed axis.
  UnchainList();
  if (parent_) {
    // The axis leaves the parent's list before the graph is told of the change, so the graph's new
    // layout no longer meets it.
    parent_->RemoveAxis(this);
    if (parent_->IsGraph()) parent_->GraphModified();
  }
}

// ---- notification helpers

void TKvAxis::Modified() {
  // Both flags are changed before the parent is invalidated, so the layout is already marked stale
  // when the parent reacts. Repaint leaves the flags alone and therefore suits only changes that
  // move nothing, such as a colour.
  needsRecalculate_ = true;
  valuesRounded_ = false;
  if (parent_) parent_->Invalidate();
}

void TKvAxis::Repaint() {
  if (parent_) parent_->Invalidate();
}

// Records several properties as one undo step. It has to run before the fields change, because the
// step must hold the old values. The group carries the text the user sees, hence the empty text of
// the single entries. Without an undo stack it does nothing.
void TKvAxis::PushGroup(const QString& comment, std::initializer_list<const char*> properties) {
  if (!undo_) return;
  undo_->StartGroup(comment);
  for (const char* p : properties) undo_->PushProperty(this, QString(), QString::fromLatin1(p));
  undo_->StopGroup();
}

// The free notification lets Notification clear undo_ when the stack is destroyed first. The arrow
// point is handed the same stack here and has it taken away there, so the two stay in step.
void TKvAxis::SetUndoStack(TKvUndoStack* stack) {
  if (undo_ == stack) return;
  if (undo_) RemoveFreeNotification(undo_);
  undo_ = stack;
  if (undo_) FreeNotification(undo_);
  arrowPoint_->SetUndoStack(stack);
}

void TKvAxis::SetParentControl(IKvAxisParent* parent) {
  if (parent_ == parent) return;
  // The old parent lets go before the new one takes the axis, so two parents never list it through
  // this call. A null parent just detaches it.
  if (parent_) parent_->RemoveAxis(this);
  parent_ = parent;
  if (!parent_) return;
  parent_->InsertAxis(this);
  if (parent_->IsGraph()) parent_->GraphModified();
  else Modified();
}

// The axis neither owns the measurer nor asks to be told of its end, so whoever sets one must set
// null before destroying it. Null means the default measurer.
void TKvAxis::SetLabelMeasurer(IKvLabelMeasurer* measurer) { measurer_ = measurer; }
IKvLabelMeasurer& TKvAxis::LabelMeasurer() const { return measurer_ ? *measurer_ : DefaultLabelMeasurer(); }

// A font set is always recorded, whole, before the new values are taken.
void TKvAxis::SetFont(const TKvFont* value) {
  font_->PushToUndoStack(undo_, Text("Font of axis scaling numbers"));
  if (value) font_->Assign(*value);
}

void TKvAxis::SetCaptionFont(const TKvFont* value) {
  captionFont_->PushToUndoStack(undo_, Text("Font of axis caption"));
  if (value) captionFont_->Assign(*value);
}

// A new size takes the automatic ends back to the last range set, to be rounded for the new length.
void TKvAxis::SetBounds(int left, int top, int width, int height) {
  // Compared before the fields are overwritten. A mere move stores the new position and leaves the
  // range and the layout as they are.
  const bool resized = width != width_ || height != height_;
  left_ = left;
  top_ = top;
  width_ = width;
  height_ = height;
  if (resized) CheckResize();
}

void TKvAxis::SetAutoSize(bool value) {
  autoSize_ = value;
  if (value) Modified();
}

// Stores the place of the axis line in pixels: a horizontal axis maps from axLeft, a vertical one
// from axTop. It requests no layout or redraw, which is left to the caller.
void TKvAxis::SetAxGeometry(float axLeft, float axTop, float axLength) {
  axLeft_ = axLeft;
  axTop_ = axTop;
  axLength_ = axLength;
}

// The extent of the data, as opposed to the range shown. IsClipped compares the two and treats a
// stop at or below the start as no data.
void TKvAxis::SetValuesRange(double start, double stop) {
  valuesStart_ = start;
  valuesStop_ = stop;
}

void TKvAxis::Notification(TComponent* component, TOperation operation) {
  TComponent::Notification(component, operation);
  if (operation != TOperation::opRemove) return;
  // The stack is going away by itself, so the pointer is dropped without RemoveFreeNotification,
  // and the arrow point must forget it at the same moment.
  if (component == undo_) {
    undo_ = nullptr;
    arrowPoint_->SetUndoStack(nullptr);
  }
  if (component == dataSource_) {
    dataSource_ = nullptr;
    dataBound_ = false;
  }
  // The automatic ends may have rested on the series that left, so the range is looked at again
  // and not just the layout.
  if (relatedSeries_.removeAll(component) > 0 && !destroying_) RangeModified();
}

// ---- published setters

void TKvAxis::SetCaption(const QString& value) {
  // White space at the end is cut before the comparison, so changing "Time" to "Time  " counts as
  // no change and leaves no undo step.
  QString text = value;
  while (!text.isEmpty() && text.back().isSpace()) text.chop(1);
  captionSet_ = true;
  // The callback is empty because ParseCaption ends in Modified itself, after the new text has
  // been measured.
  if (KvSetProperty(undo_, this, "Caption", caption_, text, [] {}, Text("Axis caption"))) ParseCaption();
}

void TKvAxis::SetCaptionAlignment(TAlignment value) {
  KvSetProperty(undo_, this, "CaptionAlignment", captionAlignment_, value, [this] { Modified(); },
                Text("Alignment of axis caption"));
}

void TKvAxis::SetCaptionColor(TKvColor value) {
  // The colour lives in the caption font and has no field here, so the undo entry is made by hand,
  // before the font changes. An equal colour returns early and leaves no entry.
  if (value == CaptionColor()) return;
  if (undo_) undo_->PushProperty(this, Text("Color of axis caption"), QStringLiteral("CaptionColor"));
  captionFont_->SetFillColor(value);  // repaints
}

void TKvAxis::SetCaptionDistanceAfter(float value) {
  KvSetProperty(undo_, this, "CaptionDistanceAfter", captionDistanceAfter_, value, [this] { Modified(); },
                Text("Distance below axis caption"));
}

void TKvAxis::SetCaptionDistanceBefore(float value) {
  KvSetProperty(undo_, this, "CaptionDistanceBefore", captionDistanceBefore_, value, [this] { Modified(); },
                Text("Distance above axis caption"));
}

void TKvAxis::SetCaptionVisible(bool value) {
  KvSetProperty(undo_, this, "CaptionVisible", captionVisible_, value, [this] { Modified(); },
                Text("Visibility of axis caption"));
}

void TKvAxis::SetCaptionHorizontalOnVerticalAxis(bool value) {
  KvSetProperty(undo_, this, "CaptionHorizontalOnVerticalAxis", captionHorizontal_, value, [this] { Modified(); },
                Text("Horizontal caption if axis is vertical"));
}

// A label shows at most 18 decimals; the bound keeps the digit arithmetic of the steps small.
void TKvAxis::SetExtraDigits(int value) {
  KvSetProperty(undo_, this, "ExtraDigits", extraDigits_, std::clamp(value, -18, 18), [this] { Modified(); },
                Text("Axis numbers extra decimal spaces"));
}

void TKvAxis::SetForeColor(TKvColor value) {
  KvSetProperty(undo_, this, "ForeColor", foreColor_, value, [this] {
    // Tick colours follow the foreground as long as they equal it. With black foreground and
    // ticks, a blue foreground turns the ticks blue too; ticks set to red beforehand stay red.
    if (majorFollowsFore_) majorTickColor_ = foreColor_;
    if (minorFollowsFore_) tickColor_ = foreColor_;
    Repaint();
  }, Text("Axis foreground color"));
}

// The labels already built draw in the label font (their own colour stays 0), so they take the colour with it.
void TKvAxis::SetNumbersColor(TKvColor value) {
  if (value == NumbersColor()) return;
  if (undo_) undo_->PushProperty(this, Text("Axis color of scaling numbers"), QStringLiteral("NumbersColor"));
  font_->SetFillColor(value);  // repaints
}

void TKvAxis::SetRubricsAngle(float value) {
  if (!std::isfinite(value)) return;
  const float angle = float(NormalizeAngle(value));
  KvSetProperty(undo_, this, "RubricsAngle", rubricsAngle_, angle, [this] {
    // Runs after the field has been stored. The absolute values make mirrored angles equal: 30 and
    // 150 degrees both give 0.5 for the sine and about 0.866 for the cosine.
    const double rad = rubricsAngle_ * M_PI / 180;
    sinAngle_ = std::fabs(std::sin(rad));
    cosAngle_ = std::fabs(std::cos(rad));
    Modified();
  }, Text("Axis angle of rubrics captions"));
}

void TKvAxis::SetScaling(TKvAxisScaling value) {
  if (value == scaling_) return;
  // The layout fits the range to the new scaling (a logarithmic one takes no start at or below 0), and a
  // scaling that chooses its own steps switches the automatic parts on: one step keeps what they replace.
  if (undo_) {
    // The parts are recorded only when this change is what switches the automatic choice on; if it
    // was on already, the user has no parts of their own to lose.
    const bool takesParts = !autoTickParts_ && (value == TKvAxisScaling::Seconds ||
                                                value == TKvAxisScaling::DateTime || value == TKvAxisScaling::Rubrics);
    undo_->StartGroup(Text("Axis scaling"));
    for (const char* p : {"Start", "Stop"}) undo_->PushProperty(this, QString(), QString::fromLatin1(p));
    if (takesParts)
      for (const char* p : {"LabelPart", "MajorTickPart", "TickPart", "AutoTickParts"})
        undo_->PushProperty(this, QString(), QString::fromLatin1(p));
    undo_->PushProperty(this, QString(), QStringLiteral("Scaling"));
    undo_->StopGroup();
  }
  // No undo stack is passed, since the group above already holds the old scaling; passing it would
  // record the change twice.
  KvSetProperty(nullptr, this, "Scaling", scaling_, value, [this] {
    if (scaling_ == TKvAxisScaling::Seconds || scaling_ == TKvAxisScaling::DateTime ||
        scaling_ == TKvAxisScaling::Rubrics)
      autoTickParts_ = true;
    // Kept as a flag because the mapping treats Log and LogEE alike. It must be renewed with each
    // change of scaling, or Mapping would go on reading the wrong start.
    hasLogScaling_ = scaling_ == TKvAxisScaling::Log || scaling_ == TKvAxisScaling::LogEE;
    // A read sets the zoom of the axes it reads itself.
    if (parent_ && parent_->IsGraph() && !parent_->Loading()) parent_->ZoomReset();
    Modified();
  }, Text("Axis scaling"));
}

void TKvAxis::SetLogToNormalScalingLevel(double value) {
  // std::max would let NaN through, because NaN < 0 is false. Negative levels become 0.
  if (std::isnan(value)) return;
  KvSetProperty(undo_, this, "LogToNormalScalingLevel", logToNormalLevel_, std::max(value, 0.0), [this] {
    if (scaling_ == TKvAxisScaling::Log || scaling_ == TKvAxisScaling::LogEE) Modified();
  }, Text("Log to normal scaling switching range"));
}

void TKvAxis::SetMovingSlitWidth(double value) {
  if (KvSameValue(value, movingSlitWidth_)) return;
  // The ends are recorded along with the width because RangeModified may move them; undoing the
  // width alone would leave the axis at the moved range.
  PushGroup(Text("Width of moving range scaling"), {"Start", "Stop", "MovingSlitWidth"});
  movingSlitWidth_ = value;
  RangeModified();
}

void TKvAxis::SetMovingSlitIncrement(double value) {
  if (KvSameValue(value, movingSlitIncrement_)) return;
  PushGroup(Text("Incement to move axis range"), {"Start", "Stop", "MovingSlitIncrement"});
  movingSlitIncrement_ = value;
  RangeModified();
}

void TKvAxis::SetNumbersVisible(bool value) {
  KvSetProperty(undo_, this, "NumbersVisible", numbersVisible_, value, [this] { Modified(); },
                Text("Visibility of axis scaling numbers"));
}

void TKvAxis::SetPosition(TKvAxisPosition value) {
  KvSetProperty(undo_, this, "Position", position_, value, [this] { Modified(); },
                Text("Axis position in graph"));
}

void TKvAxis::SetAutoTickParts(bool value) {
  if (value == autoTickParts_) return;
  // For the other scalings the automatic choice is not optional: SetScaling switches it on, and
  // this refusal keeps it on.
  if (scaling_ != TKvAxisScaling::Normal && scaling_ != TKvAxisScaling::Log && scaling_ != TKvAxisScaling::LogEE)
    return;
  // Switching off keeps the current parts as the user's starting point, so the flag is enough for
  // undo. Switching on lets the layout overwrite them, so they are recorded as well.
  if (!value) {
    if (undo_) undo_->PushProperty(this, Text("Automatic tick partitions"), QStringLiteral("AutoTickParts"));
  } else {
    PushGroup(Text("Automatic tick partitions"), {"LabelPart", "MajorTickPart", "TickPart", "AutoTickParts"});
  }
  autoTickParts_ = value;
  Modified();
}

void TKvAxis::SetLabelDistanceFactor(float value) {
  // std::clamp returns NaN unchanged, so it is refused here. Infinity needs no such check: it ends
  // at a bound, 10 or 0.1.
  if (std::isnan(value)) return;
  KvSetProperty(undo_, this, "LabelDistanceFactor", labelDistanceFactor_, std::clamp(value, 0.1f, 10.f),
                [this] { Modified(); }, Text("Factor for distance of axis labels"));
}

// The parts are taken only while the axis does not choose them itself; a set is recorded even when
// the value does not change.
void TKvAxis::SetPart(double& field, double value, const char* property, const char* comment) {
  if (autoTickParts_ || !std::isfinite(value)) return;
  if (undo_) undo_->PushProperty(this, Text(comment), QString::fromLatin1(property));
  // The sign is dropped and 0 becomes 0.001, so -2 is stored as 2. A part of 0 would make the step
  // in MajorIncrement or MinorIncrement 0.
  value = std::fabs(value);
  field = value == 0 ? 0.001 : value;
  Modified();
}

void TKvAxis::SetLabelPart(double value) { SetPart(labelPart_, value, "LabelPart", "Axis partitions for labels"); }
void TKvAxis::SetMajorTickPart(double value) {
  SetPart(majorTickPart_, value, "MajorTickPart", "Axis partitions for major ticks");
}
void TKvAxis::SetTickPart(double value) { SetPart(tickPart_, value, "TickPart", "Axis partitions for minor ticks"); }

void TKvAxis::SetMajorGridMode(TKvMajorGridMode value) {
  KvSetProperty(undo_, this, "MajorGridMode", majorGridMode_, value, [this] { Modified(); },
                Text("Axis major grid mode"));
}

void TKvAxis::SetAxisThicknes(float value) {
  KvSetProperty(undo_, this, "AxisThicknes", axisThicknes_, std::fabs(value), [this] { Modified(); },
                Text("Width of axis line"));
}

void TKvAxis::SetMajorTickThicknes(float value) {
  // The width of a tick only needs a redraw, unlike the width of the axis line, which asks for a
  // new layout.
  KvSetProperty(undo_, this, "MajorTickThicknes", majorTickThicknes_, std::fabs(value), [this] { Repaint(); },
                Text("Width of major tick lines"));
}

void TKvAxis::SetTickThicknes(float value) {
  KvSetProperty(undo_, this, "TickThicknes", tickThicknes_, std::fabs(value), [this] { Repaint(); },
                Text("Width of minor tick lines"));
}

void TKvAxis::SetTickLength(float value) {
  KvSetProperty(undo_, this, "TickLength", tickLength_, std::fabs(value), [this] {
    if (tickLength_ > majorTickLength_) Modified();
    else Repaint();
  }, Text("Axis minor ticks length"));
}

void TKvAxis::SetMajorTickLength(float value) {
  KvSetProperty(undo_, this, "MajorTickLength", majorTickLength_, std::fabs(value), [this] {
    if (majorTickLength_ >= tickLength_) Modified();
    else Repaint();
  }, Text("Axis major ticks length"));
}

void TKvAxis::SetMajorTickColor(TKvColor value) {
  KvSetProperty(undo_, this, "MajorTickColor", majorTickColor_, value, [this] {
    // Choosing the foreground colour itself makes the major ticks follow it again; any other
    // colour detaches them. SetTickColor does the same for the minor ticks.
    majorFollowsFore_ = majorTickColor_ == foreColor_;
    Repaint();
  }, Text("Axis color of major tickmarks"));
}

void TKvAxis::SetTickColor(TKvColor value) {
  KvSetProperty(undo_, this, "TickColor", tickColor_, value, [this] {
    minorFollowsFore_ = tickColor_ == foreColor_;
    Repaint();
  }, Text("Axis color of minor tickmarks"));
}

void TKvAxis::SetTicksPointToData(bool value) {
  KvSetProperty(undo_, this, "TicksPointToData", ticksPointToData_, value, [this] { Modified(); },
                Text("Axis ticks point to graph data area"));
}

void TKvAxis::SetTwisted(bool value) {
  KvSetProperty(undo_, this, "Twisted", twisted_, value, [this] { Modified(); },
                Text("Axis twist order of numbers"));
}

void TKvAxis::SetIsSlaveAxis(bool value) {
  if (value == isSlave_) return;
  // With a master present, the range and scaling can be replaced by values derived from it, so
  // they belong to the same undo step. Without one, only the flag changes.
  if (value && master_) PushGroup(Text("Axis as slave to other axis"), {"Start", "Stop", "Scaling", "IsSlaveAxis"});
  else if (undo_) undo_->PushProperty(this, Text("Axis as slave to other axis"), QStringLiteral("IsSlaveAxis"));
  isSlave_ = value;
  Modified();
}

void TKvAxis::SetSlaveSlope(double value) {
  KvSetProperty(undo_, this, "SlaveSlope", slaveSlope_, value, [this] { Modified(); },
                Text("Multiplier to convert master scaling"));
}

void TKvAxis::SetSlaveOffset(double value) {
  KvSetProperty(undo_, this, "SlaveOffset", slaveOffset_, value, [this] { Modified(); },
                Text("Offset to convert master scaling"));
}

void TKvAxis::SetMasterAxis(TKvAxis* value) {
  // Null is let through while isSlave_ is set even if there is no master, so that the flag can
  // still be cleared.
  if (value == master_ && (value != nullptr || !isSlave_)) return;
  if (isSlave_) {
    if (undo_) undo_->PushProperty(this, Text("Master axis"), QStringLiteral("MasterAxis"));
  } else {
    PushGroup(Text("Master axis"), {"Start", "Stop", "Scaling", "IsSlaveAxis", "MasterAxis"});
  }
  if (!value) {
    if (master_) RemoveFreeNotification(master_);
    master_ = nullptr;
    isSlave_ = false;
    Modified();
    return;
  }
  // An axis cannot follow itself, one of the other direction, or one that is a slave at this
  // moment. If A follows B, then B refuses A, which keeps the two from following each other.
  if (value == this || value->Horizontal() != Horizontal() || value->IsSlaveAxis()) return;
  if (master_) RemoveFreeNotification(master_);
  master_ = value;
  FreeNotification(value);
  isSlave_ = true;
  Modified();
}

// Stores one end in three places: the range shown, the initial end, and the last end set, which a
// resize goes back to. An infinite or NaN value is ignored, and a date-time is held within the
// calendar's limits. An unchanged value leaves all three alone.
void TKvAxis::StoreRange(double& field, double& initial, double& last, double value, const char* property,
                         const char* comment) {
  if (!std::isfinite(value)) return;
  if (scaling_ == TKvAxisScaling::DateTime) value = std::clamp(value, kKvFirstDateTime, kKvLastDateTime);
  // The callback is empty because Modified must wait until the initial and last ends agree with
  // the new value.
  if (KvSetProperty(undo_, this, property, field, value, [] {}, Text(comment))) {
    initial = value;
    last = value;
    Modified();
  }
}

void TKvAxis::SetStart(double value) {
  StoreRange(start_, initialStart_, lastStart_, value, "Start", "Axis range start");
}

void TKvAxis::SetStop(double value) { StoreRange(stop_, initialStop_, lastStop_, value, "Stop", "Axis range stop"); }

void TKvAxis::SetStartEnd(TKvAxisEnd value) {
  // A moving window is steered from the stop end alone; asked for at the start, it means a fixed
  // start.
  if (value == TKvAxisEnd::MovingSlit) value = TKvAxisEnd::Fixed;
  if (value == startEnd_) return;
  PushGroup(Text("Auto ranging mode of axis start"), {"Start", "Stop", "StartEnd"});
  startEnd_ = value;
  if (value == TKvAxisEnd::AutoRange) RangeModified();
  else Modified();
}

void TKvAxis::SetStopEnd(TKvAxisEnd value) {
  if (value == stopEnd_) return;
  const bool graph = parent_ && parent_->IsGraph();
  if (undo_) {
    undo_->StartGroup(Text("Auto ranging mode of axis stop"));
    // A moving window ends the automatic zoom below, so the zoom settings go into the same undo
    // step as the ends.
    if (graph) parent_->PushZoomSettings(undo_, Horizontal());
    // A moving window fills in a width and increment of 0 when it takes up the data.
    if (value == TKvAxisEnd::MovingSlit)
      for (const char* p : {"MovingSlitWidth", "MovingSlitIncrement"}) undo_->PushProperty(this, QString(), QString::fromLatin1(p));
    for (const char* p : {"Start", "Stop", "StartEnd", "StopEnd"})
      undo_->PushProperty(this, QString(), QString::fromLatin1(p));
    undo_->StopGroup();
  }
  stopEnd_ = value;
  if (value == TKvAxisEnd::MovingSlit) {
    // Set directly and not through SetStartEnd, which would open an undo group of its own; the old
    // StartEnd is already in the group above.
    startEnd_ = TKvAxisEnd::Fixed;
    if (graph) parent_->StopAutoZoom(Horizontal());
  }
  if (value == TKvAxisEnd::AutoRange || value == TKvAxisEnd::MovingSlit) RangeModified();
  else Modified();
}

void TKvAxis::SetEndRounding(TKvAxisEndRounding value) {
  if (value == endRounding_) return;
  PushGroup(Text("Axis ends rounding mode"), {"Start", "Stop", "EndRounding"});
  endRounding_ = value;
  Modified();
}

void TKvAxis::SetMaxForExtraExponent(double value) {
  KvSetProperty(undo_, this, "MaxForExtraExponent", maxForExtraExponent_, std::fabs(value), [this] { Modified(); },
                Text("Maximum to show exta exponent at axis"));
}

void TKvAxis::SetMinForExtraExponent(double value) {
  KvSetProperty(undo_, this, "MinForExtraExponent", minForExtraExponent_, std::fabs(value), [this] { Modified(); },
                Text("Minimum to show exta exponent at axis"));
}

void TKvAxis::SetDistanceValuesAxis(float value) {
  KvSetProperty(undo_, this, "DistanceValuesAxis", distanceValuesAxis_, value, [this] { Modified(); },
                Text("Distance between graph data area and axis"));
}

void TKvAxis::SetDistanceAxisLabels(float value) {
  KvSetProperty(undo_, this, "DistanceAxisLabels", distanceAxisLabels_, value, [this] { Modified(); },
                Text("Distance between axis and scaling labels"));
}

void TKvAxis::SetDistanceAxisExtraExponent(float value) {
  KvSetProperty(undo_, this, "DistanceAxisExtraExponent", distanceAxisExtraExponent_, value, [this] { Modified(); },
                Text("Distance between axis and extra exponent"));
}

// The caption distances are kept as before and after the caption; which one lies towards the numbers
// depends on the side of the axis.
namespace {
bool NumbersBeforeCaption(TKvAxisPosition p) { return p == TKvAxisPosition::Bottom || p == TKvAxisPosition::Right; }
}  // namespace

// At the bottom the numbers stand above the caption, so the distance before the caption faces
// them. On a left axis the caption comes first, so it is the distance after.
float TKvAxis::DistanceNumbersCaption() const {
  return NumbersBeforeCaption(position_) ? captionDistanceBefore_ : captionDistanceAfter_;
}

void TKvAxis::SetDistanceNumbersCaption(float value) {
  // This is the same field that CaptionDistanceBefore or CaptionDistanceAfter sets, so a change
  // through either name shows in both. When the axis moves to another side the fields keep their
  // values and swap roles.
  float& field = NumbersBeforeCaption(position_) ? captionDistanceBefore_ : captionDistanceAfter_;
  KvSetProperty(undo_, this, "DistanceNumbersCaption", field, value, [this] { Modified(); },
                Text("Distance between axis scaling numbers and caption"));
}

float TKvAxis::DistanceToBorder() const {
  return NumbersBeforeCaption(position_) ? captionDistanceAfter_ : captionDistanceBefore_;
}

void TKvAxis::SetDistanceToBorder(float value) {
  float& field = NumbersBeforeCaption(position_) ? captionDistanceAfter_ : captionDistanceBefore_;
  KvSetProperty(undo_, this, "DistanceToBorder", field, value, [this] { Modified(); },
                Text("Distance between axis caption and border"));
}

void TKvAxis::SetVisible(bool value) {
  KvSetProperty(undo_, this, "Visible", visible_, value, [this] {
    if (parent_ && parent_->IsGraph()) parent_->GraphModified();
  }, Text("Axis visible"));
}

// ---- rubrics

void TKvAxis::ChainList(TKvStringList* list) {
  // OnChanging comes before the items change, so the undo entry still sees the old ones; OnChange
  // comes after and requests the layout. The stack is looked up at each signal, so a later
  // SetUndoStack needs no new connection.
  rubricsLinks_ << connect(list, &TKvStringList::OnChanging, this, [this] {
    if (undo_) undo_->PushProperty(this, Text("Axis rubrics captions"), QStringLiteral("Rubrics"));
  });
  rubricsLinks_ << connect(list, &TKvStringList::OnChange, this, [this] { Modified(); });
}

void TKvAxis::UnchainList() {
  for (const auto& c : rubricsLinks_) disconnect(c);
  rubricsLinks_.clear();
}

TKvStringList* TKvAxis::Rubrics() const { return dataBound_ ? nullptr : rubrics_.data(); }

void TKvAxis::SetRubrics(TKvStringList* list) {
  if (dataBound_) throw EKvAxisError("Setting rubrics not allowed with database binding set");
  if (!list) {
    // Null empties the list in use and keeps it; the axis is not left without a list.
    if (rubrics_) rubrics_->Clear();
    return;
  }
  // Without this return, passing in the axis's own list would delete it below and then store a
  // dangling pointer.
  if (list == rubrics_) return;
  if (undo_) undo_->PushProperty(this, Text("Axis rubrics captions"), QStringLiteral("Rubrics"));
  // The undo entry above reads the old list and the connections belong to it, so both steps come
  // before the delete. The new list is used but not owned: the destructor merely disconnects from
  // it.
  UnchainList();
  delete ownRubrics_;
  ownRubrics_ = nullptr;
  rubrics_ = list;
  ChainList(list);
  Modified();
}

QStringList TKvAxis::RubricsItems() const { return Rubrics() ? rubrics_->Items() : QStringList(); }

void TKvAxis::SetRubricsItems(const QStringList& items) {
  if (dataBound_) return;  // the field fills the list
  if (!rubrics_) {         // a given list was freed: the axis has its own again
    UnchainList();
    ownRubrics_ = new TKvStringList(this);
    rubrics_ = ownRubrics_;
    ChainList(ownRubrics_);
  }
  rubrics_->Assign(items);
}

void TKvAxis::SetRubricsField(const QString& value) {
  if (value == rubricsField_) return;
  rubricsField_ = value;
  dataBound_ = true;
  dataModified_ = true;
  if (scaling_ == TKvAxisScaling::Rubrics) Modified();
}

void TKvAxis::SetDataSource(TComponent* value) {
  if (value == dataSource_) return;
  if (dataSource_) RemoveFreeNotification(dataSource_);
  dataSource_ = value;
  if (value) FreeNotification(value);
  dataBound_ = value != nullptr;
  dataModified_ = dataBound_;
  if (scaling_ == TKvAxisScaling::Rubrics) Modified();
}

void TKvAxis::RefreshDataRubrics() {
  if (!dataBound_ || !dataModified_) return;
  // Ends the binding, so Rubrics returns the list again and SetRubrics no longer throws.
  dataBound_ = false;  // no dataset behind the link
  dataModified_ = false;
}

// ---- mapping

TKvAxisMapping TKvAxis::Mapping() const {
  TKvAxisMapping m;
  m.Origin = Horizontal() ? axLeft_ : axTop_;
  m.Length = axLength_;
  // Pixels count downwards, so an untwisted vertical axis is reversed to let its values grow
  // upwards. An untwisted horizontal axis is not, and twisting swaps both.
  m.Reversed = Horizontal() == twisted_;
  m.Normalize = normalizeConst_;
  if (hasLogScaling_) {
    m.Kind = TKvAxisMapping::TKind::Log;
    m.Start = logStart_;
  } else {
    m.Kind = scaling_ == TKvAxisScaling::DateTime ? TKvAxisMapping::TKind::DateTime : TKvAxisMapping::TKind::Linear;
    m.Start = start_;
  }
  return m;
}

void TKvAxis::NumberToWorld(std::span<const double> values, std::span<float> pixels) const {
  const TKvAxisMapping m = Mapping();
  // The shorter span decides; pixels beyond it keep their old contents.
  const size_t n = std::min(values.size(), pixels.size());
  for (size_t i = 0; i < n; ++i) pixels[i] = m.Map(values[i]);
}

// Inverse of the mapping. A vertical untwisted axis with top 10, length 200, start 0 and factor
// 0.5 gives for pixel 10: p = 0, q = 200, result 100; pixel 210 gives 0. On a logarithmic axis the
// sum is an exponent: q = 100, factor 0.01 and logStart_ 1 give 10 to the power 2, or 100.
double TKvAxis::WorldToNumber(float n) const {
  const bool reversed = Horizontal() == twisted_;
  const double p = double(n) - (Horizontal() ? axLeft_ : axTop_);
  const double q = reversed ? axLength_ - p : p;
  if (hasLogScaling_) return Power10(q * normalizeConst_ + logStart_);
  // Date-times before the epoch count their time of day backwards; NumberToWorld maps them through
  // SignedDateTimeDiff.
  if (scaling_ == TKvAxisScaling::DateTime) return SignedDateTimeAdd(start_, q * normalizeConst_);
  return start_ + q * normalizeConst_;
}

// ---- operations

void TKvAxis::ParseCaption() {
  // Without a parent the text stays stored but unmeasured. UpdateCaption runs this again once
  // there is one.
  if (!parent_) return;
  ParseCaptionPlaceholders(caption_, this);
  const QSizeF size = LabelMeasurer().Measure(caption_, *captionFont_, 0);
  captionRec_.Width = float(size.width());
  captionRec_.Height = float(size.height());
  Modified();
}

void TKvAxis::SetStartStop(double start, double stop) {
  // Unlike SetStart and SetStop, this records no undo, does not check or limit the values and
  // leaves the initial ends as they were. The caller must pass finite ends.
  start_ = start;
  stop_ = stop;
  lastStart_ = start;
  lastStop_ = stop;
  Modified();
}

void TKvAxis::UpdateCaption() { ParseCaption(); }

QString TKvAxis::ToString() const { return caption_.isEmpty() ? Name() : caption_; }

namespace {


// Lengths in days. Years and months count at their shortest, 365 and 28 days, and a day slightly
// below 1, so a step is not overestimated.
double DaysOfRegion(TKvDtRegion r, double unknown) {
  switch (r) {
    case TKvDtRegion::Year: return 365;
    case TKvDtRegion::Month: return 28;
    case TKvDtRegion::Day: return 0.99;
    case TKvDtRegion::Hour: return 1.0 / 24;
    case TKvDtRegion::Minute: return 1.0 / 1440;
    case TKvDtRegion::Second: return 1.0 / 86400;
    case TKvDtRegion::MilliSecond: return 1.0 / 86400000;
  }
  return unknown;
}

}  // namespace

double TKvAxis::MajorIncrement() const {
  if (hasLogScaling_) return majorTickPart_;
  if (scaling_ == TKvAxisScaling::Seconds)
    return majorTickPart_ * IntPower10(sec_.Exponent) * RegionSeconds(sec_.Rgn);
  if (scaling_ == TKvAxisScaling::DateTime) return double(dt_.MajorMod) * dt_.Increment * DaysOfRegion(dt_.MajorRgn, 1);
  // A part of 2 with a range exponent of 3 is a step of 2000. For date-times above, a MajorMod of
  // 2, an Increment of 6 and hours give 12/24, half a day.
  return majorTickPart_ * IntPower10(rangeExponent_);
}

double TKvAxis::MinorIncrement() const {
  if (hasLogScaling_) return 0.04;
  if (scaling_ == TKvAxisScaling::Seconds) return tickPart_ * IntPower10(sec_.Exponent) * RegionSeconds(sec_.Rgn);
  // A region without a length counts as 0 here, so there is no minor step; MajorIncrement takes it
  // as one day.
  if (scaling_ == TKvAxisScaling::DateTime) return dt_.Increment * DaysOfRegion(dt_.MinorRgn, 0);
  return tickPart_ * IntPower10(rangeExponent_);
}

bool TKvAxis::IsClipped() const {
  // While the range is still to be redone, the ends shown are out of date and would give a false
  // answer.
  if (redoRange_ || !parent_ || !parent_->IsGraph() || !parent_->HasRelatedSeries()) return false;
  if (valuesStop_ <= valuesStart_) return false;
  // The margin absorbs rounding: with a start of 100 it is 0.000001, so data from 99.9999995
  // counts as inside and data from 99.99 as clipped. It shrinks to nothing for an end at 0.
  return valuesStart_ < start_ - std::fabs(start_) * 1e-8 || valuesStop_ > stop_ + std::fabs(stop_) * 1e-8;
}

void TKvAxis::AddRelatedSeries(TComponent* series) {
  // Duplicates are refused, so one removal is enough. The order of adding is kept and matters to
  // ShrinkOtherYs, which starts from the second series.
  if (!series || relatedSeries_.contains(series)) return;
  relatedSeries_.append(series);
  FreeNotification(series);
}

void TKvAxis::RemoveRelatedSeries(TComponent* series) {
  if (relatedSeries_.removeAll(series) > 0) RemoveFreeNotification(series);
}

void TKvAxis::WalkRelatedSeries(const std::function<bool(TComponent*)>& f) const {
  // The callback may free or unlink series, so the walk runs over a copy of guarded pointers and
  // checks each one against the live list again. Series added meanwhile are not visited; a false
  // result ends the walk.
  QList<QPointer<TComponent>> now;
  now.reserve(relatedSeries_.size());
  for (TComponent* c : relatedSeries_) now << QPointer<TComponent>(c);
  for (const QPointer<TComponent>& c : now)
    if (c && relatedSeries_.contains(c.data()) && !f(c.data())) return;
}

void TKvAxis::ShrinkOtherYs() {
  const int n = int(relatedSeries_.size());
  if (n < 2) return;
  // A vector shared by several of these series is listed once, under the first that brings it;
  // otherwise it would be scaled repeatedly.
  QList<TKvDoubleVector*> vectors;
  QList<int> broughtBy;
  for (int k = 1; k < n; ++k) {
    const auto* s = dynamic_cast<const IKvAxisSeries*>(relatedSeries_[k]);
    if (!s) continue;
    for (TKvDoubleVector* v : s->SpreadVectors())
      if (v && !vectors.contains(v)) {
        vectors.append(v);
        broughtBy.append(k);
      }
  }
  const bool graph = parent_ && parent_->IsGraph();
  // Brackets the many single value changes, so that the graph can treat them as one update.
  if (graph) parent_->BeginUpdate();
  for (int i = 0; i < vectors.size(); ++i) {
    const int k = broughtBy[i];
    // The last series has its own case because n - k - 1 would be 0 as a divisor.
    const double f = k == n - 1 ? 1.0 / n : (double(n - k) / n) * (double(n - 1) / (n - k - 1));
    TKvDoubleVector* v = vectors[i];
    // Scales the distance from the axis start, not the value itself: with two series f is 0.5, so
    // at a start of 10 a value of 30 becomes 20.
    for (int j = 0; j < v->Count(); ++j) v->SetValue(j, start_ + f * (v->Value(j) - start_));
  }
  if (graph) parent_->EndUpdate();
}

// ---- mouse

void TKvAxis::Click() {
  if (parent_ && parent_->IsGraph()) parent_->Click();
  emit OnClick(this);
}

void TKvAxis::DblClick() {
  if (parent_ && parent_->IsGraph()) parent_->DblClick();
  emit OnDblClick(this);
}

void TKvAxis::MouseDown(Qt::MouseButton button, TKvShiftState shift, int x, int y) {
  // The graph expects its own coordinates, so the axis position is added: x = 5 on an axis at left
  // 40 arrives as 45. The axis's own event keeps 5. Moving and releasing the mouse work the same
  // way.
  if (parent_ && parent_->IsGraph()) parent_->MouseDown(button, shift, x + left_, y + top_);
  emit OnMouseDown(this, button, x, y);
}

void TKvAxis::MouseMove(TKvShiftState shift, int x, int y) {
  if (parent_ && parent_->IsGraph()) parent_->MouseMove(shift, x + left_, y + top_);
  emit OnMouseMove(this, x, y);
}

void TKvAxis::MouseUp(Qt::MouseButton button, TKvShiftState shift, int x, int y) {
  if (parent_ && parent_->IsGraph()) parent_->MouseUp(button, shift, x + left_, y + top_);
  emit OnMouseUp(this, button, x, y);
}

}  // namespace tyrne
