// Keeps user names and passwords to the characters the credential scrambler
// can keep (codes 0..255): typed or pasted text holding any other character
// is refused whole, so nothing is stored differently from what was typed.
#pragma once

#include <QValidator>

class CredentialCharsValidator : public QValidator {
    Q_OBJECT

  public:
    using QValidator::QValidator;
    State validate(QString &input, int &pos) const override;
};
