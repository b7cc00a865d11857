/*
 * Writes a record behind the system fields in a fixed order, which is what lets a single pattern
 * cut them out of the text afterwards.
 */
#include "online/body_encoding.h"

#include <regex>

std::string CutSystemFields(const std::string& json) {
  // Every group is optional but their order is fixed, and each takes its comma along:
  // {"id":"","deleted":false,"scene":3} becomes {"scene":3}.
  static const std::regex kSystemFields(
      "(\"id\":\"\",)?(\"createdAt\":\"[0-9TZ:.-]*\",)?(\"updatedAt\":\"[0-9TZ:.-]*\",)?"
      "(\"version\":\"[A-Z0-9=]*\",)?(\"deleted\":(true|false),)?(\"ROW_NUMBER\":\"[0-9]*\",)?",
      std::regex::ECMAScript | std::regex::icase);
  return std::regex_replace(json, kSystemFields, "");
}

std::string EncodeBody(const nlohmann::ordered_json& record, const SystemFields& system) {
  nlohmann::ordered_json j;
  j["id"] = system.id;
  j["createdAt"] = system.createdAt;
  j["updatedAt"] = system.updatedAt;
  j["version"] = system.version;
  j["deleted"] = system.deleted;
  j["ROW_NUMBER"] = system.rowNumber;
  // A record key that names a system field overwrites it in place, so it appears once.
  for (const auto& [key, value] : record.items()) j[key] = value;
  // Text that is not UTF-8 is sent with replacement characters, not dropped.
  return CutSystemFields(j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
}
