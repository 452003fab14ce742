// The typed component list: counting, indexing and the caption order.
#include <gtest/gtest.h>

#include <QPointer>
#include <QVariant>

#include "base/ComponentObjectList.h"

// Classes named like the measurement model's, which the caption order looks for. Not registered.
namespace tyrne::test::lists {

class TMeasurement : public TComponent {
  Q_OBJECT
  Q_PROPERTY(QString Caption MEMBER caption)
 public:
  TMeasurement(TComponent* owner, const QString& c) : TComponent(owner), caption(c) {}
  QString caption;
};

class TMeasurementNode : public TComponent {
  Q_OBJECT
  Q_PROPERTY(QString Caption MEMBER caption)
 public:
  TMeasurementNode(TComponent* owner, const QString& c) : TComponent(owner), caption(c) {}
  QString caption;
};

class TOtherThing : public TComponent {
  Q_OBJECT
  Q_PROPERTY(QString Caption MEMBER caption)
 public:
  using TComponent::TComponent;
  QString caption = "0";
};

namespace {

QStringList CaptionOrder(const TComponentObjectList& list, int n) {
  QStringList out;
  for (int i = 0; i < n; ++i) out.append(list.ItemsInorder(i)->property("Caption").toString());
  return out;
}

TEST(ComponentObjectList, CountsAndIndexesOnlyItsListType) {
  TComponentObjectList list;
  list.SetListType("TMeasurement");
  auto* m0 = new TMeasurement(&list, "m0");
  auto* other = new TOtherThing(&list);
  auto* n0 = new TMeasurementNode(&list, "n0");
  auto* m1 = new TMeasurement(&list, "m1");
  EXPECT_EQ(list.Count(), 2);
  EXPECT_EQ(list.Items(0), m0);
  EXPECT_EQ(list.Items(1), m1);
  EXPECT_EQ(list.Items(-1), nullptr);
  EXPECT_THROW(list.Items(2), EComponentError);
  list.SetListType("TMeasurementNode");
  EXPECT_EQ(list.Count(), 1);
  EXPECT_EQ(list.Items(0), n0);
  // Class names compare exactly.
  list.SetListType("tmeasurement");
  EXPECT_EQ(list.Count(), 0);
  QPointer<TComponent> w0(m0), w1(other), w2(n0);
  list.Clear();
  EXPECT_EQ(list.ComponentCount(), 0);
  EXPECT_TRUE(w0.isNull() && w1.isNull() && w2.isNull());
}

TEST(ComponentObjectList, CountWithoutListTypeFails) {
  TComponentObjectList list;
  try {
    list.Count();
    FAIL();
  } catch (const EComponentError& e) {
    EXPECT_STREQ(e.what(), "Trying to use ComponentObjectList without type definition");
  }
  new TMeasurement(&list, "x");
  EXPECT_THROW(list.Items(0), EComponentError);  // no component has an empty class name
}

TEST(ComponentObjectList, CaptionOrderIsCaseInsensitiveWithIndexAsText) {
  TComponentObjectList list;
  list.SetListType("TMeasurement");
  new TMeasurement(&list, "B");
  new TMeasurement(&list, "a");
  EXPECT_EQ(CaptionOrder(list, 2), QStringList({"a", "B"}));

  TComponentObjectList same;
  same.SetListType("TMeasurementNode");
  for (int i = 0; i < 11; ++i) new TMeasurementNode(&same, "X");
  // Keys X0, X1, X10, X2, ...: the node at owner index 10 comes third.
  EXPECT_EQ(same.ItemsInorder(2), same.Components(10));
  EXPECT_EQ(same.ItemsInorder(3), same.Components(2));
  EXPECT_EQ(same.ItemsInorder(10), same.Components(9));
}

// The run control and the measurement walk whole lists through these; they must give what the
// per-position calls give, namespaces of the class names included.
TEST(ComponentObjectList, WholeListsMatchThePerPositionCalls) {
  TComponentObjectList list;
  list.SetListType("TMeasurementNode");
  for (const char* c : {"b", "A", "c", "a"}) {
    new TMeasurementNode(&list, c);
    new TOtherThing(&list);
  }
  const QList<TComponent*> items = list.ItemList();
  const QList<TComponent*> order = list.InorderList();
  ASSERT_EQ(items.size(), list.Count());
  ASSERT_EQ(order.size(), list.Count());
  for (int i = 0; i < list.Count(); ++i) {
    EXPECT_EQ(items[i], list.Items(i));
    EXPECT_EQ(order[i], list.ItemsInorder(i));
    EXPECT_TRUE(list.IsListType(items[i]));
  }
  EXPECT_FALSE(list.IsListType(list.Components(1)));
  EXPECT_EQ(CaptionOrder(list, 4), QStringList({"A", "a", "b", "c"}));
}

TEST(ComponentObjectList, OnlyMeasurementsAndNodesHaveACaptionPosition) {
  TComponentObjectList list;
  list.SetListType("TOtherThing");
  new TOtherThing(&list);
  auto* node = new TMeasurementNode(&list, "n");
  EXPECT_EQ(list.Count(), 1);
  EXPECT_EQ(list.ItemsInorder(0), node);
  EXPECT_THROW(list.ItemsInorder(1), EComponentError);
  EXPECT_THROW(list.ItemsInorder(-1), EComponentError);
}

TEST(ComponentObjectList, CoincidingKeysStillGiveEveryItemItsOwnPosition) {
  struct Case {
    const char* first;   // caption at owner index 0
    const char* tenth;   // caption at owner index 10
  };
  // "A11" + "0" and "A1" + "10" are both "A110"; so are they case-insensitively with "a1".
  const Case cases[] = {{"A11", "A1"}, {"A11", "a1"}};
  for (const Case& c : cases) {
    TComponentObjectList list;
    list.SetListType("TMeasurement");
    new TMeasurement(&list, c.first);
    for (int i = 1; i < 10; ++i) new TMeasurement(&list, "Z");
    new TMeasurement(&list, c.tenth);
    QList<TComponent*> seen;
    for (int i = 0; i < list.Count(); ++i) {
      TComponent* item = list.ItemsInorder(i);
      EXPECT_FALSE(seen.contains(item)) << i;
      seen.append(item);
    }
    // The shorter caption first, then the rest as documented.
    EXPECT_EQ(seen[0], list.Components(10));
    EXPECT_EQ(seen[1], list.Components(0));
    EXPECT_EQ(seen[2], list.Components(1));
  }
}

}  // namespace
}  // namespace tyrne::test::lists

#include "ComponentObjectListTest.moc"
