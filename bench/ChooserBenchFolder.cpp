#include "bench/ChooserBenchFolder.h"

#include "app/common/AppGlobals.h"

#include <QDir>
#include <QFile>

QApplication &OffscreenApplication() {
    static int argc = 1;
    static char name[] = "bench_chooser";
    static char *argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication app(argc, argv);
    return app;
}

ChooserBenchFolder::ChooserBenchFolder() {
    OffscreenApplication();
    settings_ = std::make_unique<QSettings>(folder_.filePath("qxnav.conf"), QSettings::IniFormat);
    inisettings = settings_.get();
    inipath = folder_.path() + QLatin1Char('/');
    QDir().mkpath(inipath + QStringLiteral("Phonebooks"));
}

void ChooserBenchFolder::AddBook(int index, const QByteArray &csv) {
    const QString name = QStringLiteral("book%1.csv").arg(index);
    QFile file(inipath + QStringLiteral("Phonebooks/") + name);
    file.open(QIODevice::WriteOnly);
    file.write(csv);
    file.close();
    settings_->setValue(QStringLiteral("Phonebooks/") + name, QStringLiteral("/x/") + name);
}
