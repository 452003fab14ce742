#pragma once
// A Graphs tab on its own over a list of open measurements, with a recording host and a virtual clock.
#include <QTreeWidget>
#include <gtest/gtest.h>
#include <memory>

#include "app/GraphsTab.h"
#include "base/Clock.h"
#include "platform/Component.h"
#include "tests/common/RecordingHost.h"
#include "tests/common/TestSupport.h"

namespace tyrne {

class TComponentObjectList;
class TMeasurement;
class TMeasurementNode;

namespace test {

class GraphsTabFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A measurement in the open list with nodes N1.. of the given types (each `points` points: time
  // 45000 + i / 1440, values i, 2 i + 1, i * i).
  TMeasurement& AddMeasurement(const QString& caption, const QStringList& nodeTypes = {}, int points = 0);
  // The tree item of the object, or nullptr.
  QTreeWidgetItem* ItemOf(const TComponent* object) const;
  // Makes the object's item current (as a click would); rebuilds nothing.
  void Select(const TComponent* object);
  QStringList ShownPages() const;
  // Texts of the items below `parent` (top level for nullptr), in tree order.
  QStringList ChildTexts(const QTreeWidgetItem* parent) const;

  TComponent root_;
  TComponentObjectList* list_ = nullptr;
  TRecordingHost host_;
  TVirtualClock clock_;
  std::unique_ptr<TGraphsTab> tab_;
};

}  // namespace test
}  // namespace tyrne
