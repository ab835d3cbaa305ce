// A settings file of the windows' own in a temporary folder, so a test can
// close a window, "restart" with the same file, or spoil the file first.
#pragma once

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <memory>
#include <string_view>

namespace dz::test {

class SettingsFile {
 public:
  QString path() const { return folder_.filePath(QStringLiteral("Dazozeda.conf")); }

  // A store on the file, as the program opens it at start-up. Close it
  // (destroy it) to write what it holds, as the program does at its end.
  std::unique_ptr<QSettings> Open() const {
    return std::make_unique<QSettings>(path(), QSettings::IniFormat);
  }

  // Replaces the whole file with these bytes.
  void Write(std::string_view bytes) const {
    QFile file(path());
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.write(bytes.data(), static_cast<qint64>(bytes.size()));
  }

  QByteArray Read() const {
    QFile file(path());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }

 private:
  QTemporaryDir folder_;
};

}  // namespace dz::test
