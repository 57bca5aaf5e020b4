#pragma once

#include <QAbstractItemModel>

#include <functional>
#include <memory>

#include "model/QKMatterCategoryMgr.h"

// The photo outline's model over the photo category tree: one column, the
// node names. Nodes name their parents by path, so every look-up goes through
// the tree; trees are a handful of nodes.
//
// Only user nodes are editable; an edit is handed to the rename handler,
// which decides whether it is taken and reloads the model when it is.
class QKMatterCategoryModel : public QAbstractItemModel {
    Q_OBJECT

public:
    using CategoryPtr = QKTemplateCategoryMgr::CategoryPtr;
    using RenameHandler = std::function<void(const CategoryPtr& node, const QString& name)>;

    explicit QKMatterCategoryModel(QObject* parent = nullptr);

    void setCategoryMgr(std::shared_ptr<QKMatterCategoryMgr> mgr);
    void setRenameHandler(RenameHandler rename) { m_rename = std::move(rename); }
    // The tree changed: every index is made again.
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
    QList<CategoryPtr> childrenOf(const CategoryPtr& node) const;
    // The node's parent node; null for a top-level node.
    CategoryPtr parentNode(const CategoryPtr& node) const;

    std::shared_ptr<QKMatterCategoryMgr> m_mgr;
    RenameHandler m_rename;
};
