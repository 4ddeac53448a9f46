#pragma once

#include <string>

#include <nlohmann/json.hpp>

namespace vantora::cli {

// One CSV line of the values: strings as they are, numbers as JSON writes them, null as an empty
// field; a field holding a comma, a quote or a line break is quoted.
std::string csv_line(const nlohmann::ordered_json& values);

// The header line of rows of these fields: their names, in their order.
std::string csv_header(const nlohmann::ordered_json& fields);

}  // namespace vantora::cli
