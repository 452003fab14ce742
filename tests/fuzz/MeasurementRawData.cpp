/*
 * Renders a measurement's exports and table in memory and aborts on a broken layout, which a fuzz
 * run sees as a crash. RunRawDataViews sends each measurement node through CheckRawData, then runs
 * CheckTable once per set of separators. The measurement is only read.
 */
#include "tests/fuzz/MeasurementRawData.h"

#include <QString>
#include <cstdlib>

#include "app/MeasurementDataList.h"
#include "app/RawDataExport.h"
#include "base/ComponentObjectList.h"
#include "base/FormatSettings.h"
#include "core/model/Measurement.h"
#include "core/model/MeasurementNode.h"
#include "platform/TextFile.h"

namespace tyrne::fuzz {
namespace {

// Lines before the points of each layout.
qsizetype HeaderLines(TRawDataLayout layout) {
  switch (layout) {
    case TRawDataLayout::Raw: return 10;
    case TRawDataLayout::ZViewOld: return 0;
    case TRawDataLayout::ZViewNew: return 37;
    case TRawDataLayout::EquivalentCircuit: return 1;
  }
  return 0;
}

void CheckRawData(const TMeasurement& me, const TMeasurementNode& node) {
  for (const TRawDataLayout layout : {TRawDataLayout::Raw, TRawDataLayout::ZViewOld, TRawDataLayout::ZViewNew,
                                      TRawDataLayout::EquivalentCircuit}) {
    const QString text = RawDataText(&me, node, layout);
    const qsizetype lines = text.count(QStringLiteral("\r\n"));
    // The last line must end in a line break too: a Raw export of 5 points needs 10 + 5 = 15.
    if (lines != HeaderLines(layout) + node.DataCount()) std::abort();
    // Equal counts rule out a lone CR or LF, which a caption could otherwise bring in.
    if (text.count(u'\r') != lines || text.count(u'\n') != lines) std::abort();
    // The file's bytes give the text back, whatever characters the captions hold.
    if (DecodeText(EncodeTextFile(text)) != text) std::abort();
  }
}

void CheckTable(const TMeasurement& me, const TFormatSettings& fs) {
  TMeasurementDataModel model;
  model.SetMeasurement(me);
  // The header sets the width for every row; with no rows nothing is compared.
  const qsizetype width = model.Header().size();
  for (int row = 0; row < model.DataCount(); ++row)
    if (model.Line(row, fs).size() != width) std::abort();
}

}  // namespace

void RunRawDataViews(const TMeasurement& measurement) {
  for (TComponent* item : measurement.Nodes()->InorderList())
    if (const auto* node = qobject_cast<const TMeasurementNode*>(item)) CheckRawData(measurement, *node);
  TFormatSettings comma;
  comma.DecimalSeparator = u',';
  comma.ThousandSeparator = u'.';
  for (const TFormatSettings& fs : {TFormatSettings::Invariant(), comma}) CheckTable(measurement, fs);
}

}  // namespace tyrne::fuzz
