#pragma once
// Runs the zabberwick executable headless on a script, for tests of whole
// flows: "DIR" in the script stands for the temporary folder, where the
// store, the output and the dumps go.
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "support/run_binary.h"
#include "support/test_env.h"

namespace zw_test {

struct ScriptRun {
  int status = -1;
  std::string output;
  std::string dir;
  // The dump written to DIR/<name>.json (null when there is none).
  nlohmann::json Dump(const std::string& name) const {
    std::ifstream in(dir + "/" + name + ".json");
    return in ? nlohmann::json::parse(in, nullptr, false) : nlohmann::json();
  }
};

// `args` come before the script's (for example "--scene 1 --size 720x1280").
inline ScriptRun RunScript(const TempDir& tmp, std::string script, const std::string& args) {
  for (size_t at; (at = script.find("DIR")) != std::string::npos;) script.replace(at, 3, tmp.path());
  std::ofstream(tmp.path() + "/script.txt") << script;
  ScriptRun run;
  run.dir = tmp.path();
  run.status = RunBinary("--headless " + args + " --assets '" + AssetsDir() + "' --data-dir '" + tmp.path() +
                             "/data' --script '" + tmp.path() + "/script.txt'",
                         tmp.path() + "/out.txt");
  run.output = ReadText(tmp.path() + "/out.txt");
  return run;
}

// The text of a shown label in a dump, or "<not shown>".
inline std::string Label(const nlohmann::json& dump, const std::string& path) {
  const auto& labels = dump["labels"];
  return labels.contains(path) ? labels[path].get<std::string>() : "<not shown>";
}

}  // namespace zw_test
