#pragma once
// The process-wide registries of the formula language: functions of one argument, named numeric
// variables, named text variables and named numeric arrays. Entries of a container (a series, a graph)
// are found by full name: the container's dotted path, ".", and the id; entries without container by id
// alone; names match without regard to case. An entry whose container has been freed is never found.
//
// Captions that show a container's variables register their owner with the container
// (IKvCaptionContainer); UpdateCaptions refreshes the owners (IKvCaptionOwner). Owners are held weakly,
// so an update never reaches a freed label or marker. Main thread only.
#include <QList>
#include <QPointer>
#include <QString>
#include <functional>
#include <vector>

#include "platform/Component.h"

namespace tyrne {

using TKvDoubleGetter = std::function<double()>;
using TKvArrayValGetter = std::function<double(int)>;
using TKvStringGetter = std::function<QString()>;
using TKvOnePrmFunction = double (*)(double);
using TKvTwoPrmFunction = double (*)(double, double);

struct TKvFunctionRec {
  QString Id;
  QString Comment;
  TKvOnePrmFunction AFunction = nullptr;
};

// "Path.Id" for an entry of a container, Id alone for one without.
QString RegistryFullName(const TComponent* container, bool hasContainer, const QString& id);

// The container is held weakly; HasContainer tells a freed container from none.
template <class Getter>
struct TKvRegistryRec {
  QString Id;
  QString Comment;
  QPointer<TComponent> Container;
  bool HasContainer = false;
  Getter AGetter;
  bool Alive() const { return !HasContainer || Container; }
  QString FullName() const { return RegistryFullName(Container, HasContainer, Id); }
};
using TKvDoubleGetterRec = TKvRegistryRec<TKvDoubleGetter>;
using TKvStringGetterRec = TKvRegistryRec<TKvStringGetter>;
using TKvDoubleArrayRec = TKvRegistryRec<TKvArrayValGetter>;

using TKvFunctionsList = std::vector<TKvFunctionRec>;
using TKvDoubleGetterList = std::vector<TKvDoubleGetterRec>;
using TKvStringGetterList = std::vector<TKvStringGetterRec>;
using TKvDoubleArraysList = std::vector<TKvDoubleArrayRec>;

// The global registries; GlobalFunctions holds the built-in functions from its first use.
TKvFunctionsList& GlobalFunctions();
TKvDoubleGetterList& GlobalDoubleVariables();
TKvStringGetterList& GlobalStringVariables();
TKvDoubleArraysList& GlobalDoubleArrays();

// Functions: an entry with a matching id is overwritten, otherwise one is appended.
void RegisterFunction(const QString& id, const QString& comment, TKvOnePrmFunction function,
                      TKvFunctionsList& list = GlobalFunctions());
// Variables and arrays: an entry of the same container with a matching id is overwritten, otherwise one
// is appended. The list comes last and defaults to the global registry.
void RegisterDoubleVariable(const QString& id, const QString& comment, TComponent* container, TKvDoubleGetter getter,
                            TKvDoubleGetterList& list = GlobalDoubleVariables());
void RegisterStringVariable(const QString& id, const QString& comment, TComponent* container, TKvStringGetter getter,
                            TKvStringGetterList& list = GlobalStringVariables());
void RegisterDoubleArray(const QString& id, const QString& comment, TComponent* container, TKvArrayValGetter getter,
                         TKvDoubleArraysList& list = GlobalDoubleArrays());
// Remove every entry of the container (and of containers already freed), keeping the order of the rest.
void UnregisterDoubleVariables(TComponent* container, TKvDoubleGetterList& list = GlobalDoubleVariables());
void UnregisterStringVariables(TComponent* container, TKvStringGetterList& list = GlobalStringVariables());
void UnregisterDoubleArrays(TComponent* container, TKvDoubleArraysList& list = GlobalDoubleArrays());

// The live entry whose full name matches, nullptr when there is none.
const TKvFunctionRec* FindFunction(const TKvFunctionsList& list, const QString& name);
const TKvDoubleGetterRec* FindDoubleVariable(const TKvDoubleGetterList& list, const QString& name);
const TKvStringGetterRec* FindStringVariable(const TKvStringGetterList& list, const QString& name);
const TKvDoubleArrayRec* FindDoubleArray(const TKvDoubleArraysList& list, const QString& name);

// What an object that shows a caption with placeholders does when a container's variables change.
class IKvCaptionOwner {
 public:
  virtual ~IKvCaptionOwner() = default;
  virtual void UpdateCaption() = 0;  // measure the caption again and repaint
};

// The objects to update of a container, held weakly, each once, in the order they came.
class TKvObjectsToUpdate {
 public:
  void Add(QObject* object);
  void Remove(QObject* object);
  bool Contains(const QObject* object) const;
  QList<QObject*> Objects() const;  // the live ones
  int Count() const { return int(Objects().size()); }

 private:
  QList<QPointer<QObject>> objects_;
};

// A container (series, graph) whose variables captions may show.
class IKvCaptionContainer {
 public:
  virtual ~IKvCaptionContainer() = default;
  virtual TKvObjectsToUpdate& ObjectsToUpdate() = 0;
};

// Adds the owner to the container's objects to update when both are given and the container keeps such
// a list; other containers are ignored.
void RegisterForUpdates(TComponent* container, QObject* owner);
// Refreshes every live object of the list that is a caption owner; others are left alone.
void UpdateCaptions(const TKvObjectsToUpdate& list);

}  // namespace tyrne
