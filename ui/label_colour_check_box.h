#pragma once

#include <wx/checkbox.h>

namespace vantora {

// A check box whose foreground colour is the colour of its text alone. The toolkit's own check box
// (GTK) gives that colour to its tick mark as well, so that a box in the colour of its label's
// background (a blue name on a blue ticked box) looks the same ticked or not; here the tick keeps
// the theme's colours. Dialog templates name it as the subclass of their check boxes.
class LabelColourCheckBox : public wxCheckBox {
public:
    using wxCheckBox::wxCheckBox;

protected:
#ifdef __WXGTK__
    void DoApplyWidgetStyle(GtkRcStyle* style) override;
#endif

private:
    wxDECLARE_DYNAMIC_CLASS(LabelColourCheckBox);
};

}  // namespace vantora
