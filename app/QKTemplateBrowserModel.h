#pragma once

#include <QAbstractListModel>
#include <QCache>
#include <QImage>
#include <QList>
#include <QSet>
#include <QSize>

#include "app/QKBrowserDragSource.h"

class QKResourceMgr;
class QKTemplate;

// The template browser's items: catalogue indexes of the templates shown, in
// browser order. DisplayRole is the template's name, DecorationRole its
// thumbnail (a QImage), which is decoded off the main thread on first
// request and cached by identify and thumbnail identify; until it arrives
// the item has no picture.
class QKTemplateBrowserModel : public QAbstractListModel {
    Q_OBJECT

public:
    // Longest side of a cached thumbnail, in pixels.
    static constexpr int kThumbnailSide = 256;

    explicit QKTemplateBrowserModel(QObject* parent = nullptr);
    ~QKTemplateBrowserModel() override;

    void setResourceMgr(QKResourceMgr* mgr) { m_mgr = mgr; }
    // The browser list changed: show these catalogue indexes.
    void setTemplateIndexes(const QList<qint64>& indexes);
    const QList<qint64>& templateIndexes() const { return m_indexes; }

    // What a drag of templates carries, written by the panel.
    void setWriteItems(QKBrowserDragSource::WriteItems writeItems) { m_drag.setWriteItems(std::move(writeItems)); }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    Qt::DropActions supportedDragActions() const override { return Qt::CopyAction; }

    // The cached thumbnail of the template at browser position `row`; null
    // while it is being decoded. Schedules the decode when needed.
    QImage thumbnailAt(int row) const;
    // Blocks until every decode asked for so far has arrived (tests, grabs).
    void waitForThumbnails();

private:
    struct Loaded;
    std::shared_ptr<QKTemplate> templateAt(int row) const;
    static QString cacheKey(const QKTemplate& templ);
    void requestThumbnail(const std::shared_ptr<QKTemplate>& templ, const QString& key) const;
    void thumbnailArrived(const QString& key, const QImage& image);

    QKResourceMgr* m_mgr = nullptr;
    QKBrowserDragSource m_drag;
    QList<qint64> m_indexes;
    mutable QCache<QString, QImage> m_cache;
    mutable QSet<QString> m_pending;
};
