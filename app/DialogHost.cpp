/*
 * Puts the program's messages, questions and file, folder and text prompts on screen as modal Qt
 * dialogs. The free functions do the work for a given parent window, and TDialogHost forwards to
 * them with no parent. The file dialog has the most steps: a "Description|patterns" string becomes
 * Qt name filters, and a saved name gets a suffix from the default extension or the chosen filter
 * entry. That completed name then goes through an overwrite check of its own.
 */
#include "app/DialogHost.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QInputDialog>
#include <QMessageBox>
#include <QRegularExpression>
#include <algorithm>
#include <exception>

namespace tyrne {
namespace {
// The fixed title covers an application whose display name is empty.
QString BoxTitle() {
  const QString name = QGuiApplication::applicationDisplayName();
  return name.isEmpty() ? QStringLiteral("Tyrne") : name;
}
}  // namespace

// Catches what derives from std::exception, and reads its text in the system's 8-bit encoding. The
// handler stops where it threw, so its later steps do not run.
void RunShowingErrors(IHost& host, const std::function<void()>& handler) {
  try {
    handler();
  } catch (const std::exception& e) {
    host.ShowMessage(QString::fromLocal8Bit(e.what()));
  }
}

void ShowMessageBox(QWidget* parent, const QString& text) { QMessageBox::information(parent, BoxTitle(), text); }

// No and Cancel are the default buttons, so a hasty Enter declines. Every result other than Yes or
// Ok, such as closing the box, maps to the declining answer too.
IHost::TMsgResult AskQuestionBox(QWidget* parent, const QString& text, IHost::TMsgButtons buttons) {
  using B = QMessageBox::StandardButton;
  switch (buttons) {
    case IHost::TMsgButtons::YesNo:
      return QMessageBox::question(parent, BoxTitle(), text, B::Yes | B::No, B::No) == B::Yes
                 ? IHost::TMsgResult::Yes
                 : IHost::TMsgResult::No;
    case IHost::TMsgButtons::OkCancel:
      return QMessageBox::question(parent, BoxTitle(), text, B::Ok | B::Cancel, B::Cancel) == B::Ok
                 ? IHost::TMsgResult::Ok
                 : IHost::TMsgResult::Cancel;
    // Leaves the switch for the plain information box below, whose answer is Ok however it is
    // closed.
    case IHost::TMsgButtons::Ok:
      break;
  }
  QMessageBox::information(parent, BoxTitle(), text);
  return IHost::TMsgResult::Ok;
}

bool ChooseFolderDialog(QWidget* parent, const QString& caption, QString& folder) {
  const QString chosen = QFileDialog::getExistingDirectory(parent, caption, folder, QFileDialog::ShowDirsOnly);
  // Qt returns an empty string on cancel, and the caller's folder then keeps its value.
  if (chosen.isEmpty()) return false;
  folder = chosen;
  return true;
}

QStringList FileDialogNameFilters(const QString& filter) {
  QStringList filters;
  const QStringList parts = filter.split(u'|');
  // Descriptions sit at even positions and their patterns at odd ones. A last description without
  // patterns is dropped: "A|*.a;*.b|Other" gives the single filter "A (*.a *.b)".
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    const QStringList patterns = parts[i + 1].split(u';', Qt::SkipEmptyParts);
    filters << parts[i] + " (" + patterns.join(u' ') + ")";
  }
  return filters;
}

QString FileDialogDefaultSuffix(const QString& defaultExt) {
  QString suffix = defaultExt;
  while (suffix.startsWith(u'*') || suffix.startsWith(u'.')) suffix.remove(0, 1);
  return suffix;
}

QString FileDialogFilterSuffix(const QString& filter, int index) {
  const QStringList parts = filter.split(u'|');
  // Entry 1 has its patterns at position 1, entry 2 at position 3. Widening before the
  // multiplication keeps a large index from overflowing int.
  const qsizetype at = 2 * qsizetype(index) - 1;
  // Index 0 arrives here when the caller's indexOf found no entry and returned -1.
  if (index < 1 || at >= parts.size()) return QString();
  const QString pattern = parts[at].split(u';').constFirst().trimmed();
  if (!pattern.startsWith(QStringLiteral("*."))) return QString();
  const QString suffix = pattern.mid(2);
  // A suffix must be literal text, so "*.*" and "*.t?r" give none.
  return suffix.contains(u'?') || suffix.contains(u'*') ? QString() : suffix;
}

QString FileNameWithFilterSuffix(const QString& fileName, const QString& filter, const QString& suffix) {
  if (suffix.isEmpty()) return fileName;
  // Only the last path component is tested, so a dot in a folder name does not pass for an
  // extension.
  const QString name = QFileInfo(fileName).fileName();
  const QStringList parts = filter.split(u'|');
  // Steps through the patterns of all filter entries, not just the chosen one: a name that fits
  // another entry stays as typed.
  for (qsizetype i = 1; i < parts.size(); i += 2)
    for (const QString& pattern : parts[i].split(u';', Qt::SkipEmptyParts))
      if (QRegularExpression::fromWildcard(pattern.trimmed(), Qt::CaseInsensitive).match(name).hasMatch())
        return fileName;
  // A typed extension ("run.dat") stays; the dot of a number ("0.5 mm", "v1.2") or one before a blank
  // starts none.
  const qsizetype dot = name.lastIndexOf(u'.');
  const QStringView extension = dot < 0 ? QStringView() : QStringView(name).sliced(dot + 1);
  // The emptiness test must come first, because front() needs a character. "5 mm" fails on its
  // digit and "old run" on its blank, so both names get the suffix.
  if (!extension.isEmpty() && extension.front().isLetter() && !extension.contains(u' ')) return fileName;
  return fileName + u'.' + suffix;
}

bool ChooseFileDialog(QWidget* parent, const IHost::TFileDialogOptions& options, bool save, QString& fileName,
                      int* filterIndex) {
  QFileDialog dialog(parent, options.Title, options.InitialDir);
  dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  const QStringList filters = FileDialogNameFilters(options.Filter);
  dialog.setNameFilters(filters);
  dialog.setDefaultSuffix(FileDialogDefaultSuffix(options.DefaultExt));
  if (filterIndex) {
    // The index counts from 1; a value out of range leaves the dialog's own first choice.
    if (*filterIndex >= 1 && *filterIndex <= filters.size()) dialog.selectNameFilter(filters[*filterIndex - 1]);
    // Keeps the suffix in step with the entry the user picks. For "A|*.a|B|*.b", picking B finds
    // filter 1, asks for entry 2 and sets "b"; an entry without a plain "*.ext" goes back to
    // DefaultExt.
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog, &options, &filters](const QString& f) {
      const QString suffix = FileDialogFilterSuffix(options.Filter, int(filters.indexOf(f)) + 1);
      dialog.setDefaultSuffix(suffix.isEmpty() ? FileDialogDefaultSuffix(options.DefaultExt) : suffix);
    });
  }
  if (!options.FileName.isEmpty()) dialog.selectFile(options.FileName);
  // Repeats until the user cancels or a name is settled. The same dialog object is run again, so
  // its folder and filter choice carry over.
  for (;;) {
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
    fileName = dialog.selectedFiles().constFirst();
    if (!save) break;
    // The dialog adds its suffix only to a name without any dot; "BaTiO3 0.5 mm" needs it as well.
    const QString named = FileNameWithFilterSuffix(fileName, options.Filter, dialog.defaultSuffix());
    // An unchanged name needs no question here, since Qt's save dialog has already asked about
    // that one.
    if (named == fileName) break;
    fileName = named;
    // Qt checked the name without the suffix, so a file under the completed name has not been
    // asked about yet.
    if (!QFileInfo::exists(fileName)) break;
    using B = QMessageBox::StandardButton;
    const QString ask = QStringLiteral("%1 already exists.\nDo you want to replace it?").arg(QFileInfo(fileName).fileName());
    if (QMessageBox::warning(&dialog, dialog.windowTitle(), ask, B::Yes | B::No, B::No) == B::Yes) break;
  }  // No: the dialog again, with the name as typed
  // A filter that is not found gives -1 + 1 = 0, which is raised to entry 1.
  if (filterIndex) *filterIndex = std::max(1, int(filters.indexOf(dialog.selectedNameFilter())) + 1);
  return true;
}

bool InputQueryBox(QWidget* parent, const QString& title, const QString& prompt, QString& value) {
  bool ok = false;
  const QString text = QInputDialog::getText(parent, title, prompt, QLineEdit::Normal, value, &ok);
  // An empty text confirmed with OK is an answer and replaces the value; a cancel leaves it.
  if (ok) value = text;
  return ok;
}

IHost::TMsgResult AskWarningBox(QWidget* parent, const QString& title, const QString& text) {
  using B = QMessageBox::StandardButton;
  return QMessageBox::warning(parent, title, text, B::Yes | B::No, B::No) == B::Yes ? IHost::TMsgResult::Yes
                                                                                   : IHost::TMsgResult::No;
}

void TDialogHost::ShowMessage(const QString& text) { ShowMessageBox(nullptr, text); }

IHost::TMsgResult TDialogHost::AskQuestion(const QString& text, TMsgButtons buttons) {
  return AskQuestionBox(nullptr, text, buttons);
}

bool TDialogHost::SelectFolder(const QString& caption, QString& folder) {
  return ChooseFolderDialog(nullptr, caption, folder);
}

bool TDialogHost::OpenFileDialog(const TFileDialogOptions& options, QString& fileName) {
  return ChooseFileDialog(nullptr, options, false, fileName);
}

// Without a filter index the suffix stays at DefaultExt whichever entry is picked;
// SaveFileDialogWithFilter follows the entry.
bool TDialogHost::SaveFileDialog(const TFileDialogOptions& options, QString& fileName) {
  return ChooseFileDialog(nullptr, options, true, fileName);
}

bool TDialogHost::SaveFileDialogWithFilter(const TFileDialogOptions& options, QString& fileName, int& filterIndex) {
  return ChooseFileDialog(nullptr, options, true, fileName, &filterIndex);
}

bool TDialogHost::InputQuery(const QString& title, const QString& prompt, QString& value) {
  return InputQueryBox(nullptr, title, prompt, value);
}

IHost::TMsgResult TDialogHost::AskWarning(const QString& title, const QString& text) {
  return AskWarningBox(nullptr, title, text);
}

}  // namespace tyrne
