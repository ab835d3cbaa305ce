// A list's cells: shown as code page 932 text, kept as the bytes received,
// which the CSV export writes unchanged.
#include "ui/text_table_model.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "records/record_columns.h"
#include "ui/csv_export.h"
#include "ui/scripted_prompts.h"

namespace dz {
namespace {

namespace fs = std::filesystem;

TEST(ListText, TerminalBytesShowAsCodePage932) {
  const struct {
    std::string bytes;
    const char* shown;  // UTF-8
  } cases[] = {
      {"12.34", "12.34"},
      {"", ""},
      {"\xB1", "ｱ"},                   // half-width katakana, not the Latin-1 "±"
      {"\xB1\xB2\xB3" "5", "ｱｲｳ5"},
      {"\x94\xBB\x92\xE8", "判定"},     // two-byte characters
      {"\x82\x50", "１"},
      {"\x82", "?"},                   // a lead byte cut off at the end
      {"\xFD" "1", "?1"},              // a byte the code page does not define
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ui::FromCp932(c.bytes), QString::fromUtf8(c.shown)) << c.shown;
  }
}

TEST(ListText, TheRecordTableShowsCodePage932AndTheCsvKeepsTheBytes) {
  ui::TextTableModel model(RecordColumns);
  model.AppendRow({"1", "\xB1" "07", "012.3"});
  EXPECT_EQ(model.index(0, 1).data().toString(), QString::fromUtf8("ｱ07"));
  EXPECT_EQ(model.Cell(0, 1), "\xB1" "07");
  EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("RecNo."));

  const fs::path folder = fs::temp_directory_path() / ("dz-list-text-" + std::to_string(::getpid()));
  fs::create_directories(folder);
  const fs::path target = folder / "records.csv";
  ui::ScriptedPrompts prompts;
  prompts.QueueSavePath(QString::fromStdString(target.string()));
  QWidget owner;
  ExportListToCsv(&owner, prompts, TextTableRows(model), RecordColumns);
  std::string written;
  {  // closed before the folder goes: Windows removes no open file
    std::ifstream in(target, std::ios::binary);
    written.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  EXPECT_NE(written.find("\r\n1,\xB1" "07,012.3,"), std::string::npos) << written;
  fs::remove_all(folder);
}

}  // namespace
}  // namespace dz
