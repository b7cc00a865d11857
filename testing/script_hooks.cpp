#include "testing/script_hooks.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "core/player_scene.h"
#include "engine/log.h"
#include "core/player_state.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/input/input.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/raycast_hit.h"
#include "engine/physics/rigidbody.h"
#include "engine/time.h"
#include "engine/render/camera.h"
#include "engine/script/script.h"
#include "engine/module.h"
#include "engine/ui/label.h"
#include "engine/world.h"
#include "common/extensions.h"
#include "gameplay/key_toss.h"
#include "gameplay/toss.h"
#include "gameplay/toss_target.h"
#include "gameplay/wind_blown.h"
#include "scoring/player_level.h"
#include "scoring/player_score.h"

namespace gameplay_script {

namespace {

int g_dumpProvider = -1;
// Scoring volumes are looked up by name from TossTarget1 to TossTarget10; one with a higher number
// is not found by toss-to or the dump.
constexpr int kMaxTargets = 10;

// A state that is missing from the name table is shown as its number.
std::string StateName(PlayerState::PlayerStates state) {
  for (const auto& [name, value] : PlayerStatesNames())
    if (value == state) return name;
  return std::to_string(static_cast<int>(state));
}

// Accepts plain digits alone, so signs, spaces and decimals fail. The limit of three characters
// keeps std::stoi from overflowing: "007" gives 7, while "0" and "1000" are rejected.
bool ParseLevel(const std::string& text, int& out) {
  if (text.empty() || text.size() > 3) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  out = std::stoi(text);
  return out >= 1;
}

// A game chosen by script starts the way the level menu starts one: the
// play panel takes the place of the menu and game-over panels.
void ShowPlayPanel() {
  zw::GameObject* hud = zw::World::Get().FindByName("HUD");
  // A scene without a HUD has no panels to switch, and the level still starts.
  if (!hud) return;
  for (const char* name : {"Panel - Levels", "Panel - GameOver", "Panel - Pause"})
    if (zw::GameObject* panel = hud->Find(name)) panel->SetActive(false);
  if (zw::GameObject* play = hud->Find("Panel - Play")) play->SetActive(true);
}

std::string RunLevel(const std::vector<std::string>& args) {
  int n = 0;
  if (!ParseLevel(args[0], n)) return "N '" + zw::log::Excerpt(args[0]) + "' is not a level number (1 or more)";
  return StartLevel(n);
}

}  // namespace

// Asking for the current level resets its game; another number goes through the level model. A
// failure returns before the panels or the game state are touched.
std::string StartLevel(int n) {
  PlayerLevel* pl = PlayerLevel::Instance();
  if (!pl) return "this scene has no level model";
  PlayerState* state = PlayerState::Instance();
  if (pl->GetLevel() == n) {
    if (state) state->ResetGame();
  } else {
    // Works out the highest level again before choosing, since level roots may have been activated
    // after the level model woke up.
    pl->SetMaxLevel();
    pl->SetLevel(n);
    // The level is read back to learn whether the model took the number; if it did not, the error
    // names the range that exists.
    if (pl->GetLevel() != n)
      return "level " + std::to_string(n) + " is not in this scene (1.." + std::to_string(pl->GetMaxLevel()) + ")";
  }
  ShowPlayPanel();
  // The state changes last, once the level is chosen and the play panel is shown. Without a
  // PlayerState the level is still chosen and the call succeeds.
  if (state) state->SetState(PlayerState::PlayerStates::Playing);
  return "";
}

namespace {

std::string ValidateState(const std::vector<std::string>& args) {
  for (const auto& [name, value] : PlayerStatesNames())
    if (name == args[0]) return "";
  return "unknown state '" + zw::log::Excerpt(args[0]) + "' (Playing, GameOver, Paused, LevelSelect, Loading, Start, Undefined)";
}

std::string RunExpectState(const std::vector<std::string>& args) {
  PlayerState* state = PlayerState::Instance();
  // A missing PlayerState becomes a text that matches no state name, so the expectation fails with
  // a readable reason.
  const std::string now = state ? StateName(state->State()) : "none (no PlayerState)";
  if (now == args[0]) return "";
  return "expected state " + args[0] + ", the game is in " + now;
}

std::string RunPrintResult(const std::vector<std::string>&) {
  std::printf("%s\n", ResultLine().c_str());
  // Flushes at once, so that the line is not held in the buffer when the output is piped to
  // another program.
  std::fflush(stdout);
  return "";
}

// The toss controller of the active level (the parent of the active hit target).
Toss* ActiveToss() {
  zw::World* world = zw::World::Current();
  zw::GameObject* hit = world ? world->FindWithTag("HitTarget") : nullptr;
  return hit && hit->parent() ? hit->parent()->GetComponent<Toss>() : nullptr;
}

// Adds the game's commands to every script runner while the engine lives,
// and drives the swipes of toss-to over the frames after the command.
class ScriptHooksModule : public zw::EngineModule {
 public:
  ScriptHooksModule() { Register(); }
  ~ScriptHooksModule() override { Unregister(); }
  const char* name() const override { return "gameplay-script"; }

  // A positive frame count is the one sign that a swipe is under way; BeginFrame sets it back to 0
  // on release.
  bool swiping() const { return swipeFrames_ > 0; }
  // Presses now; the drags and the release follow one a frame.
  void StartSwipe(zw::Input& input, zw::Vec2 from, zw::Vec2 to, int frames) {
    from_ = from;
    to_ = to;
    swipeFrames_ = frames;
    swipeStep_ = 0;
    input.InjectPointerDown(from);
  }
  // Runs after the input module's BeginFrame: what is injected here is
  // applied at the start of the next frame.
  void BeginFrame() override {
    if (swipeFrames_ <= 0) return;
    zw::Input* input = zw::Input::Current();
    if (!input) {
      // Without an input object the swipe is given up. Leaving the count as it was would make
      // swiping() stay true and block later toss-to commands.
      swipeFrames_ = 0;
      return;
    }
    ++swipeStep_;
    // The step is raised before this, so the first move already leaves the start: over 4 frames
    // the points lie at 0.25, 0.5, 0.75 and 1 of the way. The casts keep the division from being
    // done in whole numbers.
    const zw::Vec2 at = glm::mix(from_, to_, static_cast<float>(swipeStep_) / static_cast<float>(swipeFrames_));
    input->InjectPointerMove(at);
    // The last move and the release are injected in the same frame, both at the end point.
    if (swipeStep_ >= swipeFrames_) {
      input->InjectPointerUp(to_);
      swipeFrames_ = 0;
    }
  }

 private:
  zw::Vec2 from_{0, 0}, to_{0, 0};
  int swipeFrames_ = 0;
  int swipeStep_ = 0;
};

// The whole text must be a finite number: "inf", "nan" and a value too large for a float such as
// "1e99" are refused. The output is written even when the result is false.
bool ParseNumber(const std::string& text, float& out) {
  char* end = nullptr;
  out = std::strtof(text.c_str(), &end);
  return end && *end == '\0' && !text.empty() && std::isfinite(out);
}

// A toss-to swipe is 1 to 10000 pixels long and lasts up to a minute.
constexpr float kMaxTossPixels = 10000;
constexpr float kMaxTossSeconds = 60;
// Where no throw reaches the volume by the force rule (a rolling lane).
constexpr float kDefaultTossPixels = 300;

std::string ValidateTossTo(const std::vector<std::string>& args) {
  if (args[0] != "right" && args[0] != "wrong")
    return "expected 'right' or 'wrong', got '" + zw::log::Excerpt(args[0]) + "'";
  float v = 0;
  if (args.size() > 1 && (!ParseNumber(args[1], v) || v < 1 || v > kMaxTossPixels))
    return "PIXELS '" + zw::log::Excerpt(args[1]) + "' is not a length in pixels (1 to 10000)";
  if (args.size() > 2 && (!ParseNumber(args[2], v) || v <= 0 || v > kMaxTossSeconds))
    return "SECONDS '" + zw::log::Excerpt(args[2]) + "' is not a duration (more than 0, up to 60)";
  return "";
}

// toss-to (aimed by the world, as long as reaches) and swipe-at (straight at
// where the volume is drawn, as long as asked): both a real swipe from the item.
std::string RunToss(const std::vector<std::string>& args, bool drawn) {
  const bool right = args[0] == "right";
  float pixels = 0, seconds = 0.25f;  // 0: the length that reaches the volume
  if (args.size() > 1) ParseNumber(args[1], pixels);
  if (args.size() > 2) ParseNumber(args[2], seconds);

  zw::Engine* engine = zw::Engine::Current();
  auto* module = engine ? engine->GetModule<ScriptHooksModule>() : nullptr;
  zw::Input* input = zw::Input::Current();
  if (!module || !input) return "the input module is not running";
  if (module->swiping()) return "the previous swipe has not finished";
  Toss* toss = ActiveToss();
  if (!toss) return "no level is being played (no active hit target)";
  zw::GameObject* item = toss->restingItem();
  if (!item) return "no item rests on the hit target";
  PlayerLevel* level = PlayerLevel::Instance();
  zw::GameObject* root = level ? zw::World::Get().FindWithTag("Level_" + std::to_string(level->GetLevel())) : nullptr;
  if (!root) return "the active level has no root";

  const TossTarget* chosen = nullptr;
  for (int i = 1; i <= kMaxTargets && !chosen; ++i) {
    zw::GameObject* o = Extensions::Search(root, "TossTarget" + std::to_string(i));
    const TossTarget* t = o && o->activeInHierarchy() ? o->GetComponent<TossTarget>() : nullptr;
    if (t && t->Matches(*item) == right) chosen = t;
  }
  if (!chosen) return std::string("no scoring volume of this level is ") + (right ? "right" : "wrong") + " for '" + item->tag() + "'";
  zw::GameObject* hit = toss->hitTarget();
  const auto aim = hit ? AimFor(*toss, *item, chosen->transform().position()) : std::nullopt;
  if (!aim) return "'" + chosen->gameObject().Path() + "' is not ahead of the hit target";
  auto from = zw::ScriptRunner::ObjectScreenPoint(*hit);
  if (!from) return "the hit target is not on the screen";
  if (pixels <= 0) pixels = aim->pixels > 0 ? aim->pixels : kDefaultTossPixels;
  float a = glm::radians(aim->degrees);
  if (drawn) {
    // A player aims at the volume as it looks from the item on the screen.
    const auto to = zw::ScriptRunner::ObjectScreenPoint(chosen->gameObject());
    if (!to || glm::length(*to - *from) < 1) return "'" + chosen->gameObject().Path() + "' is not on the screen";
    a = std::atan2(to->x - from->x, -(to->y - from->y));
  }
  const zw::Vec2 to = *from + zw::Vec2(pixels * std::sin(a), -pixels * std::cos(a));
  const float frameTime = engine->time().fixedFrameMode() ? engine->time().fixedFrameTime() : 1 / 60.0f;
  module->StartSwipe(*input, *from, to, std::max(2, static_cast<int>(std::ceil(seconds / frameTime - 1e-3f))));
  return "";
}

nlohmann::json Point3(zw::Vec3 v) { return nlohmann::json::array({v.x, v.y, v.z}); }

// Where an object is in the world and on the screen (null when off it).
nlohmann::json Placed(zw::GameObject& o) {
  nlohmann::json j{{"world", Point3(o.transform().position())}};
  auto screen = zw::ScriptRunner::ObjectScreenPoint(o);
  j["screen"] = screen ? nlohmann::json::array({screen->x, screen->y}) : nlohmann::json();
  return j;
}

// Where the container of a scoring volume is drawn: the volume sits over its
// opening, so the body's middle lies halfway between the volume's underside
// and what a ray straight down from the volume meets (the container's floor,
// or the ground under it). Null when nothing is below or it is off the screen.
nlohmann::json BodyCentre(zw::GameObject& volume) {
  const zw::Vec3 top = volume.transform().position();
  float underside = top.y;
  if (auto* box = volume.GetComponent<zw::BoxCollider>()) underside -= 0.5f * box->size.y * volume.transform().lossyScale().y;
  zw::RaycastHit below;
  zw::Camera* camera = zw::Camera::Current();
  if (!camera || !zw::Physics::Raycast(zw::Vec3(top.x, underside, top.z), zw::Vec3(0, -1, 0), below, 5.0f))
    return nlohmann::json();
  const zw::Vec3 screen = camera->WorldToScreenPoint(zw::Vec3(top.x, 0.5f * (underside + below.point.y), top.z));
  if (!(screen.z > 0)) return nlohmann::json();
  return nlohmann::json::array({screen.x, screen.y});
}

// The active level's hit target, scoring volumes (with their bookings) and the
// items thrown in its game, so that a script can see where throws go.
void DumpThrowing(nlohmann::json& out, Toss* toss) {
  zw::GameObject* hit = toss ? toss->hitTarget() : nullptr;
  out["hitTarget"] = hit ? Placed(*hit) : nlohmann::json();
  nlohmann::json volumes = nlohmann::json::array();
  PlayerLevel* level = PlayerLevel::Instance();
  zw::GameObject* root = level ? zw::World::Get().FindWithTag("Level_" + std::to_string(level->GetLevel())) : nullptr;
  for (int i = 1; root && i <= kMaxTargets; ++i) {
    zw::GameObject* o = Extensions::Search(root, "TossTarget" + std::to_string(i));
    const TossTarget* t = o && o->activeInHierarchy() ? o->GetComponent<TossTarget>() : nullptr;
    if (!t) continue;
    nlohmann::json v = Placed(*o);
    v["body"] = BodyCentre(*o);
    v["path"] = o->Path();
    v["bookings"] = t->bookings();
    v["lastPoints"] = t->lastPoints();
    volumes.push_back(std::move(v));
  }
  out["volumes"] = std::move(volumes);
  nlohmann::json thrown = nlohmann::json::array();
  if (toss)
    for (const auto& h : toss->thrownItems())
      if (zw::GameObject* item = h.Get()) thrown.push_back(Placed(*item));
  out["thrown"] = std::move(thrown);
}

}  // namespace

void Dump(nlohmann::json& out) {
  PlayerScene* scene = PlayerScene::Instance();
  PlayerLevel* level = PlayerLevel::Instance();
  PlayerState* state = PlayerState::Instance();
  PlayerScore* score = PlayerScore::Instance();
  out["scene"] = scene ? nlohmann::json(scene->GetScene()) : nlohmann::json();
  out["level"] = level ? nlohmann::json(level->GetLevel()) : nlohmann::json();
  out["state"] = state ? nlohmann::json(StateName(state->State())) : nlohmann::json();
  if (score) {
    out["score"] = score->GetScore();
    out["highScore"] = score->GetHighScore();
    out["stars"] = score->GetLastStarRating();
    out["tossItems"] = score->GetTossItems();
    out["tossItemsLeft"] = score->GetTossItemsLeft();
  } else {
    out["score"] = out["highScore"] = out["stars"] = out["tossItems"] = out["tossItemsLeft"] = nullptr;
  }
  Toss* toss = ActiveToss();
  zw::GameObject* resting = toss ? toss->restingItem() : nullptr;
  out["restingItem"] = resting ? nlohmann::json(resting->tag()) : nlohmann::json();
  // Kinds that share a tag (told apart by their light) differ by name.
  out["restingItemName"] = resting ? nlohmann::json(resting->name()) : nlohmann::json();
  // The swipe (screen pixels from the hit target, y down) that throws the
  // resting item into a volume it belongs in, as toss-to right would.
  out["aimRight"] = nlohmann::json();
  if (PlayerLevel* level = PlayerLevel::Instance(); resting && level) {
    zw::GameObject* root = zw::World::Get().FindWithTag("Level_" + std::to_string(level->GetLevel()));
    for (int i = 1; root && i <= kMaxTargets; ++i) {
      zw::GameObject* o = Extensions::Search(root, "TossTarget" + std::to_string(i));
      const TossTarget* t = o && o->activeInHierarchy() ? o->GetComponent<TossTarget>() : nullptr;
      if (!t || !t->Matches(*resting)) continue;
      if (const auto aim = AimFor(*toss, *resting, o->transform().position())) {
        // Where no length reaches it by the force rule (a rolling lane), the
        // length toss-to swipes.
        const float pixels = aim->pixels > 0 ? aim->pixels : kDefaultTossPixels;
        const float r = glm::radians(aim->degrees);
        out["aimRight"] = nlohmann::json::array({pixels * std::sin(r), -pixels * std::cos(r)});
      }
      break;
    }
  }
  out["restingItemPlace"] = resting ? Placed(*resting) : nlohmann::json();
  out["hint"] = toss && !toss->lastHint().empty() ? nlohmann::json(toss->lastHint()) : nlohmann::json();
  KeyToss* keys = toss ? toss->gameObject().GetComponent<KeyToss>() : nullptr;
  out["keyThrow"] = keys ? nlohmann::json{{"aim", keys->aim()}, {"charging", keys->charging()}, {"power", keys->power()},
                                          {"shown", keys->showing()}}
                         : nlohmann::json();
  DumpThrowing(out, toss);
  nlohmann::json labels = nlohmann::json::object();
  if (zw::World* world = zw::World::Current()) {
    for (zw::Label* label : world->FindComponents<zw::Label>())
      if (label->isActiveAndEnabled()) labels[label->gameObject().Path()] = label->text();
  }
  out["labels"] = std::move(labels);
}

// Finds the threshold by asking PlayerScore::StarRating itself, so the printed scores agree with
// the rating in use. The number of stars indexes the table below and must be from 0 to 3.
int StarScore(int maxScore, int stars) {
  // The percentage rule rounds, so start at the exact share and step to the
  // lowest score that the rule itself rates with the stars.
  static constexpr int kPercent[] = {0, 50, 80, 100};
  // The product is taken in 64 bits, because a max score above about 21 million times 100
  // overflows an int. The division truncates, as 999 at 50 percent gives 499, and the two loops
  // then correct the guess down or up.
  int s = static_cast<int>(static_cast<int64_t>(maxScore) * kPercent[stars] / 100);
  while (s > 0 && PlayerScore::StarRating(maxScore, s - 1) >= stars) --s;
  while (PlayerScore::StarRating(maxScore, s) < stars && s < maxScore) ++s;
  // The upward search stops at maxScore, so the result never exceeds it.
  return s;
}

std::string ResultLine() {
  PlayerLevel* level = PlayerLevel::Instance();
  PlayerScore* score = PlayerScore::Instance();
  PlayerScene* scene = PlayerScene::Instance();
  if (!score) return "Result: no score keeper in this scene";
  const int stars = score->GetLastStarRating();
  char buf[260];
  int n = std::snprintf(buf, sizeof buf, "Result: scene %d, level %d: score %d, high score %d, %d of 3 stars, %s",
                        scene ? scene->GetScene() : 0, level ? level->GetLevel() : 0, score->GetScore(),
                        score->GetHighScore(), stars, stars > 0 ? "won" : "lost");
  // The scores that earn one, two and three stars, so a reader sees how far
  // the game was from the next one.
  const int maxScore = level ? score->GetMaxScoreForLevel(level->GetLevel()) : 0;
  // snprintf returns the length it wanted to write, which can exceed the buffer, or a negative
  // value on error. Both are excluded before n is used as an offset and subtracted from the size.
  if (maxScore > 0 && n > 0 && n < static_cast<int>(sizeof buf))
    std::snprintf(buf + n, sizeof buf - n, " (stars at %d, %d, %d)", StarScore(maxScore, 1), StarScore(maxScore, 2),
                  StarScore(maxScore, 3));
  return buf;
}

namespace {

// The force (and the flight time) whose throw aimed along `degrees` comes
// down through a point given relative to the item in the hit target's axes.
std::optional<float> ReachForce(const Toss& toss, const zw::GameObject& item, zw::Vec3 local, float degrees, float& time) {
  const float a = glm::radians(degrees);
  const float across = std::hypot(std::sin(a) * Toss::kSidewaysFactor, Toss::kForwardPart);  // per unit of force
  const float up = std::cos(a);
  const float reach = std::hypot(local.x, local.z);
  const zw::Rigidbody* body = item.GetComponent<zw::Rigidbody>();
  const float mass = body && body->mass > 0 ? body->mass : 1.0f;
  const float perForce = zw::Time::kFixedDeltaTime / mass;  // speed per unit of force, one step of force
  zw::Physics* physics = zw::Physics::Current();
  const float g = physics ? -physics->gravity().y : 9.81f;
  // Height at the point: y = up/across * reach - g reach^2 / (2 (F c across)^2).
  const float rise = up / across * reach - local.y;
  if (rise <= 0 || g <= 0) return std::nullopt;
  const float force = reach / (perForce * across) * std::sqrt(g / (2 * rise));
  time = reach / (force * perForce * across);
  return force;
}

}  // namespace

std::optional<float> ReachPixels(const Toss& toss, const zw::GameObject& item, zw::Vec3 point, float degrees) {
  if (toss.rollOnGround || toss.useSpeedForForce || toss.forceModifierDistance <= 0) return std::nullopt;
  const zw::GameObject* hit = toss.hitTarget();
  if (!hit) return std::nullopt;
  const zw::Vec3 local = glm::inverse(hit->transform().rotation()) * (point - item.transform().position());
  float time = 0;
  const auto force = ReachForce(toss, item, local, degrees, time);
  if (!force || *force < toss.forceMin || *force > toss.forceMax) return std::nullopt;
  zw::Input* input = zw::Input::Current();
  const float toReference = input ? input->swipes().toReference() : 1.0f;
  return *force / toss.forceModifierDistance / toReference;
}

namespace {

// The swipe angle (degrees from straight up on the screen) whose swipe of
// `pixels` from the hit target's screen point heads the throw along `heading`
// (radians, in the item's axes) by the toss controller's own rule. Nullopt
// where the rule takes no heading from the screen (no camera).
std::optional<float> ScreenDegrees(const Toss& toss, zw::Vec2 from, float pixels, float heading, float guess) {
  auto headingAt = [&](float degrees) -> std::optional<float> {
    const float a = glm::radians(degrees);
    zw::Swipe s;
    s.startPixel = from;
    s.endPixel = from + zw::Vec2(pixels * std::sin(a), -pixels * std::cos(a));
    s.direction = zw::Vec2(s.endPixel.x - from.x, from.y - s.endPixel.y);
    return toss.AimedHeading(s);
  };
  // Secant steps from the world rule's angle: the heading grows with the angle.
  float a0 = guess, a1 = guess + 2;
  auto h0 = headingAt(a0);
  if (!h0) return std::nullopt;
  for (int i = 0; i < 12; ++i) {
    const auto h1 = headingAt(a1);
    if (!h1) return std::nullopt;
    if (std::abs(*h1 - heading) < 1e-4f) break;
    const float slope = (*h1 - *h0) / (a1 - a0);
    if (std::abs(slope) < 1e-6f) break;
    const float next = std::clamp(a1 + (heading - *h1) / slope, -80.0f, 80.0f);
    a0 = a1;
    h0 = h1;
    a1 = next;
  }
  return a1;
}

}  // namespace

std::optional<Aim> AimFor(const Toss& toss, const zw::GameObject& item, zw::Vec3 point) {
  const zw::GameObject* hit = toss.hitTarget();
  if (!hit) return std::nullopt;
  const auto from = zw::ScriptRunner::ObjectScreenPoint(const_cast<zw::GameObject&>(*hit));
  // The wind carries a blown item by a constant force: aim upwind of the
  // point by the drift over the flight (again, as the flight changes with the aim).
  zw::Vec3 aimAt = point;
  const auto* wind = item.GetComponent<WindBlown>();
  const zw::Rigidbody* body = item.GetComponent<zw::Rigidbody>();
  const float mass = body && body->mass > 0 ? body->mass : 1.0f;
  Aim aim;
  for (int pass = 0; pass < 4; ++pass) {
    const auto degrees = AimDegrees(*hit, aimAt, Toss::kSidewaysFactor);
    if (!degrees) return std::nullopt;
    // The swipe's angle on the screen that heads for the point, then the
    // length that reaches it at that angle (twice: the end of the swipe
    // moves with its length).
    aim.degrees = *degrees;
    const zw::Vec3 local = glm::inverse(hit->transform().rotation()) * (aimAt - item.transform().position());
    const float heading = std::atan2(local.x, local.z);
    for (int round = 0; round < 2; ++round) {
      const float length = aim.pixels > 0 ? aim.pixels : 300.0f;
      if (from) aim.degrees = ScreenDegrees(toss, *from, length, heading, aim.degrees).value_or(aim.degrees);
      aim.pixels = ReachPixels(toss, item, aimAt, aim.degrees).value_or(0);
    }
    if (!wind || aim.pixels <= 0) break;
    float time = 0;
    if (!ReachForce(toss, item, local, aim.degrees, time)) break;
    const zw::Vec3 drift = 0.5f * (wind->force / mass) * time * time;
    aimAt = point - zw::Vec3(drift.x, 0, drift.z);
  }
  return aim;
}

std::optional<float> AimDegrees(const zw::GameObject& hitTarget, zw::Vec3 point, float sidewaysFactor) {
  // Undoing the hit target's rotation puts the point in its own frame, where z is forward and x is
  // sideways.
  const zw::Vec3 local = glm::inverse(hitTarget.transform().rotation()) * (point - hitTarget.transform().position());
  // A point level with the target or behind it has no forward part to divide by, and a factor of 0
  // or less gives no sideways motion to solve for.
  if (local.z <= 0 || sidewaysFactor <= 0) return std::nullopt;
  // Sideways over forward of the throw is (sin a * factor) / forward part.
  const float s = std::clamp(local.x / local.z * Toss::kForwardPart / sidewaysFactor, -1.0f, 1.0f);
  // If the forward part equals the sideways factor, a point 1 to the side and 2 ahead gives a sine
  // of 0.5, thus 30 degrees. The clamp keeps asin from returning NaN for a point too far to the
  // side; such a point gets 90 degrees, which does not reach it.
  return glm::degrees(std::asin(s));
}

void Register() {
  zw::ScriptCommandDef level;
  level.usage = "level N";
  level.recorded = true;  // it chooses the level without input, so a recording keeps it
  level.minArgs = level.maxArgs = 1;
  level.validate = [](const std::vector<std::string>& args) -> std::string {
    int n = 0;
    return ParseLevel(args[0], n) ? "" : "N '" + zw::log::Excerpt(args[0]) + "' is not a level number (1 or more)";
  };
  level.run = RunLevel;
  zw::ScriptRunner::AddCommand("level", level);

  zw::ScriptCommandDef expect;
  expect.usage = "expect-state NAME";
  expect.minArgs = expect.maxArgs = 1;
  expect.validate = ValidateState;
  expect.run = RunExpectState;
  zw::ScriptRunner::AddCommand("expect-state", expect);

  zw::ScriptCommandDef print;
  print.usage = "print-result";
  print.run = RunPrintResult;
  zw::ScriptRunner::AddCommand("print-result", print);

  zw::ScriptCommandDef tossTo;
  tossTo.usage = "toss-to right|wrong [PIXELS [SECONDS]]";
  tossTo.minArgs = 1;
  tossTo.maxArgs = 3;
  tossTo.validate = ValidateTossTo;
  tossTo.run = [](const std::vector<std::string>& args) { return RunToss(args, false); };
  zw::ScriptRunner::AddCommand("toss-to", tossTo);

  zw::ScriptCommandDef swipeAt;
  swipeAt.usage = "swipe-at right|wrong PIXELS [SECONDS]";
  swipeAt.minArgs = 2;
  swipeAt.maxArgs = 3;
  swipeAt.validate = ValidateTossTo;
  swipeAt.run = [](const std::vector<std::string>& args) { return RunToss(args, true); };
  zw::ScriptRunner::AddCommand("swipe-at", swipeAt);

  if (g_dumpProvider >= 0) zw::ScriptRunner::RemoveDumpProvider(g_dumpProvider);
  g_dumpProvider = zw::ScriptRunner::AddDumpProvider(Dump);
}

void Unregister() {
  zw::ScriptRunner::RemoveCommand("level");
  zw::ScriptRunner::RemoveCommand("expect-state");
  zw::ScriptRunner::RemoveCommand("print-result");
  zw::ScriptRunner::RemoveCommand("toss-to");
  zw::ScriptRunner::RemoveCommand("swipe-at");
  if (g_dumpProvider >= 0) zw::ScriptRunner::RemoveDumpProvider(g_dumpProvider);
  g_dumpProvider = -1;
}

}  // namespace gameplay_script

ZW_REGISTER_MODULE(gameplay_script, "gameplay-script", 90,
                   [](zw::Engine&, const zw::EngineDef&) -> std::unique_ptr<zw::EngineModule> {
                     return std::make_unique<gameplay_script::ScriptHooksModule>();
                   });
