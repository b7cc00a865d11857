/*
 * Draws a repeating swipe by moving an invisible world point from the resting item to its matching
 * volume, while the hand's label follows that point. Each frame looks up both ends afresh, so a
 * new item or a moving volume is picked up at once. Teaching stays on while the hand is hidden for
 * lack of a stroke.
 */
#include "ui/help/swipe_teacher.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "common/ui_follow_target.h"
#include "engine/game_object.h"
#include "engine/time.h"
#include "engine/ui/label.h"
#include "engine/world.h"
#include "gameplay/toss.h"
#include "gameplay/toss_target.h"

namespace {

const TossTarget* RightVolume(const zw::GameObject& o, const zw::GameObject& item) {
  // An inactive object rules out its whole subtree; otherwise the first match, parent before
  // children, wins.
  if (!o.activeInHierarchy()) return nullptr;
  if (const auto* v = o.GetComponent<TossTarget>(); v && v->Matches(item)) return v;
  for (const auto& c : o.children())
    if (const TossTarget* v = RightVolume(*c, item)) return v;
  return nullptr;
}

}  // namespace

void SwipeTeacher::Awake() {
  zw::ObjectDef def;
  def.name = "Swipe Teacher Point";
  marker_ = zw::World::Get().CreateObject(def);
  ShowHand(false, 0);
}

void SwipeTeacher::Teach(Toss& toss) {
  toss_ = &toss;
  teaching_ = true;
  time_ = 0;
  gameObject().SetActive(true);
}

void SwipeTeacher::Stop() {
  teaching_ = false;
  ShowHand(false, 0);
}

void SwipeTeacher::OnDisable() { shown_ = false; }

bool SwipeTeacher::Stroke(zw::Vec3& from, zw::Vec3& to) const {
  const Toss* toss = toss_.Get();
  const zw::GameObject* item = toss ? toss->restingItem() : nullptr;
  const zw::GameObject* level = toss ? toss->gameObject().parent() : nullptr;
  // No stroke while the toss controller's countdown is still running.
  if (!item || !level || toss->countDown() > 0) return false;
  const TossTarget* volume = RightVolume(*level, *item);
  if (!volume) return false;
  from = item->transform().position();
  to = volume->transform().position();
  return true;
}

void SwipeTeacher::ShowHand(bool show, float alpha) {
  shown_ = show;
  if (auto* hand = gameObject().GetComponent<zw::Label>()) {
    hand->color.a = show ? std::clamp(alpha, 0.0f, 1.0f) : 0.0f;
    if (hand->enabled() != show) hand->SetEnabled(show);
  }
}

void SwipeTeacher::Update() {
  zw::Vec3 from, to;
  if (!teaching_ || !Stroke(from, to)) {
    ShowHand(false, 0);
    // Restarting the clock makes the next stroke begin with the press, not midway.
    time_ = 0;
    return;
  }
  time_ += zw::Time::Get().deltaTime();
  const float cycle = pressSeconds + slideSeconds + liftSeconds + pauseSeconds;
  float t = cycle > 0 ? std::fmod(time_, cycle) : 0;
  float alpha = 1;
  if (t < pressSeconds) {
    along_ = 0;
    alpha = pressSeconds > 0 ? std::min(1.0f, 2 * t / pressSeconds) : 1;
  } else if ((t -= pressSeconds) < slideSeconds) {
    const float s = t / slideSeconds;
    along_ = s * s * (3 - 2 * s);  // eases in and out, as a finger does
  } else if ((t -= slideSeconds) < liftSeconds) {
    along_ = 1;
    alpha = 1 - t / liftSeconds;
  } else {
    along_ = 1;
    alpha = 0;
  }
  if (zw::GameObject* marker = marker_.Get()) marker->transform().SetPosition(glm::mix(from, to, along_));
  if (auto* follow = gameObject().GetComponent<UIFollowTarget>(); follow && follow->target.Get() != marker_.Get()) {
    follow->target = marker_.Get();
    follow->SetTarget();
  }
  ShowHand(alpha > 0, alpha);
}

ZW_REGISTER_COMPONENT(SwipeTeacher);
