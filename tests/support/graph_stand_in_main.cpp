// zw-graph-stand-in: the test Graph API stand-in as a program, for trying the
// online game by hand against a local zabberwick-server.
//   zw-graph-stand-in CERT KEY TOKEN:ID:NAME[:FRIEND_TOKEN,...]...
// Prints "listening on https://localhost:PORT" and serves until stopped.
#include <signal.h>

#include <cstdio>
#include <sstream>

#include "support/graph_stand_in.h"

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: %s CERT KEY TOKEN:ID:NAME[:FRIEND_TOKEN,...]...\n", argv[0]);
    return 2;
  }
  zw_test::GraphStandIn graph(argv[1], argv[2]);
  for (int i = 3; i < argc; ++i) {
    std::vector<std::string> parts;
    std::stringstream in(argv[i]);
    for (std::string p; std::getline(in, p, ':');) parts.push_back(p);
    if (parts.size() < 3) {
      std::fprintf(stderr, "%s: a person is TOKEN:ID:NAME[:FRIEND_TOKEN,...]\n", argv[i]);
      return 2;
    }
    zw_test::GraphPerson person{parts[1], parts[2], {}};
    if (parts.size() > 3) {
      std::stringstream f(parts[3]);
      for (std::string t; std::getline(f, t, ',');) person.friendTokens.push_back(t);
    }
    graph.Add(parts[0], person);
  }
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);
  if (!graph.Start()) {
    std::fprintf(stderr, "cannot start\n");
    return 1;
  }
  std::printf("listening on %s\n", graph.Url().c_str());
  std::fflush(stdout);
  int sig = 0;
  sigwait(&signals, &sig);
  return 0;
}
