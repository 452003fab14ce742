/*
 * Checks the global registries of variables and arrays, and the links from a container to the
 * captions that use its values. An entry belongs to a container component or to none, and is found
 * by the dotted path of component names plus its id. Parsing a caption for an owner object also
 * notes that owner in the container's list of objects to update, which UpdateCaptions later walks.
 * Several tests free or rename components in between, because lookups must follow the live
 * objects.
 */
#include <gtest/gtest.h>

#include <memory>

#include "base/FormatSettings.h"
#include "graph/foundations/KvErrors.h"
#include "graph/foundations/KvFunctionParser.h"
#include "graph/foundations/KvIO.h"
#include "graph/foundations/KvPlaceholders.h"
#include "graph/foundations/KvVariableRegistry.h"

namespace tyrne {
namespace {

// A container with its objects to update, as series and graphs keep them.
class TSeriesProbe : public TComponent, public IKvCaptionContainer {
 public:
  using TComponent::TComponent;
  // Takes its entries out before the object goes, since their getters may refer to it.
  ~TSeriesProbe() override {
    UnregisterDoubleVariables(this);
    UnregisterStringVariables(this);
    UnregisterDoubleArrays(this);
  }
  TKvObjectsToUpdate& ObjectsToUpdate() override { return objects; }
  TKvObjectsToUpdate objects;
};

// Counts the updates that reach it. As a QObject it can also be freed while a container still
// lists it.
class TLabelProbe : public QObject, public IKvCaptionOwner {
 public:
  void UpdateCaption() override { ++updates; }
  int updates = 0;
};

// Each test starts and ends with empty variable registries.
class Registry : public ::testing::Test {
 protected:
  // Builds the path F1.S1 that the formulas below use. The top component must be registered, as
  // names are resolved from there.
  void SetUp() override {
    top = std::make_unique<TComponent>();
    top->SetName("F1");
    RegisterTopLevelComponent(top.get());
    // Owned by the top component and freed with it, so the fixture keeps only a plain pointer.
    series = new TSeriesProbe(top.get());
    series->SetName("S1");
  }
  // Unregisters the top component while it still exists, then frees it along with the series.
  // Clearing the lists last removes entries without a container, which no destructor takes out.
  void TearDown() override {
    UnregisterTopLevelComponent(top.get());
    top.reset();
    GlobalDoubleVariables().clear();
    GlobalStringVariables().clear();
    GlobalDoubleArrays().clear();
  }
  std::unique_ptr<TComponent> top;
  TSeriesProbe* series = nullptr;
};

// Calls each getter, so the text shows which registration won as well as the order.
QStringList Ids(const TKvDoubleGetterList& list) {
  QStringList ids;
  for (const auto& r : list) ids << r.Id + QLatin1Char('=') + QString::number(r.AGetter());
  return ids;
}

// An overwritten entry keeps its place in the list but takes the new spelling, comment and getter,
// so the first item reads "xav=2".
TEST_F(Registry, OverwriteByContainerAndIdAppendOtherwise) {
  TComponent other(top.get());
  other.SetName("S2");
  RegisterDoubleVariable("XAV", "a", series, [] { return 1.0; });
  RegisterDoubleVariable("xav", "b", series, [] { return 2.0; });   // same container, id without case: overwritten
  RegisterDoubleVariable("XAV", "c", &other, [] { return 3.0; });   // another container: appended
  RegisterDoubleVariable("XAV", "d", nullptr, [] { return 4.0; });  // no container: appended
  RegisterDoubleVariable("YAV", "e", series, [] { return 5.0; });
  EXPECT_EQ(Ids(GlobalDoubleVariables()), QStringList({"xav=2", "XAV=3", "XAV=4", "YAV=5"}));
  EXPECT_EQ(GlobalDoubleVariables()[0].Comment, "b");

  UnregisterDoubleVariables(series);  // the others keep their order
  EXPECT_EQ(Ids(GlobalDoubleVariables()), QStringList({"XAV=3", "XAV=4"}));
}

// Functions have no container, so the id alone, without case, decides: "f" replaces "F", and the
// function of 1 is then -1.
TEST_F(Registry, FunctionsOverwriteById) {
  TKvFunctionsList list;
  RegisterFunction("F", "one", [](double x) { return x; }, list);
  RegisterFunction("f", "two", [](double x) { return -x; }, list);
  RegisterFunction("G", "three", [](double x) { return x; }, list);
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].Comment, "two");
  EXPECT_EQ(list[0].AFunction(1), -1);
}

// The path is matched without case, and K, having no container, is found by its bare id: 7 * 3 =
// 21.
TEST_F(Registry, FullNamesByDottedPath) {
  RegisterDoubleVariable("XAV", "", series, [] { return 7.0; });
  RegisterDoubleVariable("K", "", nullptr, [] { return 3.0; });
  EXPECT_EQ(GlobalDoubleVariables()[0].FullName(), "F1.S1.XAV");
  TKvFunctionParser p;
  p.SetExpression("f1.s1.xav*k");
  EXPECT_EQ(p.Result(), 21);
  EXPECT_THROW(p.SetExpression("XAV"), EMathError);  // only the full name finds it
  series->SetName("S9");  // names follow the path at lookup time
  EXPECT_NE(FindDoubleVariable(GlobalDoubleVariables(), "F1.S9.XAV"), nullptr);
}

// An index of 2.5 goes to 2 and gives 20, while 3.5 goes to 4 and gives 40. Square brackets work
// like round ones, also for the index.
TEST_F(Registry, ArraysIndexRoundsHalfToEven) {
  RegisterDoubleArray("Y", "", series, [](int i) { return 10.0 * i; });
  TKvFunctionParser p;
  const struct {
    const char* text;
    double value;
  } cases[] = {{"F1.S1.Y(2)", 20}, {"F1.S1.Y(2.5)", 20}, {"F1.S1.Y(3.5)", 40}, {"F1.S1.Y(1+1)*2", 40}, {"[F1.S1.Y[1]]", 10}};
  for (const auto& c : cases) {
    p.SetExpression(c.text);
    EXPECT_EQ(p.Result(), c.value) << c.text;
  }
}

TEST_F(Registry, OwnersRegisterOnceAndUpdatesSkipFreedOwners) {
  RegisterDoubleVariable("XAV", "", series, [] { return 1.0; });
  RegisterStringVariable("Name", "", series, [] { return QStringLiteral("S1"); });
  auto label = std::make_unique<TLabelProbe>();
  QObject plain;
  // The caption names two variables of the series in three placeholders, yet the label is listed
  // once. The plain object below becomes the second entry.
  EXPECT_EQ(ParseCaptionPlaceholders("<%F1.S1.Name%> <%f1.s1.xav%> <%F1.S1.NAME%>", label.get()), "S1 1 S1");
  ParseCaptionPlaceholders("<%F1.S1.XAV%>", &plain);
  EXPECT_EQ(series->objects.Count(), 2);  // each once
  UpdateCaptions(series->objects);
  // The plain object is no caption owner, so there is nothing to call on it.
  EXPECT_EQ(label->updates, 1);  // the plain object is left alone
  label.reset();
  // The freed label has dropped out of the count, leaving only the plain object.
  EXPECT_EQ(series->objects.Count(), 1);
  UpdateCaptions(series->objects);  // no update reaches the freed label
}

TEST_F(Registry, EntriesOfAFreedContainerAreGone) {
  // A container freed without unregistering: its entries are never found nor called again.
  auto* c = new TComponent(top.get());
  c->SetName("S3");
  RegisterDoubleVariable("XAV", "", c, [c] { return double(c->ComponentCount()); });
  RegisterDoubleArray("Y", "", c, [c](int i) { return double(c->ComponentCount() + i); });
  TKvFunctionParser p, q;
  p.SetExpression("F1.S3.XAV");
  q.SetExpression("F1.S3.Y(1)");
  EXPECT_EQ(p.Result(), 0);
  // Both formulas were parsed while the container lived, so their trees outlast it. Evaluating
  // must notice that it is gone and raise, because the getters hold a pointer to the freed
  // component.
  delete c;
  EXPECT_THROW(p.Result(), EMathError);
  EXPECT_THROW(q.Result(), EMathError);
  EXPECT_EQ(FindDoubleVariable(GlobalDoubleVariables(), "F1.S3.XAV"), nullptr);
}

}  // namespace
}  // namespace tyrne
