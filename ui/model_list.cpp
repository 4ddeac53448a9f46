/*
 * Paints a virtual report list straight from a ListModel. Setting a model or announcing a change
 * only passes the row count on and asks for a repaint; texts and colours are fetched through the
 * OnGetItem callbacks while rows are painted.
 */
#include "ui/model_list.h"

#include "ui/display_text.h"

namespace vantora {

std::optional<std::uint32_t> ListModel::colour(std::size_t) const { return std::nullopt; }

wxIMPLEMENT_DYNAMIC_CLASS(ModelListCtrl, wxListCtrl);

ModelListCtrl::ModelListCtrl(wxWindow* parent, int id, long style)
    : wxListCtrl(parent, id, wxDefaultPosition, wxDefaultSize, style | wxLC_VIRTUAL) {}

void ModelListCtrl::set_model(const ListModel* model) {
    model_ = model;
    refresh_rows();
}

void ModelListCtrl::refresh_rows() {
    SetItemCount(model_ == nullptr ? 0 : static_cast<long>(model_->row_count()));
    Refresh();
}

wxString ModelListCtrl::OnGetItemText(long item, long column) const {
    // The model may have shrunk since the control was last given a count; such a row reads as
    // empty.
    if (model_ == nullptr || item < 0 || static_cast<std::size_t>(item) >= model_->row_count()) return {};
    return display_text(model_->text(static_cast<std::size_t>(item), static_cast<int>(column)));
}

wxItemAttr* ModelListCtrl::OnGetItemAttr(long item) const {
    if (model_ == nullptr || item < 0 || static_cast<std::size_t>(item) >= model_->row_count()) return nullptr;
    const std::optional<std::uint32_t> colour = model_->colour(static_cast<std::size_t>(item));
    if (!colour) return nullptr;
    // All rows share one attribute object, so its colour holds only until the next coloured row is
    // asked for.
    row_attr_.SetTextColour(colour_from_ref(*colour));
    return &row_attr_;
}

wxColour colour_from_ref(std::uint32_t colour) {
    // 0x00FF8000 gives red 0, green 128, blue 255; the top byte is ignored.
    return wxColour(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
}

}  // namespace vantora
