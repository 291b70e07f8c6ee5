#pragma once
// What the ad mediation service draws: the banner strip, the full-screen ad and the mediation
// debugger, built from the engine's UI on one canvas of its own that sits above every canvas of
// the game and ignores the safe area (it is what takes the strips). The canvas lives on a
// persistent object, so ads stay on screen across scene loads. Only AdMediation calls these.

#include <string>
#include <vector>

#include "platform/math/Math.h"
#include "platform/sdk/AdMediation.h"

namespace platform::ad_screens {

/// Canvas order of the ad screens: above anything the game draws.
inline constexpr int kAdCanvasOrder = 30000;
/// Height of the banner strip in canvas units of the 1080 x 1920 reference.
inline constexpr float kBannerStripUnits = 150.0f;
/// Generated pictures to choose from, registered as sprites "AdCreative0" and on.
inline constexpr int kCreativeCount = 6;

struct BannerView {
  bool shown = false;
  BannerPosition position = BannerPosition::BottomCenter;
  Vector4 background{0.0f, 0.0f, 0.0f, 0.0f};
  bool hasAd = false;   ///< a loaded ad fills the strip; otherwise only the colour shows
  int creative = 0;
  std::string networkName;
};

/// Shows, updates or hides the banner strip and sets SafeArea to match.
void UpdateBanner(const BannerView& view);
/// Window pixels of the strip while it is shown at the top or bottom; 0 otherwise.
float BannerStripPixels();

/// Puts `ad` on screen (replacing what was there).
void ShowFullscreen(const ShownAd& ad, const std::string& networkName);
/// Brings the countdown and controls up to date; cheap when nothing visible changed.
void UpdateFullscreen(const ShownAd& ad);
void HideFullscreen();

void ShowDebugger(const std::vector<std::string>& lines);
void HideDebugger();

/// The name of generated picture `index` (registered on first use).
std::string CreativeSprite(int index);

/// Drops every reference to the screens (their objects go with the engine's reset).
void Reset();

}  // namespace platform::ad_screens
