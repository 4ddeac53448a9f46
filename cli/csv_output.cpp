/*
 * Turns JSON values into CSV lines; the header goes through the same routine with an object's keys
 * as its values, so names are quoted by the same rule.
 */
#include "cli/csv_output.h"

namespace vantora::cli {

namespace {

std::string csv_field(const std::string& value)
{
    if (value.find_first_of(",\"\r\n") == std::string::npos)
        return value;
    std::string quoted = "\"";
    for (char c : value) {
        // A quote inside a quoted field is doubled: a"b becomes "a""b".
        if (c == '"')
            quoted += '"';
        quoted += c;
    }
    return quoted + "\"";
}

}  // namespace

std::string csv_line(const nlohmann::ordered_json& values)
{
    std::string line;
    const char* separator = "";
    for (const auto& value : values) {
        line += separator;
        // dump() would quote a string as JSON, so its text is read out instead. Null adds no text
        // of its own: "a", null, 3 gives a,,3.
        if (value.is_string())
            line += csv_field(value.get<std::string>());
        else if (!value.is_null())
            line += csv_field(value.dump());
        separator = ",";
    }
    return line + "\n";
}

std::string csv_header(const nlohmann::ordered_json& fields)
{
    nlohmann::ordered_json names = nlohmann::ordered_json::array();
    for (const auto& field : fields.items())
        names.push_back(field.key());
    return csv_line(names);
}

}  // namespace vantora::cli
