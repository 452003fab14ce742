// The colour controls in one run: SetActiveColor of the tuning form (square, marker search, strips,
// sample) beside QColorDialog::setCurrentColor on the same colours ("tune/qt", aim: at most 3, and under
// 16 ms so a hue drag keeps 60 updates a second); the combo's palette dropped again and painted (aim:
// under 10 ms); each style list painted (aim: under 1 ms).
#include <QApplication>
#include <QColorDialog>
#include <QImage>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <map>
#include <string>

#include "benchmarks/BenchTiming.h"
#include "graph/controls/KvColorPicker.h"
#include "graph/controls/KvDashStylesList.h"
#include "graph/controls/KvPointSymbolsList.h"
#include "graph/controls/KvTuneColorsFm.h"
#include "platform/settings/SettingsStore.h"

namespace {

using namespace tyrne;
using bench::NsPerIteration;

double& TuneNs() {
  static double ns = 0;
  return ns;
}

// The previous selections go to a folder of the run, never to the user's settings.
void UseTemporarySettings() {
  static QTemporaryDir dir;
  SetSettingsFilePath(dir.filePath(QStringLiteral("settings.ini")));
}

// Colours of different hue, saturation and lightness in turn, so every call draws the square anew.
const TKvColor kColors[] = {0xFF3366CCu, 0x80CC6633u, 0xFF22AA44u, 0xFFEEDD11u, 0xC0774499u, 0xFF808080u};

void BM_TuneFormSetActiveColor(benchmark::State& state) {
  UseTemporarySettings();
  TKvTuneColorsForm form;
  form.show();
  QApplication::processEvents();
  size_t i = 0;
  TuneNs() = NsPerIteration(state, [&] {
    form.SetActiveColor(kColors[i++ % std::size(kColors)]);
    benchmark::DoNotOptimize(form.grab());
  });
}
BENCHMARK(BM_TuneFormSetActiveColor)->Unit(benchmark::kMillisecond);

void BM_QColorDialogSetCurrentColor(benchmark::State& state) {
  QColorDialog dialog;
  dialog.setOptions(QColorDialog::DontUseNativeDialog | QColorDialog::ShowAlphaChannel);
  dialog.show();
  QApplication::processEvents();
  size_t i = 0;
  const double ns = NsPerIteration(state, [&] {
    dialog.setCurrentColor(QColor::fromRgba(kColors[i++ % std::size(kColors)]));
    benchmark::DoNotOptimize(dialog.grab());
  });
  if (ns > 0 && TuneNs() > 0) state.counters["tune/qt"] = TuneNs() / ns;
}
BENCHMARK(BM_QColorDialogSetCurrentColor)->Unit(benchmark::kMillisecond);

// The shared palette made and shown once; then each drop shows it on the combo's colour, lets it paint
// and closes it again.
void BM_PaletteDroppedAgain(benchmark::State& state) {
  UseTemporarySettings();
  QWidget window;
  window.resize(300, 200);
  auto* combo = new TKvColorPickCombo(&window);
  combo->setGeometry(10, 10, 120, 24);
  window.show();
  combo->showPopup();
  QApplication::processEvents();
  combo->hidePopup();
  QApplication::processEvents();
  size_t i = 0;
  for (auto _ : state) {
    combo->SetActiveColor(kColors[i++ % std::size(kColors)]);
    combo->showPopup();
    if (!TKvColorPickerForm::Shared()->isVisible()) {
      state.SkipWithError("the palette is not shown");
      break;
    }
    benchmark::DoNotOptimize(TKvColorPickerForm::Shared()->grab());  // painted whatever the platform exposes
    combo->hidePopup();
  }
}
BENCHMARK(BM_PaletteDroppedAgain)->Unit(benchmark::kMillisecond);

template <class TList>
void BM_ListPaint(benchmark::State& state) {
  TList list;
  list.show();
  QApplication::processEvents();
  QImage image(list.size(), QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    list.render(&image);
    benchmark::DoNotOptimize(image.constBits());
  }
}
BENCHMARK(BM_ListPaint<TKvPointSymbolsList>)->Name("BM_PointSymbolsListPaint")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ListPaint<TKvDashStylesList>)->Name("BM_DashStylesListPaint")->Unit(benchmark::kMicrosecond);

}  // namespace
