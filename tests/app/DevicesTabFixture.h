#pragma once
// The window with its Devices tab on the offscreen platform: settings, data and log folders in a temporary
// folder, dialogs answered by a recording host, a virtual clock.
#include <gtest/gtest.h>

#include <QDir>

#include <functional>
#include <memory>

#include "app/DevicesTab.h"
#include "app/FormMain.h"
#include "base/Clock.h"
#include "base/Logging.h"
#include "core/startup/Globals.h"
#include "tests/app/PassEngine.h"
#include "platform/settings/SettingsStore.h"
#include "tests/common/RecordingHost.h"
#include "tests/common/TestSupport.h"

namespace tyrne {

class DevicesTabTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetSettingsFilePath(temp_.file("config/Tyrne.ini"));
    QDir().mkpath(temp_.file("data/Device Setups"));
    ExeFolder = temp_.file("prog") + "/";
    DataFolder = temp_.file("data");
    SetLogFolder(temp_.file("data/Logs"));
  }
  void TearDown() override {
    window_.reset();
    SetLoggingMode(TLoggingMode::Off);
    ApplyLoggingSettings();
    SetSettingsFilePath(QString());
    ActiveEngine = nullptr;
  }
  void MakeWindow() {
    window_ = std::make_unique<TFormMain>();
    window_->SetDialogHost(&host_);
    window_->SetClock(clock_);
    tab_ = window_->DevicesTab;
  }
  QString SetupFile(const QString& name) const { return DataFolder + "/Device Setups/" + name; }
  // The one file dialog shown so far had the settings of the configuration files.
  void ExpectSetupDialog(bool save, const QString& title, const QString& proposed) const {
    ASSERT_EQ(host_.FileDialogs.size(), 1);
    const auto& dialog = host_.FileDialogs[0];
    EXPECT_EQ(dialog.save, save);
    EXPECT_EQ(dialog.options.Title, title);
    EXPECT_EQ(dialog.options.Filter, "Tyrne Device configuration|*.tdc");
    EXPECT_EQ(dialog.options.DefaultExt, "*.tdc");
    EXPECT_EQ(dialog.options.InitialDir, DataFolder + "/Device Setups");
    EXPECT_EQ(dialog.options.FileName, proposed);
  }
  template <typename T>
  T* Find(const char* name) const {
    T* child = tab_->findChild<T*>(name);
    EXPECT_NE(child, nullptr) << name;
    return child;
  }

  test::TempFolder temp_;
  test::TRecordingHost host_;
  TVirtualClock clock_;
  std::unique_ptr<TFormMain> window_;
  TDevicesTab* tab_ = nullptr;
};

}  // namespace tyrne
