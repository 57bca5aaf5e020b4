#pragma once

#include <QWidget>

// A side strip: a view with rounded corners of 10 that masks its children to
// them. It draws nothing itself; its shadow is drawn by the content view
// behind it.
class shadowView : public QWidget {
    Q_OBJECT

public:
    explicit shadowView(QWidget* parent = nullptr);

    static constexpr int kCornerRadius = 10;

protected:
    void resizeEvent(QResizeEvent* event) override;
};
