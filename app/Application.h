#pragma once

#include <functional>
#include <memory>

#include "app/MAINFORM.h"
#include "app/VQRHELP.h"
#include "app/VQRSET.h"
#include "monitor/VQRMON.h"
#include "recorder/VQRREC.h"
#include "tuner/VQRTUNE.h"

namespace vidava {

class ISerialLink;

// Makes a fresh, closed serial link; the program's makes the real one, tests scripted ones.
using LinkFactory = std::function<std::unique_ptr<ISerialLink>()>;

// The program's six windows, alive until it ends. Members are destroyed in reverse order,
// so the main window goes last.
struct Application {
  std::unique_ptr<vidava::TVQR0> TVQR0;
  std::unique_ptr<vidava::TVQR1> TVQR1;
  std::unique_ptr<monitor::TVQR2> TVQR2;
  std::unique_ptr<vidava::TVQR4> TVQR4;
  std::unique_ptr<recorder::TVQR3> TVQR3;
  std::unique_ptr<tuner::TVQR5> TVQR5;
};

// The program's look: title and the default sans-serif font at 8 points.
void SetUpApplicationLook();

// Creates the windows in the order main window, settings, Monitor, About, Recorder, Tuning: the
// main window measures ScreenWidth, which the tools scale themselves by.
std::unique_ptr<Application> CreateWindows(const LinkFactory& newLink);

}  // namespace vidava
