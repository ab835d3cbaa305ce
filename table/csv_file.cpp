#include "table/csv_file.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

namespace dz {
namespace {

void AppendQuoted(std::string& out, std::string_view text) {
  out.push_back('"');
  for (char c : text) {
    if (c == '"') out.push_back('"');
    out.push_back(c);
  }
  out.push_back('"');
}

inline void AppendField(std::string& out, std::string_view text) {
  if (CsvFieldNeedsQuotes(text)) {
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

// Writes the blocks handed over, in order, on a thread of its own. The
// writer waits only when kMaxBlocks are under way, and Drain waits for the
// last of them; so the file's writes overlap the making of the lines, and on
// a busy machine the two share out the waiting rather than adding it up.
class CsvRowWriter::WritingThread {
 public:
  static constexpr std::size_t kMaxBlocks = 4;

  // Throws std::system_error when no thread can be started.
  explicit WritingThread(ReplacingFile& file) : file_(file), thread_([this] { Run(); }) {}
  WritingThread(const WritingThread&) = delete;
  WritingThread& operator=(const WritingThread&) = delete;
  ~WritingThread() {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    changed_.notify_all();
    thread_.join();  // after the blocks still queued are written
  }

  // Queues `full` (its first `size` bytes) and gives back an empty block.
  std::unique_ptr<char[]> Swap(std::unique_ptr<char[]> full, std::size_t size) {
    std::unique_lock lock(mutex_);
    queue_.push_back({std::move(full), size});
    changed_.notify_all();
    if (free_.empty() && blocks_ < kMaxBlocks) {
      ++blocks_;
      lock.unlock();
      return std::unique_ptr<char[]>(new char[kBlockSize]);
    }
    changed_.wait(lock, [this] { return !free_.empty(); });
    std::unique_ptr<char[]> empty = std::move(free_.back());
    free_.pop_back();
    return empty;
  }

  // Waits until every block handed over is written.
  void Drain() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return queue_.empty() && !writing_; });
  }

 private:
  struct Full {
    std::unique_ptr<char[]> bytes;
    std::size_t size;
  };

  void Run() {
    std::unique_lock lock(mutex_);
    for (;;) {
      changed_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
      if (queue_.empty()) return;
      Full full = std::move(queue_.front());
      queue_.pop_front();
      writing_ = true;
      lock.unlock();
      file_.Write(std::string_view(full.bytes.get(), full.size));
      lock.lock();
      writing_ = false;
      free_.push_back(std::move(full.bytes));
      changed_.notify_all();
    }
  }

  ReplacingFile& file_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<Full> queue_;
  std::vector<std::unique_ptr<char[]>> free_;
  std::size_t blocks_ = 1;  // the one being filled counts
  bool writing_ = false;
  bool stopping_ = false;
  std::thread thread_;  // last: it starts once the rest is ready
};

CsvRowWriter::CsvRowWriter(ReplacingFile& file) : file_(file), block_(new char[kBlockSize]) {}

CsvRowWriter::~CsvRowWriter() = default;

void CsvRowWriter::HandOver() {
  if (!writing_) {
    try {
      writing_ = std::make_unique<WritingThread>(file_);
    } catch (const std::system_error&) {
      file_.Write(std::string_view(block_.get(), used_));  // no thread to be had: write it here
      used_ = 0;
      return;
    }
  }
  block_ = writing_->Swap(std::move(block_), used_);
  used_ = 0;
}

void CsvRowWriter::SlowField(std::string_view text) {
  std::string field;
  AppendField(field, text);
  if (field.size() > kBlockSize - used_) HandOver();
  if (field.size() > kBlockSize) {  // a cell larger than a block goes on its own
    if (writing_) writing_->Drain();
    file_.Write(field);
    return;
  }
  std::memcpy(block_.get() + used_, field.data(), field.size());
  used_ += field.size();
}

void CsvRowWriter::Finish() {
  if (writing_) writing_->Drain();
  file_.Write(std::string_view(block_.get(), used_));
  used_ = 0;
  writing_.reset();
}

void RowSource::WriteCsvRow(CsvRowWriter& out, std::size_t row, std::size_t columnCount) const {
  for (std::size_t column = 0; column < columnCount; ++column) out.Field(Cell(row, column, out.scratch()));
}

FileWriteStatus WriteCsvFile(const std::filesystem::path& target, ColumnTable columns,
                             const RowSource& rows) {
  SystemFileCalls calls;
  return WriteCsvFile(target, columns, rows, calls);
}

FileWriteStatus WriteCsvFile(const std::filesystem::path& target, ColumnTable columns,
                             const RowSource& rows, FileCalls& calls) {
  ReplacingFile file(target, calls);
  if (!file.Created()) return FileWriteStatus::CannotCreate;

  CsvRowWriter lines(file);
  for (const ColumnSpec& column : columns) lines.Field(column.title);
  lines.LineEnd();
  // The row count is asked anew before each row, as a list's would be.
  for (std::size_t row = 0; row < rows.RowCount(); ++row) {
    rows.WriteCsvRow(lines, row, columns.size());
    lines.LineEnd();
  }
  lines.Finish();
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
