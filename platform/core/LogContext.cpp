// The GameObject-context overloads of Log, kept apart from Log.cpp so that logging itself needs
// nothing of the object model.
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

namespace platform::Log {

namespace {
std::string_view NameOf(const GameObject* object) {
  return object ? std::string_view(object->name()) : std::string_view("(none)");
}
}  // namespace

void Message(std::string_view text, const GameObject* context) { Message(text, NameOf(context)); }
void Warning(std::string_view text, const GameObject* context) { Warning(text, NameOf(context)); }
void Error(std::string_view text, const GameObject* context) { Error(text, NameOf(context)); }

}  // namespace platform::Log
