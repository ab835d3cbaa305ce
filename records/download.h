// The download of the terminal's stored records, without any window: the
// body of the progress window's worker thread, which the command-line tool
// runs as it is.
#pragma once

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <span>
#include <string>

#include "link/usb_host.h"
#include "records/stored_record.h"
#include "text/messages.h"

namespace dz {

// The progress window's slots; dazozeda-cli may take more (`--max`).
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
  // A link failure, told once; the download then ends with the records
  // read before it.
  virtual void ShowMessage(const Message& message) = 0;
};

// How a download ended.
struct DownloadOutcome {
  std::uint16_t recordCount = 0;    // records read into the first slots
  std::uint16_t reportedCount = 0;  // the terminal's count; 0 when it was not learnt
  // C1 or C2 when a link failure ended the download (already told to the
  // sink), else none: the download read what the terminal holds, or as
  // many as it may take, or was cancelled.
  const Message* failure = nullptr;
  // Every slot was filled and the terminal reports more records than that:
  // only the first ones were taken.
  bool moreThanTaken = false;
  // `cancel` was found set after a record: the download stopped there.
  bool cancelled = false;
};

class TerminalConnection;

// Opens a connection, asks for the count and reads index 0, 1, 2, ... into
// the slots until every slot is filled, a read fails, or `cancel` is found
// set after a record's progress. Closes the connection on every way out.
//
// A failed read is the normal end only when the terminal refused or left
// unanswered an index at or past the count it reported (it has no record
// there). A garbled reply or one of the wrong length, at any index, and any
// failure below the reported count, are link failures: C2 goes to the sink,
// and the records read before it stand.
DownloadOutcome RunDownload(UsbHost& host, std::span<StoredRecord> slots, const std::atomic<bool>& cancel,
                            DownloadSink& sink);

// The loop of RunDownload on a connection that is open already: the count,
// then the records, with the same normal end. Tells the sink nothing of a
// failure (the caller does) and leaves the connection open, so that its
// caller can go on with the same terminal.
DownloadOutcome ReadStoredRecords(TerminalConnection& connection, std::span<StoredRecord> slots,
                                  const std::atomic<bool>& cancel, DownloadSink& sink);

// The same into the progress window's 500 slots; sets buffer.recordCount.
DownloadOutcome RunDownload(UsbHost& host, DownloadBuffer& buffer, const std::atomic<bool>& cancel,
                            DownloadSink& sink);

// "%d件取得しました。" with the number read, in the current language (text/language.h).
std::string DownloadedMessage(int recordCount);

// The notice after the count message when the terminal holds more records
// than were taken: how many it holds, and that the first ones were taken;
// in the current language.
std::string MoreThanTakenMessage(int reportedCount, int taken);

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
