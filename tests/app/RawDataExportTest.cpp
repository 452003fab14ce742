// "Save raw data" on the node data page: the save dialog's filter by node type, the four layouts against
// hand-written files under both decimal separators, captions in one-line fields, and a file that cannot
// be written.
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QFile>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <cmath>
#include <limits>

#include "app/DialogHost.h"
#include "app/FormMain.h"
#include "app/MeasurementsTab.h"
#include "app/NodeDataPage.h"
#include "app/RawDataExport.h"
#include "base/ComponentObjectList.h"
#include "base/DateTime.h"
#include "base/FormatSettings.h"
#include "core/model/Measurement.h"
#include "core/model/MeasurementNode.h"
#include "core/startup/Globals.h"
#include "platform/TextFile.h"
#include "tests/app/MeasurementsFixture.h"
#include "tests/graph_drawing/DrawingTestSupport.h"

namespace tyrne {
namespace {

// Drives the raw data export through the real page: a test queues an answer for the save dialog,
// clicks the button and compares the bytes on disk and the recorded dialogs and messages. The
// queued answer has to be in place before the click, because the click runs the whole save before
// it returns. The fixture's three nodes cover a filled sweep, an empty sweep and a plain reading.
// The other tests call the name, time and filter helpers directly, or run the window's own modal
// dialog with a timer acting as the user. Times are day numbers whose fraction is the time of day.
constexpr double kDay = 45356;  // 2024-03-05

QByteArray Golden(const QString& name) {
  // The macro has to expand to a string literal, since it is joined to "/raw/" at compile time.
  // Without the Text flag the bytes arrive unchanged, so the comparison also covers line ends.
  QFile file(QStringLiteral(TYRNE_APP_TEST_DATA "/raw/") + name);
  EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
  return file.readAll();
}

// Each separator differs from what the files hold, so a writer that used the current settings
// would show up, for example 1500.5 written as 1500,5.
TFormatSettings CommaSettings() {
  TFormatSettings fs;
  fs.DecimalSeparator = u',';
  fs.ThousandSeparator = u'.';
  fs.DateSeparator = u'/';
  fs.TimeSeparator = u'.';
  fs.ShortDateFormat = "dd/mm/yyyy";
  return fs;
}

class RawDataExportTest : public test::MeasurementsFixture {
 protected:
  void SetUp() override {
    MeasurementsFixture::SetUp();
    ShowMeasurementsTab();
    me_ = &Add("Cell, A", {{"Empty sweep", "IS"}, {"Sweep 1", "IS"}, {"Voltage", "M2"}});
    // Times of whole 1024ths of a day, so their general texts are exact: 14:27:39.375, 14:29:03.750,
    // 14:31:52.500; month 03 and minutes 27 tell a month written for the minutes.
    TMeasurementNode& sweep = Node(1);
    // 617/1024 of a day is 52059.375 seconds, which is 14:27:39.375.
    sweep.AddData(kDay + 617 / 1024.0, 1500.5, -12.5, 100000);
    // One value is not a number while the rest of the row is valid, so the layouts have to cope
    // with a gap in the middle of the data.
    sweep.AddData(kDay + 618 / 1024.0, kNaN, 3.75, 1000);
    sweep.AddData(kDay + 620 / 1024.0, 0.5, 0, 0.5);
    // Only the two sweeps get sample values. Node 0 has them but no rows, which shows what each
    // layout writes for a node without data.
    for (int i = 0; i < 2; ++i) {
      TMeasurementNode& node = Node(i);
      node.SampleArea = 0.25;
      node.SampeThickness = 1.5;
      node.SampleDensity = 2;
      node.SampleCorrect = true;
    }
    Node(2).AddData(kDay + 0.75, 1.25, 2.5, kNaN);
  }

  // The index must be 0 to 2, the order in which SetUp adds the nodes; the cast result is
  // dereferenced without a check.
  TMeasurementNode& Node(int index) const { return *qobject_cast<TMeasurementNode*>(me_->Nodes()->Items(index)); }
  // Selects the node, shows its data page and clicks "Save raw data".
  void ClickSave(int node) {
    Select(Root(0)->child(node));
    tab_->PageControlMeasurementDetails->setCurrentWidget(tab_->TabSheetM3);
    QPushButton* button = window_->NodeDataPage->ButtonSaveRawData;
    // A failed ASSERT leaves only this helper, and the calling test goes on. The button counts as
    // visible only while its tab page is the current one.
    ASSERT_TRUE(button->isVisible());
    QTest::mouseClick(button, Qt::LeftButton);
  }
  QByteArray Written(const QString& file) const {
    QFile f(file);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << file.toStdString();
    return f.readAll();
  }

  TMeasurement* me_ = nullptr;
};

TEST_F(RawDataExportTest, EveryLayoutMatchesItsHandWrittenFileUnderBothSeparators) {
  struct TCase {
    int node;
    int filter;
    const char* golden;
  };
  // The filter number counts the dialog's entries from 1, so {1, 3, ...} saves the filled sweep in
  // the third layout.
  const TCase cases[] = {
      {1, 1, "sweep.tyr"},   {1, 2, "sweep-old.z"}, {1, 3, "sweep-new.z"}, {1, 4, "sweep.eqc"},
      {0, 1, "empty.tyr"},   {0, 2, "empty-old.z"}, {0, 3, "empty-new.z"}, {0, 4, "empty.eqc"},
  };
  for (const TFormatSettings& fs : {TFormatSettings::Invariant(), CommaSettings()}) {
    const TScopedFormatSettings scoped(fs);
    for (const TCase& c : cases) {
      SCOPED_TRACE(std::string(c.golden) + " with decimal " + QString(fs.DecimalSeparator).toStdString());
      // The name does not depend on the separators, so the second round writes over the files of
      // the first.
      const QString file = temp_.file(QString("out-%1").arg(c.golden));
      host_.QueueFile(file, c.filter);
      ClickSave(c.node);
      EXPECT_EQ(Written(file).toStdString(), Golden(c.golden).toStdString());
    }
  }
  EXPECT_TRUE(host_.Messages.isEmpty()) << host_.Messages.join("\n").toStdString();
}

TEST_F(RawDataExportTest, DialogOffersTheSweepLayoutsOnlyForSweepNodes) {
  // An empty answer stands for a cancelled dialog; its options are still recorded and are checked
  // below.
  host_.QueueFile(std::nullopt);
  ClickSave(1);
  host_.QueueFile(temp_.file("voltage.tyr"), 1);
  ClickSave(2);
  QTest::qWait(20);
  test::SaveForInspection(window_->grab().toImage(), "node-data-save");
  ASSERT_EQ(host_.FileDialogs.size(), 2);
  const IHost::TFileDialogOptions& sweep = host_.FileDialogs[0].options;
  EXPECT_TRUE(host_.FileDialogs[0].save);
  // Entries are pairs of text and pattern. Their order fixes the filter numbers: 1 is *.tyr, 2 and
  // 3 are the two *.z layouts, 4 is *.eqc.
  EXPECT_EQ(sweep.Filter, "Tyrne raw data|*.tyr|ZView format OLD type|*.z|ZView format NEW type|*.z|"
                          "Equivalent ciruict|*.eqc");
  EXPECT_EQ(sweep.DefaultExt, ".tyr");
  EXPECT_EQ(sweep.InitialDir, DataFolder + "/Saved data");
  EXPECT_EQ(sweep.FileName, "Cell, A-Sweep 1-IS");
  const IHost::TFileDialogOptions& voltage = host_.FileDialogs[1].options;
  EXPECT_EQ(voltage.Filter, "Tyrne raw data|*.tyr");
  EXPECT_EQ(voltage.FileName, "Cell, A-Voltage-M2");
  EXPECT_EQ(window_->StatusPanel0->text(), "");
  const QList<QByteArray> lines = Written(temp_.file("voltage.tyr")).split('\n');
  // Eleven line feeds give twelve pieces. The single data row is lines[10], and each piece checked
  // keeps its \r because the split is at \n only.
  ASSERT_EQ(lines.size(), 12);
  EXPECT_EQ(lines[5], "Node type M2\r");
  // The fraction .75 is 18:00, and the missing third value is written as NAN.
  EXPECT_EQ(lines[10], "45356.75;2024-03-05 18:00:00:000;1.25;2.5;NAN;\r");
}

TEST_F(RawDataExportTest, CaptionsWithLineBreaksAndSeparatorsStayOneLineAndInTheFolder) {
  me_->Caption = "Run/2\r\nB";
  Node(2).Caption = "U\nmax";
  const QString file = temp_.file("caption.tyr");
  host_.QueueFile(file, 1);
  ClickSave(2);
  ASSERT_EQ(host_.FileDialogs.size(), 1);
  // The slash becomes an underscore only in the proposed name, while \r\n together become a single
  // blank. In the file itself the slash stays.
  EXPECT_EQ(host_.FileDialogs[0].options.FileName, "Run_2 B-U max-M2");
  EXPECT_TRUE(Written(file).startsWith("Run/2 B-U max\r\nSample area"));
}

// A proposal from long captions is cut to a name the save dialog takes (it ignores Save for a longer one),
// on a whole character.
TEST(FileNameProposal, LongCaptionsGiveANameTheDialogTakes) {
  const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");
  // The units take 1, 4 and 3 bytes in UTF-8, so a limit counted in characters would fail for the
  // last two.
  for (const QString& unit : {QString("x"), emoji, QStringLiteral(u"\u6E29")}) {
    const QString name = FileNameProposal(unit.repeated(200) + "-" + unit.repeated(200));
    EXPECT_LE(name.toUtf8().size(), 180);
    // Cutting on a whole character loses at most 3 bytes here, so a result under 170 would mean
    // that too much was cut.
    EXPECT_GE(name.toUtf8().size(), 170);
    EXPECT_TRUE(name.startsWith(unit.repeated(10)));
    // Half a surrogate pair does not survive the trip through UTF-8, so the text would come back
    // different.
    EXPECT_EQ(QString::fromUtf8(name.toUtf8()), name) << "no half of a pair left";
  }
  EXPECT_EQ(FileNameProposal("Oven 3-Graph 1"), "Oven 3-Graph 1");
}

TEST_F(RawDataExportTest, CaptionOutsideTheCodePageMakesAUtf8FileThatReadsBack) {
  // U+3042 has no place in Windows-1252 but the euro sign has, so the first character alone
  // decides the encoding.
  me_->Caption = QString::fromUtf8("Zelle \u3042 \u20ac");
  const QString file = temp_.file("utf8.eqc.tyr");
  host_.QueueFile(file, 1);
  ClickSave(2);
  const QByteArray bytes = Written(file);
  EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
  EXPECT_TRUE(DecodeText(bytes).startsWith(QString::fromUtf8("Zelle \u3042 \u20ac-Voltage\r\n")));
  // Without such a character the file stays Windows-1252 (the euro sign one byte).
  me_->Caption = QString::fromUtf8("Zelle \u20ac");
  host_.QueueFile(file, 1);
  ClickSave(2);
  EXPECT_TRUE(Written(file).startsWith("Zelle \x80-Voltage\r\n"));
}

TEST_F(RawDataExportTest, FileThatCannotBeWrittenIsReportedWithTheReasonAndTheOldFileStays) {
  const QString missing = temp_.file("no such folder/sweep.tyr");
  host_.QueueFile(missing, 1);
  ClickSave(1);
  ASSERT_EQ(host_.Messages.size(), 1);
  EXPECT_TRUE(host_.Messages[0].contains(missing)) << host_.Messages[0].toStdString();
  EXPECT_TRUE(host_.Messages[0].contains("No such file or directory")) << host_.Messages[0].toStdString();
  EXPECT_EQ(window_->StatusPanel0->text(), "");

  // A directory in the file's place: the rename fails, the directory and its content stay.
  const QString blocked = temp_.file("blocked.tyr");
  // The inner folder gives the directory content whose survival can be checked.
  ASSERT_TRUE(QDir().mkpath(blocked + "/inner"));
  host_.QueueFile(blocked, 1);
  ClickSave(1);
  ASSERT_EQ(host_.Messages.size(), 2);
  EXPECT_TRUE(host_.Messages[1].contains(blocked)) << host_.Messages[1].toStdString();
  EXPECT_TRUE(QDir(blocked + "/inner").exists());
  // Only plain files directly in the folder count, so zero means that neither failed save left a
  // partly written file behind.
  EXPECT_EQ(QDir(temp_.path()).entryList(QDir::Files).size(), 0);
}

TEST_F(RawDataExportTest, NothingHappensWithoutASelectedNode) {
  Select(Root(0));
  // Called directly, because ClickSave would select a node first.
  window_->NodeDataPage->SaveRawData();
  EXPECT_TRUE(host_.FileDialogs.isEmpty());
}

TEST(RawDataTimeText, FieldsWhateverTheLocaleSeparators) {
  const TScopedFormatSettings scoped(CommaSettings());
  const double time = EncodeDateTime(2023, 11, 2, 9, 45, 7, 8);
  // Single-digit fields show the padding: 8 milliseconds become 008.
  EXPECT_EQ(RawDataTimeText(time), "2023-11-02 09:45:07:008");
  EXPECT_EQ(RawDataMinuteText(time), "2023-11-02 09:45");
  EXPECT_EQ(RawDataTimeText(kNaN), "");
  // Year 1 lies before day 0, so the day number is negative here.
  EXPECT_EQ(RawDataTimeText(EncodeDateTime(1, 1, 1, 0, 0, 0, 999)), "0001-01-01 00:00:00:999");
  EXPECT_EQ(RawDataTimeText(EncodeDateTime(9999, 12, 31, 23, 59, 59, 0)), "9999-12-31 23:59:59:000");
  // No calendar date matches this number, and the result is empty, as for NaN.
  EXPECT_EQ(RawDataMinuteText(1e300), "");
}

// The window's own save dialog: the entry chosen in its type box is handed back, and a name typed without
// an extension takes that entry's extension.
TEST(ChooseFileDialog, TellsTheChosenFilterEntryAndTakesItsExtension) {
  test::TempFolder temp;
  IHost::TFileDialogOptions options;
  options.Filter = RawDataFilter("IS");
  options.DefaultExt = ".tyr";
  options.InitialDir = temp.path();
  options.FileName = "proposal";
  struct TCase {
    int entry;  // chosen in the type box, from 1
    const char* typed;
    const char* file;
  };
  for (const TCase& c : {TCase{3, "run", "run.z"}, TCase{4, "run", "run.eqc"}, TCase{1, "run", "run.tyr"},
                         TCase{2, "run.txt", "run.txt"}}) {
    // Queued before the dialog opens, because ChooseFileDialog blocks; the timer fires inside the
    // dialog's own event loop. The references stay valid since the call returns before the loop
    // moves on.
    QTimer::singleShot(0, [&] {
      // A failed check closes the dialog, so that the test fails instead of waiting on it.
      QWidget* modal = QApplication::activeModalWidget();
      auto* dialog = qobject_cast<QFileDialog*>(modal);
      // These are the object names inside Qt's own file dialog; a native system dialog would have
      // no such child widgets.
      auto* types = dialog ? dialog->findChild<QComboBox*>("fileTypeCombo") : nullptr;
      auto* name = dialog ? dialog->findChild<QLineEdit*>("fileNameEdit") : nullptr;
      if (!types || !name) {
        ADD_FAILURE() << "no save dialog with a type box and a name field";
        if (modal) modal->close();
        return;
      }
      // As the user picks it, by keys on the closed box (a plain index change tells the dialog nothing).
      types->setFocus();
      // The box counts from 0 and the entry from 1: entry 3 from index 0 takes two key presses.
      // The loop counts its own steps, so it ends even if the box ignores the keys.
      for (int i = types->currentIndex(); i < c.entry - 1; ++i) QTest::keyClick(types, Qt::Key_Down);
      if (types->currentIndex() != c.entry - 1) {
        ADD_FAILURE() << "type entry " << types->currentIndex() + 1 << " instead of " << c.entry;
        dialog->reject();
        return;
      }
      name->setText(c.typed);
      QTest::keyClick(name, Qt::Key_Return);
    });
    QString fileName;
    int entry = 1;
    ASSERT_TRUE(ChooseFileDialog(nullptr, options, true, fileName, &entry)) << c.file;
    EXPECT_EQ(entry, c.entry);
    EXPECT_EQ(fileName.toStdString(), temp.file(c.file).toStdString());
  }
}

TEST(FileDialogFilterSuffix, ConcreteExtensionsOfTheEntryOnly) {
  // Entry 2 has only a wildcard, entry 3 yields the first of its two patterns, entry 4 has no
  // pattern, and 0 lies below the first entry.
  const QString filter = "Raw|*.tyr|Any|*.*|Old|*.z;*.txt|Bad";
  EXPECT_EQ(FileDialogFilterSuffix(filter, 1), "tyr");
  EXPECT_EQ(FileDialogFilterSuffix(filter, 2), "");
  EXPECT_EQ(FileDialogFilterSuffix(filter, 3), "z");
  EXPECT_EQ(FileDialogFilterSuffix(filter, 4), "");
  EXPECT_EQ(FileDialogFilterSuffix(filter, 0), "");
}

}  // namespace
}  // namespace tyrne
