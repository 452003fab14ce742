// Captions, formulas and font records from arbitrary input. The first byte picks the reader: a caption
// is laid out and drawn (never raises), a formula parses and evaluates or raises a library error, a font
// record reads or raises a library error and leaves the font as it was.
#include <QBuffer>
#include <QGuiApplication>
#include <cstdint>
#include <cstdlib>

#include "graph/foundations/KvErrors.h"
#include "graph/foundations/KvFunctionParser.h"
#include "graph/foundations/KvIOFont.h"
#include "graph/foundations/KvRecordingGraphics.h"
#include "graph/foundations/KvRichCaption.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static int argc = 1;
  static char name[] = "fuzz";
  static char* argv[] = {name, nullptr};
  static QGuiApplication* app = [] {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    return new QGuiApplication(argc, argv);
  }();
  (void)app;
  if (size == 0) return 0;
  const QByteArray rest(reinterpret_cast<const char*>(data) + 1, qsizetype(size - 1));
  switch (data[0] % 3) {
    case 0: {
      tyrne::TKvFont font;
      font.SetDrawEffects(tyrne::TKvCharDrawEffects(1u << (size % 4)));
      tyrne::TKvRichCaptionRec rec;
      rec.Caption = QString::fromUtf8(rest);
      rec.Font = &font;
      rec.Angle = float(size % 360);
      rec.Alignment = tyrne::TKvContentAlignment(size % 9);
      tyrne::TKvRecordingGraphics g;
      MeasureRichCaption(rec, &g, nullptr);
      DrawRichCaption(rec, g);
      if (!(rec.Width >= 0) || rec.LineWidths.empty()) std::abort();
      break;
    }
    case 1: {
      tyrne::TKvFunctionParser p;
      try {
        p.SetExpression(QString::fromUtf8(rest));
        p.Result();
      } catch (const tyrne::EKvError&) {
      }
      break;
    }
    default: {
      tyrne::TKvFont font;
      font.SetName("Unchanged");
      QBuffer b;
      b.setData(rest);
      b.open(QIODevice::ReadOnly);
      try {
        tyrne::ReadFontFromStream(b, font);
      } catch (const tyrne::EStreamError&) {
        if (font.Name() != "Unchanged") std::abort();
      }
      break;
    }
  }
  return 0;
}
