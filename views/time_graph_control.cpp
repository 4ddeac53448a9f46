/*
 * Formats axis values as labels: x as a time, y as a count.
 */
#include "views/time_graph_control.h"

namespace vantora {

std::string TimeGraphControl::format_x_label(double value) const { return format_time_label(value); }

std::string TimeGraphControl::format_y_label(double value) const { return format_count_label(value); }

}  // namespace vantora
