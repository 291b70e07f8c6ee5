/*
 * Maps each event kind to a string literal, which callers never free.
 */
#include "flow/LevelEvents.h"

namespace game {

const char* LevelEvents::Name(LevelEventKind kind) {
  switch (kind) {
    case LevelEventKind::LevelStart:
      return "level start";
    case LevelEventKind::Start:
      return "start";
    case LevelEventKind::Win:
      return "win";
    case LevelEventKind::Loss:
      return "loss";
    case LevelEventKind::SceneReload:
      return "scene reload";
  }
  // Only a value cast from outside the enumerators gets here.
  return "unknown";
}

}  // namespace game
