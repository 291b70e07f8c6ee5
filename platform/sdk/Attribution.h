#pragma once
// Stand-in for the install-attribution service: an instance per key, the store the app came from,
// and connect. It records every call so that tests can check what the game asked for.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/StaticsRegistry.h"

namespace platform {

enum class AppStoreType { GooglePlay };

enum class AttributionCallKind { GetInstance, SetAppStoreType, Connect };

struct AttributionCall {
  AttributionCallKind kind = AttributionCallKind::GetInstance;
  std::string key;                                ///< the key of the instance called
  AppStoreType storeType = AppStoreType::GooglePlay;  ///< SetAppStoreType only
};

class Attribution {
 public:
  /// The instance for `key`, made on first use. The reference stays valid until ResetStatics.
  static Attribution& GetInstance(std::string_view key);

  void SetAppStoreType(AppStoreType type);
  void Connect();

  const std::string& Key() const { return key_; }
  bool HasAppStoreType() const { return hasStoreType_; }
  AppStoreType StoreType() const { return storeType_; }
  int Connects() const { return connects_; }

  /// Every call on every instance, in order.
  static const std::vector<AttributionCall>& Calls();
  /// Connect calls on every instance.
  static int ConnectCount();

  /// Program-start state: no instances, no calls.
  static void ResetStatics();

  explicit Attribution(std::string key) : key_(std::move(key)) {}

 private:
  std::string key_;
  AppStoreType storeType_ = AppStoreType::GooglePlay;
  bool hasStoreType_ = false;
  int connects_ = 0;
};

inline const bool kAttributionStatics = RegisterStatics("Attribution", &Attribution::ResetStatics);

}  // namespace platform
