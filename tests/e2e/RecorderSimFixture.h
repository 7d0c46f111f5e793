#pragma once

#include <QSpinBox>
#include <QTemporaryDir>
#include <QToolButton>

#include "recorder/VQRREC.h"
#include "serial/TSerialLink.h"
#include "tests/e2e/SimFixture.h"
#include "tests/support/ScriptedDialogs.h"

namespace vidava::e2e {

using namespace vidava::recorder;

// A shown Recorder on the real link to the simulated bus.
class RecorderOnSimFixture : public SimFixture {
 protected:
  void SetUp() override {
    SimFixture::SetUp();
    window_ = std::make_unique<TVQR3>(settings_, std::make_unique<TSerialLink>());
    window_->show();
    ASSERT_TRUE(window_->SerialLink1().Open()) << Device();
  }
  void TearDown() override {
    window_->close();
    window_.reset();
    SimFixture::TearDown();
  }

  std::string Path(const char* name) const { return dir_.filePath(name).toStdString(); }
  // A recording of stations 1..count on slots 1..count, into the file under path.
  void Record(const std::string& path, int count) {
    dialogs_.fileAnswers.push_back(QString::fromStdString(path));
    window_->SaveBt->click();
    for (int slot = 1; slot <= count; ++slot) window_->ComAddr[slot]->setValue(slot);
    window_->StartBtClick();
    ASSERT_TRUE(window_->RecRunning());
  }

  testing::ScriptedDialogs dialogs_;
  testing::FixedLineSettings settings_;
  std::unique_ptr<TVQR3> window_;
  QTemporaryDir dir_;
};

}  // namespace vidava::e2e
