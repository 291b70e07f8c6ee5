// `townbuster --headless --screenshot` on a machine without a display: the PNG it writes shows
// the level as a player would see it at start.
#include <gtest/gtest.h>
#include <stb_image.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <algorithm>
#include <set>
#include <string>

namespace {

namespace fs = std::filesystem;

struct Pixel {
  int r, g, b;
};

class Picture {
 public:
  explicit Picture(const std::string& path) {
    pixels_ = stbi_load(path.c_str(), &width_, &height_, &channels_, 3);
  }
  ~Picture() { stbi_image_free(pixels_); }
  Picture(const Picture&) = delete;
  Picture& operator=(const Picture&) = delete;

  bool Loaded() const { return pixels_ != nullptr; }
  int width() const { return width_; }
  int height() const { return height_; }
  /// Row 0 is the top of the image.
  Pixel At(int x, int y) const {
    const stbi_uc* p = pixels_ + (static_cast<size_t>(y) * width_ + x) * 3;
    return {p[0], p[1], p[2]};
  }
  /// Share of the pixels of a rect (top-left x0, y0; exclusive x1, y1) that pass `test`.
  template <class Test>
  float Share(int x0, int y0, int x1, int y1, Test test) const {
    int passed = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) passed += test(At(x, y)) ? 1 : 0;
    return static_cast<float>(passed) / static_cast<float>((x1 - x0) * (y1 - y0));
  }

 private:
  int width_ = 0, height_ = 0, channels_ = 0;
  stbi_uc* pixels_ = nullptr;
};

bool SkyLike(Pixel p) { return p.b > p.r + 20 && p.b >= p.g && p.b > 150; }
bool GroundLike(Pixel p) { return p.g > p.r + 20 && p.g > p.b + 20; }
bool TextLike(Pixel p) { return p.r > 235 && p.g > 235 && p.b > 235; }
bool GoldLike(Pixel p) { return p.r > 150 && p.g > 90 && p.b < 90; }
bool RedLike(Pixel p) { return p.r > 170 && p.g < 110 && p.b < 110; }

class ScreenshotRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "townbuster-shot-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
  }
  void TearDown() override { fs::remove_all(root_); }

  // Runs the game without any display or sound device; returns its exit code, output in `log`.
  // The seed is fixed: a fresh one scatters the level's rocks anew, and 7 seeds of 300 put a rock
  // on the patch of ground the picture checks look at (2 of them enough to fail a check).
  int RunHeadless(const std::string& shot, std::string& log, const std::string& extra = "") {
    const std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY SDL_AUDIODRIVER=dummy '" TOWNBUSTER_BINARY
                                "' --headless --seed 1 --frames 120 --screenshot '" + shot + "' --data-dir '" +
                                (root_ / "data").string() + "' " + extra + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return -1;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe)) log += buffer;
    const int status = pclose(pipe);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  fs::path root_;
};

TEST_F(ScreenshotRunTest, ShotShowsSkyGroundAndTheHudText) {
  const std::string shot = (root_ / "shot.png").string();
  std::string log;
  ASSERT_EQ(RunHeadless(shot, log), 0) << log;
  const Picture picture(shot);
  ASSERT_TRUE(picture.Loaded()) << "no readable PNG at " << shot << "\n" << log;
  ASSERT_EQ(picture.width(), 540);
  ASSERT_EQ(picture.height(), 960);

  std::set<int> colours;
  for (int y = 0; y < 960; y += 7)
    for (int x = 0; x < 540; x += 7) {
      const Pixel p = picture.At(x, y);
      colours.insert((p.r << 16) | (p.g << 8) | p.b);
    }
  EXPECT_GT(colours.size(), 50u) << "the frame is (nearly) one flat colour";

  // Between the corner icons and the level label, the top of the view is sky.
  EXPECT_GT(picture.Share(100, 0, 440, 20, SkyLike), 0.9f);
  // Left of the shop button, under the launcher's side, the view is the ground; under it, the
  // banner's white strip (75 pixels at this size) has taken the bottom of the screen.
  EXPECT_GT(picture.Share(20, 795, 130, 880, GroundLike), 0.9f);
  EXPECT_GT(picture.Share(0, 890, 540, 960, TextLike), 0.9f) << "no banner strip";
  // "LEVEL1" in white, in the level label's rect (700 x 110 reference units hanging 190 below
  // the top, centred: at 540 x 960 it spans x 95..445, rows 95..150).
  const float text = picture.Share(95, 95, 445, 150, TextLike);
  EXPECT_GT(text, 0.03f) << "the level label shows no text";
  EXPECT_LT(text, 0.6f) << "the label's rect is a white block, not text";

  // The corner icons are pictures with the sky around them, not plain badges: the rockets
  // icon (90 x 90 units, 40 and 60 in from the top left: x 20..65, rows 30..75) and the cash
  // icon (240 in from the right: x 375..420).
  const float rocketSky = picture.Share(20, 30, 65, 75, SkyLike);
  EXPECT_GT(rocketSky, 0.3f) << "the rocket icon is a filled block";
  EXPECT_LT(rocketSky, 0.9f) << "no rocket icon";
  EXPECT_GT(picture.Share(20, 30, 65, 75, RedLike), 0.02f) << "the rocket's red nose and fins";
  EXPECT_GT(picture.Share(375, 30, 420, 75, SkyLike), 0.1f) << "the coin is round";
  EXPECT_GT(picture.Share(375, 30, 420, 75, GoldLike), 0.4f) << "no coin";
}

// --size sets the picture's size, and the phone layout fits whole in portrait and landscape
// windows: the level label at the top and the shop button at the bottom both show their text.
TEST_F(ScreenshotRunTest, ShotsHonourTheSizeAndKeepTheTopAndBottomOfTheHud) {
  const struct {
    int width, height;
  } sizes[] = {{540, 960}, {1280, 720}};
  for (const auto& size : sizes) {
    const std::string shot = (root_ / ("shot-" + std::to_string(size.width) + ".png")).string();
    std::string log;
    fs::remove_all(root_ / "data");
    ASSERT_EQ(RunHeadless(shot, log, "--size " + std::to_string(size.width) + "x" +
                                         std::to_string(size.height)), 0) << log;
    const Picture picture(shot);
    ASSERT_TRUE(picture.Loaded()) << log;
    ASSERT_EQ(picture.width(), size.width);
    ASSERT_EQ(picture.height(), size.height);
    // The whole 1080 x 1920 reference fits: pixels per canvas unit is the smaller ratio.
    const float scale = std::min(size.width / 1080.0f, size.height / 1920.0f);
    const int middle = size.width / 2;
    const auto px = [scale](float units) { return static_cast<int>(units * scale); };
    const float label = picture.Share(middle - px(300), px(195), middle + px(300), px(295), TextLike);
    EXPECT_GT(label, 0.03f) << size.width << ": no level label at the top";
    // The shop button: 520 x 150 units, 60 above the bottom edge; "SKINS" right of its icon.
    const float skins = picture.Share(middle - px(60), size.height - px(200), middle + px(240), size.height - px(70), TextLike);
    EXPECT_GT(skins, 0.03f) << size.width << ": no shop button at the bottom";
  }
}

TEST_F(ScreenshotRunTest, SequenceWritesOnePicturePerListedFrame) {
  const std::string shot = (root_ / "seq.png").string();
  std::string log;
  ASSERT_EQ(RunHeadless(shot, log, "--screenshot-at 20,100"), 0) << log;
  EXPECT_FALSE(fs::exists(shot)) << "the sequence replaces the last-frame picture";
  const Picture boot((root_ / "seq-20.png").string());
  const Picture level((root_ / "seq-100.png").string());
  ASSERT_TRUE(boot.Loaded()) << log;
  ASSERT_TRUE(level.Loaded()) << log;
  // Frame 20 is still the boot scene, an empty horizon; frame 100 shows the level with its label.
  EXPECT_LT(boot.Share(95, 95, 445, 150, TextLike), 0.005f);
  EXPECT_GT(level.Share(95, 95, 445, 150, TextLike), 0.03f);
}

}  // namespace
