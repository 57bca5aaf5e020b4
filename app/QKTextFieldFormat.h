#pragma once

#include <QValidator>

// A number field that takes only the digits 0 to 9: a partial text is valid
// when it is empty or all digits, so typing a letter is refused at the letter.
class QKTextFieldFormat : public QValidator {
    Q_OBJECT

public:
    explicit QKTextFieldFormat(QObject* parent = nullptr) : QValidator(parent) {}

    static bool isPartialStringValid(const QString& partial);
    State validate(QString& input, int& pos) const override;
};
