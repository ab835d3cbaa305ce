#include "table/csv_file.h"

#include <string>

namespace dz {
namespace {

// Every byte that needs quoting lies below '-', so most bytes cost one test.
constexpr bool NeedsQuotes(std::string_view text) {
  for (char c : text) {
    if (static_cast<unsigned char>(c) < '-' && (c == ',' || c == '"' || c == '\r' || c == '\n')) {
      return true;
    }
  }
  return false;
}

void AppendQuoted(std::string& out, std::string_view text) {
  out.push_back('"');
  for (char c : text) {
    if (c == '"') out.push_back('"');
    out.push_back(c);
  }
  out.push_back('"');
}

inline void AppendField(std::string& out, std::string_view text) {
  if (NeedsQuotes(text)) {
    AppendQuoted(out, text);
  } else {
    out.append(text);
  }
  out.push_back(',');
}

}  // namespace

void AppendCsvField(std::string& out, std::string_view text) { AppendField(out, text); }

void AppendCsvHeader(std::string& out, ColumnTable columns) {
  for (const ColumnSpec& column : columns) AppendCsvField(out, column.title);
  out.append(kCsvLineEnd);
}

void AppendCsvRow(std::string& out, const RowSource& rows, std::size_t row,
                  std::size_t columnCount) {
  std::string scratch;
  for (std::size_t column = 0; column < columnCount; ++column) {
    AppendField(out, rows.Cell(row, column, scratch));
  }
  out.append(kCsvLineEnd);
}

namespace {

// Lines are gathered into blocks of about this size before each write.
constexpr std::size_t kBlockSize = 1 << 20;

}  // namespace

FileWriteStatus WriteCsvFile(const std::filesystem::path& target, ColumnTable columns,
                             const RowSource& rows) {
  SystemFileCalls calls;
  return WriteCsvFile(target, columns, rows, calls);
}

FileWriteStatus WriteCsvFile(const std::filesystem::path& target, ColumnTable columns,
                             const RowSource& rows, FileCalls& calls) {
  ReplacingFile file(target, calls);
  if (!file.Created()) return FileWriteStatus::CannotCreate;

  std::string block;
  block.reserve(kBlockSize + 4096);
  AppendCsvHeader(block, columns);
  // The row count is asked anew before each row, as a list's would be.
  for (std::size_t row = 0; row < rows.RowCount(); ++row) {
    AppendCsvRow(block, rows, row, columns.size());
    if (block.size() >= kBlockSize) {
      file.Write(block);
      block.clear();
    }
  }
  file.Write(block);
  return file.Commit();
}

const Message* CsvWriteMessage(FileWriteStatus status) {
  switch (status) {
    case FileWriteStatus::Written: return nullptr;
    case FileWriteStatus::CannotCreate: return &messages::kCsvCannotCreate;
    case FileWriteStatus::WriteFailed: return &messages::kCsvWriteFailed;
  }
  return &messages::kCsvWriteFailed;
}

}  // namespace dz
