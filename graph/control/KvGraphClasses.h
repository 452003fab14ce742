#pragma once
// The classes a graph's readers may create for its nested records, by their stored class name. Series,
// legends and markers live in layers above the graph control: those layers register their classes here
// with the forms the graph calls. Names the graph knows but no layer has registered yet are "kept":
// their records are held as read and written back unchanged, so no file loses them.
#include <QObject>
#include <QString>
#include <functional>

class QDomElement;
class QDomNode;
class QIODevice;

namespace tyrne {

class TComponent;
class TIniDocument;

enum class TKvNestedKind { Series, Legend, Marker };

// What the graph asks of a nested object in each persistence form.
class IKvNestedForms {
 public:
  virtual ~IKvNestedForms() = default;
  virtual void WriteTo(const TComponent& object, QIODevice& stream) const = 0;
  virtual void ReadFrom(TComponent& object, QIODevice& stream) const = 0;
  virtual void WriteTo(const TComponent& object, QDomNode& parent) const = 0;  // adds its element
  virtual void ReadFrom(TComponent& object, const QDomElement& element) const = 0;
  virtual void WriteTo(const TComponent& object, TIniDocument& ini, const QString& section) const = 0;
  virtual void ReadFrom(TComponent& object, const TIniDocument& ini, const QString& section) const = 0;
  // After a read (a series calculates its points).
  virtual void AfterRead(TComponent& object) const = 0;
  // The object belongs to this kind (a series of any registered class, say).
  virtual bool Owns(const TComponent& object) const = 0;
};

// The forms of a class T that has them as its own members (WriteTo and ReadFrom for each form); nothing
// after a read unless a kind says otherwise.
template <class T>
class TKvNestedFormsOf : public IKvNestedForms {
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
  void AfterRead(TComponent&) const override {}
  bool Owns(const TComponent& o) const override { return qobject_cast<const T*>(&o) != nullptr; }

 protected:
  static const T& Of(const TComponent& o) { return static_cast<const T&>(o); }
  static T& Of(TComponent& o) { return static_cast<T&>(o); }
};

struct TKvNestedClass {
  QString name;
  TKvNestedKind kind;
  std::function<TComponent*(TComponent* owner)> create;  // empty for a kept class
  const IKvNestedForms* forms = nullptr;                 // not owned; lives as long as the program
  bool Kept() const { return !create || !forms; }
};

// Registers (or replaces) a class of a kind.
void RegisterNestedClass(const QString& name, TKvNestedKind kind, std::function<TComponent*(TComponent*)> create,
                         const IKvNestedForms* forms);
// The class of that exact (case-sensitive) name and kind, or nullptr for a name the graph does not know.
const TKvNestedClass* FindNestedClass(const QString& name, TKvNestedKind kind);
// The registered forms of a kind that own the object, or nullptr.
const IKvNestedForms* NestedFormsOf(const TComponent& object, TKvNestedKind kind);

}  // namespace tyrne
