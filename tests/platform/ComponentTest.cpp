/*
 * Tests the ownership tree of components and the registry that creates components from a class
 * name. A component given an owner joins that owner's list, can be looked up there by name in any
 * letter case, and is freed with the owner. Names must be unique among the children of one owner,
 * so both a rename and a move to another owner can be refused. A small probe class counts removal
 * notices and also serves as the class the registry creates.
 */
#include <gtest/gtest.h>

#include "platform/ClassRegistry.h"
#include "platform/Component.h"

namespace tyrne {
namespace {

// Q_OBJECT in a .cpp file needs the include of ComponentTest.moc at the end; without it the
// probe's meta object would be undefined.
class TProbe : public TComponent {
  Q_OBJECT
 public:
  using TComponent::TComponent;
  int removed = 0;

 protected:
  void Notification(TComponent* c, TOperation op) override {
    if (op == TOperation::opRemove) ++removed;
  }
};

TEST(Component, OwnerKeepsInsertionOrderAndFreesChildren) {
  auto* root = new TComponent;
  auto* a = new TComponent(root);
  auto* b = new TComponent(root);
  QPointer<TComponent> wa(a), wb(b);
  EXPECT_EQ(root->ComponentCount(), 2);
  EXPECT_EQ(root->Components(0), a);
  EXPECT_EQ(b->ComponentIndex(), 1);
  // Deleting a child must also take it off the owner's list: b moves up to index 0, and root does
  // not free a again.
  delete a;
  EXPECT_EQ(root->ComponentCount(), 1);
  EXPECT_EQ(root->Components(0), b);
  delete root;
  EXPECT_TRUE(wb.isNull());
}

TEST(Component, NamesAreUniqueAmongSiblingsCaseInsensitive) {
  TComponent root;
  auto* a = new TComponent(&root);
  a->SetName("N1");
  auto* b = new TComponent(&root);
  EXPECT_THROW(b->SetName("n1"), EComponentError);
  EXPECT_THROW(b->SetName("1N"), EComponentError);
  EXPECT_THROW(b->SetName("A B"), EComponentError);
  b->SetName("N2");
  EXPECT_EQ(root.FindComponent("n2"), b);
  EXPECT_EQ(root.FindComponent("N3"), nullptr);
  EXPECT_THROW(root.Components(2), EComponentError);
}

TEST(Component, FreeNotificationReachesTheOtherSide) {
  TProbe watcher;
  auto* watched = new TComponent;
  // Neither component owns the other, so this registration is what brings the notice to the
  // watcher.
  watcher.FreeNotification(watched);
  delete watched;
  EXPECT_EQ(watcher.removed, 1);
}

TEST(Component, InsertMovesBetweenOwners) {
  TComponent first, second;
  auto* c = new TComponent(&first);
  second.InsertComponent(c);
  EXPECT_EQ(first.ComponentCount(), 0);
  EXPECT_EQ(c->Owner(), &second);
}

// The owner's lookup follows every way a name comes and goes: renames (also of the letter case only),
// moves between owners, removal, freeing, and names given before the component had an owner.
TEST(Component, LookupFollowsRenamesMovesAndFrees) {
  TComponent first, second;
  auto* a = new TComponent(&first);
  a->SetName("Alpha");
  // A change of case must not clash with the component's own entry.
  a->SetName("ALPHA");
  EXPECT_EQ(first.FindComponent("alpha"), a);
  a->SetName("Beta");
  EXPECT_EQ(first.FindComponent("Alpha"), nullptr);
  EXPECT_EQ(first.FindComponent("BETA"), a);
  auto* b = new TComponent(&first);
  b->SetName("Alpha");  // the old name is free again
  EXPECT_EQ(first.FindComponent("alpha"), b);
  a->SetName("");
  EXPECT_EQ(first.FindComponent("Beta"), nullptr);

  auto* loose = new TComponent;
  loose->SetName("Gamma");
  second.InsertComponent(loose);
  EXPECT_EQ(second.FindComponent("gamma"), loose);
  first.InsertComponent(loose);
  EXPECT_EQ(second.FindComponent("gamma"), nullptr);
  EXPECT_EQ(first.FindComponent("gamma"), loose);
  auto* clash = new TComponent;
  clash->SetName("GAMMA");
  EXPECT_THROW(first.InsertComponent(clash), EComponentError);
  // The refused component is still usable: Gamma has left second, so the name is free there.
  second.InsertComponent(clash);

  // Removal ends the ownership without freeing, so the test deletes b itself.
  first.RemoveComponent(b);
  EXPECT_EQ(first.FindComponent("Alpha"), nullptr);
  delete b;
  delete loose;
  EXPECT_EQ(first.FindComponent("Gamma"), nullptr);
  auto* again = new TComponent(&first);
  EXPECT_NO_THROW(again->SetName("gamma"));
}

TEST(ClassRegistry, CreatesRegisteredClassesByName) {
  RegisterClass<TProbe>();
  EXPECT_TRUE(IsComponentClassRegistered("TProbe"));
  EXPECT_FALSE(IsComponentClassRegistered("TUnknownThing"));
  TComponent owner;
  TComponent* made = FindComponentClass("TProbe")(&owner);
  EXPECT_EQ(made->ClassName(), "TProbe");
  EXPECT_EQ(made->Owner(), &owner);
  EXPECT_TRUE(InheritsMeta(made->metaObject(), &TComponent::staticMetaObject));
}

}  // namespace
}  // namespace tyrne

#include "ComponentTest.moc"
