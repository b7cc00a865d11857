#pragma once
// Request bodies for the backend: the record written as compact JSON behind
// the backend's system fields, which are then cut out again (an empty id,
// the time stamps, version, deleted and ROW_NUMBER); a non-empty id stays.
#include <nlohmann/json.hpp>
#include <string>

// The system fields of a row as the body writer puts them before a record's
// own fields; unset ones are empty strings and false.
struct SystemFields {
  std::string id, createdAt, updatedAt, version;
  bool deleted = false;
  std::string rowNumber;
};

// record: the record's own fields, in order.
std::string EncodeBody(const nlohmann::ordered_json& record, const SystemFields& system = {});

// Removes every run of system fields the backend must not be sent.
std::string CutSystemFields(const std::string& json);
