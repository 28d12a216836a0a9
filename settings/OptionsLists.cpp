// The settings dialog's lists: the FTP servers with the story transfer's
// destination, the extra SIP identities and the network interfaces. While
// the dialog is open the entries live only as item data of the combo boxes;
// the shown-entry indices tell which item the edit fields belong to. Each
// showing rebuilds the lists from the store, and OK writes them back.
#include "settings/Options.h"

#include "app/common/AppGlobals.h"
#include "settings/ShownWidgets.h"
#include "ui_Options.h"

#include <QNetworkInterface>
#include <QRegularExpression>
#include <QSettings>

namespace {

const char kServersFixedKey[] = "Upload/FTP/ServersFixed";
const char kServerCountKey[] = "Upload/FTP/NrServers";
const char kServerGroup[] = "Upload/FTP";
const char kStoryServerKey[] = "Upload/STORY/FTPServer";
const char kIdentityCountKey[] = "Options/SIP/NrExtraIdentities";
const char kIdentityGroup[] = "Options/SIP";

// A new server or identity: named "new", every other field empty.
const char kNewEntry[] = "new,,,,";
const char kNewEntryName[] = "new";

constexpr int kEntryFields = 5;

bool ServersFixed() { return inisettings->value(QLatin1String(kServersFixedKey), false).toBool(); }

QString EntryKey(const char *group, int index) {
    return QStringLiteral("%1/Server%2").arg(QLatin1String(group)).arg(index);
}

// The fields of an entry; fields missing from a short entry are empty, and
// nothing is taken from beyond its last one.
QStringList EntryFields(const QString &entry) {
    QStringList fields = entry.split(QLatin1Char(','), Qt::KeepEmptyParts);
    while (fields.size() < kEntryFields) {
        fields << QString();
    }
    return fields;
}

QString EntryName(const QString &entry) { return entry.section(QLatin1Char(','), 0, 0); }

QString Entry(const QString &name, const QString &second, const QString &third, const QString &user,
              const QString &password) {
    return QStringList{name, second, third, Options::encrypt(user), Options::encrypt(password)}
        .join(QLatin1Char(','));
}

// Entries numbered at or above the count are never read, but a deleted
// entry would keep its scrambled (and reversible) user and password in the
// file: they go.
void RemoveEntriesFrom(const char *group, int count) {
    static const QRegularExpression entryKey(QStringLiteral("^Server(\\d+)$"));
    inisettings->beginGroup(QLatin1String(group));
    const QStringList keys = inisettings->childKeys();
    for (const QString &key : keys) {
        const QRegularExpressionMatch match = entryKey.match(key);
        bool numbered = false;
        const int number = match.hasMatch() ? match.captured(1).toInt(&numbered) : -1;
        if (match.hasMatch() && (!numbered || number >= count)) {
            inisettings->remove(key);
        }
    }
    inisettings->endGroup();
}

QString InterfaceSuffix(QNetworkInterface::InterfaceType type) {
    switch (type) {
    case QNetworkInterface::Virtual:
        return QStringLiteral(" , Virtual");
    case QNetworkInterface::Ethernet:
        return QStringLiteral(" , LAN");
    case QNetworkInterface::Ieee80211:
        return QStringLiteral(" , WIFI");
    case QNetworkInterface::Ieee80216:
        return QStringLiteral(" , WiMAX");
    case QNetworkInterface::Ieee1394:
        return QStringLiteral(" , FireWire");
    default:
        return QString();
    }
}

// Interfaces media can be bound to: up and running, with an address, and
// not a loopback, point-to-point or PPP link.
bool Bindable(const QNetworkInterface &nic) {
    const QNetworkInterface::InterfaceFlags flags = nic.flags();
    return flags.testFlag(QNetworkInterface::IsUp) &&
           flags.testFlag(QNetworkInterface::IsRunning) &&
           !flags.testFlag(QNetworkInterface::IsLoopBack) &&
           !flags.testFlag(QNetworkInterface::IsPointToPoint) && !nic.addressEntries().isEmpty() &&
           nic.type() != QNetworkInterface::Ppp;
}

} // namespace

void Options::initFTPServerList() {
    ui->servers->blockSignals(true);
    ui->servers->clear();
    ui->servers->addItem(tr("Default"));
    if (ServersFixed()) {
        // The remote configuration fixed the list: only the default server
        // is shown, and the list's signals stay blocked.
        SetShown({ui->servers, ui->newServer, ui->removeServer, ui->STORY_FTP_dest}, false);
    } else {
        const int count = inisettings->value(QLatin1String(kServerCountKey), 0).toInt();
        for (int i = 0; i < count; ++i) {
            const QString entry = inisettings->value(EntryKey(kServerGroup, i)).toString();
            ui->servers->addItem(EntryName(entry), entry);
        }
        ui->servers->blockSignals(false);
    }
    m_FTPServerIndex = -1;
    on_servers_currentIndexChanged(0);
}

// Commits the fields into the item they show, then shows the item chosen.
void Options::on_servers_currentIndexChanged(int index) {
    const int shown = m_FTPServerIndex;
    if (shown > 0 && shown < ui->servers->count()) {
        ui->servers->setItemText(shown, ui->FTPservername->text());
        ui->servers->setItemData(shown, Entry(ui->FTPservername->text(), ui->FTP_uploadURL->text(),
                                              ui->FTP_uploadDir->text(), ui->FTP_uploadUser->text(),
                                              ui->FTP_uploadPassword->text()));
    } else if (shown == 0) {
        m_FTPURL = ui->FTP_uploadURL->text();
        m_FTPDirectory = ui->FTP_uploadDir->text();
        m_FTPUser = ui->FTP_uploadUser->text();
        m_FTPPassword = ui->FTP_uploadPassword->text();
    }

    if (index != shown) {
        m_FTPServerIndex = index;
        if (index == 0) {
            ui->FTPservername->setText(tr("Default"));
            ui->FTPservername->setEnabled(false);
            ui->FTP_uploadURL->setText(m_FTPURL);
            ui->FTP_uploadDir->setText(m_FTPDirectory);
            ui->FTP_uploadUser->setText(m_FTPUser);
            ui->FTP_uploadPassword->setText(m_FTPPassword);
        } else {
            const QStringList fields = EntryFields(ui->servers->itemData(index).toString());
            ui->FTPservername->setEnabled(true);
            ui->FTPservername->setText(fields[0]);
            ui->FTP_uploadURL->setText(fields[1]);
            ui->FTP_uploadDir->setText(fields[2]);
            ui->FTP_uploadUser->setText(decrypt(fields[3]));
            ui->FTP_uploadPassword->setText(decrypt(fields[4]));
        }
    }
    // "Default" is never removed.
    ui->removeServer->setEnabled(m_FTPServerIndex != 0);
    copyFTPServerSToryList();
}

// The story transfer's FTP destination is a whole server entry; it stays
// chosen while its entry is unchanged, else "Default" is.
void Options::copyFTPServerSToryList() {
    QComboBox *destinations = ui->STORY_FTP_dest;
    const QString chosen =
        destinations->currentIndex() < 0
            ? inisettings->value(QLatin1String(kStoryServerKey), QString()).toString()
            : destinations->currentData().toString();
    destinations->clear();
    destinations->addItem(tr("Default"));
    for (int i = 1; i < ui->servers->count(); ++i) {
        const QString entry = ui->servers->itemData(i).toString();
        destinations->addItem(EntryName(entry), entry);
        if (entry == chosen) {
            destinations->setCurrentIndex(destinations->count() - 1);
        }
    }
}

void Options::on_newServer_clicked() {
    ui->servers->blockSignals(true);
    ui->servers->addItem(QLatin1String(kNewEntryName), QLatin1String(kNewEntry));
    ui->servers->blockSignals(false);
    ui->servers->setCurrentIndex(ui->servers->count() - 1);
}

// The removed entry's edits are dropped, not committed into its successor.
void Options::on_removeServer_clicked() {
    m_FTPServerIndex = -1;
    ui->servers->removeItem(ui->servers->currentIndex());
    if (m_FTPServerIndex == -1) {
        on_servers_currentIndexChanged(ui->servers->currentIndex());
    }
}

void Options::on_FTPservername_textEdited(QString text) {
    if (m_FTPServerIndex > 0) {
        ui->servers->setItemText(m_FTPServerIndex, text);
    }
}

void Options::on_FTPservername_editingFinished() {
    if (m_FTPServerIndex >= 1) {
        on_servers_currentIndexChanged(m_FTPServerIndex);
    }
}

void Options::getFTPServers() {
    on_servers_currentIndexChanged(m_FTPServerIndex);
    inisettings->setValue(QStringLiteral("Upload/FTP/Password"), encrypt(m_FTPPassword));
    inisettings->setValue(QStringLiteral("Upload/FTP/User"), encrypt(m_FTPUser));
    inisettings->setValue(QStringLiteral("Upload/FTP/Directory"), m_FTPDirectory);
    inisettings->setValue(QStringLiteral("Upload/FTP/URL"), m_FTPURL);
    // A list never filled (the dialog not shown yet) holds nothing to write.
    if (ui->servers->count() == 0) {
        return;
    }
    if (!ServersFixed()) {
        inisettings->setValue(QLatin1String(kServerCountKey), 0);
        int written = 0;
        for (int i = 1; i < ui->servers->count(); ++i) {
            inisettings->setValue(EntryKey(kServerGroup, i - 1), ui->servers->itemData(i));
            written = i;
            inisettings->setValue(QLatin1String(kServerCountKey), written);
        }
        RemoveEntriesFrom(kServerGroup, written);
    }
    inisettings->setValue(QLatin1String(kStoryServerKey),
                          ui->STORY_FTP_dest->currentData().toString());
}

void Options::initSIPIdentitiesList() {
    m_ExtraIDIndex = -1;
    ui->extra_ids->clear();
    m_ExtraIDList.clear();
    const int count = inisettings->value(QLatin1String(kIdentityCountKey), 0).toInt();
    if (count <= 0) {
        // There is always an identity to fill in.
        on_add_id_clicked();
        return;
    }
    for (int i = 0; i < count; ++i) {
        const QString entry = inisettings->value(EntryKey(kIdentityGroup, i)).toString();
        if (m_ExtraIDOn != 0) {
            m_ExtraIDList << decryptCSV(entry).toLocal8Bit();
        }
        ui->extra_ids->addItem(EntryName(entry), entry);
    }
    on_extra_ids_currentIndexChanged(0);
}

// Unlike the server list, the fields are reloaded even for the item shown.
void Options::on_extra_ids_currentIndexChanged(int index) {
    const int shown = m_ExtraIDIndex;
    if (shown >= 0 && shown < ui->extra_ids->count()) {
        ui->extra_ids->setItemText(shown, ui->extra_id_name->text());
        ui->extra_ids->setItemData(shown,
                                   Entry(ui->extra_id_name->text(), ui->extra_id_server->text(),
                                         ui->extra_id_displayname->text(),
                                         ui->extra_id_User->text(), ui->extra_id_Password->text()));
    }
    if (index < 0) {
        for (QLineEdit *field : {ui->extra_id_name, ui->extra_id_server, ui->extra_id_displayname,
                                 ui->extra_id_User, ui->extra_id_Password}) {
            field->clear();
        }
        return;
    }
    m_ExtraIDIndex = index;
    const QStringList fields = EntryFields(ui->extra_ids->itemData(index).toString());
    ui->extra_id_name->setText(fields[0]);
    ui->extra_id_server->setText(fields[1]);
    ui->extra_id_displayname->setText(fields[2]);
    ui->extra_id_User->setText(decrypt(fields[3]));
    ui->extra_id_Password->setText(decrypt(fields[4]));
}

void Options::on_add_id_clicked() {
    ui->extra_ids->addItem(QLatin1String(kNewEntryName), QLatin1String(kNewEntry));
    ui->extra_ids->setCurrentIndex(ui->extra_ids->count() - 1);
}

// The removed identity's edits are dropped, not committed into its successor.
void Options::on_remove_id_clicked() {
    m_ExtraIDIndex = -1;
    ui->extra_ids->removeItem(ui->extra_ids->currentIndex());
    if (m_ExtraIDIndex == -1) {
        on_extra_ids_currentIndexChanged(ui->extra_ids->currentIndex());
    }
}

void Options::on_extra_id_name_textEdited(QString text) {
    if (m_ExtraIDIndex >= 0) {
        ui->extra_ids->setItemText(m_ExtraIDIndex, text);
    }
}

void Options::on_extra_id_on_clicked(bool checked) { ui->extra_ids_frame->setVisible(checked); }

// An identity without a server is not handed to the controller.
void Options::saveSIPIdentities() {
    on_extra_ids_currentIndexChanged(-1);
    m_ExtraIDList.clear();
    const int count = ui->extra_ids->count();
    for (int i = 0; i < count; ++i) {
        const QString entry = ui->extra_ids->itemData(i).toString();
        if (m_ExtraIDOn != 0 && !entry.section(QLatin1Char(','), 1, 1).isEmpty()) {
            m_ExtraIDList << decryptCSV(entry).toLocal8Bit();
        }
        inisettings->setValue(EntryKey(kIdentityGroup, i), entry);
    }
    inisettings->setValue(QLatin1String(kIdentityCountKey), count);
    RemoveEntriesFrom(kIdentityGroup, count);
    if (count == 0) {
        m_ExtraIDOn = 0;
    }
}

void Options::initNICList() {
    ui->nic_combo->clear();
    ui->nic_combo->addItem(QStringLiteral("Default"), -1);
    ui->nic_combo->setCurrentIndex(0);
    const QList<QNetworkInterface> nics = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface &nic : nics) {
        if (!Bindable(nic)) {
            continue;
        }
        ui->nic_combo->addItem(nic.humanReadableName() + InterfaceSuffix(nic.type()), nic.index());
        if (nic.index() == m_Nic) {
            ui->nic_combo->setCurrentIndex(ui->nic_combo->count() - 1);
        }
    }
}
