#include "app/fracture-tool/VertexLines.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

namespace fracture::tool {
namespace {

bool IsFiniteNumber(const std::string& word) {
  char* end = nullptr;
  return std::isfinite(std::strtof(word.c_str(), &end));
}

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// The words of a text file one at a time, with the line each comes from; `comment` starts a
// comment that runs to the end of its line (0: none).
class Words {
 public:
  Words(const std::string& path, char comment) : in_(path), comment_(comment) {}

  /// The next line as a whole (false at the end of the file).
  bool NextLine(std::string& text) {
    if (!std::getline(in_, text)) return false;
    ++line_;
    if (comment_ != 0) text = text.substr(0, text.find(comment_));
    words_.clear();
    words_.str("");
    return true;
  }
  /// The next word, across line ends (false at the end of the file).
  bool Next(std::string& word) {
    while (!(words_ >> word)) {
      std::string text;
      if (!NextLine(text)) return false;
      words_.clear();
      words_.str(text);
    }
    return true;
  }
  /// The words of the next line that has any (false at the end of the file).
  bool NextWords(std::vector<std::string>& words) {
    std::string text;
    while (NextLine(text)) {
      std::istringstream split(text);
      words.clear();
      for (std::string word; split >> word;) words.push_back(word);
      if (!words.empty()) return true;
    }
    return false;
  }
  int Line() const { return line_; }

 private:
  std::ifstream in_;
  std::istringstream words_;
  char comment_;
  int line_ = 0;
};

// The first three numbers after a line's first word (`v x y z`, `vertex x y z`).
bool HasNonFiniteCoordinate(const std::vector<std::string>& words, std::size_t first) {
  for (std::size_t i = first; i < first + 3 && i < words.size(); ++i) {
    if (!IsFiniteNumber(words[i])) return true;
  }
  return false;
}

// OBJ and ASCII STL: every vertex is a line starting with `keyword`.
int KeywordVertexLine(const std::string& path, const std::string& keyword) {
  Words file(path, '#');
  std::vector<std::string> words;
  while (file.NextWords(words)) {
    if (words[0] == keyword && HasNonFiniteCoordinate(words, 1)) return file.Line();
  }
  return 0;
}

// OFF: a keyword ([ST][C][N][4]OFF, may be left out), the vertex, face and edge counts, then one
// vertex per line; `#` starts a comment.
int OffVertexLine(const std::string& path) {
  Words file(path, '#');
  std::vector<std::string> words;
  if (!file.NextWords(words)) return 0;
  std::size_t countsAt = 0;
  if (words[0].find("OFF") != std::string::npos) {
    if (words[0].find('n') != std::string::npos) return 0;  // any dimension: no x y z to name
    if (words.size() > 1) {
      countsAt = 1;  // the counts on the keyword's line
    } else if (!file.NextWords(words)) {
      return 0;
    }
  }
  char* end = nullptr;
  const long long vertices = std::strtoll(words[countsAt].c_str(), &end, 10);
  for (long long v = 0; v < vertices && file.NextWords(words); ++v) {
    if (HasNonFiniteCoordinate(words, 0)) return file.Line();
  }
  return 0;
}

// ASCII PLY: the header declares the elements in order, each with its properties (scalars, or
// lists whose length comes first); the body holds their values as words, in that order.
int PlyVertexLine(const std::string& path) {
  struct Property {
    std::string name;
    bool list = false;
  };
  struct Element {
    std::string name;
    long long count = 0;
    std::vector<Property> properties;
  };
  Words file(path, 0);
  std::string text;
  if (!file.NextLine(text) || text.rfind("ply", 0) != 0) return 0;
  std::vector<Element> elements;
  bool ascii = false;
  while (file.NextLine(text)) {
    std::istringstream line(text);
    std::string word;
    line >> word;
    if (word == "format") {
      line >> word;
      ascii = word == "ascii";
    } else if (word == "element") {
      Element element;
      line >> element.name >> element.count;
      elements.push_back(element);
    } else if (word == "property" && !elements.empty()) {
      Property property;
      line >> word;
      property.list = word == "list";
      if (property.list) line >> word >> word;  // the length's and the items' types
      line >> property.name;
      elements.back().properties.push_back(property);
    } else if (word == "end_header") {
      break;
    }
  }
  if (!ascii) return 0;
  std::string word;
  for (const Element& element : elements) {
    const bool vertices = element.name == "vertex";
    for (long long i = 0; i < element.count; ++i) {
      for (const Property& property : element.properties) {
        if (!file.Next(word)) return 0;
        if (property.list) {
          char* end = nullptr;
          const long long length = std::strtoll(word.c_str(), &end, 10);
          for (long long k = 0; k < length; ++k) {
            if (!file.Next(word)) return 0;
          }
        } else if (vertices && (property.name == "x" || property.name == "y" || property.name == "z") &&
                   !IsFiniteNumber(word)) {
          return file.Line();
        }
      }
    }
    if (vertices) return 0;
  }
  return 0;
}

}  // namespace

int NonFiniteVertexLine(const std::string& path) {
  const std::string extension = Lower(std::filesystem::path(path).extension().string());
  if (extension == ".obj") return KeywordVertexLine(path, "v");
  if (extension == ".stl") {
    std::ifstream in(path);
    std::string first;
    in >> first;
    return first == "solid" ? KeywordVertexLine(path, "vertex") : 0;
  }
  if (extension == ".off") return OffVertexLine(path);
  if (extension == ".ply") return PlyVertexLine(path);
  return 0;
}

}  // namespace fracture::tool
