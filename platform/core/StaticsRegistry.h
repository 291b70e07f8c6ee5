#pragma once
// Every class with static fields provides `static void ResetStatics()` that restores their
// program-start values and registers it here, so a test can start from a fresh program with one
// call. Register in the class's header, right after the class:
//
//   inline const bool kGameManagerStatics =
//       platform::RegisterStatics("GameManager", &GameManager::ResetStatics);
//
// Random::ResetStatics and Time::ResetStatics are registered by the engine itself.

#include <string_view>

namespace platform {

using ResetStaticsFunction = void (*)();

/// Adds `reset` to the registry (a second registration of the same function is ignored).
/// Returns true so it can initialise an inline constant.
bool RegisterStatics(std::string_view className, ResetStaticsFunction reset);
/// Calls every registered ResetStatics, in registration order.
void ResetAllStatics();
/// Number of registered classes.
int RegisteredStaticsCount();
/// Whether a class of this name has registered.
bool IsStaticsRegistered(std::string_view className);

}  // namespace platform
