#pragma once

#include <QString>
#include <QToolButton>

// A toolbar button that carries the name by which its toolbar tells it apart
// from the others.
class QKButton : public QToolButton {
    Q_OBJECT

public:
    explicit QKButton(QWidget* parent = nullptr);

    QString identifier() const { return _identifier; }
    void setIdentifier(const QString& identifier) { _identifier = identifier; }

private:
    QString _identifier;
};
