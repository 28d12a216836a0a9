// The running instance's side of the hand-over: what a later start sends.
#include "app/CommandLine.h"
#include "app/MainWindow.h"
#include "app/SingleInstance.h"
#include "stations/choosestation.h"

#include <QLocalServer>
#include <QLocalSocket>

void MainWindow::receiveICPMessage() {
    QLocalSocket *connection = localServer_->nextPendingConnection();
    if (connection == nullptr) {
        return;
    }
    // A start that sent nothing wants the running instance in front, and so
    // does a station link just stored: its call is offered there.
    const QByteArray message = ReadHandOverMessage(connection);
    if (message.isEmpty() || !CheckCommandLine(message)) {
        BringForward();
    }
    connection->abort();
    connection->deleteLater();
}

bool MainWindow::CheckCommandLine(const QByteArray &message) {
    const std::optional<QString> uri = StationUriOf(message);
    if (!uri || chooser_ == nullptr) {
        return true;
    }
    return chooser_->AddStationFromURI(*uri);
}
