#pragma once
// Input recordings (`--record FILE`, `--replay FILE`): one text line per frame with what the
// devices did and how long the frame was, so a replay feeds the game exactly what the recorded
// run saw at exactly its frame times (a windowed run's real-time frames included).
//
//   townbuster-input 2
//   <frame> <held> <pressed> <released> <x> <y> <dx> <dy> <keys held> <pressed> <released> <seconds>
//
// Flags are 0 or 1, coordinates pixels with y up, key sets comma-separated key names or "-",
// seconds the frame's real (unscaled) length. Version 1 files, without the seconds, still read;
// their frames are played at the caller's own frame length.

#include <fstream>
#include <string>
#include <vector>

#include "platform/input/InputFrame.h"

namespace platform {

inline constexpr const char* kInputRecordingHeader = "townbuster-input 2";
inline constexpr const char* kInputRecordingHeaderV1 = "townbuster-input 1";

/// Writes frames as they are polled; wraps the source the game really reads.
class InputRecorder final : public InputSource {
 public:
  InputRecorder(InputSource& source) : source_(source) {}
  /// Opens `path` for writing; false with a message naming the file when it cannot.
  bool Open(const std::string& path, std::string& error);
  void Poll(InputFrame& frame) override;
  /// Writes buffered lines to disk (on quit, and before a crash-prone step if wanted).
  void Flush() { file_.flush(); }

 private:
  InputSource& source_;
  std::ofstream file_;
  long long frame_ = 0;
};

/// One line of the current version; `seconds` is the frame's real length.
std::string FormatInputFrame(long long index, const InputFrame& frame, float seconds);

/// Reads a recording. On a malformed line returns false with "FILE:LINE: what" in `error` and
/// leaves `frames` empty. `seconds` (when given) gets every frame's length, or stays empty for a
/// version 1 file.
bool ReadInputRecording(const std::string& path, std::vector<InputFrame>& frames, std::string& error,
                        std::vector<float>* seconds = nullptr);
/// The same for text already in memory; `name` stands for the file in messages.
bool ParseInputRecording(const std::string& text, const std::string& name,
                         std::vector<InputFrame>& frames, std::string& error, std::vector<float>* seconds = nullptr);

}  // namespace platform
