#pragma once

#include <QImage>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <utility>

// The main window's content view: draws the bottom bar (left cap, stretched
// middle, right cap) and fills the rest with the window pattern; keeps its
// children at their autoresizing places (QKMainWindowLayout) and draws the
// soft shadows of the side strips. It announces every change of its size
// (frameDidChange).
class QKWindowContentView : public QWidget {
    Q_OBJECT

public:
    explicit QKWindowContentView(QWidget* parent = nullptr);

    // `child` keeps its place by `mask` (QKMainWindowLayout::Autoresizing)
    // when this view changes size.
    void setAutoresizingMask(QWidget* child, std::uint32_t mask);
    std::uint32_t autoresizingMask(QWidget* child) const;
    // The children's frames were set for `size`; the next resize moves them
    // from there.
    void setLayoutSize(const QSize& size) { m_layoutSize = size; }

    // Children drawn with the strip shadow behind them.
    void addShadowedView(QWidget* child);

    // The shadow drawn behind a strip of `size`: device grey 222, blurred over
    // 13 points and moved one point right and down; its picture reaches
    // kShadowMargin past the strip on every side.
    QImage stripShadow(const QSize& size);
    static constexpr int kShadowMargin = 24;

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
    struct Resizing {
        QPointer<QWidget> view;
        std::uint32_t mask;
    };
    QList<Resizing> m_masks;
    // The size the children's frames were last set for. A widget's first
    // resize event carries no old size, so it is kept here.
    QSize m_layoutSize;
    QList<QPointer<QWidget>> m_shadowed;
    QList<std::pair<QSize, QImage>> m_shadowCache;
};
