// The store module: the preferences store and the analytics file of the
// engine's data folder (the store in memory and no analytics file when there
// is none). It is made current while its engine lives, is created before
// every other module, also for an engine without modules, and goes last.
#include <memory>

#include "engine/analytics.h"
#include "engine/engine.h"
#include "engine/module.h"
#include "engine/prefs.h"

namespace zw {
namespace {

class StoreModule final : public EngineModule {
 public:
  explicit StoreModule(const EngineDef& config)
      : previousPrefs_(Prefs::SetCurrent(&prefs_)), previousAnalytics_(Analytics::SetCurrent(&analytics_)) {
    if (!config.dataDir.empty()) {
      prefs_.Open(config.dataDir + "/prefs.db");
      analytics_.Open(config.dataDir + "/analytics.jsonl");
    } else {
      prefs_.OpenInMemory();
    }
  }
  ~StoreModule() override {
    analytics_.Close();
    prefs_.Close();
    Prefs::SetCurrent(previousPrefs_);
    Analytics::SetCurrent(previousAnalytics_);
  }
  const char* name() const override { return "store"; }

 private:
  Prefs prefs_;
  Analytics analytics_;
  Prefs* previousPrefs_;
  Analytics* previousAnalytics_;
};

}  // namespace

ZW_REGISTER_ESSENTIAL_MODULE(store, "store", [](Engine&, const EngineDef& config) -> std::unique_ptr<EngineModule> {
  return std::make_unique<StoreModule>(config);
});

}  // namespace zw
