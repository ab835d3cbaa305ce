#include "records/download.h"

#include <limits>
#include <string_view>

#include "link/terminal_connection.h"
#include "text/catalogue.h"

namespace dz {
namespace {

// A read that failed: the end of the terminal's records, or a link failure.
bool IsTheNormalEnd(ResultCode result, std::uint32_t index, std::uint16_t reportedCount) {
  // Refused or unanswered where the terminal said it has no record. A
  // garbled reply, a reply of the wrong length or a failed write is never a
  // refusal, and below the count every record has to come.
  return result == kResultNoReply && index >= reportedCount;
}

// Replaces each "%d" of `format` in turn with the next number.
}  // namespace

DownloadOutcome ReadStoredRecords(TerminalConnection& connection, std::span<StoredRecord> slots,
                                  const std::atomic<bool>& cancel, DownloadSink& sink) {
  // The index goes out in 16 bits.
  const std::uint32_t limit =
      static_cast<std::uint32_t>(std::min<std::size_t>(slots.size(), std::numeric_limits<std::uint16_t>::max()));
  DownloadOutcome outcome;
  std::uint16_t second = 0;
  if (connection.GetRecordCount(outcome.reportedCount, second) != kResultOk) {
    outcome.reportedCount = 0;
    outcome.failure = &messages::kCommandFailed;
    return outcome;
  }
  for (std::uint32_t i = 0; i < limit; ++i) {
    const ResultCode result = connection.ReadRecord(static_cast<std::uint16_t>(i), slots[i]);
    if (result != kResultOk) {
      if (!IsTheNormalEnd(result, i, outcome.reportedCount)) outcome.failure = &messages::kCommandFailed;
      break;
    }
    outcome.recordCount = static_cast<std::uint16_t>(i + 1);
    sink.Progress(outcome.reportedCount, outcome.recordCount);
    if (cancel.load()) {
      outcome.cancelled = true;
      break;
    }
  }
  outcome.moreThanTaken = limit > 0 && outcome.recordCount == limit && outcome.reportedCount > limit;
  return outcome;
}

DownloadOutcome RunDownload(UsbHost& host, std::span<StoredRecord> slots, const std::atomic<bool>& cancel,
                            DownloadSink& sink) {
  DownloadOutcome outcome;
  TerminalConnection connection(host);
  if (!connection.Open()) {
    outcome.failure = &messages::kConnectFailed;
  } else {
    outcome = ReadStoredRecords(connection, slots, cancel, sink);
  }
  // Told while the connection is still open, as the window's boxes are.
  if (outcome.failure != nullptr) sink.ShowMessage(*outcome.failure);
  connection.Close();
  return outcome;
}

DownloadOutcome RunDownload(UsbHost& host, DownloadBuffer& buffer, const std::atomic<bool>& cancel,
                            DownloadSink& sink) {
  const DownloadOutcome outcome = RunDownload(host, std::span<StoredRecord>(buffer.records), cancel, sink);
  buffer.recordCount = outcome.recordCount;
  return outcome;
}

// In the language the program speaks: the format is translated, then filled.
std::string DownloadedMessage(int recordCount) {
  return Filled(Tr(messages::kDownloadedFormat), {std::to_string(recordCount)});
}

std::string MoreThanTakenMessage(int reportedCount, int taken) {
  return Filled(Tr(messages::kMoreThanTakenFormat), {std::to_string(reportedCount), std::to_string(taken)});
}

}  // namespace dz
