#pragma once

#include <QString>
#include <QWidget>

#include <cstdint>

// The light background behind a panel's controls. Mouse presses stop here, so
// a click on an empty part of a panel reaches nothing behind it.
class QKBackGroundView : public QWidget {
    Q_OBJECT

public:
    explicit QKBackGroundView(QWidget* parent = nullptr);

    QString identifier() const { return m_identifier; }
    void setIdentifier(const QString& identifier) { m_identifier = identifier; }
    qint64 tag() const { return m_tag; }
    void setTag(qint64 tag) { m_tag = tag; }

    // The fill, grey 247/255.
    static QColor fillColor();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    QString m_identifier;
    qint64 m_tag = 1000;
};
