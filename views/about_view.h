#pragma once

#include "ui/dark_dialog_view.h"

namespace vantora {

// The About page: the picture and the version line, white on black.
class AboutView : public DarkDialogView {
public:
    int dialog_id() const override { return 102; }
};

}  // namespace vantora
