#pragma once
// The serial port map as the user sees and changes it: one row per COM name with its device path and
// whether that device is present. OK saves the rows (all or nothing); a row left empty is dropped.
#include <QDialog>

class QTableWidget;

namespace tyrne {

class IHost;
class TSerialPortMap;

class TSerialPortsDialog : public QDialog {
  Q_OBJECT
 public:
  TSerialPortsDialog(TSerialPortMap& map, IHost& host, QWidget* parent = nullptr);

  QTableWidget* TablePorts = nullptr;
  void AddRow(const QString& name = QString(), const QString& path = QString());
  // Writes the rows into the map; false, with a message, when the map refused them.
  bool Save();

 protected:
  void done(int result) override;

 private:
  TSerialPortMap& map_;
  IHost& host_;
};

}  // namespace tyrne
