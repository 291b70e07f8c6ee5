#pragma once
// A linked GL program from one vertex and one fragment source. Compile and link errors come back
// as text naming the shader, so a broken shader fails loudly at start instead of drawing nothing.

#include <string>
#include <string_view>

#include "platform/math/Math.h"

namespace platform {

class Shader {
 public:
  Shader() = default;
  ~Shader();
  Shader(Shader&& other) noexcept;
  Shader& operator=(Shader&& other) noexcept;
  Shader(const Shader&) = delete;
  Shader& operator=(const Shader&) = delete;

  /// Compiles and links; on failure returns false and writes the compiler's log to `error`.
  bool Build(std::string_view name, const char* vertexSource, const char* fragmentSource,
             std::string& error);
  bool IsValid() const { return program_ != 0; }
  void Use() const;
  /// Location of a uniform, -1 when the program has none of that name (GL ignores -1 writes).
  int Location(const char* uniform) const;

  static void Set(int location, float value);
  static void Set(int location, int value);
  static void Set(int location, const Vector2& value);
  static void Set(int location, const Vector3& value);
  static void Set(int location, const Vector4& value);
  static void Set(int location, const Matrix4x4& value);

 private:
  unsigned program_ = 0;
};

}  // namespace platform
