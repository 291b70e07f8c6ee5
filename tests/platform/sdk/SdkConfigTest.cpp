/*
 * Checks how the SDK configuration is located, read and validated, and what its error messages
 * say. Most cases go through ParseSdkConfig, which takes the JSON text and a file name for its
 * messages; LoadSdkConfig does the same job from a path. The result holds either a filled
 * configuration or an error that starts with the file name, and a rejected key value must not
 * appear in that error.
 */
#include "platform/sdk/SdkConfig.h"

#include <filesystem>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace platform {
namespace {

// The smallest document that passes, used as the base for the broken ones. The attribution key has
// 26 + 6 = 32 characters, the ad SDK key 40 + 40 + 6 = 86, and each ad unit id is 16 lowercase hex
// digits.
nlohmann::json ValidConfig() {
  return {{"attributionKey", "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345"},
          {"adSdkKey", std::string(40, 'a') + std::string(40, 'Z') + "_09_9_"},
          {"bannerAdUnitId", "0123456789abcdef"},
          {"interstitialAdUnitId", "fedcba9876543210"},
          {"rewardedAdUnitId", "00000000000000e1"}};
}

TEST(SdkConfigTest, TheShippedConfigurationIsFoundAndValid) {
  const std::string path = FindSdkConfigPath();
  ASSERT_TRUE(std::filesystem::is_regular_file(path)) << path;
  const SdkConfigResult result = LoadSdkConfig(path);
  ASSERT_TRUE(result.Ok()) << result.error;
  // Compares lengths only, so the shipped keys need not be repeated here.
  EXPECT_EQ(result.config.attributionKey.size(), SdkConfig::kAttributionKeyLength);
  EXPECT_EQ(result.config.adSdkKey.size(), SdkConfig::kAdSdkKeyLength);
  // A path given by the caller comes back unchanged, even though no such file has been set up.
  EXPECT_EQ(FindSdkConfigPath("/elsewhere/sdk.json"), "/elsewhere/sdk.json");
}

TEST(SdkConfigTest, AValidDocumentFillsEveryField) {
  const nlohmann::json json = ValidConfig();
  const SdkConfigResult result = ParseSdkConfig(json.dump(), "sdk.json");
  ASSERT_TRUE(result.Ok()) << result.error;
  EXPECT_EQ(result.config.attributionKey, json["attributionKey"]);
  EXPECT_EQ(result.config.adSdkKey, json["adSdkKey"]);
  EXPECT_EQ(result.config.bannerAdUnitId, json["bannerAdUnitId"]);
  EXPECT_EQ(result.config.interstitialAdUnitId, json["interstitialAdUnitId"]);
  EXPECT_EQ(result.config.rewardedAdUnitId, json["rewardedAdUnitId"]);
}

TEST(SdkConfigTest, AFieldOfTheWrongFormIsNamedWithItsFile) {
  struct Case {
    const char* field;
    nlohmann::json value;  ///< null: the field is removed
    const char* says;
  };
  // Positions in the messages count from 1: the space after the 16 letters A to P is character 17.
  // Values of the wrong length use permitted characters, so the length is their single fault.
  const Case cases[] = {
      {"attributionKey", nullptr, "is missing"},
      {"attributionKey", 12345, "must be a string"},
      {"attributionKey", "ABCDEFGHIJKLMNOPQRSTUVWXYZ01234", "it has 31"},
      {"attributionKey", "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456", "it has 33"},
      {"attributionKey", "ABCDEFGHIJKLMNOPQRSTUVWXYZ01234a", "character 32 is not"},
      {"attributionKey", "ABCDEFGHIJKLMNOP RSTUVWXYZ012345", "character 17 is not"},
      {"adSdkKey", std::string(85, 'k'), "it has 85"},
      {"adSdkKey", std::string(85, 'k') + "-", "character 86 is not"},
      {"bannerAdUnitId", "0123456789ABCDEF", "character 11 is not"},
      {"interstitialAdUnitId", "0123456789abcdeg", "character 16 is not"},
      {"rewardedAdUnitId", "0123456789abcde", "it has 15"},
      {"rewardedAdUnitId", nullptr, "is missing"},
  };
  for (const Case& c : cases) {
    // Starts from a fresh valid document each time, so the field under test is the only one that
    // can be refused.
    nlohmann::json json = ValidConfig();
    const std::string original = json[c.field];
    if (c.value.is_null()) {
      json.erase(c.field);
    } else {
      json[c.field] = c.value;
    }
    const SdkConfigResult result = ParseSdkConfig(json.dump(), "config/sdk.json");
    ASSERT_FALSE(result.Ok()) << c.field << " " << c.value;
    // Searching backwards from position 0 can match only at the start, so the message must begin
    // with the file and field.
    EXPECT_EQ(result.error.rfind("config/sdk.json: field \"" + std::string(c.field) + "\"", 0), 0u) << result.error;
    EXPECT_NE(result.error.find(c.says), std::string::npos) << result.error;
    // The number 12345 is left out of this check, which covers string values.
    if (c.value.is_string()) {
      EXPECT_EQ(result.error.find(c.value.get<std::string>()), std::string::npos) << "keys stay out of messages";
    }
  }
}

TEST(SdkConfigTest, ADocumentThatIsNotAnObjectOfFieldsIsRefused) {
  struct Case {
    const char* text;
    const char* says;
  };
  // Empty text fails at byte 1. The second text breaks off after a comma, and the last two are
  // valid JSON of the wrong kind, so they must get past the parser and fail on the type.
  const Case cases[] = {{"", "not valid JSON at byte 1"},
                        {"{\"attributionKey\": \"ABC\",", "not valid JSON at byte"},
                        {"[1, 2]", "must be an object"},
                        {"\"just text\"", "must be an object"}};
  for (const Case& c : cases) {
    const SdkConfigResult result = ParseSdkConfig(c.text, "my.json");
    ASSERT_FALSE(result.Ok()) << c.text;
    EXPECT_EQ(result.error.rfind("my.json: ", 0), 0u) << result.error;
    EXPECT_NE(result.error.find(c.says), std::string::npos) << result.error;
  }
  // A file that cannot be read is reported through the same result, with its path in the error.
  const SdkConfigResult missing = LoadSdkConfig("/nonexistent/sdk.json");
  ASSERT_FALSE(missing.Ok());
  EXPECT_NE(missing.error.find("/nonexistent/sdk.json"), std::string::npos) << missing.error;
}

}  // namespace
}  // namespace platform
