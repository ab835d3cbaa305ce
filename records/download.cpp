#include "records/download.h"

#include "link/terminal_connection.h"

namespace dz {

std::uint16_t RunDownload(UsbHost& host, DownloadBuffer& buffer, const std::atomic<bool>& cancel,
                          DownloadSink& sink) {
  std::uint16_t read = 0;
  TerminalConnection connection(host);
  if (!connection.Open()) {
    sink.ShowMessage(messages::kConnectFailed);
  } else {
    std::uint16_t total = 0;
    std::uint16_t second = 0;
    if (connection.GetRecordCount(total, second) != kResultOk) {
      sink.ShowMessage(messages::kCommandFailed);
    } else {
      for (std::uint16_t i = 0; i < kMaxDownloadRecords; ++i) {
        if (connection.ReadRecord(i, buffer.records[i]) != kResultOk) break;
        read = static_cast<std::uint16_t>(i + 1);
        sink.Progress(total, read);
        if (cancel.load()) break;
      }
    }
  }
  buffer.recordCount = read;
  connection.Close();
  return read;
}

std::string DownloadedMessage(int recordCount) {
  std::string text(messages::kDownloadedFormat);
  text.replace(text.find("%d"), 2, std::to_string(recordCount));
  return text;
}

}  // namespace dz
