#pragma once

#include <QString>
#include <QToolButton>

// A toolbar button that carries the name by which its toolbar tells it apart
// from the others. It draws itself for the toolbar's dark plate: its icon,
// and under the pointer or while pressed a soft light behind it (the
// style's raised panel would be a light square on the plate).
class QKButton : public QToolButton {
    Q_OBJECT

public:
    explicit QKButton(QWidget* parent = nullptr);

    QString identifier() const { return _identifier; }
    void setIdentifier(const QString& identifier) { _identifier = identifier; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString _identifier;
};
