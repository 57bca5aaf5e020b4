/*
 * Delivers mouse and key events with sendEvent, which returns once the widget has handled them, so
 * a caller can check the result on its next line. Work that a widget leaves to the event loop
 * needs wait() in between.
 */
#pragma once

// Synthetic input for widget tests, sent straight to the widget as the
// window system would deliver it.

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QThread>
#include <QWidget>

namespace tessaly::test {

inline void mouse(QWidget* widget, QEvent::Type type, Qt::MouseButton button, QPoint pos = {},
                  Qt::KeyboardModifiers modifiers = {})
{
    // QPoint(0, 0) counts as null as well, so a press at the very corner lands in the centre
    // instead.
    if (pos.isNull())
        pos = widget->rect().center();
    // After a release the button is no longer held, so the held set must be empty then.
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
    QMouseEvent event(type, QPointF(pos), QPointF(widget->mapToGlobal(pos)), button, held, modifiers);
    QApplication::sendEvent(widget, &event);
}

inline void mousePress(QWidget* w, Qt::MouseButton b, QPoint pos = {})
{
    mouse(w, QEvent::MouseButtonPress, b, pos);
}

inline void mouseRelease(QWidget* w, Qt::MouseButton b, QPoint pos = {})
{
    mouse(w, QEvent::MouseButtonRelease, b, pos);
}

inline void mouseClick(QWidget* w, Qt::MouseButton b, QPoint pos = {})
{
    mousePress(w, b, pos);
    mouseRelease(w, b, pos);
}

inline void keyClick(QWidget* widget, int key, Qt::KeyboardModifiers modifiers = {}, const QString& text = {})
{
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QApplication::sendEvent(widget, &release);
}

inline void keyClicks(QWidget* widget, const QString& text)
{
    // Valid for ASCII letters and digits: 'x' gives Key_A + 23, which is Key_X, and '3' gives
    // Key_0 + 3. The text keeps the original case.
    for (QChar c : text)
        keyClick(widget, c.isLetter() ? Qt::Key_A + (c.toUpper().unicode() - 'A') : Qt::Key_0 + (c.unicode() - '0'),
                 {}, QString(c));
}

// Runs the event loop for about `ms` milliseconds.
inline void wait(int ms)
{
    QElapsedTimer timer;
    timer.start();
    // Runs at least one pass even for 0 ms; the short sleep keeps an idle loop from spinning.
    do {
        QApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
    } while (timer.elapsed() < ms);
}

} // namespace tessaly::test
