#pragma once
// "zabberwick-server seed-scores": fills one level's leaderboard with made-up
// players, for trying the game's leaderboards by hand. Each player is an
// account of the identity service (a generated name, a random password
// nobody knows, the generated picture), a backend user and one score row of
// that level, its changeId made as the game makes it. Running it again
// reuses the accounts and raises no score.

namespace zws {

// When the command line names "seed-scores" (before or after the storage
// options), runs it with the other arguments and sets status to the
// process's exit status; false otherwise.
bool SeedScoresChosen(int argc, char** argv, int& status);

}  // namespace zws
