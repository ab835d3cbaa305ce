// Grabs the program's windows as a user sees them, without a display: the
// real main window on the demo virtual terminal and the real message boxes,
// driven by a timer that plays the user. The main window and the live
// monitor are grabbed at their size and made larger.
#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QApplication>
#include <QSize>
#include <QDir>
#include <QMessageBox>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QProgressBar>
#include <QScrollBar>
#include <QTabBar>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QTemporaryDir>
#include <cstdio>
#include <optional>
#include <string_view>

#include "app/dazozeda_app.h"
#include "res/dialog_102_main_window.h"
#include "res/dialog_134_live_monitor.h"
#include "res/dialog_140_live_chart.h"
#include "res/dialog_135_progress_window.h"
#include "res/dialog_136_history_window.h"
#include "res/menu_129_main_menu.h"
#include "sim/sim_usb_host.h"
#include "sim/terminal_choice.h"
#include "ui/qt_prompts.h"
#include "ui/tab_control.h"
#include "windows/version_box.h"
#include "windows/progress_window.h"
#include "windows/main_window.h"
#include "windows/history_window.h"
#include "windows/live_monitor.h"
#include "windows/live_chart.h"
#include "windows/options_window.h"
#include "windows/record_statistics.h"

namespace {

bool Save(QWidget& window, const QDir& dir, const char* name) {
  const QString path = dir.filePath(QString::fromLatin1(name));
  const bool ok = window.grab().save(path);
  std::printf("%s %s\n", ok ? "wrote" : "could not write", qPrintable(path));
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  // OUTPUT-DIR, and the windows' language (Japanese when not given).
  const std::optional<dz::Language> language =
      argc == 4 && std::string_view(argv[2]) == "--lang" ? dz::LanguageFromWord(argv[3])
                                                          : std::optional<dz::Language>(dz::Language::Japanese);
  if ((argc != 2 && argc != 4) || !language) {
    std::fprintf(stderr, "usage: dazozeda_screenshot OUTPUT-DIR [--lang ja|en]\n");
    return 2;
  }
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  int toolkitArgc = 1;
  QApplication application(toolkitArgc, argv);
  dz::CDazozedaApp::InitInstance(application, *language);
  const QDir dir(QString::fromLocal8Bit(argv[1]));
  QDir().mkpath(dir.path());

  dz::SimUsbHost host;
  host.SetEventLogging(false);
  auto terminal = dz::MakeDemoTerminal();
  terminal->SetLatencyMs(8);  // slow enough to catch the bar half-way
  host.AddDevice(terminal);
  dz::ui::QtPrompts prompts;
  // The download is kept in an archive of its own, shown by the history window.
  QTemporaryDir archiveFolder;
  dz::MemoryArchiveLocationStore archive(
      dz::ArchiveLocation::SqliteFile(archiveFolder.filePath(QStringLiteral("archive.sqlite")).toStdString()));
  dz::MainWindow mainWindow({host, prompts, nullptr, &archive});

  enum class Step { Download, Progress, CountBox, Table, Statistics, Report, About, Options, Kavo, LiveRows, LiveRowsEnlarged, LiveChart, LiveClosing, History, Done };
  Step step = Step::Download;
  bool ok = true;
  QTimer user;
  user.setInterval(5);
  QObject::connect(&user, &QTimer::timeout, [&] {
    QWidget* modal = QApplication::activeModalWidget();
    switch (step) {
      case Step::Download:
        if (!mainWindow.isVisible()) return;
        step = Step::Progress;
        QTimer::singleShot(0, mainWindow.form().ControlAs<QPushButton>(dz::res::main_window::kDownload),
                           &QPushButton::click);
        return;
      case Step::Progress:
        if (auto* progress = qobject_cast<dz::ProgressWindow*>(modal)) {
          auto* bar = progress->findChild<QProgressBar*>(QStringLiteral("1020"));
          if (bar->value() < bar->maximum() * 2 / 5) return;
          ok &= Save(*progress, dir, "progress-window.png");
          step = Step::CountBox;
        }
        return;
      case Step::CountBox:
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
          ok &= Save(*box, dir, "count-message.png");
          box->accept();
          step = Step::Table;
        }
        return;
      case Step::Table: {
        if (modal != &mainWindow || mainWindow.recordTableModel().RowCount() == 0) return;
        mainWindow.recordTable()->selectRow(2);
        ok &= Save(mainWindow, dir, "main-window.png");
        // The same table scrolled to its last column: the grades in their colours.
        mainWindow.recordTable()->horizontalScrollBar()->setValue(
            mainWindow.recordTable()->horizontalScrollBar()->maximum());
        ok &= Save(mainWindow, dir, "record-grades.png");
        mainWindow.recordTable()->horizontalScrollBar()->setValue(0);
        // Made larger: every column in sight, the buttons and the copyright
        // line at their corners.
        const QSize opened = mainWindow.size();
        mainWindow.resize(opened + QSize(300, 200));
        QApplication::processEvents();
        ok &= Save(mainWindow, dir, "main-window-enlarged.png");
        mainWindow.resize(opened);
        step = Step::Statistics;
        QTimer::singleShot(0, mainWindow.form().MenuCommand(dz::res::main_menu::kStatistics),
                           &QAction::trigger);
        return;
      }
      case Step::Statistics:
        if (auto* statistics = qobject_cast<dz::RecordStatisticsWindow*>(modal)) {
          ok &= Save(*statistics, dir, "record-statistics.png");
          statistics->accept();
          step = Step::Report;
          QTimer::singleShot(0, mainWindow.form().MenuCommand(dz::res::main_menu::kReport), &QAction::trigger);
        }
        return;
      case Step::Report:
        if (auto* preview = qobject_cast<QPrintPreviewDialog*>(modal)) {
          // Large enough to read the first page whole.
          preview->resize(900, 1000);
          QApplication::processEvents();
          if (auto* pages = preview->findChild<QPrintPreviewWidget*>()) pages->fitInView();
          QApplication::processEvents();
          ok &= Save(*preview, dir, "report-preview.png");
          preview->reject();
          step = Step::About;
          QTimer::singleShot(0, mainWindow.form().MenuCommand(dz::res::main_menu::kVersion),
                             &QAction::trigger);
        }
        return;
      case Step::About:
        if (auto* about = qobject_cast<dz::VersionBox*>(modal)) {
          ok &= Save(*about, dir, "version-box.png");
          about->accept();
          step = Step::Options;
          QTimer::singleShot(0, mainWindow.form().MenuCommand(dz::res::main_menu::kOptions),
                             &QAction::trigger);
        }
        return;
      case Step::Options:
        if (auto* options = qobject_cast<dz::OptionsWindow*>(modal)) {
          // Each page as it first shows, one tab after the other.
          QTabBar* tabs = options->tabControl()->tabBar();
          const char* names[] = {"options-judgement.png", "options-clock.png", "options-data.png"};
          for (int page = 0; page < 3; ++page) {
            tabs->setCurrentIndex(page);
            ok &= Save(*options, dir, names[page]);
          }
          options->accept();
          step = Step::Kavo;
        }
        return;
      case Step::Kavo:
        if (modal != &mainWindow) return;
        // A measurement every 30 ms rather than two a second: the list and the chart fill quickly.
        terminal->SetLive({.enabled = true, .intervalMs = 30});
        step = Step::LiveRows;
        QTimer::singleShot(0, mainWindow.form().ControlAs<QPushButton>(dz::res::main_window::kKavo),
                           &QPushButton::click);
        return;
      case Step::LiveRows:
        if (auto* kavo = qobject_cast<dz::LiveMonitor*>(modal)) {
          namespace lm = dz::res::live_monitor;
          if (!kavo->IsRunning()) {
            kavo->form().ControlAs<QLineEdit>(lm::kUpperLimit)->setText(QStringLiteral("140"));
            kavo->form().ControlAs<QLineEdit>(lm::kLowerLimit)->setText(QStringLiteral("120"));
            kavo->form().ControlAs<QPushButton>(lm::kStart)->click();
            return;
          }
          if (kavo->listModel().rows().size() < 14) return;
          kavo->listModel().ShowPendingRows();
          // A row in sight selected; the list follows the newest.
          kavo->liveList()->selectRow(kavo->liveList()->model()->rowCount() - 3);
          ok &= Save(*kavo, dir, "live-monitor.png");
          // Made larger while the rows keep coming: the list follows the newest.
          kavo->resize(kavo->size() + QSize(220, 160));
          step = Step::LiveRowsEnlarged;
        }
        return;
      case Step::LiveRowsEnlarged:
        if (auto* kavo = qobject_cast<dz::LiveMonitor*>(modal)) {
          namespace lm = dz::res::live_monitor;
          if (kavo->listModel().rows().size() < 40) return;
          kavo->listModel().ShowPendingRows();
          ok &= Save(*kavo, dir, "live-monitor-enlarged.png");
          kavo->form().ControlAs<QPushButton>(lm::kChart)->click();
          step = Step::LiveChart;
        }
        return;
      case Step::LiveChart:
        if (auto* kavo = qobject_cast<dz::LiveMonitor*>(modal)) {
          // The chart beside the monitor once the run has filled its view a while.
          dz::LiveChart* chart = kavo->liveChart();
          if (chart == nullptr || !chart->isVisible() || kavo->listModel().rows().size() < 240) return;
          chart->Refresh();
          QApplication::processEvents();
          ok &= Save(*chart, dir, "live-chart.png");
          kavo->form().ControlAs<QPushButton>(dz::res::live_monitor::kStop)->click();
          QTimer::singleShot(0, kavo, &QDialog::accept);
          step = Step::LiveClosing;
        }
        return;
      case Step::LiveClosing:
        // The rows were never saved: the monitor asks before it closes.
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
          box->done(QMessageBox::Yes);
          return;
        }
        if (modal != &mainWindow) return;
        step = Step::History;
        QTimer::singleShot(0, mainWindow.form().MenuCommand(dz::res::main_menu::kHistory), &QAction::trigger);
        return;
      case Step::History:
        if (auto* history = qobject_cast<dz::HistoryWindow*>(modal)) {
          if (!history->ready()) return;
          namespace hw = dz::res::history_window;
          history->form().ControlAs<QComboBox>(hw::kGrade)->setCurrentIndex(1);  // GOOD
          history->form().ControlAs<QPushButton>(hw::kSearch)->click();
          history->resize(history->size() + QSize(150, 60));  // it has a sizing frame: the list grows
          history->recordList()->selectRow(2);
          ok &= Save(*history, dir, "history-window.png");
          history->reject();
          step = Step::Done;
        }
        return;
      case Step::Done:
        if (modal == &mainWindow) mainWindow.accept();
        return;
    }
  });
  user.start();
  QTimer::singleShot(60000, [&] {
    std::fprintf(stderr, "dazozeda_screenshot: timed out\n");
    ok = false;
    QApplication::exit(1);
  });
  mainWindow.exec();
  return ok && step == Step::Done ? 0 : 1;
}
