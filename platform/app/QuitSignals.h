#pragma once
// SIGINT and SIGTERM as a quit request, for windowed and headless runs alike. While a QuitSignals
// lives, the first of either signal only sets a flag that the main loop reads between frames: the
// frame in progress finishes and the app quits the usual way, committing the store and ending
// every object. A second signal ends the process at once, for a run that no longer reaches the
// end of its frame.
//
// SDL would turn these signals into a quit event that only a loop pumping SDL events ever reads
// (the headless loop does not); RunApp tells SDL to leave the signals alone.

namespace platform {

class QuitSignals {
 public:
  /// Installs the handlers, keeping the ones before, and clears the flag.
  QuitSignals();
  /// Puts the handlers from before back.
  ~QuitSignals();
  QuitSignals(const QuitSignals&) = delete;
  QuitSignals& operator=(const QuitSignals&) = delete;

  /// SIGINT or SIGTERM arrived since the handlers were installed.
  static bool Received();
};

}  // namespace platform
