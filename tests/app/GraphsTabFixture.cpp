/*
 * Builds a Graphs tab over an empty measurement list and gives tests short ways to fill the list,
 * select tree items and read the tree and pages back. root_ owns the list, the list owns the
 * measurements, and their node lists own the nodes. AddMeasurement changes the model without
 * refreshing the tree, while ItemOf, Select and ChildTexts work on the tree as last built.
 */
#include "tests/app/GraphsTabFixture.h"

#include <QCoreApplication>
#include <QTabWidget>

#include "app/ObjectTreeItem.h"
#include "base/ComponentObjectList.h"
#include "core/model/Measurement.h"
#include "core/model/MeasurementNode.h"
#include "core/startup/Globals.h"

namespace tyrne::test {

void GraphsTabFixture::SetUp() {
  list_ = new TComponentObjectList(&root_);
  list_->SetName("MCOL");
  list_->SetListType("TMeasurement");
  tab_ = std::make_unique<TGraphsTab>(host_);
  tab_->SetMeasurements(list_);
  tab_->SetClock(clock_);
  // An editor that opens unasked fails the test; a test that expects one puts its own function
  // here.
  tab_->OpenCaptionEditor = [](const QString&) -> std::optional<QString> {
    ADD_FAILURE() << "caption editor opened";
    return std::nullopt;
  };
  tab_->OpenExpressionEditor = [](TMeasurement*, QString&, QString&) {
    ADD_FAILURE() << "expression editor opened";
    return false;
  };
  tab_->resize(1200, 800);
}

void GraphsTabFixture::TearDown() {
  // The tab goes first because it was given list_, which root_ destroys next.
  tab_.reset();
  root_.DestroyComponents();
}

TMeasurement& GraphsTabFixture::AddMeasurement(const QString& caption, const QStringList& nodeTypes, int points) {
  auto* m = new TMeasurement(list_);
  m->SetName(RandomComponentName(20));
  m->Caption = caption;
  int n = 0;
  for (const QString& type : nodeTypes) {
    auto* node = new TMeasurementNode(m->Nodes());
    node->SetName(QString("N%1").arg(++n));
    node->Caption = QString("Node %1").arg(n);
    node->NodeType = type;
    node->Active = true;
    node->SetMeasurement(m);
    // Point 3, for example, has the time 45000 + 3 / 1440 and the values 3, 7 and 9.
    for (int i = 0; i < points; ++i) node->AddData(45000 + i / 1440.0, i, 2 * i + 1, i * i);
  }
  return *m;
}

QTreeWidgetItem* GraphsTabFixture::ItemOf(const TComponent* object) const {
  for (QTreeWidgetItemIterator it(tab_->TreeViewGraphs); *it; ++it)
    if (ItemObject(*it) == object) return *it;
  return nullptr;
}

void GraphsTabFixture::Select(const TComponent* object) {
  QTreeWidgetItem* item = ItemOf(object);
  // For a missing item this returns from Select alone; the calling test runs on with the failure
  // recorded.
  ASSERT_NE(item, nullptr);
  tab_->TreeViewGraphs->setCurrentItem(item);
  QCoreApplication::processEvents();  // the shown page lays out its controls
}

QStringList GraphsTabFixture::ShownPages() const {
  QStringList pages;
  // Pages are hidden, not removed, so the count includes hidden ones and the visibility decides.
  for (int i = 0; i < tab_->PageControlGraph->count(); ++i)
    if (tab_->PageControlGraph->isTabVisible(i)) pages << tab_->PageControlGraph->tabText(i);
  return pages;
}

QStringList GraphsTabFixture::ChildTexts(const QTreeWidgetItem* parent) const {
  QStringList texts;
  const int count = parent ? parent->childCount() : tab_->TreeViewGraphs->topLevelItemCount();
  for (int i = 0; i < count; ++i)
    texts << (parent ? parent->child(i) : tab_->TreeViewGraphs->topLevelItem(i))->text(0);
  return texts;
}

}  // namespace tyrne::test
