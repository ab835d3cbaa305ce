#include "workbook/workbook_file.h"

#include <xlsxwriter.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <system_error>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include <locale.h>
#endif

#include "records/record_columns.h"
#include "stats/grade_hues.h"
#include "stats/record_stats.h"
#include "stats/stats_table.h"
#include "text/catalogue.h"
#include "text/cp932.h"
#include "workbook/workbook_cells.h"

namespace dz {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kDataSheet = "測定データ";
constexpr std::string_view kStatsSheet = "統計";
constexpr char kDateFormat[] = "yyyy/mm/dd hh:mm:ss";
constexpr std::size_t kDateWidth = sizeof kDateFormat - 1;
constexpr std::size_t kMostWidth = 80;  // a column never wider than this many characters
constexpr int kMostDecimals = 15;
constexpr std::uint8_t kPaperA4 = 9;  // the spreadsheet's paper code

// libxlsxwriter prints numbers with the C library's printf, which follows
// the locale: under a locale with a decimal comma (the toolkit sets the
// user's) "12.3" would go into the file as "12,3". The thread writes in
// the C locale while a workbook is made. (The Windows build of the library
// has a printer of its own that no locale changes.)
class CNumbersOnThisThread {
 public:
  CNumbersOnThisThread() {
#ifndef _WIN32
    c_ = ::newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    if (c_ != static_cast<locale_t>(nullptr)) previous_ = ::uselocale(c_);
#endif
  }
  ~CNumbersOnThisThread() {
#ifndef _WIN32
    if (c_ != static_cast<locale_t>(nullptr)) {
      ::uselocale(previous_);
      ::freelocale(c_);
    }
#endif
  }
  CNumbersOnThisThread(const CNumbersOnThisThread&) = delete;
  CNumbersOnThisThread& operator=(const CNumbersOnThisThread&) = delete;

 private:
#ifndef _WIN32
  locale_t c_ = static_cast<locale_t>(nullptr);
  locale_t previous_ = static_cast<locale_t>(nullptr);
#endif
};

// A new folder of this user's under the system's temporary folder for the
// workbook being made and libxlsxwriter's own temporary files; removed
// with everything in it.
class PrivateFolder {
 public:
  PrivateFolder() {
    std::error_code error;
    const fs::path base = fs::temp_directory_path(error);
    if (error) return;
    std::random_device random;
    for (int attempt = 0; attempt < 16; ++attempt) {
      char name[40];
      std::snprintf(name, sizeof name, "dazozeda-xlsx-%08x%08x", random(), random());
      const fs::path candidate = base / name;
      // create_directory makes a new folder or nothing: an existing one,
      // or a link put there, is never taken over.
      if (fs::create_directory(candidate, error) && !error) {
        fs::permissions(candidate, fs::perms::owner_all, fs::perm_options::replace, error);
        path_ = candidate;
        return;
      }
    }
  }
  ~PrivateFolder() {
    std::error_code error;
    if (!path_.empty()) fs::remove_all(path_, error);
  }
  PrivateFolder(const PrivateFolder&) = delete;
  PrivateFolder& operator=(const PrivateFolder&) = delete;

  bool made() const { return !path_.empty(); }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

std::string Utf8Path(const fs::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

#ifdef _WIN32
// A path as the C library's narrow calls read it: in the ANSI code page,
// when every character has its exact place there.
std::optional<std::string> AnsiPath(const std::wstring& wide) {
  if (GetACP() == CP_UTF8) return Utf8Path(fs::path(wide));
  BOOL lost = FALSE;
  const int length = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.data(), static_cast<int>(wide.size()),
                                         nullptr, 0, nullptr, &lost);
  if (length <= 0 || lost) return std::nullopt;
  std::string narrow(static_cast<std::size_t>(length), '\0');
  WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.data(), static_cast<int>(wide.size()), narrow.data(),
                      length, nullptr, &lost);
  if (lost) return std::nullopt;
  return narrow;
}
#endif

// The folder's path as libxlsxwriter opens files in it. Its Windows build
// (mingw) opens them with the C library's narrow calls, which read the
// ANSI code page: a folder whose name that page cannot hold (a user name
// in another script) is given by its short name. Elsewhere: UTF-8.
std::optional<std::string> LibraryFolderPath(const fs::path& folder) {
#ifdef _WIN32
  if (std::optional<std::string> ansi = AnsiPath(folder.wstring())) return ansi;
  const std::wstring wide = folder.wstring();
  const DWORD length = GetShortPathNameW(wide.c_str(), nullptr, 0);
  if (length == 0) return std::nullopt;
  std::wstring shortName(length, L'\0');
  const DWORD written = GetShortPathNameW(wide.c_str(), shortName.data(), length);
  if (written == 0 || written >= length) return std::nullopt;
  shortName.resize(written);
  return AnsiPath(shortName);
#else
  return Utf8Path(folder);
#endif
}

// One workbook being made: its formats, its sheets, the first error.
class Book {
 public:
  // Writes `name` in `folder`, as LibraryFolderPath gives it.
  Book(const std::string& folder, const char* name) : tmpdir_(folder) {
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    options.tmpdir = tmpdir_.data();
    book_ = workbook_new_opt((folder + static_cast<char>(fs::path::preferred_separator) + name).c_str(), &options);
    if (book_ == nullptr) {
      failed_ = true;
      return;
    }
    title_ = workbook_add_format(book_);
    format_set_bold(title_);
    date_ = workbook_add_format(book_);
    format_set_num_format(date_, kDateFormat);
    for (Grade grade : {Grade::Good, Grade::High, Grade::Low}) {
      lxw_format* format = workbook_add_format(book_);
      format_set_font_color(format, static_cast<lxw_color_t>(*GradeRgb(grade)));
      grades_[static_cast<std::size_t>(grade)] = format;
    }
  }
  ~Book() {
    if (book_ != nullptr) workbook_close(book_);  // frees it; a book given up on is not used
  }
  Book(const Book&) = delete;
  Book& operator=(const Book&) = delete;

  bool failed() const { return failed_; }

  // Adds a sheet with its title row; nullptr when it could not be added.
  lxw_worksheet* AddSheet(std::string_view name, ColumnTable columns, std::vector<std::size_t>& widths) {
    if (failed_) return nullptr;
    lxw_worksheet* sheet = workbook_add_worksheet(book_, std::string(name).c_str());
    if (sheet == nullptr) {
      failed_ = true;
      return nullptr;
    }
    widths.assign(columns.size(), 0);
    for (std::size_t column = 0; column < columns.size(); ++column) {
      const std::string title(Tr(columns[column].title));  // the kinds were chosen by the Japanese title
      Check(worksheet_write_string(sheet, 0, static_cast<lxw_col_t>(column), title.c_str(), title_));
      widths[column] = DisplayWidth(title);
    }
    worksheet_freeze_panes(sheet, 1, 0);
    // Printed: A4 across, all columns on one page's width, the titles on every page.
    worksheet_set_paper(sheet, kPaperA4);
    worksheet_set_landscape(sheet);
    worksheet_fit_to_pages(sheet, 1, 0);
    Check(worksheet_repeat_rows(sheet, 0, 0));
    return sheet;
  }

  // Ends a sheet of `rows` rows below its titles: the autofilter and the widths.
  void EndSheet(lxw_worksheet* sheet, std::size_t rows, const std::vector<std::size_t>& widths) {
    if (sheet == nullptr || widths.empty()) return;
    Check(worksheet_autofilter(sheet, 0, 0, static_cast<lxw_row_t>(rows),
                               static_cast<lxw_col_t>(widths.size() - 1)));
    for (std::size_t column = 0; column < widths.size(); ++column) {
      // A little room for the filter's button beside the title.
      const double width = static_cast<double>(std::min(widths[column], kMostWidth) + 3);
      Check(worksheet_set_column(sheet, static_cast<lxw_col_t>(column), static_cast<lxw_col_t>(column), width,
                                 nullptr));
    }
  }

  // Writes one cell as its kind has it; an empty text leaves the cell empty.
  void Cell(lxw_worksheet* sheet, std::size_t row, std::size_t column, CellKind kind, std::string_view bytes,
            std::size_t& width) {
    if (bytes.empty() || failed_) return;
    const auto r = static_cast<lxw_row_t>(row);
    const auto c = static_cast<lxw_col_t>(column);
    if (const std::optional<NumberCell> number = ReadNumberCell(bytes, kind)) {
      lxw_format* format = kind == CellKind::Decimal ? DecimalFormat(number->decimals) : nullptr;
      Check(worksheet_write_number(sheet, r, c, number->value, format));
      width = std::max(width, bytes.size());
      return;
    }
    if (kind == CellKind::DateTime) {
      if (const std::optional<DateTimeCell> t = ReadDateTimeCell(bytes)) {
        lxw_datetime moment{t->year, t->month, t->day, t->hour, t->minute, static_cast<double>(t->second)};
        Check(worksheet_write_datetime(sheet, r, c, &moment, date_));
        width = std::max(width, kDateWidth);
        return;
      }
    }
    lxw_format* format = kind == CellKind::Grade ? grades_[static_cast<std::size_t>(GradeOfText(bytes))] : nullptr;
    text_ = Cp932ToUtf8(bytes);
    Check(worksheet_write_string(sheet, r, c, text_.c_str(), format));
    width = std::max(width, DisplayWidth(text_));
  }

  // Writes the file; false when it or anything before failed.
  bool Close() {
    if (book_ == nullptr) return false;
    const lxw_error error = workbook_close(book_);
    book_ = nullptr;
    return !failed_ && error == LXW_NO_ERROR;
  }

 private:
  void Check(lxw_error error) {
    if (error != LXW_NO_ERROR) failed_ = true;
  }

  lxw_format* DecimalFormat(int decimals) {
    decimals = std::min(decimals, kMostDecimals);
    lxw_format*& format = decimals_[static_cast<std::size_t>(decimals)];
    if (format == nullptr) {
      std::string pattern = "0";
      if (decimals > 0) pattern.append(".").append(static_cast<std::size_t>(decimals), '0');
      format = workbook_add_format(book_);
      format_set_num_format(format, pattern.c_str());
    }
    return format;
  }

  std::string tmpdir_;
  lxw_workbook* book_ = nullptr;
  bool failed_ = false;
  lxw_format* title_ = nullptr;
  lxw_format* date_ = nullptr;
  std::array<lxw_format*, kGradeCount> grades_{};
  std::array<lxw_format*, kMostDecimals + 1> decimals_{};
  std::string text_;
};

std::string DataSheetName(std::size_t index) {
  std::string name(Tr(kDataSheet));
  if (index > 0) name += " (" + std::to_string(index + 1) + ")";
  return name;
}

// The data sheets; feeds `statistics` when given.
void WriteDataSheets(Book& book, const WorkbookContent& content, const WorkbookOptions& options,
                     RecordStatistics* statistics) {
  const ColumnTable columns = content.columns;
  std::vector<CellKind> kinds;
  for (const ColumnSpec& column : columns) kinds.push_back(CellKindOf(column.title));
  const std::size_t perSheet = std::max<std::size_t>(options.rowsPerSheet, 1);

  std::vector<std::size_t> widths;
  lxw_worksheet* sheet = book.AddSheet(DataSheetName(0), columns, widths);
  std::size_t sheetIndex = 0;
  std::size_t sheetRow = 0;  // rows written below the titles of this sheet
  std::string scratch;
  RecordRow texts;
  for (std::size_t row = 0; row < content.rows->RowCount() && !book.failed(); ++row) {
    if (sheetRow == perSheet) {
      book.EndSheet(sheet, sheetRow, widths);
      sheet = book.AddSheet(DataSheetName(++sheetIndex), columns, widths);
      sheetRow = 0;
    }
    ++sheetRow;
    for (std::size_t column = 0; column < columns.size(); ++column) {
      const std::string_view cell = content.rows->Cell(row, column, scratch);
      if (statistics != nullptr && column < texts.size()) texts[column].assign(cell);
      book.Cell(sheet, sheetRow, column, kinds[column], cell, widths[column]);
    }
    if (statistics != nullptr) statistics->Add(FiguresOfRow(texts));
  }
  book.EndSheet(sheet, sheetRow, widths);
}

// "統計": the texts of the statistics table, typed by their columns.
void WriteStatisticsSheet(Book& book, const RecordStatistics& statistics) {
  std::vector<std::size_t> widths;
  lxw_worksheet* sheet = book.AddSheet(Tr(kStatsSheet), StatsColumns, widths);
  std::size_t row = 0;
  for (const RecordGroup& group : statistics.groups()) {
    ++row;
    const std::array<std::string, StatsColumns.size()> texts = StatsRowTexts(group, "");
    for (std::size_t column = 0; column < texts.size(); ++column) {
      book.Cell(sheet, row, column, CellKindOf(StatsColumns[column].title), texts[column], widths[column]);
    }
  }
  book.EndSheet(sheet, row, widths);
}

// Copies the finished workbook to the target, whole or not at all.
FileWriteStatus CopyToTarget(const fs::path& made, const fs::path& target, FileCalls& calls) {
  ReplacingFile file(target, calls);
  if (!file.Created()) return FileWriteStatus::CannotCreate;
  std::ifstream in(made, std::ios::binary);
  if (!in) return FileWriteStatus::WriteFailed;  // the copy is given up on; the target stays as it was
  std::vector<char> block(1 << 20);
  while (in) {
    in.read(block.data(), static_cast<std::streamsize>(block.size()));
    const std::streamsize got = in.gcount();
    if (got > 0) file.Write(std::string_view(block.data(), static_cast<std::size_t>(got)));
  }
  if (in.bad()) return FileWriteStatus::WriteFailed;
  return file.Commit();
}

}  // namespace

FileWriteStatus WriteWorkbookFile(const fs::path& target, const WorkbookContent& content,
                                  const WorkbookOptions& options) {
  SystemFileCalls calls;
  return WriteWorkbookFile(target, content, calls, options);
}

FileWriteStatus WriteWorkbookFile(const fs::path& target, const WorkbookContent& content, FileCalls& calls,
                                  const WorkbookOptions& options) {
  if (content.rows == nullptr || content.columns.empty()) return FileWriteStatus::WriteFailed;
  // The workbook is made whole before the target is opened, so that a
  // target written in place is never left half done by a failure here.
  PrivateFolder folder;
  if (!folder.made()) return FileWriteStatus::WriteFailed;
  const std::optional<std::string> libraryFolder = LibraryFolderPath(folder.path());
  if (!libraryFolder) return FileWriteStatus::WriteFailed;
  constexpr char kName[] = "book.xlsx";
  const fs::path made = folder.path() / kName;
  {
    const CNumbersOnThisThread numbers;
    Book book(*libraryFolder, kName);
    RecordStatistics statistics;
    WriteDataSheets(book, content, options, content.statistics ? &statistics : nullptr);
    if (content.statistics) WriteStatisticsSheet(book, statistics);
    if (!book.Close()) return FileWriteStatus::WriteFailed;
  }
  return CopyToTarget(made, target, calls);
}

const Message* WorkbookWriteMessage(FileWriteStatus status) {
  switch (status) {
    case FileWriteStatus::Written: return nullptr;
    case FileWriteStatus::CannotCreate: return &messages::kXlsxCannotCreate;
    case FileWriteStatus::WriteFailed: return &messages::kXlsxWriteFailed;
  }
  return &messages::kXlsxWriteFailed;
}

bool NamesWorkbook(const fs::path& path) {
  std::string extension = Utf8Path(path.extension());
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
  return extension == ".xlsx";
}

}  // namespace dz
