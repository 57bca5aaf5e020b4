#pragma once

#include <QWidget>

// The calendar panel's page: never lower than 630 points, and as tall as its
// parent when that is taller.
class QKCalendarView : public QWidget {
    Q_OBJECT

public:
    static constexpr int kMinimumHeight = 630;

    explicit QKCalendarView(QWidget* parent = nullptr) : QWidget(parent) {}

    // Sets the frame with the height rule applied.
    void setFrame(const QRect& frame);
    // The height a request of `requested` gets inside a parent `parentHeight`
    // high (0 without a parent).
    static int frameHeight(int requested, int parentHeight);
};
