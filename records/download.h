// The download of the terminal's stored records, without any window: the
// body of the progress window's worker thread, which the command-line tool
// runs as it is.
#pragma once

#include <algorithm>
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

// What the progress window's bar shows for one progress report.
//
// The bar's range is 0 to total - 1 (computed in 32 bits, so a count of 0
// gives -1) and its position is the records read, held inside the range
// as the platform's bar holds it: when the records read reach the count
// the bar is full. A bar whose range holds one value or none cannot show a
// share; it is then given the range 0 to 1, empty before the first record
// and full after it, rather than a range that means "busy" or nothing.
struct ProgressBarSetting {
  int minimum = 0;
  int maximum = 0;
  int value = 0;

  friend bool operator==(const ProgressBarSetting&, const ProgressBarSetting&) = default;
};

inline ProgressBarSetting ProgressFor(std::uint16_t total, std::uint16_t read) {
  const std::int32_t upper = static_cast<std::int32_t>(total) - 1;
  if (upper < 1) return {0, 1, read > 0 ? 1 : 0};
  return {0, upper, std::clamp<std::int32_t>(read, 0, upper)};
}

}  // namespace dz
