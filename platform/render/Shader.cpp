/*
 * Turns a pair of GLSL sources into one linked GL program and sets its uniforms. Build compiles
 * each stage through CompileStage, links the two, and stores the new program only when every step
 * has succeeded. The object owns its program: moving hands it over and the destructor deletes it,
 * which needs a current GL context. Set writes to whichever program is in use, so call Use first.
 */
#include "platform/render/Shader.h"

#include <epoxy/gl.h>

#include <glm/gtc/type_ptr.hpp>
#include <utility>

namespace platform {

namespace {

std::string ShaderLog(GLuint shader) {
  GLint length = 0;
  glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
  std::string log(static_cast<size_t>(length > 0 ? length : 0), '\0');
  if (length > 0) glGetShaderInfoLog(shader, length, nullptr, log.data());
  return log;
}

std::string ProgramLog(GLuint program) {
  GLint length = 0;
  glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
  std::string log(static_cast<size_t>(length > 0 ? length : 0), '\0');
  if (length > 0) glGetProgramInfoLog(program, length, nullptr, log.data());
  return log;
}

// Returns the compiled shader, which the caller must delete, or 0 after writing the stage and GL's
// log to `error`.
GLuint CompileStage(GLenum stage, const char* source, std::string_view name, std::string& error) {
  GLuint shader = glCreateShader(stage);
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  GLint ok = GL_FALSE;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (ok != GL_TRUE) {
    error = "shader \"" + std::string(name) + "\": " +
            (stage == GL_VERTEX_SHADER ? "vertex" : "fragment") +
            " stage does not compile: " + ShaderLog(shader);
    glDeleteShader(shader);
    return 0;
  }
  return shader;
}

}  // namespace

Shader::~Shader() {
  if (program_ != 0) glDeleteProgram(program_);
}

Shader::Shader(Shader&& other) noexcept : program_(std::exchange(other.program_, 0)) {}

Shader& Shader::operator=(Shader&& other) noexcept {
  if (this != &other) {
    if (program_ != 0) glDeleteProgram(program_);
    program_ = std::exchange(other.program_, 0);
  }
  return *this;
}

bool Shader::Build(std::string_view name, const char* vertexSource, const char* fragmentSource,
                   std::string& error) {
  GLuint vertex = CompileStage(GL_VERTEX_SHADER, vertexSource, name, error);
  if (vertex == 0) return false;
  GLuint fragment = CompileStage(GL_FRAGMENT_SHADER, fragmentSource, name, error);
  // The vertex stage has already compiled here, so it must be released before giving up.
  if (fragment == 0) {
    glDeleteShader(vertex);
    return false;
  }
  GLuint program = glCreateProgram();
  glAttachShader(program, vertex);
  glAttachShader(program, fragment);
  glLinkProgram(program);
  // A shader attached to a program is only marked for deletion; GL frees it when that program
  // goes, so neither path below has shaders left to release.
  glDeleteShader(vertex);
  glDeleteShader(fragment);
  GLint ok = GL_FALSE;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (ok != GL_TRUE) {
    error = "shader \"" + std::string(name) + "\" does not link: " + ProgramLog(program);
    glDeleteProgram(program);
    return false;
  }
  // Replaced only now, so a failed rebuild leaves the earlier program usable.
  if (program_ != 0) glDeleteProgram(program_);
  program_ = program;
  return true;
}

void Shader::Use() const { glUseProgram(program_); }

int Shader::Location(const char* uniform) const { return glGetUniformLocation(program_, uniform); }

void Shader::Set(int location, float value) { glUniform1f(location, value); }
void Shader::Set(int location, int value) { glUniform1i(location, value); }
void Shader::Set(int location, const Vector2& value) { glUniform2fv(location, 1, glm::value_ptr(value)); }
void Shader::Set(int location, const Vector3& value) { glUniform3fv(location, 1, glm::value_ptr(value)); }
void Shader::Set(int location, const Vector4& value) { glUniform4fv(location, 1, glm::value_ptr(value)); }
// GL_FALSE means no transpose: glm stores matrices by column, as GL expects.
void Shader::Set(int location, const Matrix4x4& value) {
  glUniformMatrix4fv(location, 1, GL_FALSE, glm::value_ptr(value));
}

}  // namespace platform
