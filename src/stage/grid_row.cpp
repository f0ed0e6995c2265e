/*
 * Reads a grid row kept in one of three forms: without keys_ it is json_, with keys_ it is
 * values_, and while table_ is set its cells are still to be made. Lookups rest on find, and
 * values() turns the third form into the second. Comparison and output go through json(), so the
 * form does not affect them.
 */
#include "stage/grid_row.h"

#include <ostream>
#include <stdexcept>

namespace stage {

namespace {
const core::Json& none() {
    static const core::Json n;
    return n;
}
}  // namespace

GridRow::GridRow(GridKeys keys, std::vector<core::Json> values) : keys_(std::move(keys)), values_(std::move(values)) {
    // A null keys_ would send find and json to json_, so an empty list stands in.
    if (!keys_) keys_ = std::make_shared<const std::vector<std::string>>();
    values_.resize(keys_->size());
}

GridRow::GridRow(GridKeys keys, std::shared_ptr<const GridTable> table, std::size_t row)
    : keys_(std::move(keys)), table_(std::move(table)), row_(row) {
    if (!keys_) keys_ = std::make_shared<const std::vector<std::string>>();
}

const std::vector<core::Json>& GridRow::values() const {
    if (table_) {
        values_ = table_->cells(row_);
        values_.resize(keys_->size());
        // Letting the table go marks the cells as made; later reads use values_.
        table_.reset();
    }
    return values_;
}

const core::Json* GridRow::find(std::string_view key) const {
    if (keys_) {
        // values() runs only on a match, so an absent key makes no cells.
        for (std::size_t i = 0; i < keys_->size(); ++i)
            if ((*keys_)[i] == key) return &values()[i];
        return nullptr;
    }
    if (!json_.is_object()) return nullptr;
    auto it = json_.find(key);
    return it == json_.end() ? nullptr : &*it;
}

const core::Json& GridRow::operator[](std::string_view key) const {
    const core::Json* v = find(key);
    return v ? *v : none();
}

const core::Json& GridRow::at(std::string_view key) const {
    if (const core::Json* v = find(key)) return *v;
    throw std::out_of_range("no cell " + std::string(key));
}

core::Json GridRow::json() const {
    if (!keys_) return json_;
    core::Json j(core::Json::value_t::object);
    auto& cells = j.get_ref<core::Json::object_t&>();
    const auto& v = values();
    // emplace skips a key already present, so a repeated key agrees with find.
    for (std::size_t i = 0; i < keys_->size(); ++i) cells.emplace((*keys_)[i], v[i]);
    return j;
}

bool operator==(const GridRow& a, const GridRow& b) { return a.json() == b.json(); }
bool operator==(const GridRow& a, const core::Json& b) { return a.json() == b; }
void to_json(core::Json& j, const GridRow& row) { j = row.json(); }
std::ostream& operator<<(std::ostream& os, const GridRow& row) { return os << row.json(); }

}  // namespace stage
