// The window's save dialog with names that hold dots: the file gets the extension its type needs, and a
// file of that name is replaced only when the user agrees.
#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

#include "app/DialogHost.h"
#include "tests/common/TestSupport.h"

namespace tyrne {
namespace {

TEST(FileNameWithFilterSuffix, AddsTheSuffixWhereNoPatternMatches) {
  struct TCase {
    const char* file;
    const char* filter;
    const char* suffix;
    const char* expected;
  };
  const TCase cases[] = {
      {"/d/BaTiO3 0.5 mm", "Tyrne measurements|*.mea", "mea", "/d/BaTiO3 0.5 mm.mea"},
      {"/d/Run 2.5K", "Tyrne measurements|*.mea", "mea", "/d/Run 2.5K.mea"},
      {"/d/oven.mea", "Tyrne measurements|*.mea", "mea", "/d/oven.mea"},
      {"/d/OVEN.MEA", "Tyrne measurements|*.mea", "mea", "/d/OVEN.MEA"},
      {"/d.x/oven", "Tyrne measurements|*.mea", "mea", "/d.x/oven.mea"},
      // A name of another entry of the filter is the user's choice.
      {"/d/run.txt", "Raw|*.tyr|Old|*.z;*.txt", "tyr", "/d/run.txt"},
      {"/d/run 1.5", "Raw|*.tyr|Old|*.z;*.txt", "z", "/d/run 1.5.z"},
      {"/d/run 1.5", "Any|*.*", "csv", "/d/run 1.5"},
      // A typed extension is the user's choice; what follows a dot in a number or before a blank is none.
      {"/d/run.dat", "Raw|*.tyr", "tyr", "/d/run.dat"},
      {"/d/Sample v1.2", "Raw|*.tyr", "tyr", "/d/Sample v1.2.tyr"},
      {"/d/Oven. Run 3", "Raw|*.tyr", "tyr", "/d/Oven. Run 3.tyr"},
      {"/d/set 1.5", "", "tdc", "/d/set 1.5.tdc"},
      // No suffix to add.
      {"/d/pic 1.5", "Save as BMP, JPEG and PNG|*.*", "", "/d/pic 1.5"},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(FileNameWithFilterSuffix(c.file, c.filter, c.suffix).toStdString(), c.expected) << c.file;
}

// Runs `act` on the modal widget of class T as soon as one is shown.
template <class T>
void WhenShown(std::function<void(T*)> act, int tries = 10000) {
  QTimer::singleShot(0, [act, tries] {
    if (auto* widget = qobject_cast<T*>(QApplication::activeModalWidget())) {
      act(widget);
    } else if (tries > 0) {
      WhenShown<T>(act, tries - 1);
    } else {
      ADD_FAILURE() << "the expected window did not come";
      if (QWidget* modal = QApplication::activeModalWidget()) modal->close();
    }
  });
}

class SaveDialog : public ::testing::Test {
 protected:
  // Types `name` over the save dialog's name field and presses Return.
  static void TypeName(const QString& name) {
    WhenShown<QFileDialog>([name](QFileDialog* dialog) {
      auto* edit = dialog->findChild<QLineEdit*>("fileNameEdit");
      if (!edit) {
        ADD_FAILURE() << "no name field";
        dialog->reject();
        return;
      }
      edit->setFocus();
      edit->selectAll();
      QTest::keyClicks(edit, name);  // typed, so that the dialog forgets the file selected in its list
      if (QCompleter* completer = edit->completer()) completer->popup()->hide();
      QTest::keyClick(edit, Qt::Key_Return);
    });
  }
  // Keeps the replace question's text and answers it with `button`; `next` runs first (a name for the
  // dialog that comes again).
  static void AnswerReplace(QMessageBox::StandardButton button, std::function<void()> next, QString* asked) {
    WhenShown<QMessageBox>([button, next, asked](QMessageBox* box) {
      *asked = box->text();
      if (next) next();
      box->button(button)->click();
    });
  }

  IHost::TFileDialogOptions Options() const {
    IHost::TFileDialogOptions options;
    options.DefaultExt = "*.mea";
    options.Filter = "Tyrne measurements|*.mea";
    options.InitialDir = temp_.path();
    return options;
  }

  test::TempFolder temp_;
};

TEST_F(SaveDialog, ANameWithADotGetsTheExtension) {
  TypeName("BaTiO3 0.5 mm");
  QString fileName;
  ASSERT_TRUE(ChooseFileDialog(nullptr, Options(), true, fileName));
  EXPECT_EQ(fileName.toStdString(), temp_.file("BaTiO3 0.5 mm.mea").toStdString());
}

TEST_F(SaveDialog, AFileUnderTheNameWithTheExtensionIsReplacedOnlyWhenAgreed) {
  temp_.write("BaTiO3 0.5 mm.mea", "kept");
  QString asked;
  // No: the dialog comes again, and another name is typed.
  TypeName("BaTiO3 0.5 mm");
  AnswerReplace(QMessageBox::No, [] { TypeName("BaTiO3 0.6 mm"); }, &asked);
  QString fileName;
  ASSERT_TRUE(ChooseFileDialog(nullptr, Options(), true, fileName));
  EXPECT_EQ(asked, "BaTiO3 0.5 mm.mea already exists.\nDo you want to replace it?");
  EXPECT_EQ(fileName.toStdString(), temp_.file("BaTiO3 0.6 mm.mea").toStdString());
  EXPECT_EQ(temp_.read("BaTiO3 0.5 mm.mea"), "kept");

  // Yes: that file is the answer.
  asked.clear();
  TypeName("BaTiO3 0.5 mm");
  AnswerReplace(QMessageBox::Yes, nullptr, &asked);
  ASSERT_TRUE(ChooseFileDialog(nullptr, Options(), true, fileName));
  EXPECT_FALSE(asked.isEmpty());
  EXPECT_EQ(fileName.toStdString(), temp_.file("BaTiO3 0.5 mm.mea").toStdString());
}

}  // namespace
}  // namespace tyrne
