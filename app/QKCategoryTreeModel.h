#pragma once

#include <QAbstractItemModel>

#include <functional>
#include <memory>

#include "model/QKTemplateCategoryMgr.h"

// An outline's model over a category tree (the template tree or the photo
// tree, which shares its class): one column, the node names. The tree has no
// shape of its own (nodes name their parents by path), so every look-up goes
// through the manager; trees are small.
//
// Editing is offered for user nodes only; an edit is handed to `rename`,
// which decides whether it is taken (the view is reloaded by whoever changes
// the tree).
class QKCategoryTreeModel : public QAbstractItemModel {
    Q_OBJECT

public:
    using CategoryPtr = QKTemplateCategoryMgr::CategoryPtr;
    using RenameHandler = std::function<void(const CategoryPtr& node, const QString& name)>;

    explicit QKCategoryTreeModel(QObject* parent = nullptr);

    void setCategoryMgr(std::shared_ptr<QKTemplateCategoryMgr> mgr);
    void setRenameHandler(RenameHandler rename) { m_rename = std::move(rename); }
    // Whether a row's tool tip repeats its name (long names are cut in a
    // narrow outline).
    void setShowsToolTips(bool shows) { m_showsToolTips = shows; }
    // The tree changed: forget every index.
    void reloadData();

    CategoryPtr nodeForIndex(const QModelIndex& index) const;
    // Invalid for a node that is not in the tree.
    QModelIndex indexForNode(const CategoryPtr& node) const;

    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    bool hasChildren(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    QList<CategoryPtr> childrenOf(const QModelIndex& parent) const;
    // The node's parent node; null for a top-level node (or an orphan).
    CategoryPtr parentNode(const CategoryPtr& node) const;

    std::shared_ptr<QKTemplateCategoryMgr> m_mgr;
    RenameHandler m_rename;
    bool m_showsToolTips = true;
};
