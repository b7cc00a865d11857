#pragma once
// Shared by the trigger-driven bend and twist: a collider entering this
// object's trigger volume swings the modifier's angle once (see AngleSwing).
// Without a modifier set, the one on this object is used; with none at all
// the component does nothing.
#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/handle.h"
#include "engine/time.h"
#include "scenery/angle_swing.h"

template <class Modifier>
class TriggerAnimateModifier : public zw::Component {
 public:
  float angleMaxDelta = 30;
  float angleRateOfChangeForward = -240;
  float angleRateOfChangeBackward = 120;

  bool swinging() const { return swing_.swinging; }
  float angleOriginal() const { return swing_.angleOriginal; }
  float angleCurrent() const { return swing_.angleCurrent; }

  void Start() override {
    Modifier* m = target().Get();
    if (!m) m = gameObject().template GetComponent<Modifier>();
    target() = m;
    swing_.Begin(m ? m->angle : 0);
  }
  void OnTriggerEnter(zw::Collider&) override {
    swing_.angleMaxDelta = angleMaxDelta;
    swing_.angleRateOfChangeForward = angleRateOfChangeForward;
    swing_.angleRateOfChangeBackward = angleRateOfChangeBackward;
    swing_.Enter();
  }
  void Update() override {
    if (!swing_.swinging) return;
    const float angle = swing_.Step(zw::Time::Get().deltaTime());
    if (Modifier* m = target().Get()) m->angle = angle;
  }

 protected:
  virtual zw::Handle<Modifier>& target() = 0;

 private:
  AngleSwing swing_;
};
