#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QLabel>
#include <QPointer>
#include <QWidget>

#include "platform/Geometry.h"

class QKTabHeaderViewDelegate;

// One header of the accordion tab control: a button face, an icon at the
// left and the title. While the mouse is down a press overlay (pressView)
// covers it; releasing fades the overlay out over 0.2 s. Right clicks do
// nothing.
class QKTabHeaderView : public QWidget {
    Q_OBJECT

public:
    explicit QKTabHeaderView(QWidget* parent = nullptr);

    QString title() const { return m_title; }
    void setTitle(const QString& title);
    // Invalid: nothing is filled behind the face.
    QColor backgroundColor() const { return m_backgroundColor; }
    void setBackgroundColor(const QColor& color);
    QImage foregroundImage() const { return m_foregroundImage; }
    void setForegroundImage(const QImage& image);
    QImage backgroundImage() const { return m_backgroundImage; }
    void setBackgroundImage(const QImage& image);
    // 0: the icon at the left; anything else: no icon.
    std::int32_t imagePosType() const { return m_imagePosType; }
    void setImagePosType(std::int32_t type);
    QFont font() const { return m_font; }
    void setFont(const QFont& font);
    qint64 tag() const { return m_tag; }
    void setTag(qint64 tag) { m_tag = tag; }
    QString identifier() const { return m_identifier; }
    void setIdentifier(const QString& identifier) { m_identifier = identifier; }
    // Not owned; null is ignored.
    QKTabHeaderViewDelegate* delegate() const { return m_delegate; }
    void setDelegate(QKTabHeaderViewDelegate* delegate);

    // The press overlay while the mouse is down, else null.
    QLabel* pressView() const { return m_pressView; }
    void setPressView(QLabel* view) { m_pressView = view; }

    // Where the icon and the title are drawn, y up in the header's bounds.
    platform::Rect iconRect() const;
    platform::Rect titleRect() const;

    // The mouse went up on the header: fades the press overlay out and hands
    // the header to the delegate.
    void mouseUp();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_title = QStringLiteral("headerItem");
    QColor m_backgroundColor;
    QImage m_foregroundImage;
    QImage m_backgroundImage;
    std::int32_t m_imagePosType = 0;
    QFont m_font;
    qint64 m_tag = 0;
    QString m_identifier;
    QKTabHeaderViewDelegate* m_delegate = nullptr;
    QPointer<QLabel> m_pressView;
};
