#include "platform/app/QuitSignals.h"

#include <signal.h>

#include <csignal>

namespace platform {

namespace {
volatile std::sig_atomic_t gReceived = 0;
struct sigaction gPreviousInt {};
struct sigaction gPreviousTerm {};

extern "C" void OnQuitSignal(int /*signal*/) { gReceived = 1; }
}  // namespace

QuitSignals::QuitSignals() {
  gReceived = 0;
  struct sigaction action {};
  action.sa_handler = &OnQuitSignal;
  sigemptyset(&action.sa_mask);
  // The handler is used once; the next signal finds the default action and ends the process.
  action.sa_flags = SA_RESETHAND | SA_RESTART;
  sigaction(SIGINT, &action, &gPreviousInt);
  sigaction(SIGTERM, &action, &gPreviousTerm);
}

QuitSignals::~QuitSignals() {
  sigaction(SIGINT, &gPreviousInt, nullptr);
  sigaction(SIGTERM, &gPreviousTerm, nullptr);
}

bool QuitSignals::Received() { return gReceived != 0; }

}  // namespace platform
