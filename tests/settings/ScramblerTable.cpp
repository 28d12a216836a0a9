/*
 * Reads the scrambler's reference cases from a JSON lines file and loads a case's key into the
 * global UUIDbuf. That key is shared by the whole process and stays until it is overwritten, so it
 * has to be set again for each row.
 */
#include "tests/settings/ScramblerTable.h"

#include "settings/CredentialScrambler.h"

#include <QFile>
#include <QJsonDocument>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

namespace settingstest {

std::string ScramblerTablePath() {
    const char *root = std::getenv("ORVI_SOURCE_DIR");
    // Without ORVI_SOURCE_DIR the path is taken from the working directory.
    return std::string(root != nullptr ? root : ".") + "/tests/settings/data/scrambler_table.jsonl";
}

QList<QJsonObject> ScramblerCases() {
    QList<QJsonObject> rows;
    QFile file(QString::fromStdString(ScramblerTablePath()));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << ScramblerTablePath();
    for (const QByteArray &line : file.readAll().split('\n')) {
        if (line.trimmed().isEmpty()) {
            continue;
        }
        const QJsonDocument document = QJsonDocument::fromJson(line);
        EXPECT_TRUE(document.isObject()) << line.constData();
        rows.append(document.object());
    }
    return rows;
}

void UseKeyOf(const QJsonObject &row) {
    const QByteArray id = QByteArray::fromBase64(row.value("key").toString().toLatin1());
    // A wrong length ends this function before the copy, so UUIDbuf keeps the earlier key; the
    // calling test itself runs on.
    ASSERT_EQ(id.size(), static_cast<int>(sizeof UUIDbuf));
    std::memcpy(UUIDbuf, id.constData(), sizeof UUIDbuf);
}

} // namespace settingstest
