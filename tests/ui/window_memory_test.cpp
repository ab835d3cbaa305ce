// What the windows keep between runs: size and place, kept on a screen that
// exists, and a list's column widths once changed; defaults for a missing
// or spoiled settings file. Real QSettings on a file in a temporary folder.
#include "ui/window_memory.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QHeaderView>
#include <QScreen>
#include <QStandardItemModel>
#include <QTableView>
#include <memory>
#include <vector>

#include "support/settings_file.h"

namespace dz::ui {
namespace {

constexpr QSize kTemplateSize(240, 160);

// A window as the builder makes a resizable one, with a list of three
// columns 40, 50 and 60 pixels wide.
struct Window {
  explicit Window(QSettings* store) : model(0, 3) {
    dialog.setObjectName(QStringLiteral("dialog-900"));
    dialog.setMinimumSize(kTemplateSize);
    dialog.resize(kTemplateSize);
    list = new QTableView(&dialog);
    list->setObjectName(QStringLiteral("1017"));
    list->setModel(&model);
    for (int i = 0; i < 3; ++i) list->horizontalHeader()->resizeSection(i, 40 + 10 * i);
    RememberSizeAndPlace(store, dialog);
    RememberColumnWidths(store, *list);
  }
  std::vector<int> Widths() const {
    std::vector<int> widths;
    for (int i = 0; i < 3; ++i) widths.push_back(list->horizontalHeader()->sectionSize(i));
    return widths;
  }

  QStandardItemModel model;
  QDialog dialog;
  QTableView* list = nullptr;
};

QRect Available() { return QGuiApplication::primaryScreen()->availableGeometry(); }

TEST(WindowMemory, SizePlaceAndChangedColumnWidthsComeBackAfterARestart) {
  test::SettingsFile file;
  {
    auto store = file.Open();
    Window first(store.get());
    first.dialog.show();
    first.dialog.setGeometry(QRect(QPoint(40, 50), kTemplateSize + QSize(120, 60)));
    first.list->horizontalHeader()->resizeSection(1, 90);
    QApplication::processEvents();
    first.dialog.close();
  }
  auto store = file.Open();
  Window second(store.get());
  EXPECT_EQ(second.dialog.size(), kTemplateSize + QSize(120, 60)) << "before it is shown";
  second.dialog.show();
  QApplication::processEvents();
  EXPECT_EQ(second.dialog.geometry(), QRect(QPoint(40, 50), kTemplateSize + QSize(120, 60)));
  EXPECT_EQ(second.Widths(), (std::vector<int>{40, 90, 60}));
  EXPECT_EQ(store->allKeys(), (QStringList{"dialog-900/columns-1017", "dialog-900/geometry"}));
}

TEST(WindowMemory, ColumnWidthsTheyWereNotChangedAreNotKept) {
  test::SettingsFile file;
  {
    auto store = file.Open();
    Window window(store.get());
    window.dialog.show();
    window.dialog.close();
  }
  EXPECT_EQ(file.Open()->allKeys(), QStringList{"dialog-900/geometry"});
}

TEST(WindowMemory, WithoutAStoreNothingIsReadOrKept) {
  Window window(nullptr);
  window.dialog.show();
  window.dialog.resize(kTemplateSize + QSize(10, 10));
  window.list->horizontalHeader()->resizeSection(0, 99);
  window.dialog.close();  // and nothing to write to
  EXPECT_EQ(window.Widths(), (std::vector<int>{99, 50, 60}));
}

TEST(WindowMemory, AWindowLeftOffEveryScreenComesBackOnOne) {
  // As when the monitor it was on is no longer attached.
  test::SettingsFile file;
  const QRect screen = Available();
  {
    auto store = file.Open();
    Window first(store.get());
    first.dialog.show();
    first.dialog.setGeometry(QRect(screen.bottomRight() + QPoint(2000, 1500), kTemplateSize));
    QApplication::processEvents();
    first.dialog.close();
  }
  auto store = file.Open();
  Window second(store.get());
  second.dialog.show();
  QApplication::processEvents();
  EXPECT_TRUE(screen.contains(second.dialog.frameGeometry())) << second.dialog.frameGeometry().x() << ","
                                                              << second.dialog.frameGeometry().y();
  EXPECT_EQ(second.dialog.size(), kTemplateSize);
}

// A file the program did not write, or wrote and something spoiled: the
// window opens as its template has it.
struct SpoiledCase {
  const char* name;
  std::string_view bytes;
};

class SpoiledSettings : public ::testing::TestWithParam<SpoiledCase> {};

TEST_P(SpoiledSettings, GiveTheDefaults) {
  test::SettingsFile file;
  file.Write(GetParam().bytes);
  auto store = file.Open();
  Window window(store.get());
  EXPECT_FALSE(window.dialog.testAttribute(Qt::WA_Moved)) << "placed by the platform, as a new window";
  window.dialog.show();
  QApplication::processEvents();
  EXPECT_EQ(window.dialog.size(), kTemplateSize);
  EXPECT_EQ(window.Widths(), (std::vector<int>{40, 50, 60}));
}

using namespace std::string_view_literals;
const SpoiledCase kSpoiledCases[] = {
    {"Binary", "\x89PNG\r\n\x1a\n\0\0\0\rIHDR\xff\xfe[dialog-900\n=\0geometry"sv},
    {"TextInsteadOfARecord", "[dialog-900]\ngeometry=1280x1024+0+0\ncolumns-1017=wide, wider, widest\n"},
    {"ABrokenRecord", "[dialog-900]\ngeometry=@ByteArray(\\x1\\xd9\\xd0\\xcb\\0\\x3\\0\\0)\n"},
    {"TooFewWidths", "[dialog-900]\ncolumns-1017=40, 90\n"},
    {"TooManyWidths", "[dialog-900]\ncolumns-1017=40, 90, 60, 70\n"},
    {"ANegativeWidth", "[dialog-900]\ncolumns-1017=40, -90, 60\n"},
    {"AWidthBeyondAnyScreen", "[dialog-900]\ncolumns-1017=40, 90000, 60\n"},
    {"AWidthThatIsNoNumber", "[dialog-900]\ncolumns-1017=40, 0x5a, 60\n"},
    {"Empty", ""},
};
INSTANTIATE_TEST_SUITE_P(WindowMemory, SpoiledSettings, ::testing::ValuesIn(kSpoiledCases),
                         [](const auto& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace dz::ui
