// The MFIA driver stays alive while a measuring pass holds it, whatever the main window does meanwhile.
#include <gtest/gtest.h>

#include "core/startup/EngineShutdown.h"
#include "core/startup/Globals.h"
#include "instruments/zi/ZHInst.h"
#include "tests/engine/EngineFixture.h"

namespace tyrne::test {
namespace {

TEST(MfiaDriverHold, PassKeepsTheDriverUntilTheEngineIsFreed) {
  TEngineFixture f;
  TMeasurement* m = f.AddMeasurement("MA", "Alpha");
  TMeasurementNode* n = f.AddNode(m, "N1", "Impedance");
  static int freed = 0;
  freed = 0;
  ZHInstrument = std::shared_ptr<TZHInst>(new TZHInst(nullptr), [](TZHInst* driver) {
    delete driver;
    ++freed;
  });
  TZHInst* driver = ZHInstrument.get();
  TZHInst* seenAfterRelease = nullptr;
  f.Fakes.ByCaption["Impedance"] = [&](TMeasuringEngine& engine, TMeasurementNode&) {
    FreeZHInstrument();  // the main window lets go in the middle of the pass
    seenAfterRelease = engine.MfiaDriver();
    EXPECT_EQ(freed, 0);
    EXPECT_EQ(seenAfterRelease->MaxFrequency(), 500000);
  };
  auto engine = f.MakeEngine();
  engine->AddCopy(*n, *m);
  engine->Start();
  EXPECT_TRUE(engine->Finished());
  EXPECT_EQ(seenAfterRelease, driver);
  EXPECT_EQ(ZHInstrument, nullptr);
  EXPECT_EQ(freed, 0);
  engine.reset();
  EXPECT_EQ(freed, 1);
}

TEST(MfiaDriverHold, NoDriverNoHold) {
  TEngineFixture f;
  ZHInstrument.reset();
  auto engine = f.MakeEngine();
  engine->Start();
  EXPECT_EQ(engine->MfiaDriver(), nullptr);
}

}  // namespace
}  // namespace tyrne::test
