#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include <wx/listctrl.h>

namespace vantora {

// The rows behind a ModelListCtrl. The data lives here once; the list asks only for the rows it
// paints.
class ListModel {
public:
    virtual ~ListModel() = default;
    virtual std::size_t row_count() const = 0;
    // The text of one cell, as bytes of the program's texts (shown through display_text).
    virtual std::string text(std::size_t row, int column) const = 0;
    // The text colour of a row as 0x00BBGGRR (255 is red, 0 black); none leaves the theme's colour.
    virtual std::optional<std::uint32_t> colour(std::size_t row) const;
};

// A report list that shows a ListModel (a virtual list: no row is copied into the control).
class ModelListCtrl : public wxListCtrl {
public:
    ModelListCtrl() = default;
    ModelListCtrl(wxWindow* parent, int id, long style = wxLC_REPORT | wxLC_SINGLE_SEL);

    // The model stays the caller's and must outlive its use by the list; null shows no rows.
    void set_model(const ListModel* model);
    // Tells the list that the model's rows changed.
    void refresh_rows();
    const ListModel* model() const { return model_; }

protected:
    wxString OnGetItemText(long item, long column) const override;
    wxItemAttr* OnGetItemAttr(long item) const override;

private:
    const ListModel* model_ = nullptr;
    mutable wxItemAttr row_attr_;

    wxDECLARE_DYNAMIC_CLASS(ModelListCtrl);
};

// A colour of the program (0x00BBGGRR) as the toolkit's colour.
wxColour colour_from_ref(std::uint32_t colour);

}  // namespace vantora
