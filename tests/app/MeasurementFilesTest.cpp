// The file commands of the Measurements tab on a temporary data folder, with files from the model's own
// writer: save counts, file names, the list of open files, loading and its window, and the restored timer
// and page control.
#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <functional>
#include <memory>

#include "app/FormLoad.h"
#include "app/FormMain.h"
#include "app/MeasurementFiles.h"
#include "app/MeasurementsTab.h"
#include "app/RunControlHost.h"
#include "core/engine/RunControl.h"
#include "base/ComponentObjectList.h"
#include "base/Logging.h"
#include "core/model/Measurement.h"
#include "core/model/MeasurementNode.h"
#include "core/startup/DataFolderLock.h"
#include "core/startup/Globals.h"
#include "tests/app/MeasurementsFixture.h"

namespace tyrne {
namespace {

// The count stored in a measurement file.
int StoredSaveCount(const QString& path) {
  test::TRecordingHost quiet;
  std::unique_ptr<TMeasurement> m = LoadMeasurementFile(path, &quiet);
  return m ? m->SaveCount : -1;
}

class MeasurementFilesTest : public test::MeasurementsFixture {
 protected:
  QString ListText() const { return QString::fromLatin1(temp_.read("data/Utility/MeasurementsOpen.txt")); }
  void WriteList(const QByteArray& text) { temp_.write("data/Utility/MeasurementsOpen.txt", text); }
};

TEST_F(MeasurementFilesTest, NewMeasurementsAreNumberedByTheOpenCount) {
  window_->UpdateDeviceSetupID();
  tab_->BitBtn1->click();
  tab_->BitBtn1->click();
  ASSERT_EQ(OpenCount(), 2);
  EXPECT_EQ(Open(0)->Caption, "New measurement 1");
  EXPECT_EQ(Open(1)->Caption, "New measurement 2");
  EXPECT_EQ(Open(1)->DeviceSetup, window_->DeviceSetupID());
  EXPECT_EQ(tab_->SelectedMeasurement(), Open(1));
  EXPECT_EQ(tab_->PageControlMeasurementDetails->currentWidget(), tab_->TabSheetM1);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(Open(i)->Name().size(), 20);
    EXPECT_TRUE(QRegularExpression("^[A-Z]{20}$").match(Open(i)->Name()).hasMatch());
  }
  EXPECT_NE(Open(0)->Name(), Open(1)->Name());
  // Closing one lets a caption come again.
  Select(Root(0));
  tab_->BitBtn2->click();
  EXPECT_TRUE(host_.Warnings.isEmpty()) << "an untouched new measurement closes unasked";
  tab_->BitBtn1->click();
  EXPECT_EQ(Open(1)->Caption, "New measurement 2");
  EXPECT_EQ(Open(0)->Caption, "New measurement 2");
}

// Autosaves k and k+1, a hand save between them, Save all: the net counts.
TEST_F(MeasurementFilesTest, SaveCountPerCommand) {
  const QString file = WriteFile("Measurements/oven.mea", "Oven", 4);
  host_.QueueFile(file);
  tab_->BitBtn3->click();
  ASSERT_EQ(OpenCount(), 1);
  TMeasurement& m = *Open(0);
  EXPECT_EQ(m.SaveCount, 4);

  Autosave();
  EXPECT_EQ(m.SaveCount, 5);
  EXPECT_EQ(AutosaveFiles(), QStringList{"Oven-save_4.mea"});
  EXPECT_EQ(StoredSaveCount(Data("Measurements/Autosave/Oven-save_4.mea")), 5);
  EXPECT_EQ(StoredSaveCount(file), 6) << "the save all of the autosave writes the file itself";
  EXPECT_EQ(m.FileLocation, file);

  // Save as: both files carry the count + 1, the measurement keeps its count.
  const QString copy = Data("Measurements/oven copy.mea");
  Select(Root(0));
  host_.QueueFile(copy);
  tab_->BitBtn4->click();
  EXPECT_EQ(m.SaveCount, 5);
  EXPECT_EQ(m.Caption, "oven copy");
  EXPECT_EQ(Root(0)->text(0), "oven copy");
  EXPECT_EQ(tab_->EditMeasurementCaption->text(), "oven copy");
  EXPECT_EQ(m.FileLocation, copy);
  EXPECT_EQ(StoredSaveCount(copy), 6);
  EXPECT_EQ(StoredSaveCount(Data("Measurements/Autosave/oven copy-save_5_handsaved.mea")), 6);
  ASSERT_EQ(host_.FileDialogs.size(), 2);
  const auto& dialog = host_.FileDialogs[1].options;
  EXPECT_TRUE(host_.FileDialogs[1].save);
  EXPECT_EQ(dialog.DefaultExt, "*.mea");
  EXPECT_EQ(dialog.Filter, "Tyrne measurements|*.mea");
  EXPECT_EQ(dialog.InitialDir, DataFolder + "/Measurements");
  EXPECT_EQ(dialog.FileName, "Oven");

  Autosave();
  EXPECT_EQ(m.SaveCount, 6);
  EXPECT_EQ(AutosaveFiles(),
            (QStringList{"Oven-save_4.mea", "oven copy-save_5.mea", "oven copy-save_5_handsaved.mea"}));

  tab_->ButtonSaveAll->click();
  EXPECT_EQ(m.SaveCount, 6) << "Save all puts the count back";
  EXPECT_EQ(StoredSaveCount(copy), 7);
  EXPECT_EQ(ListText(), copy + "\r\n");
}

TEST_F(MeasurementFilesTest, SaveAsWithoutSelectionOrCancelled) {
  tab_->BitBtn4->click();
  EXPECT_EQ(host_.Messages, QStringList{"No measurement selected, can not save."});
  EXPECT_TRUE(host_.FileDialogs.isEmpty());
  TMeasurement& m = Add("Oven");
  Select(Root(0));
  tab_->BitBtn4->click();  // the dialog is cancelled
  EXPECT_EQ(m.SaveCount, 0);
  EXPECT_TRUE(m.FileLocation.isEmpty());
  EXPECT_TRUE(AutosaveFiles().isEmpty());
}

// An autosave folder removed while measuring (by hand, or by a clean-up script) is made again at the next
// autosave; its data folder gone (an unmounted drive) is not made again below it.
TEST_F(MeasurementFilesTest, AnAutosaveFolderRemovedMeanwhileIsMadeAgain) {
  Add("Oven");
  ASSERT_TRUE(QDir(Data("Measurements/Autosave")).removeRecursively());
  Autosave();
  EXPECT_EQ(AutosaveFiles(), QStringList{"Oven-save_0.mea"});

  ASSERT_TRUE(QDir(Data("Measurements")).removeRecursively());
  host_.Messages.clear();
  Autosave();
  EXPECT_EQ(AutosaveFiles(), QStringList{"Oven-save_1.mea"}) << "the data folder still stands";

  const QString data = DataFolder;
  ASSERT_TRUE(QDir(data).removeRecursively());
  Autosave();
  EXPECT_FALSE(QFileInfo::exists(data)) << "no data folder is made where a drive was";
}

// Equal captions and counts, and files left from before, never get written over.
TEST_F(MeasurementFilesTest, AutosavesNeverReplaceAFile) {
  TMeasurement& a = Add("Oven");
  TMeasurement& b = Add("Oven");
  temp_.write("data/Measurements/Autosave/Oven-save_0.mea", "older file");
  Autosave();
  EXPECT_EQ(AutosaveFiles(), (QStringList{"Oven-save_0.mea", "Oven-save_0_2.mea", "Oven-save_0_3.mea"}));
  EXPECT_EQ(temp_.read("data/Measurements/Autosave/Oven-save_0.mea"), "older file");
  EXPECT_EQ(a.SaveCount, 1);
  EXPECT_EQ(b.SaveCount, 1);
  EXPECT_TRUE(a.FileLocation.isEmpty()) << "an autosave does not move the location";
}

// Hour after hour of autosaves keep the newest 24 of a measurement, the one just written among them.
TEST_F(MeasurementFilesTest, AutosavesOfAMeasurementAreBounded) {
  TMeasurement& m = Add("Oven");
  const QDateTime start = QDateTime::currentDateTime().addDays(-2);
  for (int i = 0; i < 30; ++i) {
    const QString name = QString("data/Measurements/Autosave/Oven-save_%1.mea").arg(i);
    temp_.write(name, "object " + m.Name().toLatin1() + ": TMeasurement\r\nend\r\n");
    QFile file(temp_.file(name));
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    file.setFileTime(start.addSecs(3600 * i), QFileDevice::FileModificationTime);
  }
  temp_.write("data/Measurements/Autosave/readme.txt", "mine");
  m.SaveCount = 30;
  Autosave();
  QStringList expected;
  for (int i = 7; i <= 30; ++i) expected << QString("Oven-save_%1.mea").arg(i);
  expected << "readme.txt";
  expected.sort();
  EXPECT_EQ(AutosaveFiles(), expected);
  EXPECT_GT(temp_.read("data/Measurements/Autosave/Oven-save_30.mea").size(), 40) << "written anew";
  QApplication::processEvents();
  const QString log = window_->MemoLogViewer->toPlainText();
  for (int i = 0; i < 7; ++i)
    EXPECT_TRUE(log.contains("Common: Autosave folder: removed " + Data(QString("Measurements/Autosave/Oven-save_%1.mea").arg(i))))
        << i;
}

TEST_F(MeasurementFilesTest, CaptionsBecomeSafeNamesInTheirFolder) {
  TMeasurement& m = Add("../../x/Oven: 3?");
  Autosave();
  EXPECT_EQ(AutosaveFiles(), QStringList{"___.._x_Oven_ 3_-save_0.mea"});
  EXPECT_EQ(m.Caption, "../../x/Oven: 3?") << "the caption stays";
  Select(Root(0));
  host_.QueueAnswer(Answer::Yes);
  tab_->ButtonTemplate->click();
  EXPECT_TRUE(QFileInfo::exists(Data("Measurements/Templates/___.._x_Oven_ 3_.meat")));
  EXPECT_EQ(m.FileLocation, Data("Measurements/Templates/___.._x_Oven_ 3_.meat"));
  // Save as proposes a name in the dialog's folder, not one under folders named in the caption.
  host_.QueueFile(std::nullopt);
  tab_->BitBtn4->click();
  ASSERT_EQ(host_.FileDialogs.size(), 1);
  EXPECT_EQ(host_.FileDialogs[0].options.FileName, ".._.._x_Oven: 3?");
}

// The list is rewritten only when the first collected path is not empty.
TEST_F(MeasurementFilesTest, OpenListRule) {
  int stamps = 0;
  files_->AutosaveDone = [&] { ++stamps; };
  WriteList("/old/one.mea\r\n");
  Autosave();  // nothing open
  EXPECT_EQ(ListText(), "/old/one.mea\r\n");
  EXPECT_TRUE(AutosaveFiles().isEmpty());
  EXPECT_EQ(stamps, 1);

  TMeasurement& never = Add("A never saved");
  Autosave();
  EXPECT_EQ(ListText(), "/old/one.mea\r\n") << "a measurement without file is not listed";
  EXPECT_EQ(never.SaveCount, 1);
  const int count = never.SaveCount;
  tab_->ButtonSaveAll->click();
  EXPECT_EQ(never.SaveCount, count) << "Save all leaves it alone";

  const QString file = WriteFile("Measurements/b.mea", "B");
  host_.QueueFile(file);
  tab_->BitBtn3->click();
  Autosave();
  EXPECT_EQ(ListText(), file + "\r\n");
  EXPECT_EQ(stamps, 3);
}

// The window's wiring: the run control's first tick autosaves, and the autosave stamps its time.
TEST_F(MeasurementFilesTest, RunControlRunsTheAutosave) {
  auto* host = new TRunControlHost(*window_, &clock_);
  Add("Oven");
  clock_.Advance(5000);
  window_->EngineTick();
  files_->WaitForAutosave();
  EXPECT_EQ(AutosaveFiles(), QStringList{"Oven-save_0.mea"});
  EXPECT_EQ(host->RunControl().LastAutosave(), clock_.Now());
  window_->EngineTick();
  EXPECT_EQ(AutosaveFiles().size(), 1) << "not again within the hour";
}

TEST_F(MeasurementFilesTest, OpeningTheSameMeasurementTwice) {
  const QString file = WriteFile("Measurements/oven.mea", "Oven", 1, 2, 3, false, "SAMENAMESAMENAMESAME");
  const QString copy = Data("Measurements/oven copy.mea");
  QFile::copy(file, copy);
  for (const QString& path : {file, file, copy}) {
    host_.QueueFile(path);
    tab_->BitBtn3->click();
  }
  ASSERT_EQ(OpenCount(), 3);
  TMeasurement& first = *Open(0);
  EXPECT_EQ(first.Name(), "SAMENAMESAMENAMESAME") << "the open one keeps its name";
  EXPECT_EQ(first.FileLocation, file) << "and its file";
  EXPECT_NE(Open(1)->Name(), first.Name());
  EXPECT_TRUE(Open(1)->FileLocation.isEmpty()) << "the same file twice: the newcomer has none";
  EXPECT_EQ(Open(2)->FileLocation, copy) << "another file keeps its location";
  EXPECT_NE(Open(2)->Name(), first.Name());
  EXPECT_NE(Open(2)->Name(), Open(1)->Name());
  const QString message = "File " + file + " is already open. To avoid conflicts, save it with different name.";
  EXPECT_EQ(host_.Messages, (QStringList{message, message}));
  EXPECT_EQ(Open(1)->NodeCount(), 2);
  tab_->ButtonSaveAll->click();
  EXPECT_EQ(ListText(), file + "\r\n" + copy + "\r\n");
}

// The same file reached under another name (a linked folder, a link to the file): Load all does not open it
// again, and opened by hand the newcomer has no file, so a save of either never writes over the other's data.
TEST_F(MeasurementFilesTest, TheSameFileUnderAnotherNameOpensWithoutItsLocation) {
  const QString file = WriteFile("Measurements/Furnace/oven.mea", "Oven", 1, 2, 3, false, "LINKEDNAMELINKEDNAME");
  ASSERT_TRUE(QFile::link(Data("Measurements/Furnace"), Data("Measurements/Linked")));
  ASSERT_TRUE(QFile::link(file, Data("Measurements/oven link.mea")));
  const QString names[] = {Data("Measurements/Linked/oven.mea"), Data("Measurements/oven link.mea")};
  for (const QString& other : names) {
    SCOPED_TRACE(other.toStdString());
    while (OpenCount() > 0) {
      delete tab_->MeasurementItem(Open(0));
      delete Open(0);
    }
    host_.QueueFile(file);
    tab_->BitBtn3->click();
    WriteList((other + "\r\n").toLatin1());
    tab_->ButtonLoadAll->click();
    EXPECT_EQ(OpenCount(), 1) << "open already under its other name";

    host_.Messages.clear();
    host_.QueueFile(other);
    tab_->BitBtn3->click();
    ASSERT_EQ(OpenCount(), 2);
    EXPECT_EQ(Open(0)->FileLocation, file);
    EXPECT_TRUE(Open(1)->FileLocation.isEmpty()) << Open(1)->FileLocation.toStdString();
    EXPECT_EQ(host_.Messages.size(), 1);
  }
}

// The file of an open measurement, replaced on disk by another measurement and opened again: the newcomer
// gives way, so that the two do not write over each other.
TEST_F(MeasurementFilesTest, AFileReplacedUnderAnOpenMeasurementOpensWithoutItsLocation) {
  const QString file = WriteFile("Measurements/oven.mea", "Oven");
  host_.QueueFile(file);
  tab_->BitBtn3->click();
  WriteFile("Measurements/oven.mea", "Kiln");
  host_.Messages.clear();
  host_.QueueFile(file);
  tab_->BitBtn3->click();
  ASSERT_EQ(OpenCount(), 2);
  EXPECT_EQ(Open(0)->Caption, "Oven");
  EXPECT_EQ(Open(0)->FileLocation, file);
  EXPECT_EQ(Open(1)->Caption, "Kiln");
  EXPECT_TRUE(Open(1)->FileLocation.isEmpty());
  EXPECT_EQ(host_.Messages, QStringList{"File " + file + " is already open. To avoid conflicts, save it with different name."});
}

// A file in the data folder of another running instance opens without its location, so that this
// instance's saves never write over what that one writes; a data folder nobody holds, and this instance's
// own, keep it.
TEST_F(MeasurementFilesTest, AFileInTheDataFolderOfAnotherRunningInstanceOpensWithoutItsLocation) {
  const QString other = temp_.file("other");
  const QString ended = temp_.file("ended");
  QDir().mkpath(other);
  QDir().mkpath(ended);
  TDataFolderLock running;  // the other instance (a lock of its own file handle)
  ASSERT_TRUE(running.Acquire(other));
  {
    TDataFolderLock gone;
    ASSERT_TRUE(gone.Acquire(ended));
  }
  ASSERT_TRUE(QFileInfo::exists(ended + "/" + TDataFolderLock::FileName())) << "the lock file stays";
  ASSERT_TRUE(ProgramDataFolderLock().Acquire(DataFolder));
  struct Case {
    QString file;
    bool kept;
  };
  const Case cases[] = {
      {WriteFile("../other/Measurements/Deep/oven.mea", "Other's"), false},
      {WriteFile("../ended/Measurements/oven.mea", "Ended"), true},
      {WriteFile("Measurements/oven.mea", "Own"), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file.toStdString());
    host_.Messages.clear();
    host_.QueueFile(c.file);
    tab_->BitBtn3->click();
    TMeasurement* opened = Open(OpenCount() - 1);
    ASSERT_TRUE(opened);
    EXPECT_EQ(opened->FileLocation, c.kept ? c.file : QString());
    EXPECT_EQ(host_.Messages, c.kept ? QStringList{}
                                     : QStringList{"File " + c.file + " lies in the data folder of another running "
                                                   "instance of Tyrne. To avoid conflicts, save it with different name."});
  }
  ProgramDataFolderLock().Release();
}

// Another instance started on the data folder of a file opened here before: Save all and the hourly
// autosave leave the file to it (its data stays as that instance writes it) and the measurement loses its
// location, so the two never replace each other's data at every save.
TEST_F(MeasurementFilesTest, AFileWhoseDataFolderAnotherInstanceTookIsNoLongerWritten) {
  const QString other = temp_.file("other");
  ASSERT_TRUE(ProgramDataFolderLock().Acquire(DataFolder));
  const struct {
    const char* command;
    std::function<void()> run;
  } cases[] = {
      {"Save all", [&] { tab_->ButtonSaveAll->click(); }},
      {"Autosave", [&] { Autosave(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    while (OpenCount() > 0) {
      delete tab_->MeasurementItem(Open(0));
      delete Open(0);
    }
    const QString file = WriteFile("../other/Measurements/oven.mea", "Oven");
    host_.QueueFile(file);
    tab_->BitBtn3->click();
    ASSERT_EQ(OpenCount(), 1);
    ASSERT_EQ(Open(0)->FileLocation, file) << "nobody held the folder at the open";
    const QByteArray before = temp_.read("other/Measurements/oven.mea");

    TDataFolderLock running;  // the other instance starts
    ASSERT_TRUE(running.Acquire(other));
    host_.Messages.clear();
    c.run();
    EXPECT_EQ(temp_.read("other/Measurements/oven.mea"), before);
    EXPECT_TRUE(Open(0)->FileLocation.isEmpty());
    EXPECT_TRUE(files_->ChangedSinceSave(*Open(0))) << "it has no file of its own";
    EXPECT_EQ(host_.Messages, QStringList{"File " + file + " lies in the data folder of another running instance "
                                          "of Tyrne. To avoid conflicts, save it with different name."});
    EXPECT_FALSE(ListText().contains("oven.mea"));
  }
  ProgramDataFolderLock().Release();
}

// Nor does Save as write into the data folder of another running instance: that instance's saves would
// replace the file, and this one's its data, at every autosave. Nothing is written, the measurement stays
// as it was; a data folder nobody holds, and this instance's own, take the file.
TEST_F(MeasurementFilesTest, SaveAsIntoTheDataFolderOfAnotherRunningInstanceIsRefused) {
  const QString other = temp_.file("other");
  const QString ended = temp_.file("ended");
  TDataFolderLock running;  // the other instance (a lock of its own file handle)
  ASSERT_TRUE(QDir().mkpath(other) && running.Acquire(other));
  {
    TDataFolderLock gone;
    ASSERT_TRUE(QDir().mkpath(ended) && gone.Acquire(ended));
  }
  ASSERT_TRUE(ProgramDataFolderLock().Acquire(DataFolder));
  const QString own = WriteFile("Measurements/oven.mea", "Oven");
  host_.QueueFile(own);
  tab_->BitBtn3->click();
  TMeasurement& m = *Open(0);
  struct Case {
    QString file;
    bool saved;
  };
  const Case cases[] = {
      {WriteFile("../other/Measurements/Deep/furnace.mea", "Furnace of the other"), false},
      {Data("../other/Measurements/new.mea"), false},
      {WriteFile("../ended/Measurements/furnace.mea", "Furnace"), true},
      {Data("Measurements/copy.mea"), true},
  };
  const auto bytesOf = [](const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file.toStdString());
    const QString caption = m.Caption, location = m.FileLocation;
    const QStringList autosaves = AutosaveFiles();
    const QByteArray bytes = bytesOf(c.file);
    host_.Messages.clear();
    Select(Root(0));
    host_.QueueFile(c.file);
    tab_->BitBtn4->click();
    if (c.saved) {
      EXPECT_EQ(m.FileLocation, c.file);
      EXPECT_EQ(m.Caption, QFileInfo(c.file).completeBaseName());
      EXPECT_NE(bytesOf(c.file), bytes);
      EXPECT_TRUE(host_.Messages.isEmpty()) << host_.Messages.join("|").toStdString();
      continue;
    }
    EXPECT_EQ(host_.Messages, QStringList{"File " + c.file + " lies in the data folder of another running instance "
                                          "of Tyrne. To avoid conflicts, save it with different name."});
    EXPECT_EQ(bytesOf(c.file), bytes) << "the other instance's file as it was";
    EXPECT_EQ(QFileInfo::exists(c.file), !bytes.isEmpty());
    EXPECT_EQ(m.FileLocation, location);
    EXPECT_EQ(m.Caption, caption);
    EXPECT_EQ(AutosaveFiles(), autosaves) << "no hand-saved copy either";
  }
  ProgramDataFolderLock().Release();
}

// A measurement file written by hand, with the given header line and line end: 22 lines, one node of two
// points.
QByteArray HandWrittenFile(const QByteArray& header, const QByteArray& eol) {
  QByteArray text = header + "\n"
      "  Caption = 'Hand made'\n"
      "  Active = False\n"
      "  NodeIDCounter = 1\n"
      "  SerieIDCounter = 0\n"
      "  AmountOfData = 2\n"
      "  NodesAsString = \n"
      "    'object N1: TMeasurementNode'#13#10'  Caption = #'#164'%&%'#164'#_003Cell#'#164'%&%'#164'#_003' +\n"
      "    #13#10'  NodeType = #'#164'%&%'#164'#_003M2#'#164'%&%'#164'#_003'#13#10 +\n"
      "    '  DataString = #'#164'%&%'#164'#_00345001.25/1.5/2/3!45001.5/4/5/6#'#164'%&%'#164'#_003' +\n"
      "    #13#10'end'#13#10\n";
  for (int i = 0; i < 8; ++i) text += "  StartCondition = ''\n";
  text += "  SaveCount = 0\n  Template = False\nend\n";
  return text.replace("\n", eol);
}

// Written by hand, the header naming only the class (the form of a component without a name): the opened
// measurement gets a name of its own, so every save writes it.
TEST_F(MeasurementFilesTest, AFileWithoutAComponentNameOpensUnderANewName) {
  const QByteArray text = HandWrittenFile("object TMeasurement", "\r\n");
  temp_.write("data/Measurements/hand.mea", text);
  const QString file = Data("Measurements/hand.mea");
  host_.QueueFile(file);
  tab_->BitBtn3->click();
  ASSERT_EQ(OpenCount(), 1) << host_.Messages.join("\n").toStdString();
  EXPECT_TRUE(host_.Messages.isEmpty()) << host_.Messages.join("\n").toStdString();
  TMeasurement& m = *Open(0);
  EXPECT_TRUE(QRegularExpression("^[A-Z]{20}$").match(m.Name()).hasMatch()) << m.Name().toStdString();
  EXPECT_EQ(m.FileLocation, file);
  ASSERT_EQ(m.NodeCount(), 1);
  EXPECT_EQ(m.Node(0)->DataCount(), 2);

  Autosave();
  EXPECT_EQ(AutosaveFiles(), QStringList{"Hand made-save_0.mea"});
  EXPECT_EQ(StoredSaveCount(file), 2) << "the save all of the autosave writes the file itself";
  EXPECT_TRUE(temp_.read("data/Measurements/hand.mea").startsWith("object " + m.Name().toLatin1() + ": TMeasurement\r\n"));
  EXPECT_EQ(ListText(), file + "\r\n");
}

// A file edited by hand may end its lines with CR LF, LF or CR alone; each is a line of the file.
TEST_F(MeasurementFilesTest, HandWrittenFilesOfEveryLineEndOpen) {
  for (const char* eol : {"\r\n", "\n", "\r"}) {
    SCOPED_TRACE(QByteArray(eol).toHex().toStdString());
    temp_.write("data/Measurements/hand.mea", HandWrittenFile("object HANDMADEHANDMADEHAND: TMeasurement", eol));
    host_.Messages.clear();
    host_.QueueFile(Data("Measurements/hand.mea"));
    tab_->BitBtn3->click();
    ASSERT_EQ(OpenCount(), 1) << host_.Messages.join("\n").toStdString();
    EXPECT_TRUE(host_.Messages.isEmpty()) << host_.Messages.join("\n").toStdString();
    EXPECT_EQ(Open(0)->Name(), "HANDMADEHANDMADEHAND");
    ASSERT_EQ(Open(0)->NodeCount(), 1);
    EXPECT_EQ(Open(0)->Node(0)->GetData(1).Value3, 6);
    Select(Root(0));
    tab_->BitBtn2->click();
    ASSERT_EQ(OpenCount(), 0);
  }
}

// A file opened from an autosave folder (below the data folder's, through a link to it, or a copy of one
// elsewhere) is said so and loses its location, so that no later save writes over it.
TEST_F(MeasurementFilesTest, OpenedFromAnAutosaveFolderLosesItsLocation) {
  WriteFile("Measurements/Autosave/old/oven-save_1.mea", "Old");
  WriteFile("Measurements/Autosave/Oven-save_3.mea", "Linked");
  WriteFile("../backup/autosave/oven-save_2.mea", "Copied");
  ASSERT_TRUE(QFile::link(Data("Measurements/Autosave"), temp_.file("saves")));
  for (const char* file : {"data/Measurements/Autosave/old/oven-save_1.mea", "saves/Oven-save_3.mea",
                           "backup/autosave/oven-save_2.mea"}) {
    const QByteArray before = temp_.read(file);
    host_.Messages.clear();
    host_.QueueFile(temp_.file(file));
    tab_->BitBtn3->click();
    QApplication::processEvents();
    TMeasurement* opened = tab_->SelectedMeasurement();
    ASSERT_NE(opened, nullptr) << file;
    EXPECT_TRUE(opened->FileLocation.isEmpty()) << file;
    EXPECT_TRUE(tab_->LabelFilePath->text().isEmpty());
    ASSERT_EQ(host_.Messages.size(), 1) << file;
    EXPECT_TRUE(host_.Messages[0].startsWith("This measurement file location contains word \"autosave\""));
    tab_->ButtonSaveAll->click();
    EXPECT_EQ(temp_.read(file), before) << "Save all left it alone";
  }
}

TEST_F(MeasurementFilesTest, OpenFillsTheTreeAndAsksAboutActiveMeasurements) {
  const QString file = WriteFile("Measurements/oven.mea", "Oven", 1, 3, 5, true);
  window_->PageControlMain->setCurrentIndex(0);
  QString label1, label2, title;
  QSize size;
  host_.OnPrompt = [&] {
    if (auto* form = static_cast<TFormLoad*>(VisibleLoadingForm())) {
      label1 = form->Label1->text();
      label2 = form->Label2->text();
      title = form->windowTitle();
      size = form->size();
      // A picture of the loading window, for the developers to look at.
      form->grab().save(QCoreApplication::applicationDirPath() + "/loading-form.png");
    }
  };
  host_.QueueFile(file);
  host_.QueueAnswer(Answer::Yes);
  tab_->BitBtn3->click();
  ASSERT_EQ(host_.FileDialogs.size(), 1);
  EXPECT_FALSE(host_.FileDialogs[0].save);
  EXPECT_EQ(host_.FileDialogs[0].options.Filter, "Tyrne measurement files|*.mea*");
  EXPECT_EQ(host_.FileDialogs[0].options.DefaultExt, "*.mea");
  EXPECT_EQ(host_.FileDialogs[0].options.InitialDir, DataFolder + "/Measurements");
  ASSERT_EQ(host_.Questions.size(), 1);
  EXPECT_EQ(host_.Questions[0].buttons, IHost::TMsgButtons::YesNo);
  EXPECT_TRUE(host_.Questions[0].text.startsWith("The measurement 'Oven' is marked as active.\r\n\r\nIt will try"));
  EXPECT_TRUE(host_.Questions[0].text.endsWith("\r\n\r\nDo you want to make the measurement inactive?"));
  EXPECT_EQ(title, "Loading measurement, please wait");
  EXPECT_EQ(size, QSize(200, 49));
  EXPECT_EQ(label1, "Loading 15 points of data");
  EXPECT_EQ(label2, "Confirm de-activation");
  EXPECT_EQ(VisibleLoadingForm(), nullptr);

  ASSERT_EQ(OpenCount(), 1);
  EXPECT_FALSE(Open(0)->Active);
  EXPECT_EQ(Open(0)->FileLocation, file);
  ASSERT_EQ(tab_->TreeViewMeasurements->topLevelItemCount(), 1);
  EXPECT_EQ(Root(0)->text(0), "Oven");
  ASSERT_EQ(Root(0)->childCount(), 3);
  EXPECT_EQ(Root(0)->child(2)->text(0), "A30 Undefined node");
  EXPECT_EQ(tab_->SelectedMeasurement(), Open(0));
  EXPECT_TRUE(Root(0)->isExpanded());
  EXPECT_EQ(window_->PageControlMain->currentWidget(), tab_) << "the Measurements page is shown";

  // The step durations go to "Common".
  QApplication::processEvents();
  const QString log = window_->MemoLogViewer->toPlainText();
  for (const char* line : {"Common: Loading measurement", "Common: Open file           : 00:00:",
                           "Common: Assign file         : 00:00:", "Common: Retrieve graphs     : 00:00:"})
    EXPECT_TRUE(log.contains(line)) << line;
}

// Files that cannot be read as a measurement open nothing and leave no loading window behind.
TEST_F(MeasurementFilesTest, BadFilesOpenNothing) {
  temp_.write("data/Measurements/short.mea", "object X: TMeasurement\r\n  Caption = 'x'\r\nend\r\n");
  QByteArray corrupt = "object ABCDEFGHIJKLMNOPQRST: TMeasurement\r\n";
  for (int i = 0; i < 30; ++i) corrupt += "  Caption = \r\n";
  temp_.write("data/Measurements/corrupt.mea", corrupt);
  QDir().mkpath(Data("Measurements/folder.mea"));
  struct Case {
    QString file;
    QString message;
  };
  const Case cases[] = {
      {Data("Measurements/short.mea"), "File '" + Data("Measurements/short.mea") + "' failed to open."},
      {Data("Measurements/gone.mea"), "File '" + Data("Measurements/gone.mea") + "' failed to open."},
      {Data("Measurements/folder.mea"), "File '" + Data("Measurements/folder.mea") + "' failed to open."},
      {Data("Measurements/corrupt.mea"), "Opening measurement failed. Possibly an old file format"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file.toStdString());
    host_.Messages.clear();
    host_.QueueFile(c.file);
    tab_->BitBtn3->click();
    EXPECT_EQ(OpenCount(), 0);
    EXPECT_EQ(tab_->TreeViewMeasurements->topLevelItemCount(), 0);
    ASSERT_EQ(host_.Messages.size(), 1);
    EXPECT_TRUE(host_.Messages[0].startsWith(c.message)) << host_.Messages[0].toStdString();
    EXPECT_EQ(VisibleLoadingForm(), nullptr);
    EXPECT_TRUE(window_->Timer1->isActive());
  }
}

// A small measurement, as the commands save it, opens again: new ones without nodes or with a node that
// was never applied, and the template of an empty one (their texts are only a few lines long).
TEST_F(MeasurementFilesTest, SmallMeasurementsOpenAgainOnceSaved) {
  struct Case {
    const char* what;
    int nodes;
    bool asTemplate;
  };
  const Case cases[] = {{"new, no nodes", 0, false}, {"new, one node", 1, false}, {"template, no nodes", 0, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    tab_->BitBtn1->click();
    for (int i = 0; i < c.nodes; ++i) tab_->ButtonAddNode->click();
    Select(Root(0));
    QString file = Data(QString("Measurements/%1.mea").arg(c.what));
    if (c.asTemplate) {
      host_.QueueAnswer(Answer::Yes);
      tab_->ButtonTemplate->click();
      file = Open(0)->FileLocation;
    } else {
      host_.QueueFile(file);
      tab_->BitBtn4->click();
    }
    const QString caption = Open(0)->Caption;
    QFile written(file);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_GE(written.readAll().count("\r\n"), 20);
    host_.QueueAnswer(Answer::Yes);  // the close asks only when something changed since
    tab_->BitBtn2->click();
    ASSERT_EQ(OpenCount(), 0);

    host_.Messages.clear();
    host_.QueueFile(file);
    tab_->BitBtn3->click();
    EXPECT_EQ(host_.Messages, QStringList());
    ASSERT_EQ(OpenCount(), 1);
    EXPECT_EQ(Open(0)->Caption, caption);
    EXPECT_EQ(Open(0)->NodeCount(), c.nodes);
    EXPECT_EQ(Open(0)->Template, c.asTemplate);
    Select(Root(0));
    host_.QueueAnswer(Answer::Yes);
    tab_->BitBtn2->click();
    ASSERT_EQ(OpenCount(), 0);
  }
}

TEST_F(MeasurementFilesTest, LoadAll) {
  tab_->ButtonLoadAll->click();
  EXPECT_EQ(host_.Messages, QStringList{"No open measurements saved"});
  host_.Messages.clear();

  const QString a = WriteFile("Measurements/a.mea", "A");
  const QString b = WriteFile("Measurements/b.mea", "B");
  const QString gone = Data("Measurements/gone.mea");
  WriteList((a + "\r\n\r\n" + gone + "\r\n   \r\n" + b + "\r\n" + a + "\r\n").toUtf8());
  int toolRefreshes = 0;
  tab_->PageControlToolsChange = [&] { ++toolRefreshes; };
  tab_->ButtonLoadAll->click();
  EXPECT_EQ(host_.Messages, QStringList{"File for measurement " + gone + " no longer exists."});
  ASSERT_EQ(OpenCount(), 2) << "blank lines and files already open are skipped";
  EXPECT_EQ(Open(0)->FileLocation, a);
  EXPECT_EQ(Open(1)->FileLocation, b);
  EXPECT_EQ(toolRefreshes, 1);
  EXPECT_EQ(VisibleLoadingForm(), nullptr);

  // Again: everything is open already.
  host_.Messages.clear();
  tab_->ButtonLoadAll->click();
  EXPECT_EQ(OpenCount(), 2);
}

// The loading window of Load all, which stays between good files, is off the screen while a failure is said.
TEST_F(MeasurementFilesTest, LoadAllShowsNoLoadingWindowWithAFailure) {
  const QString a = WriteFile("Measurements/a.mea", "A");
  const QString b = WriteFile("Measurements/b.mea", "B");
  const QString shortFile = Data("Measurements/short.mea");
  temp_.write("data/Measurements/short.mea", "object X: TMeasurement\r\n  Caption = 'x'\r\nend\r\n");
  const QString gone = Data("Measurements/gone.mea");
  WriteList((a + "\r\n" + shortFile + "\r\n" + b + "\r\n" + gone + "\r\n").toUtf8());
  int withWindow = 0;
  host_.OnPrompt = [&] { withWindow += VisibleLoadingForm() != nullptr; };
  tab_->ButtonLoadAll->click();
  EXPECT_EQ(host_.Messages, QStringList({"File '" + shortFile + "' failed to open.",
                                         "File for measurement " + gone + " no longer exists."}));
  EXPECT_EQ(withWindow, 0);
  EXPECT_EQ(OpenCount(), 2);
  EXPECT_EQ(VisibleLoadingForm(), nullptr);
}

TEST_F(MeasurementFilesTest, LoadAllStopsBetweenFilesWhenAsked) {
  QByteArray list;
  for (const char* name : {"a", "b", "c"}) list += WriteFile(QString("Measurements/%1.mea").arg(name), name).toUtf8() + "\r\n";
  WriteList(list);
  // The request arrives while the first file loads and is taken up before the next one.
  QTimer::singleShot(0, files_, [this] { files_->CancelLoadAll(); });
  tab_->ButtonLoadAll->click();
  EXPECT_EQ(OpenCount(), 0) << "the request came before the first file";
  tab_->ButtonLoadAll->click();
  EXPECT_EQ(OpenCount(), 3) << "a new Load all starts afresh";
}

TEST_F(MeasurementFilesTest, LoadAllStopsWhenTheLoadingWindowIsClosed) {
  QByteArray list;
  for (const char* name : {"a", "b", "c"}) list += WriteFile(QString("Measurements/%1.mea").arg(name), name).toUtf8() + "\r\n";
  WriteList(list);
  // Each file's graphs step repaints the window; after the first file the user closes it.
  int loaded = 0;
  QObject context;
  QObject::connect(tab_->TreeViewMeasurements, &QTreeWidget::currentItemChanged, &context, [&] {
    if (++loaded == 1)
      QTimer::singleShot(0, &context, [this] {
        if (QWidget* form = VisibleLoadingForm()) form->close();
      });
  });
  tab_->ButtonLoadAll->click();
  EXPECT_EQ(OpenCount(), 1);
}

// A close of the window (its title bar) while Open or Load all runs waits for the command, which Load all
// ends before its next file; then the window closes and frees the measurements.
class WindowCloseDuringALoad : public MeasurementFilesTest {
 protected:
  void ExpectTheCloseWaits(const std::function<void()>& run, int opened) {
    QByteArray list;
    for (const char* name : {"a", "b", "c"})
      list += WriteFile(QString("Measurements/%1.mea").arg(name), name).toUtf8() + "\r\n";
    WriteList(list);
    window_->show();
    QTimer::singleShot(0, window_.get(), [this] { window_->close(); });
    run();
    EXPECT_EQ(OpenCount(), opened) << "the command ended, with the file it was loading";
    QTest::qWait(50);
    EXPECT_EQ(window_->MeasurementsList, nullptr) << "closed once the command had ended";
    EXPECT_FALSE(window_->isVisible());
  }
};

TEST_F(WindowCloseDuringALoad, LoadAll) {
  ExpectTheCloseWaits([&] { tab_->ButtonLoadAll->click(); }, 0);  // the close came before the first file
}

TEST_F(WindowCloseDuringALoad, Open) {
  ExpectTheCloseWaits([&] {
    host_.QueueFile(Data("Measurements/b.mea"));
    tab_->BitBtn3->click();
  }, 1);
}

TEST_F(MeasurementFilesTest, CloseAsksOnlyForUnsavedChanges) {
  const QString file = WriteFile("Measurements/oven.mea", "Oven");
  host_.QueueFile(file);
  tab_->BitBtn3->click();
  TMeasurement* m = Open(0);
  Select(Root(0));
  struct Step {
    std::function<void()> change;
    Answer answer;
    bool asked, closed;
  };
  // Changed: asked, No keeps it; saved again: closes unasked.
  m->Node(0)->AddData(46000, 1, 1, 1);
  host_.QueueAnswer(Answer::No);
  tab_->BitBtn2->click();
  ASSERT_EQ(host_.Warnings.size(), 1);
  EXPECT_EQ(host_.Warnings[0].title, "Close measurement?");
  EXPECT_EQ(OpenCount(), 1);
  Autosave();
  tab_->BitBtn2->click();
  EXPECT_EQ(host_.Warnings.size(), 1) << "saved by the autosave: no question";
  EXPECT_EQ(OpenCount(), 0);
  EXPECT_EQ(tab_->TreeViewMeasurements->topLevelItemCount(), 0);
  EXPECT_TRUE(ShownPages().isEmpty());
  EXPECT_TRUE(tab_->LabelFilePath->text().isEmpty());

  TMeasurement& n = Add("Fresh");
  Autosave();
  n.Caption = "Changed";
  Select(Root(0));
  host_.QueueAnswer(Answer::Yes);
  tab_->BitBtn2->click();
  EXPECT_EQ(host_.Warnings.size(), 2);
  EXPECT_EQ(OpenCount(), 0);
  tab_->BitBtn2->click();  // nothing selected: nothing happens
  EXPECT_EQ(host_.Warnings.size(), 2);
}

TEST_F(MeasurementFilesTest, SaveAsTemplate) {
  const QString file = WriteFile("Measurements/oven.mea", "Oven", 3, 2, 4);
  host_.QueueFile(file);
  tab_->BitBtn3->click();
  TMeasurement& m = *Open(0);
  m.Active = true;
  Select(Root(0));

  host_.QueueAnswer(Answer::No);
  tab_->ButtonTemplate->click();
  ASSERT_EQ(host_.Warnings.size(), 1);
  EXPECT_EQ(host_.Warnings[0].title, "Save as measurement template?");
  EXPECT_EQ(m.Node(0)->DataCount(), 4) << "No: nothing happens";

  host_.QueueAnswer(Answer::Yes);
  tab_->ButtonTemplate->click();
  const QString templ = Data("Measurements/Templates/Oven.meat");
  EXPECT_TRUE(m.Template);
  EXPECT_FALSE(m.Active);
  EXPECT_EQ(m.Node(0)->DataCount(), 0);
  EXPECT_EQ(m.FileLocation, templ) << "the template keeps its .meat location";
  EXPECT_EQ(m.SaveCount, 4);
  EXPECT_EQ(StoredSaveCount(templ), 4);
  EXPECT_EQ(tab_->LabelFilePath->text(), templ);
  tab_->ButtonSaveAll->click();
  EXPECT_EQ(StoredSaveCount(templ), 5) << "Save all writes the template file";
  EXPECT_EQ(ListText(), templ + "\r\n");

  // An existing template is replaced only when the user says so.
  const QByteArray before = temp_.read("data/Measurements/Templates/Oven.meat");
  host_.Warnings.clear();
  host_.QueueAnswer(Answer::Yes);
  host_.QueueAnswer(Answer::No);
  m.Node(0)->AddData(46000, 1, 1, 1);
  tab_->ButtonTemplate->click();
  ASSERT_EQ(host_.Warnings.size(), 2);
  EXPECT_EQ(host_.Warnings[1].title, "Replace the template file?");
  EXPECT_EQ(temp_.read("data/Measurements/Templates/Oven.meat"), before);
  EXPECT_EQ(m.Node(0)->DataCount(), 1) << "refused before anything was reset";

  Select(nullptr);
  host_.Messages.clear();
  host_.QueueAnswer(Answer::Yes);
  files_->ButtonTemplateClick();
  EXPECT_EQ(host_.Messages, QStringList{"Can not apply, no measurement or node selected"});
}

// A template that cannot be written leaves the emptied measurement without a file, so that Save all and the
// autosave do not write it over the measurement's own file, which keeps its points.
TEST_F(MeasurementFilesTest, AFailedTemplateSaveKeepsTheMeasurementsFile) {
  const QString file = WriteFile("Measurements/oven.mea", "Oven", 3, 2, 4);
  host_.QueueFile(file);
  tab_->BitBtn3->click();
  TMeasurement& m = *Open(0);
  Select(Root(0));
  QDir(Data("Measurements/Templates")).removeRecursively();
  temp_.write("data/Measurements/Templates", "a file in the way");
  host_.Messages.clear();
  host_.QueueAnswer(Answer::Yes);
  tab_->ButtonTemplate->click();
  ASSERT_EQ(host_.Messages.size(), 1);
  EXPECT_TRUE(host_.Messages[0].startsWith("Measurement 'Oven' has not been saved")) << host_.Messages[0].toStdString();
  EXPECT_EQ(m.Node(0)->DataCount(), 0) << "the data went, as the question said";
  EXPECT_TRUE(m.FileLocation.isEmpty());
  EXPECT_TRUE(files_->ChangedSinceSave(m));

  tab_->ButtonSaveAll->click();
  Autosave();
  test::TRecordingHost quiet;
  const std::unique_ptr<TMeasurement> onDisk = LoadMeasurementFile(file, &quiet);
  ASSERT_TRUE(onDisk);
  EXPECT_FALSE(onDisk->Template);
  EXPECT_EQ(onDisk->Node(0)->DataCount(), 4);
}

// A save onto the file of another open measurement: that one gives the file up, so Save all does not write
// it over the new content, and it counts as unsaved when closed.
TEST_F(MeasurementFilesTest, ASaveOntoAnotherOpenMeasurementsFileTakesItOver) {
  struct Case {
    const char* command;
    std::function<TMeasurement&()> placeFirst;            // an open measurement on a file, saved
    std::function<void(const QString& file)> saveSecond;  // the selected one saved onto that file
  };
  const Case cases[] = {
      {"Save as",
       [&]() -> TMeasurement& {
         host_.QueueFile(WriteFile("Measurements/oven.mea", "Oven"));
         tab_->BitBtn3->click();
         return *Open(0);
       },
       [&](const QString& file) {
         host_.QueueFile(file);
         tab_->BitBtn4->click();
       }},
      {"Save as template",
       [&]() -> TMeasurement& {
         TMeasurement& first = Add("Oven");
         Select(tab_->MeasurementItem(&first));
         host_.QueueAnswer(Answer::Yes);
         tab_->ButtonTemplate->click();
         return first;
       },
       [&](const QString&) {
         host_.QueueAnswer(Answer::Yes);  // the data goes
         host_.QueueAnswer(Answer::Yes);  // the template file is replaced
         tab_->ButtonTemplate->click();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    while (OpenCount() > 0) {
      delete tab_->MeasurementItem(Open(0));
      delete Open(0);
    }
    TMeasurement& first = c.placeFirst();
    const QString file = first.FileLocation;
    ASSERT_FALSE(file.isEmpty());
    ASSERT_FALSE(files_->ChangedSinceSave(first));
    TMeasurement& second = Add("Oven");
    Select(tab_->MeasurementItem(&second));
    host_.Messages.clear();
    c.saveSecond(file);

    EXPECT_EQ(second.FileLocation, file);
    EXPECT_TRUE(first.FileLocation.isEmpty());
    ASSERT_EQ(host_.Messages.size(), 1);
    EXPECT_TRUE(host_.Messages[0].startsWith("File " + file + " now holds the measurement '"))
        << host_.Messages[0].toStdString();
    EXPECT_TRUE(host_.Messages[0].contains("The measurement 'Oven' has no file any more."));
    EXPECT_TRUE(files_->ChangedSinceSave(first)) << "its data is in no file any more";
    EXPECT_FALSE(files_->ChangedSinceSave(second));

    tab_->ButtonSaveAll->click();
    EXPECT_EQ(ListText(), file + "\r\n");
    test::TRecordingHost quiet;
    const std::unique_ptr<TMeasurement> onDisk = LoadMeasurementFile(file, &quiet);
    ASSERT_TRUE(onDisk);
    EXPECT_EQ(onDisk->Name(), second.Name()) << "the file holds the measurement saved there last";
  }
}

// Every command leaves Timer1 as it found it and the main page control shown, also when it fails; while
// it works the timer is off and the pages hidden (but for the autosave, which leaves the pages and tells
// its failures after its snapshots, with the timer as found).
TEST_F(MeasurementFilesTest, TimerAndPagesRestoredAfterEveryCommand) {
  window_->show();
  const QString good = WriteFile("Measurements/good.mea", "Good");
  temp_.write("data/Measurements/short.mea", "x\r\n");
  struct Case {
    const char* what;
    std::function<void()> run;
    bool hidesPages;
    bool timerOffAtPrompt = true;
  };
  const Case cases[] = {
      {"open, fails", [&] { host_.QueueFile(Data("Measurements/short.mea")); tab_->BitBtn3->click(); }, true},
      {"open, clash", [&] { host_.QueueFile(good); tab_->BitBtn3->click(); }, true},
      {"save as, bad folder",
       [&] {
         Select(Root(0));
         host_.QueueFile(Data("no/such/folder/x.mea"));
         tab_->BitBtn4->click();
       },
       true},
      {"save all, bad location",
       [&] {
         Open(0)->FileLocation = Data("no/such/folder/y.mea");
         tab_->ButtonSaveAll->click();
       },
       true},
      {"load all, missing file",
       [&] {
         WriteList((Data("Measurements/gone.mea") + "\r\n").toUtf8());
         tab_->ButtonLoadAll->click();
       },
       true},
      {"autosave, no folder",
       [&] {
         QDir(Data("Measurements/Autosave")).removeRecursively();
         Autosave();
         QDir().mkpath(Data("Measurements/Autosave"));
       },
       false, false},
  };
  host_.QueueFile(good);
  tab_->BitBtn3->click();
  for (const bool timerOn : {true, false}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (timerOn ? ", timer on" : ", timer off"));
      window_->SetTimerEnabled(timerOn);
      host_.Messages.clear();
      bool timerDuring = true, pagesHiddenDuring = false;
      int prompts = 0;
      host_.OnPrompt = [&] {
        if (prompts++ > 0) return;  // the command's own failure comes first
        timerDuring = window_->Timer1->isActive();
        pagesHiddenDuring = window_->PageControlMain->isHidden();
      };
      c.run();
      host_.OnPrompt = nullptr;
      EXPECT_GT(prompts, 0) << "the failure is told while the command runs";
      EXPECT_EQ(timerDuring, c.timerOffAtPrompt ? false : timerOn);
      EXPECT_EQ(pagesHiddenDuring, c.hidesPages);
      EXPECT_EQ(window_->Timer1->isActive(), timerOn);
      EXPECT_FALSE(window_->PageControlMain->isHidden());
      EXPECT_EQ(QApplication::overrideCursor(), nullptr);
      EXPECT_TRUE(window_->StatusPanel0->text().isEmpty());
    }
  }
}

}  // namespace
}  // namespace tyrne
