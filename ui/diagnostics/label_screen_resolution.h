#pragma once
// "Resolution 1280x720", rebuilt in the first frame and then every 5 s of
// frame time. In test mode it adds " of " and one of the display's
// full-screen modes, the next one at each rebuild (cycling through the
// list), or " of none" when the display reports none.
#include <string>
#include <vector>

#include "engine/platform.h"
#include "engine/registry.h"
#include "ui/label_widget.h"

class LabelScreenResolution : public LabelWidget {
 public:
  static constexpr float kRefreshSeconds = 5;

  std::vector<zw::Resolution> resolutions;
  zw::Resolution currentResolution;
  float nextRes = 0;
  int lastRes = -1;

  void SetLabel() override;
  const std::string& text() const { return labelText_; }

  void Awake() override;
  void Start() override;
  void OnEnable() override {}
  void Update() override;

 private:
  std::string labelText_;
};

// The object is removed when it starts outside test mode (with everything below it).
class TestModeObject : public zw::Component {
 public:
  void SetGamgeObjectState();
  void Start() override { SetGamgeObjectState(); }
};
