// The download of the terminal's stored records, without any window: the
// body of the progress window's worker thread, which the command-line tool
// runs as it is.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <string>

#include "link/usb_host.h"
#include "records/stored_record.h"
#include "text/messages.h"

namespace dz {

inline constexpr std::uint16_t kMaxDownloadRecords = 500;

// Slot i holds the record of index i; the first recordCount slots are the
// result. Filled in place: a download allocates nothing per record.
struct DownloadBuffer {
  std::array<StoredRecord, kMaxDownloadRecords> records{};
  std::uint16_t recordCount = 0;
};

// How the download reaches its user. Both calls come from the thread that
// runs the download and return only when the user side has handled them.
class DownloadSink {
 public:
  virtual ~DownloadSink() = default;
  // After each record: the count the terminal reported and the records read.
  virtual void Progress(std::uint16_t total, std::uint16_t read) = 0;
  // A link failure, told once; the download then ends with 0 records.
  virtual void ShowMessage(const Message& message) = 0;
};

// Opens a connection, asks for the count and reads index 0, 1, 2, ... into
// the slots until a read fails, 500 records are read, or `cancel` is found
// set after a record's progress. The count only feeds the progress: it
// bounds nothing. Sets and returns buffer.recordCount; closes the
// connection on every way out.
std::uint16_t RunDownload(UsbHost& host, DownloadBuffer& buffer, const std::atomic<bool>& cancel,
                          DownloadSink& sink);

// "%d件取得しました。" with the number read.
std::string DownloadedMessage(int recordCount);

}  // namespace dz
