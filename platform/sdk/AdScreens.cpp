/*
 * Builds and updates the ad service's on-screen side: the banner strip, the full-screen ad and the
 * debugger panel, all under one canvas that survives scene loads. Each part is built the first
 * time it is shown, then switched on and off and reused, with its handles and last displayed
 * values kept in one shared Screens. State comes in through BannerView, ShownAd and text lines,
 * while taps go back out through the buttons to AdMediation, so no ad logic is decided here.
 * ShowFullscreen must come before UpdateFullscreen, which does nothing until the ad has been
 * built. UpdateBanner also sets the SafeArea insets.
 */
#include "platform/sdk/AdScreens.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>

#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/render/Texture.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/SafeArea.h"
#include "platform/ui/SpriteRegistry.h"
#include "platform/ui/TextLabel.h"

namespace platform::ad_screens {

namespace {

// Fully opaque, so the game does not show through around the picture.
const Vector4 kBackdrop{0.03f, 0.03f, 0.05f, 1.0f};
const Vector4 kBadge{0.98f, 0.8f, 0.1f, 1.0f};
const Vector4 kDark{0.0f, 0.0f, 0.0f, 0.75f};
const Vector4 kInk{0.08f, 0.08f, 0.1f, 1.0f};
const Vector4 kPanel{0.07f, 0.09f, 0.13f, 0.96f};
const Vector4 kControl{0.95f, 0.95f, 0.97f, 1.0f};

constexpr int kCreativeWidth = 180;  // the shape of the full-screen picture rect
constexpr int kCreativeHeight = 256;

// Handles to the built objects plus the values last written to them. The handles under one root
// belong together: Root() replaces the whole struct when the root is gone, so no child handle or
// cached value outlives its canvas.
struct Screens {
  Ref<GameObject> root;
  Ref<Canvas> canvas;
  // Banner strip.
  Ref<GameObject> banner;
  Ref<RectTransform> bannerRect;
  Ref<Image> bannerBackground;
  Ref<GameObject> bannerCreative;
  Ref<Image> bannerPicture;
  Ref<TextLabel> bannerText;
  // Creative indices start at 0, so -1 matches none and the first ad always gets written.
  int bannerCreativeShown = -1;
  // Full-screen ad.
  Ref<GameObject> fullscreen;
  Ref<Image> picture;
  Ref<TextLabel> network;
  Ref<GameObject> countdown;
  Ref<TextLabel> countdownText;
  Ref<GameObject> close;
  Ref<GameObject> skip;
  Ref<TextLabel> rewardNote;
  int secondsShown = -1;
  bool finishedShown = false;
  // Debugger.
  Ref<GameObject> debugger;
  Ref<TextLabel> debuggerText;
};

Screens& Get() {
  static Screens screens;
  return screens;
}

// Converts hue, saturation and value to RGB. Hue is in turns and wraps, so callers may add offsets
// freely: 1.25 becomes 0.25, which times 6 is 1.5, giving sector 1 with f = 0.5 and the result {q,
// v, p}. The % 6 covers a wrapped hue that rounds up to exactly 1, which then lands in sector 0 as
// red.
Vector3 Hsv(float h, float s, float v) {
  h = h - std::floor(h);
  const float i = std::floor(h * 6.0f);
  const float f = h * 6.0f - i;
  const float p = v * (1.0f - s), q = v * (1.0f - s * f), t = v * (1.0f - s * (1.0f - f));
  switch (static_cast<int>(i) % 6) {
    case 0: return {v, t, p};
    case 1: return {q, v, p};
    case 2: return {p, v, t};
    case 3: return {p, q, v};
    case 4: return {t, p, v};
    default: return {v, p, q};
  }
}

// A small landscape poster: a sky in the creative's own hues, a sun, and three ranges of hills,
// the nearer ones darker. Different indices give different hues and hill lines.
std::shared_ptr<Texture> MakeCreative(int index) {
  const float hue = 0.13f + 0.161f * static_cast<float>(index);
  const Vector3 skyTop = Hsv(hue + 0.55f, 0.55f, 0.95f);
  const Vector3 skyLow = Hsv(hue + 0.05f, 0.45f, 1.0f);
  const Vector3 sun = Hsv(hue + 0.02f, 0.35f, 1.0f);
  // Keeps the sun between 0.3 and 0.7 of the width, clear of the edges. Index 0 gives 0.3 + 0.4 *
  // 0.37 = 0.448.
  const float sunX = 0.3f + 0.4f * std::fmod(0.37f * static_cast<float>(index + 1), 1.0f);
  std::vector<std::uint8_t> rgba(static_cast<std::size_t>(kCreativeWidth) * kCreativeHeight * 4);
  for (int y = 0; y < kCreativeHeight; ++y) {
    for (int x = 0; x < kCreativeWidth; ++x) {
      const float u = static_cast<float>(x) / kCreativeWidth;
      const float v = static_cast<float>(y) / kCreativeHeight;  // 0 at the top
      Vector3 c = glm::mix(skyTop, skyLow, v);
      // Distances are measured in pixels, not in u and v, because the picture is taller than wide
      // and the sun would otherwise come out as an ellipse. Its radius is 0.14 * 180 = 25.2
      // pixels, followed by a 6 pixel blend into the sky.
      const float dx = (u - sunX) * kCreativeWidth, dy = (v - 0.3f) * kCreativeHeight;
      const float sunEdge = std::sqrt(dx * dx + dy * dy) - 0.14f * kCreativeWidth;
      if (sunEdge < 0.0f) c = sun;
      else if (sunEdge < 6.0f) c = glm::mix(sun, c, sunEdge / 6.0f);
      // The ranges are painted far to near, each overwriting what lies below its line, so the
      // order matters. Their lines swing around 0.5, 0.62 and 0.74 of the height by 0.06, 0.05 and
      // 0.04, while brightness falls from 0.75 to 0.55 to 0.35.
      for (int k = 0; k < 3; ++k) {
        const float kf = static_cast<float>(k);
        const float line = 0.5f + 0.12f * kf +
                           (0.06f - 0.01f * kf) * std::sin(6.2831853f * u * (1.0f + kf + 0.3f * index) + index + kf * 2.1f);
        if (v > line) c = Hsv(hue + 0.3f + 0.05f * kf, 0.55f, 0.75f - 0.2f * kf);
      }
      std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * kCreativeWidth + x) * 4];
      // Clamped first, since converting a float outside the byte's range is undefined.
      p[0] = static_cast<std::uint8_t>(std::clamp(c.r, 0.0f, 1.0f) * 255.0f);
      p[1] = static_cast<std::uint8_t>(std::clamp(c.g, 0.0f, 1.0f) * 255.0f);
      p[2] = static_cast<std::uint8_t>(std::clamp(c.b, 0.0f, 1.0f) * 255.0f);
      p[3] = 255;
    }
  }
  return std::make_shared<Texture>(kCreativeWidth, kCreativeHeight, std::move(rgba));
}

// Asked of the registry itself, since the registry is reset with the other statics.
void RegisterCreatives() {
  // The creatives are registered together, so finding the first one stands for the whole set.
  if (SpriteRegistry::Find(CreativeSprite(0)) != nullptr) return;
  for (int i = 0; i < kCreativeCount; ++i) SpriteRegistry::Register(CreativeSprite(i), MakeCreative(i));
}

// Adds the rect and sets its layout. Where the two anchors coincide, `size` is the size itself;
// where they differ it is added to the span between them, so {0, 0} fills the span and negative
// values inset it.
RectTransform* Place(GameObject* object, const Vector2& anchorMin, const Vector2& anchorMax, const Vector2& pivot,
                     const Vector2& position, const Vector2& size) {
  auto* rect = object->AddComponent<RectTransform>();
  rect->anchorMin = anchorMin;
  rect->anchorMax = anchorMax;
  rect->pivot = pivot;
  rect->anchoredPosition = position;
  rect->sizeDelta = size;
  return rect;
}

GameObject* Node(GameObject* parent, std::string_view name) { return GameObject::Create(name, parent->transform()); }

Image* AddImage(GameObject* object, const Vector4& color, float cornerRadius = 0.0f) {
  Image* image = object->AddComponent<Image>();
  image->color = color;
  image->cornerRadius = cornerRadius;
  return image;
}

// The label gets a child object of its own, stretched over `parent`, so its text is laid out
// within the parent's rect and the parent can carry a background image.
TextLabel* AddLabel(GameObject* parent, std::string_view text, float size, const Vector4& color,
                    TextAlignment alignment = TextAlignment::MiddleCenter) {
  GameObject* object = Node(parent, "Text");
  Place(object, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
  TextLabel* label = object->AddComponent<TextLabel>();
  label->text = std::string(text);
  label->fontSize = size;
  label->color = color;
  label->alignment = alignment;
  label->outline = false;
  return label;
}

// A control of the ad screens: a rounded plate with a caption that calls `action` when clicked.
GameObject* Control(GameObject* parent, std::string_view name, std::string_view caption, void (*action)()) {
  // No rect is set here; each caller follows up with Place on the returned object.
  GameObject* object = Node(parent, name);
  AddImage(object, kControl, 24.0f);
  object->AddComponent<Button>()->onClick = action;
  AddLabel(object, caption, 48.0f, kInk);
  return object;
}

// Returns the shared canvas object, creating it if there is none. Creation clears Screens in
// place, so the builders call this before storing any handle; one stored earlier would be wiped.
// References from Get() stay valid.
GameObject* Root() {
  Screens& s = Get();
  if (s.root) return s.root.Get();
  s = Screens{};
  GameObject* root = GameObject::Create("AdMediationScreens");
  Canvas* canvas = root->AddComponent<Canvas>();
  canvas->sortingOrder = kAdCanvasOrder;
  // The banner's own strip feeds SafeArea, so a canvas that followed it would be pushed away from
  // the edge by the banner it carries.
  canvas->fitSafeArea = false;
  DontDestroyOnLoad(root);
  s.root = root;
  s.canvas = canvas;
  return root;
}

// Builds the strip with placeholder content. Position, background colour, picture and text are
// filled in by UpdateBanner, which calls this.
void BuildBanner() {
  Screens& s = Get();
  GameObject* banner = Node(Root(), "Banner");
  s.banner = banner;
  s.bannerRect = Place(banner, {0, 0}, {1, 0}, {0.5f, 0.0f}, {0, 0}, {0, kBannerStripUnits});
  s.bannerBackground = AddImage(banner, Vector4(0.0f));
  banner->AddComponent<Button>()->onClick = &AdMediation::ClickBanner;
  // The ad itself has the usual 6.4 : 1 banner shape, centred in the strip.
  GameObject* creative = Node(banner, "Creative");
  s.bannerCreative = creative;
  Place(creative, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {kBannerStripUnits * 6.4f, kBannerStripUnits - 12.0f});
  AddImage(creative, Vector4(0.16f, 0.2f, 0.3f, 1.0f), 12.0f);
  GameObject* picture = Node(creative, "Picture");
  Place(picture, {0, 0}, {0, 1}, {0, 0.5f}, {6, 0}, {kBannerStripUnits * 0.8f, -12.0f});
  s.bannerPicture = AddImage(picture, Vector4(1.0f));
  GameObject* badge = Node(creative, "AdBadge");
  Place(badge, {1, 1}, {1, 1}, {1, 1}, {-10, -10}, {80, 50});
  AddImage(badge, kBadge, 8.0f);
  AddLabel(badge, "AD", 36.0f, kInk);
  GameObject* text = Node(creative, "Line");
  // The text starts 30 units right of the picture's width and stops 100 units short of the
  // creative's right edge. The badge takes up the span from 90 to 10 units before that edge, so a
  // 10 unit gap remains.
  Place(text, {0, 0}, {1, 1}, {0, 0.5f}, {kBannerStripUnits * 0.8f + 30.0f, 0}, {-(kBannerStripUnits * 0.8f + 130.0f), 0});
  s.bannerText = AddLabel(text, "", 44.0f, Vector4(1.0f), TextAlignment::MiddleLeft);
}

void BuildFullscreen() {
  Screens& s = Get();
  GameObject* ad = Node(Root(), "FullscreenAd");
  s.fullscreen = ad;
  Place(ad, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
  AddImage(ad, kBackdrop);  // catches every touch: the game underneath gets none

  GameObject* picture = Node(ad, "Picture");
  // The picture spans 14% to 88% of the height. The network line sits just above the upper bound
  // and the reward note hangs just below the lower one, so these fractions must change together.
  Place(picture, {0.04f, 0.14f}, {0.96f, 0.88f}, {0.5f, 0.5f}, {0, 0}, {0, 0});
  s.picture = AddImage(picture, Vector4(1.0f), 24.0f);
  picture->AddComponent<Button>()->onClick = &AdMediation::ClickAd;

  GameObject* network = Node(ad, "Network");
  Place(network, {0, 0.88f}, {1, 0.88f}, {0.5f, 0.0f}, {0, 10}, {-80, 70});
  s.network = AddLabel(network, "", 40.0f, Vector4(0.8f, 0.82f, 0.88f, 1.0f));

  GameObject* badge = Node(ad, "AdBadge");
  Place(badge, {0, 1}, {0, 1}, {0, 1}, {40, -40}, {140, 84});
  AddImage(badge, kBadge, 12.0f);
  AddLabel(badge, "AD", 60.0f, kInk);

  GameObject* countdown = Node(ad, "Countdown");
  s.countdown = countdown;
  // Shares its rect with the close control below, as only one of the two is active at a time. A
  // corner radius of 60 on a 120 unit square makes it a circle.
  Place(countdown, {1, 1}, {1, 1}, {1, 1}, {-40, -40}, {120, 120});
  AddImage(countdown, kDark, 60.0f);
  s.countdownText = AddLabel(countdown, "", 64.0f, Vector4(1.0f));

  // The lambda drops CloseAd's bool, because Control takes a plain function that returns nothing.
  GameObject* close = Control(ad, "Close", "X", [] { AdMediation::CloseAd(); });
  s.close = close;
  Place(close, {1, 1}, {1, 1}, {1, 1}, {-40, -40}, {120, 120});
  close->SetActive(false);

  GameObject* skip = Control(ad, "Skip", "SKIP (NO REWARD)", [] { AdMediation::SkipAd(); });
  s.skip = skip;
  Place(skip, {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 60}, {560, 110});

  GameObject* note = Node(ad, "RewardNote");
  Place(note, {0, 0.14f}, {1, 0.14f}, {0.5f, 1.0f}, {0, -10}, {-80, 70});
  s.rewardNote = AddLabel(note, "", 44.0f, Vector4(1.0f));
}

// Builds the panel with an empty body; ShowDebugger supplies the text. The body is 340 units
// shorter than the panel to leave room for the title and the close control.
void BuildDebugger() {
  Screens& s = Get();
  GameObject* panel = Node(Root(), "MediationDebugger");
  s.debugger = panel;
  Place(panel, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-80, -240});
  AddImage(panel, kPanel, 24.0f);
  GameObject* title = Node(panel, "Title");
  Place(title, {0, 1}, {1, 1}, {0.5f, 1}, {0, -30}, {-60, 90});
  AddLabel(title, "MEDIATION DEBUGGER", 64.0f, kBadge);
  GameObject* body = Node(panel, "Units");
  Place(body, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, -20}, {-80, -340});
  s.debuggerText = AddLabel(body, "", 34.0f, Vector4(1.0f), TextAlignment::UpperLeft);
  GameObject* close = Control(panel, "Close", "CLOSE", &AdMediation::HideMediationDebugger);
  Place(close, {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 40}, {360, 110});
}

// True for the top and bottom rows, whose strip lies along a screen edge and can be kept clear by
// an inset. `atTop` is written only when the result is true.
bool IsStripPosition(BannerPosition position, bool& atTop) {
  switch (position) {
    case BannerPosition::TopLeft:
    case BannerPosition::TopCenter:
    case BannerPosition::TopRight: atTop = true; return true;
    case BannerPosition::BottomLeft:
    case BannerPosition::BottomCenter:
    case BannerPosition::BottomRight: atTop = false; return true;
    default: return false;
  }
}

}  // namespace

// The name under which a creative is registered and by which the images refer to it, so both sides
// must get it from here.
std::string CreativeSprite(int index) { return "AdCreative" + std::to_string(index); }

// Brings the strip in line with `view` and can be called repeatedly: activation and ad content are
// touched only when they differ. A hidden banner gives back both insets and builds nothing.
void UpdateBanner(const BannerView& view) {
  Screens& s = Get();
  if (!view.shown) {
    if (s.banner && s.banner->activeSelf()) s.banner->SetActive(false);
    SafeArea::bottomPixels = 0.0f;
    SafeArea::topPixels = 0.0f;
    return;
  }
  if (!s.root || !s.banner) {
    RegisterCreatives();
    BuildBanner();
  }
  if (!s.banner->activeSelf()) s.banner->SetActive(true);
  // Left, centre and right place the ad in the strip; top, centre and bottom place the strip.
  const int column = static_cast<int>(view.position) % 3;
  // Relies on BannerPosition listing its values row by row, three to a row. BottomLeft is 6,
  // giving column 0 and row 2, so y = 0; CenterRight is 5, giving column 2 and row 1, so y = 0.5.
  const int row = static_cast<int>(view.position) / 3;
  const float y = row == 0 ? 1.0f : row == 1 ? 0.5f : 0.0f;
  RectTransform* rect = s.bannerRect.Get();
  rect->anchorMin = {0.0f, y};
  rect->anchorMax = {1.0f, y};
  // A pivot equal to the anchor keeps the strip inside the screen: at the top, y = 1 puts its
  // upper edge on the screen's upper edge.
  rect->pivot = {0.5f, y};
  if (RectTransform* creative = s.bannerCreative->GetComponent<RectTransform>()) {
    const float x = column * 0.5f;
    creative->anchorMin = creative->anchorMax = creative->pivot = {x, 0.5f};
  }
  s.bannerBackground->color = view.background;
  if (s.bannerCreative->activeSelf() != view.hasAd) s.bannerCreative->SetActive(view.hasAd);
  if (view.hasAd && s.bannerCreativeShown != view.creative) {
    s.bannerCreativeShown = view.creative;
    s.bannerPicture->sprite = CreativeSprite(view.creative);
    s.bannerText->text = "Sample ad by " + view.networkName;
  }
  bool atTop = false;
  const bool strip = IsStripPosition(view.position, atTop);
  // Must come after the banner has been activated above, since BannerStripPixels returns 0 for an
  // inactive one. A banner in the middle row reserves nothing.
  const float pixels = strip ? BannerStripPixels() : 0.0f;
  SafeArea::bottomPixels = strip && !atTop ? pixels : 0.0f;
  SafeArea::topPixels = strip && atTop ? pixels : 0.0f;
}

// Converts the strip's height from canvas units to pixels by the canvas scale. It measures a
// middle-row banner as well; leaving that out of the insets is up to UpdateBanner.
float BannerStripPixels() {
  const Screens& s = Get();
  if (!s.banner || !s.banner->activeInHierarchy() || !s.canvas) return 0.0f;
  return kBannerStripUnits * s.canvas->scaleFactor();
}

// Starts a new ad on the reused objects, so everything the previous one may have changed is set
// again: the note's text, the countdown, the close and skip controls and the cached values.
void ShowFullscreen(const ShownAd& ad, const std::string& networkName) {
  Screens& s = Get();
  RegisterCreatives();
  if (!s.root || !s.fullscreen) BuildFullscreen();
  s.fullscreen->SetActive(true);
  // Drawn after the banner, so the ad covers the strip too.
  s.fullscreen->transform()->SetAsLastSibling();
  // Raised after the ad, so an open debugger stays on top of it.
  if (s.debugger) s.debugger->transform()->SetAsLastSibling();
  s.picture->sprite = CreativeSprite(ad.creative);
  s.network->text = "Sample ad by " + networkName;
  const bool rewarded = ad.format == AdFormat::Rewarded;
  s.skip->SetActive(rewarded);
  s.rewardNote->gameObject()->SetActive(rewarded);
  s.rewardNote->text = "Watch to the end for your reward";
  // Forces the countdown text to be written even if this ad starts at the same number the last one
  // ended on.
  s.secondsShown = -1;
  s.finishedShown = false;
  s.close->SetActive(false);
  s.countdown->SetActive(true);
  UpdateFullscreen(ad);
}

// Rewrites the countdown only when the whole second changes, and makes the switch to the finished
// look once per ad, guarded by finishedShown.
void UpdateFullscreen(const ShownAd& ad) {
  Screens& s = Get();
  if (!s.fullscreen) return;
  const int seconds = ad.SecondsLeft();
  if (seconds != s.secondsShown) {
    s.secondsShown = seconds;
    s.countdownText->text = std::to_string(seconds);
  }
  if (ad.finished && !s.finishedShown) {
    s.finishedShown = true;
    s.countdown->SetActive(false);
    s.close->SetActive(true);
    s.skip->SetActive(false);
    // Set for interstitials too, but not seen there, because ShowFullscreen has switched the label
    // off.
    s.rewardNote->text = "Reward earned";
  }
}

void HideFullscreen() {
  Screens& s = Get();
  if (s.fullscreen) s.fullscreen->SetActive(false);
}

// Replaces the whole text on each call, so it serves both to open the panel and to refresh it.
// Lines are joined with breaks between them: "a" and "b" become "a\nb", and an empty list clears
// the body.
void ShowDebugger(const std::vector<std::string>& lines) {
  Screens& s = Get();
  if (!s.root || !s.debugger) BuildDebugger();
  s.debugger->SetActive(true);
  s.debugger->transform()->SetAsLastSibling();
  std::string text;
  for (const std::string& line : lines) text += (text.empty() ? "" : "\n") + line;
  s.debuggerText->text = std::move(text);
}

void HideDebugger() {
  Screens& s = Get();
  if (s.debugger) s.debugger->SetActive(false);
}

// Empties the handles and cached values together, so the next banner, ad or debugger shown is
// built anew under a new root.
void Reset() { Get() = Screens{}; }

}  // namespace platform::ad_screens
