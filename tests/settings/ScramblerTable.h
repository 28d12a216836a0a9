// The scrambler's reference table (data/scrambler_table.jsonl, made by
// data/scrambler_reference.py): one case per line.
#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>

#include <string>

namespace settingstest {

// The table's path in the source tree.
std::string ScramblerTablePath();

// Every case of the table; a line that is no JSON object fails the test.
QList<QJsonObject> ScramblerCases();

// Puts the case's key (Base64 of the 16 identifier bytes) into UUIDbuf.
void UseKeyOf(const QJsonObject &row);

} // namespace settingstest
