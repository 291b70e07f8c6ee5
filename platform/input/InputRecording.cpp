/*
 * Turns input frames into lines of text and back again. InputRecorder passes each poll on to the
 * source it wraps, then appends the resulting frame with its index and length; until Open
 * succeeds, frames pass through unwritten. Reading goes the other way: ReadInputRecording loads
 * the whole file and hands it to ParseInputRecording, which checks the header and has
 * ParseFrameLine check every further non-empty line. FormatInputFrame and ParseFrameLine must
 * agree on the order of the fields, so a change to one needs the same change in the other.
 */
#include "platform/input/InputRecording.h"

#include <charconv>
#include <cmath>
#include <sstream>
#include <string_view>

#include "platform/core/Time.h"

namespace platform {

namespace {

// Names come out in enum order without spaces, because spaces separate the fields of a line. An
// empty set becomes "-" so that its field still exists and the field count holds.
std::string FormatKeys(const KeySet& keys) {
  std::string text;
  for (int i = 0; i < kKeyCount; ++i) {
    if (!keys.test(static_cast<size_t>(i))) continue;
    if (!text.empty()) text += ',';
    text += KeyName(static_cast<Key>(i));
  }
  return text.empty() ? "-" : text;
}

// Cuts at commas and looks up each name, so "A,Space" sets two bits, and a repeated name just sets
// its bit again. After an unknown name, `keys` still holds the names read before it.
bool ParseKeys(std::string_view text, KeySet& keys, std::string& what) {
  keys.reset();
  if (text == "-") return true;
  while (!text.empty()) {
    const size_t comma = text.find(',');
    const std::string_view name = text.substr(0, comma);
    const auto key = KeyFromName(name);
    if (!key) {
      what = "unknown key \"" + std::string(name) + "\"";
      return false;
    }
    keys.set(static_cast<size_t>(*key));
    text = comma == std::string_view::npos ? std::string_view() : text.substr(comma + 1);
  }
  return true;
}

bool ParseFlag(std::string_view text, bool& value) {
  if (text != "0" && text != "1") return false;
  value = text == "1";
  return true;
}

// from_chars stops at the first character that does not fit, so the end pointer is compared to
// refuse text such as "1.5x". It also reads "inf" and "nan", which isfinite turns away.
bool ParseFloat(std::string_view text, float& value) {
  const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  return result.ec == std::errc() && result.ptr == text.data() + text.size() && std::isfinite(value);
}

// Shortest text that reads back to the same float, so a replay is bit-exact.
std::string FormatFloat(float value) {
  // The shortest form of a float stays well below 32 characters. to_chars writes no terminator, so
  // result.ptr marks the end.
  char text[32];
  const auto result = std::to_chars(text, text + sizeof text, value);
  return std::string(text, result.ptr);
}

// The fields are views into `line` and stay valid only as long as its text does. A run of blanks
// counts as one separator.
std::vector<std::string_view> SplitFields(std::string_view line) {
  std::vector<std::string_view> fields;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
    const size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') ++i;
    // After trailing blanks `start` is already at the end of the line, which must not add an empty
    // field.
    if (i > start) fields.push_back(line.substr(start, i - start));
  }
  return fields;
}

bool ParseFrameLine(std::string_view line, long long expectedIndex, bool withSeconds, InputFrame& frame,
                    float& seconds, std::string& what) {
  const std::vector<std::string_view> f = SplitFields(line);
  const std::size_t expected = withSeconds ? 12 : 11;
  // Checked before any field is read, as the indices below rely on it: 0 is the frame number, 1 to
  // 3 the flags, 4 to 7 position and motion, 8 to 10 the key sets, 11 the seconds.
  if (f.size() != expected) {
    what = "expected " + std::to_string(expected) + " fields, found " + std::to_string(f.size());
    return false;
  }
  if (withSeconds && (!ParseFloat(f[11], seconds) || seconds < 0.0f)) {
    what = "the frame length must be a finite number of seconds, 0 or more";
    return false;
  }
  // Frame numbers must run 0, 1, 2 and so on, so a lost or repeated line is noticed where it
  // happens.
  long long index = -1;
  const auto result = std::from_chars(f[0].data(), f[0].data() + f[0].size(), index);
  if (result.ec != std::errc() || index != expectedIndex) {
    what = "frame number \"" + std::string(f[0]) + "\" should be " + std::to_string(expectedIndex);
    return false;
  }
  if (!ParseFlag(f[1], frame.pointerHeld) || !ParseFlag(f[2], frame.pointerPressed) ||
      !ParseFlag(f[3], frame.pointerReleased)) {
    what = "pointer flags must be 0 or 1";
    return false;
  }
  if (!ParseFloat(f[4], frame.pointerPosition.x) || !ParseFloat(f[5], frame.pointerPosition.y) ||
      !ParseFloat(f[6], frame.mouseDelta.x) || !ParseFloat(f[7], frame.mouseDelta.y)) {
    what = "pointer position and motion must be finite numbers";
    return false;
  }
  return ParseKeys(f[8], frame.keysHeld, what) && ParseKeys(f[9], frame.keysPressed, what) &&
         ParseKeys(f[10], frame.keysReleased, what);
}

}  // namespace

// Frame 3 with the pointer held still at (270, 480), Space held and a length of half a second
// gives "3 1 0 0 270 480 0 0 Space - - 0.5".
std::string FormatInputFrame(long long index, const InputFrame& frame, float seconds) {
  std::ostringstream line;
  line << index << ' ' << frame.pointerHeld << ' ' << frame.pointerPressed << ' '
       << frame.pointerReleased << ' ' << FormatFloat(frame.pointerPosition.x) << ' '
       << FormatFloat(frame.pointerPosition.y) << ' ' << FormatFloat(frame.mouseDelta.x) << ' '
       << FormatFloat(frame.mouseDelta.y) << ' ' << FormatKeys(frame.keysHeld) << ' '
       << FormatKeys(frame.keysPressed) << ' ' << FormatKeys(frame.keysReleased) << ' ' << FormatFloat(seconds);
  return line.str();
}

bool InputRecorder::Open(const std::string& path, std::string& error) {
  file_.open(path, std::ios::out | std::ios::trunc);
  if (!file_) {
    error = "input recording \"" + path + "\": cannot open the file for writing";
    return false;
  }
  file_ << kInputRecordingHeader << '\n';
  return true;
}

void InputRecorder::Poll(InputFrame& frame) {
  source_.Poll(frame);
  // Polled at the start of the frame, when the engine has already set the frame's length.
  if (file_.is_open()) file_ << FormatInputFrame(frame_++, frame, Time::unscaledDeltaTime) << '\n';
}

bool ParseInputRecording(const std::string& text, const std::string& name,
                         std::vector<InputFrame>& frames, std::string& error, std::vector<float>* seconds) {
  frames.clear();
  if (seconds != nullptr) seconds->clear();
  bool withSeconds = false;
  std::vector<float> lengths;
  std::string_view rest(text);
  int lineNumber = 0;
  bool sawHeader = false;
  // Frames collect here and reach the caller only once the whole text has parsed, so an error
  // leaves the outputs empty.
  std::vector<InputFrame> parsed;
  while (!rest.empty()) {
    const size_t end = rest.find('\n');
    std::string_view line = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    ++lineNumber;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (!sawHeader) {
      if (line != kInputRecordingHeader && line != kInputRecordingHeaderV1) {
        error = name + ":1: not an input recording (the first line must be \"" +
                kInputRecordingHeader + "\" or \"" + kInputRecordingHeaderV1 + "\")";
        return false;
      }
      withSeconds = line == kInputRecordingHeader;
      sawHeader = true;
      continue;
    }
    // Blank lines are skipped but still counted in lineNumber, so messages point at the real line.
    // The expected frame number comes from parsed.size() and is not affected.
    if (line.empty()) continue;
    InputFrame frame;
    float length = 0.0f;
    std::string what;
    if (!ParseFrameLine(line, static_cast<long long>(parsed.size()), withSeconds, frame, length, what)) {
      error = name + ":" + std::to_string(lineNumber) + ": " + what;
      return false;
    }
    parsed.push_back(frame);
    if (withSeconds) lengths.push_back(length);
  }
  if (!sawHeader) {
    error = name + ": the file is empty";
    return false;
  }
  frames = std::move(parsed);
  if (seconds != nullptr) *seconds = std::move(lengths);
  return true;
}

bool ReadInputRecording(const std::string& path, std::vector<InputFrame>& frames, std::string& error,
                        std::vector<float>* seconds) {
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    error = "input recording \"" + path + "\": cannot open the file";
    return false;
  }
  std::ostringstream text;
  text << file.rdbuf();
  return ParseInputRecording(text.str(), path, frames, error, seconds);
}

}  // namespace platform
