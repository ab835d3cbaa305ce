#include "table/csv_writer.h"

#include <string>

#include "table/csv_format.h"

namespace dz {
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
