// "Save image as...": three pictures of the graph named by appending their extensions, decoding to the
// graph's picture, transparent areas white; the dialog; a picture that cannot be written.
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>

#include "app/GraphCommands.h"
#include "core/startup/Globals.h"
#include "core/startup/Startup.h"
#include "graph/control/KvAxis.h"
#include "tests/app/GraphCommandsFixture.h"
#include "tests/graph_drawing/DrawingTestSupport.h"

namespace tyrne::test {
namespace {

class SaveGraphImageCommand : public GraphCommandsFixture {
 protected:
  void SetUp() override {
    oldDataFolder_ = DataFolder;
    DataFolder = temp.path();
    AddSeries(graph, "A", "x", "y", {1, 2, 3, 4}, {3, 1, 4, 2});
    graph->SetDataAreaColor(0x00000039);  // as measurement graphs have it: not filled
    graph->SetBackColor(0x00C0C0C0);      // nor the graph
    graph->PrimaryXAxis()->SetCaption("Time");
  }
  void TearDown() override { DataFolder = oldDataFolder_; }
  QStringList Files() const { return QDir(temp.path()).entryList(QDir::Files, QDir::Name); }
  QString oldDataFolder_;
};

// The dialog opens in the folder that the start-up makes in the data folder (file names are case sensitive
// here).
TEST_F(SaveGraphImageCommand, OpensInTheFolderTheStartUpMakes) {
  TStartup::CreateLayout(temp.path());
  EXPECT_FALSE(SaveGraphImage(*graph, host));
  ASSERT_EQ(1, host.FileDialogs.size());
  const QString folder = host.FileDialogs[0].options.InitialDir;
  EXPECT_TRUE(QFileInfo(folder).isDir()) << folder.toStdString();
}

TEST_F(SaveGraphImageCommand, WritesThreePicturesOfTheGraph) {
  host.QueueFile(temp.file("Run"));
  EXPECT_TRUE(SaveGraphImage(*graph, host));
  ASSERT_EQ(1, host.FileDialogs.size());
  const auto& d = host.FileDialogs[0];
  EXPECT_TRUE(d.save);
  EXPECT_EQ("", d.options.DefaultExt);
  EXPECT_EQ("Save as BMP, JPEG and PNG|*.*", d.options.Filter);
  EXPECT_TRUE(d.options.InitialDir.startsWith(temp.path() + "/"));
  EXPECT_EQ("Run-Graph 1", d.options.FileName);
  EXPECT_EQ((QStringList{"Run.bmp", "Run.jpg", "Run.png"}), Files());
  EXPECT_TRUE(host.Messages.isEmpty());

  const QImage picture = graph->PictureImage(true, 0xFFFFFF).convertToFormat(QImage::Format_RGB32);
  const struct {
    const char* file;
    const char* format;
  } files[] = {{"Run.bmp", "bmp"}, {"Run.jpg", "jpeg"}, {"Run.png", "png"}};
  for (const auto& f : files) {
    QImageReader reader(temp.file(f.file));
    EXPECT_EQ(f.format, reader.format()) << f.file;
    EXPECT_EQ(picture.size(), reader.read().size()) << f.file;
  }
  const QImage png = QImage(temp.file("Run.png")).convertToFormat(QImage::Format_RGB32);
  SaveForInspection(png, "graph-image");
  EXPECT_EQ(picture, png);
  // The unfilled areas are white, not transparent.
  const QImage raw(temp.file("Run.png"));
  const TGPRectF area = graph->DrawingArea();
  const QPoint inside(int(area.X + area.Width * 0.9), int(area.Y + area.Height * 0.1) + 1);
  EXPECT_EQ(qRgba(255, 255, 255, 255), raw.pixel(inside - QPoint(graph->ImageGraphLeft(), 0)));
}

TEST_F(SaveGraphImageCommand, AnExtensionInTheNameStays) {
  host.QueueFile(temp.file("Run.png"));
  EXPECT_TRUE(SaveGraphImage(*graph, host));
  EXPECT_EQ((QStringList{"Run.png.bmp", "Run.png.jpg", "Run.png.png"}), Files());
}

TEST_F(SaveGraphImageCommand, CancelWritesNothing) {
  host.QueueFile(std::nullopt);
  EXPECT_FALSE(SaveGraphImage(*graph, host));
  EXPECT_TRUE(Files().isEmpty());
}

// The JPEG cannot replace a folder of its name: it is reported with its file, the BMP before it stays and
// no PNG follows.
TEST_F(SaveGraphImageCommand, AFailedPictureIsReportedAndEndsTheCommand) {
  ASSERT_TRUE(QDir(temp.path()).mkdir("Run.jpg"));
  host.QueueFile(temp.file("Run"));
  EXPECT_FALSE(SaveGraphImage(*graph, host));
  EXPECT_EQ(QStringList{"Run.bmp"}, Files());
  ASSERT_EQ(1, host.Messages.size());
  EXPECT_TRUE(host.Messages[0].contains(temp.file("Run.jpg"))) << host.Messages[0].toStdString();
}

}  // namespace
}  // namespace tyrne::test
