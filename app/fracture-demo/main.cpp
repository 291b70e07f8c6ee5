// townbuster-fracture-demo: the sample scene of the fracture library. Same command line as the
// game (see platform/app/AppOptions.h): windowed by default, --headless with --frames and
// --screenshot for unattended runs, --replay to play recorded keys.

#include "app/fracture-demo/DemoScene.h"
#include "platform/app/App.h"

int main(int argc, char** argv) {
  platform::AppSetup setup;
  setup.programName = "townbuster-fracture-demo";
  setup.prepare = [](const platform::AppOptions&, const std::string&) -> std::string {
    fracture::demo::RegisterScenes();
    return {};
  };
  return platform::RunApp(argc, argv, setup);
}
