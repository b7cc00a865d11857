#include "scoring/highscore_table.h"

#include "engine/world.h"

zw::Handle<HighscoreTable> HighscoreTable::instance_;

HighscoreTable* HighscoreTable::Instance() {
  if (HighscoreTable* live = instance_.Get()) return live;
  zw::World* world = zw::World::Current();
  if (!world) return nullptr;
  HighscoreTable* found = world->FindComponent<HighscoreTable>();
  instance_ = found;
  return found;
}
