// A column table: the columns of a list and the header line of its CSV file.
#pragma once

#include <span>
#include <string_view>

namespace dz {

struct ColumnSpec {
  int width;  // pixels
  std::string_view title;
};

using ColumnTable = std::span<const ColumnSpec>;

}  // namespace dz
