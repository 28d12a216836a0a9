// What the main window needs of the windows that later parts of the program
// bring: the audio editor and the FTP upload window. The main window makes
// them through the makers it is given and uses only these calls; without a
// maker nothing is made and their commands open nothing. GUI thread only.
#pragma once

#include <QString>
#include <QWidget>

#include <functional>

class EditorWindow : public QWidget {
    Q_OBJECT

  public:
    // A window of its own beside the main window.
    explicit EditorWindow(QWidget *parent) : QWidget(parent, Qt::Window) {}
    ~EditorWindow() override = default;

    virtual void setPath(QString folder) = 0;
    virtual void newfileselected(QString file, int entry) = 0;
    virtual void setAFT(bool on) = 0;
    virtual void setDIRA(bool on) = 0;
    virtual void setFTP(bool on) = 0;
    virtual void retranslate() = 0;

  signals:
    void hideme();
};

class UploadWindow : public QWidget {
    Q_OBJECT

  public:
    explicit UploadWindow(QWidget *parent) : QWidget(parent, Qt::Window) {}
    ~UploadWindow() override = default;

    virtual void retranslate() = 0;

  public slots:
    // The recording to upload.
    virtual void init(QString file) = 0;

  signals:
    void hideme();
};

struct LaterPartMakers {
    std::function<EditorWindow *(QWidget *parent)> editor;
    std::function<UploadWindow *(QWidget *parent)> ftpUpload;
};
