/*
 * Turns the argument words into a ToolOptions in one pass from left to right, without touching the
 * filesystem. The command word comes first because it decides which options are accepted; each
 * option then pulls its own values from a shared reader. Rules that involve several options are
 * checked after the loop, so options may come in any order. Bad input ends in a UsageError that
 * names the argument or what is missing.
 */
#include "app/fracture-tool/ToolOptions.h"

#include <charconv>
#include <cmath>
#include <filesystem>
#include <set>

namespace fracture::tool {

namespace {

// A cursor over the arguments, shared by the main loop and the option parsers so that a value
// consumed by one is not seen again by the other. It holds a reference, so the vector must outlive
// it. Next() does not check the end: call Done() first, or use Value().
class ArgReader {
 public:
  explicit ArgReader(const std::vector<std::string_view>& args) : args_(args) {}
  bool Done() const { return next_ >= args_.size(); }
  std::string_view Next() { return args_[next_++]; }
  // Takes the next word whatever it looks like, which lets negative numbers through. It also means
  // that in "--seed --strict" the second word is read as the seed and rejected as a number.
  std::string_view Value(std::string_view flag) {
    if (Done()) throw UsageError(std::string(flag) + ": a value is missing");
    return Next();
  }

 private:
  const std::vector<std::string_view>& args_;
  size_t next_ = 0;
};

std::string Quoted(std::string_view text) { return "'" + std::string(text) + "'"; }

// Bounds are inclusive, and `what` completes the message "... is not". The whole text must be
// consumed: "12x" stops early and fails, as do an empty text, a leading space or plus sign, and a
// number too large for T.
template <typename T>
T ParseInteger(std::string_view flag, std::string_view text, T lo, T hi, const char* what) {
  T value{};
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value < lo || value > hi) {
    throw UsageError(std::string(flag) + ": " + Quoted(text) + " is not " + what);
  }
  return value;
}

float ParseFloat(std::string_view flag, std::string_view text) {
  float value = 0.0f;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars accepts "inf" and "nan" as valid floats, so finiteness needs its own check; a value
  // beyond the float range, such as 1e99, already comes back as an error.
  if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) {
    throw UsageError(std::string(flag) + ": " + Quoted(text) + " is not a finite number");
  }
  return value;
}

// A size in bytes with an optional K, M or G (binary units): "512M", "2G", "1048576".
std::uint64_t ParseSize(std::string_view flag, std::string_view text) {
  std::uint64_t unit = 1;
  std::string_view digits = text;
  if (!digits.empty()) {
    const char last = digits.back();
    if (last == 'K' || last == 'k') unit = std::uint64_t{1} << 10;
    if (last == 'M' || last == 'm') unit = std::uint64_t{1} << 20;
    if (last == 'G' || last == 'g') unit = std::uint64_t{1} << 30;
    // Only a recognised suffix is removed. Any other trailing letter stays in the digits and makes
    // ParseInteger fail.
    if (unit != 1) digits.remove_suffix(1);
  }
  // Dividing the 2^50 ceiling by the unit bounds the product before it is computed, so the
  // multiplications below cannot overflow. For G the largest number is 2^20 = 1048576; "2G" gives
  // 2 * 2^30 = 2147483648.
  const std::uint64_t value = ParseInteger<std::uint64_t>(
      flag, digits, 1, (std::uint64_t{1} << 50) / unit, "a size such as 512M or 2G");
  // The floor applies to the size in bytes, not to the number typed: "8M" is 8388608, below
  // 16777216, and is refused, while "1G" passes.
  if (value * unit < (std::uint64_t{16} << 20)) {
    throw UsageError(std::string(flag) + ": " + Quoted(text) + " is below the least of 16M");
  }
  return value * unit;
}

platform::Vector3 ParseVector3(std::string_view flag, ArgReader& reader) {
  platform::Vector3 v;
  // The components are three separate words; if the arguments run out early, Value() reports the
  // option by name.
  for (int i = 0; i < 3; ++i) v[i] = ParseFloat(flag, reader.Value(flag));
  return v;
}

void ParseAxes(std::string_view text, ToolOptions& options) {
  // The defaults are all true, so they must be cleared first: the flags then double as a record of
  // the letters already seen. "xz" leaves y false, and "xx" fails because x is already set at the
  // second letter.
  options.xAxis = options.yAxis = options.zAxis = false;
  if (text.empty()) throw UsageError("--axes: give one or more of x, y and z");
  for (const char c : text) {
    bool* axis = c == 'x' ? &options.xAxis : c == 'y' ? &options.yAxis : c == 'z' ? &options.zAxis : nullptr;
    if (axis == nullptr || *axis) {
      throw UsageError("--axes: " + Quoted(text) + " is not a set of the letters x, y and z");
    }
    *axis = true;
  }
}

CutPattern ParsePattern(std::string_view text) {
  if (text == "planes") return CutPattern::Planes;
  if (text == "impact") return CutPattern::Impact;
  if (text == "voronoi") return CutPattern::Voronoi;
  throw UsageError("--pattern: " + Quoted(text) + " is not planes, impact or voronoi");
}

// Handles one option and consumes exactly the values it needs. Options of one command carry a test
// on `cut`; given to the other command they match no branch and reach the final error, so "slice
// in.obj --count 5" reports that '--count' is not an option of slice. options.command must
// therefore be set before the first call.
void ParseFlag(std::string_view flag, ArgReader& reader, ToolOptions& options) {
  const bool cut = options.command == Command::Cut;
  if (flag == "--count" && cut) {
    options.count = ParseInteger<int>(flag, reader.Value(flag), 1, ToolOptions::kMaxCount,
                                      "a whole number from 1 to 65536");
  } else if (flag == "--seed" && cut) {
    options.seed = ParseInteger<std::uint32_t>(flag, reader.Value(flag), 0, UINT32_MAX,
                                               "a whole number from 0 to 4294967295");
  } else if (flag == "--axes" && cut) {
    ParseAxes(reader.Value(flag), options);
  } else if (flag == "--pattern" && cut) {
    options.pattern = ParsePattern(reader.Value(flag));
  } else if (flag == "--impact" && cut) {
    // Stored without looking at the pattern, because --pattern may still follow; ParseToolOptions
    // checks the pair at the end.
    options.impact = ParseVector3(flag, reader);
  } else if (flag == "--threads" && cut) {
    options.threads = ParseInteger<int>(flag, reader.Value(flag), 1, ToolOptions::kMaxThreads,
                                        "a whole number from 1 to 256");
  } else if (flag == "--normal" && !cut) {
    options.normal = ParseVector3(flag, reader);
    // An exact comparison: only a vector whose three components are all zero is refused, and the
    // length is not normalised here.
    if (options.normal == platform::Vector3(0.0f)) throw UsageError("--normal: the normal is zero");
  } else if (flag == "--origin" && !cut) {
    options.origin = ParseVector3(flag, reader);
  } else if (flag == "--strict") {
    options.strict = true;
  } else if (flag == "--max-memory") {
    options.maxMemoryBytes = ParseSize(flag, reader.Value(flag));
  } else if (flag == "--islands") {
    options.islands = true;
  } else if (flag == "--texture-scale") {
    // Two statements rather than one expression fix the order in which the words are consumed: U
    // first, then V.
    options.textureScale.x = ParseFloat(flag, reader.Value(flag));
    options.textureScale.y = ParseFloat(flag, reader.Value(flag));
  } else if (flag == "--out") {
    const std::string_view dir = reader.Value(flag);
    // An empty outDir means "use the default" to OutputFolder, so an explicitly empty name has to
    // be refused here instead of silently turning into the default.
    if (dir.empty()) throw UsageError("--out: the folder name is empty");
    options.outDir = dir;
  } else if (flag == "--format") {
    const std::string_view format = reader.Value(flag);
    if (format == "obj") {
      options.format = FragmentFileFormat::Obj;
    } else if (format == "glb") {
      options.format = FragmentFileFormat::Glb;
    } else {
      throw UsageError("--format: " + Quoted(format) + " is not obj or glb");
    }
  } else {
    throw UsageError(Quoted(flag) + " is not an option of " + (cut ? "cut" : "slice"));
  }
}

}  // namespace

ToolOptions ParseToolOptions(const std::vector<std::string_view>& args) {
  ToolOptions options;
  if (args.empty()) throw UsageError("a command (cut or slice) is missing");
  // Help is answered before the command is checked, and the returned options are otherwise
  // defaults; callers must test `help` before using the rest.
  if (args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
    options.help = true;
    return options;
  }
  if (args[0] == "cut") {
    options.command = Command::Cut;
  } else if (args[0] == "slice") {
    options.command = Command::Slice;
  } else {
    throw UsageError(Quoted(args[0]) + " is not a command (cut or slice)");
  }
  ArgReader reader(args);
  // Skips the command word, which was handled above.
  reader.Next();
  // Records which options were given. It serves the duplicate check and, after the loop, the
  // checks for required options. The views point into the caller's arguments, so nothing is
  // copied.
  std::set<std::string_view> seen;
  while (!reader.Done()) {
    const std::string_view arg = reader.Next();
    // Returns at once, so the required-option checks below are skipped, but an error in an earlier
    // argument has already been thrown. A --help standing where an option expects its value is
    // taken as that value and does not get here.
    if (arg == "--help" || arg == "-h") {
      options.help = true;
      return options;
    }
    // ParseFlag has consumed the values of earlier options, so a word without a leading "--" here
    // is taken as the input file, even one that starts with a single dash.
    if (arg.starts_with("--")) {
      if (!seen.insert(arg).second) throw UsageError(std::string(arg) + ": given twice");
      ParseFlag(arg, reader, options);
    } else if (options.input.empty() && !arg.empty()) {
      options.input = arg;
    } else {
      throw UsageError(Quoted(arg) + ": only one input file can be given");
    }
  }
  if (options.input.empty()) throw UsageError("the input file is missing");
  if (options.command == Command::Cut && !seen.contains("--count")) {
    throw UsageError("--count: required for cut");
  }
  // Checked after the loop so that "--impact 0 0 0 --pattern impact" works in either order. The
  // optional tells a given point at the origin apart from none at all.
  if (options.impact && options.pattern != CutPattern::Impact) {
    throw UsageError("--impact: only the impact pattern has an impact point (add --pattern impact)");
  }
  if (options.command == Command::Slice) {
    // Presence is read from `seen` and not from the values: "--origin 0 0 0" is a valid plane
    // point, yet equals the default.
    if (!seen.contains("--normal")) throw UsageError("--normal: required for slice");
    if (!seen.contains("--origin")) throw UsageError("--origin: required for slice");
  }
  return options;
}

// The default keeps only the input's file name without its last extension, so it is relative to
// the working folder and not to the input: "models/chair.obj" gives "chair-fragments".
std::string OutputFolder(const ToolOptions& options) {
  if (!options.outDir.empty()) return options.outDir;
  return std::filesystem::path(options.input).stem().string() + "-fragments";
}

// The limits and defaults in this text are typed by hand. A change to kMaxCount, kMaxThreads,
// kDefaultSeed or kDefaultMaxMemory must be repeated here, and for the two maxima also in
// ParseFlag's messages.
std::string ToolUsage() {
  return "usage:\n"
         "  townbuster-fracture cut IN --count N [--seed S] [--axes xyz] [--islands]\n"
         "                      [--texture-scale U V] [--out DIR] [--format obj|glb]\n"
         "                      [--pattern planes|impact|voronoi] [--impact X Y Z] [--threads N]\n"
         "  townbuster-fracture slice IN --normal X Y Z --origin X Y Z [--islands]\n"
         "                      [--texture-scale U V] [--out DIR] [--format obj|glb]\n"
         "\n"
         "Reads a mesh file (OBJ, PLY, STL, OFF, glTF, ...), joins all its meshes, breaks it into\n"
         "closed fragments and writes each as DIR/fragment_NNN.obj (+ .mtl) or .glb, with the\n"
         "surface and the cut face as two materials. A JSON summary goes to standard output.\n"
         "\n"
         "  --count N            pieces to cut into, 1 to 65536\n"
         "  --seed S             seed of the random cut planes and points (default 1)\n"
         "  --axes xyz           components of the random cut normals that vary (default xyz)\n"
         "  --pattern P          how the cuts are chosen (default planes):\n"
         "                         planes   random planes through the centre of each piece\n"
         "                         impact   random planes near the impact point: small pieces near\n"
         "                                  it, large ones far from it\n"
         "                         voronoi  cells around random points in the input's bounds\n"
         "  --impact X Y Z       impact point of --pattern impact, in the input's space\n"
         "                       (default: the centre of the input's bounds)\n"
         "  --threads N          cutting threads, 1 to 256, at most the machine's (default 1); the\n"
         "                       fragments are the same for any N\n"
         "  --islands            split every piece into its disconnected islands\n"
         "  --texture-scale U V  cut-face texture repeats per unit (default 1 1)\n"
         "  --normal X Y Z       slice plane normal (not zero); the top half is where it points\n"
         "  --origin X Y Z       a point of the slice plane\n"
         "  --out DIR            output folder, new or empty (default: IN's name + \"-fragments\")\n"
         "  --format obj|glb     output format (default obj)\n"
         "  --strict             exit with code 3 when there was any warning\n"
         "  --max-memory SIZE    memory the import may take, e.g. 512M or 4G (default 2G)\n"
         "\n"
         "Exit codes: 0 done, 1 the output could not be written, 2 a bad command line (an output\n"
         "folder that is not empty included) or an input file that cannot be read or holds no\n"
         "triangles or would take more memory than --max-memory, 3 warnings under --strict (the output\n"
         "is written all the same). Warnings go to standard error and into the summary's \"warnings\".\n"
         "Nothing is written to the output folder unless every fragment is written.\n";
}

}  // namespace fracture::tool
