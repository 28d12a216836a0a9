// The running instance's side of the hand-over: what a later start sends.
#include "app/CommandLine.h"
#include "app/MainWindow.h"
#include "app/SingleInstance.h"

#include <QLocalServer>
#include <QLocalSocket>

void MainWindow::receiveICPMessage() {
    QLocalSocket *connection = localServer_->nextPendingConnection();
    if (connection == nullptr) {
        return;
    }
    // A start that sent nothing, or a station the chooser refused, wants
    // the running instance in front.
    const QByteArray message = ReadHandOverMessage(connection);
    if (message.isEmpty() || !CheckCommandLine(message)) {
        BringForward();
    }
    connection->abort();
    connection->deleteLater();
}

bool MainWindow::CheckCommandLine(const QByteArray &message) {
    if (!StationUriOf(message)) {
        return true;
    }
    // A station URI is for the station chooser; without one there is no
    // phone book to add it to, and nothing further to do.
    return true;
}
