#pragma once
// One row of a grid: a value by data key. A row is given either as a JSON
// object, or as values beside a list of keys that every row of a long list
// shares (thousands of tickets then cost one value each, not an object of
// keys each), or as a row of a table held elsewhere beside those keys (its
// values made when the row is first read: a long list shown costs the rows
// that are looked at, not a value a cell).
#include <initializer_list>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/json.h"

namespace stage {

using GridKeys = std::shared_ptr<const std::vector<std::string>>;

// Rows held elsewhere: the values of a row, by the position of their keys.
class GridTable {
public:
    virtual ~GridTable() = default;
    virtual std::vector<core::Json> cells(std::size_t row) const = 0;
};

class GridRow {
public:
    GridRow() = default;
    GridRow(core::Json object) : json_(std::move(object)) {}  // NOLINT: a JSON object is a row
    // {{"key", value}, ...}, as for a JSON object.
    GridRow(std::initializer_list<nlohmann::detail::json_ref<core::Json>> init) : json_(init) {}
    // values[i] under (*keys)[i]; a key listed twice keeps its first value.
    GridRow(GridKeys keys, std::vector<core::Json> values);
    // Row `row` of `table`: the value under (*keys)[i] is table->cells(row)[i]
    // (null past its values).
    GridRow(GridKeys keys, std::shared_ptr<const GridTable> table, std::size_t row);

    // The value under key; null when the row has none.
    const core::Json& operator[](std::string_view key) const;
    // The value under key; throws std::out_of_range when the row has none.
    const core::Json& at(std::string_view key) const;
    // The value under key, or null when the row has none.
    const core::Json* find(std::string_view key) const;

    // The row as a JSON object (as given, when it was given as JSON).
    core::Json json() const;

private:
    const std::vector<core::Json>& values() const;

    core::Json json_;
    GridKeys keys_;
    // With a table: made from it when first read.
    mutable std::vector<core::Json> values_;
    mutable std::shared_ptr<const GridTable> table_;
    std::size_t row_ = 0;
};

bool operator==(const GridRow& a, const GridRow& b);
bool operator==(const GridRow& a, const core::Json& b);
void to_json(core::Json& j, const GridRow& row);
std::ostream& operator<<(std::ostream& os, const GridRow& row);

}  // namespace stage
