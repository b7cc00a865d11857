#pragma once
// What the server makes sure of before it answers anyone: a private data
// folder, a level table it can find wherever it was installed, and a
// database it can write to.
#include <string>
#include <vector>

#include "server/db.h"

namespace zws {

// Creates the data folder when missing, readable by its owner only (0700).
// "" on success, else why not.
std::string PrepareDataDir(const std::string& dir);

// The folders the level table is looked for in, in order: the data folder,
// the binary's own folder, and the installed share folder beside it
// (../share/zabberwick-server). Each with "/level_limits.json".
std::vector<std::string> LevelLimitsCandidates(const std::string& dataDir);
// The first candidate that exists; "" when none does.
std::string FindLevelLimits(const std::string& dataDir);

// Writes one row and reads it back, so a database opened read-only (a
// write-protected file, a read-only replica or role) is found at start
// rather than at the first insert. "" on success, else the database's reason.
std::string CheckWritable(Db& db);

}  // namespace zws
