// CSV lines of any cells: read back with an RFC 4180 reader (a field in
// double quotes may hold commas, quotes doubled, CR and LF; any other field
// runs to the next comma), every line gives exactly its cells, in order,
// and then the empty field after the last comma that every line ends with.
//
// The file a save writes (WriteCsvFile: fields gathered in blocks of 1 MiB,
// full blocks written on a thread of their own) holds exactly those lines,
// also where a field or a line end meets the end of a block, or a cell is
// larger than a block. A long first row puts the fuzzed cells there.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "fuzz/property.h"
#include "table/csv_file.h"
#include "table/file_calls.h"
#include "table/list_table.h"
#include "table/replacing_file.h"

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

// A first row of one long cell (none when empty), then the same cells
// `repeats` times.
class PaddedRows : public dz::RowSource {
 public:
  PaddedRows(const std::string& pad, const std::vector<std::string>& cells, std::size_t repeats)
      : pad_(pad), cells_(cells), repeats_(repeats) {}
  std::size_t RowCount() const override { return (pad_.empty() ? 0 : 1) + repeats_; }
  std::string_view Cell(std::size_t row, std::size_t column, std::string&) const override {
    if (!pad_.empty()) {
      if (row == 0) return column == 0 ? std::string_view(pad_) : std::string_view();
      --row;
    }
    return row < repeats_ && column < cells_.size() ? std::string_view(cells_[column]) : std::string_view();
  }

 private:
  const std::string& pad_;
  const std::vector<std::string>& cells_;
  std::size_t repeats_;
};

// A file system of one file, in memory.
class MemoryFileCalls final : public dz::FileCalls {
 public:
  bool MayCreateOrReplace(const std::filesystem::path&) override { return true; }
  Handle CreateNew(const std::filesystem::path&, const std::filesystem::path&) override { return 3; }
  Handle OpenInPlace(const std::filesystem::path&) override { return 3; }
  bool Write(Handle, std::string_view bytes) override {
    bytes_.append(bytes);
    return true;
  }
  bool Sync(Handle) override { return true; }
  bool Close(Handle) override { return true; }
  bool Rename(const std::filesystem::path&, const std::filesystem::path&) override { return true; }
  void Remove(const std::filesystem::path&) override {}

  const std::string& bytes() const { return bytes_; }

 private:
  std::string bytes_;
};

constexpr std::size_t kBlock = std::size_t{1} << 20;  // the writer's block

// How long the first row's cell is: none, or so that what follows it meets
// the end of the first or second block, or larger than a block.
std::string PadCell(FuzzedDataProvider& in) {
  // Mostly none: a padded save costs a thousand plain ones.
  const auto near = in.ConsumeIntegralInRange<std::size_t>(0, 600);
  switch (in.ConsumeIntegralInRange<int>(0, 15)) {
    case 1: return std::string(kBlock - near, 'p');
    case 2: return std::string(kBlock + near, 'p');
    case 3: return std::string(2 * kBlock - near, 'p');
    default: return {};
  }
}

// The whole file as the string functions make it: the header of `columns`,
// then each row's fields.
std::string ExpectedFile(dz::ColumnTable columns, const dz::RowSource& rows) {
  std::string file;
  dz::AppendCsvHeader(file, columns);
  for (std::size_t row = 0; row < rows.RowCount(); ++row) dz::AppendCsvRow(file, rows, row, columns.size());
  return file;
}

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

  // The saved file: the header (the cells as titles), a long first row,
  // then the cells' row a few times.
  std::vector<dz::ColumnSpec> columns;
  for (const std::string& cell : cells) columns.push_back({10, cell});
  const std::size_t repeats = in.ConsumeIntegralInRange<std::size_t>(1, 4);
  const std::string pad = PadCell(in);
  const PaddedRows rows(pad, cells, repeats);
  MemoryFileCalls calls;
  const dz::FileWriteStatus status = dz::WriteCsvFile("/dazozeda-fuzz/saved.csv", columns, rows, calls);
  DZ_PROPERTY(status == dz::FileWriteStatus::Written, "the save failed");
  const std::string lines = ExpectedFile(columns, rows);
  DZ_PROPERTY(calls.bytes() == lines,
              "the saved file differs from its lines (" + std::to_string(calls.bytes().size()) + " bytes, " +
                  std::to_string(lines.size()) + " expected; pad " + std::to_string(pad.size()) + ")");
  return 0;
}
