// Copying published properties onto a node-like component.
#include <gtest/gtest.h>

#include <QStringList>

#include "StreamingProbes.h"
#include "base/PropertyCopy.h"

namespace tyrne::test {
namespace {

// Limit has no setter here while the source's can be written, so the copy also meets a matching
// name it cannot assign.
class TCopyTarget : public TComponent {
  Q_OBJECT
  Q_PROPERTY(QString caption MEMBER caption)  // other letter case than the source's
  Q_PROPERTY(QString DataString MEMBER dataString)
  Q_PROPERTY(bool Active MEMBER active)
  Q_PROPERTY(int Count MEMBER count)
  Q_PROPERTY(qint64 Big MEMBER big)
  Q_PROPERTY(double Ratio MEMBER ratio)
  Q_PROPERTY(float Single MEMBER single)
  Q_PROPERTY(TStreamProbe::TMode Mode MEMBER mode)
  Q_PROPERTY(QStringList Lines MEMBER lines)
  Q_PROPERTY(QObject* Link MEMBER link)
  Q_PROPERTY(int Limit READ Limit)  // not writable here
 public:
  using TComponent::TComponent;
  int Limit() const { return -1; }
  // Differs from the source's data, so an unwanted copy would show.
  QString caption, dataString = "41192.5/1/2/3";
  bool active = false;
  int count = 0;
  // Not zero, so that an untouched value can be told from one that was reset.
  qint64 big = 7;
  double ratio = 0;
  float single = 0;
  TStreamProbe::TMode mode = TStreamProbe::mdSlow;
  QStringList lines;
  QObject* link = nullptr;
};

// Adds to the probe's properties a data string whose name is in capitals: keeping the target's
// DataString must not depend on letter case, just as caption is matched with Caption.
class TCopySource : public TStreamProbe {
  Q_OBJECT
  Q_PROPERTY(QString DATASTRING MEMBER data)
  Q_PROPERTY(QObject* Link MEMBER link)
 public:
  using TStreamProbe::TStreamProbe;
  QString data = "1/2/3/4";
  QObject* link = nullptr;
};

TEST(CopyPublishedProperties, CopiesByKindAndKeepsNameAndData) {
  TCopySource source;
  source.SetName("Source");
  source.caption = "copied";
  source.active = true;
  source.count = 12;
  source.big = 99;
  source.ratio = 2.5;
  source.single = 0.25f;
  source.mode = TStreamProbe::mdAuto;
  source.lines = QStringList{"a"};
  // The pointer itself is copied, not the object behind it, so the target ends up pointing to the
  // source.
  source.link = &source;
  TCopyTarget target;
  target.SetName("Copy");
  CopyPublishedProperties(&source, &target);
  EXPECT_EQ(target.Name(), "Copy");
  EXPECT_EQ(target.dataString, "41192.5/1/2/3");
  EXPECT_EQ(target.caption, "copied");
  EXPECT_TRUE(target.active);
  EXPECT_EQ(target.count, 12);
  EXPECT_EQ(target.ratio, 2.5);
  EXPECT_EQ(target.single, 0.25f);
  EXPECT_EQ(target.mode, TStreamProbe::mdAuto);
  EXPECT_EQ(target.link, &source);
  // 64-bit integers and lists are not copied.
  EXPECT_EQ(target.big, 7);
  EXPECT_TRUE(target.lines.isEmpty());
}

// With one class on both sides the names match exactly, and DataString still keeps what b was
// created with, not "1/1/1/1".
TEST(CopyPublishedProperties, BetweenObjectsOfOneClassAllButNameAndDataAreEqual) {
  TCopyTarget a, b;
  a.SetName("A");
  a.caption = "x";
  a.dataString = "1/1/1/1";
  a.active = true;
  a.count = -4;
  // Compared exactly below, so the copy may not round small values.
  a.ratio = 1e-9;
  a.mode = TStreamProbe::mdFast;
  CopyPublishedProperties(&a, &b);
  EXPECT_EQ(b.Name(), "");
  EXPECT_EQ(b.dataString, "41192.5/1/2/3");
  EXPECT_EQ(b.caption, "x");
  EXPECT_TRUE(b.active);
  EXPECT_EQ(b.count, -4);
  EXPECT_EQ(b.ratio, 1e-9);
  EXPECT_EQ(b.mode, TStreamProbe::mdFast);
}

}  // namespace
}  // namespace tyrne::test

#include "PropertyCopyTest.moc"
