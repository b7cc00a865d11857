#pragma once
// Asks the social network's Graph API about the holder of an access token:
// who they are ("/me") and which of their friends play ("/me/friends").
// The token travels in the Authorization header and is never logged.
#include <optional>
#include <string>
#include <vector>

namespace zws {

struct GraphUser {
  std::string id;
  std::string name;
};

// A Graph answered inside this process (the server's identity service).
class LocalGraph {
 public:
  virtual ~LocalGraph() = default;
  virtual std::optional<GraphUser> Me(const std::string& accessToken, std::string& error) = 0;
  virtual std::optional<std::vector<GraphUser>> Friends(const std::string& accessToken, std::string& error) = 0;
};

class Graph {
 public:
  // baseUrl: e.g. https://graph.example/v1 ; caFile: one more CA to trust.
  Graph(std::string baseUrl, std::string caFile) : base_(std::move(baseUrl)), caFile_(std::move(caFile)) {}
  // Asks `local` instead, without any HTTP request.
  explicit Graph(LocalGraph* local) : local_(local) {}
  bool configured() const { return local_ || !base_.empty(); }
  // nullopt when the token is refused or the Graph cannot be reached (error says which).
  std::optional<GraphUser> Me(const std::string& accessToken, std::string& error) const;
  std::optional<std::vector<GraphUser>> Friends(const std::string& accessToken, std::string& error) const;

 private:
  std::optional<std::string> Get(const std::string& path, const std::string& accessToken, std::string& error) const;
  std::string base_;
  std::string caFile_;
  LocalGraph* local_ = nullptr;
};

}  // namespace zws
