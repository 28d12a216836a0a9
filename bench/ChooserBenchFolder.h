// What the station chooser's benchmarks share: an offscreen application,
// and a folder of their own holding the settings and the registered books a
// chooser loads at start.
#pragma once

#include <QApplication>
#include <QByteArray>
#include <QSettings>
#include <QString>
#include <QTemporaryDir>

#include <memory>

// The process's application, made on first use on the offscreen platform.
QApplication &OffscreenApplication();

class ChooserBenchFolder {
  public:
    // Points the program's settings and data folder here.
    ChooserBenchFolder();
    // Writes a phone book "book<index>.csv" and registers it.
    void AddBook(int index, const QByteArray &csv);

  private:
    QTemporaryDir folder_;
    std::unique_ptr<QSettings> settings_;
};
