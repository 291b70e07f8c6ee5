/*
 * Keeps one instance per key and logs the calls made on them in a single list. GetInstance looks
 * up or creates the instance, SetAppStoreType and Connect then update it, and each adds its log
 * entry before doing its work. ResetStatics destroys the instances, so references taken earlier
 * must not be used after it.
 */
#include "platform/sdk/Attribution.h"

#include <map>
#include <memory>

namespace platform {

namespace {
// Held by pointer so that a reference handed out stays put while more instances are made.
std::map<std::string, std::unique_ptr<Attribution>, std::less<>>& Instances() {
  // std::less<> lets find take a string_view without building a string.
  static std::map<std::string, std::unique_ptr<Attribution>, std::less<>> instances;
  return instances;
}

std::vector<AttributionCall>& CallLog() {
  static std::vector<AttributionCall> calls;
  return calls;
}

int gConnectCount = 0;
}  // namespace

Attribution& Attribution::GetInstance(std::string_view key) {
  CallLog().push_back({AttributionCallKind::GetInstance, std::string(key), AppStoreType::GooglePlay});
  auto& instances = Instances();
  auto found = instances.find(key);
  if (found == instances.end()) {
    found = instances.emplace(std::string(key), std::make_unique<Attribution>(std::string(key))).first;
  }
  return *found->second;
}

void Attribution::SetAppStoreType(AppStoreType type) {
  CallLog().push_back({AttributionCallKind::SetAppStoreType, key_, type});
  storeType_ = type;
  hasStoreType_ = true;
}

void Attribution::Connect() {
  // Before any SetAppStoreType this logs the default store; HasAppStoreType tells the two cases
  // apart.
  CallLog().push_back({AttributionCallKind::Connect, key_, storeType_});
  ++connects_;
  ++gConnectCount;
}

const std::vector<AttributionCall>& Attribution::Calls() { return CallLog(); }

int Attribution::ConnectCount() { return gConnectCount; }

void Attribution::ResetStatics() {
  Instances().clear();
  CallLog().clear();
  gConnectCount = 0;
}

}  // namespace platform
