/*
 * Registers four marker classes, each as a component class and as a nested class of the marker
 * kind with a function that creates it for an owner. All share one forms object, which passes the
 * stream, XML and ini calls on to the marker itself.
 */
#include "graph/series/KvMarkerClasses.h"

#include "graph/control/KvGraphClasses.h"
#include "graph/series/KvCrossHair.h"
#include "graph/series/KvLabelWithArrowMarker.h"
#include "graph/series/KvLineMarker.h"
#include "platform/ClassRegistry.h"

namespace tyrne {
namespace {

// What a graph's forms ask of its markers, for every marker class.
class TMarkerForms final : public IKvNestedForms {
 public:
  void WriteTo(const TComponent& o, QIODevice& stream) const override { Of(o).WriteTo(stream); }
  void ReadFrom(TComponent& o, QIODevice& stream) const override { Of(o).ReadFrom(stream); }
  void WriteTo(const TComponent& o, QDomNode& parent) const override { Of(o).WriteTo(parent); }
  void ReadFrom(TComponent& o, const QDomElement& element) const override { Of(o).ReadFrom(element); }
  void WriteTo(const TComponent& o, TIniDocument& ini, const QString& section) const override {
    Of(o).WriteTo(ini, section);
  }
  void ReadFrom(TComponent& o, const TIniDocument& ini, const QString& section) const override {
    Of(o).ReadFrom(ini, section);
  }
  // The place on screen is worked out once the whole marker has been read.
  void AfterRead(TComponent& o) const override { Of(o).UpdatePosition(); }
  // The cross hair's helpers are written, read and freed with it, never alone.
  bool Owns(const TComponent& o) const override {
    return qobject_cast<const TKvMovable*>(&o) && !qobject_cast<const TKvMovable*>(o.Owner());
  }

 private:
  // The cast is unchecked, so these forms may be registered for descendants of TKvMovable only.
  static const TKvMovable& Of(const TComponent& o) { return static_cast<const TKvMovable&>(o); }
  static TKvMovable& Of(TComponent& o) { return static_cast<TKvMovable&>(o); }
};

template <class T>
void RegisterMarkerClass(const TMarkerForms& forms) {
  RegisterClass<T>();
  // The registry is given the address of the forms, hence the static object in
  // RegisterMarkerClasses.
  RegisterNestedClass(MetaClassName(&T::staticMetaObject), TKvNestedKind::Marker,
                      [](TComponent* owner) -> TComponent* { return new T(owner); }, &forms);
}

}  // namespace

void RegisterMarkerClasses() {
  // A static local is initialised once, even with several threads calling.
  static const bool done = [] {
    static const TMarkerForms forms;
    RegisterMarkerClass<TKvLabelWithArrowMarker>(forms);
    RegisterMarkerClass<TKvHorizontalMarker>(forms);
    RegisterMarkerClass<TKvVerticalMarker>(forms);
    RegisterMarkerClass<TKvCrossHair>(forms);
    return true;
  }();
  (void)done;
}

}  // namespace tyrne
