// Keeps commas out of the plain fields of a server or identity entry. An
// entry is stored as five comma-separated fields without escaping (the FTP
// upload window reads the same form), so a comma in the name, address,
// folder, server or display name would add a field: read back, the scrambled
// user and password would shift into the wrong places. Typed or pasted text
// holding a comma is refused whole.
#pragma once

#include <QValidator>

class EntryFieldValidator : public QValidator {
    Q_OBJECT

  public:
    using QValidator::QValidator;
    State validate(QString &input, int &pos) const override;
};
