#pragma once
// Labels that tell testers what they run, each set when it starts:
//   LabelGameVersion       "Version " and the build's version
//   LabelDevBuild          "(Dev Build)" in a development (Debug) build, else empty
//   LabelTestMode          "(Test Mode)" while test mode is on, else empty
// LabelScreenResolution (label_screen_resolution.h) refreshes itself.
#include <string>

#include "engine/registry.h"
#include "ui/label_widget.h"

class LabelGameVersion : public LabelWidget {
 public:
  std::string gameVersion = "0.1.0.0";

  // The version the game was built as.
  static const char* BuildVersion();

  void SetLabel() override;
};

class LabelDevBuild : public LabelWidget {
 public:
  std::string stringLabel;

  static bool IsDevelopmentBuild();

  void SetLabel() override;
};

class LabelTestMode : public LabelWidget {
 public:
  std::string stringLabel;

  void SetLabel() override;
};
