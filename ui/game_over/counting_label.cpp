/*
 * Shows a number that counts up to its target. CountTo sets target and step, Update advances the
 * shown value, and SetLabel writes the text, reading the value afresh when no target is set.
 */
#include "ui/game_over/counting_label.h"

#include <algorithm>

#include "ui/text_append.h"

void CountingLabel::SetLabel() {
  if (targetScore <= 0) {
    int value = 0;
    if (!ReadValue(value)) return;
    currentScore = value;
    targetScore = value;
    scoreStep = 0;
  }
  label.clear();
  if (Visible()) {
    label.append(Prefix());
    AppendInt(label, currentScore);
  }
  ShowText(label);
}

void CountingLabel::CountTo(int newValue) {
  // From 100 to 250 the step is 150 / 60 = 2, reached in 75 frames; a rise of 59 gives step 0.
  targetScore = newValue;
  // Integer division truncates towards zero, as the count rule wants.
  scoreStep = static_cast<int>((static_cast<long long>(newValue) - currentScore) / kCountFrames);
  SetLabel();
}

void CountingLabel::Update() {
  if (currentScore < targetScore && scoreStep > 0) {
    currentScore = static_cast<int>(
        std::min(static_cast<long long>(currentScore) + scoreStep, static_cast<long long>(targetScore)));
    SetLabel();
  }
}

void CountingLabel::OnDisable() {
  currentScore = 0;
  targetScore = 0;
  scoreStep = 0;
  DisplayWidget::OnDisable();
}
