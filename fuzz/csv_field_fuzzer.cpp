// CSV lines of any cells: read back with an RFC 4180 reader (a field in
// double quotes may hold commas, quotes doubled, CR and LF; any other field
// runs to the next comma), every line gives exactly its cells, in order,
// and then the empty field after the last comma that every line ends with.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "fuzz/property.h"
#include "table/csv_file.h"
#include "table/list_table.h"

namespace {

// One record of RFC 4180 text that ends with CR LF; nothing when the text
// is no such record. Strict: a quote inside an unquoted field, or a quoted
// field followed by anything but a comma or the line end, is an error.
std::optional<std::vector<std::string>> ReadRecord(std::string_view text) {
  std::vector<std::string> fields;
  std::size_t i = 0;
  while (true) {
    std::string field;
    if (i < text.size() && text[i] == '"') {
      ++i;
      while (true) {
        if (i >= text.size()) return std::nullopt;
        if (text[i] == '"') {
          if (i + 1 < text.size() && text[i + 1] == '"') {
            field.push_back('"');
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        field.push_back(text[i++]);
      }
    } else {
      while (i < text.size() && text[i] != ',' && text[i] != '\r' && text[i] != '\n') {
        if (text[i] == '"') return std::nullopt;
        field.push_back(text[i++]);
      }
    }
    fields.push_back(std::move(field));
    if (i < text.size() && text[i] == ',') {
      ++i;
      continue;
    }
    if (text.substr(i) == "\r\n") return fields;
    return std::nullopt;
  }
}

class Cells : public dz::RowSource {
 public:
  explicit Cells(const std::vector<std::string>& cells) : cells_(cells) {}
  std::size_t RowCount() const override { return 1; }
  std::string_view Cell(std::size_t row, std::size_t column, std::string&) const override {
    return row == 0 && column < cells_.size() ? std::string_view(cells_[column]) : std::string_view();
  }

 private:
  const std::vector<std::string>& cells_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  std::vector<std::string> cells(in.ConsumeIntegralInRange<std::size_t>(1, 13));
  for (std::string& cell : cells) cell = in.ConsumeRandomLengthString(40);

  std::string line;
  dz::AppendCsvRow(line, Cells(cells), 0, cells.size());  // ends with CR LF
  const auto fields = ReadRecord(line);
  DZ_PROPERTY(fields.has_value(), "no RFC 4180 record: " + dz::fuzz::Hex(line));
  std::vector<std::string> expected = cells;
  expected.emplace_back();  // the empty field after the last comma
  DZ_PROPERTY(*fields == expected, "read back other cells: " + dz::fuzz::Hex(line));

  // A field on its own: quoted only when it must be.
  std::string one;
  dz::AppendCsvField(one, cells[0]);
  const bool needsQuotes = cells[0].find_first_of(",\"\r\n") != std::string::npos;
  DZ_PROPERTY(one == (needsQuotes ? one : cells[0] + ","), dz::fuzz::Hex(one));
  DZ_PROPERTY((one.front() == '"') == needsQuotes, dz::fuzz::Hex(one));
  return 0;
}
