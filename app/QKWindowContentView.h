#pragma once

#include <QHash>
#include <QImage>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <cstdint>

// The main window's content view: draws the bottom bar (left cap, stretched
// middle, right cap) and fills the rest with the window pattern; keeps its
// children at their autoresizing places (QKMainWindowLayout) and draws the
// soft shadows of the side strips. It announces every change of its size
// (frameDidChange), which re-lays the canvas.
class QKWindowContentView : public QWidget {
    Q_OBJECT

public:
    explicit QKWindowContentView(QWidget* parent = nullptr);

    // `child` keeps its place by `mask` (QKMainWindowLayout::Autoresizing)
    // when this view changes size.
    void setAutoresizingMask(QWidget* child, std::uint32_t mask);
    std::uint32_t autoresizingMask(QWidget* child) const;

    // Children drawn with the strip shadow behind them.
    void addShadowedView(QWidget* child);

    // Height of the bottom bar.
    int bottomBarHeight() const;

    // The stand-in pictures of the window chrome: "btoom_left", "bottom_mid",
    // "bottom_right" and "bg".
    static QImage namedImage(const QString& name);

signals:
    void frameDidChange();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QHash<QWidget*, std::uint32_t> m_masks;
    QList<QPointer<QWidget>> m_shadowed;
};
