#pragma once

#include <string>

#include "views/graph_control.h"

namespace vantora {

// The plot of the Graph page: game time on the x axis ("00:01:40"), whole numbers on the y axis.
class TimeGraphControl : public GraphControl {
public:
    std::string format_x_label(double value) const override;
    std::string format_y_label(double value) const override;
};

}  // namespace vantora
