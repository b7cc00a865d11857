#pragma once
// A handle of one backend table: queries and inserts through the client that
// handed it out (it keeps that client alive).
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "online/azure_client.h"
#include "online/table_query.h"

class AzureTable {
 public:
  AzureTable(std::shared_ptr<AzureClient> client, std::string name)
      : client_(std::move(client)), name_(std::move(name)) {}

  const std::string& name() const { return name_; }
  // appUrl/tables/<name>, and with the query string appended.
  std::string Url() const { return client_->appUrl() + "/tables/" + name_; }
  std::string QueryUrl(const TableQuery& query) const { return Url() + QueryString(query); }

  // GET of the rows the query selects, decoded as an array of Row.
  template <class Row>
  void ReadAsync(const TableQuery& query, zw::Handle<zw::Component> requester,
                 std::function<void(const AzureReply<std::vector<Row>>&)> done) {
    client_->Send("GET", QueryUrl(query), "", requester,
                  [done = std::move(done)](const zw::net::HttpResponse& http) {
                    done(JudgeReply<std::vector<Row>>(http));
                  });
  }

  // POST of one row (system fields cut); the reply is the stored row.
  template <class Row>
  void InsertAsync(const Row& row, zw::Handle<zw::Component> requester,
                   std::function<void(const AzureReply<Row>&)> done) {
    client_->Send("POST", Url(), EncodeRecordBody(ToJson(row)), requester,
                  [done = std::move(done)](const zw::net::HttpResponse& http) { done(JudgeReply<Row>(http)); });
  }

 private:
  std::shared_ptr<AzureClient> client_;
  std::string name_;
};
