// CSV files of a list.
//
// The lines: the header from the column table's titles, then one line per
// row from the top down. Every field is followed by a comma, the last one
// too, and every line ends with CR LF on every platform. The bytes are those
// of the cells as held (no byte order mark, no trimming); only a cell
// holding a comma, a double quote, a CR or an LF is put in double quotes
// with its inner quotes doubled (RFC 4180), so that no field shifts. Texts
// of the record table never need quoting.
//
// The file is written in the way of ReplacingFile: the old file stays whole
// unless the new one was written, flushed and closed without an error.
// Writing runs on the caller's thread; the rows must not change meanwhile.
#pragma once

#include <cstddef>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "table/file_calls.h"
#include "table/list_table.h"
#include "table/replacing_file.h"
#include "text/messages.h"

namespace dz {

inline constexpr std::string_view kCsvLineEnd = "\r\n";

// Whether a cell must be put in quotes: it holds a comma, a double quote, a
// CR or an LF. Every such byte lies below '-', so most bytes cost one test.
constexpr bool CsvFieldNeedsQuotes(std::string_view text) {
  for (char c : text) {
    if (static_cast<unsigned char>(c) < '-' && (c == ',' || c == '"' || c == '\r' || c == '\n')) return true;
  }
  return false;
}

// Appends `text` and its comma, quoted when it must be.
void AppendCsvField(std::string& out, std::string_view text);

// Appends the header line: the titles of all `columns` in order.
void AppendCsvHeader(std::string& out, ColumnTable columns);

// Appends the line of one row: its first `columnCount` cells.
void AppendCsvRow(std::string& out, const RowSource& rows, std::size_t row,
                  std::size_t columnCount);

// The lines of a file as WriteCsvFile makes them: fields gathered in a block
// of plain bytes, a cell copied in with one memcpy when it needs no quotes
// (nearly always). A full block is handed to a thread of its own that
// writes it while the next one is filled (a few blocks may wait for it);
// a file of less than a block starts no thread.
class CsvRowWriter {
 public:
  explicit CsvRowWriter(ReplacingFile& file);
  CsvRowWriter(const CsvRowWriter&) = delete;
  CsvRowWriter& operator=(const CsvRowWriter&) = delete;
  ~CsvRowWriter();

  // A field: `text` and its comma, quoted when it must be.
  void Field(std::string_view text) {
    const std::size_t most = 2 * text.size() + 3;  // quoted: doubled quotes, two more, the comma
    if (most > kBlockSize - used_ || !CopyIn(text)) SlowField(text);
  }
  // A field whose text can hold none of those bytes (digits, the grade
  // words): copied without looking.
  void PlainField(std::string_view text) {
    if (text.size() + 1 > kBlockSize - used_) {
      SlowField(text);
      return;
    }
    char* out = block_.get() + used_;
    std::memcpy(out, text.data(), text.size());
    out[text.size()] = ',';
    used_ += text.size() + 1;
  }
  void LineEnd() {
    if (kCsvLineEnd.size() > kBlockSize - used_) HandOver();
    std::memcpy(block_.get() + used_, kCsvLineEnd.data(), kCsvLineEnd.size());
    used_ += kCsvLineEnd.size();
  }
  // Writes the rest; every write has ended when it returns.
  void Finish();
  // Room for a cell's text made on demand (RowSource::Cell's scratch).
  std::string& scratch() { return scratch_; }

 private:
  static constexpr std::size_t kBlockSize = 1 << 20;

  // Copies a text that needs no quotes, and its comma; false when it needs them.
  bool CopyIn(std::string_view text) {
    if (CsvFieldNeedsQuotes(text)) return false;
    char* out = block_.get() + used_;
    if (!text.empty()) std::memcpy(out, text.data(), text.size());
    out[text.size()] = ',';
    used_ += text.size() + 1;
    return true;
  }
  void SlowField(std::string_view text);
  // The full block goes to the writing thread; an empty one comes back.
  void HandOver();

  class WritingThread;  // csv_file.cpp

  ReplacingFile& file_;
  std::unique_ptr<char[]> block_;
  std::size_t used_ = 0;
  std::string scratch_;
  std::unique_ptr<WritingThread> writing_;  // from the first full block on
};

// Writes the file. The header holds the titles of all `columns`; each row its first
// columns.size() cells (pass a first part of a table for fewer).
FileWriteStatus WriteCsvFile(const std::filesystem::path& target, ColumnTable columns,
                             const RowSource& rows);
FileWriteStatus WriteCsvFile(const std::filesystem::path& target, ColumnTable columns,
                             const RowSource& rows, FileCalls& calls);

// The message a window shows for the outcome: none when written,
// "csvファイルが作成できません" when the file could not be created, and the
// write-error message when writing failed.
const Message* CsvWriteMessage(FileWriteStatus status);

}  // namespace dz
