#pragma once

#include <QWidget>

// The plain view behind the clip-art buttons.
class QKButtonBackground : public QWidget {
    Q_OBJECT

public:
    explicit QKButtonBackground(QWidget* parent = nullptr) : QWidget(parent) {}
};
