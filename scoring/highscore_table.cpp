/*
 * Holds the one shared handle through which Instance caches its lookup.
 */
#include "scoring/highscore_table.h"

#include "engine/manager_ref.h"

zw::Handle<HighscoreTable> HighscoreTable::instance_;

HighscoreTable* HighscoreTable::Instance() { return zw::FindCached(instance_); }
