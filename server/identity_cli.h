#pragma once
// The identity service's flags and its commands ("accounts ...",
// "friends ..."), which work on the server's database and end at once.
#include <CLI/CLI.hpp>

#include <string>

#include "server/db.h"
#include "server/device_flow.h"
#include "server/identity.h"

namespace zws {

struct IdentityOptions {
  bool enabled = false;
  IdentityConfig service;
  DeviceFlowConfig flow;
  int tokenDays = 60;
  // The command's arguments.
  std::string name, other, passwordFile, displayName, picture;
};

void AddIdentityOptions(CLI::App& app, IdentityOptions& o);
// True when the command line chose one of the commands.
bool IdentityCommandChosen(const CLI::App& app);
// Runs the chosen command on db; the process's exit status.
int RunIdentityCommand(const CLI::App& app, Db& db, IdentityOptions& o);

}  // namespace zws
