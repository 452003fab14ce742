/*
 * Shows the entries of the serial port map in an editable table and writes them back on OK. The
 * constructor copies the entries into rows, and changes stay in the table until done calls Save.
 * Save gathers the rows and passes them to the map in one call; a refusal is shown through the
 * host and keeps the dialog open. The map and the host are held by reference and must outlive the
 * dialog.
 */
#include "app/SerialPortsDialog.h"

#include <QDialogButtonBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "base/Host.h"
#include "platform/serial/SerialPortMap.h"

namespace tyrne {
namespace {

// The order matches the header labels; kColumns is the number of columns.
enum TColumn { kName, kPath, kPresent, kColumns };

// A cell without an item counts as empty, and blanks around the text are dropped, so a cell of
// blanks is empty too.
QString CellText(const QTableWidget* table, int row, int column) {
  const QTableWidgetItem* item = table->item(row, column);
  return item ? item->text().trimmed() : QString();
}

}  // namespace

TSerialPortsDialog::TSerialPortsDialog(TSerialPortMap& map, IHost& host, QWidget* parent)
    : QDialog(parent), map_(map), host_(host) {
  setObjectName("FormSerialPorts");
  setWindowTitle("Serial ports");
  auto* layout = new QVBoxLayout(this);
  auto* file = new QLabel("Kept in " + map.FileName());
  file->setTextInteractionFlags(Qt::TextSelectableByMouse);
  layout->addWidget(file);
  TablePorts = new QTableWidget(0, kColumns);
  TablePorts->setObjectName("TablePorts");
  TablePorts->setHorizontalHeaderLabels({"Port", "Device", "Present"});
  TablePorts->horizontalHeader()->setSectionResizeMode(kPath, QHeaderView::Stretch);
  TablePorts->verticalHeader()->hide();
  layout->addWidget(TablePorts, 1);
  for (const TSerialPortMap::TEntry& e : map.Entries()) AddRow(e.first, e.second);

  auto* rowButtons = new QHBoxLayout;
  auto* add = new QPushButton("Add");
  add->setObjectName("ButtonAddPort");
  auto* remove = new QPushButton("Remove");
  remove->setObjectName("ButtonRemovePort");
  rowButtons->addWidget(add);
  rowButtons->addWidget(remove);
  rowButtons->addStretch(1);
  layout->addLayout(rowButtons);
  connect(add, &QPushButton::clicked, this, [this] { AddRow(); });
  connect(remove, &QPushButton::clicked, this, [this] {
    // currentRow is -1 when no cell is current.
    if (TablePorts->currentRow() >= 0) TablePorts->removeRow(TablePorts->currentRow());
  });

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  layout->addWidget(buttons);
  // accept and reject both end in the virtual done, where the rows are saved.
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  resize(640, 320);
}

void TSerialPortsDialog::AddRow(const QString& name, const QString& path) {
  const int row = TablePorts->rowCount();
  TablePorts->insertRow(row);
  TablePorts->setItem(row, kName, new QTableWidgetItem(name));
  TablePorts->setItem(row, kPath, new QTableWidgetItem(path));
  // Looked up once, when the row is added: a path typed later does not change the cell, and a row
  // from the Add button starts with "no".
  auto* present = new QTableWidgetItem(!path.isEmpty() && QFileInfo::exists(path) ? "yes" : "no");
  present->setFlags(present->flags() & ~Qt::ItemIsEditable);
  TablePorts->setItem(row, kPresent, present);
}

bool TSerialPortsDialog::Save() {
  QList<TSerialPortMap::TEntry> entries;
  for (int row = 0; row < TablePorts->rowCount(); ++row) {
    const QString name = CellText(TablePorts, row, kName);
    const QString path = CellText(TablePorts, row, kPath);
    // Only a row with both cells empty is skipped. One with a name but no path, or the reverse,
    // goes to the map, which decides on it.
    if (name.isEmpty() && path.isEmpty()) continue;
    entries.append({name, path});
  }
  QString error;
  if (map_.SetEntries(entries, &error)) return true;
  host_.ShowMessage(error);
  return false;
}

// OK keeps the dialog open when the map refused the rows.
void TSerialPortsDialog::done(int result) {
  // Returning without the base call leaves the dialog open with its rows as typed. Cancel does not
  // come through Save, so the map keeps its entries.
  if (result == QDialog::Accepted && !Save()) return;
  QDialog::done(result);
}

}  // namespace tyrne
