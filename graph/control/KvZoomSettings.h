/*
 * Keeps a graph's zoom options as fields with defaults and exposes each one as a Qt property, so
 * that it can be read and written by name. The start keys appear there as integers, through
 * private accessors that end in the public setters; a write by name therefore meets the same check
 * that zooming and panning start differently. A new setting needs a field, a property with its
 * accessors, and a line in Assign, or copies will lack it.
 */
#pragma once
// The zoom, pan and scroll settings of a graph (its Zoom property). Setters record undo and assign; they
// neither repaint nor notify (the settings take effect at the next mouse action or layout).
#include <QObject>

#include "graph/foundations/KvPersistent.h"
#include "graph/foundations/KvStringFunctions.h"

namespace tyrne {
namespace KvZoomEnums {
// Gives the namespace a meta-object, which Q_ENUM_NS needs to register the enums; Qt can then
// convert their values to names and back. Reordering the enumerators changes their numbers, Page
// being 0 and Pixel 3.
Q_NAMESPACE
enum class TKvScrollIncrement { Page, MajorTick, MinorTick, Pixel };
Q_ENUM_NS(TKvScrollIncrement)
enum class TKvZoomBufferType { AsCircularBuffer, AsStack };
Q_ENUM_NS(TKvZoomBufferType)
}  // namespace KvZoomEnums

class TKvZoomSettings : public TKvPersistent {
  Q_OBJECT
  Q_PROPERTY(bool Auto READ Auto WRITE SetAuto)
  Q_PROPERTY(tyrne::KvZoomEnums::TKvZoomBufferType BufferType READ BufferType WRITE SetBufferType)
  Q_PROPERTY(bool OptimizeSeries READ OptimizeSeries WRITE SetOptimizeSeries)
  Q_PROPERTY(bool BackOnClickBeside READ BackOnClickBeside WRITE SetBackOnClickBeside)
  Q_PROPERTY(bool BackOnRightBottomLeftTopFrame READ BackOnRightBottomLeftTopFrame WRITE SetBackOnRightBottomLeftTopFrame)
  Q_PROPERTY(bool ResetOnDoubleClickBeside READ ResetOnDoubleClickBeside WRITE SetResetOnDoubleClickBeside)
  Q_PROPERTY(bool ResetOnRightBottomLeftTopFrame READ ResetOnRightBottomLeftTopFrame WRITE SetResetOnRightBottomLeftTopFrame)
  Q_PROPERTY(int StartZoom READ StartZoomBits WRITE SetStartZoomBits)
  Q_PROPERTY(int StartPanning READ StartPanningBits WRITE SetStartPanningBits)
  Q_PROPERTY(int PanningCursor READ PanningCursor WRITE SetPanningCursor)
  Q_PROPERTY(bool HScrollbarVisible READ HScrollbarVisible WRITE SetHScrollbarVisible)
  Q_PROPERTY(bool VScrollbarVisible READ VScrollbarVisible WRITE SetVScrollbarVisible)
  Q_PROPERTY(tyrne::KvZoomEnums::TKvScrollIncrement ScrollSmallIncrement READ ScrollSmallIncrement WRITE SetScrollSmallIncrement)
  Q_PROPERTY(tyrne::KvZoomEnums::TKvScrollIncrement ScrollLargeIncrement READ ScrollLargeIncrement WRITE SetScrollLargeIncrement)

 public:
  using TKvScrollIncrement = KvZoomEnums::TKvScrollIncrement;
  using TKvZoomBufferType = KvZoomEnums::TKvZoomBufferType;

  TKvZoomSettings();
  void Assign(const TKvPersistent* source) override;

  bool Auto() const { return auto_; }
  void SetAuto(bool value);
  TKvZoomBufferType BufferType() const { return bufferType_; }
  // Assigns directly instead of through Set, so no undo text goes with the change.
  void SetBufferType(TKvZoomBufferType value) { bufferType_ = value; }
  bool OptimizeSeries() const { return optimizeSeries_; }
  void SetOptimizeSeries(bool value);
  bool BackOnClickBeside() const { return backOnClick_; }
  void SetBackOnClickBeside(bool value);
  bool BackOnRightBottomLeftTopFrame() const { return backOnFrame_; }
  void SetBackOnRightBottomLeftTopFrame(bool value);
  bool ResetOnDoubleClickBeside() const { return resetOnDoubleClick_; }
  void SetResetOnDoubleClickBeside(bool value);
  bool ResetOnRightBottomLeftTopFrame() const { return resetOnFrame_; }
  void SetResetOnRightBottomLeftTopFrame(bool value);
  // Returned by value: changing the result does not touch the setting, which has to go through
  // SetStartZoom or SetStartKeys to be checked.
  TKvShiftState StartZoom() const { return startZoom_; }
  void SetStartZoom(TKvShiftState value);
  TKvShiftState StartPanning() const { return startPanning_; }
  void SetStartPanning(TKvShiftState value);
  // Both at once (a reader's exchange of the two): only the pair must differ.
  void SetStartKeys(TKvShiftState zoom, TKvShiftState panning);
  int PanningCursor() const { return panningCursor_; }  // a TCursor number
  void SetPanningCursor(int value) { panningCursor_ = value; }
  bool HScrollbarVisible() const { return hScrollbar_; }
  void SetHScrollbarVisible(bool value);
  bool VScrollbarVisible() const { return vScrollbar_; }
  void SetVScrollbarVisible(bool value);
  TKvScrollIncrement ScrollSmallIncrement() const { return smallIncrement_; }
  void SetScrollSmallIncrement(TKvScrollIncrement value);
  TKvScrollIncrement ScrollLargeIncrement() const { return largeIncrement_; }
  void SetScrollLargeIncrement(TKvScrollIncrement value);

 private:
  int StartZoomBits() const { return startZoom_.Bits; }
  // Keeps the low 16 bits only, so 0x10001 arrives as 1. The cast is explicit because braces do
  // not accept a narrowing int. The write can throw EKvError when the keys equal those of panning.
  void SetStartZoomBits(int v) { SetStartZoom(TKvShiftState{std::uint16_t(v)}); }
  int StartPanningBits() const { return startPanning_.Bits; }
  void SetStartPanningBits(int v) { SetStartPanning(TKvShiftState{std::uint16_t(v)}); }
  // T is deduced from both field and value, so the two must have exactly the same type. The body
  // is in the .cpp file, which is the only place that can instantiate it.
  template <class T>
  void Set(const char* property, T& field, T value, const char* comment);

  bool auto_ = true;
  TKvZoomBufferType bufferType_ = TKvZoomBufferType::AsStack;
  bool optimizeSeries_ = false;
  bool backOnClick_ = true;
  bool backOnFrame_ = false;
  bool resetOnDoubleClick_ = true;
  bool resetOnFrame_ = false;
  // Filled by the constructor, as is startPanning_; the setters refuse a new value that equals the
  // other one.
  TKvShiftState startZoom_;
  TKvShiftState startPanning_;
  int panningCursor_ = -21;  // the hand cursor
  bool hScrollbar_ = true;
  bool vScrollbar_ = true;
  TKvScrollIncrement smallIncrement_ = TKvScrollIncrement::MinorTick;
  TKvScrollIncrement largeIncrement_ = TKvScrollIncrement::Page;
};

}  // namespace tyrne
